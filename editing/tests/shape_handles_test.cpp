// The shape-handle tool on ellipses and pies.
#include <gtest/gtest.h>

#include "editing/src/tool_states.h"
#include "editing/src/tools.h"
#include "editing/tests/fixture.h"
#include "geometry/objectgeometry.h"
#include "platform/dc.h"

namespace {

using editing::test::Fixture;

// Places an ellipse in the box from (200, 200) to (400, 300), so its centre is (300, 250), and
// enters the tool on it. The selection and the mode are set before kEvToolEntered, since the tool
// takes its object from the selection when it is entered. Angles in these tests are tenths of a
// degree, counterclockwise from the right: (400, 250) is 0, straight up 900, left 1800 and a full
// turn 3600.
struct PieFixture : Fixture {
    docmodel::ObjectRecord* ellipse = nullptr;
    PieFixture() {
        ellipse = AddBoxPx(200, 200, 200, 100, docmodel::kEllipse);
        layer().SetSelection(&ellipse, 1);
        tools().toolMode = editing::kModeShapeHandles;
        Send(editing::kEvToolEntered);
    }
};

// The kind is changed in place on the same record, so pointers to it and the selection entry stay
// good across the change and back. With the angles untouched the pie is still a full turn, which
// is what lets leaving restore the ellipse.
TEST(ShapeHandles, AnEllipseIsAPieWhileEditedAndAnEllipseAgainWhenLeftWhole) {
    PieFixture f;
    EXPECT_EQ(f.ellipse->kind, docmodel::kPie);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.ellipse->kind, docmodel::kEllipse);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.ellipse);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(ShapeHandles, DraggingTheStartHandleCutsThePie) {
    PieFixture f;
    POINT start{400, 250};  // the ellipse's point at angle 0
    f.Send(editing::kEvPress, 0, &start);
    EXPECT_EQ(f.layer().trackState, 2);
    // This point is 50 pixels above the top of the ellipse. Only its direction from the centre
    // counts, straight up, which gives 900; the tolerance of 10 used below is one degree.
    POINT top{300, 150};
    f.Send(editing::kEvMove, 0, &top);
    f.Send(editing::kEvRelease, 0, &top);
    const auto* e = f.ellipse->as<docmodel::EllipseData>();
    EXPECT_NEAR(e->startAngle, 900, 10);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.ellipse->kind, docmodel::kPie);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

// The host hears each angle a pie handle is dragged or let go at.
TEST(ShapeHandles, APieDragReportsItsAngles) {
    PieFixture f;
    POINT start{400, 250}, top{300, 150}, left{200, 250};
    f.Send(editing::kEvPress, 0, &start);
    f.hooks.notes.clear();
    f.Send(editing::kEvMove, 0, &top);
    ASSERT_TRUE(f.hooks.Last(11));
    EXPECT_NEAR(f.hooks.Last(11)->value, 900, 10);
    // The release comes at a point no move has visited, so 1800 can only come from the release
    // event itself, not from the last move.
    f.Send(editing::kEvRelease, 0, &left);
    EXPECT_NEAR(f.hooks.Last(11)->value, 1800, 10) << "the release angle";
    EXPECT_NEAR(f.ellipse->as<docmodel::EllipseData>()->startAngle, 1800, 10);
    f.Send(editing::kEvToolLeft);
}

