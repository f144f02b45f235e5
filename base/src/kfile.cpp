/*
 * Serves the same operations from two stores: a stdio stream closed by its unique_ptr, and a
 * vector with an index. Opening or adopting first closes what was open, then sets writable_, which
 * Write and GetLength consult. Past the end they differ: the stream version passes such a target
 * to fseeko, the memory version stops at its end.
 */
#include "base/kfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

namespace base {

KFile::~KFile() = default;

BOOL KFile::Open(std::string_view ansiPath, const platform::PathPolicy& paths, UINT flags) {
    std::filesystem::path path = paths.ResolveAnsi(ansiPath);
    // An empty result returns before OpenPath closes anything, so a file already open stays open;
    // a failure inside OpenPath leaves none open.
    if (path.empty()) return FALSE;
    return OpenPath(path, flags);
}

BOOL KFile::OpenPath(const std::filesystem::path& path, UINT flags) {
    Close();
    // A folder is not a file, although the C library would open one for reading.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return FALSE;
    bool write = (flags & (modeWrite | modeReadWrite)) != 0;
    bool read = (flags & modeWrite) == 0;
    const char* mode = "rb";
    if (flags & modeCreate) {
        if (flags & modeNoTruncate) {
            // Make the file when missing, then open it keeping its bytes.
            std::unique_ptr<std::FILE, Closer> probe(std::fopen(path.c_str(), "ab"));
            if (!probe) return FALSE;
            // Append mode makes the file without emptying it, but would force every write to the
            // end; r+b lets Seek choose the place.
            mode = "r+b";
        } else {
            mode = read ? "w+b" : "wb";
        }
    } else if (write) {
        mode = "r+b";
    }
    file_.reset(std::fopen(path.c_str(), mode));
    writable_ = write;
    return file_ ? TRUE : FALSE;
}

BOOL KFile::Adopt(platform::FileDescriptor file) {
    Close();
    if (!file) return FALSE;
    std::FILE* stream = ::fdopen(file.get(), "rb");
    if (!stream) return FALSE;
    // From here fclose closes the descriptor, so the argument must let go of it. Releasing it
    // before fdopen has succeeded would leak it on failure.
    file.release();
    file_.reset(stream);
    writable_ = false;
    return TRUE;
}

void KFile::Close() {
    file_.reset();
    writable_ = false;
}

UINT KFile::Read(void* buffer, UINT count) {
    if (!file_ || !buffer || count == 0) return 0;
    return static_cast<UINT>(std::fread(buffer, 1, count, file_.get()));
}

// On a file open both ways, C requires a Seek between a Read and a following Write, or the
// reverse.
UINT KFile::Write(const void* buffer, UINT count) {
    if (!file_ || !writable_ || !buffer || count == 0) return 0;
    return static_cast<UINT>(std::fwrite(buffer, 1, count, file_.get()));
}

int64_t KFile::Seek(int64_t offset, UINT origin) {
    if (!file_) return -1;
    int64_t base = origin == begin ? 0 : origin == current ? GetPosition() : GetLength();
    // Finds a target below 0 without adding first: from base 10, -10 leads to 0 and -11 fails.
    if (base < 0 || offset < -base) return -1;
    if (fseeko(file_.get(), static_cast<off_t>(base + offset), SEEK_SET) != 0) return -1;
    return GetPosition();
}

int64_t KFile::GetPosition() const {
    return file_ ? static_cast<int64_t>(ftello(file_.get())) : -1;
}

int64_t KFile::GetLength() const {
    if (!file_) return 0;
    if (writable_) std::fflush(file_.get());
    off_t here = ftello(file_.get());
    if (fseeko(file_.get(), 0, SEEK_END) != 0) return 0;
    off_t size = ftello(file_.get());
    fseeko(file_.get(), here, SEEK_SET);
    return size < 0 ? 0 : static_cast<int64_t>(size);
}

KMemoryFile::KMemoryFile(UINT growBy) : growBy_(growBy) {}

KMemoryFile::KMemoryFile(std::span<const uint8_t> bytes, UINT growBy)
    : data_(bytes.begin(), bytes.end()), growBy_(growBy) {}

void KMemoryFile::Close() {
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
}

UINT KMemoryFile::Read(void* buffer, UINT count) {
    if (!buffer || pos_ >= data_.size()) return 0;
    size_t n = std::min<size_t>(count, data_.size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<UINT>(n);
}

UINT KMemoryFile::Write(const void* buffer, UINT count) {
    if (!buffer || count == 0) return 0;
    size_t endPos = pos_ + count;
    if (endPos > data_.size()) {
        if (growBy_ == 0) {
            // A fixed buffer takes what fits.
            if (pos_ >= data_.size()) return 0;
            // With 10 bytes, position 8 and count 5, the end is cut from 13 to 10 and 2 bytes are
            // written.
            endPos = data_.size();
        } else {
            if (endPos > data_.capacity()) {
                // Rounds up to whole steps: end 1500 with growBy 1024 asks for 2048. Twice the old
                // capacity is taken when that is more, so many small writes do not copy the data
                // each time.
                size_t steps = (endPos + growBy_ - 1) / growBy_;
                data_.reserve(std::max(steps * growBy_, data_.capacity() * 2));
            }
            data_.resize(endPos);
        }
    }
    size_t n = endPos - pos_;
    std::memcpy(data_.data() + pos_, buffer, n);
    pos_ = endPos;
    return static_cast<UINT>(n);
}

int64_t KMemoryFile::Seek(int64_t offset, UINT origin) {
    auto size = static_cast<int64_t>(data_.size());
    int64_t base = origin == begin ? 0 : origin == current ? static_cast<int64_t>(pos_) : size;
    if (offset < -base) return -1;
    int64_t target = base + offset;
    // The position never stands beyond the end, so a wild offset cannot make a huge gap.
    if (target > size) target = size;
    pos_ = static_cast<size_t>(target);
    return target;
}

std::vector<uint8_t> KMemoryFile::ReleaseBuffer() {
    std::vector<uint8_t> out = std::move(data_);
    // A moved-from vector's content is unspecified, so it is emptied explicitly.
    data_.clear();
    pos_ = 0;
    return out;
}

void KMemoryFile::AttachBuffer(std::vector<uint8_t> bytes, UINT growBy) {
    data_ = std::move(bytes);
    // Replaces the earlier step too: with the default 0, a file that could grow becomes fixed at
    // these bytes.
    growBy_ = growBy;
    pos_ = 0;
}

}  // namespace base
