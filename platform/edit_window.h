#pragma once
// Window service of in-place text editors: a child window of a host (or one without a parent) that is
// hidden until shown, keeps exactly the geometry it is given, paints into a backing image by update
// rectangle, hands out a DC on that image outside painting, runs timers by id (on a fake clock in
// tests), takes and loses the focus, and sends numbered notifications to its parent.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "types/wintypes.h"

class QWidget;

namespace platform {

class FakeClock;

// Message arguments and results, pointer-wide.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Modifier bits of key and mouse input.
constexpr UINT kEditShift = 0x4, kEditControl = 0x8, kEditAlt = 0x10;

class EditWindowHandler {
  public:
    virtual ~EditWindowHandler() = default;
    // Draws `update` (client pixels) through `dc`, which is on the backing image. The area counts as
    // painted afterwards whatever was drawn.
    virtual void OnPaint(DeviceContext& dc, const RECT& update) = 0;
    virtual void OnSize(int width, int height) = 0;
    virtual void OnTimer(UINT id) = 0;
    virtual void OnSetFocus() = 0;
    virtual void OnKillFocus() = 0;
    // Input; the window passes what the handler leaves alone to no one.
    virtual void OnKeyDown(UINT /*vk*/, UINT /*modifiers*/) {}
    virtual void OnChar(char16_t /*ch*/) {}
    virtual void OnMouseDown(POINT /*client*/, UINT /*modifiers*/, bool /*doubleClick*/) {}
    virtual void OnMouseMove(POINT /*client*/, UINT /*modifiers*/, bool /*leftHeld*/) {}
    virtual void OnMouseUp(POINT /*client*/, UINT /*modifiers*/) {}
    virtual void OnRightUp(POINT /*client*/) {}
};

// What a parent does with a notification (number, wParam, lParam); its result.
using EditNotifySink = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

class EditWindow {
  public:
    // A hidden window of `rect` (parent client coordinates) inside `parent`, or without parent when it
    // is null. The handler must outlive the window.
    static std::unique_ptr<EditWindow> Create(EditWindowHandler* handler, QWidget* parent, const RECT& rect);
    virtual ~EditWindow() = default;

    // Notifications go to the sink; without one the window counts as parentless unless it has a
    // parent widget, and every notification gives 0.
    virtual void SetNotifySink(EditNotifySink sink) = 0;
    virtual bool HasParent() const = 0;
    virtual LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    virtual RECT WindowRect() const = 0;  // parent client coordinates
    virtual SIZE ClientSize() const = 0;
    // Moves and sizes the window; the size callback follows when the size changed. With repaint the
    // whole client area is invalidated.
    virtual void Move(const RECT& rect, bool repaint) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show(bool visible) = 0;

    // Invalidation gathers an update rectangle that the next paint hands to the handler (erase is
    // accepted for the callers' sake: the handler paints every pixel it is asked for).
    virtual void Invalidate(const RECT* rect, bool erase) = 0;
    virtual bool HasUpdate() const = 0;
    virtual RECT UpdateRect() const = 0;
    // Paints the pending update area now (visible windows only, as hidden ones get no paint).
    virtual void UpdateNow() = 0;
    // A DC on the backing image (drawing outside painting reaches the screen with the next refresh).
    virtual std::unique_ptr<DeviceContext> ClientDC() = 0;
    // Shows the backing image's area on screen as it is (what a client DC drew), without painting.
    virtual void Refresh(const RECT* rect) = 0;
    virtual Bitmap Backing() const = 0;

    // Timers by id: setting an id again restarts it.
    virtual UINT SetTimer(UINT id, UINT periodMs) = 0;
    virtual void KillTimer(UINT id) = 0;
    virtual bool HasTimer(UINT id) const = 0;
    // Tests: timers stop running on their own; RunTimers moves the clock on and fires what falls due.
    virtual void UseManualTimers(FakeClock* clock) = 0;
    virtual void RunTimers(int ms) = 0;

    // The focus: one edit window holds it at a time; taking it makes the holder lose it first.
    virtual void SetFocus() = 0;
    virtual void KillFocus() = 0;
    virtual bool HasFocus() const = 0;

    virtual QWidget* Widget() = 0;
};

}  // namespace platform
