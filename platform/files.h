#pragma once
// Plain files by descriptor: opening with the flags the caller's safety needs, reading and writing
// past interruptions, seeking, and closing with the outcome. Failures give errno's value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace platform {

// An open file descriptor that closes itself.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

  private:
    int fd_ = -1;
};

struct OpenMode {
    bool read = true, write = false;
    bool create = false;    // made when missing, with `permissions` less the process's mask
    bool truncate = false;  // emptied when opened
    bool noFollow = false;  // never opened through a symbolic link
    unsigned permissions = 0666;
};

// The file opened as `mode` says (never inherited by programs the process starts); empty on failure,
// with errno's value in `error`.
FileDescriptor OpenFile(const std::filesystem::path& path, const OpenMode& mode, int& error);

// Reads into `into` from the file position until it is full or the file ends. The count read; a
// failure stops it with errno's value in `error` (else 0).
size_t ReadFile(const FileDescriptor& file, std::span<uint8_t> into, int& error);
// Writes every byte at the file position. The count written; a failure stops it with errno's value in
// `error` (a file that takes no more bytes: ENOSPC).
size_t WriteFile(const FileDescriptor& file, std::span<const uint8_t> bytes, int& error);

// Moves the file position to `offset` from the start, or to the end; the new position, none when the
// file cannot seek there.
std::optional<uint64_t> SeekFile(const FileDescriptor& file, uint64_t offset);
std::optional<uint64_t> SeekFileEnd(const FileDescriptor& file);
// The size of the open file; none when it cannot be told.
std::optional<uint64_t> FileSize(const FileDescriptor& file);

// Closes the file; false when closing failed, as a write the system held back may only fail then.
bool CloseFile(FileDescriptor& file);

struct StreamCloser {
    void operator()(std::FILE* stream) const;
};
using OutputStream = std::unique_ptr<std::FILE, StreamCloser>;
// The file opened for writing as `mode` says (write is implied), as a buffered stream; null on failure.
OutputStream OpenOutputStream(const std::filesystem::path& path, OpenMode mode);

}  // namespace platform
