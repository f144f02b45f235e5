// Preset shapes built into drawing objects: single parts, shaded groups and callouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "docmodel/environment.h"
#include "docmodel/object_ops.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/presetshade.h"
#include "geometry/presetshape.h"

namespace geometry {
namespace {

using docmodel::ObjectPtr;

// Makes a preset object with a visible line and the given fill. The kind is set before the preset
// data is fetched, because that data belongs to the kind. A solid fill also gets a red value and a
// 55 in value18, so that a test can tell a fill copied whole from one that was rebuilt.
ObjectPtr Source(int type, RECT points, uint16_t fillType = 1) {
    ObjectPtr obj = docmodel::CreateDrawObject(0);
    obj->setKind(docmodel::kPreset);
    auto* d = obj->as<docmodel::PresetData>();
    d->shapeType = static_cast<int16_t>(type);
    d->shapeRect = points;
    d->line.style = 1;
    d->line.width = 20;
    d->fill = docmodel::FillRecord::OfType(fillType);
    if (auto* s = std::get_if<docmodel::SolidFill>(&d->fill.body)) {
        s->color.entry.red = 200;
        s->value18 = 55;
    }
    return obj;
}

// Fills in the adjusts alone; the other parameters keep their initial values.
PresetShapeParams Defaults(int type) {
    PresetShapeParams p;
    GetPresetShapeDefaultAdjusts(type, p.adjust);
    return p;
}

// Takes a group, since the member chain is dereferenced unchecked. The reference points into the
// object, so the object has to outlive it.
const docmodel::ObjectChain& Members(const ObjectPtr& o) {
    return *docmodel::GroupMembers(*o);
}

TEST(PresetBuild, NothingForWhatIsNoPreset) {
    EXPECT_EQ(CVelmarBasicShape::CreateShapeObject(nullptr, {}, false), nullptr);
    // Type 129 differs from the other four: the outline tests expect it to have geometry but no
    // parts, and without parts there is nothing to build.
    for (int type : {14, 20, 75, 150, 129}) {
        auto src = Source(type, {0, 0, 1000, 1000});
        EXPECT_EQ(CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(type), false), nullptr) << type;
    }
    // Here the kind alone is the reason for the refusal, as a plain rectangle holds no preset
    // data.
    auto rect = docmodel::CreateDrawObject(0);
    rect->setKind(docmodel::kRectangle);
    EXPECT_EQ(CVelmarBasicShape::CreateShapeObject(rect.get(), {}, false), nullptr);
}

TEST(PresetBuild, SinglePartsTakeTheLineAndFill) {
    auto src = Source(2, {100, 200, 2260, 1280});
    auto obj = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(2), false);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->kind, docmodel::kRectangle);
    // The far edges come out one less than in the source: 2260 becomes 2259 and 1280 becomes 1279.
    EXPECT_EQ(obj->frame, (RECT{100, 200, 2259, 1279}));
    const auto* d = obj->as<docmodel::RectData>();
    // The default adjust of 4000 is 370 thousandths of 10800. The box is about twice as wide as
    // high, so the value for the long direction is half of that, 185.
    EXPECT_EQ(d->roundV, 370);
    EXPECT_EQ(d->roundH, 185);
    EXPECT_EQ(d->line.style, 1);

    // The box measures 21601 by 21601, which gives an outline extent of 21600, so adjust units and
    // path units are the same size.
    src = Source(13, {100, 200, 21701, 21801});
    obj = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(13), false);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->kind, docmodel::kShape);
    const auto* path = obj->as<docmodel::PathData>();
    ASSERT_EQ(path->points.size(), 8u);
    EXPECT_EQ(path->points[0].x, 100);
    // The outline starts at (0, 5500) relative to the box; adding the source's first corner (100,
    // 200) gives (100, 5700).
    EXPECT_EQ(path->points[0].y, 5700);  // moved by the first point
    EXPECT_EQ(path->fillMode, 2);
}

