// The creation tools driven by synthetic pointer events.
#include <gtest/gtest.h>

#include <cmath>

#include "docmodel/object_create.h"
#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"

namespace {

using editing::test::Fixture;

// Enters a creation tool with its mode and sub-type already set, since both are assigned before
// the event is sent. Code that needs a variant sets it afterwards, before the press.
struct CreateFixture : Fixture {
    CreateFixture(uint16_t mode, uint16_t sub = 0) {
        tools().toolMode = mode;
        tools().subType = sub;
        Send(editing::kEvToolEntered);
    }
    // The flags go with the press, the moves and the release alike, so a constraint holds for the
    // whole gesture. Equal points give moves without any distance, which is how the table below
    // tests a click.
    void Drag(POINT from, POINT to, uint32_t flags = 0) {
        Send(editing::kEvPress, flags, &from);
        POINT mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        Send(editing::kEvMove, flags, &mid);
        Send(editing::kEvMove, flags, &to);
        Send(editing::kEvRelease, flags, &to);
    }
    size_t Count() const { return doc.currentPage()->objects.size(); }
    docmodel::ObjectRecord* Last() const { return doc.currentPage()->objects.back().get(); }
};

// Runs the same gesture for several modes and compares the kind of object made. The sub-type can
// change the kind within one mode: mode 9 gives an ellipse for 0 and a pie for 120.
TEST(CreationTools, ByMode) {
    struct Case {
        const char* what;
        uint16_t mode, sub;
        POINT from, to;
        size_t made;
        uint16_t kind;
    };
    const Case cases[] = {
        {"rectangle", 7, 0, {100, 100}, {200, 160}, 1, docmodel::kRectangle},
        {"a click without drag makes nothing", 7, 0, {100, 100}, {100, 100}, 0, 0},
        {"polygon", 8, 123, {100, 100}, {200, 160}, 1, docmodel::kPolygon},
        {"ellipse", 9, 0, {100, 100}, {200, 160}, 1, docmodel::kEllipse},
        {"ellipse sub-type 120 is a pie", 9, 120, {100, 100}, {200, 160}, 1, docmodel::kPie},
        {"line", 3, 0, {100, 100}, {200, 160}, 1, docmodel::kLine},
    };
    for (const Case& c : cases) {
        CreateFixture f(c.mode, c.sub);
        f.Drag(c.from, c.to);
        ASSERT_EQ(f.Count(), c.made) << c.what;
        // When nothing was made the page is empty, and Last would call back() on an empty vector.
        if (!c.made) continue;
        EXPECT_EQ(f.Last()->kind, c.kind) << c.what;
        EXPECT_EQ(f.layer().GetSelectedAt(0), f.Last()) << c.what;
        // The drag runs from x 100 to 200, so the frame should be 100 pixels wide in document
        // units. Two pixels are allowed for line width and rounding.
        EXPECT_NEAR(f.Last()->frame.right - f.Last()->frame.left, f.Px(100), f.Px(2)) << c.what;
        EXPECT_NE(f.hooks.Last(4), nullptr) << c.what;
        // Nothing of the rubber feedback stays on screen.
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits()) << c.what;
    }
}

// Pixels of the area that the feedback layer changes.
int ChangedIn(const Fixture& f, RECT area) {
    // Both loops include the right and bottom edges, so an area from 99 to 102 in both directions
    // covers 4 by 4 pixels.
    int n = 0;
    for (LONG y = area.top; y <= area.bottom; ++y)
        for (LONG x = area.left; x <= area.right; ++x)
            if (f.window->Shown().GetPixel(x, y) != f.window->Backing().GetPixel(x, y)) ++n;
    return n;
}

// While the band is dragged the preview is the shape to be made: a polygon or a class object leaves
// the band's corners alone but draws on its top edge's middle; a rectangle takes the corners.
TEST(CreationTools, PreviewsAreDrawnAsTheirShapes) {
    // The corner column says whether the preview may touch the band's upper corners. The rectangle
    // must, the other two must not, which tells a true shape preview from a plain band.
    const struct {
        const char* what;
        uint16_t mode, sub, variant;
        bool corner;
    } cases[] = {
        {"rectangle", 7, 0, 0, true},
        {"pentagon", 8, 125, 0, false},
        {"diamond of the preset-shape class", 21, 4, docmodel::kClassPresetShape, false},
    };
    const POINT from{100, 100}, to{300, 260};
    for (const auto& c : cases) {
        CreateFixture f(c.mode, c.sub);
        f.tools().variant = c.variant;
        // The events are sent one by one instead of through Drag, because the preview has to be
        // looked at before the release removes it. Send takes a non-const pointer, hence the cast.
        f.Send(editing::kEvPress, 0, const_cast<POINT*>(&from));
        POINT at = to;
        f.Send(editing::kEvMove, 0, &at);
        EXPECT_EQ(ChangedIn(f, {from.x - 1, from.y - 1, from.x + 2, from.y + 2}) > 0, c.corner) << c.what;
        EXPECT_EQ(ChangedIn(f, {to.x - 2, from.y - 1, to.x + 1, from.y + 2}) > 0, c.corner) << c.what;
        // The band runs from x 100 to 300, so its top edge has its middle at 200, inside the strip
        // from 195 to 205.
        EXPECT_GT(ChangedIn(f, {195, from.y - 1, 205, from.y + 3}), 0) << c.what;
        f.Send(editing::kEvRelease, 0, &at);
        EXPECT_EQ(f.Count(), 1u) << c.what;
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits()) << c.what;
    }
}