// Moving without a drag shows whether a handle is under the pointer and reports where it is. Idle
// moves reach the tool itself only when called directly: the layer's common handler answers them.
TEST(ShapeHandles, MovesOffADragShowTheHandleCursorAndReportThePoint) {
    PieFixture f;
    // The handle at (400, 250) is hit up to 4 pixels off on either axis: (404, 246) still shows
    // cursor 9, while (405, 250) is one pixel too far and shows 1.
    const struct {
        POINT at;
        int cursor;
    } cases[] = {{{400, 250}, 9}, {{404, 246}, 9}, {{405, 250}, 1}, {{300, 250}, 1}};
    for (const auto& c : cases) {
        POINT at = c.at;
        f.hooks.notes.clear();
        editing::OnTrackEvent(f.layer(), editing::kEvMove, 0, &at);
        EXPECT_EQ(f.hooks.cursors.back(), c.cursor) << c.at.x << "," << c.at.y;
        ASSERT_TRUE(f.hooks.Last(2));
        f.view.DeviceToDocPoints({&at, 1});
        EXPECT_EQ(f.hooks.Last(2)->point.x, at.x);
        EXPECT_EQ(f.hooks.Last(2)->point.y, at.y);
        EXPECT_EQ(f.layer().trackState, 0);
    }
    // After a press away from the handles (state 1) the layer passes moves on to the tool.
    POINT away{300, 250}, handle{400, 250};
    f.Send(editing::kEvPress, 0, &away);
    ASSERT_EQ(f.layer().trackState, 1);
    f.Send(editing::kEvMove, 0, &handle);
    EXPECT_EQ(f.hooks.cursors.back(), 9);
    EXPECT_EQ(f.layer().trackState, 1);
    f.Send(editing::kEvToolLeft);
}

}  // namespace

