/*
 * Opens, reads, writes, seeks, sizes and closes files through POSIX descriptors held by an owner
 * that closes them. OpenFile hands back that owner, empty on failure, with errno in `error`;
 * ReadFile and WriteFile run one shared loop, Transfer, over partial system calls and report the
 * bytes moved. OpenOutputStream starts the same way and then passes the descriptor on to stdio.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// Without the self check, reset would close the descriptor and the object would then take over its
// own -1.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

void FileDescriptor::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FileDescriptor OpenFile(const std::filesystem::path& path, const OpenMode& mode, int& error) {
    int flags = O_CLOEXEC;
    if (!mode.write)
        flags |= O_RDONLY;
    else
        flags |= mode.read ? O_RDWR : O_WRONLY;
    if (mode.create) flags |= O_CREAT;
    if (mode.truncate) flags |= O_TRUNC;
    if (mode.noFollow) flags |= O_NOFOLLOW;
    // The permissions count only when O_CREAT makes a new file, and the process's umask narrows
    // them.
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode.permissions));
    error = fd < 0 ? errno : 0;
    return FileDescriptor(fd);
}

namespace {

// Calls `step` for what is left until all is done, past interruptions. A step that moves nothing ends
// it with `stalled` as the error (0: no error, as at the end of a file).
template <typename Step>
size_t Transfer(size_t size, int stalled, int& error, Step step) {
    error = 0;
    size_t total = 0;
    while (total < size) {
        const ssize_t moved = step(total);
        if (moved < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (moved == 0) {
            error = stalled;
            break;
        }
        total += static_cast<size_t>(moved);
    }
    return total;
}

}  // namespace

size_t ReadFile(const FileDescriptor& file, std::span<uint8_t> into, int& error) {
    return Transfer(into.size(), 0, error,
                    [&](size_t done) { return ::read(file.get(), into.data() + done, into.size() - done); });
}

size_t WriteFile(const FileDescriptor& file, std::span<const uint8_t> bytes, int& error) {
    return Transfer(bytes.size(), ENOSPC, error,
                    [&](size_t done) { return ::write(file.get(), bytes.data() + done, bytes.size() - done); });
}

std::optional<uint64_t> SeekFile(const FileDescriptor& file, uint64_t offset) {
    // off_t is signed: a larger offset would turn negative in the cast.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    const off_t at = ::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET);
    if (at < 0) return std::nullopt;
    return static_cast<uint64_t>(at);
}

std::optional<uint64_t> SeekFileEnd(const FileDescriptor& file) {
    const off_t at = ::lseek(file.get(), 0, SEEK_END);
    if (at < 0) return std::nullopt;
    return static_cast<uint64_t>(at);
}

std::optional<uint64_t> FileSize(const FileDescriptor& file) {
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

// The owner gives the descriptor up before the close, so it is not closed a second time even when
// this reports failure; unlike reset, the result reaches the caller.
bool CloseFile(FileDescriptor& file) {
    if (!file) return false;
    return ::close(file.release()) == 0;
}

void StreamCloser::operator()(std::FILE* stream) const {
    std::fclose(stream);
}

OutputStream OpenOutputStream(const std::filesystem::path& path, OpenMode mode) {
    mode.write = true;
    int error = 0;
    FileDescriptor fd = OpenFile(path, mode, error);
    if (!fd) return nullptr;
    // fdopen does not truncate for "wb"; only mode.truncate does, in OpenFile.
    std::FILE* stream = ::fdopen(fd.get(), mode.read ? "r+b" : "wb");
    if (!stream) return nullptr;  // the descriptor closes itself
    // The stream owns the descriptor from here on; without this both would close it.
    fd.release();
    return OutputStream(stream);
}

}  // namespace platform
