#pragma once
// The flat tool-bar combo box: its hot tracking, its sizing, keys and painting, and the picture dialog
// that frees its picture. The window they live in answers through ComboHost.
#include <cstdint>

#include "types/wintypes.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

namespace shell {

// The two windows of the combo box that the mouse can be over.
enum class ComboPart { Box, Edit };

// What the combo box asks of its window, its edit child and its list.
class ComboHost {
  public:
    virtual ~ComboHost() = default;
    virtual RECT ClientRect() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual bool HasFocus() const = 0;  // the box or its edit child
    virtual bool EditHasFocus() const = 0;
    virtual bool IsDroppedDown() const = 0;
    // True when the box sits in a tool bar that is docked.
    virtual bool IsInsideDockedBar() const = 0;
    virtual bool ReturnKeyDown() const = 0;
    // Item height -1 is the edit field's.
    virtual int GetItemHeight(int index) const = 0;
    virtual void SetItemHeight(int index, int height) = 0;
    virtual void ClearEditSelection() = 0;
    virtual void Repaint() = 0;
    virtual void RecomputeFrame() = 0;
    // Leave tracking of a part: started, or cancelled.
    virtual void TrackLeave(ComboPart part, bool cancel) = 0;
    // The list control's own painting of the area left of the drop button.
    virtual void DefaultPaint(platform::DeviceContext& dc, const RECT& area) = 0;
};

constexpr int kCyBorder = 1;       // one border line
constexpr int kCxThumb = 16;       // the drop button's width
constexpr int kWantAllKeys = 0x4;  // dialog code: the control takes every key

class HotTracker {
  public:
    enum Options : uint8_t { kRepaint = 1, kRecomputeFrame = 2 };
    HotTracker(ComboHost& host, uint8_t options) : host_(host), options_(options) {}
    void OnMouseMove(ComboPart part);
    void OnMouseLeave(ComboPart part);
    bool hot() const { return hot_; }
    ComboPart tracked() const { return tracked_; }

  private:
    void Changed();
    ComboHost& host_;
    uint8_t options_;
    ComboPart tracked_ = ComboPart::Box;
    bool hot_ = false;
};

class FlatComboBox {
  public:
    FlatComboBox(ComboHost& host, int visibleItems) : host_(host), visibleItems_(visibleItems) {}

    // The height asked for when the size changes: room for the edit field and the visible items.
    void OnWindowPosChanging(bool sizeChanges, int& height);
    void OnWindowPosChanged(bool sizeChanged);
    int OnGetDlgCode(int defaultCode) const;
    void OnPaint(platform::DeviceContext& dc);
    void OnSetFocus();
    void OnKillFocus();
    void OnMouseMove() { tracker_.OnMouseMove(ComboPart::Box); }
    void OnMouseLeave() { tracker_.OnMouseLeave(ComboPart::Box); }
    // The edit child's messages.
    void OnEditKillFocus();
    void OnEditMouseMove() { tracker_.OnMouseMove(ComboPart::Edit); }
    void OnEditMouseLeave() { tracker_.OnMouseLeave(ComboPart::Edit); }

    const HotTracker& tracker() const { return tracker_; }
    int editHeight() const { return editHeight_; }
    int pendingItemHeight() const { return pendingItemHeight_; }

  private:
    ComboHost& host_;
    int visibleItems_;
    int editHeight_ = -1;
    int pendingItemHeight_ = -1;
    HotTracker tracker_{host_, HotTracker::kRepaint};
};

// A dialog whose picture control shows a bitmap it owns until the dialog is destroyed.
class PictureDialog {
  public:
    void SetPicture(platform::Bitmap picture) { picture_ = std::move(picture); }
    const platform::Bitmap& picture() const { return picture_; }
    void OnDestroy() { picture_ = platform::Bitmap(); }

  private:
    platform::Bitmap picture_;
};

}  // namespace shell
