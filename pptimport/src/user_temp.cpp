#include "user_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pptimport::detail {
namespace {

bool IsPrivateFolder(const std::filesystem::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::filesystem::path& p) {
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(p);
}

}  // namespace

std::filesystem::path UserTempFolder() {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && IsPrivateFolder(run)) {
        std::filesystem::path p = std::filesystem::path(run) / "Pemora";
        if (MakePrivateFolder(p)) return p;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path base = (tmp && *tmp) ? tmp : "/tmp";
    std::filesystem::path p = base / ("Pemora-" + std::to_string(::getuid()));
    if (MakePrivateFolder(p)) return p;
    return {};
}

std::optional<std::filesystem::path> CreateSpillFile(int& counter) {
    std::filesystem::path folder = UserTempFolder();
    if (folder.empty()) return std::nullopt;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "~%07d.Tmp", counter++ % 10000000);
        std::filesystem::path p = folder / name;
        int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return p;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace pptimport::detail
