#include <gtest/gtest.h>

#include "objtest_util.h"

#include "geometry/connector.h"
#include "geometry/objectgeometry.h"

namespace geometry {
namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

using testing_objects::Make;

TEST(ObjectBounds, LineWidthAndArrowheadsGrowTheBounds) {
    struct Case {
        uint16_t kind;
        uint16_t style;
        int32_t width;
        uint8_t startEnd, endEnd;
        int32_t grow;
    } cases[] = {
        {2, 0, 100, 0, 0, 1},    // no line still grows by one
        {1, 1, 100, 0, 0, 51},   // half the width plus one
        {1, 1, 100, 3, 0, 201},  // an open line's start arrow counts four times
        {2, 1, 100, 3, 0, 51},   // a closed shape ignores the start code
        {2, 1, 100, 0, 3, 201},  // but not the end code
        {1, 22, 10, 0, 0, 968},  // styles from 22 count at least 1935
        {3, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto obj = Make(c.kind, {1000, 1000, 5000, 3000});
        auto* line = docmodel::ObjectLine(*obj);
        ASSERT_NE(line, nullptr);
        *line = {};
        line->style = c.style;
        line->width = c.width;
        line->startEnd = c.startEnd;
        line->endEnd = c.endEnd;
        UpdateObjectGeometry(*obj, false, false);
        EXPECT_TRUE((obj->bounds == RECT{1000 - c.grow, 1000 - c.grow, 5000 + c.grow, 3000 + c.grow}))
            << "kind " << c.kind << " style " << c.style << " width " << c.width;
    }
}

TEST(ObjectBounds, FrameNormalisesButLineKeepsDrawingOrder) {
    auto line = Make(1, {5000, 3000, 1000, 1000});
    UpdateObjectGeometry(*line, false, false);
    EXPECT_TRUE((line->rect == RECT{5000, 3000, 1000, 1000}));
    EXPECT_TRUE((line->frame == RECT{1000, 1000, 5000, 3000}));
    auto rect = Make(2, {5000, 3000, 1000, 1000});
    UpdateObjectGeometry(*rect, false, false);
    EXPECT_TRUE((rect->rect == RECT{1000, 1000, 5000, 3000}));
}

TEST(ObjectBounds, KindsWithoutGeometryGetAZeroFrame) {
    for (uint16_t kind : {5, 11, 14, 19, 23, 27}) {
        auto obj = Make(kind, {10, 10, 20, 20});
        obj->bounds = {1, 2, 3, 4};
        EXPECT_EQ(RecalcObjectFrame(*obj), 0);
        EXPECT_TRUE((obj->frame == RECT{0, 0, 0, 0}));
        EXPECT_TRUE((obj->bounds == RECT{1, 2, 3, 4}));
    }
}

TEST(ObjectBounds, ShadowExtendsTheBoundsBeforeTextFrameAndMarksTheShadow) {
    auto obj = Make(2, {1000, 1000, 5000, 3000});
    obj->transform.emplace();
    obj->transform->shadow.emplace();
    obj->transform->shadow->xOffset = -50;
    obj->transform->shadow->yOffset = 30;
    UpdateObjectGeometry(*obj, false, false);
    EXPECT_TRUE((obj->bounds == RECT{949, 999, 5001, 3031}));
    EXPECT_EQ(obj->transform->shadow->kind, 2);  // the query records that the shadow was tested
}

TEST(ObjectBounds, ConnectionSitesAreClampedInPlaceAndJoinTheBounds) {
    auto obj = Make(2, {0, 0, 999, 999});  // W = H = 1000, centre (499, 499)
    obj->link.emplace();
    obj->link->siteCount = 2;
    obj->link->sites = {{5000, 0}, {0, -100}, {9999, 9999}};  // the third is beyond the count
    UpdateObjectGeometry(*obj, false, false);
    EXPECT_EQ(obj->link->sites[0].x, 2000);
    EXPECT_EQ(obj->link->sites[2].x, 9999);
    EXPECT_EQ(obj->bounds.right, 2499);
}

TEST(ObjectBounds, SiteCountBeyondTheStoredSitesReadsOnlyWhatIsThere) {
    auto obj = Make(2, {0, 0, 999, 999});
    obj->link.emplace();
    obj->link->siteCount = 5;
    obj->link->sites = {{100, 100}};
    EXPECT_EQ(GetConnectionSites(*obj).size(), 1u);
}

TEST(ObjectBounds, GroupTakesTheUnionOfMemberFrames) {
    auto group = Make(10, {});
    auto& members = group->as<docmodel::GroupData>()->members;
    members.push_back(Make(2, {0, 0, 100, 100}));
    members.push_back(Make(3, {500, -200, 300, 50}));
    UpdateObjectGeometry(*group, false, true);
    EXPECT_TRUE((group->rect == RECT{0, -200, 500, 100}));
    EXPECT_TRUE((group->bounds == RECT{-1, -201, 501, 101}));
}

TEST(ObjectBounds, ArrayWithGapSpacesCellsByWidthPlusGap) {
    auto array = Make(12, {});
    auto* data = array->as<docmodel::ArrayData>();
    data->templ = Make(2, {0, 0, 999, 499});  // cell 1000 x 500
    data->grid.columns = 3;
    data->grid.rows = 2;
    data->grid.columnStep = 100;
    data->grid.rowStep = 100;
    data->grid.stepIsGap = 1;
    UpdateObjectGeometry(*array, false, false);
    EXPECT_TRUE((array->rect == RECT{0, 0, 2 * 1100 + 999, 600 + 499}));
}

TEST(ObjectBounds, ArrayGridsFromFilesAreWalkedWithinLimits) {
    docmodel::ArrayGrid grid;
    int c = 0, r = 0;
    grid.columns = 32767;
    grid.rows = 32767;
    ArrayWalkExtent(grid, c, r);
    EXPECT_LE(int64_t{c} * r, kMaxArrayCells);
    grid.rows = -1;
    ArrayWalkExtent(grid, c, r);
    EXPECT_EQ(c * r, 0);
    // A per-cell table shorter than the grid: the missing cells add nothing.
    grid.columns = 4;
    grid.rows = 4;
    grid.offsets = {{7, 7}};
    EXPECT_EQ(GetGridCellOrigin(0, 0, grid, {10, 10}).x, 7);
    EXPECT_EQ(GetGridCellOrigin(3, 3, grid, {10, 10}).x, 0);
}

TEST(ObjectBounds, DimensionLineRectangleSpansItsExtensionEnds) {
    auto dim = Make(16, {});
    auto* d = dim->as<docmodel::DimensionData>();
    d->start = {0, 0};
    d->end = {10000, 0};
    d->extensions = {1000, 2000, 3000, 4000};  // e1..e4
    UpdateObjectGeometry(*dim, false, false);
    // Angle 0: -900 points down the screen, +900 up.
    EXPECT_TRUE((dim->rect == RECT{0, -3000, 10000, 4000}));
}

TEST(ObjectBounds, InsetsAbsoluteAndProportional) {
    const RECT r{0, 0, 10000, 5000};
    EXPECT_TRUE((ApplyInsets(r, {0, 1000, 0, 1000, 0}) == RECT{1000, 0, 9000, 5000}));
    EXPECT_TRUE((ApplyInsets(r, {1, 10, 20, 30, 40}) == RECT{10, 20, 9970, 4960}));
}

TEST(ObjectBounds, EmptyTextGetsTheDefaultInsetsWrittenBack) {
    auto obj = Make(2, {0, 0, 10000, 10000});
    obj->textLayout.emplace();
    UpdateObjectGeometry(*obj, false, false);
    EXPECT_EQ(obj->textLayout->insets, DefaultInsets());
}

TEST(ObjectBounds, FitToTextResizesToTheLaidOutBoxAndKeepsTheMargins) {
    auto box = Make(15, {0, 0, 10000, 10000});
    auto& frame = box->as<docmodel::TextBoxData>()->frame.emplace();
    frame.insets = {1 | 4, 100, 50, 100, 50};
    frame.textBox = {0, 0, 5000, 2000};
    EXPECT_EQ(FitObjectToText(*box), 1);
    EXPECT_TRUE((box->rect == RECT{0, 0, 5200, 2100}));
    // The text stays where it was: a second fit has nothing to change.
    EXPECT_TRUE((ApplyInsets(box->rect, frame.insets) == RECT{100, 50, 5100, 2050}));
    EXPECT_EQ(FitObjectToText(*box), 0);
    // Text placed lower right in its frame takes the object's left and top edges with it.
    frame.textBox = {200, 300, 5200, 1800};
    EXPECT_EQ(FitObjectToText(*box), 1);
    EXPECT_TRUE((box->rect == RECT{200, 300, 5400, 1900}));
    // Keeping its width, only the height follows the text.
    frame.insets.flags = 1 | 2 | 4;
    frame.textBox = {0, 0, 100, 1000};
    EXPECT_EQ(FitObjectToText(*box), 1);
    EXPECT_TRUE((box->rect == RECT{200, 300, 5400, 1400}));
    frame.insets.flags = 1;  // not asked to fit
    frame.textBox = {0, 0, 100, 100};
    EXPECT_EQ(FitObjectToText(*box), 0);
    EXPECT_EQ(FitObjectToText(*Make(2, {})), 0);
}

TEST(ObjectBounds, TableCellsAreFoundWithinTheirCount) {
    auto table = Make(18, {100, 100, 300, 300});
    auto* t = table->as<docmodel::TableData>();
    t->columns = 2;
    t->rows = 2;  // claims four cells, holds two
    t->cells.resize(2);
    t->cells[0].rect = {0, 0, 100, 100};
    t->cells[1].rect = {100, 0, 200, 100};
    EXPECT_EQ(FindTableCellAt(*table, {250, 150}), 1);
    EXPECT_EQ(FindTableCellAt(*table, {200, 150}), -1);  // on a border
    RECT out;
    EXPECT_FALSE(GetTableCellRect(*table, 3, out));
    EXPECT_TRUE(GetTableCellRect(*table, 0, out));
}

TEST(ObjectGeometryHelpers, SnapAngle) {
    EXPECT_EQ(SnapAngle(1349, 2), 1350);
    EXPECT_EQ(SnapAngle(-300, 1), 0);
    EXPECT_EQ(SnapAngle(1234, 9), 1234);
    const POINT v = SnapVectorAngle({1000, -10}, 1);
    EXPECT_EQ(v.y, 0);
}

TEST(ObjectGeometryHelpers, FormatFixedPointRoundsBothSigns) {
    struct Case {
        double value;
        bool four;
        const char* text;
    } cases[] = {
        {2.999, false, "3.00"},  {-0.25, false, "-0.25"},   {-2.999, false, "-3.00"},    {1.5, false, "1.50"},
        {-0.004, false, "0.00"}, {0.12345, true, "0.1235"}, {-1.00005, true, "-1.0001"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixedPoint(c.value, c.four), c.text) << c.value;
}

TEST(ObjectGeometryHelpers, PresetShapeWithoutBuilderKeepsItsRectangle) {
    auto shape = Make(24, {10, 20, 30, 40});
    UpdateObjectGeometry(*shape, false, false);
    EXPECT_TRUE((shape->rect == RECT{10, 20, 30, 40}));
}

TEST(ObjectGeometryHelpers, AttachedConnectorListIsCompacted) {
    auto shape = Make(2, {0, 0, 100, 100});
    auto connector = Make(17, {100, 100, 500, 500});
    auto* data = connector->as<docmodel::ConnectorData>();
    data->style = 1;  // straight
    data->start.object.object = shape.get();
    data->end.x = data->end.y = 500;
    shape->link.emplace();
    shape->link->connectionCount = 2;
    shape->link->connections.resize(2);
    shape->link->connections[1].connector.object = connector.get();
    EXPECT_EQ(UpdateObjectGeometry(*shape, true, false), 1);
    EXPECT_EQ(shape->link->connectionCount, 1);
    EXPECT_EQ(shape->link->connections[0].connector.object, connector.get());
    // The centred start takes the shape's side facing the free end: the bottom midpoint.
    EXPECT_EQ(data->start.x, 50);
    EXPECT_EQ(data->start.y, 100);
    EXPECT_EQ(data->start.side, kSideBottom);
    EXPECT_EQ(connector->frame.left, 50);
    EXPECT_EQ(connector->frame.top, 100);
}

}  // namespace
}  // namespace geometry