namespace {

TEST(ShapeHandles, CornerHandlesRoundARectangleAndTheConstraintKeepsOneRatio) {
    Fixture f;
    docmodel::ObjectRecord* box = f.AddBoxPx(200, 200, 200, 100);
    f.layer().SetSelection(&box, 1);
    f.tools().toolMode = editing::kModeShapeHandles;
    f.Send(editing::kEvToolEntered);
    const auto* rect = box->as<docmodel::RectData>();
    const auto drag = [&f](POINT from, POINT to, uint32_t flags) {
        f.Send(editing::kEvPress, flags, &from);
        const int state = f.layer().trackState;
        f.Send(editing::kEvMove, flags, &to);
        f.Send(editing::kEvRelease, flags, &to);
        return state;
    };
    // Unrounded, the handles are the corners; 20 pixels is a tenth of the width and a fifth of the height.
    EXPECT_EQ(drag({200, 200}, {220, 200}, 0), 2);
    // The roundings are thousandths of half a side, and one radius is used on both axes: 20 pixels
    // are 200 of the 100-pixel half width and 400 of the 50-pixel half height.
    EXPECT_NEAR(rect->roundH, 200, 2);
    EXPECT_NEAR(rect->roundV, 400, 4);
    EXPECT_EQ(f.undo.size(), 1u);
    // Rounded, the top-left handles sit at the arc ends; the constrained drag changes the wider ratio only.
    EXPECT_EQ(drag({220, 200}, {260, 205}, 0x40000), 2);
    EXPECT_NEAR(rect->roundH, 600, 6);
    EXPECT_NEAR(rect->roundV, 400, 4);
    // A drag past the far side stops at the full rounding.
    EXPECT_EQ(drag({400, 300 - 20}, {100, 300 - 20}, 0), 4);
    // The vertical rounding of 400 is 20 pixels, so the arc on the right side ends at y = 300 -
    // 20, where the press was made. The pointer went 300 pixels left, three times the half width,
    // and both ratios are held at 1000, where the arcs of neighbouring corners meet.
    EXPECT_EQ(rect->roundH, 1000);
    EXPECT_EQ(rect->roundV, 1000);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.layer().GetSelectedAt(0), box);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(ShapeHandles, ALineEndFollowsItsHandle) {
    Fixture f;
    POINT a{100, 100}, b{200, 150};
    f.view.DeviceToDocPoints({&a, 1});
    f.view.DeviceToDocPoints({&b, 1});
    docmodel::ObjectRecord* line = f.Add(docmodel::kLine, {a.x, a.y, b.x, b.y});
    f.layer().SetSelection(&line, 1);
    f.tools().toolMode = editing::kModeShapeHandles;
    f.Send(editing::kEvToolEntered);
    POINT end{200, 150}, to{260, 180};
    f.Send(editing::kEvPress, 0, &end);
    // The state is the handle's index plus 2, so the line's second point gives 3; 1 would mean a
    // press that hit no handle.
    EXPECT_EQ(f.layer().trackState, 3);
    f.Send(editing::kEvMove, 0, &to);
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_GT(line->rect.right, b.x);
    EXPECT_GT(line->rect.bottom, b.y);
    EXPECT_EQ(line->rect.left, a.x) << "the other end stays";
    EXPECT_EQ(f.undo.size(), 1u);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace

namespace {

// The tool entered on one object, with drags by device points.
struct HandleTool : Fixture {
    // Builds the object through make, which can already use Doc, Px and Add because the Fixture
    // base is complete when this body runs. Lambdas without captures convert to the pointer type.
    // The object is selected before the tool is entered, as the tool works on the selected object.
    explicit HandleTool(docmodel::ObjectRecord* (*make)(HandleTool&)) {
        object = make(*this);
        layer().SetSelection(&object, 1);
        tools().toolMode = editing::kModeShapeHandles;
        Send(editing::kEvToolEntered);
    }
    // The state the press gave.
    int Drag(POINT from, POINT to, uint32_t flags = 0) {
        Send(editing::kEvPress, flags, &from);
        // Read between press and release, because the release sets the state back to 0.
        const int state = layer().trackState;
        Send(editing::kEvMove, flags, &to);
        Send(editing::kEvRelease, flags, &to);
        return state;
    }
    POINT Doc(POINT device) const {
        view.DeviceToDocPoints({&device, 1});
        return device;
    }
    bool OverlayClear() { return window->Shown().GetBits() == window->Backing().GetBits(); }
    docmodel::ObjectRecord* object = nullptr;
};

// Builds a rectangle from device coordinates and puts it straight into the group's member list,
// which does not touch the group's own extent; the caller updates the geometry once the members
// are in. The returned pointer stays good when the list grows, as the list owns the records
// through pointers.
docmodel::ObjectRecord* AddMember(docmodel::ObjectRecord& group, HandleTool& f, RECT device) {
    docmodel::ObjectPtr m = docmodel::CreateDrawObject(0);
    m->setKind(docmodel::kRectangle);
    const POINT a = f.Doc({device.left, device.top}), b = f.Doc({device.right, device.bottom});
    m->rect = m->frame = m->bounds = {a.x, a.y, b.x, b.y};
    docmodel::ObjectRecord* raw = m.get();
    group.as<docmodel::GroupData>()->members.push_back(std::move(m));
    return raw;
}

docmodel::ObjectRecord* MakeGroup(HandleTool& f) {
    docmodel::ObjectRecord* g = f.Add(docmodel::kGroup, {});
    AddMember(*g, f, {100, 100, 160, 140});
    AddMember(*g, f, {200, 100, 260, 140});
    geometry::UpdateObjectGeometry(*g, true, true);
    return g;
}

// Three copies of a 40 x 40 pixel box, 100 pixels apart.
docmodel::ObjectRecord* MakeArray(HandleTool& f) {
    docmodel::ObjectRecord* a = f.Add(docmodel::kArray, {});
    auto* data = a->as<docmodel::ArrayData>();
    data->templ = docmodel::CreateDrawObject(0);
    data->templ->setKind(docmodel::kRectangle);
    const POINT p = f.Doc({100, 300}), q = f.Doc({140, 340});
    data->templ->rect = data->templ->frame = data->templ->bounds = {p.x, p.y, q.x, q.y};
    data->grid.columns = 3;
    data->grid.rows = 1;
    // Only the column step matters with one row. The copies start at x = 100, 200 and 300, and no
    // offset table exists until a copy is moved.
    data->grid.columnStep = f.Px(100);
    geometry::UpdateObjectGeometry(*a, true, true);
    return a;
}

// From (100, 200) to (300, 200) with extension lines of 20, 10, 10 and 20 pixels: the first and
// last below the line, the other two above.
docmodel::ObjectRecord* MakeDimension(HandleTool& f) {
    docmodel::ObjectRecord* d = f.Add(docmodel::kDimension, {});
    auto* data = d->as<docmodel::DimensionData>();
    data->start = f.Doc({100, 200});
    data->end = f.Doc({300, 200});
    // This gives handles at (100, 220), (100, 190), (300, 190) and (300, 220), in the order of the
    // array. Their states run from 4 to 7, after 2 and 3 for the end points.
    data->extensions = {f.Px(20), f.Px(10), f.Px(10), f.Px(20)};
    geometry::UpdateObjectGeometry(*d, true, true);
    return d;
}

TEST(ShapeHandles, AGroupMemberMovesToWhereItsHandleIsLet) {
    HandleTool f(MakeGroup);
    docmodel::ObjectRecord* second = geometry::GetGroupMember(*f.object, 1);
    const RECT before = second->rect;
    // The press lands on the top-left corner of member 1, so the state is 1 + 2. The member shifts
    // by 30 and 50 pixels, taking its bottom from y = 140 to 190, below the group's old extent;
    // that is why the group has to be measured again.
    EXPECT_EQ(f.Drag({200, 100}, {230, 150}), 3);
    const POINT to = f.Doc({230, 150});
    EXPECT_NEAR(second->rect.left, to.x, f.Px(2));
    EXPECT_NEAR(second->rect.top, to.y, f.Px(2));
    EXPECT_EQ(second->rect.right - second->rect.left, before.right - before.left) << "moved, not resized";
    EXPECT_EQ(geometry::GetGroupMember(*f.object, 0)->rect.left, f.Doc({100, 100}).x);
    EXPECT_GE(f.object->rect.bottom, second->rect.bottom) << "the group takes in its moved member";
    ASSERT_EQ(f.undo.size(), 1u);
    // The handle went with the member: it is pressed where the member now is.
    EXPECT_EQ(f.Drag(f.ToDevice({second->rect.left, second->rect.top}), {200, 100}), 3);
    EXPECT_EQ(f.undo.size(), 2u);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.object);
    EXPECT_TRUE(f.OverlayClear());
}

TEST(ShapeHandles, ACancelledMemberDragLeavesTheGroupAndItsMarkers) {
    HandleTool f(MakeGroup);
    const RECT before = geometry::GetGroupMember(*f.object, 0)->rect;
    POINT from{100, 100}, to{150, 180};
    f.Send(editing::kEvPress, 0, &from);
    f.Send(editing::kEvMove, 0, &to);
    // Confirms that the move drew something, so that the clear overlay at the end proves an erase
    // rather than a drag that never showed.
    EXPECT_NE(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    f.Send(editing::kEvCancel);
    // A release still arrives when the button comes up after a cancel. It must not apply the drag
    // that was given up: no move, no undo step.
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_TRUE(geometry::GetGroupMember(*f.object, 0)->rect == before);
    EXPECT_TRUE(f.undo.empty());
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear()) << "the moved marker went with the drag";
}

TEST(ShapeHandles, AnArrayCopyMovedGetsItsOwnOffset) {
    HandleTool f(MakeArray);
    auto* data = f.object->as<docmodel::ArrayData>();
    // (200, 300) is the corner of the copy at index 1, hence state 3. The first move creates a
    // table with one entry per copy, and the moved copy's entry holds its distance from its grid
    // position, 10 and 30 pixels.
    EXPECT_EQ(f.Drag({200, 300}, {210, 330}), 3);
    ASSERT_EQ(data->grid.offsets.size(), 3u);
    EXPECT_NEAR(data->grid.offsets[1].x, f.Px(10), f.Px(2));
    EXPECT_NEAR(data->grid.offsets[1].y, f.Px(30), f.Px(2));
    EXPECT_EQ(data->grid.offsets[0].x, 0);
    EXPECT_EQ(data->grid.offsets[2].y, 0);
    EXPECT_EQ(f.undo.size(), 1u);
    // The handle sits on the moved copy; a drag back takes the offset away again.
    EXPECT_EQ(f.Drag(f.ToDevice(f.Doc({210, 330})), {200, 300}), 3);
    EXPECT_NEAR(data->grid.offsets[1].x, 0, f.Px(2));
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear());
}

TEST(ShapeHandles, AnArrayGridLargerThanItWalksGetsNoOffsetTable) {
    HandleTool f([](HandleTool& t) {
        docmodel::ObjectRecord* a = MakeArray(t);
        a->as<docmodel::ArrayData>()->grid.rows = 300;  // 900 cells claimed
        a->as<docmodel::ArrayData>()->grid.columns = 200;
        return a;
    });
    auto* data = f.object->as<docmodel::ArrayData>();
    // The grid claims 200 x 300 = 60000 copies. The second copy still has a handle, so the press
    // gives 3, but the drag neither creates offsets nor records an undo step.
    EXPECT_EQ(f.Drag({200, 300}, {210, 330}), 3);
    EXPECT_TRUE(data->grid.offsets.empty());
    EXPECT_TRUE(f.undo.empty());
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear());
}

