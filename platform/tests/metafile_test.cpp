/*
 * Builds small enhanced and Windows metafiles in memory, plays them onto a white bitmap and checks
 * chosen pixels, ink counts and the returned statistics. The writers collect records and Finish
 * turns them into bytes, which the players draw through a Canvas whose bitmap the tests then read.
 * Records play in order, so an object is made first, selected next and used last. Tables pair a
 * function that writes records with pixels that must be painted or stay clear. Later tests wrap
 * vector records into a comment record with PlusComment, so that one picture can carry vector
 * records, plain records or both.
 */
#include "platform/metafile.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "platform/dc.h"
#include "platform/tests/picture_fixtures.h"
#include "platform/tests/support/metafile_writer.h"

using namespace platform;
using mftest::EmfWriter;
using mftest::P16;
using mftest::WmfWriter;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// EMF record numbers the tests write.
enum : uint32_t {
    kPolygon16 = 86,
    kSetWindowExt = 9,
    kSetViewportExt = 11,
    kSetMapMode = 17,
    kSetWorld = 35,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kEllipse = 42,
    kRectangle = 43,
    kPie = 47,
    kIntersectClip = 30,
    kExcludeClip = 29,
    kSaveDc = 33,
    kRestoreDc = 34,
    kMoveTo = 27,
    kLineTo = 54,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kComment = 70,
    kSetTextColor = 24,
    kSetBkMode = 18,
    kPolyPolygon16 = 91,
};
// Stock objects are named by an index with the top bit set, so the null pen needs no create record
// and takes no slot in the object table.
constexpr int32_t kNullPen = int32_t(0x80000008);

// A white bitmap with a device context drawing on it. The bitmap must stay declared before the
// context: members are built in the order of declaration, and the context is built on the bitmap.
struct Canvas {
    Bitmap bmp;
    DeviceContext dc;
    Canvas(int w, int h) : bmp(w, h), dc(bmp) { bmp.Fill(0xFFFFFFFF); }
    COLORREF At(int x, int y) const { return bmp.GetPixel(x, y); }
    // Ink (non-white) pixels inside and outside a rectangle.
    std::pair<int, int> Ink(const RECT& r) const {
        // The right and bottom edges are outside the rectangle, as usual for a RECT: a box from 18
        // to 100 counts columns 18 to 99. The conditional chooses which of the two counters a
        // pixel raises.
        int in = 0, out = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (At(x, y) != kWhite)
                    ++(x >= r.left && x < r.right && y >= r.top && y < r.bottom ? in : out);
        return {in, out};
    }
};

// A solid red brush selected and the pen removed.
void RedFill(EmfWriter& w) {
    // The brush takes slot 1, so a case that needs a second brush beside it makes that one in slot
    // 2. Without a pen there is no outline, which would otherwise paint black next to the probed
    // pixels.
    w.Rec(kCreateBrush, {1, 0, int32_t(kRed), 0});
    w.Rec(kSelectObject, {1});
    w.Rec(kSelectObject, {kNullPen});
}

MetafileStats PlayEmf(Canvas& c, const mftest::Bytes& emf) {
    // The picture is stretched over the whole bitmap, so the size of the canvas sets the scale:
    // 100 page pixels on a canvas of 200 double every coordinate.
    return PlayEnhMetafile(c.dc, emf, RECT{0, 0, c.bmp.Width(), c.bmp.Height()});
}

// One picture and the pixels that judge it. A point with a negative x is a placeholder and is not
// probed, for cases that have nothing to check on that side.
struct PixelCase {
    const char* name;
    void (*write)(EmfWriter&);
    POINT inked[2];  // target pixels that must be red
    POINT clear[2];  // target pixels that must stay white
};

// Each picture is 100 x 100 page pixels played into a 200 x 200 target.
const PixelCase kEmfCases[] = {
    {"polygon",
     [](EmfWriter& w) {
         RedFill(w);
         // Four words of bounds and the point count come before the points. The square from 10 to
         // 50 lands on 20 to 100 in the target, so (30, 30) and (90, 90) are inside while (10, 10)
         // and (110, 110) are outside.
         w.Rec(kPolygon16, {0, 0, 0, 0, 4, P16(10, 10), P16(50, 10), P16(50, 50), P16(10, 50)});
     },
     {{30, 30}, {90, 90}},
     {{110, 110}, {10, 10}}},
    {"anisotropic window onto the viewport",
     [](EmfWriter& w) {
         RedFill(w);
         // Mode 8 is anisotropic and has to be set before the extents, which the default text mode
         // ignores. A window of 1000 units on a viewport of 100 makes ten units a page pixel, so
         // 500 to 900 becomes 50 to 90 on the page and 100 to 180 in the target.
         w.Rec(kSetMapMode, {8});
         w.Rec(kSetWindowExt, {1000, 1000});
         w.Rec(kSetViewportExt, {100, 100});
         w.Rec(kRectangle, {500, 500, 900, 900});
     },
     {{110, 110}, {170, 170}},
     {{90, 90}, {190, 190}}},
    {"world transform moves the shape",
     [](EmfWriter& w) {
         RedFill(w);
         // The last two numbers of the matrix are the shift, here 50 to the right. The rectangle
         // from 0 to 40 moves to 50 to 90 across and keeps its height, which is 100 to 180 by 0 to
         // 80 in the target.
         const float m[6] = {1, 0, 0, 1, 50, 0};
         mftest::Bytes b;
         for (float f : m) mftest::Put32(b, std::bit_cast<uint32_t>(f));
         w.Raw(kSetWorld, b);
         w.Rec(kRectangle, {0, 0, 40, 40});
     },
     {{110, 10}, {170, 70}},
     {{10, 10}, {90, 40}}},
    {"intersect clip cuts the ellipse",
     [](EmfWriter& w) {
         RedFill(w);
         // The clip ends at page x 50, which is target x 100. The probe at (110, 100) lies well
         // inside the ellipse, so it stays white only if the clip works.
         w.Rec(kIntersectClip, {0, 0, 50, 100});
         w.Rec(kEllipse, {0, 0, 100, 100});
     },
     {{60, 100}, {90, 100}},
     {{110, 100}, {150, 100}}},
    {"exclude clip leaves a hole",
     [](EmfWriter& w) {
         RedFill(w);
         // The hole from 40 to 60 covers 80 to 120 in the target, which holds both clear probes,
         // (100, 100) and (90, 110).
         w.Rec(kExcludeClip, {40, 40, 60, 60});
         w.Rec(kRectangle, {0, 0, 100, 100});
     },
     {{40, 40}, {150, 150}},
     {{100, 100}, {90, 110}}},
    {"filled path",
     [](EmfWriter& w) {
         RedFill(w);
         // Between the begin and end records the moves and lines are gathered and not drawn; the
         // fill record then paints the triangle. Its long edge runs where x + y is 200 in the
         // target: (150, 20) sums to 170 and is inside, (120, 120) sums to 240 and is outside.
         w.Rec(kBeginPath, {});
         w.Rec(kMoveTo, {0, 0});
         w.Rec(kLineTo, {100, 0});
         w.Rec(kLineTo, {0, 100});
         w.Rec(kCloseFigure, {});
         w.Rec(kEndPath, {});
         w.Rec(kFillPath, {0, 0, 0, 0});
     },
     {{20, 20}, {150, 20}},
     {{180, 180}, {120, 120}}},
    {"point kinds closing a figure in a path",
     [](EmfWriter& w) {
         RedFill(w);
         w.Rec(kBeginPath, {});
         // The last word packs one kind byte for each point, lowest byte first: 06, 02, 03, then a
         // padding 00. The closing bit in 03 does the work of the separate close record in the
         // case before, so the same triangle and the same probes apply.
         w.Rec(92,
               {0, 0, 0, 0, 3, P16(0, 0), P16(100, 0), P16(0, 100), 0x00030206});  // move, line, line+close
         w.Rec(kEndPath, {});
         w.Rec(kFillPath, {0, 0, 0, 0});
     },
     {{20, 20}, {150, 20}},
     {{180, 180}, {120, 120}}},
    {"pie takes the upper right quarter",
     [](EmfWriter& w) {
         RedFill(w);
         // After the box come the points that give the start and end directions, (100, 50) and
         // (50, 0). The arc runs counterclockwise from the right to the top, so the slice fills
         // target x 100 to 200 and y 0 to 100.
         w.Rec(kPie, {0, 0, 100, 100, 100, 50, 50, 0});
     },
     {{150, 60}, {120, 30}},
     {{50, 150}, {50, 50}}},
    {"restore brings the brush back",
     [](EmfWriter& w) {
         RedFill(w);
         w.Rec(kSaveDc, {});
         // The blue brush is made and selected after the save. Restoring with -1 goes back to the
         // latest saved state, in which the red brush was selected, so the rectangle must come out
         // red.
         w.Rec(kCreateBrush, {2, 0, int32_t(kBlue), 0});
         w.Rec(kSelectObject, {2});
         w.Rec(kRestoreDc, {-1});
         w.Rec(kRectangle, {0, 0, 100, 100});
     },
     {{10, 10}, {190, 190}},
     {{-1, -1}, {-1, -1}}},
    {"poly-polygon keeps the inner ring open under alternate fill",
     [](EmfWriter& w) {
         RedFill(w);
         // After the bounds come the number of rings, the total of points, the points in each ring
         // and then the points themselves. The inner ring covers 50 to 150 in the target; under
         // alternate fill a spot enclosed twice stays open, so (100, 100) is white.
         w.Rec(kPolyPolygon16, {0, 0, 0, 0, 2, 8, 4, 4, P16(0, 0), P16(100, 0), P16(100, 100), P16(0, 100),
                                P16(25, 25), P16(75, 25), P16(75, 75), P16(25, 75)});
     },
     {{20, 20}, {180, 100}},
     {{100, 100}, {60, 140}}},
    {"hatch in transparent mode leaves the gaps",
     [](EmfWriter& w) {
         RedFill(w);
         w.Rec(kRectangle, {0, 0, 100, 100});
         // In transparent mode the hatch paints its lines and leaves the gaps as they were, here
         // red from the first rectangle. The probes find white on target rows 12 and 20 and red on
         // rows 10 and 13: the lines keep a spacing of eight target pixels and are not doubled
         // with the picture.
         w.Rec(kSetBkMode, {1});
         w.Rec(kCreateBrush, {2, 2, int32_t(kWhite), 0});  // horizontal white lines
         w.Rec(kSelectObject, {2});
         w.Rec(kRectangle, {0, 0, 100, 100});
     },
     {{10, 10}, {10, 13}},
     {{10, 12}, {50, 20}}},
    {"comment between records is passed over",
     [](EmfWriter& w) {
         RedFill(w);
         // The comment holds the signature that PlusComment writes too, but just four bytes after
         // it, fewer than the twelve of a vector record's head. The rectangle that follows must
         // still be drawn.
         w.Rec(kComment, {8, 0x2B464D45, 0x40010000});
         w.Rec(kRectangle, {0, 0, 50, 50});
     },
     {{10, 10}, {90, 90}},
     {{110, 110}, {150, 20}}},
};

