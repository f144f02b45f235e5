#pragma once
// Files: KFile over a file of the file system, KMemoryFile over bytes in memory. Both answer the same
// operations so that an archive can work on either.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "types/wintypes.h"

namespace base {

class KFile {
  public:
    // Open flags. The sharing bits are accepted and have no effect here.
    enum : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };
    // Seek origins.
    enum : UINT { begin = 0, current = 1, end = 2 };

    KFile() = default;
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;
    virtual ~KFile();

    // Opens a path given as the system's text (ANSI code page, either separator, a drive name, any
    // case), resolved through `paths`. Non-zero when opened. Without modeCreate the file must exist;
    // modeCreate makes it (emptied unless modeNoTruncate).
    BOOL Open(std::string_view ansiPath, const platform::PathPolicy& paths, UINT flags);
    // The same with a path in the file system's own form.
    BOOL OpenPath(const std::filesystem::path& path, UINT flags);
    // Reads a file already opened for reading, which it then owns. Non-zero when it can be read.
    BOOL Adopt(platform::FileDescriptor file);
    virtual void Close();
    virtual bool IsOpen() const { return file_ != nullptr; }

    // Bytes read (fewer at the end of the data, 0 when nothing can be read).
    virtual UINT Read(void* buffer, UINT count);
    // Bytes written.
    virtual UINT Write(const void* buffer, UINT count);
    // New position, or -1 (position unchanged) when the target would be before the start.
    virtual int64_t Seek(int64_t offset, UINT origin);
    virtual int64_t GetPosition() const;
    virtual int64_t GetLength() const;

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    bool writable_ = false;
};

class KMemoryFile : public KFile {
  public:
    // Close frees the bytes.
    // An empty file that grows by `growBy` bytes at a time while written.
    explicit KMemoryFile(UINT growBy = 1024);
    // A file that reads the given bytes (a copy); with growBy 0 it cannot grow beyond them.
    KMemoryFile(std::span<const uint8_t> bytes, UINT growBy = 0);

    void Close() override;
    bool IsOpen() const override { return true; }
    UINT Read(void* buffer, UINT count) override;
    UINT Write(const void* buffer, UINT count) override;
    int64_t Seek(int64_t offset, UINT origin) override;
    int64_t GetPosition() const override { return static_cast<int64_t>(pos_); }
    int64_t GetLength() const override { return static_cast<int64_t>(data_.size()); }

    size_t Size() const { return data_.size(); }
    std::span<const uint8_t> Bytes() const { return data_; }
    // Hands the bytes to the caller; the file is empty afterwards.
    std::vector<uint8_t> ReleaseBuffer();
    // Gives the file these bytes to read (or to write over), position at the start.
    void AttachBuffer(std::vector<uint8_t> bytes, UINT growBy = 0);
    void AttachBuffer(std::span<const uint8_t> bytes, UINT growBy = 0) {
        AttachBuffer(std::vector<uint8_t>(bytes.begin(), bytes.end()), growBy);
    }

  private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    UINT growBy_ = 1024;
};

}  // namespace base