TEST(ShapeHandles, DimensionHandlesMoveItsPointsAndSetItsExtensionLengths) {
    HandleTool f(MakeDimension);
    auto* d = f.object->as<docmodel::DimensionData>();
    struct Case {
        POINT from, to;
        int state;
    };
    // The second point, then the first extension (below the first point) and the third (above the second).
    const Case cases[] = {{{300, 200}, {340, 200}, 3}, {{100, 220}, {100, 250}, 4}, {{340, 190}, {360, 160}, 6}};
    // The drags build on each other: the first moves the end to x = 340, so the third extension's
    // handle is then at (340, 190) and no longer at (300, 190). Each drag adds its own undo step.
    for (const Case& c : cases) EXPECT_EQ(f.Drag(c.from, c.to), c.state);
    EXPECT_NEAR(d->end.x, f.Doc({340, 200}).x, f.Px(2));
    EXPECT_EQ(d->start.x, f.Doc({100, 200}).x);
    EXPECT_NEAR(d->extensions[0], f.Px(50), f.Px(2));
    EXPECT_NEAR(d->extensions[2], f.Px(40), f.Px(2)) << "measured across the line, not along it";
    EXPECT_EQ(d->extensions[1], f.Px(10));
    EXPECT_EQ(f.undo.size(), 3u);
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear());
}