TEST(EmfPlayer, RecordGroupsDrawWhereTheyShould) {
    for (const PixelCase& pc : kEmfCases) {
        SCOPED_TRACE(pc.name);
        EmfWriter w(100, 100);
        pc.write(w);
        Canvas c(200, 200);
        const MetafileStats s = PlayEmf(c, w.Finish());
        // A picture that draws the right pixels but is reported as damaged still fails, so the
        // writers have to produce well-formed records.
        EXPECT_FALSE(s.damaged);
        for (POINT p : pc.inked) {
            if (p.x >= 0) {
                EXPECT_EQ(c.At(p.x, p.y), kRed) << p.x << "," << p.y;
            }
        }
        for (POINT p : pc.clear) {
            if (p.x >= 0) {
                EXPECT_EQ(c.At(p.x, p.y), kWhite) << p.x << "," << p.y;
            }
        }
    }
}

TEST(EmfPlayer, TextOfAKnownFaceLandsInItsBox) {
    struct Case {
        const char* name;
        int escapement, x, y;
        std::u16string text;
        RECT box;
    } cases[] = {
        {"level", 0, 20, 20, u"HH", {18, 20, 100, 62}},
        // Turned a quarter to the left, the line rises from the reference; its top edge runs through
        // it, so the glyphs lie to its right with their tops facing left.
        {"quarter turn", 900, 60, 180, u"HH", {58, 90, 102, 182}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EmfWriter w(200, 200);
        // The escapement counts tenths of a degree, so 900 is a quarter turn counterclockwise. A
        // negative height asks for the height of the characters and not of the whole cell.
        w.Font(1, -40, u"Arial", k.escapement);
        w.Rec(kSelectObject, {1});
        w.Rec(kSetBkMode, {1});
        w.Rec(kSetTextColor, {0});
        w.TextW(k.x, k.y, k.text);
        Canvas c(200, 200);
        PlayEmf(c, w.Finish());
        const auto [in, out] = c.Ink(k.box);
        // The two checks work together: the first fails when no text was drawn, the second when
        // any of it strays from its box.
        EXPECT_GT(in, 200);
        EXPECT_EQ(out, 0);
    }
}

// The same text drawn straight on a DC in `face`, for comparing pixel for pixel.
Bitmap Reference(const char* face, int height, int x, int y, std::u16string_view text) {
    // The size has to match the canvas of the test that compares against it, 200 x 60. Drawing
    // straight on the context leaves the player out, so a difference points at how the player
    // chose the face, the characters or the place.
    Canvas c(200, 60);
    LOGFONTA lf;
    lf.lfHeight = height;
    SetFaceName(lf, face);
    c.dc.SelectFont(Font::FromLogFont(lf));
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(x, y, text);
    return c.bmp;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    // Walks over the size of the first bitmap alone, so both must be equally large.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

TEST(EmfPlayer, TextDecodesByItsFontsCharsetAndSymbolFacesDrawTheirSigns) {
    struct Case {
        const char* name;
        std::u16string face;
        uint8_t charset;
        std::string bytes;  // 8-bit record; empty: the UTF-16 record with `units`
        std::u16string units;
        const char* drawnFace;
        std::u16string drawn;
    } cases[] = {
        {"ANSI charset", u"Arial", 0, "Poincar\xE9", u"", "Arial", u"Poincaré"},
        {"Greek charset", u"Arial", 161, "\xE1\xE2\xE3", u"", "Arial", u"αβγ"},
        {"default charset is the Korean code page", u"Arial", 1, "\xB1\xBC", u"", "Arial", u"굴"},
        {"Symbol face, 8-bit", u"Symbol", 2, "a\xB7p", u"", "Symbola", u"α•π"},
        {"Symbol face, private-use codes", u"Symbol", 2, "", u"\uF061\uF0E5", "Symbola", u"α∑"},
        {"symbol charset in another face", u"MT Extra", 2, "D", u"", "Symbola", u"Δ"},
        {"Wingdings bullets", u"Wingdings", 2, "\x6C\xA7\xFC", u"", "Symbola", u"●▪✔"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The picture is as large as its canvas, so nothing is scaled and the result can be
        // compared exactly with text drawn straight on a context.
        EmfWriter w(200, 60);
        w.Font(1, -30, k.face, 0, k.charset);
        w.Rec(kSelectObject, {1});
        w.Rec(kSetBkMode, {1});
        w.Rec(kSetTextColor, {0});
        // The cases with 8-bit text need the charset of the font to become characters: the two
        // bytes B1 BC are a single Korean syllable under the default charset. The one case without
        // such bytes sends UTF-16 units from the private-use area, U+F000 plus the symbol code,
        // and must reach the same signs.
        if (k.bytes.empty()) {
            w.TextW(10, 10, k.units);
        } else {
            w.TextA(10, 10, k.bytes);
        }
        Canvas c(200, 60);
        PlayEmf(c, w.Finish());
        // Two blank bitmaps would also be equal, so the ink is counted before the comparison.
        EXPECT_GT(c.Ink(RECT{0, 0, 200, 60}).first, 50);
        EXPECT_TRUE(SamePixels(c.bmp, Reference(k.drawnFace, -30, 10, 10, k.drawn)));
    }
}

// A 20-unit geometric pen from (20, 50) to (80, 50), the picture doubled onto the target.
TEST(EmfPlayer, WidePenEndCaps) {
    struct Case {
        const char* name;
        int32_t cap;
        // In target pixels the pen is 40 wide and the line starts at x 40, y 100. A square cap
        // reaches back to x 20 over the full width and covers both probes. A round cap has radius
        // 20: (25, 83) is 15 across and 17 up, almost 23 away, so it stays clear, while (25, 100)
        // is 15 away and inked. A flat cap ends at x 40 and covers neither.
        bool cornerInked, besideInked;  // (25, 83) beyond the end's corner; (25, 100) beyond its middle
    } cases[] = {
        {"square", 0x100, true, true},
        {"round", 0x000, false, true},
        {"flat", 0x200, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EmfWriter w(100, 100);
        // The zeros after the slot say that no bitmap comes with the pen. The style joins the
        // geometric bit 0x10000 with the cap; a geometric width is measured in page units, so it
        // doubles with the picture.
        w.Rec(95, {1, 0, 0, 0, 0, 0x10000 | k.cap, 20, 0, int32_t(kRed), 0, 0});
        w.Rec(kSelectObject, {1});
        w.Rec(kMoveTo, {20, 50});
        w.Rec(kLineTo, {80, 50});
        Canvas c(200, 200);
        PlayEmf(c, w.Finish());
        EXPECT_EQ(c.At(100, 100), kRed);
        EXPECT_EQ(c.At(25, 83) == kRed, k.cornerInked);
        EXPECT_EQ(c.At(25, 100) == kRed, k.besideInked);
        EXPECT_EQ(c.At(100, 75), kWhite);
    }
}

// Vertices of the gradient record: x, y and 16-bit red, green, blue (alpha 0).
void PutVertex(mftest::Bytes& b, int x, int y, COLORREF c) {
    mftest::Put32(b, uint32_t(x));
    mftest::Put32(b, uint32_t(y));
    // Moving each channel up by eight bits turns 0 to 255 into 0 to 0xFF00, the range in which the
    // record keeps its colours.
    for (int v : {int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)), 0}) mftest::Put16(b, uint32_t(v) << 8);
}

TEST(EmfPlayer, GradientTrianglesAndRectanglesShadeBetweenTheirVertices) {
    // A triangle red - blue - green over the upper left half, 100 x 100 onto 100 x 100.
    {
        EmfWriter w(100, 100);
        // Sixteen bytes of bounds, then three vertices, one shape and mode 2 for triangles. After
        // the vertices come the indexes of the three corners.
        mftest::Bytes b(16, 0);
        for (uint32_t v : {3u, 1u, 2u}) mftest::Put32(b, v);
        PutVertex(b, 0, 0, kRed);
        PutVertex(b, 100, 0, kBlue);
        PutVertex(b, 0, 100, RGB(0, 255, 0));
        for (uint32_t v : {0u, 1u, 2u}) mftest::Put32(b, v);
        w.Raw(118, b);
        Canvas c(100, 100);
        EXPECT_FALSE(PlayEmf(c, w.Finish()).damaged);
        const COLORREF corner = c.At(1, 1), middle = c.At(33, 33);
        EXPECT_GT(GetRValue(corner), 240);
        EXPECT_LT(GetBValue(corner), 15);
        // The point (33, 33) is about the centroid of the triangle, where each corner weighs a
        // third: 255 / 3 is 85 in every channel.
        for (int ch : {int(GetRValue(middle)), int(GetGValue(middle)), int(GetBValue(middle))}) EXPECT_NEAR(ch, 85, 8);
        EXPECT_EQ(c.At(80, 80), kWhite);  // beyond the long edge
    }
    // A rectangle black to white across.
    {
        EmfWriter w(100, 100);
        mftest::Bytes b(16, 0);
        // Two vertices, one shape and mode 0, which shades from left to right. The vertices are
        // the opposite corners of the rectangle, so halfway across the grey is about 128 whatever
        // the row.
        for (uint32_t v : {2u, 1u, 0u}) mftest::Put32(b, v);
        PutVertex(b, 0, 0, 0);
        PutVertex(b, 100, 50, kWhite);
        for (uint32_t v : {0u, 1u}) mftest::Put32(b, v);
        w.Raw(118, b);
        Canvas c(100, 100);
        PlayEmf(c, w.Finish());
        EXPECT_LT(GetRValue(c.At(2, 10)), 10);
        EXPECT_NEAR(GetRValue(c.At(50, 10)), 128, 4);
        // The red value is repeated in all three channels, so this holds only if the pixel is a
        // true grey.
        EXPECT_EQ(c.At(50, 10), RGB(GetRValue(c.At(50, 10)), GetRValue(c.At(50, 10)), GetRValue(c.At(50, 10))));
        EXPECT_EQ(c.At(50, 70), kWhite);  // below the rectangle
    }
}

TEST(EmfPlayer, PolyTextDrawsEachOfItsTexts) {
    EmfWriter w(200, 200);
    w.Font(1, -40, u"Arial");
    w.Rec(kSelectObject, {1});
    w.Rec(kSetBkMode, {1});
    w.Rec(kSetTextColor, {0});
    mftest::Bytes b(16, 0);
    for (uint32_t v : {1u, 0u, 0u, 2u}) mftest::Put32(b, v);  // graphics mode, scales, two texts
    const POINT at[2] = {{10, 10}, {110, 110}};
    // Each text takes ten words: position, length, offset of its characters, options, a rectangle
    // and the offset of its spacing. The offsets count from the start of the record: 8 for type
    // and size, 16 for bounds, 16 for the four words above and 2 x 40 for the entries give 120,
    // and the second string follows 4 bytes later.
    for (int i = 0; i < 2; ++i) {
        for (uint32_t v : {uint32_t(at[i].x), uint32_t(at[i].y), 1u, uint32_t(120 + 4 * i), 0u, 0u, 0u, 0u, 0u, 0u})
            mftest::Put32(b, v);
    }
    for (int i = 0; i < 2; ++i) {
        mftest::Put16(b, u'H');
        // A zero unit pads each one-letter string to four bytes, which is why the offsets step by
        // four.
        mftest::Put16(b, 0);
    }
    w.Raw(97, b);
    Canvas c(200, 200);
    EXPECT_FALSE(PlayEmf(c, w.Finish()).damaged);
    const auto [first, outFirst] = c.Ink({5, 5, 60, 60});
    const auto [second, outSecond] = c.Ink({105, 105, 160, 160});
    EXPECT_GT(first, 100);
    EXPECT_GT(second, 100);
    // Ink outside the first box must equal the ink inside the second and the other way round, so a
    // stray pixel anywhere else breaks both equalities.
    EXPECT_EQ(outFirst, second);  // nothing outside the two boxes
    EXPECT_EQ(outSecond, first);
}

// Turned text keeps the background and the clip of level text.
TEST(EmfPlayer, TurnedTextIsClippedAndFilledLikeLevelText) {
    // Draws the same turned text with the given options and background mode. The rectangle from
    // row 140 down is passed every time, but it takes effect only through the clipping or the
    // opaque option.
    auto play = [](uint32_t options, int bkMode) {
        EmfWriter w(200, 200);
        w.Font(1, -40, u"Arial", 900);
        w.Rec(kSelectObject, {1});
        w.Rec(kSetBkMode, {bkMode});
        w.Rec(25, {int32_t(kRed)});  // background colour
        w.Rec(kSetTextColor, {0});
        w.TextW(60, 180, u"HH", options, RECT{0, 140, 200, 200});
        auto c = std::make_unique<Canvas>(200, 200);
        PlayEmf(*c, w.Finish());
        return c;
    };
    auto red = [](const Canvas& c, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x) n += c.At(x, y) == kRed;
        return n;
    };
    const auto opaque = play(0, 2);
    // Mode 2 fills the background of the text in red. The fill must follow the turned cell, so
    // there is plenty of red on rows 90 to 181 and none above row 80.
    EXPECT_GT(red(*opaque, 90, 182), 300);  // the turned cell behind the glyphs
    EXPECT_EQ(red(*opaque, 0, 80), 0);
    const auto clipped = play(ETO_CLIPPED, 1);
    // The clip rectangle stays level while the text turns: no ink may be left above row 140, and
    // some must remain below it.
    EXPECT_EQ(clipped->Ink({0, 0, 200, 140}).first, 0);
    EXPECT_GT(clipped->Ink({0, 140, 200, 200}).first, 50);
    // The background mode is transparent here, so red can only come from the option's rectangle.
    // The probe at x 10 lies far to the left of the text, and row 130 is above the rectangle.
    const auto filled = play(ETO_OPAQUE, 1);
    EXPECT_EQ(filled->At(10, 150), kRed);  // the rectangle, level
    EXPECT_EQ(filled->At(10, 130), kWhite);
}

TEST(EmfPlayer, StretchedBitmapKeepsItsQuadrants) {
    EmfWriter w(100, 100);
    // The pixels are given from the top row down with red in the highest byte, the reverse of a
    // COLORREF: 0xFF0000 here is kRed. Each pixel grows to a square of 50, and the probes sit at
    // the centres.
    w.StretchDib(0, 0, 100, 100, mftest::MakeDib(2, 2, {0xFF0000, 0x0000FF, 0x00FF00, 0x000000}), 2, 2);
    Canvas c(100, 100);
    PlayEmf(c, w.Finish());
    EXPECT_EQ(c.At(25, 25), kRed);
    EXPECT_EQ(c.At(75, 25), kBlue);
    EXPECT_EQ(c.At(25, 75), RGB(0, 255, 0));
    EXPECT_EQ(c.At(75, 75), RGB(0, 0, 0));
}

TEST(EmfPlayer, BadObjectIndexesAndUnknownRecordsAreSkipped) {
    // The object table is declared with 4 entries. The four records that follow are the ones
    // counted as skipped: an index past the table, an empty slot, a huge index and an unknown
    // record type. Playing must go on after them, as the red rectangle shows.
    EmfWriter w(100, 100, 4);
    w.Rec(kCreateBrush, {9, 0, int32_t(kBlue), 0});  // past the table
    w.Rec(kSelectObject, {3});                       // empty slot
    w.Rec(kSelectObject, {0x7FFFFFFF});
    w.Rec(500, {1, 2, 3});
    RedFill(w);
    w.Rec(kRectangle, {0, 0, 100, 100});
    Canvas c(100, 100);
    const MetafileStats s = PlayEmf(c, w.Finish());
    EXPECT_EQ(s.skipped, 4);
    EXPECT_FALSE(s.damaged);
    EXPECT_EQ(c.At(50, 50), kRed);
}

TEST(EmfPlayer, DamagedRecordStopsAfterWhatCameBefore) {
    EmfWriter w(100, 100);
    RedFill(w);
    w.Rec(kRectangle, {0, 0, 50, 50});
    mftest::Bytes emf = w.Finish();
    // A polygon claiming more points than its record holds, then a record running past the end.
    mftest::Bytes bad;
    for (uint32_t v : {uint32_t(kPolygon16), 32u, 0u, 0u, 0u, 0u, 1000000u, 0u, 43u, 4000u})
        mftest::Put32(bad, v);
    // The end record is 20 bytes long, so the bad records go in right before it and after the good
    // rectangle. The polygon claims a million points in a record of 32 bytes that holds one, and
    // the next record claims 4000 bytes.
    emf.insert(emf.end() - 20, bad.begin(), bad.end());
    Canvas c(100, 100);
    const MetafileStats s = PlayEmf(c, emf);
    EXPECT_TRUE(s.damaged);
    // What was drawn before the damage stays on the canvas.
    EXPECT_EQ(c.At(25, 25), kRed);
    EXPECT_EQ(c.At(75, 75), kWhite);
}

TEST(MetafilePlayers, EveryTruncationPlaysWithoutHarm) {
    EmfWriter e(100, 100);
    RedFill(e);
    e.Rec(kPolyPolygon16, {0, 0, 0, 0, 1, 3, 3, P16(0, 0), P16(9, 0), P16(0, 9)});
    e.TextW(1, 1, u"ab");
    e.StretchDib(0, 0, 10, 10, mftest::MakeDib(1, 1, {0}), 1, 1);
    const mftest::Bytes emf = e.Finish();
    WmfWriter w;
    w.Rec(0x02FC, {0, 0xFF, 0, 0});
    w.Rec(0x012D, {0});
    w.Rec(0x0538, {1, 3, 0, 0, 9, 0, 0, 9});
    w.Rec(0x0521, {2, 'a' | 'b' << 8, 1, 1});
    const mftest::Bytes wmf = w.Finish();
    for (const mftest::Bytes* whole : {&emf, &wmf}) {
        // Cuts the file at each length from nothing at all to the whole file, so a cut falls
        // inside every header, count and payload. No pixel is checked: the test passes when each
        // of the calls comes back.
        for (size_t n = 0; n <= whole->size(); ++n) {
            Canvas c(20, 20);
            PlayMetafileInto(c.dc, std::span(whole->data(), n), RECT{0, 0, 20, 20});
        }
    }
}

// Windows metafiles: a rectangle in 1000-unit space drawn into a 100-pixel target.
TEST(WmfPlayer, PlaceableAndPlainMetafilesScaleIntoTheTarget) {
    struct Case {
        const char* name;
        bool placeable;
        bool window;
    } cases[] = {{"placeable", true, false}, {"plain with its window", false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WmfWriter w;
        // The plain file has no placement head, so its size has to come from the window origin and
        // extent records. Records of this format list their arguments in reverse, y before x and
        // the last argument first.
        if (k.window) {
            w.Rec(0x0103, {8});           // anisotropic
            w.Rec(0x020B, {0, 0});        // window origin
            w.Rec(0x020C, {1000, 1000});  // window extent
        }
        w.Rec(0x02FC, {0, 0xFF, 0, 0});  // solid red brush
        // Objects take slots in the order in which they are made, the brush 0 and the pen 1, and
        // are selected by slot. The colour above is split into a low and a high word, so 0xFF, 0
        // is red.
        w.Rec(0x012D, {0});
        w.Rec(0x02FA, {5, 0, 0, 0, 0});  // null pen
        w.Rec(0x012D, {1});
        w.Rec(0x041B, {1000, 1000, 500, 500});  // rectangle (bottom, right, top, left)
        const RECT bounds{0, 0, 1000, 1000};
        const mftest::Bytes wmf = w.Finish(k.placeable ? &bounds : nullptr);
        const MetafileInfo info = QueryMetafile(wmf);
        EXPECT_EQ(info.bounds.right, 1000);
        Canvas c(100, 100);
        const MetafileStats s = PlayMetafileInto(c.dc, wmf, RECT{0, 0, 100, 100});
        EXPECT_FALSE(s.damaged);
        // A thousand units on 100 pixels make ten units a pixel, so the rectangle from 500 to 1000
        // covers 50 to 100.
        EXPECT_EQ(c.At(75, 75), kRed);
        EXPECT_EQ(c.At(45, 45), kWhite);
    }
}

// With just two slots the table is full after red and blue. Green can be made only because slot 0
// was freed, and it must land there, as the selection of slot 0 checks. The brush after it finds
// no free slot and is the one skipped record.
TEST(WmfPlayer, DeletedSlotIsReusedByTheNextObject) {
    WmfWriter w(2);
    w.Rec(0x02FC, {0, 0xFF, 0, 0});    // red into slot 0
    w.Rec(0x02FC, {0, 0, 0xFF, 0});    // blue into slot 1
    w.Rec(0x01F0, {0});                // delete slot 0
    w.Rec(0x02FC, {0, 0xFF00, 0, 0});  // green takes slot 0
    w.Rec(0x02FC, {0, 0, 0, 0});       // table full: nothing made
    w.Rec(0x012D, {0});
    w.Rec(0x041B, {10, 10, 0, 0});
    Canvas c(10, 10);
    const MetafileStats s = PlayWinMetafile(c.dc, w.Finish());
    EXPECT_EQ(s.skipped, 1);
    EXPECT_EQ(c.At(5, 5), RGB(0, 255, 0));
}

TEST(MetafilePlayers, LargestDeclaredTablesHoldWhatTheRecordsMake) {
    // A damaged header may declare the largest table with thousands of objects made into it: each
    // takes the lowest free slot, and a slot at the table's far end is still there.
    WmfWriter w(0xFFFF);
    for (int i = 0; i < 4000; ++i) w.Rec(0x02FC, {0, 0, 0xFF, 0});  // blue brushes into slots 0..3999
    w.Rec(0x01F0, {5});                                               // delete slot 5
    w.Rec(0x02FC, {0, 0xFF, 0, 0});                                   // red takes slot 5
    w.Rec(0x02FC, {0, 0xFF00, 0, 0});                                 // green takes slot 4000
    // The picture has no bounds and no window of its own, so one unit is one pixel. Slot 5 paints
    // the left half and slot 4000 the right. No pen was removed, so the rectangles have an outline
    // and the probes keep away from the edges.
    w.Rec(0x012D, {5});
    w.Rec(0x041B, {10, 5, 0, 0});
    w.Rec(0x012D, {4000});
    w.Rec(0x041B, {10, 10, 0, 5});
    Canvas c(10, 10);
    const MetafileStats s = PlayWinMetafile(c.dc, w.Finish());
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(c.At(2, 5), kRed);
    EXPECT_EQ(c.At(7, 5), RGB(0, 255, 0));

    // An enhanced file names its slots itself. In a table of 0xFFFF entries the last index is
    // 0xFFFE; 0xFFFF is already past the end and is the one skipped record.
    EmfWriter e(10, 10, 0xFFFF);
    e.Rec(kCreateBrush, {0xFFFE, 0, int32_t(kRed), 0});
    e.Rec(kCreateBrush, {0xFFFF, 0, int32_t(kBlue), 0});  // past the table
    e.Rec(kSelectObject, {0xFFFE});
    e.Rec(kSelectObject, {kNullPen});
    e.Rec(kRectangle, {0, 0, 10, 10});
    Canvas d(10, 10);
    EXPECT_EQ(PlayEmf(d, e.Finish()).skipped, 1);
    EXPECT_EQ(d.At(5, 5), kRed);
}

TEST(WmfPlayer, PlaysOnTheCallersMappingAndLeavesItAsItWas) {
    WmfWriter w;
    // The file sets a window of 100 units on the caller's viewport of 20 pixels at (10, 10). Units
    // 50 to 100 therefore become pixels 20 to 30: (25, 25) is painted, (15, 15) and (31, 31) are
    // not.
    w.Rec(0x020C, {100, 100});
    w.Rec(0x02FC, {0, 0xFF, 0, 0});
    w.Rec(0x012D, {0});
    w.Rec(0x041B, {100, 100, 50, 50});
    Canvas c(40, 40);
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetViewportOrg(10, 10);
    c.dc.SetViewportExt(20, 20);
    PlayWinMetafile(c.dc, w.Finish());
    EXPECT_EQ(c.At(25, 25), kRed);
    EXPECT_EQ(c.At(15, 15), kWhite);
    EXPECT_EQ(c.At(31, 31), kWhite);
    EXPECT_EQ(c.dc.GetViewportOrg().x, 10);
    // The file set a window extent of 100 while it played, so finding 1 again shows that the
    // caller's state was put back.
    EXPECT_EQ(c.dc.GetWindowExt().cx, 1);
}

// The counterpart of PixelCase with one probe on each side and no doubling, so units and target
// pixels agree. The red brush is in slot 0 and the null pen in slot 1 before write runs, so the
// first object a case makes is in slot 2.
struct WmfCase {
    const char* name;
    void (*write)(WmfWriter&);
    POINT inked;  // 100 x 100 target pixels: must be red
    POINT clear;  // must stay white
};

// Records of a 100 x 100 unit window onto a 100-pixel target, after a red brush and a null pen.
const WmfCase kWmfCases[] = {
    {"intersect clip cuts the ellipse",
     [](WmfWriter& w) {
         // The clip lists bottom, right, top, left and ends at x 50. The ellipse would cover (70,
         // 50) without it.
         w.Rec(0x0416, {100, 50, 0, 0});
         w.Rec(0x0418, {100, 100, 0, 0});
     },
     {30, 50},
     {70, 50}},
    {"region object selected as the clip",
     [](WmfWriter& w) {
         // One scan from y 0 to 100 with the span x 60 to 100.
         w.Rec(0x06FF, {0, 6, 0, 0, 0, 1, 0, 60, 0, 100, 100, 2, 0, 100, 60, 100, 2});
         // The region took slot 2, and selecting it makes it the clip. The rectangle covers the
         // whole window but shows only from x 60 to 100.
         w.Rec(0x012C, {2});
         w.Rec(0x041B, {100, 100, 0, 0});
     },
     {80, 50},
     {30, 50}},
    {"chord keeps the segment of the arc",
     [](WmfWriter& w) {
         w.Rec(0x0830, {100, 50, 100, 50, 100, 100, 0, 0});
     },
     {20, 50},
     {90, 90}},
    {"brush in a palette colour",
     [](WmfWriter& w) {
         // Each palette entry is four bytes, red, green, blue and flags, so the word 0xFF00
         // followed by 0 is green and 0x00FF is red. The palette takes slot 2 and the brush slot
         // 3. The brush has 0x01 in the top byte of its colour, which makes the rest an index:
         // entry 1, red.
         w.Rec(0x00F7, {0x300, 2, 0xFF00, 0, 0x00FF, 0});  // palette: green, red
         w.Rec(0x0234, {2});
         w.Rec(0x0035, {});
         w.Rec(0x02FC, {0, 1, 0x0100, 0});  // PALETTEINDEX(1)
         w.Rec(0x012D, {3});
         w.Rec(0x041B, {50, 50, 0, 0});
     },
     {25, 25},
     {75, 75}},
    {"palette index past the palette takes its first entry",
     [](WmfWriter& w) {
         // The palette has a single entry, red, and the brush asks for entry 7. The animation
         // record offers green for entry 0, so a red square proves both that the index falls back
         // and that the animation was passed over.
         w.Rec(0x00F7, {0x300, 1, 0x00FF, 0});
         w.Rec(0x0234, {2});
         w.Rec(0x0436, {0, 1, 0xFF00, 0});  // animation changes nothing
         w.Rec(0x02FC, {0, 7, 0x0100, 0});
         w.Rec(0x012D, {3});
         w.Rec(0x041B, {50, 50, 0, 0});
     },
     {25, 25},
     {75, 75}},
    {"bitmap whose colour table indexes the palette",
     [](WmfWriter& w) {
         // The usage word of the bitmap record is 1, so its colour table holds 16-bit palette
         // indexes and not colours. Table entry 0 points to palette entry 1, red, and table entry
         // 1 to green. The first pixel has value 0 and fills the left half of the 50 x 50 target
         // in red.
         w.Rec(0x00F7, {0x300, 2, 0xFF00, 0, 0x00FF, 0});  // palette: green, red
         w.Rec(0x0234, {2});
         // 2 x 1 pixels of one bit, table entries 1 and 0, pixels 0 then 1.
         w.Rec(0x0F43, {0x0020, 0x00CC, 1, 1, 2, 0, 0, 50, 50, 0, 0, 40, 0, 2, 0, 1, 0, 1, 1,
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0x0040, 0});
     },
     {12, 25},
     {75, 75}},
    {"palette-relative colour is its RGB",
     [](WmfWriter& w) {
         // The top byte 0x02 marks a colour that is matched against the palette but carries its
         // own RGB below, here red. No palette is made, so the brush is in slot 2.
         w.Rec(0x02FC, {0, 0xFF, 0x0200, 0});
         w.Rec(0x012D, {2});
         w.Rec(0x041B, {50, 50, 0, 0});
     },
     {25, 25},
     {75, 75}},
    {"old device-dependent bitmap stretched across",
     [](WmfWriter& w) {
         // A 2 x 1 bitmap of 24 bits, red then white, in rows of six bytes.
         w.Rec(0x0B23, {0x0020, 0x00CC, 1, 2, 0, 0, 100, 100, 0, 0, 0, 2, 1, 6, 0x1801, 0x0000, 0xFFFF, 0xFFFF});
     },
     {25, 50},
     {75, 50}},
    {"flood fill up to a border colour",
     [](WmfWriter& w) {
         w.Rec(0x02FC, {0, 0, 0, 0});  // black bar down the middle
         w.Rec(0x012D, {2});
         w.Rec(0x041B, {101, 52, -1, 48});  // past both edges: no gap to leak through
         // Filling uses the selected brush, so red has to be selected again after the bar. Mode 0
         // spreads from (10, 10) until it meets the given colour, black, and the right side past
         // the bar stays white.
         w.Rec(0x012D, {0});
         w.Rec(0x0548, {0, 0, 0, 10, 10});
     },
     {25, 50},
     {75, 50}},
    {"flood fill over a surface colour",
     [](WmfWriter& w) {
         w.Rec(0x02FC, {0, 0, 0, 0});
         w.Rec(0x012D, {2});
         w.Rec(0x041B, {101, 52, -1, 48});  // past both edges: no gap to leak through
         w.Rec(0x012D, {0});
         // Mode 1 spreads only over the given colour, here white as the words 0xFFFF and 0x00FF,
         // so the black bar stops it as well.
         w.Rec(0x0548, {1, 0xFFFF, 0x00FF, 10, 10});
     },
     {25, 50},
     {75, 50}},
    {"framed region",
     [](WmfWriter& w) {
         w.Rec(0x06FF, {0, 6, 0, 0, 0, 1, 0, 60, 0, 100, 100, 2, 0, 100, 60, 100, 2});
         // Names region 2 and brush 0, then a frame 10 high and 10 wide. The region starts at x
         // 60, so (65, 50) is in the frame and (80, 50) is in the open middle.
         w.Rec(0x0429, {2, 0, 10, 10});
     },
     {65, 50},
     {80, 50}},
    {"pattern blit with the brush",
     [](WmfWriter& w) {
         // The operation code is stored low word first: 0x00F00021 copies the brush and needs no
         // source. The square is 50 units in size from the origin.
         w.Rec(0x061D, {0x0021, 0x00F0, 50, 50, 0, 0});
     },
     {25, 25},
     {75, 75}},
};

TEST(WmfPlayer, RecordGroupsDrawWhereTheyShould) {
    for (const WmfCase& k : kWmfCases) {
        SCOPED_TRACE(k.name);
        WmfWriter w;
        w.Rec(0x02FC, {0, 0xFF, 0, 0});
        w.Rec(0x012D, {0});
        w.Rec(0x02FA, {5, 0, 0, 0, 0});
        w.Rec(0x012D, {1});
        k.write(w);
        const RECT bounds{0, 0, 100, 100};
        Canvas c(100, 100);
        const MetafileStats s = PlayMetafileInto(c.dc, w.Finish(&bounds), bounds);
        EXPECT_FALSE(s.damaged);
        // A skipped record fails the case even when the pixels happen to be right, so each record
        // used above must be one that the player handles.
        EXPECT_EQ(s.skipped, 0);
        EXPECT_EQ(c.At(k.inked.x, k.inked.y), kRed);
        EXPECT_EQ(c.At(k.clear.x, k.clear.y), kWhite);
    }
}

// An icon drawn through its mask: the AND mask takes the top half of a double-height bitmap, as
// the icons of embedded objects store it, and the colour bitmap is laid on with an XOR or an OR.
TEST(WmfPlayer, MaskedIconLeavesTheBackgroundAroundIt) {
    const mftest::Dib mask = mftest::MakeMonoDib({"..##", "..##", "..##", "..##",    // AND: left half opaque
                                                  "....", "....", "....", "...."});  // second half unused
    // The colour bitmap is red where the mask is clear and black where it is set. The AND blackens
    // the left half of the blue background, and the second blit then puts red there. On the right
    // the AND keeps blue, and black changes nothing under XOR or OR, so both operations give the
    // same icon.
    const uint32_t r = 0xFF0000, k = 0;
    const mftest::Dib color = mftest::MakeDib(4, 4, {r, r, k, k, r, r, k, k, r, r, k, k, r, r, k, k});
    for (uint32_t second : {0x00660046u, 0x00EE0086u}) {  // SRCINVERT, SRCPAINT
        SCOPED_TRACE(second);
        WmfWriter w;
        w.Rec(0x02FC, {0, 0, 0xFF, 0});  // blue background
        w.Rec(0x012D, {0});
        w.Rec(0x02FA, {5, 0, 0, 0, 0});
        w.Rec(0x012D, {1});
        w.Rec(0x041B, {4, 4, 0, 0});
        // The source is 4 rows high although the mask has 8. Which half is read matters: the
        // second half is all dots and would blacken the right side too.
        w.DibStretchBlt(0x008800C6, 0, 0, 4, 4, 0, 0, 4, 4, mask);  // SRCAND
        w.DibStretchBlt(second, 0, 0, 4, 4, 0, 0, 4, 4, color);
        const RECT bounds{0, 0, 4, 4};
        Canvas c(100, 100);
        const MetafileStats s = PlayMetafileInto(c.dc, w.Finish(&bounds), RECT{0, 0, 100, 100});
        EXPECT_EQ(s.skipped, 0);
        EXPECT_EQ(c.At(25, 50), kRed);
        EXPECT_EQ(c.At(75, 50), kBlue);
        // Close to the far corner, to show that the last row and column of the picture keep the
        // background.
        EXPECT_EQ(c.At(95, 95), kBlue);
    }
}

// Enhanced mask and parallelogram blits of a 4 x 4 source, left half red and right half black,
// through a mask that keeps its left half, over a blue picture of 4 x 4 page pixels.
TEST(EmfPlayer, MaskAndParallelogramBlitsKeepTheDestinationOutsideTheMask) {
    const uint32_t r = 0xFF0000, k = 0;
    const mftest::Dib src = mftest::MakeDib(4, 4, {r, r, k, k, r, r, k, k, r, r, k, k, r, r, k, k});
    const mftest::Dib mask = mftest::MakeMonoDib({"##..", "##..", "##..", "##.."});
    // The fixed part of a record, then both bitmaps, offsets counting from the record's start.
    auto withBitmaps = [&](mftest::Bytes head, size_t srcAt, size_t maskAt) {
        // The head holds what follows the type and size fields, so 8 is added to get offsets from
        // the start of the record. For the mask blit, 8 + 120 puts the source header at 128, and
        // the other three blocks follow without gaps.
        const uint32_t base = uint32_t(8 + head.size());
        const uint32_t bmi = base, bits = bmi + uint32_t(src.header.size());
        const uint32_t mbmi = bits + uint32_t(src.bits.size()), mbits = mbmi + uint32_t(mask.header.size());
        // Writes words lowest byte first over bytes that are already in place. The head is passed
        // by value, so patching it leaves the template of the caller as it was.
        auto patch = [&](size_t at, std::initializer_list<uint32_t> vs) {
            for (uint32_t v : vs) {
                for (int i = 0; i < 4; ++i) head[at++] = uint8_t(v >> (8 * i));
            }
        };
        patch(srcAt, {bmi, uint32_t(src.header.size()), bits, uint32_t(src.bits.size())});
        patch(maskAt, {mbmi, uint32_t(mask.header.size()), mbits, uint32_t(mask.bits.size())});
        for (const mftest::Bytes* b : {&src.header, &src.bits, &mask.header, &mask.bits})
            head.insert(head.end(), b->begin(), b->end());
        return head;
    };
    struct Case {
        const char* name;
        uint32_t type;
        mftest::Bytes record;
        COLORREF left, right;
    };
    mftest::Bytes maskBlt(120, 0), plgBlt(132, 0);
    auto put = [](mftest::Bytes& b, size_t at, std::initializer_list<int32_t> vs) {
        for (int32_t v : vs) {
            for (int i = 0; i < 4; ++i) b[at++] = uint8_t(uint32_t(v) >> (8 * i));
        }
    };
    // Position 16 skips the bounds. The top byte AA of the operation is used where the mask is
    // clear and keeps the destination; the rest, CC0020, copies the source where the mask is set.
    put(maskBlt, 16, {0, 0, 4, 4, int32_t(0xAACC0020), 0, 0});  // source where set, else destination
    // Upper left at (4, 0), upper right at (0, 0): the source mirrored across.
    put(plgBlt, 16, {4, 0, 0, 0, 4, 4, 0, 0, 4, 4});
    // The mask travels with the source. In the plain blit its kept half puts red on the left;
    // mirrored, that half lands on the right and the blue shows on the left. The black half of the
    // source must not be seen in either.
    const Case cases[] = {
        {"mask blit", 78, withBitmaps(maskBlt, 76, 104), kRed, kBlue},
        {"mirrored parallelogram", 79, withBitmaps(plgBlt, 88, 116), kBlue, kRed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EmfWriter w(4, 4);
        w.Rec(kCreateBrush, {1, 0, int32_t(kBlue), 0});
        w.Rec(kSelectObject, {1});
        w.Rec(kSelectObject, {kNullPen});
        // Reaches one unit past the picture of 4 x 4, so the blue also covers the last row and
        // column.
        w.Rec(kRectangle, {0, 0, 5, 5});
        w.Raw(k.type, k.record);
        Canvas c(40, 40);
        const MetafileStats s = PlayEmf(c, w.Finish());
        EXPECT_EQ(s.skipped, 0);
        EXPECT_EQ(c.At(5, 20), k.left);
        EXPECT_EQ(c.At(35, 20), k.right);
    }
}

// A vector record without its size fields and padding, which PlusComment adds.
struct PlusRecord {
    uint16_t type, flags;
    mftest::Bytes data;
};

// A comment of vector records after their header (dual or not).
mftest::Bytes PlusComment(bool dual, const std::vector<PlusRecord>& records) {
    mftest::Bytes b;
    auto rec = [&](const PlusRecord& r) {
        mftest::Put16(b, r.type);
        mftest::Put16(b, r.flags);
        // Data is padded to whole words, but its true length is stored as well. A font of 34
        // bytes, for example, is padded to 36: the record size says 48 with the 12 bytes of its
        // head, and the data size says 34.
        const size_t padded = (r.data.size() + 3) / 4 * 4;
        mftest::Put32(b, uint32_t(12 + padded));
        mftest::Put32(b, uint32_t(r.data.size()));
        b.insert(b.end(), r.data.begin(), r.data.end());
        b.insert(b.end(), padded - r.data.size(), 0);
    };
    mftest::Bytes head;
    // The second word and the flag of the header record both say whether the picture is dual,
    // meaning that plain records repeat the vector ones.
    for (uint32_t v : {0xDBC01002u, dual ? 1u : 0u, 96u, 96u}) mftest::Put32(head, v);
    rec({0x4001, uint16_t(dual ? 1 : 0), head});
    for (const PlusRecord& r : records) rec(r);
    rec({0x4002, 0, {}});
    mftest::Bytes comment;
    // The stored length counts the signature and the records but not the length word itself.
    mftest::Put32(comment, uint32_t(4 + b.size()));
    mftest::Put32(comment, 0x2B464D45);
    comment.insert(comment.end(), b.begin(), b.end());
    return comment;
}

// Writes the words first and the floats after them as their raw bits. Layouts that mix the two in
// another order are put together with Cat.
mftest::Bytes Words(std::initializer_list<uint32_t> words, std::initializer_list<float> floats = {}) {
    mftest::Bytes b;
    for (uint32_t v : words) mftest::Put32(b, v);
    for (float f : floats) mftest::Put32(b, std::bit_cast<uint32_t>(f));
    return b;
}

mftest::Bytes Cat(mftest::Bytes a, const mftest::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A triangle over the upper left half and its fill in red, given in the record.
std::vector<PlusRecord> TriangleFill(uint8_t pathId, uint8_t fillId) {
    mftest::Bytes path = Words({0xDBC01002u, 3u, 0u}, {0, 0, 100, 0, 0, 100});
    // One kind byte for each point: start, line, and line with the closing bit 0x80. The fourth
    // byte fills up the word.
    for (uint8_t t : {0, 1, 0x81, 0}) path.push_back(t);
    // The low byte of an object's flags is its slot and the byte above it the kind, 3 for a path.
    // Flag 0x8000 on the fill says that the brush word is a colour, here opaque red with alpha in
    // the top byte.
    return {{0x4008, uint16_t(0x0300 | pathId), path}, {0x4014, uint16_t(0x8000 | fillId), Words({0xFFFF0000})}};
}

TEST(EmfPlayer, VectorCommentRecordsDraw) {
    // A 2 x 1 bitmap of 32-bit pixels, red then blue, and an image record placing it on the picture.
    mftest::Bytes image = Words({0xDBC01002u, 1, 2, 1, 8, 0x0026200A, 0, 0xFFFF0000, 0xFF0000FF});
    // Object kind 5 is an image, kept in slot 1. The draw record gives the source rectangle 0, 0,
    // 2, 1 and then three corners of the target: upper left, upper right and lower left. Each of
    // the two pixels thus becomes a column 50 units wide.
    const std::vector<PlusRecord> imageDrawn = {
        {0x4008, 0x0501, image},
        {0x401B, 1, Cat(Words({0, 2}, {0, 0, 2, 1}), Words({3}, {0, 0, 100, 0, 0, 100}))},
    };
    // A damaged head claiming 16384 x 16384 pixels in a record of a few bytes.
    const std::vector<PlusRecord> hugeImage = {
        {0x4008, 0x0501, Words({0xDBC01002u, 1, 16384, 16384, 65536, 0x0026200A, 0})}, imageDrawn[1]};
    struct Case {
        const char* name;
        bool dual;
        std::vector<PlusRecord> records;
        COLORREF left, right;  // at (20, 20) and (85, 40)
    } cases[] = {
        {"only vector records", false, TriangleFill(0, 0), kRed, kWhite},
        {"dual picture", true, TriangleFill(0, 0), kRed, kWhite},
        {"fill of an object never made", false, TriangleFill(0, 5), kWhite, kWhite},
        {"bitmap image", false, imageDrawn, kRed, kBlue},
        {"image of the largest size without its rows", false, hugeImage, kWhite, kWhite},
        {"ellipse", false, {{0x400E, 0x8000, Words({0xFFFF0000u}, {0, 0, 100, 100})}}, kRed, kRed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EmfWriter w(100, 100);
        w.Raw(kComment, PlusComment(k.dual, k.records));
        Canvas c(100, 100);
        // Two of the cases can draw nothing, one for a missing path and one for missing rows. They
        // must leave the picture white without calling the file damaged.
        EXPECT_FALSE(PlayEmf(c, w.Finish()).damaged);
        EXPECT_EQ(c.At(20, 20), k.left);
        EXPECT_EQ(c.At(85, 40), k.right);
        // Tells a triangle from a full shape: (80, 80) is beyond the triangle's long edge but
        // inside the image and the ellipse, being about 42 from a centre with radius 50.
        EXPECT_EQ(c.At(80, 80) == kWhite, k.right == kWhite);
    }
}

TEST(EmfPlayer, ADualPictureDrawsItsPlainRecordsOnlyWhereTheyAreHandedTheDeviceContext) {
    // The vector triangle in red, a plain blue square over the upper left after it, and a plain blue
    // square over the lower right after a hand-over of the device context.
    const auto picture = [](bool dual, bool handOver) {
        EmfWriter w(100, 100);
        w.Raw(kComment, PlusComment(dual, TriangleFill(0, 0)));
        w.Rec(kCreateBrush, {1, 0, int32_t(kBlue), 0});
        w.Rec(kSelectObject, {1});
        w.Rec(kSelectObject, {kNullPen});
        // Covers the probe at (20, 20) after the triangle has painted it, so blue there means that
        // a plain record was drawn outside a hand-over.
        w.Rec(kRectangle, {0, 0, 40, 40});
        if (handOver) w.Raw(kComment, PlusComment(dual, {{0x4004, 0, {}}}));
        w.Rec(kRectangle, {60, 60, 100, 100});
        Canvas c(100, 100);
        PlayEmf(c, w.Finish());
        return std::pair{c.At(20, 20), c.At(80, 80)};
    };
    // Read as upper left and lower right. In a dual picture the first square is ignored and stays
    // red, and the second shows only after the hand-over.
    EXPECT_EQ(picture(true, true), std::pair(kRed, kBlue));
    EXPECT_EQ(picture(true, false), std::pair(kRed, kWhite));
    EXPECT_EQ(picture(false, false), std::pair(kBlue, kBlue)) << "a picture of vector records only draws both";
}

TEST(EmfPlayer, AnEmbeddedMetafileIsPlayedIntoItsPlace) {
    // A red square filling its own frame, placed over the left half of the picture.
    EmfWriter inner(100, 100);
    inner.Rec(kCreateBrush, {1, 0, int32_t(kRed), 0});
    inner.Rec(kSelectObject, {1});
    inner.Rec(kSelectObject, {kNullPen});
    inner.Rec(kRectangle, {0, 0, 101, 101});
    const mftest::Bytes bytes = inner.Finish();
    // An image of type 2 is a metafile; the word after that is its kind, 3 for an enhanced file,
    // followed by the length and the bytes themselves.
    const mftest::Bytes image = Cat(Words({0xDBC01002u, 2, 3, uint32_t(bytes.size())}), bytes);
    const mftest::Bytes place = Cat(Words({0, 2}, {0, 0, 100, 100}), Words({3}, {0, 0, 50, 0, 0, 100}));
    for (const uint32_t kind : {3u, 1u}) {
        mftest::Bytes object = image;
        // Byte 8 is the low byte of the third word, the kind. Just that byte changes between the
        // two rounds, and the embedded bytes stay the same.
        object[8] = uint8_t(kind);
        EmfWriter w(100, 100);
        w.Raw(kComment, PlusComment(false, {{0x4008, 0x0501, object}, {0x401B, 1, place}}));
        Canvas c(100, 100);
        EXPECT_FALSE(PlayEmf(c, w.Finish()).damaged);
        // A Windows picture without its placement head is left out.
        EXPECT_EQ(c.At(25, 50), kind == 3 ? kRed : kWhite) << kind;
        EXPECT_EQ(c.At(75, 50), kWhite) << kind;
    }
}

TEST(EmfPlayer, ADualPictureOfOneEmbeddedPlaceablePictureDrawsItOrElseItsPlainRecords) {
    // A placeable picture of a red square, its placement head padded by two bytes as some writers pad
    // it, drawn over the left half by a record of compressed points with image attributes; the plain
    // records paint the same half blue.
    WmfWriter inner;
    inner.Rec(0x02FC, {0, 0xFF, 0, 0});  // solid red brush
    inner.Rec(0x012D, {0});
    inner.Rec(0x02FA, {5, 0, 0, 0, 0});  // null pen
    inner.Rec(0x012D, {1});
    inner.Rec(0x041B, {1001, 1001, 0, 0});
    const RECT bounds{0, 0, 1000, 1000};
    mftest::Bytes padded = inner.Finish(&bounds);
    // The placement head is 22 bytes long, so the two zeros go between it and the metafile header,
    // which now starts at byte 24.
    padded.insert(padded.begin() + 22, 2, 0);
    mftest::Bytes broken = padded;
    broken[24] = 7;  // a header of no known type: nothing to decode
    // Image attributes are an object of their own, kept in slot 2 by the flags 0x0802 below and
    // named by the first word of the draw record.
    const mftest::Bytes attributes = Words({0xDBC01002u, 0, 0, 0xFFFFFFFFu, 0, 0});
    mftest::Bytes place = Cat(Words({2, 2}, {0, 0, 1000, 1000}), Words({3}));
    // The corners are 16-bit numbers here and not floats, which the draw record announces with
    // flag 0x4000. They are (0, 0), (50, 0) and (0, 100), the left half.
    for (uint16_t v : {0, 0, 50, 0, 0, 100}) mftest::Put16(place, v);
    struct Case {
        const char* name;
        const mftest::Bytes& embedded;
        COLORREF left;
    } cases[] = {{"padded placement head", padded, kRed}, {"picture that does not decode", broken, kBlue}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const mftest::Bytes image = Cat(Words({0xDBC01002u, 2, 2, uint32_t(k.embedded.size())}), k.embedded);
        EmfWriter w(100, 100);
        w.Raw(kComment, PlusComment(true, {{0x4008, 0x0501, image}, {0x4008, 0x0802, attributes}, {0x401B, 0x4001, place}}));
        // These plain records cover the same half, so the colour at (25, 50) tells which version
        // was drawn: red for the embedded picture, blue when it cannot be decoded and the plain
        // records take over.
        w.Rec(kCreateBrush, {1, 0, int32_t(kBlue), 0});
        w.Rec(kSelectObject, {1});
        w.Rec(kSelectObject, {kNullPen});
        w.Rec(kRectangle, {0, 0, 51, 101});
        Canvas c(100, 100);
        EXPECT_FALSE(PlayEmf(c, w.Finish()).damaged);
        EXPECT_EQ(c.At(25, 50), k.left);
        EXPECT_EQ(c.At(75, 50), kWhite);
    }
}

TEST(EmfPlayer, AVectorCommentImageOfACompressedFileTakesItsSizeFromTheFile) {
    // A 2 x 2 red PNG whose image head gives no size, as compressed images are written, drawn over
    // the left half of the picture.
    const mftest::Bytes png = fixtures::Png(2, 2, std::vector<uint32_t>(4, 0xFFFF0000u), false);
    // Width, height, row length and format are all zero, and the last word, 1, says that a
    // compressed file follows. The source rectangle of 2 x 2 can only be placed right when the
    // size is read from the file.
    const mftest::Bytes image = Cat(Words({0xDBC01002u, 1, 0, 0, 0, 0, 1}), png);
    const mftest::Bytes place = Cat(Words({0, 2}, {0, 0, 2, 2}), Words({3}, {0, 0, 50, 0, 0, 100}));
    EmfWriter w(100, 100);
    w.Raw(kComment, PlusComment(false, {{0x4008, 0x0500, image}, {0x401B, 0, place}}));
    Canvas c(100, 100);
    PlayEmf(c, w.Finish());
    EXPECT_EQ(c.At(25, 50), kRed);
    EXPECT_EQ(c.At(75, 50), kWhite);
}

TEST(EmfPlayer, VectorCommentGradientBrushShadesAcrossItsRectangle) {
    const mftest::Bytes brush = Cat(Words({0xDBC01002u, 4, 0, 0}, {0, 0, 100, 100}), Words({0xFFFF0000u, 0xFF0000FFu, 0, 0}));
    // The fill record has flags 0, so its first word is the slot of a brush and not a colour.
    const mftest::Bytes fill = Words({1, 1}, {0, 0, 100, 100});  // brush 1, one rectangle
    EmfWriter w(100, 100);
    w.Raw(kComment, PlusComment(false, {{0x4008, 0x0101, brush}, {0x400A, 0, fill}}));
    Canvas c(100, 100);
    PlayEmf(c, w.Finish());
    const COLORREF left = c.At(2, 50), middle = c.At(50, 50), right = c.At(97, 50);
    // The colour runs from red at x 0 to blue at x 100, so a probe 2 units in is still about 98
    // per cent red, the middle holds half of each, and x 97 is nearly all blue.
    EXPECT_GT(GetRValue(left), 230);
    EXPECT_LT(GetBValue(left), 25);
    EXPECT_NEAR(GetRValue(middle), 128, 12);
    EXPECT_NEAR(GetBValue(middle), 128, 12);
    EXPECT_GT(GetBValue(right), 230);
    EXPECT_LT(GetRValue(right), 25);
}

TEST(EmfPlayer, VectorCommentHatchTextureAndPathGradientBrushesFill) {
    const mftest::Bytes image = Words({0xDBC01002u, 1, 2, 1, 8, 0x0026200A, 0, 0xFFFF0000, 0xFF0000FF});
    // A pixel to check with the difference allowed in each channel: 0 where the colour is exact,
    // more where it is blended.
    struct Probe {
        int x, y;
        COLORREF colour;
        int tolerance;
    };
    // The numbers behind two probes: a tenth of red is 25.5 and nine tenths of blue 229.5, hence
    // RGB(25, 0, 229) with a tolerance of 2. In the path gradient the boundary is 40 from the
    // centre, so (88, 50) is 38 / 40 of the way out, 95 per cent blue.
    struct Case {
        const char* name;
        mftest::Bytes brush;
        std::vector<Probe> probes;
    } cases[] = {
        // A cross of red lines over blue, every 8 pixels.
        {"hatch", Words({0xDBC01002u, 1, 4, 0xFFFF0000u, 0xFF0000FFu}), {{4, 1, kRed, 0}, {1, 1, kBlue, 0}, {12, 60, kRed, 0}}},
        // Ten per cent red over blue, seen as its colour.
        {"fine hatch", Words({0xDBC01002u, 1, 7, 0xFFFF0000u, 0xFF0000FFu}), {{30, 30, RGB(25, 0, 229), 2}}},
        // The two pixels stretched to 50 x 100 world units each.
        {"texture", Cat(Words({0xDBC01002u, 2, 2, 0}, {50, 0, 0, 100, 0, 0}), image),
         {{20, 50, kRed, 40}, {80, 50, kBlue, 40}}},
        // Red at the centre, blue on a boundary 10 units inside the filled square, nothing beyond it.
        {"path gradient",
         Cat(Cat(Words({0xDBC01002u, 3, 0, 0, 0xFFFF0000u}, {50, 50}), Words({1, 0xFF0000FFu})),
             Cat(Words({4}), Words({}, {10, 10, 90, 10, 90, 90, 10, 90}))),
         {{50, 50, kRed, 30}, {88, 50, kBlue, 40}, {5, 50, kWhite, 0}, {50, 95, kWhite, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EmfWriter w(100, 100);
        w.Raw(kComment, PlusComment(false, {{0x4008, 0x0101, k.brush}, {0x400A, 0, Words({1, 1}, {0, 0, 100, 100})}}));
        Canvas c(100, 100);
        EXPECT_FALSE(PlayEmf(c, w.Finish()).damaged);
        for (const Probe& p : k.probes) {
            const COLORREF got = c.At(p.x, p.y);
            EXPECT_LE(std::abs(GetRValue(got) - GetRValue(p.colour)), p.tolerance) << p.x << "," << p.y;
            EXPECT_LE(std::abs(GetGValue(got) - GetGValue(p.colour)), p.tolerance) << p.x << "," << p.y;
            EXPECT_LE(std::abs(GetBValue(got) - GetBValue(p.colour)), p.tolerance) << p.x << "," << p.y;
        }
    }
}

TEST(EmfPlayer, VectorCommentCardinalSplinesRunThroughTheirPoints) {
    // Four points of a diamond: the closed curve rounds them into a near circle about (50, 50).
    const mftest::Bytes diamond = Words({4}, {10, 50, 50, 10, 90, 50, 50, 90});
    // The pen has no optional fields, so its width of 4 is followed at once by its own brush, a
    // solid black one.
    const mftest::Bytes pen = Cat(Words({0xDBC01002u, 0, 0, 0}, {4}), Words({0xDBC01002u, 0, 0xFF000000u}));
    EmfWriter w(100, 100);
    w.Raw(kComment, PlusComment(false, {{0x4016, 0x8000, Cat(Words({0xFFFF0000u}, {0.5f}), diamond)}}));
    Canvas c(100, 100);
    PlayEmf(c, w.Finish());
    EXPECT_EQ(c.At(50, 50), kRed);
    EXPECT_EQ(c.At(50, 13), kRed) << "the curve passes through its points";
    // On the straight side between (10, 50) and (50, 10) x + y is 60. Here it is 54, outside the
    // diamond, so red proves that the side is curved.
    EXPECT_EQ(c.At(27, 27), kRed) << "and bulges past the diamond's sides";
    EXPECT_EQ(c.At(12, 12), kWhite);
    // The open curve's second segment only, stroked: from (50, 10) down to (90, 50).
    EmfWriter open(100, 100);
    // The words 1, 1 before the points are the first segment to draw, counted from 0, and the
    // number of segments. The first segment would pass near (28, 25), the mirror image of the
    // inked probe, which must stay white.
    open.Raw(kComment, PlusComment(false, {{0x4008, 0x0201, pen},
                                           {0x4018, 1, Cat(Words({}, {0.5f}), Cat(Words({1, 1}), diamond))}}));
    Canvas o(100, 100);
    PlayEmf(o, open.Finish());
    EXPECT_NE(o.At(72, 25), kWhite) << "near the curve between its second and third points";
    EXPECT_EQ(o.At(28, 25), kWhite) << "the first segment is left out";
    EXPECT_EQ(o.At(50, 50), kWhite);
}

TEST(EmfPlayer, VectorCommentTextLandsWhereItIsPlaced) {
    // The size is followed by its unit, the style, a reserved word and the length of the face
    // name, which comes as UTF-16.
    mftest::Bytes font = Cat(Words({0xDBC01002u}, {30}), Words({2, 0, 0, 5}));  // 30 pixels, 5 letters
    for (char16_t ch : std::u16string(u"Arial")) mftest::Put16(font, ch);
    mftest::Bytes text = Words({0xFF000000u, 0, 2}, {10, 10, 180, 60});  // black, in a layout box
    mftest::Put16(text, u'H');
    mftest::Put16(text, u'H');
    // The same two characters at baseline positions, 30 units apart, from (10, 40).
    mftest::Bytes glyphs = Words({0xFF000000u, 1, 0, 2});
    mftest::Put16(glyphs, u'H');
    mftest::Put16(glyphs, u'H');
    glyphs = Cat(glyphs, Words({}, {10, 40, 40, 40}));
    // Both records draw with the font in slot 2 and carry their colour. One places the top of a
    // layout box at y 10, the other the baseline at y 40, and the same box has to hold the ink of
    // both.
    for (const PlusRecord& r : {PlusRecord{0x401C, 0x8002, text}, PlusRecord{0x4036, 0x8002, glyphs}}) {
        SCOPED_TRACE(r.type);
        EmfWriter w(200, 100);
        w.Raw(kComment, PlusComment(false, {{0x4008, 0x0602, font}, r}));
        Canvas c(200, 100);
        PlayEmf(c, w.Finish());
        const auto [in, out] = c.Ink({8, 10, 80, 45});
        EXPECT_GT(in, 100);
        EXPECT_EQ(out, 0);
    }
}

TEST(EmfPlayer, VectorCommentPensReadTheirOptionalFieldsAndDash) {
    // A red pen 4 units wide, dashed, with its own dash lengths and a round end cap announced before
    // its brush; then a plain one.
    const mftest::Bytes dashed =
        Cat(Cat(Words({0xDBC01002u, 0, 0x0124, 0}, {4}), Words({2, 1, 2}, {3, 1})), Words({0xDBC01002u, 0, 0xFFFF0000u}));
    // With no flags set the brush comes right after the width. The dashed pen has three optional
    // fields in between, so a reader that missed or misjudged one would take the wrong bytes for
    // the brush and lose the red.
    const mftest::Bytes plain = Cat(Words({0xDBC01002u, 0, 0, 0}, {4}), Words({0xDBC01002u, 0, 0xFFFF0000u}));
    for (const bool dash : {true, false}) {
        SCOPED_TRACE(dash);
        EmfWriter w(100, 100);
        w.Raw(kComment, PlusComment(false, {{0x4008, 0x0201, dash ? dashed : plain},
                                            {0x400D, 1, Cat(Words({2}), Words({}, {4, 50, 96, 50}))}}));
        Canvas c(100, 100);
        PlayEmf(c, w.Finish());
        int red = 0, white = 0;
        // Adds 1 for a pure red or pure white pixel and 0 for a blended one at the edge of a dash.
        // Dashes are measured in pen widths: 3 and 1 at a width of 4 make 12 units drawn and 4
        // left out, so about 20 of the 80 columns are white.
        for (int x = 10; x < 90; ++x) (c.At(x, 50) == kRed ? red : white) += c.At(x, 50) == kRed || c.At(x, 50) == kWhite;
        EXPECT_GT(red, 20);
        EXPECT_EQ(white > 5, dash);
    }
}

TEST(EmfPlayer, VectorCommentTextFollowsItsStringFormat) {
    mftest::Bytes font = Cat(Words({0xDBC01002u}, {30}), Words({2, 0, 0, 5}));
    for (char16_t ch : std::u16string(u"Arial")) mftest::Put16(font, ch);
    struct Case {
        // The values 0, 1 and 2 mean near edge, centre and far edge, across and down, inside a
        // layout box of 200 x 100. The middle box is therefore centred on (100, 50).
        uint32_t align, lineAlign;
        RECT box;  // where all the ink lies
    } cases[] = {
        {0, 0, {0, 0, 60, 50}},
        {1, 1, {70, 25, 130, 75}},
        {2, 2, {140, 50, 200, 100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.align);
        const mftest::Bytes format = Words({0xDBC01002u, 0, 0, k.align, k.lineAlign, 0, 0}, {0, 0, 0, 0, 0});
        mftest::Bytes text = Words({0xFF000000u, 3, 1}, {0, 0, 200, 100});
        mftest::Put16(text, u'H');
        EmfWriter w(200, 100);
        // The text names its format by slot 3 in its second word and its font by slot 2 in its
        // flags, so both objects are made before it.
        w.Raw(kComment, PlusComment(false, {{0x4008, 0x0602, font}, {0x4008, 0x0703, format}, {0x401C, 0x8002, text}}));
        Canvas c(200, 100);
        PlayEmf(c, w.Finish());
        const auto [in, out] = c.Ink(k.box);
        EXPECT_GT(in, 50);
        EXPECT_EQ(out, 0);
    }
}

TEST(EmfPlayer, GlyphNumbersDrawAsTheCharactersOfTheirFace) {
    LOGFONTA lf;
    lf.lfHeight = -30;
    SetFaceName(lf, "Arial");
    const Font face = Font::FromLogFont(lf);
    std::u16string glyphs;
    // Finds the glyph numbers by trial: each number is turned back into its character and kept
    // when it is the one sought. H is sought before g, so the numbers end up in the order of the
    // text.
    for (const char16_t ch : std::u16string(u"Hg")) {
        for (uint16_t g = 1; g < 4000 && glyphs.size() < 2 && glyphs.find(ch) == std::u16string::npos; ++g)
            if (face.CharactersOfGlyphs(std::vector<uint16_t>{g}) == std::u16string(1, ch)) glyphs.push_back(char16_t(g));
    }
    ASSERT_EQ(glyphs.size(), 2u) << "the face draws H and g";
    EXPECT_EQ(face.CharactersOfGlyphs(std::vector<uint16_t>{0, 65535}), u"  ") << "unknown glyphs are spaces";
    // Returns -1 at the first pixel that differs and otherwise the number of inked pixels. A
    // single check for more than 100 thus asks for equal pictures that are not blank. Alpha is
    // compared too.
    const auto same = [](const Canvas& a, const Canvas& b) {
        int inked = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                if (a.bmp.GetArgb(x, y) != b.bmp.GetArgb(x, y)) return -1;
                inked += a.bmp.GetArgb(x, y) != 0xFFFFFFFFu;
            }
        return inked;
    };
    // Enhanced records: the same text as characters and as glyph numbers.
    const auto plain = [&](const std::u16string& text, uint32_t options) {
        EmfWriter w(200, 100);
        w.Font(1, -30, u"Arial");
        w.Rec(kSelectObject, {1});
        w.Rec(kSetBkMode, {1});
        w.Rec(kSetTextColor, {0});
        w.TextW(20, 20, text, options);
        auto c = std::make_unique<Canvas>(200, 100);
        PlayEmf(*c, w.Finish());
        return c;
    };
    // Equal pixels mean that the glyph numbers led to the same shapes at the same places as the
    // characters.
    EXPECT_GT(same(*plain(u"Hg", 0), *plain(glyphs, ETO_GLYPH_INDEX)), 100);
    // Vector comment records: characters (option 1) and glyph numbers.
    mftest::Bytes font = Cat(Words({0xDBC01002u}, {30}), Words({2, 0, 0, 5}));
    for (char16_t ch : std::u16string(u"Arial")) mftest::Put16(font, ch);
    const auto plus = [&](const std::u16string& text, uint32_t options) {
        mftest::Bytes run = Words({0xFF000000u, options, 0, 2});
        for (char16_t ch : text) mftest::Put16(run, ch);
        // One baseline position for each character, so the spacing is fixed by the record and not
        // by the widths in the font.
        run = Cat(run, Words({}, {10, 40, 40, 40}));
        EmfWriter w(200, 100);
        w.Raw(kComment, PlusComment(false, {{0x4008, 0x0602, font}, {0x4036, 0x8002, run}}));
        auto c = std::make_unique<Canvas>(200, 100);
        PlayEmf(*c, w.Finish());
        return c;
    };
    EXPECT_GT(same(*plus(u"Hg", 1), *plus(glyphs, 0)), 100);
}

TEST(MetafileQuery, KindsAndBounds) {
    EmfWriter e(30, 20);
    const mftest::Bytes emf = e.Finish();
    MetafileInfo i = QueryMetafile(emf);
    EXPECT_EQ(i.kind, MetafileKind::Enhanced);
    // The writer's frame makes a picture pixel one millimetre, which is 100 units of a hundredth
    // of a millimetre: 30 x 20 gives 3000 x 2000.
    EXPECT_EQ(i.sizeHimetric.cx, 3000);
    EXPECT_EQ(i.sizeHimetric.cy, 2000);
    // A frame spanning more than int holds is clamped, not wrapped.
    mftest::Bytes wide = emf;
    // Byte 27 is the top byte of the frame's left edge, after 8 bytes of type and size and 16 of
    // bounds. Setting it to 0x80 makes the edge hugely negative, and the width no longer fits 32
    // bits.
    wide[27] = 0x80;
    EXPECT_EQ(QueryMetafile(wide).sizeHimetric.cx, INT32_MAX);
    WmfWriter w;
    const RECT b{0, 0, 1440, 720};
    i = QueryMetafile(w.Finish(&b));
    EXPECT_EQ(i.kind, MetafileKind::Placeable);
    EXPECT_EQ(i.unitsPerInch, 1440);
    // At 1440 units to the inch the picture is one inch wide, 2540 hundredths of a millimetre, and
    // half an inch high.
    EXPECT_EQ(i.sizeHimetric.cx, 2540);
    EXPECT_EQ(i.sizeHimetric.cy, 1270);
    const mftest::Bytes junk{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(QueryMetafile(junk).kind, MetafileKind::None);
    EXPECT_EQ(QueryMetafile({}).kind, MetafileKind::None);
    // A Windows header cut short of its 18 bytes.
    const mftest::Bytes shortHeader{1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 8, 0, 0, 0, 0};
    EXPECT_EQ(QueryMetafile(shortHeader).kind, MetafileKind::None);
    Canvas c(4, 4);
    // Bytes of no known kind draw nothing to check, so the damaged flag is what tells the caller.
    EXPECT_TRUE(PlayMetafileInto(c.dc, junk, RECT{0, 0, 4, 4}).damaged);
}

}  // namespace
