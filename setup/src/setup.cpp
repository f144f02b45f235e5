#include <string>

#include "platform/services.h"
#include "setup/launchers.h"

namespace fs = std::filesystem;

namespace setup {
namespace {

// The package tools, always by absolute path: the search path never decides what runs.
const fs::path kAptGet = "/usr/bin/apt-get";
const fs::path kDpkgDeb = "/usr/bin/dpkg-deb";
const fs::path kPkexec = "/usr/bin/pkexec";

constexpr std::string_view kPackageTool = "apt-get";
constexpr std::string_view kRunOnceValue = "QDX Install";
constexpr std::string_view kInstallerVersionNeeded = "2.0.0000.0000";
const std::vector<std::string> kQuietUpdate{"/r:n", "/q:a"};

bool IsAdminInstall(std::string_view commandLine) {
    return commandLine == kAdminInstallSwitch;
}

std::string PackagePath(const std::string& setupFolder, std::string_view commandLine,
                        const SetupMessages& messages) {
    return IsAdminInstall(commandLine) ? setupFolder + "install/" + messages.packageFile
                                       : setupFolder + messages.packageFile;
}

void ShowError(platform::MessageService& shown, const SetupMessages& messages) {
    platform::Message box;
    box.text = messages.error;
    box.caption = messages.errorCaption;
    box.icon = platform::MessageIcon::Error;
    shown.Show(box);
}

// Everything after a restart is the registered command's job, so the launcher ends there; without a
// registered command there is no restart to announce, and the installation starts now.
bool RestartToInstall(platform::InstallerService& service, platform::MessageService& shown,
                      const std::string& setupFolder, std::string_view commandLine,
                      const SetupMessages& messages) {
    if (!RegisterRunOnceInstall(service, setupFolder, commandLine, messages)) return false;
    platform::Message box;
    box.text = messages.restart;
    box.caption = messages.restartCaption;
    box.icon = platform::MessageIcon::Information;
    shown.Show(box);
    service.RequestRestart();
    return true;
}

}  // namespace

std::string AppendBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool IsWindowsInstallerUpdateNeeded(platform::InstallerService& service) {
    const std::optional<fs::path> systemFolder = service.SystemFolder();
    if (!systemFolder) return true;
    const std::optional<FixedVersion> version = GetFileFixedVersion(service, *systemFolder / kPackageTool);
    return !version || CompareVersionString(*version, kInstallerVersionNeeded) < 0;
}

void RunSystemComponentUpdates(platform::InstallerService& service, const std::string& setupFolder, bool withDcom) {
    // An updater that cannot be started is passed over.
    service.RunUpdater(setupFolder + "Redist/COMCTL32/50COMUPD.EXE", kQuietUpdate);
    if (withDcom) service.RunUpdater(setupFolder + "Redist/DCOM/DCOM95.EXE", kQuietUpdate);
}

std::optional<Command> BuildInstallerCommand(platform::InstallerService& service, const std::string& setupFolder,
                                             std::string_view commandLine, const SetupMessages& messages) {
    const std::string package = PackagePath(setupFolder, commandLine, messages);
    if (IsAdminInstall(commandLine)) {
        if (!service.IsExecutable(kDpkgDeb)) return std::nullopt;
        const std::optional<fs::path> target = service.MakeUnpackFolder();
        if (!target) return std::nullopt;
        return Command{kDpkgDeb, {"-x", package, target->string()}};
    }
    if (!service.IsExecutable(kAptGet)) return std::nullopt;
    std::vector<std::string> install{"install", "--yes", package};
    if (service.IsSuperUser()) return Command{kAptGet, std::move(install)};
    if (!service.IsExecutable(kPkexec)) return std::nullopt;
    install.insert(install.begin(), kAptGet.string());
    return Command{kPkexec, std::move(install)};
}

bool RegisterRunOnceInstall(platform::InstallerService& service, const std::string& setupFolder,
                            std::string_view commandLine, const SetupMessages& messages) {
    const std::optional<Command> command = BuildInstallerCommand(service, setupFolder, commandLine, messages);
    if (!command) return false;
    std::vector<std::string> line{command->program.string()};
    line.insert(line.end(), command->arguments.begin(), command->arguments.end());
    return service.RegisterRunOnce(kRunOnceValue, line);
}

int InstallerBootstrapMain(platform::Services& services, std::string_view commandLine) {
    platform::InstallerService& service = services.Installer();
    platform::MessageService& shown = services.Messages();
    const SetupMessages& messages = SelectSetupMessages(service.UserLocaleId());
    const std::optional<fs::path> launcherFolder = service.LauncherFolder();
    if (!launcherFolder || launcherFolder->empty()) {
        ShowError(shown, messages);
        return 0;
    }
    const std::string setupFolder = AppendBackslash(launcherFolder->string());
    std::error_code ec;
    if (!fs::is_regular_file(PackagePath(setupFolder, commandLine, messages), ec)) {
        ShowError(shown, messages);
        return 0;
    }
    const uint32_t versionClass = GetWindowsVersionClass(service.QuerySystemVersion());
    const bool ntFamily = (versionClass & kNtFamilyBit) != 0;

    // Systems that need no update, and systems we know nothing of, install at once.
    const bool installAtOnce = versionClass == kWindowsMe || versionClass == kWindows2000 ||
                               versionClass == kWindowsXp || versionClass == kOtherSystem;
    if (!installAtOnce && IsWindowsInstallerUpdateNeeded(service)) {
        shown.ShowNotice(messages.notice);
        const std::string updater = setupFolder + (ntFamily ? "MSI/NT/" : "MSI/9X/") + "InstMsi.EXE";
        if (!service.RunUpdater(updater, kQuietUpdate)) {
            shown.CloseNotice();
            ShowError(shown, messages);
            return 0;
        }
        RunSystemComponentUpdates(service, setupFolder, !ntFamily && versionClass == kWindows95);
        shown.CloseNotice();
        if (!ntFamily && versionClass != kWindows95 &&
            RestartToInstall(service, shown, setupFolder, commandLine, messages)) {
            return 1;
        }
    }

    const std::optional<Command> command = BuildInstallerCommand(service, setupFolder, commandLine, messages);
    if (!command || !service.Run(command->program, command->arguments, platform::RunWait::No)) {
        ShowError(shown, messages);
        return 0;
    }
    return 1;
}

int UninstallerMain(platform::Services& services) {
    platform::InstallerService& service = services.Installer();
    std::vector<std::string> remove{"remove", "--yes", std::string(kPackageName)};
    // Whatever happens, nothing is shown and the program ends with 0.
    if (service.IsSuperUser()) {
        service.Run(kAptGet, remove, platform::RunWait::No);
    } else {
        remove.insert(remove.begin(), kAptGet.string());
        service.Run(kPkexec, remove, platform::RunWait::No);
    }
    return 0;
}

}  // namespace setup