TEST(ShapeHandles, AClickAwayFromTheHandlesGoesOnWithTheObjectClicked) {
    HandleTool f(MakeDimension);
    docmodel::ObjectRecord* box = f.AddBoxPx(500, 500, 100, 100);
    f.Click({550, 550});
    // kEvCurrentObject answers with the object's address as an integer, or 0 when the tool has
    // none. The click both drops the dimension and takes up the box, without leaving the tool in
    // between.
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), reinterpret_cast<intptr_t>(box));
    f.Click({800, 800});
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), 0);
    EXPECT_TRUE(f.OverlayClear());
}

}  // namespace

namespace {

TEST(ShapeHandles, ADimensionLineWithoutExtensionLinesKeepsItsPointsMarked) {
    HandleTool f([](HandleTool& t) {
        docmodel::ObjectRecord* d = MakeDimension(t);
        d->as<docmodel::DimensionData>()->extensions = {};
        return d;
    });
    const platform::Bitmap shown = f.window->Shown();
    for (const POINT at : {POINT{100, 200}, POINT{300, 200}}) {
        bool marked = false;
        for (int x = at.x - 6; x <= at.x + 6; ++x)
            marked = marked || shown.GetPixel(x, at.y) != f.window->Backing().GetPixel(x, at.y);
        EXPECT_TRUE(marked) << at.x;
    }
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear());
}

}  // namespace

