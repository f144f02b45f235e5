#include "platform/tempdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsPrivate(const struct stat& st, uid_t uid) {
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

enum class Made { New, Existing, Failed };

// Makes the folder with mode 0700 when it is missing.
Made MakeFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);  // a strict umask must not leave us a folder we cannot write
        return Made::New;
    }
    return errno == EEXIST ? Made::Existing : Made::Failed;
}

// The candidate folder, made when missing; empty when it exists in a form we must not use.
std::filesystem::path UseOrMake(const std::filesystem::path& folder, uid_t uid) {
    if (MakeFolder(folder) == Made::Failed) return {};
    return IsPrivateFolder(folder, uid) ? folder : std::filesystem::path();
}

// The entry itself, a link not followed; none when it cannot be told.
std::optional<struct stat> EntryStatus(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

}  // namespace

TempEnvironment TempEnvironment::FromProcess() {
    return TempEnvironment{Env("XDG_RUNTIME_DIR"), Env("TMPDIR"), ::getuid()};
}

bool IsPrivateFolder(const std::filesystem::path& folder, uid_t uid) {
    // Opened without following a link, then checked through the descriptor: what we check is what we got.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && IsPrivate(st, uid);
    ::close(fd);
    return ok;
}

bool IsOwnFolder(const std::filesystem::path& folder) {
    const auto st = EntryStatus(folder);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
}

bool CreateFolders(const std::filesystem::path& path) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : path) {
        made /= part;
        if (part.empty() || made == made.root_path()) continue;
        const Made m = MakeFolder(made);
        if (m == Made::Failed) return false;
        if (m == Made::Existing) {
            const auto st = EntryStatus(made);
            if (!st || !S_ISDIR(st->st_mode)) return false;
        }
    }
    return true;
}

std::filesystem::path PreparePrivateSubfolder(const TempEnvironment& env, const std::filesystem::path& relative) {
    const std::filesystem::path base = PrepareTempFolder(env);
    if (base.empty()) return {};
    const std::filesystem::path folder = base / relative;
    if (!CreateFolders(folder) || !IsPrivateFolder(folder, env.uid)) return {};
    return folder;
}

std::filesystem::path PrepareTempFolder(const TempEnvironment& env) {
    if (!env.runtimeDir.empty() && env.runtimeDir.front() == '/' &&
        IsPrivateFolder(env.runtimeDir, env.uid)) {
        auto p = UseOrMake(std::filesystem::path(env.runtimeDir) / "Pemora", env.uid);
        if (!p.empty()) return p;
    }
    const std::filesystem::path base =
        !env.tmpDir.empty() && env.tmpDir.front() == '/' ? env.tmpDir : std::string("/tmp");
    const std::string name = "Pemora-" + std::to_string(env.uid);
    auto p = UseOrMake(base / name, env.uid);
    if (!p.empty()) return p;
    // The usual name is taken by something we cannot trust: a fresh folder of our own instead.
    std::string templ = (base / (name + "-XXXXXX")).string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) return {};
    return std::filesystem::path(buf.data());
}

std::optional<std::string> FormatCounterName(std::string_view pattern, int value) {
    std::string out;
    bool converted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (++i >= pattern.size()) return std::nullopt;
        if (pattern[i] == '%') {
            out.push_back('%');
            continue;
        }
        if (converted) return std::nullopt;
        bool zeros = false;
        if (pattern[i] == '0' || pattern[i] == '.') {
            zeros = true;
            ++i;
        }
        int width = 0;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && width < 100)
            width = width * 10 + (pattern[i++] - '0');
        if (i >= pattern.size() || pattern[i] != 'd') return std::nullopt;
        std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<size_t>(width) - digits.size(), zeros ? '0' : ' ');
        if (value < 0) digits.insert(0, 1, '-');
        out += digits;
        converted = true;
    }
    if (!converted) return std::nullopt;
    return out;
}

std::optional<UniqueFile> CreateUniqueFile(const std::filesystem::path& folder, std::string_view pattern,
                                           int& counter, std::string_view suffix, int attempts) {
    if (suffix.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    if (!FormatCounterName(pattern, 0)) return std::nullopt;
    for (int n = 0; n < attempts; ++n) {
        auto name = FormatCounterName(pattern, counter);
        if (counter < std::numeric_limits<int>::max()) ++counter;
        *name += suffix;
        if (*name == "." || *name == "..") return std::nullopt;
        std::filesystem::path path = folder / *name;
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return UniqueFile{std::move(path), FileDescriptor(fd)};
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform
