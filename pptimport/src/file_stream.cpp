/*
 * Implements the raw layer of a buffered stream over a POSIX file descriptor. Open sets fd_, the
 * Raw methods move bytes or the position through it, and Close flushes and gives it up, with fd_
 * below zero meaning no open file. Failed system calls become the stream's own error codes, and
 * short transfers show in the returned count.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pptimport/sv_stream.h"

namespace pptimport {

FileStream::FileStream(const std::string& path, uint16_t mode) {
    SetBufferSize(1024);
    Open(path, mode);
}

uint32_t FileStream::MapErrno(int err) {
    struct Row {
        int err;
        uint32_t code;
    };
    static constexpr Row kTable[] = {
        {0, kErrNone},
        {ENOENT, kErrNotFound},
        {ENOTDIR, kErrNotFound},
        {EACCES, kErrAccessDenied},
        {EPERM, kErrAccessDenied},
        {EROFS, kErrAccessDenied},
        {EISDIR, kErrAccessDenied},
        {ENOSPC, kErrDiskFull},
        {EDQUOT, kErrDiskFull},
        {ENOMEM, kErrOutOfMemory},
    };
    for (const Row& r : kTable)
        if (r.err == err) return r.code;
    return kErrGeneral;
}

bool FileStream::Open(const std::string& path, uint16_t mode) {
    // A reused stream must flush to its old descriptor before fd_ is replaced. Closing also clears
    // the writable flag, so a failed open leaves the stream closed.
    Close();
    errno = 0;
    SetStreamMode(static_cast<uint16_t>(mode & ~kModeTruncate));
    path_ = path;
    bool write = (mode & kModeWrite) != 0;
    int flags = O_CLOEXEC;
    if (!write)
        flags |= O_RDONLY;
    else
        flags |= (mode & kModeRead) ? O_RDWR : O_WRONLY;
    if (write && !(mode & kModeNoCreate)) flags |= O_CREAT;
    if (mode & kModeTruncate) flags |= O_TRUNC;
    mode_t perm = write ? 0666 : 0444;
    int fd = ::open(path.c_str(), flags, perm);
    if (fd < 0) {
        SetError(MapErrno(errno));
        return false;
    }
    fd_ = fd;
    SetWritable(write);
    return true;
}

void FileStream::Close() {
    if (fd_ >= 0) {
        // Flush has to come before the descriptor goes away, because RawWrite takes no bytes once
        // fd_ is -1.
        Flush();
        ::close(fd_);
        fd_ = -1;
    }
    SetWritable(false);
    ClearBufferState();
    ResetError();
}

uint64_t FileStream::FileLength() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

uint32_t FileStream::RawRead(uint8_t* dst, uint32_t n) {
    if (fd_ < 0) return 0;
    uint32_t total = 0;
    while (total < n) {
        ssize_t got = ::read(fd_, dst + total, n - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            SetError(MapErrno(errno));
            break;
        }
        // End of file: the short count is returned with no error set.
        if (got == 0) break;
        total += static_cast<uint32_t>(got);
    }
    return total;
}

uint32_t FileStream::RawWrite(const uint8_t* src, uint32_t n) {
    if (fd_ < 0) return 0;
    uint32_t total = 0;
    while (total < n) {
        ssize_t put = ::write(fd_, src + total, n - total);
        if (put < 0) {
            if (errno == EINTR) continue;
            SetError(MapErrno(errno));
            break;
        }
        // A write that makes no progress would repeat forever, so it ends the loop as a full disk.
        if (put == 0) {
            SetError(kErrDiskFull);
            break;
        }
        total += static_cast<uint32_t>(put);
    }
    return total;
}

uint32_t FileStream::RawSeek(uint32_t pos) {
    if (fd_ < 0) {
        SetError(kErrGeneral);
        return 0;
    }
    off_t r = pos == kSeekEnd ? ::lseek(fd_, 0, SEEK_END) : ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET);
    if (r < 0) {
        SetError(kErrSeek);
        return 0;
    }
    // Positions past 32 bits are clamped: the end of a 5 GiB file is reported as 4294967294.
    return r > 0xFFFFFFFEll ? 0xFFFFFFFEu : static_cast<uint32_t>(r);
}

}  // namespace pptimport
