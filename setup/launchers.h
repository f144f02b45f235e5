#pragma once
// The setup and uninstall launchers: setup readies the system and starts the installation of the
// viewer's package that lies beside it; uninstall starts its removal. Both reach the system only
// through the platform's installer and message services.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fwd.h"
#include "platform/installer.h"

namespace setup {

// Bit 0x10 marks the 95 family, bit 0x20 the NT family.
enum VersionClass : uint32_t {
    kWindows95 = 0x11,
    kWindows98 = 0x12,
    kWindows98SecondEdition = 0x14,
    kWindowsMe = 0x18,
    kWindowsNt4 = 0x21,
    kWindows2000 = 0x22,
    kWindowsXp = 0x24,
    kOtherSystem = 0x50,
};
inline constexpr uint32_t kNtFamilyBit = 0x20;

// The texts of one language and the package's file name.
struct SetupMessages {
    std::u16string notice;
    std::u16string restart;
    std::u16string restartCaption;
    std::u16string error;
    std::u16string errorCaption;
    std::string packageFile;
};

// A file version: major and minor in the high and low 16 bits of `ms`, build and revision in `ls`.
struct FixedVersion {
    uint32_t ms = 0;
    uint32_t ls = 0;
    friend bool operator==(const FixedVersion&, const FixedVersion&) = default;
};

// A program and its arguments, started without a shell.
struct Command {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

// The command line that asks for the administrative installation, exactly.
inline constexpr std::string_view kAdminInstallSwitch = "/admininstall";
inline constexpr std::string_view kPackageName = "pemora-viewer";

const SetupMessages& SelectSetupMessages(uint32_t localeId);
// Class 80 when the version is unknown.
uint32_t GetWindowsVersionClass(const std::optional<platform::SystemVersion>& version);
// `folder` with a trailing folder separator.
std::string AppendBackslash(std::string folder);
// Reads "a.b.c.d": digits accumulate, each "." moves to the next part, parts
// past the fourth and everything from the first other character on are ignored; each part saturates at
// 0xFFFF.
FixedVersion ParseVersionText(std::string_view text);
// 1 when `version` is newer than `text`, -1 when older, 0 when equal.
int CompareVersionString(const FixedVersion& version, std::string_view text);
std::optional<FixedVersion> GetFileFixedVersion(platform::InstallerService& service,
                                                const std::filesystem::path& file);
bool IsWindowsInstallerUpdateNeeded(platform::InstallerService& service);
void RunSystemComponentUpdates(platform::InstallerService& service, const std::string& setupFolder, bool withDcom);
// The command that installs the package of `setupFolder`: empty when the tool it needs is missing or
// no unpack folder can be made.
std::optional<Command> BuildInstallerCommand(platform::InstallerService& service, const std::string& setupFolder,
                                             std::string_view commandLine, const SetupMessages& messages);
bool RegisterRunOnceInstall(platform::InstallerService& service, const std::string& setupFolder,
                            std::string_view commandLine, const SetupMessages& messages);

// The launchers' bodies; `commandLine` is the arguments joined by single spaces. Both return the
// program's exit code. They ask the system through `services`.
int InstallerBootstrapMain(platform::Services& services, std::string_view commandLine);
int UninstallerMain(platform::Services& services);

}  // namespace setup
