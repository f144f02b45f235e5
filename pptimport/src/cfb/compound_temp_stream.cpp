// Uncommitted entry data: memory up to 32 KiB, then a private temporary file.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "compound_file.h"
#include "platform/temp_files.h"
#include "user_temp.h"

namespace pptimport {
namespace {
void RemoveSpillFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
}

// An initial size of 1 byte up to the threshold becomes the size of the first memory block; 0 or a
// larger size starts with 16 bytes. A larger size goes straight to a file, since the memory part
// would be given up at once.
CompoundTempStream::CompoundTempStream(uint32_t initialSize, std::shared_ptr<platform::TemporaryFiles> files)
    : SvMemoryStream(initialSize >= 1 && initialSize <= kThreshold ? initialSize : 16, 4096),
      files_(files ? std::move(files) : std::make_shared<platform::TemporaryFiles>()) {
    SetBufferSize(0);
    if (initialSize > kThreshold) Spill(initialSize);
}

// The file is closed before it is removed, because some platforms refuse to delete an open file.
CompoundTempStream::~CompoundTempStream() {
    if (file_) {
        file_->Close();
        file_.reset();
        RemoveSpillFile(path_);
    }
}

// Moves the data to a new temporary file of at least `size` bytes. `file_` is set only after all
// bytes are written and flushed, so on failure the memory data and position still serve the
// stream, with the error set.
bool CompoundTempStream::Spill(uint32_t size) {
    auto path = detail::CreateSpillFile(*files_);
    if (!path) {
        SetError(kErrCannotCreate);
        return false;
    }
    auto file = std::make_unique<FileStream>(path->string(), kModeRead | kModeWrite | kModeNoCreate);
    if (!file->IsOpen()) {
        SetError(PassedError(file->GetError()) ? PassedError(file->GetError()) : kErrCannotCreate);
        RemoveSpillFile(*path);
        return false;
    }
    uint32_t end = EndOfData();
    uint32_t keepPos = MemPosition();
    for (uint32_t done = 0; done < end;) {
        uint32_t part = std::min<uint32_t>(4096, end - done);
        file->Write(Data() + done, part);
        done += part;
    }
    // One zero byte at the last position stretches the file: with 100 bytes of data and a size of
    // 40000, it lands at 39999.
    if (size > end) {
        file->Seek(size - 1);
        file->WriteByte(0);
    }
    file->Flush();
    if (IsError(file->GetError())) {
        SetError(PassedError(file->GetError()));
        file.reset();
        RemoveSpillFile(*path);
        return false;
    }
    file->Seek(keepPos);
    filePos_ = keepPos;
    path_ = path->string();
    file_ = std::move(file);
    // The memory part is no longer used.
    ResizeBlock(static_cast<int64_t>(16) - BlockSize());
    SetEndOfData(0);
    return true;
}

uint32_t CompoundTempStream::GetSize() {
    if (file_) return static_cast<uint32_t>(std::min<uint64_t>(file_->FileLength(), 0xFFFFFFFEu));
    return EndOfData();
}

void CompoundTempStream::RawSetSize(uint32_t n) {
    if (file_) {
        file_->SetStreamSize(n);
        return;
    }
    if (n <= kThreshold) {
        uint32_t at = MemPosition();
        if (n > EndOfData()) {
            SvMemoryStream::RawSeek(n - 1);
            uint8_t zero = 0;
            SvMemoryStream::RawWrite(&zero, 1);
        } else {
            SetEndOfData(n);
        }
        // The position survives a resize unless the data now ends before it: cutting 100 bytes to
        // 40 with the position at 70 leaves it at 40.
        SvMemoryStream::RawSeek(std::min(at, EndOfData()));
        return;
    }
    Spill(n);
}

uint32_t CompoundTempStream::RawRead(uint8_t* dst, uint32_t n) {
    if (!file_) return SvMemoryStream::RawRead(dst, n);
    // `filePos_` holds the position once spilled, so every raw read and write seeks there first
    // and advances it by what was really moved.
    file_->Seek(filePos_);
    uint32_t got = file_->Read(dst, n);
    filePos_ += got;
    SetError(PassedError(file_->GetError()));
    return got;
}

uint32_t CompoundTempStream::RawWrite(const uint8_t* src, uint32_t n) {
    // The sum is taken in 64 bits so that it cannot wrap. At position 32000, writing 1000 bytes
    // would reach 33000, past 32 KiB, so the data spills before the write.
    if (!file_ && uint64_t(MemPosition()) + n > kThreshold && !Spill(std::max(EndOfData(), MemPosition())))
        return 0;
    if (!file_) return SvMemoryStream::RawWrite(src, n);
    file_->Seek(filePos_);
    uint32_t put = file_->Write(src, n);
    file_->Flush();
    filePos_ += put;
    SetError(PassedError(file_->GetError()));
    return put;
}

uint32_t CompoundTempStream::RawSeek(uint32_t pos) {
    // `kSeekEnd` is a marker, not an offset, and must not trigger a spill. If the spill fails, the
    // old position is returned.
    if (!file_ && pos != kSeekEnd && pos > kThreshold) {
        uint32_t old = MemPosition();
        if (!Spill(std::max(EndOfData(), pos))) return old;
    }
    if (!file_) return SvMemoryStream::RawSeek(pos);
    filePos_ = file_->Seek(pos);
    return filePos_;
}

void CompoundTempStream::RawFlush() {
    if (file_) file_->Flush();
}

// Copies in pieces of 4096 bytes and stops at the first short read or write. Even then both
// streams end at the position `other` had on entry.
bool CompoundTempStream::CopyFrom(CompoundTempStream& other) {
    uint32_t size = other.GetSize();
    uint32_t keep = other.Tell();
    SetStreamSize(size);
    std::vector<uint8_t> piece(4096);
    other.Seek(0);
    Seek(0);
    bool ok = true;
    for (uint32_t done = 0; ok && done < size;) {
        uint32_t part = std::min<uint32_t>(4096, size - done);
        ok = other.Read(piece.data(), part) == part && Write(piece.data(), part) == part;
        done += part;
    }
    Flush();
    other.Seek(keep);
    Seek(keep);
    return ok;
}

}  // namespace pptimport
