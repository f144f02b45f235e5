#pragma once
// The one seam through which the system reaches the platform's services. Services::Current() is the
// program's instance; tests swap parts of it for the length of a scope with ScopedServices.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/installer.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/printer.h"
#include "platform/shell.h"

namespace platform {

class Services {
  public:
    static Services& Current();

    MessageService& Messages();
    Clock& Time();
    // What the setup and uninstall launchers ask of the system.
    InstallerService& Installer();
    // The folder of the running program (its data files live there and in its parent).
    const std::filesystem::path& ProgramFolder();
    // The program's private temporary folder, made on first use (see PrepareTempFolder); empty when
    // none could be made. Wherever the system asks for the temporary path, it gets this folder, never
    // the shared one.
    const std::filesystem::path& TempFolder();
    // The path policy over the two folders above.
    PathPolicy Paths();
    // The user's profile of the program (one INI file), made on first use.
    SettingsStore& Settings();
    // Printers and the PDF writer.
    PrinterService& Printers();
    // Addresses, documents and programs handed to the desktop.
    ShellService& Shell();
    // The players of sounds and movies.
    MediaService& Media();

  private:
    friend class ScopedServices;
    struct Parts {
        MessageService* messages = nullptr;
        Clock* clock = nullptr;
        InstallerService* installer = nullptr;
        PrinterService* printers = nullptr;
        ShellService* shell = nullptr;
        MediaService* media = nullptr;
        std::optional<std::filesystem::path> programFolder;
        std::optional<std::filesystem::path> tempFolder;
        SettingsStore* settings = nullptr;
    };

    Parts parts_;
    std::unique_ptr<MessageService> defaultMessages_;
    std::unique_ptr<Clock> defaultClock_;
    std::unique_ptr<InstallerService> defaultInstaller_;
    std::unique_ptr<SettingsStore> defaultSettings_;
    std::unique_ptr<PrinterService> defaultPrinters_;
    std::unique_ptr<ShellService> defaultShell_;
    std::unique_ptr<MediaService> defaultMedia_;
};

// Makes the toolkit draw offscreen when no display is named (DISPLAY, WAYLAND_DISPLAY) and no
// platform is chosen (QT_QPA_PLATFORM), so that tools run on machines without a screen. Call it first
// in main, before anything is drawn.
void UseOffscreenWhenHeadless();

// Replaces parts of Services::Current() until it goes out of scope; the replaced services must outlive
// it. Scopes nest; each restores what was there before it.
class ScopedServices {
  public:
    ScopedServices();
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    ScopedServices& Messages(MessageService& service);
    ScopedServices& Time(Clock& clock);
    ScopedServices& Installer(InstallerService& service);
    ScopedServices& Printers(PrinterService& service);
    ScopedServices& Shell(ShellService& service);
    ScopedServices& Media(MediaService& service);
    ScopedServices& ProgramFolder(std::filesystem::path folder);
    ScopedServices& TempFolder(std::filesystem::path folder);
    ScopedServices& Settings(SettingsStore& store);

  private:
    Services::Parts saved_;
};

}  // namespace platform
