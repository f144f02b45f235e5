/*
 * Checks which family a requested face is drawn with, how its sizes are measured, and that drawn
 * pixels agree with those measures. Tests describe a font with Request, turn it into a Font with
 * FromLogFont, then read its metrics or draw it on a Bitmap and look at the pixels. The screen
 * resolution is shared state that outlives a test, so each test sets it to 96 before making fonts.
 * The expected families must be installed where the tests run.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/graphics.h"
#include "platform/src/qtbridge.h"

using namespace platform;

namespace {

// A negative height asks for that many pixels of em, a positive one for the height of the whole
// cell, ascent plus descent. The tests use both signs on purpose.
LOGFONTA Request(std::u16string_view face, LONG height) {
    LOGFONTA lf;
    lf.lfHeight = height;
    SetFaceName(lf, FromUtf16(face).c_str());
    return lf;
}

// Each name is checked twice: as the table resolves it, and as the family Qt really picks. The
// second check catches a table entry whose family is not installed, for which Qt would quietly use
// another.
TEST(FontService, FacesResolveThroughTheSubstitutionTable) {
    SetFixedScreenDpi(96);
    // Besides plain table entries, the rows cover a name in lower case, a name with a character
    // set suffix (CE), names no table holds, and the empty name.
    struct Case {
        std::u16string face;
        const char* family;
    } cases[] = {
        {u"굴림", "NanumGothic"},
        {u"돋움", "NanumGothic"},
        {u"바탕", "NanumMyeongjo"},
        {u"궁서", "NanumMyeongjo"},
        {u"맑은 고딕", "NanumBarunGothic"},
        {u"굴림체", "NanumGothicCoding"},
        {u"Arial", "Liberation Sans"},
        {u"times new roman", "Liberation Serif"},
        {u"Courier New", "Liberation Mono"},
        {u"Arial Narrow", "Liberation Sans Narrow"},
        {u"Calibri", "Carlito"},
        {u"Cambria", "Caladea"},
        {u"Tahoma", "Liberation Sans"},
        {u"Verdana", "DejaVu Sans"},
        {u"Book Antiqua", "P052"},
        {u"Palatino", "P052"},
        {u"Century Schoolbook", "C059"},
        {u"Century Gothic", "URW Gothic"},
        {u"Wingdings", "Symbola"},
        {u"Symbol", "Symbola"},
        {u"NanumMyeongjo", "NanumMyeongjo"},  // installed faces stand for themselves
        {u"Arial Black", "DejaVu Sans"},
        {u"Lucida Sans Unicode", "DejaVu Sans"},
        {u"Times New Roman CE", "Liberation Serif"},
        {u"Stencil", "DejaVu Serif"},
        {u"Batang", "NanumMyeongjo"},
        {u"No Such Face", "DejaVu Sans"},  // a Latin name no table knows: a Latin face
        {u"없는글꼴", "NanumGothic"},      // a Korean one: a Korean face
        {u"", "NanumGothic"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ResolveFaceName(FromUtf16(k.face)), k.family);
        // The family drawn is the one resolved (Qt names the foundry of a family installed twice).
        const Font f = Font::FromLogFont(Request(k.face, -16));
        std::string drawn = QFontInfo(FontFor(f)).family().toStdString();
        // Cuts the name at " [", so that "Family [Foundry]" compares as "Family".
        if (const size_t at = drawn.find(" ["); at != std::string::npos) drawn.resize(at);
        EXPECT_EQ(drawn, k.family);
    }
    // Being available is more than resolving: 굴림 counts as available though NanumGothic draws it,
    // while "No Such Face" does not, though it resolved to DejaVu Sans above.
    EXPECT_TRUE(IsFaceAvailable(FromUtf16(u"굴림")));
    EXPECT_FALSE(IsFaceAvailable("No Such Face"));
}

TEST(FontService, HeightsMetricsAndExtentsOfKoreanAndLatinFaces) {
    SetFixedScreenDpi(96);
    for (const char16_t* face : {u"굴림", u"Arial"}) {
        const Font em = Font::FromLogFont(Request(face, -16));
        const TEXTMETRICA tm = em.Metrics();
        EXPECT_EQ(em.EmPixels(), 16.0f);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // Internal leading is the part of the cell beyond the em: a cell of 19 pixels for an em of
        // 16 would give 3.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
        EXPECT_GT(tm.tmAveCharWidth, 4);
        const Font cell = Font::FromLogFont(Request(face, 20));  // a cell height
        // Asked for by cell height, the em has to be derived from it, so the resulting cell may
        // miss 20 by a pixel.
        EXPECT_NEAR(cell.Metrics().tmHeight, 20, 1);
        // The cut after six characters falls behind the space, so one piece is Latin and the other
        // starts with Hangul, which an Arial request must take from a fallback face.
        const std::u16string text = u"Hello 한글 AV";
        // Whole-pixel advances add up, so pieces measure as the whole.
        EXPECT_EQ(em.Extent(text).cx, em.Extent(text.substr(0, 6)).cx + em.Extent(text.substr(6)).cx);
        EXPECT_EQ(em.Extent(text).cy, tm.tmHeight);
        EXPECT_GT(em.DesignUnitsPerEm(), 0);
        EXPECT_GT(em.DesignAscent(), 0);
    }
    LOGFONTA narrow = Request(u"Arial", -20);
    const LONG natural = Font::FromLogFont(narrow).Metrics().tmAveCharWidth;
    // lfWidth sets the average character width, so half the natural one should squeeze the text to
    // about half. The limit of three quarters leaves room for rounding to whole pixels.
    narrow.lfWidth = natural / 2;
    EXPECT_LT(Font::FromLogFont(narrow).Extent(u"abcdef").cx,
              Font::FromLogFont(Request(u"Arial", -20)).Extent(u"abcdef").cx * 3 / 4);
    LOGFONTA bold = Request(u"Arial", -20);
    bold.lfWeight = 700;
    EXPECT_GT(Font::FromLogFont(bold).Extent(u"abcdef").cx,
              Font::FromLogFont(Request(u"Arial", -20)).Extent(u"abcdef").cx);
}

// Fonts of one description are made once: a font asked for again measures as the first did, and
// one asked for at another screen resolution or rendering is made for it.
TEST(FontService, FontsAskedForAgainAreTheSameOnlyForTheSameResolutionAndRendering) {
    SetFixedScreenDpi(96);
    const Font first = Font::FromLogFont(Request(u"Arial", 20));
    const Font again = Font::FromLogFont(Request(u"Arial", 20));
    EXPECT_EQ(again.Extent(u"abcdef").cx, first.Extent(u"abcdef").cx);
    EXPECT_EQ(again.Metrics().tmHeight, first.Metrics().tmHeight);
    // This metric carries the resolution the font was made for, so it shows whether a kept font
    // was handed out for the wrong one. Going to 200 and back to 96 tests both directions.
    EXPECT_EQ(first.Metrics().tmDigitizedAspectY, 96);
    SetFixedScreenDpi(200);
    EXPECT_EQ(Font::FromLogFont(Request(u"Arial", 20)).Metrics().tmDigitizedAspectY, 200);
    SetFixedScreenDpi(96);
    EXPECT_EQ(Font::FromLogFont(Request(u"Arial", 20)).Metrics().tmDigitizedAspectY, 96);
    // The same description is asked for with two renderings while the first font is still held.
    // The second request names none and must get Hinted, not the Smooth font made just before.
    const Font plain = Font::FromLogFont(Request(u"Arial", -20), FontRendering::Smooth);
    EXPECT_EQ(plain.Impl()->rendering, FontRendering::Smooth);
    EXPECT_EQ(Font::FromLogFont(Request(u"Arial", -20)).Impl()->rendering, FontRendering::Hinted);
}

TEST(FontService, FacesAskingForTypographicMetricsKeepTheirWindowsCell) {
    // Cambria is drawn with Caladea, whose OS/2 table asks for typographic metrics; its cell is
    // still 1050 + 250 units of 1000, and text whose top is given sits on that cell's baseline.
    SetFixedScreenDpi(96);
    const Font f = Font::FromLogFont(Request(u"Cambria", -100), FontRendering::Smooth);
    // The numbers below belong to Caladea alone, so the test stops here if another family was
    // chosen.
    ASSERT_EQ(f.Family(), "Caladea");
    EXPECT_EQ(f.DesignUnitsPerEm(), 1000);
    EXPECT_EQ(f.DesignAscent(), 1050);
    EXPECT_EQ(f.DesignDescent(), 250);
    // With an em of 100 pixels, 1050 units of 1000 make an ascent of 105 and 250 make a descent of
    // 25, together the cell of 130. The cell height request below runs the same sum backwards: 130
    // * 1000 / 1300 = 100.
    EXPECT_FLOAT_EQ(f.AscentF(), 105.0f);
    EXPECT_EQ(f.Metrics().tmAscent, 105);
    EXPECT_EQ(f.Metrics().tmHeight, 130);
    EXPECT_EQ(Font::FromLogFont(Request(u"Cambria", 130)).EmPixels(), 100.0f);  // a cell height

    Bitmap bmp(120, 160);
    bmp.Fill(0xFFFFFFFF);
    Graphics g(bmp);
    const StringFormat typographic = StringFormat::GenericTypographic();
    g.DrawString(u"H", f, RectF{10, 0, 0, 0}, &typographic, GBrush::Solid(0xFF000000));
    // Rows are scanned downwards, so the last dark one remains. "H" stands flat on the baseline
    // with nothing below it, and the limit of 128 keeps a faint smoothed edge from counting as a
    // row.
    int bottom = -1;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 120; ++x)
            if ((bmp.GetArgb(x, y) & 0xFF) < 128) bottom = y;
    EXPECT_EQ(bottom, 104);  // the row above the baseline at 105
}

TEST(FontService, MeasuredWidthEqualsDrawnWidth) {
    SetFixedScreenDpi(96);
    for (const char16_t* face : {u"굴림", u"Times New Roman"}) {
        const Font f = Font::FromLogFont(Request(face, -18));
        const std::u16string a = u"Wave 한국어", b = u" text 글자";
        Bitmap whole(300, 30), pieces(300, 30);
        whole.Fill(0xFFFFFFFF);
        pieces.Fill(0xFFFFFFFF);
        DeviceContext dw(whole), dp(pieces);
        for (DeviceContext* dc : {&dw, &dp}) {
            dc->SelectFont(f);
            // With an opaque background the second piece would paint its cell over any ink of the
            // first that reaches past its advance, and the bitmaps could differ although the
            // widths agree.
            dc->SetBkMode(TRANSPARENT);
        }
        dw.TextOut(5, 5, a + b);
        dp.TextOut(5, 5, a);
        // The second piece starts where the measured width of the first ends. If measuring and
        // drawing disagreed by one pixel, everything after the join would be shifted and the bits
        // would differ.
        dp.TextOut(5 + dp.GetTextExtent(a).cx, 5, b);
        EXPECT_EQ(whole.GetBits(), pieces.GetBits());
        // Columns form the outer loop, so this ends as the rightmost column with ink. It may not
        // pass the measured end, and must come within 8 pixels of it, which allows for the blank
        // margin of the last character.
        int right = -1;
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 30; ++y)
                if (whole.GetPixel(x, y) != RGB(255, 255, 255)) right = x;
        EXPECT_LE(right, 5 + f.Extent(a + b).cx);
        EXPECT_GT(right, 5 + f.Extent(a + b).cx - 8);
    }
}

// Characters drawn one by one at their places give the toolkit's own text drawn character by
// character, the first time and from the glyphs a font keeps: each face and style, fallback faces and
// marks, symbol codes, a DC's origin, and a scaled world (which draws the text itself).
TEST(FontService, CharactersAtTheirPlacesAreTheToolkitsTextDrawnOneByOne) {
    SetFixedScreenDpi(96);
    // Places go by UTF-16 unit, not by visible character: the combining accent has its own, and
    // the emoji takes two, one for each half of its surrogate pair. The tab is a unit like the
    // others.
    const std::u16string text = u"발표 자료 English, é e\u0301 中文 ∑ ①→ \U0001F600\tItem 한글.";
    struct Case {
        const char16_t* face;
        LONG height, weight, width;
        BYTE italic, underline, strike;
        float scale;
        bool onDc;
    } cases[] = {
        {u"굴림", -13, 0, 0, 0, 0, 0, 1, false},        {u"굴림", -19, 700, 0, 1, 0, 0, 1, true},
        {u"Arial", -16, 0, 12, 0, 0, 0, 1, false},      {u"Times New Roman", 22, 0, 0, 1, 0, 0, 1, true},
        {u"굴림체", -15, 700, 0, 0, 1, 0, 1, false},    {u"Arial", -14, 0, 0, 0, 0, 1, 1, true},
        {u"Wingdings", -18, 0, 0, 0, 0, 0, 1, false},   {u"굴림", -12, 0, 0, 0, 0, 0, 1.5f, false},
    };
    for (const Case& c : cases) {
        LOGFONTA lf = Request(c.face, c.height);
        lf.lfWeight = c.weight;
        lf.lfWidth = c.width;
        lf.lfItalic = c.italic;
        lf.lfUnderline = c.underline;
        lf.lfStrikeOut = c.strike;
        const Font font = Font::FromLogFont(lf);
        std::vector<PointF> places;
        // The fractions vary from character to character, so glyphs land at many positions between
        // pixels: unit 5 sits at x = 4.3 + 46.85 = 51.15 and y = 30.5 + 0.29 = 30.79.
        for (size_t i = 0; i < text.size(); ++i) places.push_back({4.3f + 9.37f * float(i), 30.5f + 0.29f * float(i % 4)});
        std::vector<PointF> later = places;
        // The second line is offset by further fractions, so a kept glyph must also come out right
        // at a position other than the one it was first drawn at.
        for (PointF& p : later) p = {p.x + 0.41f, p.y + 31.17f};
        const QPointF origin = c.onDc ? QPointF(6, -2) : QPointF(0, 0);
        Bitmap drawn(420, 80);
        drawn.Fill(0xFFFFFFFF);
        {
            DeviceContext dc(drawn);
            dc.SetViewportOrg(int(origin.x()), int(origin.y()));
            // Declared after the DC, so that it is destroyed before the DC it may be drawing on.
            std::optional<Graphics> g;
            if (c.onDc)
                g.emplace(dc);
            else
                g.emplace(drawn);
            g->SetTransform(Matrix{c.scale, 0, 0, c.scale, 0, 0});
            const GBrush ink = GBrush::Solid(0xFF203080);
            g->DrawDriverString(text, font, ink, places.data());
            g->DrawDriverString(text, font, ink, later.data());  // from the kept glyphs
        }
        // In this format pixel() reports an alpha of 0xFF, so the comparison below also notices if
        // drawing changed the alpha of the other bitmap.
        QImage expected(420, 80, QImage::Format_RGB32);
        expected.fill(0xFFFFFFFF);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Qt applies the left factor first, so the scale acts before the origin is added and
            // the origin itself is not scaled: x = 10 at scale 1.5 with origin 6 gives 21, not 24.
            p.setTransform(QTransform(c.scale, 0, 0, c.scale, 0, 0) * QTransform::fromTranslate(origin.x(), origin.y()));
            p.setFont(FontFor(font));
            p.setPen(QPen(QBrush(QColor(0x20, 0x30, 0x80)), 0));
            for (const auto* at : {&places, &later})
                for (size_t i = 0; i < text.size(); ++i)
                    p.drawText(QPointF((*at)[i].x, (*at)[i].y), FontText(font, std::u16string_view(text).substr(i, 1)));
        }
        // Differences are counted so that a failure gives one number for a font rather than up to
        // 420 * 80 messages. No tolerance is allowed, not even in smoothed edges.
        int differ = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 420; ++x) differ += drawn.GetArgb(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differ, 0) << std::string(FromUtf16(c.face)) << " " << c.height;
    }
}

TEST(FontService, TextAlignmentAndOpaqueBackground) {
    SetFixedScreenDpi(96);
    Bitmap b(100, 40);
    b.Fill(0xFFFFFFFF);
    DeviceContext dc(b);
    dc.SelectFont(Font::FromLogFont(Request(u"Arial", -16)));
    dc.SetBkColor(RGB(255, 0, 0));
    const TEXTMETRICA tm = dc.CurrentFont().Metrics();
    // The point given to TextOut is now the right end of the baseline. For a width of 8 the cell
    // covers columns 82 to 89 and starts one ascent above row 30, so column 90 and the row above
    // the cell must keep their white.
    dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    dc.TextOut(90, 30, u"x");
    const int w = dc.GetTextExtent(u"x").cx;
    EXPECT_EQ(b.GetPixel(90 - w, 30 - tm.tmAscent), RGB(255, 0, 0));  // cell top-left
    EXPECT_NE(b.GetPixel(90, 30), RGB(255, 0, 0));
    EXPECT_NE(b.GetPixel(90 - w, 30 - tm.tmAscent - 1), RGB(255, 0, 0));
    // DT_CALCRECT measures without drawing and writes the height into the rectangle, which is why
    // its bottom can start at 0. The line break gives two lines of one cell height each, with no
    // extra space between them.
    RECT r{0, 0, 100, 0};
    const int h = dc.DrawText(u"one\ntwo", &r, DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(r.bottom, h);
}

}  // namespace
