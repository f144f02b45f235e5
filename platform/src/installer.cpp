#include "platform/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {
namespace {

// A version text is at most this long; more output than that is not a version.
constexpr size_t kVersionOutputLimit = 4096;

std::vector<char*> ArgumentVector(const fs::path& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

bool WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// The first word of `output` that starts with a digit ("apt 2.6.1 (amd64)" gives "2.6.1").
std::optional<std::string> VersionWord(std::string_view output) {
    size_t i = 0;
    while (i < output.size()) {
        while (i < output.size() && (output[i] == ' ' || output[i] == '\t' || output[i] == '\n')) ++i;
        size_t end = i;
        while (end < output.size() && output[end] != ' ' && output[end] != '\t' && output[end] != '\n') ++end;
        if (end > i && output[i] >= '0' && output[i] <= '9') return std::string(output.substr(i, end - i));
        i = end;
    }
    return std::nullopt;
}

}  // namespace

uint32_t LocaleIdFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* chosen = nullptr;
    for (const char* v : {lcAll, lcMessages, lang}) {
        if (v != nullptr && *v != '\0') {
            chosen = v;
            break;
        }
    }
    if (chosen == nullptr) return kLocaleEnglish;
    const std::string_view name(chosen);
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return language == "ko" ? kLocaleKorean : kLocaleEnglish;
}

std::optional<fs::path> SystemInstallerService::LauncherFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute()) return std::nullopt;
    return exe.parent_path();
}

std::optional<fs::path> SystemInstallerService::MakeUnpackFolder() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec || cwd.empty()) return std::nullopt;
    // mkdtemp makes a folder of its own, never one that someone else put there; the unpacked copy is
    // for others to install from, so it is opened for reading afterwards.
    std::string pattern = (cwd / "pemora-viewer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    chmod(pattern.c_str(), 0755);
    return fs::path(pattern);
}

std::optional<SystemVersion> SystemInstallerService::QuerySystemVersion() {
    utsname u{};
    if (uname(&u) != 0) return std::nullopt;
    SystemVersion v;
    v.platform = SystemPlatform::Other;
    char* end = nullptr;
    v.major = static_cast<uint32_t>(std::strtoul(u.release, &end, 10));
    if (end != nullptr && *end == '.') v.minor = static_cast<uint32_t>(std::strtoul(end + 1, &end, 10));
    return v;
}

uint32_t SystemInstallerService::UserLocaleId() {
    return LocaleIdFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<fs::path> SystemInstallerService::SystemFolder() {
    std::error_code ec;
    if (!fs::is_directory("/usr/bin", ec)) return std::nullopt;
    return fs::path("/usr/bin");
}

std::optional<std::string> SystemInstallerService::ProgramVersion(const fs::path& program) {
    if (!IsExecutable(program)) return std::nullopt;
    std::array<int, 2> pipeFds{};
    if (pipe2(pipeFds.data(), O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::vector<std::string> arguments{"--version"};
    std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    if (rc == 0) {
        std::array<char, 512> buffer{};
        while (output.size() < kVersionOutputLimit) {
            const ssize_t n = read(pipeFds[0], buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            output.append(buffer.data(), static_cast<size_t>(n));
        }
    }
    close(pipeFds[0]);  // a program that writes on past the limit gets a broken pipe, not a hang
    if (rc != 0) return std::nullopt;
    WaitFor(pid);
    return VersionWord(std::string_view(output).substr(0, output.find('\n')));
}

bool SystemInstallerService::IsExecutable(const fs::path& program) {
    std::error_code ec;
    return program.is_absolute() && fs::is_regular_file(program, ec) && access(program.c_str(), X_OK) == 0;
}

bool SystemInstallerService::IsSuperUser() {
    return geteuid() == 0;
}

bool SystemInstallerService::Run(const fs::path& program, const std::vector<std::string>& arguments,
                                 RunWait wait) {
    // Only an absolute path names the program: neither the search path nor the working folder decides.
    if (!program.is_absolute()) return false;
    std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    if (wait == RunWait::UntilEnd) WaitFor(pid);
    return true;
}

std::optional<std::string> FakeInstallerService::ProgramVersion(const fs::path& program) {
    if (!IsExecutable(program)) return std::nullopt;
    return toolVersion;
}

bool FakeInstallerService::Start(Call call) {
    if (!IsExecutable(call.program) || failing.count(call.program) != 0) return false;
    calls.push_back(std::move(call));
    return true;
}

bool FakeInstallerService::Run(const fs::path& program, const std::vector<std::string>& arguments,
                               RunWait wait) {
    if (!program.is_absolute()) return false;
    return Start({Call::Kind::Run, program, arguments, wait == RunWait::UntilEnd});
}

bool FakeInstallerService::RunUpdater(const fs::path& program, const std::vector<std::string>& arguments) {
    return Start({Call::Kind::Updater, program, arguments, true});
}

bool FakeInstallerService::RegisterRunOnce(std::string_view name, const std::vector<std::string>& command) {
    if (!runOnceWorks) return false;
    calls.push_back({Call::Kind::RunOnce, fs::path(name), command, false});
    return true;
}

bool FakeInstallerService::RequestRestart() {
    if (!restartWorks) return false;
    calls.push_back({Call::Kind::Restart, {}, {}, false});
    return true;
}

}  // namespace platform