namespace {

TEST(ShapeHandles, TheToolFollowsItsObjectChangingAndLeavesItWhenItIsGone) {
    HandleTool f(MakeDimension);
    auto* d = f.object->as<docmodel::DimensionData>();
    d->end = f.Doc({360, 200});
    // The end was written directly into the record, so the tool's handles are out of date until
    // this event. The object travels in the event's pointer argument, hence the cast.
    f.Send(editing::kEvObjectChanged, 0, reinterpret_cast<POINT*>(f.object));
    EXPECT_EQ(f.Drag({360, 200}, {380, 200}), 3) << "the handle went where the point is now";
    f.Send(editing::kEvDocumentChanged);
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), reinterpret_cast<intptr_t>(f.object));
    // From here f.object points to a destroyed record and may not be dereferenced. The event below
    // tells the tool, which has to let go of the object without reading it.
    f.doc.DestroyObject(f.object, nullptr);
    f.Send(editing::kEvDocumentChanged);
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), 0);
    EXPECT_TRUE(f.OverlayClear());
    f.Send(editing::kEvToolLeft);
}

}  // namespace

namespace {

// Whether the overlay shows anything over the backing image near the device point.
bool Shows(Fixture& f, POINT at) {
    // A 3 x 3 block is compared because rounding can put a line one pixel aside. For an expected
    // miss this is the stricter test: all nine pixels must match the backing image.
    const platform::Bitmap shown = f.window->Shown();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (shown.GetPixel(at.x + dx, at.y + dy) != f.window->Backing().GetPixel(at.x + dx, at.y + dy)) return true;
    return false;
}

TEST(ShapeHandles, TheOutlineFollowsTheDraggedValues) {
    HandleTool f([](HandleTool& t) {
        const POINT a = t.Doc({100, 100}), b = t.Doc({200, 150});
        return t.Add(docmodel::kLine, {a.x, a.y, b.x, b.y});
    });
    EXPECT_TRUE(Shows(f, {150, 125})) << "the line's middle";
    POINT end{200, 150}, to{300, 250};
    f.Send(editing::kEvPress, 0, &end);
    f.Send(editing::kEvMove, 0, &to);
    EXPECT_TRUE(Shows(f, {200, 175})) << "the middle of the line as dragged";
    // At x = 150 the dragged line runs at y = 100 + 50 * 150 / 200 = 137.5, 12 pixels below the
    // old middle, so anything visible here would be a leftover of the old outline.
    EXPECT_FALSE(Shows(f, {150, 125}));
    f.Send(editing::kEvRelease, 0, &to);
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear());
}

