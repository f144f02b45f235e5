/*
 * Drives a point editor over a freeform path in a test view and checks its answers, its working
 * points and the stored path. BeginPointEdit comes first and arms the editor; for a drag, a hit
 * test precedes the moves, and the release puts the result into the path, where Points() reads it
 * back. On a closed path the two lists differ by one: the five records of kSquare make four
 * working points, since the last record repeats the first. Pointer positions pass through
 * Device(), because hits and drags are given in pixels and points in document units.
 */
#include "editing/point_edit.h"

#include <gtest/gtest.h>

#include "docmodel/object_create.h"
#include "docmodel/object_ops.h"
#include "editing/settings.h"
#include "editing/tests/view_fixture.h"
#include "geometry/objectgeometry.h"

namespace {

using docmodel::PathPoint;
using editing::PointEditor;
using editing::testing::ViewFixture;

struct PathFixture : ViewFixture {
    docmodel::ObjectRecord* path = nullptr;
    PointEditor editor;
    // The editor gets just the view and the settings here; a test hands it the path through
    // BeginPointEdit. The geometry update must follow AddFreeformObject, as it works on the record
    // that call returns.
    explicit PathFixture(std::vector<PathPoint> points, editing::EditingSettings settings = {})
        : editor(view, std::move(settings)) {
        path = docmodel::AddFreeformObject(doc, std::move(points));
        geometry::UpdateObjectGeometry(*path, true, false);
    }
    // Converts its own copy in place, as a span of one point, so the caller's point keeps its
    // document units. The parameter hides the fixture's doc inside this method.
    POINT Device(POINT doc) const {
        view.DocToDevicePoints(std::span(&doc, 1));
        return doc;
    }
    // Gives the live vector, so each call shows what has been stored by then; a test that needs
    // the earlier points must copy them.
    const std::vector<PathPoint>& Points() const { return path->as<docmodel::PathData>()->points; }
};

// A square of 20000 units: at the fixture's zoom its sides are tens of pixels long.
const std::vector<PathPoint> kSquare = {{0, 0, 3}, {20000, 0, 2}, {20000, 20000, 2}, {0, 20000, 2}, {0, 0, 0x201A}};

TEST(PointEdit, BeginsOnPathsAndNamesWhyOthersCannot) {
    PathFixture f(kSquare);
    EXPECT_EQ(f.editor.BeginPointEdit(f.path, {}), 4);
    EXPECT_TRUE(f.editor.armed());
    EXPECT_EQ(f.editor.type(), 2);

    const struct {
        uint16_t kind;
        int message;  // 0: shape editing instead
    } cases[] = {{docmodel::kPolygon, 6189}, {docmodel::kPicture, 6628}, {docmodel::kLine, 6615}, {docmodel::kEllipse, 0}};
    for (const auto& c : cases) {
        docmodel::ObjectRecord o;
        o.setKind(c.kind);
        // Starting from 0 lets the ellipse case also show that no message was sent.
        int said = 0;
        const int result = f.editor.BeginPointEdit(&o, [&](int m) { said = m; });
        EXPECT_EQ(said, c.message) << c.kind;
        EXPECT_EQ(result, c.message ? 0 : 1) << c.kind;
        if (!c.message) EXPECT_EQ(f.editor.type(), 8);
    }
    int said = 0;
    EXPECT_EQ(f.editor.BeginPointEdit(nullptr, [&](int m) { said = m; }), 0);
    EXPECT_EQ(said, 6191);
}

TEST(PointEdit, PressOnASelectedPointCountsDownBeforeItDrags) {
    PathFixture f(kSquare);
    f.editor.BeginPointEdit(f.path, {});
    f.editor.SelectEditPoint(1, 0);
    const POINT p = f.Device({20000, 0});
    ASSERT_EQ(f.editor.HitEditPoint(p), editing::kHitSelectedPoint);
    // Moves of 3 pixels or less on one axis: the third starts the drag, the fourth moves.
    f.editor.DragEditPoints(4, 0, {p.x + 5, p.y + 1});
    f.editor.DragEditPoints(4, 0, {p.x + 6, p.y + 1});
    f.editor.DragEditPoints(4, 0, {p.x + 7, p.y + 1});
    EXPECT_EQ(f.editor.work()[1].anchor.x, 20000);
    f.editor.DragEditPoints(4, 0, {p.x + 20, p.y + 1});
    EXPECT_GT(f.editor.work()[1].anchor.x, 20000);
    // After a real drag the release answers 1, and the stored path holds the move.
    EXPECT_EQ(f.editor.ReleaseEditDrag(4, 0, {p.x + 20, p.y}), 1);
    EXPECT_GT(f.Points()[1].x, 20000);
    EXPECT_EQ(f.Points()[0].x, 0);  // only the selected point moved

    // A first move of 4 pixels on both axes starts at once; the second moves.
    const POINT q = f.Device({f.Points()[1].x, f.Points()[1].y});
    ASSERT_EQ(f.editor.HitEditPoint(q), editing::kHitSelectedPoint);
    // Taken after the first release, so the cancel below is measured against the position that
    // drag left, not against 20000.
    const int32_t x = f.editor.work()[1].anchor.x;
    f.editor.DragEditPoints(4, 0, {q.x + 4, q.y + 4});
    EXPECT_EQ(f.editor.work()[1].anchor.x, x);
    f.editor.DragEditPoints(4, 0, {q.x + 8, q.y + 8});
    EXPECT_GT(f.editor.work()[1].anchor.x, x);
    EXPECT_EQ(f.editor.CancelEditDrag(4), 1);
    EXPECT_EQ(f.editor.work()[1].anchor.x, x);
}

// A constrained drag steps its direction by the block-constrain setting: 45 degrees unless it says 90.
TEST(PointEdit, ConstrainedDragsFollowTheBlockConstrainStep) {
    for (const int step : {0, 1}) {
        editing::EditingSettings settings;
        settings.blockConstrain = step;
        {
            PathFixture f(kSquare, settings);
            f.editor.BeginPointEdit(f.path, {});
            f.editor.SelectEditPoint(1, 0);
            const POINT p = f.Device({20000, 0});
            ASSERT_EQ(f.editor.HitEditPoint(p), editing::kHitSelectedPoint);
            f.editor.DragEditPoints(4, 0x40000, {p.x + 8, p.y + 8});  // starts the drag
            // 28 down for 40 across is about 35 degrees. With 45-degree steps that is nearer 45
            // than 0, with 90-degree steps nearer 0 than 90, so this one move tells the two
            // settings apart.
            f.editor.DragEditPoints(4, 0x40000, {p.x + 40, p.y + 28});
            const POINT moved = f.editor.work()[1].anchor;
            EXPECT_GT(moved.x, 20000) << step;
            if (step == 1)
                EXPECT_EQ(moved.y, 0) << "only sideways";
            else
                EXPECT_NEAR(moved.y, moved.x - 20000, 200) << "along the diagonal";
        }
    }
}

TEST(PointEdit, ClickOnTheClosingSegmentSelectsItsEnds) {
    PathFixture f(kSquare);
    f.editor.BeginPointEdit(f.path, {});
    const POINT mid = f.Device({0, 10000});  // the segment from the last point back to the first
    ASSERT_EQ(f.editor.HitEditPoint(mid), editing::kHitSegment);
    // With no move between the hit and the release this is a click: it answers 0 and changes the
    // selection, not the path's shape.
    EXPECT_EQ(f.editor.ReleaseEditDrag(editing::kHitSegment, 0, mid), 0);
    EXPECT_TRUE(f.editor.work()[3].selected());
    EXPECT_TRUE(f.editor.work()[0].selected());
    EXPECT_EQ(f.editor.CountSelectedPoints(), 2);

    // A click on an unselected point selects only it; with 0x40000 it toggles and keeps the rest.
    const POINT corner = f.Device({20000, 20000});
    ASSERT_EQ(f.editor.HitEditPoint(corner), editing::kHitPoint);
    f.editor.ReleaseEditDrag(editing::kHitPoint, 0x40000, corner);
    EXPECT_EQ(f.editor.CountSelectedPoints(), 3);
    ASSERT_EQ(f.editor.HitEditPoint(corner), editing::kHitSelectedPoint);
    // The corner is now one of three selected points; a plain click on it drops the other two.
    f.editor.ReleaseEditDrag(editing::kHitSelectedPoint, 0, corner);
    EXPECT_EQ(f.editor.CountSelectedPoints(), 1);
}

TEST(PointEdit, RevertRestoresPointsAndTheTransformAWriteBackTook) {
    PathFixture f(kSquare);
    f.path->transform.emplace();
    f.path->transform->rotation = 300;
    // A copy, because the move and the revert below both change the vector that Points() refers
    // to.
    const std::vector<PathPoint> before = f.Points();
    f.editor.BeginPointEdit(f.path, {});
    f.editor.SelectEditPoint(0, 0);
    // This writes back at once, with no release. The stored points then hold both the move and the
    // rotation, so a revert must bring back points and transform together.
    f.editor.MoveEditPoint({500, 0}, false);
    EXPECT_FALSE(f.path->transform.has_value());  // the points carry it now
    EXPECT_NE(f.Points(), before);
    EXPECT_EQ(f.editor.RevertPointEdit(), 1);
    EXPECT_EQ(f.Points(), before);
    ASSERT_TRUE(f.path->transform.has_value());
    EXPECT_EQ(f.path->transform->rotation, 300);
    EXPECT_FALSE(f.editor.armed());
}

TEST(PointEdit, CommandsWriteThePathAndDeletingEveryPointEmptiesIt) {
    PathFixture f(kSquare);
    f.editor.BeginPointEdit(f.path, {});
    f.editor.SelectEditPoint(0, 0);
    // With point 0 selected, the new point lands halfway along the side to point 1: (0 + 20000) /
    // 2 = 10000.
    EXPECT_EQ(f.editor.DoPointEditCommand(editing::kCmdAddPoints, {}), 1);
    EXPECT_EQ(f.Points().size(), 6u);  // five records, the closing point repeats the first
    EXPECT_EQ(f.Points()[1].x, 10000);
    // Relies on SelectEditPoint keeping the points selected by earlier calls, unlike a plain
    // click.
    for (size_t k = 0; k < f.editor.work().size(); ++k) f.editor.SelectEditPoint(k, 0);
    EXPECT_EQ(f.editor.DoPointEditCommand(editing::kCmdDeletePoints, {}), 1);
    EXPECT_TRUE(f.Points().empty());
    EXPECT_EQ(f.editor.DoPointEditCommand(1400, {}), 0);
}

TEST(PointEdit, InsertingOnASegmentAddsAPointThere) {
    PathFixture f(kSquare);
    f.editor.BeginPointEdit(f.path, {});
    const POINT mid = f.Device({10000, 0});
    EXPECT_EQ(f.editor.InsertEditPointAt(mid), editing::kHitPoint);
    ASSERT_EQ(f.editor.work().size(), 5u);
    // The position was given in whole pixels, each worth a few hundred units at this zoom, so an
    // exact 10000 can't be expected.
    EXPECT_NEAR(f.editor.work()[1].anchor.x, 10000, 300);
    EXPECT_EQ(f.Points().size(), 6u);
    EXPECT_TRUE(f.editor.work().back().closesSubpath());
}

}  // namespace
