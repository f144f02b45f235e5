// pemora-viewer: opens the presentation named on the command line, or one chosen in the open dialog,
// and plays it as a full-screen show; afterwards it ends, or asks for the next file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "composition/readers.h"
#include "composition/root.h"
#include "composition/viewer_show.h"
#include "platform/event_loop.h"
#include "platform/installer.h"
#include "shell/registration.h"
#include "shell/viewer_app.h"

namespace {

// Posted commands go through the event loop; closing the hidden main window ends it.
class LoopHost final : public shell::AppHost {
  public:
    void Post(std::function<void()> task) override { platform::PostTask(std::move(task)); }
    void Close() override { platform::QuitEventLoop(); }
};

std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0, ec) : self;
}

bool RunSystemTool(const std::string& program, const std::vector<std::string>& arguments) {
    platform::SystemInstallerService runner;
    for (const char* dir : {"/usr/bin/", "/bin/"}) {
        const std::filesystem::path path = std::string(dir) + program;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return runner.Run(path, arguments, platform::RunWait::UntilEnd);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path program = ProgramPath(argv[0]);
    platform::EventLoop loop(argc, argv, "PemoraViewer");
    // Made once here, in main's scope: every seam is bound before the first file and unbound after
    // the last window has gone. The viewer works with the engine's services and its document with the
    // engine's caches.
    composition::RootOptions options;
    options.programSettings = true;
    composition::Engine root(options);

    shell::CheckShellRegistration(shell::UserDesktopFolders(), program, RunSystemTool);

    // The arguments keep the file system's own bytes: a named file goes to its open as it was typed.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);

    LoopHost host;
    shell::SystemPresentationDialog dialog;
    shell::CPemoraViewerApp app(root.Services(), host, dialog, composition::FileReaders(root),
                                composition::ViewerShow(root), root.Docs());
    root.Adopt(app.Document());
    app.View().SetRenderContext(root.Render());
    return app.RunCommandLine(shell::ParseCommandLine(arguments)) ? loop.Run() : 0;
}