TEST(PresetBuild, TheRecordsOwnAdjustsServeWhenNoneArePassed) {
    auto src = Source(2, {100, 200, 2260, 1280});
    auto* preset = src->as<docmodel::PresetData>();
    const PresetShapeParams params = Defaults(2);
    // Without this copy the record would not hold the default adjusts, and the two builds below
    // could not be compared.
    std::copy(params.adjust.begin(), params.adjust.end(), preset->adjust.begin());
    // The overload without parameters reads them from the record. It has to end at the same
    // rounding as the explicit call, and at 370 in particular, so that two equal but wrong results
    // do not pass.
    auto fromRecord = CVelmarBasicShape::CreateShapeObject(src.get(), false);
    auto passed = CVelmarBasicShape::CreateShapeObject(src.get(), params, false);
    ASSERT_NE(fromRecord, nullptr);
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(fromRecord->as<docmodel::RectData>()->roundV, passed->as<docmodel::RectData>()->roundV);
    EXPECT_EQ(fromRecord->as<docmodel::RectData>()->roundV, 370);
    preset->anchorAngle = -900;
    EXPECT_EQ(PresetShapeParamsOf(*preset).anchorAngle, -900);
}

TEST(PresetBuild, ObjectGeometryReachesPresetShapesThroughItsSeams) {
    // A rounded rectangle's one part keeps its place when its geometry is brought up to date.
    auto rounded = Source(2, {100, 200, 2260, 1280});
    const PresetShapeParams corners = Defaults(2);
    std::copy(corners.adjust.begin(), corners.adjust.end(), rounded->as<docmodel::PresetData>()->adjust.begin());
    // The update works on the preset itself, so the new rectangle is read from the source object
    // and not from a result.
    UpdateObjectGeometry(*rounded, false, true);
    EXPECT_EQ(rounded->rect, (RECT{100, 200, 2259, 1279}));

    auto src = Source(13, {100, 200, 21701, 21801});
    const PresetShapeParams params = Defaults(13);
    std::copy(params.adjust.begin(), params.adjust.end(), src->as<docmodel::PresetData>()->adjust.begin());
    auto path = ConvertObjectToPath(*src, false, false);
    ASSERT_NE(path, nullptr);
    EXPECT_NE(path.get(), src.get());
    // Either form of result is accepted: a single path, or a group when the shape has several
    // parts.
    EXPECT_FALSE(path->as<docmodel::PathData>() == nullptr && path->kind != docmodel::kGroup);
}

// Rounded rectangles and ellipses are single rectangle parts: a geometry update of the preset must
// keep them where the preset stands, not at the origin with no size.
TEST(PresetBuild, RectangleAndEllipsePartsKeepThePresetsPlace) {
    for (int type : {2, 3}) {
        auto src = Source(type, {100, 200, 2260, 1280});
        ASSERT_NE(BuildPresetShapeObject(*src, false), nullptr) << type;
        EXPECT_EQ(BuildPresetShapeObject(*src, false)->frame, (RECT{100, 200, 2259, 1279})) << type;
        // The update must arrive at the same frame as the direct build above, again one short of
        // the source's far edges.
        UpdateObjectGeometry(*src, false, true);
        EXPECT_EQ(src->frame, (RECT{100, 200, 2259, 1279})) << type;
    }
}

