#include "pptimport/src/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/tempdir.h"

namespace pptimport {
namespace {

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool CreateFolderPath(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        const bool sep = i == path.size() || path[i] == '/' || path[i] == '\\';
        if (sep && !cur.empty() && cur != "/" && !MakeFolder(cur)) return false;
        if (i < path.size()) cur.push_back(path[i] == '\\' ? '/' : path[i]);
    }
    return true;
}

std::string PictureFolder() {
    const auto base = platform::PrepareTempFolder(platform::TempEnvironment::FromProcess());
    if (base.empty()) return {};
    const std::string folder = (base / "PEMORA" / "BinData").string();
    if (!CreateFolderPath(folder) || !platform::IsPrivateFolder(folder, geteuid())) return {};
    return folder;
}

std::optional<std::string> WriteUniquePictureFile(const std::string& ext, std::span<const uint8_t> bytes) {
    // One running number for the whole process, so that names never repeat between imports.
    static std::mutex mutex;
    static int counter = 0;
    const std::string folder = PictureFolder();
    if (folder.empty() || ext.find_first_of("/\\") != std::string::npos) return std::nullopt;
    std::optional<platform::UniqueFile> file;
    {
        std::lock_guard<std::mutex> lock(mutex);
        file = platform::CreateUniqueFile(folder, "EMB%04d", counter, "." + ext);
    }
    if (!file) return std::nullopt;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(file->fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const std::string path = file->path.string();
    const bool closed = close(file->fd.release()) == 0;
    if (!closed || done != bytes.size()) {
        unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

}  // namespace pptimport
