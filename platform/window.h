#pragma once
// Window service of the slide show: one frameless full-screen window on the primary screen with a
// backing image that mirrors what is on screen. Painting goes into the backing image through the
// handler; invalidation schedules it, and the screen is refreshed from the image. Timers are set by id,
// commands are queued and run after the current message, and the menu returns the chosen id so that
// the caller can queue it as a command.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "types/wintypes.h"

class QWidget;

namespace platform {

class FakeClock;

// Key flags of a mouse message.
constexpr UINT kMouseLeft = 0x1, kMouseRight = 0x2, kMouseShift = 0x4, kMouseControl = 0x8;

// A key press: the virtual-key code, and the keyboard's scan code where the key has one the show reads
// (digit row 2..11, the numeric pad 0x47..0x53), else 0.
struct KeyInput {
    UINT vk = 0;
    UINT scan = 0;
    bool numLock = false;   // the pad types digits
    bool spaceDown = false; // Space is held (a key taken by an input method)
};

enum class MouseEvent { LeftDown, LeftUp, RightDown, RightUp };

class WindowHandler {
  public:
    virtual ~WindowHandler() = default;
    // Draws the area `paint` into `dc`, which is on the backing image.
    virtual void OnPaint(DeviceContext& dc, const RECT& paint) = 0;
    virtual void OnTimer(UINT id) = 0;
    virtual void OnKeyDown(const KeyInput& key) = 0;
    virtual void OnMouseButton(MouseEvent event, int x, int y, UINT flags) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnMouseWheel(int delta) = 0;
    virtual void OnContextMenuKey() = 0;
    virtual void OnCommand(UINT id) = 0;
    // The window is going away; no message follows.
    virtual void OnDestroy() = 0;
};

enum class CursorKind { None, Arrow, Pen, Hand };

struct MenuItem {
    UINT id = 0;  // 0 with no text: a separator
    std::u16string text;
    bool enabled = true;
    bool checked = false;
    std::optional<COLORREF> swatch;  // an item drawn as a colour field
    std::vector<MenuItem> items;     // a sub-menu when not empty or `submenu` set
    bool submenu = false;

    static MenuItem Separator() { return {}; }
};

class Window {
  public:
    // A frameless window covering the primary screen, or of `size` when it is not empty (the offscreen
    // platform of tests has no screen of a useful size). The handler must outlive the window.
    static std::unique_ptr<Window> CreateShowWindow(WindowHandler* handler, const std::u16string& title,
                                                    SIZE size = {});
    virtual ~Window() = default;

    virtual SIZE ClientSize() const = 0;
    // What the screen shows (after pending paints have been made).
    virtual Bitmap Backing() = 0;
    // Schedules a paint of the area (all when null); `erase` is accepted for the callers' sake, the
    // handler paints every pixel of what it is asked for.
    virtual void Invalidate(const RECT* rect, bool erase = false) = 0;
    // Makes the pending paints now.
    virtual void UpdateNow() = 0;
    virtual void Show() = 0;
    virtual void Activate() = 0;

    // Timers by id: setting an id again restarts it with the new period.
    virtual UINT SetTimer(UINT id, UINT periodMs) = 0;
    virtual void KillTimer(UINT id) = 0;
    virtual bool HasTimer(UINT id) const = 0;
    virtual UINT TimerPeriod(UINT id) const = 0;  // 0 when not set

    virtual void SetCursor(CursorKind kind) = 0;
    virtual CursorKind Cursor() const = 0;
    virtual POINT CursorPos() const = 0;  // client coordinates

    // Runs the menu at a client point; the chosen id, 0 when none was chosen.
    virtual UINT TrackMenu(const std::vector<MenuItem>& items, POINT client) = 0;
    virtual void ShowToolTip(const std::u16string& text, POINT client) = 0;
    virtual void HideToolTip() = 0;

    // Runs the command through the handler after the current message has been handled.
    virtual void PostCommand(UINT id) = 0;
    // Runs `fn` after the current message has been handled (deferred deletion of the window's owner).
    virtual void DeleteLater(std::function<void()> fn) = 0;
    // Calls the handler's OnDestroy and takes the window off the screen.
    virtual void Destroy() = 0;
    virtual bool IsDestroyed() const = 0;

    // The Qt widget, for the owner of a modal dialog.
    virtual QWidget* Widget() = 0;

    // Tests: timers stop running on their own; RunTimers moves the clock on and fires what falls due,
    // in time order (ties in the order of setting).
    virtual void UseManualTimers(FakeClock* clock) = 0;
    virtual void RunTimers(int ms) = 0;
};

// Synthetic input delivered as the toolkit's own events to the window (tests and the probe). Key names:
// Right, Left, Up, Down, Space, Return, BackSpace, Escape, Home, End, PageDown, PageUp, Insert, Menu,
// F1..F24, a letter, a digit (the digit row), or "KP0".."KP9" (the pad under NumLock); false for an
// unknown name. Buttons: 1 left, 2 right.
bool SendKey(Window& window, const std::string& name, bool control = false);
void SendMouseButton(Window& window, int button, bool down, POINT at, bool control = false);
void SendMouseMove(Window& window, POINT at, bool leftHeld = false);
void SendWheel(Window& window, int delta);
// Closes the menu that is open `ms` milliseconds from now, choosing nothing (scripted input, where no
// one is there to close it).
void DismissMenuAfter(int ms);
// The size a menu of these items (or its `submenu`-th item's submenu) takes on the primary screen.
SIZE MenuSizeOnScreen(const std::vector<MenuItem>& items, size_t submenu);
// Writes the bitmap as a PNG file.
bool SaveBitmapPng(const Bitmap& bitmap, const std::string& path);

// Runs the event loop for `ms` milliseconds (posted commands, timers, paints).
void RunEventLoopFor(int ms);
// True when the application can hold windows. Programs and harnesses make it in main (EventLoop,
// ToolkitApplication); one that has none (a fuzz target) gets a lasting one here. False when another
// kind is already there.
bool EnsureWidgetApplication();

}  // namespace platform