TEST(PresetBuild, ShadedCube) {
    // The expected shade words of the two sides depend on the fill type: a solid fill takes 228
    // and -72, while fill type 4 takes 382 and 333.
    struct Case {
        uint16_t fillType;
        int16_t side1, side2;
    } cases[] = {{1, 228, -72}, {4, 382, 333}};
    for (const auto& c : cases) {
        auto src = Source(16, {0, 0, 21601, 10801}, c.fillType);
        auto obj = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(16), false);
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(obj->kind, docmodel::kGroup);
        const auto* g = obj->as<docmodel::GroupData>();
        EXPECT_EQ(g->flagWord, 1);
        EXPECT_EQ(g->mainPart, 0);
        ASSERT_EQ(Members(obj).size(), 3u);
        const auto* srcFill = docmodel::ObjectFill(*src);
        // Part 0 is the main part, so its shade is compared with the source's own and not with a
        // fixed number.
        EXPECT_EQ(GetFillShadeWord(*docmodel::ObjectFill(*Members(obj)[0])), GetFillShadeWord(*srcFill));
        EXPECT_EQ(GetFillShadeWord(*docmodel::ObjectFill(*Members(obj)[1])), c.side1);
        EXPECT_EQ(GetFillShadeWord(*docmodel::ObjectFill(*Members(obj)[2])), c.side2);
        if (c.fillType == 1) {
            // Part 0 keeps the fill word for word; the others lose the word after the shade.
            EXPECT_EQ(std::get<docmodel::SolidFill>(docmodel::ObjectFill(*Members(obj)[0])->body).value18,
                      55);
            EXPECT_EQ(std::get<docmodel::SolidFill>(docmodel::ObjectFill(*Members(obj)[1])->body).value18, 0);
        }
    }
}

TEST(PresetBuild, BevelKeepsItsFaceLast) {
    auto src = Source(84, {0, 0, 1001, 1001});
    auto obj = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(84), false);
    ASSERT_NE(obj, nullptr);
    // The main part is counted from zero, so 4 is the fifth and last of the bevel's parts, and
    // index 3 below is the shaded part just before it.
    EXPECT_EQ(obj->as<docmodel::GroupData>()->mainPart, 4);
    EXPECT_EQ(GetFillShadeWord(*docmodel::ObjectFill(*Members(obj)[3])), -272);
}

TEST(PresetBuild, CalloutTextBoxIsBorderlessAndTheSourceStays) {
    auto src = Source(41, {0, 0, 21601, 10801});
    // A copy, taken before the build, because the text box loses its border through a line style
    // of 0 and that change must not reach the source.
    const docmodel::LineRecord before = src->as<docmodel::PresetData>()->line;
    auto first = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(41), false);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Members(first).size(), 2u);
    EXPECT_EQ(docmodel::ObjectLine(*Members(first)[0])->style, 0);
    EXPECT_EQ(docmodel::ObjectLine(*Members(first)[1])->style, 1);
    EXPECT_EQ(src->as<docmodel::PresetData>()->line, before);
    // Building again from the same source shows a leak that one build would hide: had the first
    // build cleared the source's line style, the callout line in part 1 would now come out as 0
    // too.
    auto second = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(41), false);
    EXPECT_EQ(docmodel::ObjectLine(*Members(second)[0])->style, 0);
    EXPECT_EQ(docmodel::ObjectLine(*Members(second)[1])->style, 1);
    // A callout whose box keeps its border.
    src = Source(47, {0, 0, 21601, 10801});
    auto bordered = CVelmarBasicShape::CreateShapeObject(src.get(), Defaults(47), false);
    EXPECT_EQ(docmodel::ObjectLine(*Members(bordered)[0])->style, 1);
}

TEST(PresetBuild, ExtrasFollowButNotTheTransform) {
    auto src = Source(3, {0, 0, 1000, 1000});
    src->transform.emplace();
    src->transform->rotation = 300;
    docmodel::InitTextLayout(*src, docmodel::DocEnvironment{});
    auto obj = CVelmarBasicShape::CreateShapeObject(src.get(), {}, false);
    ASSERT_NE(obj, nullptr);
    EXPECT_FALSE(obj->transform.has_value());
    EXPECT_TRUE(obj->textLayout.has_value());
    // With the last argument true the text layout stays behind as well; the transform is left out
    // even when it is false.
    obj = CVelmarBasicShape::CreateShapeObject(src.get(), {}, true);
    EXPECT_FALSE(obj->textLayout.has_value());
}

}  // namespace
}  // namespace geometry
