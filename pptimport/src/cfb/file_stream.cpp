/*
 * Backs a buffered stream with a platform file descriptor. `Open` or the descriptor constructor
 * fills `file_`, and the raw calls work on it, turning platform errors into stream error codes
 * through `MapErrno`. Without a descriptor, raw reads and writes return 0 and set no error, while
 * a raw seek sets one.
 */
#include <cerrno>

#include "pptimport/sv_stream.h"

namespace pptimport {

FileStream::FileStream(const std::string& path, uint16_t mode) {
    SetBufferSize(1024);
    Open(path, mode);
}

// Takes over an already open descriptor for reading: the write and truncate bits are masked out of
// the mode. An empty descriptor sets `kErrGeneral`, since EBADF has no row in `MapErrno`.
FileStream::FileStream(platform::FileDescriptor file, const std::string& path, uint16_t mode) {
    SetBufferSize(1024);
    SetStreamMode(static_cast<uint16_t>(mode & ~(kModeTruncate | kModeWrite)));
    path_ = path;
    file_ = std::move(file);
    if (!file_) SetError(MapErrno(EBADF));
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
    Close();
    SetStreamMode(static_cast<uint16_t>(mode & ~kModeTruncate));
    path_ = path;
    const bool write = (mode & kModeWrite) != 0;
    platform::OpenMode open;
    // Without the write bit the file is opened for reading, even if the read bit is missing too.
    open.read = !write || (mode & kModeRead);
    open.write = write;
    open.create = write && !(mode & kModeNoCreate);
    open.truncate = (mode & kModeTruncate) != 0;
    open.permissions = write ? 0666 : 0444;
    int error = 0;
    file_ = platform::OpenFile(path, open, error);
    if (!file_) {
        SetError(MapErrno(error));
        return false;
    }
    SetWritable(write);
    return true;
}

void FileStream::Close() {
    if (file_) {
        // Buffered bytes need the descriptor, so the flush comes before the reset. The error is
        // cleared further down, so callers must look at `GetError` before closing.
        Flush();
        file_.reset();
    }
    SetWritable(false);
    ClearBufferState();
    ResetError();
}

uint64_t FileStream::FileLength() const {
    return platform::FileSize(file_).value_or(0);
}

uint32_t FileStream::RawRead(uint8_t* dst, uint32_t n) {
    if (!file_) return 0;
    int error = 0;
    const size_t got = platform::ReadFile(file_, {dst, n}, error);
    if (error) SetError(MapErrno(error));
    return static_cast<uint32_t>(got);
}

uint32_t FileStream::RawWrite(const uint8_t* src, uint32_t n) {
    if (!file_) return 0;
    int error = 0;
    const size_t put = platform::WriteFile(file_, {src, n}, error);
    if (error) SetError(MapErrno(error));
    return static_cast<uint32_t>(put);
}

uint32_t FileStream::RawSeek(uint32_t pos) {
    if (!file_) {
        SetError(kErrGeneral);
        return 0;
    }
    const std::optional<uint64_t> at = pos == kSeekEnd ? platform::SeekFileEnd(file_) : platform::SeekFile(file_, pos);
    if (!at) {
        SetError(kErrSeek);
        return 0;
    }
    // Positions are 32 bits wide here; larger ones are reported as 0xFFFFFFFE.
    return *at > 0xFFFFFFFEull ? 0xFFFFFFFEu : static_cast<uint32_t>(*at);
}

}  // namespace pptimport
