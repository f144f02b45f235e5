#include "platform/services.h"

#include <cstdlib>

#include "platform/tempdir.h"

namespace platform {

Services& Services::Current() {
    static Services instance;
    return instance;
}

MessageService& Services::Messages() {
    if (parts_.messages) return *parts_.messages;
    if (!defaultMessages_) defaultMessages_ = std::make_unique<DialogMessageService>();
    return *defaultMessages_;
}

Clock& Services::Time() {
    if (parts_.clock) return *parts_.clock;
    if (!defaultClock_) defaultClock_ = std::make_unique<SystemClock>();
    return *defaultClock_;
}

InstallerService& Services::Installer() {
    if (parts_.installer) return *parts_.installer;
    if (!defaultInstaller_) defaultInstaller_ = std::make_unique<SystemInstallerService>();
    return *defaultInstaller_;
}

PrinterService& Services::Printers() {
    if (parts_.printers) return *parts_.printers;
    if (!defaultPrinters_) defaultPrinters_ = std::make_unique<SystemPrinterService>();
    return *defaultPrinters_;
}

ShellService& Services::Shell() {
    if (parts_.shell) return *parts_.shell;
    if (!defaultShell_) defaultShell_ = std::make_unique<DesktopShellService>();
    return *defaultShell_;
}

MediaService& Services::Media() {
    if (parts_.media) return *parts_.media;
    if (!defaultMedia_) defaultMedia_ = std::make_unique<QtMediaService>();
    return *defaultMedia_;
}

const std::filesystem::path& Services::ProgramFolder() {
    if (!parts_.programFolder) parts_.programFolder = RunningProgramFolder();
    return *parts_.programFolder;
}

const std::filesystem::path& Services::TempFolder() {
    if (!parts_.tempFolder) parts_.tempFolder = PrepareTempFolder(TempEnvironment::FromProcess());
    return *parts_.tempFolder;
}

SettingsStore& Services::Settings() {
    if (parts_.settings) return *parts_.settings;
    if (!defaultSettings_) defaultSettings_ = std::make_unique<IniSettingsStore>();
    return *defaultSettings_;
}

PathPolicy Services::Paths() {
    return PathPolicy(ProgramFolder(), TempFolder());
}

ScopedServices::ScopedServices() : saved_(Services::Current().parts_) {}

ScopedServices::~ScopedServices() {
    // Folders found while the scope was active belong to it; the outer state comes back whole.
    Services::Current().parts_ = std::move(saved_);
}

ScopedServices& ScopedServices::Messages(MessageService& service) {
    Services::Current().parts_.messages = &service;
    return *this;
}

ScopedServices& ScopedServices::Time(Clock& clock) {
    Services::Current().parts_.clock = &clock;
    return *this;
}

ScopedServices& ScopedServices::Installer(InstallerService& service) {
    Services::Current().parts_.installer = &service;
    return *this;
}

ScopedServices& ScopedServices::Printers(PrinterService& service) {
    Services::Current().parts_.printers = &service;
    return *this;
}

ScopedServices& ScopedServices::Shell(ShellService& service) {
    Services::Current().parts_.shell = &service;
    return *this;
}

ScopedServices& ScopedServices::Media(MediaService& service) {
    Services::Current().parts_.media = &service;
    return *this;
}

ScopedServices& ScopedServices::ProgramFolder(std::filesystem::path folder) {
    Services::Current().parts_.programFolder = std::move(folder);
    return *this;
}

ScopedServices& ScopedServices::TempFolder(std::filesystem::path folder) {
    Services::Current().parts_.tempFolder = std::move(folder);
    return *this;
}

ScopedServices& ScopedServices::Settings(SettingsStore& store) {
    Services::Current().parts_.settings = &store;
    return *this;
}

void UseOffscreenWhenHeadless() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace platform
