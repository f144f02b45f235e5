/*
 * Drives the flat combo box through its message handlers against a fake window, with no real
 * control behind it. The fake answers the box's questions from plain fields and logs its requests
 * as text, so a test can compare the whole sequence in order. Painting goes to a real bitmap whose
 * pixels are then checked. One last test covers the picture dialog's cleanup.
 */
#include "shell/src/flat_combo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/syscolors.h"
#include "shell/src/colour_tools.h"

namespace {

using namespace shell;
using platform::GetSysColor;

// A combo box window that records what the box asks of it.
struct FakeHost : ComboHost {
    // Tests change these between calls; the box sees the change the next time it asks.
    bool enabled = true, focus = false, editFocus = false, dropped = false, docked = false, returnDown = false;
    int editItemHeight = 17;
    // Holds requests in the order they came. The queries and DefaultPaint are not logged, so a
    // test expecting an empty list is about requests alone.
    std::vector<std::string> calls;

    RECT ClientRect() const override { return {0, 0, 60, 22}; }
    bool IsEnabled() const override { return enabled; }
    bool HasFocus() const override { return focus; }
    bool EditHasFocus() const override { return editFocus; }
    bool IsDroppedDown() const override { return dropped; }
    bool IsInsideDockedBar() const override { return docked; }
    bool ReturnKeyDown() const override { return returnDown; }
    // Index -1 means the edit field, as in the Windows combo box messages; list items report 15.
    int GetItemHeight(int index) const override { return index == -1 ? editItemHeight : 15; }
    void SetItemHeight(int index, int height) override {
        calls.push_back("height " + std::to_string(index) + " " + std::to_string(height));
    }
    void ClearEditSelection() override { calls.push_back("clear selection"); }
    void Repaint() override { calls.push_back("repaint"); }
    void RecomputeFrame() override { calls.push_back("frame"); }
    void TrackLeave(ComboPart part, bool cancel) override {
        calls.push_back(std::string(cancel ? "cancel " : "track ") + (part == ComboPart::Box ? "box" : "edit"));
    }
    void DefaultPaint(platform::DeviceContext& dc, const RECT& area) override {
        // A fill that differs from the expected frame and button colours marks the pixels the box
        // has left alone.
        dc.FillSolidRect(area, RGB(250, 250, 250));
    }
};

// Box and edit count as one hot area, but one of them at a time is tracked for leaving. Moving
// into the edit cancels the box's tracking, so the box's late leave is ignored and the edit's
// leave ends the hot state.
TEST(FlatComboBox, HotTrackingAcrossTheBoxAndItsEdit) {
    FakeHost host;
    FlatComboBox box(host, 8);
    box.OnMouseMove();
    box.OnMouseMove();  // still hot: nothing new
    box.OnEditMouseMove();
    box.OnMouseLeave();  // not the tracked window any more
    EXPECT_TRUE(box.tracker().hot());
    box.OnEditMouseLeave();
    EXPECT_FALSE(box.tracker().hot());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"repaint", "track box", "cancel box", "track edit", "repaint"}));
}

TEST(FlatComboBox, SizingMeasuresTheEditFieldOnce) {
    FakeHost host;
    FlatComboBox box(host, 8);
    int height = 100;
    box.OnWindowPosChanging(false, height);
    EXPECT_EQ(height, 100) << "a move alone keeps the height";
    box.OnWindowPosChanging(true, height);
    // 7 + 160 + 17 = 184: a fixed 7, twenty for each of the 8 lines given to the constructor, and
    // the measured edit field.
    EXPECT_EQ(height, 7 + 20 * 8 + 17);
    // A second measurement would make the height 197; the later check still expects 184.
    host.editItemHeight = 30;
    height = 100;
    box.OnWindowPosChanging(true, height);
    EXPECT_EQ(height, 100) << "nothing while an item height is pending";
    host.editFocus = true;
    // Applies the pending item height, logged as "height -1 14", and resets it to -1, which lets
    // the next size change set the height again.
    box.OnWindowPosChanged(true);
    EXPECT_EQ(box.pendingItemHeight(), -1);
    box.OnWindowPosChanging(true, height);
    EXPECT_EQ(height, 7 + 20 * 8 + 17) << "the first measure is kept";
    host.editFocus = false;
    box.OnWindowPosChanged(false);
    // The two position changes, one with the edit focused and one without, clear the selection
    // just once between them.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"height -1 14", "clear selection"}));
}

