/*
 * Paints a drop-down list as a flat control that lights up under the mouse, and sets its height
 * while the window is being resized. Mouse messages of the box and of its edit child feed one
 * shared tracker, whose hot flag OnPaint reads to pick the button state and the border colour.
 * Sizing runs in two steps, changing and then changed, linked by pendingItemHeight_, where -1
 * means that no resize is open.
 */
#include "shell/src/flat_combo.h"

#include "platform/syscolors.h"
#include "shell/src/draw_button.h"

namespace shell {

using platform::GetSysColor;

void HotTracker::Changed() {
    if (options_ & kRepaint) host_.Repaint();
    if (options_ & kRecomputeFrame) host_.RecomputeFrame();
}

// Moving between box and edit hands the leave tracking over without a repaint, since the control
// as a whole stays hot.
void HotTracker::OnMouseMove(ComboPart part) {
    if (hot_) {
        if (part != tracked_) {
            host_.TrackLeave(tracked_, true);
            host_.TrackLeave(part, false);
            tracked_ = part;
        }
        return;
    }
    hot_ = true;
    Changed();
    host_.TrackLeave(part, false);
    tracked_ = part;
}

void HotTracker::OnMouseLeave(ComboPart part) {
    // A late leave from the part the mouse has already moved off is ignored, so the control stays
    // hot.
    if (!hot_ || part != tracked_) return;
    hot_ = false;
    Changed();
}

void FlatComboBox::OnWindowPosChanging(bool sizeChanges, int& height) {
    if (!sizeChanges || pendingItemHeight_ != -1) return;
    if (editHeight_ == -1) editHeight_ = host_.GetItemHeight(-1);
    pendingItemHeight_ = 20;
    // With 8 visible items and an edit height of 15 this gives 7 + 160 + 15 = 182.
    height = 7 * kCyBorder + pendingItemHeight_ * visibleItems_ + editHeight_;
}

void FlatComboBox::OnWindowPosChanged(bool sizeChanged) {
    if (sizeChanged && pendingItemHeight_ != -1) {
        host_.SetItemHeight(-1, pendingItemHeight_ - 6);
        pendingItemHeight_ = -1;
    }
    if (!host_.EditHasFocus()) host_.ClearEditSelection();
}

int FlatComboBox::OnGetDlgCode(int defaultCode) const {
    return host_.ReturnKeyDown() ? defaultCode | kWantAllKeys : defaultCode;
}

void FlatComboBox::OnPaint(platform::DeviceContext& dc) {
    const RECT r = host_.ClientRect();
    const RECT button{r.right - kCxThumb, r.top, r.right, r.bottom};
    host_.DefaultPaint(dc, RECT{r.left, r.top, button.left, r.bottom});

    const bool docked = host_.IsInsideDockedBar();
    const bool enabled = host_.IsEnabled();
    const bool focused = host_.HasFocus();
    const bool dropped = host_.IsDroppedDown();
    uint16_t state = kButtonFlatStyle | kGlyphArrowDown;
    if (!enabled) state |= kButtonDisabled;
    if (!docked) state |= kButtonFlatBorder;
    if ((focused && docked) || tracker_.hot()) state |= kButtonHot;
    if (dropped) state |= kButtonHot | kButtonPressed;
    CDrawButton(state, button).DrawItem(dc);

    // The null brush keeps the rectangles below to outlines, so the list and button already
    // painted stay visible.
    DcBrushSelector brush(dc, DcBrushSelector::kNoBrush);
    const int outer = (focused || dropped || tracker_.hot()) ? platform::COLOR_HIGHLIGHT
                      : docked                               ? platform::COLOR_WINDOW
                                                             : platform::COLOR_BTNSHADOW;
    DcPenSelector pen(dc, GetSysColor(outer));
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    pen.Reset(GetSysColor(enabled ? platform::COLOR_WINDOW : platform::COLOR_BTNFACE));
    dc.Rectangle(r.left + 1, r.top + 1, button.left + 1, r.bottom - 1);
    pen.Reset(GetSysColor(outer));
    // Drawn last because the inner frame's right edge runs over this column.
    dc.MoveTo(button.left, r.top);
    dc.LineTo(button.left, r.bottom);
}

void FlatComboBox::OnSetFocus() {
    if (host_.IsInsideDockedBar()) host_.Repaint();
}

void FlatComboBox::OnKillFocus() {
    if (host_.IsInsideDockedBar()) host_.Repaint();
}

void FlatComboBox::OnEditKillFocus() {
    if (host_.IsInsideDockedBar()) host_.Repaint();
}

}  // namespace shell