TEST(CreationTools, LineArrowsBySubType) {
    // Unequal pairs such as 0 and 9 for sub-type 150, or 9 and 31 for 164, would reveal the two
    // line ends being swapped.
    const struct {
        uint16_t sub;
        uint8_t first, second;
    } cases[] = {{150, 0, 9}, {151, 9, 9}, {157, 29, 29}, {164, 9, 31}};
    for (const auto& c : cases) {
        CreateFixture f(3, c.sub);
        // The colour goes into both the current page and the current slide, so the result does not
        // depend on which of them the tool reads. The resize makes index 4 valid before it is
        // written.
        for (docmodel::PageRecord* page : {f.doc.currentPage(), f.doc.slides().at(f.doc.slides().current)}) {
            page->colourScheme.colors.resize(8);
            page->colourScheme.colors[4].entry = {12, 34, 56, 0, 1, 0, 0};
        }
        f.Drag({100, 100}, {300, 120});
        ASSERT_EQ(f.Count(), 1u);
        const auto& line = f.Last()->as<docmodel::LineData>()->line;
        EXPECT_EQ(line.startEnd, c.first) << c.sub;
        EXPECT_EQ(line.endEnd, c.second) << c.sub;
        EXPECT_EQ(line.endSize, 4) << c.sub;
        // Arrowed lines take the line colour of the page's scheme.
        EXPECT_EQ(line.color.entry.red, 12) << c.sub;
        EXPECT_EQ(line.color.entry.blue, 56) << c.sub;
    }
}

TEST(CreationTools, PieAndChordAreMadeFromTheBoxAndTwoAngles) {
    // The gesture has three releases: the first fixes the box, the second the start angle, the
    // third the end angle. The object exists only after the third, and trackState shows which
    // phase is running.
    for (uint16_t mode : {10, 11}) {
        CreateFixture f(mode);
        f.Drag({100, 100}, {300, 300});  // the box; the start angle follows the pointer
        EXPECT_EQ(f.layer().trackState, 2);
        // The box from 100 to 300 has its centre at (200, 200). The first point lies straight to
        // its right, angle 0; the second straight above it, 90 degrees or 900 in tenths of a
        // degree.
        POINT right{400, 200}, up{200, 20};
        f.Send(editing::kEvMove, 0, &right);
        f.Send(editing::kEvRelease, 0, &right);  // start angle 0
        EXPECT_EQ(f.layer().trackState, 3);
        f.Send(editing::kEvMove, 0, &up);
        f.Send(editing::kEvRelease, 0, &up);  // end angle 900
        ASSERT_EQ(f.Count(), 1u) << mode;
        const auto* e = f.Last()->as<docmodel::EllipseData>();
        ASSERT_NE(e, nullptr);
        // The same gesture serves both modes; only the arc style differs, 1 for mode 10 and 2 for
        // mode 11.
        EXPECT_EQ(e->arcStyle, mode == 10 ? 1 : 2);
        EXPECT_EQ(e->startAngle, 0);
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    }
    // A box without height ends the tool after its release.
    CreateFixture flat(10);
    // Both points have y 100, so the box has no height. The tool must fall back to state 0 instead
    // of going on to ask for angles.
    flat.Drag({100, 100}, {300, 100});
    EXPECT_EQ(flat.layer().trackState, 0);
    EXPECT_EQ(flat.Count(), 0u);
}

TEST(CreationTools, LockedLayerCreatesNothingAndSaysSo) {
    CreateFixture f(7);
    // The lock goes on the page's current layer before the drag, as that is where a new object
    // would go.
    f.doc.SetLayerFlags(f.doc.currentPage()->currentLayer, 1);
    f.Drag({100, 100}, {200, 200});
    EXPECT_EQ(f.Count(), 0u);
    // This must be an assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(f.messages.Messages().empty());
    EXPECT_EQ(f.messages.Messages().back().stringId, 6194u);
}

