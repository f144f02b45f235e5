#pragma once
// The GUI application of a small program (the launchers): made only when a display is there, so that
// message boxes appear on screen; without one they go to standard error.
#include <memory>

class QApplication;

namespace platform {

class ApplicationScope {
  public:
    ApplicationScope(int& argc, char** argv, const char* name);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

    bool HasDisplay() const { return app_ != nullptr; }

  private:
    std::unique_ptr<QApplication> app_;
};

// The toolkit's application of a test harness, benchmark or tool that draws, plays or prints without
// the viewer's event loop: made first thing in `main` (offscreen without a display) and ended before
// `main` returns, so that nothing it owns outlives it. Message boxes go to standard error.
class ToolkitApplication {
  public:
    ToolkitApplication();
    ~ToolkitApplication();
    ToolkitApplication(const ToolkitApplication&) = delete;
    ToolkitApplication& operator=(const ToolkitApplication&) = delete;

  private:
    std::unique_ptr<QApplication> app_;
};

}  // namespace platform
