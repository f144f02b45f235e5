#pragma once
// The viewer's event loop: one GUI application that keeps running when its last window closes (the
// main frame is never shown), tasks posted to it, and the wait cursor.
#include <functional>
#include <memory>

class QApplication;

namespace platform {

class EventLoop {
  public:
    // Draws offscreen when there is no display.
    EventLoop(int& argc, char** argv, const char* name);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Runs until Quit; returns the exit code.
    int Run();

  private:
    std::unique_ptr<QApplication> app_;
};

// Queues `task` to run on the UI thread once the current message is handled; it runs when the loop
// does. Without an application it is dropped.
void PostTask(std::function<void()> task);
// Ends EventLoop::Run once the posted tasks before it have run.
void QuitEventLoop(int code = 0);

// The busy cursor while it lives (nothing without an application).
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool set_ = false;
};

}  // namespace platform
