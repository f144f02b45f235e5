/*
 * Serves byte reads and writes through one buffered window over raw storage calls, with a memory
 * block as one such storage. The window starts at bufFilePos_ in the stream and holds valid_
 * bytes; the caller stands at bufFilePos_ + cursor_, or at bufFilePos_ alone when there is no
 * buffer. Written bytes wait under dirty_ until a refill, a seek outside the window, a flush or a
 * buffer change sends them through WriteBack. The integer helpers build on Read and Write. The
 * memory stream's raw calls work on pos_, end_ and blockSize_, and may replace the block when it
 * has to grow.
 */
#include <algorithm>
#include <cstring>

#include "pptimport/sv_stream.h"

namespace pptimport {

void SvStream::ClearBufferState() {
    valid_ = 0;
    cursor_ = 0;
    free_ = 0;
    bufFilePos_ = 0;
    ioMode_ = IoMode::None;
    dirty_ = false;
    eof_ = false;
}

// Writes the whole window from its first byte, not just the changed part. The seek is needed
// because filling the window left the raw position behind it. The mark is cleared even after a
// short write, which is reported through the error.
void SvStream::WriteBack() {
    RawSeek(bufFilePos_);
    if (RawWrite(buffer_.data(), valid_) < valid_) SetError(kErrWrite);
    dirty_ = false;
}

uint32_t SvStream::Read(void* dstv, uint32_t n) {
    auto* dst = static_cast<uint8_t*>(dstv);
    uint32_t got = 0;
    if (bufSize_ == 0) {
        got = RawRead(dst, n);
        bufFilePos_ += got;
    } else {
        ioMode_ = IoMode::Reading;
        if (n <= static_cast<uint32_t>(valid_ - cursor_)) {
            if (n) std::memcpy(dst, buffer_.data() + cursor_, n);
            cursor_ += static_cast<uint16_t>(n);
            got = n;
        } else {
            // The window is about to move, so changed bytes must go out first. Bytes still unread
            // in it are not handed over but read again: with a 64-byte buffer and the cursor at
            // 60, a read of 10 refills from offset 60 and takes all 10 from there.
            if (dirty_) WriteBack();
            // A request larger than the buffer goes straight to the caller's memory and leaves the
            // window empty at the new position.
            if (n > bufSize_) {
                ioMode_ = IoMode::None;
                RawSeek(bufFilePos_ + cursor_);
                bufFilePos_ += cursor_;
                valid_ = 0;
                cursor_ = 0;
                got = RawRead(dst, n);
                bufFilePos_ += got;
            } else {
                bufFilePos_ += cursor_;
                RawSeek(bufFilePos_);
                valid_ = static_cast<uint16_t>(RawRead(buffer_.data(), bufSize_));
                got = std::min<uint32_t>(n, valid_);
                if (got) std::memcpy(dst, buffer_.data(), got);
                cursor_ = static_cast<uint16_t>(got);
            }
        }
    }
    free_ = static_cast<uint16_t>(valid_ - cursor_);
    // Reading exactly up to the end does not set this; only a read that comes up short does.
    eof_ = got < n;
    return got;
}

uint32_t SvStream::Write(const void* srcv, uint32_t n) {
    const auto* src = static_cast<const uint8_t*>(srcv);
    if (n == 0) return 0;
    if (!writable_) {
        SetError(kErrWrite);
        return 0;
    }
    if (bufSize_ == 0) {
        uint32_t put = RawWrite(src, n);
        bufFilePos_ += put;
        return put;
    }
    ioMode_ = IoMode::Writing;
    uint32_t result = n;
    // The cursor never lies past valid_, so appending here leaves no gap, and the maximum keeps
    // the later bytes when the middle of the window is overwritten.
    if (n <= static_cast<uint32_t>(bufSize_ - cursor_)) {
        std::memcpy(buffer_.data() + cursor_, src, n);
        cursor_ += static_cast<uint16_t>(n);
        valid_ = std::max(valid_, cursor_);
        dirty_ = true;
    } else {
        // The write does not fit behind the cursor, so the window restarts there. With a 64-byte
        // buffer and the cursor at 60, a write of 10 sends out the old window, moves it on by 60
        // and puts the 10 bytes at its start.
        if (dirty_) WriteBack();
        bufFilePos_ += cursor_;
        if (n > bufSize_) {
            ioMode_ = IoMode::None;
            valid_ = 0;
            cursor_ = 0;
            RawSeek(bufFilePos_);
            result = RawWrite(src, n);
            bufFilePos_ += result;
        } else {
            std::memcpy(buffer_.data(), src, n);
            cursor_ = valid_ = static_cast<uint16_t>(n);
            dirty_ = true;
        }
    }
    free_ = static_cast<uint16_t>(bufSize_ - cursor_);
    return result;
}

uint32_t SvStream::Seek(uint32_t pos) {
    ioMode_ = IoMode::None;
    eof_ = false;
    if (bufSize_ == 0) {
        bufFilePos_ = RawSeek(pos);
        return bufFilePos_;
    }
    // Inside the window, or just behind its last valid byte, only the cursor moves and changed
    // bytes stay buffered. The end marker is excluded because only the raw layer can turn it into
    // a position.
    if (pos != kSeekEnd && pos >= bufFilePos_ && pos - bufFilePos_ <= valid_) {
        cursor_ = static_cast<uint16_t>(pos - bufFilePos_);
        free_ = static_cast<uint16_t>(valid_ - cursor_);
        return pos;
    }
    // This must come before the raw seek: buffered bytes may lie past the stored end, and a seek
    // to the end has to count them.
    if (dirty_) WriteBack();
    valid_ = 0;
    cursor_ = 0;
    free_ = 0;
    bufFilePos_ = RawSeek(pos);
    return bufFilePos_;
}

void SvStream::Flush() {
    if (dirty_) WriteBack();
    if (writable_) RawFlush();
}

void SvStream::SetBufferSize(uint16_t n) {
    if (dirty_ && writable_) Flush();
    bool had = !buffer_.empty();
    // Folds the cursor into the position, so the caller's place survives the change: a window at
    // 128 with the cursor at 10 resumes at 138. The raw position is then set to match at the end.
    if (had) bufFilePos_ += cursor_;
    buffer_.clear();
    buffer_.shrink_to_fit();
    valid_ = 0;
    cursor_ = 0;
    free_ = 0;
    dirty_ = false;
    bufSize_ = n;
    if (n > 0) buffer_.assign(n, 0);
    ioMode_ = IoMode::None;
    if (had) RawSeek(bufFilePos_);
}

bool SvStream::SetStreamSize(uint32_t n) {
    uint16_t saved = bufSize_;
    // Dropping the buffer first writes out pending bytes and leaves no window over data the new
    // size may cut off. The result is also false when an error was already set before the call.
    SetBufferSize(0);
    RawSetSize(n);
    SetBufferSize(saved);
    return error_ == 0;
}

SvStream& SvStream::ReadByte(uint8_t& v) {
    // free_ counts unread bytes only in reading mode; after a write it is the room left, so the
    // mode has to be tested too.
    if (ioMode_ == IoMode::Reading && free_ > 0) {
        v = buffer_[cursor_++];
        --free_;
        return *this;
    }
    uint8_t b;
    if (Read(&b, 1) == 1) v = b;
    return *this;
}

template <typename T>
SvStream& SvStream::ReadInt(T& v) {
    uint8_t b[sizeof(T)];
    // A short read leaves v unchanged, although the bytes it did get are consumed.
    if (Read(b, sizeof b) != sizeof b) return *this;
    uint64_t x = 0;
    for (size_t i = 0; i < sizeof b; ++i) {
        // Takes the most significant byte first. Stream bytes 34 12 (hex) give 0x1234 without
        // swap_ and 0x3412 with it; WriteInt lays them out the same way.
        size_t k = swap_ ? i : sizeof b - 1 - i;
        x = (x << 8) | b[k];
    }
    v = static_cast<T>(x);
    return *this;
}

template <typename T>
SvStream& SvStream::WriteInt(T v) {
    uint8_t b[sizeof(T)];
    uint64_t x = static_cast<uint64_t>(v);
    for (size_t i = 0; i < sizeof b; ++i)
        b[swap_ ? sizeof b - 1 - i : i] = static_cast<uint8_t>(x >> (8 * i));
    Write(b, sizeof b);
    return *this;
}

SvStream& SvStream::ReadUInt16(uint16_t& v) {
    return ReadInt(v);
}
SvStream& SvStream::ReadInt16(int16_t& v) {
    return ReadInt(v);
}
SvStream& SvStream::ReadInt32(int32_t& v) {
    return ReadInt(v);
}
SvStream& SvStream::ReadUInt32(uint32_t& v) {
    return ReadInt(v);
}
SvStream& SvStream::WriteByte(uint8_t v) {
    Write(&v, 1);
    return *this;
}
SvStream& SvStream::WriteUInt16(uint16_t v) {
    return WriteInt(v);
}
SvStream& SvStream::WriteUInt32(uint32_t v) {
    return WriteInt(v);
}

// ---- SvMemoryStream

SvMemoryStream::SvMemoryStream(std::span<uint8_t> block, uint16_t mode)
    : blockSize_(static_cast<uint32_t>(block.size())),
      end_(static_cast<uint32_t>(block.size())),
      block_(block.data()) {
    SetStreamMode(mode);
    SetWritable((mode & kModeWrite) != 0);
}

SvMemoryStream::SvMemoryStream(uint32_t initialSize, uint32_t growthStep) : growth_(NormalStep(growthStep)) {
    SetWritable(true);
    if (!AllocateBlock(initialSize)) SetError(kErrOutOfMemory);
    SetBufferSize(64);
}

SvMemoryStream::~SvMemoryStream() {
    // Only a caller's block needs the buffered bytes; an owned one goes with the object.
    if (!ownsBlock_) Flush();
}

bool SvMemoryStream::AllocateBlock(uint32_t n) {
    try {
        owned_.assign(n, 0);
    } catch (const std::bad_alloc&) {
        owned_.clear();
        blockSize_ = 0;
        block_ = nullptr;
        return false;
    }
    block_ = owned_.data();
    blockSize_ = n;
    ownsBlock_ = true;
    return true;
}

void SvMemoryStream::FreeBlock() {
    if (ownsBlock_) {
        owned_.clear();
        owned_.shrink_to_fit();
    }
    block_ = nullptr;
}

// Makes the new block before touching the old one, so a failed allocation changes nothing. The
// result is owned by the stream even if the old block was the caller's, whose memory then gets no
// further writes. The 64-bit sum catches sizes below zero or above 32 bits.
bool SvMemoryStream::ResizeBlock(int64_t delta) {
    int64_t wanted = static_cast<int64_t>(blockSize_) + delta;
    if (wanted < 0 || wanted > 0xFFFFFFFFll) return false;
    auto newSize = static_cast<uint32_t>(wanted);
    if (newSize == 0) {
        FreeBlock();
        blockSize_ = end_ = pos_ = 0;
        ownsBlock_ = true;
        return true;
    }
    std::vector<uint8_t> fresh;
    try {
        fresh.assign(newSize, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (block_) std::memcpy(fresh.data(), block_, std::min(blockSize_, newSize));
    if (newSize < blockSize_) {
        if (pos_ > newSize) pos_ = 0;
        // The end of data stays on the last kept byte's far side, so no byte is lost.
        if (end_ >= newSize) end_ = newSize;
    }
    FreeBlock();
    owned_ = std::move(fresh);
    block_ = owned_.data();
    ownsBlock_ = true;
    blockSize_ = newSize;
    return true;
}

// Hands out the whole block, including the part past the end of data, and goes on with a new one.
// A caller's block is flushed but not given away.
std::optional<std::vector<uint8_t>> SvMemoryStream::DetachBuffer(uint32_t initialSize, uint32_t growthStep) {
    Flush();
    if (!ownsBlock_) return std::nullopt;
    // SetBufferSize below carries the position over with a raw seek; without this rewind that seek
    // would stretch the new, empty block to the old position.
    Seek(0);
    owned_.resize(blockSize_);
    std::vector<uint8_t> out = std::move(owned_);
    owned_.clear();
    block_ = nullptr;
    blockSize_ = 0;
    pos_ = end_ = 0;
    growth_ = NormalStep(growthStep);
    ResetError();
    if (!AllocateBlock(initialSize)) SetError(kErrOutOfMemory);
    SetBufferSize(64);
    return out;
}

uint32_t SvMemoryStream::RawRead(uint8_t* dst, uint32_t n) {
    uint32_t avail = end_ > pos_ ? end_ - pos_ : 0;
    uint32_t k = std::min(n, avail);
    if (k) std::memcpy(dst, block_ + pos_, k);
    pos_ += k;
    return k;
}

uint32_t SvMemoryStream::RawWrite(const uint8_t* src, uint32_t n) {
    if (IsError(GetError())) return 0;
    uint32_t room = blockSize_ > pos_ ? blockSize_ - pos_ : 0;
    if (n > room) {
        if (growth_ == 0) {
            SetError(kErrOutOfMemory);
            n = room;
        } else {
            // Grows by at least the current block size. With a block of 100, a step of 64 and the
            // position at 90, writing 30 bytes lacks 20 and adds 100, while writing 110 lacks 100
            // and adds 200.
            uint64_t step = (blockSize_ == 0 || growth_ >= blockSize_) ? growth_ : blockSize_;
            uint64_t missing = n - room;
            uint64_t grow = missing < growth_ ? step : step + missing;
            if (!ResizeBlock(static_cast<int64_t>(grow))) {
                SetError(kErrWrite);
                return 0;
            }
        }
    }
    if (n) std::memcpy(block_ + pos_, src, n);
    pos_ += n;
    end_ = std::max(end_, pos_);
    return n;
}

uint32_t SvMemoryStream::RawSeek(uint32_t p) {
    if (p < end_) {
        pos_ = p;
    } else if (p == kSeekEnd) {
        pos_ = end_;
    } else if (p >= blockSize_) {
        // The new size is p + growth_ + 1: a seek to 100 in a block of 64 with a step of 64 makes
        // it 165. The end of data moves along to p. A fixed block stops at its end of data
        // instead.
        if (growth_ == 0) {
            pos_ = end_;
        } else if (ResizeBlock(static_cast<int64_t>(growth_) + p - blockSize_ + 1)) {
            pos_ = end_ = p;
        } else {
            pos_ = end_;  // the position never passes the block
        }
    } else {
        pos_ = end_ = p;
    }
    return pos_;
}

}  // namespace pptimport