TEST(ShapeHandles, AnEnteredEllipseShowsItsWholeOutline) {
    PieFixture f;
    EXPECT_TRUE(Shows(f, {300, 200})) << "the top of the ellipse";
    EXPECT_TRUE(Shows(f, {200, 250})) << "its left";
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace

namespace {

// A dragged pie handle changes only what the handles show: a cancel leaves the object's angles and
// shows them again; a release gives them to the object.
TEST(ShapeHandles, APieDragTakesItsAnglesOnlyWhenReleased) {
    PieFixture f;
    const auto* e = f.ellipse->as<docmodel::EllipseData>();
    POINT start{400, 250}, top{300, 150};
    f.Send(editing::kEvPress, 0, &start);
    f.Send(editing::kEvMove, 0, &top);
    EXPECT_EQ(e->startAngle, 0) << "not written while dragging";
    EXPECT_EQ(e->endAngle, 3600);
    // (371, 215) is the ellipse's point at 45 degrees: 300 + 100 * 0.707 and 250 - 50 * 0.707. It
    // lies between 0 and 900, the part the new start angle cuts off.
    EXPECT_FALSE(Shows(f, {371, 215})) << "the cut-off quarter is not outlined";
    f.Send(editing::kEvCancel);
    EXPECT_EQ(e->startAngle, 0);
    EXPECT_EQ(e->endAngle, 3600);
    EXPECT_TRUE(f.undo.empty());
    EXPECT_TRUE(Shows(f, {371, 215})) << "the whole ellipse is outlined again";

    f.Send(editing::kEvPress, 0, &start);
    f.Send(editing::kEvMove, 0, &top);
    f.Send(editing::kEvRelease, 0, &top);
    EXPECT_NEAR(e->startAngle, 900, 10);
    // The end is kept above the start by at most a full turn: with a start near 900 it may go up
    // to about 4500.
    EXPECT_GT(e->endAngle, e->startAngle) << "the end lies after the start";
    EXPECT_LE(e->endAngle, e->startAngle + 3600);
    EXPECT_EQ(f.undo.size(), 1u);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

// A table's grid lines are its handles: the line under the press is dragged with its line drawn, and
// the release moves it (the frame stays, as cells have no rectangles of their own).
TEST(ShapeHandles, ATableGridLineIsDraggedAndLetGo) {
    HandleTool f([](HandleTool& t) {
        const POINT a = t.Doc({400, 100}), b = t.Doc({600, 200});
        docmodel::ObjectRecord* table = t.Add(docmodel::kTable, {a.x, a.y, b.x, b.y});
        auto* data = table->as<docmodel::TableData>();
        data->columns = 2;
        data->rows = 1;
        data->cells.resize(2);
        data->cells[0].rect = {a.x, a.y, (a.x + b.x) / 2, b.y};
        data->cells[1].rect = {(a.x + b.x) / 2, a.y, b.x, b.y};
        geometry::UpdateObjectGeometry(*table, true, true);
        return table;
    });
    EXPECT_TRUE(f.OverlayClear()) << "no markers for a table";
    const RECT before = f.object->frame;
    // A copy, because DocToDeviceRect converts in place and the frame in document units is still
    // needed for the comparison after the release.
    RECT edge = before;
    f.view.DocToDeviceRect(edge);
    POINT away{(edge.left + edge.right) / 2, (edge.top + edge.bottom) / 2};
    f.Send(editing::kEvPress, 0, &away);
    EXPECT_EQ(f.layer().trackState, 1) << "no grid line there";
    f.Send(editing::kEvCancel);

    POINT line{edge.right, (edge.top + edge.bottom) / 2}, to{edge.right + 20, line.y};
    f.Send(editing::kEvPress, 0, &line);
    EXPECT_EQ(f.layer().trackState, 2) << "line 0 + 2";
    f.Send(editing::kEvMove, 0, &to);
    EXPECT_TRUE(Shows(f, line)) << "the dragged line is drawn";
    f.Send(editing::kEvCancel);
    EXPECT_TRUE(f.OverlayClear()) << "a cancel erases it";

    f.Send(editing::kEvPress, 0, &line);
    f.Send(editing::kEvMove, 0, &to);
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_EQ(f.layer().trackState, 0);
    EXPECT_TRUE(f.OverlayClear());
    EXPECT_EQ(f.object->frame.right, before.right);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.object);
}

}  // namespace

namespace {

// The overlay event draws the handles as shown onto the DC it brings, and erases them without one.
TEST(ShapeHandles, TheHandlesGoOntoAGivenDC) {
    HandleTool f([](HandleTool& t) {
        const POINT a = t.Doc({100, 100}), b = t.Doc({200, 150});
        return t.Add(docmodel::kLine, {a.x, a.y, b.x, b.y});
    });
    platform::Bitmap canvas{300, 300};
    canvas.Fill(0xFFFFFFFF);
    {
        platform::DeviceContext dc(canvas);
        f.layer().DispatchToolEvent(editing::kEvDrawOverlay, 0, &dc);
    }
    // x = 96 is 4 pixels left of the line's start, so only the marker can have coloured it; (20,
    // 20) is untouched white for comparison.
    EXPECT_NE(canvas.GetPixel(96, 100), canvas.GetPixel(20, 20)) << "the first end's marker";
    EXPECT_NE(canvas.GetPixel(150, 125), canvas.GetPixel(20, 20)) << "the line's middle";
    EXPECT_FALSE(f.OverlayClear()) << "the window keeps its handles";
    f.Send(editing::kEvDrawOverlay, 0, nullptr);
    EXPECT_TRUE(f.OverlayClear());
    // The handles are already gone here; leaving the tool must not draw or toggle them back.
    f.Send(editing::kEvToolLeft);
    EXPECT_TRUE(f.OverlayClear());
}

}  // namespace
