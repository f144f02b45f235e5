#pragma once
// Installer service of the setup and uninstall launchers: what they ask of the system (their folder,
// the system's version and locale, the package tool's version, root rights) and a process runner that
// starts programs by absolute path with an argument vector, never through a shell. Tests put a
// FakeInstallerService in its place (see platform/services.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform ids a version query reports: the 95 family, the NT family, or a system that is neither.
enum class SystemPlatform : uint32_t { Windows9x = 1, WindowsNt = 2, Other = 0x100 };

struct SystemVersion {
    SystemPlatform platform = SystemPlatform::Other;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;  // only its low 16 bits count on the 95 family
};

// Locale ids the launchers tell apart; every other locale is English.
inline constexpr uint32_t kLocaleKorean = 1042;
inline constexpr uint32_t kLocaleEnglish = 1033;

// The locale id of the first set of LC_ALL, LC_MESSAGES and LANG (the POSIX order); only the language
// before "_", "." or "@" counts.
uint32_t LocaleIdFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

enum class RunWait { No, UntilEnd };

class InstallerService {
  public:
    virtual ~InstallerService() = default;

    // The launcher's own folder; empty when it cannot be resolved.
    virtual std::optional<std::filesystem::path> LauncherFolder() = 0;
    // A new, empty folder made inside the current working folder for an unpacked package; empty when
    // none can be made.
    virtual std::optional<std::filesystem::path> MakeUnpackFolder() = 0;
    virtual std::optional<SystemVersion> QuerySystemVersion() = 0;
    virtual uint32_t UserLocaleId() = 0;
    // The folder of the system's programs; empty when unknown.
    virtual std::optional<std::filesystem::path> SystemFolder() = 0;
    // The version text a program reports of itself ("2.6.1"); empty when it cannot be read.
    virtual std::optional<std::string> ProgramVersion(const std::filesystem::path& program) = 0;
    virtual bool IsExecutable(const std::filesystem::path& program) = 0;
    virtual bool IsSuperUser() = 0;

    // Starts `program` (an absolute path) with `arguments`; false when it cannot be started. With
    // RunWait::UntilEnd it returns once the program has ended.
    virtual bool Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     RunWait wait) = 0;

    // Operations of old systems. The system's own service refuses each of them.
    // Runs an updater that ships beside the launcher and waits for it.
    virtual bool RunUpdater(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
    // Stores a command to be run once at the next start of the system.
    virtual bool RegisterRunOnce(std::string_view name, const std::vector<std::string>& command) = 0;
    // Asks for a plain restart: programs with unsaved work may refuse it.
    virtual bool RequestRestart() = 0;
};

// The running Linux system.
class SystemInstallerService final : public InstallerService {
  public:
    std::optional<std::filesystem::path> LauncherFolder() override;
    std::optional<std::filesystem::path> MakeUnpackFolder() override;
    std::optional<SystemVersion> QuerySystemVersion() override;
    uint32_t UserLocaleId() override;
    std::optional<std::filesystem::path> SystemFolder() override;
    std::optional<std::string> ProgramVersion(const std::filesystem::path& program) override;
    bool IsExecutable(const std::filesystem::path& program) override;
    bool IsSuperUser() override;
    bool Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             RunWait wait) override;
    bool RunUpdater(const std::filesystem::path&, const std::vector<std::string>&) override { return false; }
    bool RegisterRunOnce(std::string_view, const std::vector<std::string>&) override { return false; }
    bool RequestRestart() override { return false; }
};

// A system described by its fields; records every program it is asked to start, in order.
class FakeInstallerService final : public InstallerService {
  public:
    struct Call {
        enum class Kind { Run, Updater, RunOnce, Restart } kind = Kind::Run;
        std::filesystem::path program;  // the value name for RunOnce
        std::vector<std::string> arguments;
        bool waited = false;
        friend bool operator==(const Call&, const Call&) = default;
    };

    std::optional<std::filesystem::path> launcherFolder;
    std::optional<std::filesystem::path> unpackFolder;
    std::optional<SystemVersion> version;
    uint32_t localeId = kLocaleEnglish;
    std::optional<std::filesystem::path> systemFolder = std::filesystem::path("/usr/bin");
    std::optional<std::string> toolVersion;
    std::set<std::filesystem::path> executables;  // programs that exist
    std::set<std::filesystem::path> failing;      // programs that exist but cannot be started
    bool superUser = true;
    bool runOnceWorks = true;
    bool restartWorks = true;

    std::vector<Call> calls;

    std::optional<std::filesystem::path> LauncherFolder() override { return launcherFolder; }
    std::optional<std::filesystem::path> MakeUnpackFolder() override { return unpackFolder; }
    std::optional<SystemVersion> QuerySystemVersion() override { return version; }
    uint32_t UserLocaleId() override { return localeId; }
    std::optional<std::filesystem::path> SystemFolder() override { return systemFolder; }
    std::optional<std::string> ProgramVersion(const std::filesystem::path& program) override;
    bool IsExecutable(const std::filesystem::path& program) override { return executables.count(program) != 0; }
    bool IsSuperUser() override { return superUser; }
    bool Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             RunWait wait) override;
    bool RunUpdater(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    bool RegisterRunOnce(std::string_view name, const std::vector<std::string>& command) override;
    bool RequestRestart() override;

  private:
    bool Start(Call call);
};

}  // namespace platform
