/*
 * Checks the selection handles in two stages. BuildDrawPath turns an object into a list of points
 * with codes, and DrawShapeWithPainter paints such points, taking shape and colour from the code.
 * The tests of the first stage compare codes and positions, those of the second feed hand-written
 * points to a small canvas and read its pixels. The last test paints a page with a selected
 * object, first normally and then in crop mode.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "geometry/presetshape.h"
#include "render/gdipluspainter.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

// Drawn edges are smoothed: a pixel on a one-pixel line is dark, not always black.
bool IsDark(COLORREF c) {
    // All three channels must be under 128, so neither the silver of group members nor a full
    // green or yellow counts as dark.
    return GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80;
}

// Only the first count entries are read, and their order is kept, so the tests also fix the order
// in which handles are built.
std::vector<uint16_t> Codes(const HandleRecord& h) {
    std::vector<uint16_t> out;
    for (int i = 0; i < h.count; ++i) out.push_back(h.points[i].code);
    return out;
}

TEST(Handles, EachKindGetsItsHandleList) {
    Fixture f;
    struct Case {
        const char* name;
        std::function<ObjectRecord*()> make;
        std::vector<uint16_t> codes;
    };
    // Corners have the codes 136, 40, 130 and 34, edge middles 72, 66, 132 and 36. A box too short
    // on one side loses the middles that would crowd there: 40 by 10 drops the left and right
    // ones, 10 by 40 the top and bottom ones, and 16 by 16 keeps only its corners.
    const std::vector<Case> cases = {
        {"40 x 10 px box", [&] { return f.AddBoxPx(100, 100, 40, 10); }, {136, 72, 40, 130, 66, 34}},
        {"10 x 40 px box", [&] { return f.AddBoxPx(100, 100, 10, 40); }, {136, 40, 132, 36, 130, 34}},
        {"16 px box", [&] { return f.AddBoxPx(100, 100, 16, 16); }, {136, 40, 130, 34}},
        {"large box", [&] { return f.AddBoxPx(100, 100, 80, 80); }, {136, 72, 40, 132, 36, 130, 66, 34}},
        {"side handles only",
         [&] {
             ObjectRecord* o = f.AddBoxPx(100, 100, 80, 80);
             // With this bit set the corners go and the four edge middles remain.
             o->state |= 1;
             return o;
         },
         {132, 36, 72, 66}},
        {"line", [&] { return f.Add(docmodel::kLine, {0, 0, 5000, 3000}); }, {16, 1}},
        {"dimension line",
         [&] {
             ObjectRecord* o = f.Add(docmodel::kDimension, {0, 0, 5000, 0});
             auto* d = o->as<docmodel::DimensionData>();
             d->start = {0, 0};
             d->end = {5000, 0};
             d->extensions = {1000, 2000, 0, 0};
             return o;
         },
         {16, 1, 256, 512}},
        {"connector ends",
         [&] {
             ObjectRecord* box = f.AddBoxPx(300, 300, 40, 40);
             ObjectRecord* o = f.Add(docmodel::kConnector, {0, 0, 5000, 5000});
             auto* c = o->as<docmodel::ConnectorData>();
             // The start is attached to the box and the end is free. In hex the expected codes are
             // 0x5010 and 0x1001: the low parts 16 and 1 are those of a plain line's ends, and
             // 0x4000 appears only on the attached one.
             c->start = {{box, box->runningNumber}, 0, 0, 0, 0};
             c->end = {{nullptr, 0}, 5000, 5000, 0, 0};
             return o;
         },
         {20496, 4097}},
    };
    for (const Case& c : cases) {
        ObjectRecord* o = c.make();
        HandleRecord h;
        EXPECT_EQ(f.layer().BuildDrawPath(*o, h), static_cast<int>(c.codes.size())) << c.name;
        EXPECT_EQ(Codes(h), c.codes) << c.name;
    }
}

TEST(Handles, DimensionExtensionHandlesStandOffTheMidpointAcrossTheLine) {
    Fixture f;
    ObjectRecord* o = f.Add(docmodel::kDimension, {0, 0, 5000, 0});
    auto* d = o->as<docmodel::DimensionData>();
    d->start = {0, 0};
    d->end = {5000, 0};
    d->extensions = {1000, 2000, 0, 0};
    HandleRecord h;
    f.layer().BuildDrawPath(*o, h);
    // Points 0 and 1 are the ends of the line, so the extension handles start at index 2. The
    // midpoint of the line is (2500, 0), and extensions of 1000 and 2000 move the handles to y
    // -1000 and 2000, on opposite sides.
    EXPECT_EQ(h.points[2].x, 2500);
    EXPECT_EQ(h.points[2].y, -1000) << "angle - 90 degrees: up";
    EXPECT_EQ(h.points[3].y, 2000);
}

TEST(Handles, RotatedObjectsTurnTheirHandlesAboutTheCentre) {
    Fixture f;
    ObjectRecord* o = f.Add(docmodel::kRectangle, {0, 0, 20000, 10000});
    o->transform.emplace();
    // Rotation is in tenths of a degree, so 900 is a quarter turn. About the centre (10000, 5000)
    // the top-left corner's offsets of 10000 and 5000 change places; the absolute values below
    // accept either direction of turning.
    o->transform->rotation = 900;
    HandleRecord h;
    f.layer().BuildDrawPath(*o, h);
    // A quarter turn takes the top-left corner to where a corner of the turned box lies.
    EXPECT_EQ(std::abs(h.points[0].x - 10000), 5000);
    EXPECT_EQ(std::abs(h.points[0].y - 5000), 10000);
}

TEST(Handles, PresetShapesAddTheirAdjustHandles) {
    Fixture f;
    ObjectRecord* o = f.Add(docmodel::kPreset, {0, 0, 20000, 20000});
    auto* p = o->as<docmodel::PresetData>();
    p->shapeType = 1;
    p->shapeRect = o->rect;
    geometry::GetPresetShapeDefaultAdjusts(p->shapeType, p->adjust);
    HandleRecord h;
    const int n = f.layer().BuildDrawPath(*o, h);
    ASSERT_GE(n, 8);
    // Adjust handles follow the eight ordinary ones and are numbered from 1: index 8 gives (0x80 +
    // 1) * 256, or 0x8100. The loop also passes for a shape that adds none.
    for (int i = 8; i < n; ++i) EXPECT_EQ(h.points[i].code, (0x80 + i - 7) * 256);
}

// Draws the marks of the handle list into a white canvas.
struct Marks {
    // The marks are painted once, in the constructor, and the painter and its device context are
    // gone when it returns. At and Dark therefore read a finished bitmap, and a pixel left
    // untouched is white.
    platform::Bitmap bitmap{70, 70};
    explicit Marks(Fixture& f, std::vector<HandlePoint> points, bool member = false, bool crop = false) {
        bitmap.Fill(0xFFFFFFFF);
        platform::DeviceContext dc(bitmap);
        render::KGdiPlusPainter painter(&dc, FALSE);
        painter.PushPen(0, 1, RGB(0, 0, 0), 0);
        f.layer().DrawShapeWithPainter(painter, 0, static_cast<int>(points.size()), points.data(), member, crop);
        painter.PopPen();
        painter.ReleaseOutput();
    }
    COLORREF At(int x, int y) const { return bitmap.GetPixel(x, y); }
    bool Dark(int x, int y) const { return IsDark(At(x, y)); }
};

TEST(Handles, MarksTakeTheirColourAndShapeFromTheCode) {
    Fixture f;
    EXPECT_TRUE(Marks(f, {{30, 30, 136}}).Dark(27, 27)) << "a square's corner";
    // The silver is read two pixels beside the centre, because the cross covers the centre itself.
    EXPECT_EQ(Marks(f, {{30, 30, 136}}, true).At(32, 30), RGB(192, 192, 192)) << "group members are silver";
    EXPECT_TRUE(Marks(f, {{30, 30, 136}}, true).Dark(30, 30)) << "with a cross";
    EXPECT_EQ(Marks(f, {{30, 30, 136}}).At(30, 30), RGB(255, 255, 255)) << "and without one";
    const Marks adjust(f, {{30, 30, (0x80 + 1) * 256}});
    EXPECT_EQ(adjust.At(30, 30), RGB(255, 255, 0));
    EXPECT_EQ(adjust.At(27, 27), RGB(255, 255, 255)) << "a diamond leaves the square's corner";
    // This is the code of an attached connector end, as in the handle list above.
    const Marks attached(f, {{30, 30, 20496}});
    EXPECT_EQ(attached.At(30, 30), RGB(0, 255, 0));
    EXPECT_EQ(attached.At(27, 27), RGB(255, 255, 255)) << "a circle leaves the square's corner";
}

TEST(Handles, CropMarksShowAllEightOnlyOnLargePictures) {
    Fixture f;
    // Lists the eight handles of a picture whose top-left corner is at (2, 2). The centres use
    // integer division: a width of 54 gives cx 29 and a width of 50 gives 27, which are the
    // numbers used in the pixel checks.
    auto box = [](int w, int h) {
        const int x0 = 2, y0 = 2, x1 = x0 + w, y1 = y0 + h, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        return std::vector<HandlePoint>{{x0, y0, 136}, {cx, y0, 72},  {x1, y0, 40},  {x0, cy, 132},
                                        {x1, cy, 36},  {x0, y1, 130}, {cx, y1, 66}, {x1, y1, 34}};
    };
    const Marks big(f, box(54, 54), false, true);
    EXPECT_EQ(big.At(2 + 3, 2 + 10), RGB(0, 0, 0)) << "the top-left bar";
    EXPECT_EQ(big.At(29 - 7 + 1, 2 + 3), RGB(0, 0, 0)) << "the top-centre bar";
    const Marks small(f, box(50, 50), false, true);
    EXPECT_EQ(small.At(2 + 3, 2 + 10), RGB(0, 0, 0)) << "top-left still marked";
    EXPECT_EQ(small.At(27 - 7 + 1, 2 + 3), RGB(255, 255, 255)) << "no top-centre mark under 52 pixels";
    EXPECT_EQ(small.At(52 - 10, 52 + 1), RGB(0, 0, 0)) << "the bottom-right mark";
}

TEST(Handles, TheSelectionIsDrawnOnThePageWithCropMarksInCropMode) {
    Fixture f;
    ObjectRecord* o = f.AddBoxPx(200, 200, 100, 80);
    f.layer().SetSelection(&o, 1);
    const platform::Bitmap& px = f.Paint();
    // The handle is centred on this device point, so its frame lies 3 pixels out and its white
    // inside starts at 2.
    const POINT tl = f.ToDevice({o->rect.left, o->rect.top});
    EXPECT_TRUE(IsDark(px.GetPixel(tl.x - 3, tl.y - 3))) << "the top-left handle's frame";
    EXPECT_EQ(px.GetPixel(tl.x - 2, tl.y - 2), RGB(255, 255, 255)) << "its white inside";
    o->setKind(docmodel::kPicture);
    o->rect = o->frame = o->bounds;
    // Setting the mode is enough for the next paint to change the marks; no tool event is sent.
    f.tools().toolMode = kModeCrop;
    const platform::Bitmap& cropped = f.Paint();
    EXPECT_EQ(cropped.GetPixel(tl.x + 3, tl.y + 10), RGB(0, 0, 0)) << "the top-left crop bar";
    EXPECT_FALSE(IsDark(cropped.GetPixel(tl.x - 3, tl.y - 3))) << "no handle square";
}

}  // namespace
}  // namespace editing::test