TEST(CreationTools, FreehandStrokeBecomesAPathAndClosesWhenItsEndsMeet) {
    // The two gaps lie on either side of the limit checked below: 3 pixels must close the path and
    // 30 must leave it open.
    for (const int gap : {3, 30}) {
        CreateFixture f(5);
        std::vector<POINT> pts;
        // The 41 points follow a circle of radius 100 about (300, 300) in steps of 0.15 radians.
        // They end at 6.0, just short of the full turn of about 6.28, so the stroke comes back
        // close to its start at (400, 300).
        for (int i = 0; i <= 40; ++i) pts.push_back({300 + static_cast<LONG>(100 * std::cos(i * 0.15)), 300 + static_cast<LONG>(100 * std::sin(i * 0.15))});
        // The last point sets the gap exactly: (403, 300) or (430, 300) against a start of (400,
        // 300).
        pts.push_back({pts.front().x + gap, pts.front().y});
        f.Send(editing::kEvPress, 0, &pts.front());
        for (size_t i = 1; i < pts.size(); ++i) f.Send(editing::kEvMove, 0, &pts[i]);
        f.Send(editing::kEvRelease, 0, &pts.back());
        ASSERT_EQ(f.Count(), 1u) << gap;
        EXPECT_EQ(f.Last()->kind, docmodel::kShape);
        const auto& p = f.Last()->as<docmodel::PathData>()->points;
        // The closed state is read from bit 0x2000 in the flags of the path's last point.
        const bool closed = p.back().flags & 0x2000;
        EXPECT_EQ(closed, gap < 7) << gap;
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    }
}

TEST(CreationTools, TextBoxesInTheBandAndClassObjectsOfDefaultSizeOnAClick) {
    CreateFixture text(13);
    text.Drag({100, 100}, {300, 160});
    ASSERT_EQ(text.Count(), 1u);
    EXPECT_EQ(text.Last()->kind, docmodel::kTextBox);
    EXPECT_EQ(text.window->Shown().GetBits(), text.window->Backing().GetBits());

    // Mode 21 takes the class from variant, so that is set before the click. Unlike the rectangle
    // tool, a click without a drag is enough here to make an object.
    CreateFixture shape(21, 13);
    shape.tools().variant = docmodel::kClassActionButton;
    POINT at{200, 200};
    shape.Click(at);
    ASSERT_EQ(shape.Count(), 1u);
    EXPECT_EQ(shape.Last()->kind, docmodel::kActionButton);
}

TEST(CreationTools, ATrackStateLeftByAnotherToolIsNoStroke) {
    CreateFixture f(7);
    POINT p{100, 100};
    f.Send(editing::kEvPress, 0, &p);  // the rectangle tool's state 1
    // The mode is switched without sending kEvToolEntered, so the rectangle tool's state 1 is
    // still there when the freehand tool gets the move. With no press of its own, the freehand
    // tool must not take it for a stroke.
    f.tools().toolMode = editing::kModeFreehand;
    POINT q{150, 120};
    f.Send(editing::kEvMove, 0, &q);
    f.Send(editing::kEvRelease, 0, &q);
    EXPECT_EQ(f.Count(), 0u);
}

TEST(CreationTools, DimensionLineInTwoPhases) {
    CreateFixture f(6);
    // The first drag only fixes the measured line, here 300 pixels long at y 200. The tool stays
    // in state 2 with no object on the page until the second release.
    f.Drag({100, 200}, {400, 200});
    EXPECT_EQ(f.layer().trackState, 2);
    EXPECT_EQ(f.Count(), 0u);
    POINT below{250, 260};
    f.Send(editing::kEvMove, 0, &below);
    f.Send(editing::kEvRelease, 0, &below);
    ASSERT_EQ(f.Count(), 1u);
    const auto* d = f.Last()->as<docmodel::DimensionData>();
    ASSERT_NE(d, nullptr);
    // The pointer was released at y 260, 60 pixels from the line at y 200, and that distance
    // becomes the first extension.
    EXPECT_NEAR(d->extensions[0], f.Px(60), f.Px(2));  // below the line: the minus-90 side
    EXPECT_EQ(d->extensions[1], 6450);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace

// The table create tool through the layer: the band is drawn by XOR and leaves nothing behind, and a
// constrained drag near the diagonal gives a square table.
TEST(CreationTools, TableBandThroughTheLayer) {
    for (uint32_t flags : {0u, static_cast<uint32_t>(editing::kConstrain)}) {
        CreateFixture f(editing::kModeTableCreate);
        // The constrained drag spans 200 by 180 pixels, close to the diagonal, and the free one
        // 200 by 60.
        f.Drag({100, 100}, flags ? POINT{300, 280} : POINT{300, 160}, flags);
        ASSERT_EQ(f.Count(), 1u) << flags;
        docmodel::ObjectRecord* table = f.Last();
        EXPECT_EQ(table->kind, docmodel::kTable);
        EXPECT_EQ(f.layer().GetSelectedAt(0), table);
        const int32_t w = table->frame.right - table->frame.left, h = table->frame.bottom - table->frame.top;
        // With the constraint only the equality of the sides is checked, not which of the two
        // lengths the tool settles on. Without it the height must stay at the dragged 60 pixels.
        if (flags)
            EXPECT_NEAR(w, h, f.Px(2));
        else
            EXPECT_NEAR(h, f.Px(60), f.Px(2));
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits()) << flags;
    }
}