TEST(FlatComboBox, ReturnKeyAndFocusRepaints) {
    FakeHost host;
    FlatComboBox box(host, 8);
    EXPECT_EQ(box.OnGetDlgCode(0x1), 0x1);
    host.returnDown = true;
    // The caller's code is kept and the flag is added to it while Return is down.
    EXPECT_EQ(box.OnGetDlgCode(0x1), 0x1 | kWantAllKeys);
    box.OnSetFocus();
    box.OnEditKillFocus();
    EXPECT_TRUE(host.calls.empty()) << "outside a docked bar focus changes repaint nothing extra";
    host.docked = true;
    box.OnSetFocus();
    box.OnKillFocus();
    box.OnEditKillFocus();
    // Three focus events in a docked bar give three requests; their kinds are not checked.
    EXPECT_EQ(host.calls.size(), 3u);
}

TEST(FlatComboBox, PaintsFrameAndDropButtonByState) {
    // The button fills are derived from the system highlight colour, so the expectations follow
    // the current colours.
    const COLORREF hotFill = AdjustColor(GetSysColor(platform::COLOR_HIGHLIGHT), 70, -57);
    const COLORREF pressedFill = AdjustColor(GetSysColor(platform::COLOR_HIGHLIGHT), 50, -50);
    struct Case {
        const char* what;
        bool focus, dropped, docked, hot, enabled;
        COLORREF frame, buttonFace;  // at (0, 10) and inside the drop button
    } cases[] = {
        {"cold, free", false, false, false, false, true, GetSysColor(platform::COLOR_BTNSHADOW),
         GetSysColor(platform::COLOR_BTNFACE)},
        {"cold, docked", false, false, true, false, true, GetSysColor(platform::COLOR_WINDOW),
         GetSysColor(platform::COLOR_BTNFACE)},
        {"hot", false, false, false, true, true, GetSysColor(platform::COLOR_HIGHLIGHT), hotFill},
        {"focused in a docked bar", true, false, true, false, true, GetSysColor(platform::COLOR_HIGHLIGHT), hotFill},
        {"dropped down", false, true, false, false, true, GetSysColor(platform::COLOR_HIGHLIGHT), pressedFill},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.focus = c.focus, host.dropped = c.dropped, host.docked = c.docked, host.enabled = c.enabled;
        FlatComboBox box(host, 8);
        // Hot is the box's own state, not a host field, so it has to be brought about by a mouse
        // move.
        if (c.hot) box.OnMouseMove();
        platform::DeviceContext dc{platform::Bitmap(60, 22)};
        box.OnPaint(dc);
        EXPECT_EQ(dc.GetPixel(0, 10), c.frame) << c.what;
        // A point three pixels inside the drop button's left edge, near its top.
        EXPECT_EQ(dc.GetPixel(60 - kCxThumb + 3, 4), c.buttonFace) << c.what;
        EXPECT_EQ(dc.GetPixel(10, 10), RGB(250, 250, 250)) << c.what << ": the list's own painting stays";
    }
}

// A null bitmap after OnDestroy shows that the dialog lets go of the picture then, while the
// dialog object itself still exists.
TEST(PictureDialog, FreesItsPictureWhenDestroyed) {
    PictureDialog dialog;
    dialog.SetPicture(platform::Bitmap(4, 4));
    EXPECT_FALSE(dialog.picture().IsNull());
    dialog.OnDestroy();
    EXPECT_TRUE(dialog.picture().IsNull());
}

}  // namespace
