#pragma once
// Buffered byte streams under the compound-file storage and the property-set reader: an abstract
// stream with a selectable integer byte order and a first-error code, a stream over memory and a
// stream over a file descriptor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"
#include "pptimport/storage_error.h"

namespace pptimport {

// Open mode bits shared by files, storages and streams.
constexpr uint16_t kModeRead = 0x1;
constexpr uint16_t kModeWrite = 0x2;
constexpr uint16_t kModeNoCreate = 0x4;
constexpr uint16_t kModeTruncate = 0x8;

constexpr uint32_t kSeekEnd = 0xFFFFFFFFu;

class SvStream {
  public:
    SvStream() = default;
    SvStream(const SvStream&) = delete;
    SvStream& operator=(const SvStream&) = delete;
    virtual ~SvStream() = default;

    uint32_t Read(void* dst, uint32_t n);
    uint32_t Write(const void* src, uint32_t n);
    uint32_t Seek(uint32_t pos);  // kSeekEnd moves to the end
    uint32_t Tell() const { return bufFilePos_ + cursor_; }
    uint32_t SeekRelative(int32_t delta) { return Seek(Tell() + static_cast<uint32_t>(delta)); }
    void Flush();
    void SetBufferSize(uint16_t n);
    uint16_t BufferSize() const { return bufSize_; }
    bool SetStreamSize(uint32_t n);

    void SetError(uint32_t code) {
        if (error_ == 0) error_ = code;
    }
    uint32_t GetError() const { return error_; }
    virtual void ResetError() {
        error_ = 0;
        eof_ = false;
    }
    virtual int GetKind() const { return 1; }

    // 0xFFFF little endian (the default), 0 big endian.
    void SetByteOrder(uint16_t word) {
        byteOrder_ = word;
        swap_ = word == 0;
    }
    bool IsEof() const { return eof_; }
    bool IsWritable() const { return writable_; }
    uint16_t StreamMode() const { return streamMode_; }

    // Typed reads leave the target unchanged when the stream ends first.
    SvStream& ReadByte(uint8_t& v);
    SvStream& ReadUInt16(uint16_t& v);
    SvStream& ReadInt16(int16_t& v);
    SvStream& ReadInt32(int32_t& v);
    SvStream& ReadUInt32(uint32_t& v);
    SvStream& WriteByte(uint8_t v);
    SvStream& WriteUInt16(uint16_t v);
    SvStream& WriteUInt32(uint32_t v);

  protected:
    // The raw layer every concrete stream provides.
    virtual uint32_t RawRead(uint8_t* dst, uint32_t n) = 0;
    virtual uint32_t RawWrite(const uint8_t* src, uint32_t n) = 0;
    virtual uint32_t RawSeek(uint32_t pos) = 0;
    virtual void RawFlush() = 0;
    virtual void RawSetSize(uint32_t n) = 0;

    // For subclasses that reset or reopen.
    void ClearBufferState();
    void SetWritable(bool w) { writable_ = w; }
    void SetStreamMode(uint16_t m) { streamMode_ = m; }

  private:
    enum class IoMode : uint8_t { None, Reading, Writing };
    void WriteBack();
    template <typename T>
    SvStream& ReadInt(T& v);
    template <typename T>
    SvStream& WriteInt(T v);

    std::vector<uint8_t> buffer_;
    uint16_t bufSize_ = 0;
    uint16_t valid_ = 0;
    uint16_t cursor_ = 0;
    uint16_t free_ = 0;
    IoMode ioMode_ = IoMode::None;
    bool dirty_ = false;
    bool swap_ = false;
    bool eof_ = false;
    uint32_t error_ = 0;
    uint16_t byteOrder_ = 0xFFFF;
    uint32_t bufFilePos_ = 0;
    uint16_t streamMode_ = 0;
    bool writable_ = false;
};

// A stream over a memory block: the caller's block (fixed size) or a growable one of its own.
class SvMemoryStream : public SvStream {
  public:
    // Over the caller's block; writable only when `mode` has the write bit.
    SvMemoryStream(std::span<uint8_t> block, uint16_t mode);
    // Growable: owns its block; a growth step of 1..15 is raised to 16, 0 keeps the size fixed.
    SvMemoryStream(uint32_t initialSize, uint32_t growthStep);
    ~SvMemoryStream() override;

    int GetKind() const override { return 3; }

    // Hands the owned block to the caller and starts a fresh one; nothing when the block is the caller's.
    std::optional<std::vector<uint8_t>> DetachBuffer(uint32_t initialSize, uint32_t growthStep);

    uint32_t BlockSize() const { return blockSize_; }
    uint32_t EndOfData() const { return end_; }
    const uint8_t* Data() const { return block_; }

  protected:
    virtual bool AllocateBlock(uint32_t n);
    virtual bool ResizeBlock(int64_t delta);
    virtual void FreeBlock();

    uint32_t RawRead(uint8_t* dst, uint32_t n) override;
    uint32_t RawWrite(const uint8_t* src, uint32_t n) override;
    uint32_t RawSeek(uint32_t pos) override;
    void RawFlush() override {}
    void RawSetSize(uint32_t n) override { ResizeBlock(static_cast<int64_t>(n) - blockSize_); }

    uint32_t MemPosition() const { return pos_; }
    void SetEndOfData(uint32_t end) { end_ = end; }

  private:
    static uint32_t NormalStep(uint32_t step) { return step > 0 && step < 16 ? 16 : step; }

    uint32_t blockSize_ = 0;
    uint32_t growth_ = 0;
    uint32_t pos_ = 0;
    uint32_t end_ = 0;
    uint8_t* block_ = nullptr;  // owned_.data() or the caller's block
    std::vector<uint8_t> owned_;
    bool ownsBlock_ = false;
};

// A stream over a file descriptor. Mode bits: read, write, do not create, truncate.
class FileStream : public SvStream {
  public:
    FileStream() { SetBufferSize(1024); }
    FileStream(const std::string& path, uint16_t mode);
    // Reads a file opened for reading, which it then owns; `path` names it. The mode's write bits are
    // dropped.
    FileStream(platform::FileDescriptor file, const std::string& path, uint16_t mode);
    ~FileStream() override { Close(); }

    int GetKind() const override { return 2; }
    bool Open(const std::string& path, uint16_t mode);
    void Close();
    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::string& Path() const { return path_; }
    // Length of the open file (0 when closed).
    uint64_t FileLength() const;

    // errno as a storage code: the codes that name a cause keep it, everything else is general.
    static uint32_t MapErrno(int err);

  protected:
    uint32_t RawRead(uint8_t* dst, uint32_t n) override;
    uint32_t RawWrite(const uint8_t* src, uint32_t n) override;
    uint32_t RawSeek(uint32_t pos) override;
    void RawFlush() override {}
    void RawSetSize(uint32_t) override {}

  private:
    platform::FileDescriptor file_;
    std::string path_;
};

}  // namespace pptimport
