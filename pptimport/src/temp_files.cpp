#include "pptimport/src/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pptimport {
namespace {

std::atomic<uint32_t> g_pictureCounter{0};

// A folder we made ourselves: a real directory (no link), owned by us, closed to others.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserTempFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolder(runtime)) return std::string(runtime) + "/Pemora";
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    if (ec || tmp.empty()) tmp = "/tmp";
    return tmp + "/Pemora-" + std::to_string(geteuid());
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
    const std::string base = UserTempFolder();
    if (!CreateFolderPath(base) || !IsPrivateFolder(base)) return {};
    const std::string folder = base + "/PEMORA/BinData";
    if (!CreateFolderPath(folder) || !IsPrivateFolder(folder)) return {};
    return folder;
}

std::optional<std::string> WriteUniquePictureFile(const std::string& ext, std::span<const uint8_t> bytes) {
    const std::string folder = PictureFolder();
    if (folder.empty()) return std::nullopt;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "EMB%04u.", g_pictureCounter.fetch_add(1) % 1000000u);
        const std::string path = folder + "/" + name + ext;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        const bool ok = close(fd) == 0 && done == bytes.size();
        if (!ok) {
            unlink(path.c_str());
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

}  // namespace pptimport
