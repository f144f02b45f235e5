// Paragraph painting on a recording painter: runs, colours, effects and bullets; and real text drawn
// into a bitmap.
#include <gtest/gtest.h>

#include "docmodel/catalogues.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/image.h"
#include "platform/tests/scratch.h"
#include "render/gdipluspainter.h"
#include "richtext/context.h"
#include "richtext/tests/text_fixture.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace richtext {
namespace {

using testing::TextFixture;

// A fixture that sets one text, lays it out and paints its first paragraph at the fixed point (5,
// 7) on a recording painter. The tests then read the recorded texts, fills, lines and shapes in
// drawing order, which is why expected positions are written as 5 + x and 7 + y. View settings
// such as the background have to be set before Paint, and any change to the paragraph needs a new
// Layout first.
struct Painted : TextFixture {
    explicit Painted(std::u16string_view text, int width = 200) : TextFixture(width) {
        SetText(text);
        Layout();
    }
    // Painting uses the record that SetLayoutPos returns for this cache, so the position has to be
    // set first. The assertion ends only this helper; the calling test carries on and then fails
    // on its own counts.
    void Paint(bool selection = false) {
        ZParaViewAttrib* rec = Parag(0)->SetLayoutPos(5, 7, 0, &cache);
        ASSERT_TRUE(rec);
        Parag(0)->Paint(&painter, nullptr, selection, 0, &cache, &view, nullptr);
    }
    // Formats a range and lays the text out again. The characters take their own references to the
    // format, so the one obtained here is released straight away.
    void Look(uint16_t flags, int from, int count, ZTextColour colour = {}, uint32_t link = 0) {
        ZCharFormat* f = Format(flags, colour, link);
        Parag(0)->SetCharFormat(from, count, f, &cache, &view, 0x05FF, 0);
        f->Release();
        Layout();
    }
};

TEST(ParagraphPaint, RunsSplitAtSelectionAndFormatAndStandOnTheBaseline) {
    Painted t(u"abcdef\tg");
    // The selection covers characters 2 and 3, the "cd", because its end of 4 is exclusive. That
    // gives two breaks inside text of a single format.
    t.cache.SetSelection(t.Parag(0), 0, 2, 4);
    t.view.background = 0xFFFFFF;
    t.Paint(true);
    std::vector<std::u16string> runs;
    for (const auto& c : t.painter.texts) runs.push_back(c.text);
    // The tab stays in the run of "ef" but closes it, so "g" starts a run of its own although its
    // format is the same.
    EXPECT_EQ(runs, (std::vector<std::u16string>{u"ab", u"cd", u"ef ", u"g"})) << "a tab is drawn as a blank";
    EXPECT_EQ(t.painter.texts[1].positions, (std::vector<int>{20, 30})) << "positions are the laid-out lefts";
    EXPECT_EQ(t.painter.texts[1].x, 5 + 20);
    EXPECT_EQ(t.painter.texts[1].y, 7 + 17);
    EXPECT_EQ(t.painter.texts[1].colour, 0xFFFFFFu) << "selected text is inverted";
    ASSERT_EQ(t.painter.fills.size(), 1u);
    EXPECT_EQ(t.painter.fills[0].colour, 0u);
    EXPECT_EQ(t.painter.fills[0].r.left, 25);
    // Cells are 10 wide, so "cd" spans 20 to 40. Shifted by 5 that is 25 to 45, and the highlight
    // reaches one pixel further, to 46.
    EXPECT_EQ(t.painter.fills[0].r.right, 46);
}

// U+F06C lies in the private use area where symbol fonts keep their glyphs; only 0x6C, the letter
// l, reaches the painter. The symbol is a run of its own, hence three texts for three characters.
TEST(ParagraphPaint, SymbolCharactersAreDrawnByTheirLowByte) {
    Painted t(u"a\uF06Cb");
    t.Paint();
    ASSERT_EQ(t.painter.texts.size(), 3u);
    EXPECT_EQ(t.painter.texts[1].text, u"\u006C");
}

// The format asks for red and sets no underline flag, so both the teal and the line come from the
// link id alone. Black-and-white output overrides the colour but keeps the line.
TEST(ParagraphPaint, LinksAreTealAndUnderlinedAndBlackInBlackAndWhite) {
    for (int black : {0, 1}) {
        Painted t(u"ab");
        t.Look(0, 0, 2, ZTextColour::FromRgb(255, 0, 0), 1);
        t.view.blackText = black;
        t.Paint();
        // A COLORREF holds blue in its high byte and red in its low one: 0x999900 is blue 0x99,
        // green 0x99, red 0.
        const COLORREF expected = black ? 0 : 0x999900;
        ASSERT_EQ(t.painter.texts.size(), 1u);
        EXPECT_EQ(t.painter.texts[0].colour, expected);
        ASSERT_EQ(t.painter.lines.size(), 1u);
        EXPECT_EQ(t.painter.lines[0].colour, expected);
        EXPECT_EQ(t.painter.lines[0].y1, 7 + 19) << "the underline sits at the line's extent";
        EXPECT_EQ(t.painter.lines[0].x2, 5 + 20);
    }
}

// Effects are extra copies of the text drawn before the text itself, so the last recorded entry is
// the real one and covers the others. A strike-out adds a line instead.
TEST(ParagraphPaint, ShadowEmbossAndStrikeOut) {
    {
        Painted t(u"ab");
        t.Look(kAttrShadow, 0, 2);
        t.view.background = 0xFFFFFF;
        t.Paint();
        ASSERT_EQ(t.painter.texts.size(), 2u);
        EXPECT_EQ(t.painter.texts[0].colour, 0xC0C0C0u);
        EXPECT_EQ(t.painter.texts[0].x - t.painter.texts[1].x, 1);
        EXPECT_EQ(t.painter.texts[0].y - t.painter.texts[1].y, 1);
        EXPECT_EQ(t.painter.texts[1].colour, 0u);
    }
    {
        Painted t(u"ab");
        t.Look(kAttrEmboss, 0, 2);
        // Against a mid grey one edge can be lighter and the other darker than the text between
        // them.
        t.view.background = 0x808080;
        t.Paint();
        ASSERT_EQ(t.painter.texts.size(), 3u);
        EXPECT_EQ(t.painter.texts[0].x - t.painter.texts[2].x, -1);
        EXPECT_EQ(t.painter.texts[1].x - t.painter.texts[2].x, 1);
        EXPECT_EQ(t.painter.texts[2].colour, 0x808080u) << "the text itself in the background colour";
        // The copy on the left is the lighter edge. Comparing the low byte, the red part, is
        // enough to order two greys.
        EXPECT_GT(t.painter.texts[0].colour & 0xFF, t.painter.texts[1].colour & 0xFF);
    }
    {
        Painted t(u"ab");
        t.Look(kAttrStrike, 0, 2, ZTextColour::FromRgb(0, 0, 255));
        t.Paint();
        ASSERT_EQ(t.painter.lines.size(), 1u);
        // 13 / 3 is an integer division giving 4, so the line is at 7 + 17 - 4 = 20.
        EXPECT_EQ(t.painter.lines[0].y1, 7 + 17 - 13 / 3) << "a third of the ascent above the baseline";
        EXPECT_EQ(t.painter.lines[0].colour, 0xFF0000u);
    }
}

// A bullet drawn as text is recorded before the paragraph's own text, so texts[0] is the bullet
// and the last entry the text. A shape bullet is only counted in shapes. Even the picture bullet
// that draws nothing still pushes the text to the right.
TEST(ParagraphPaint, BulletsDrawTextShapesOrNothing) {
    struct Case {
        uint16_t type, code;
        std::u16string text;
        int shapes;
    } cases[] = {
        {2, 1, u"1.", 0},
        {1, 4, u"l", 0},
        {3, 13, u"", 1},
        {4, 1, u"", 0},  // no picture to draw
    };
    for (const Case& c : cases) {
        Painted t(u"ab");
        t.Parag(0)->SetBulletTypeAndCode(c.type, c.code, &t.cache, &t.view);
        t.Layout();
        t.Paint();
        EXPECT_EQ(t.painter.shapes, c.shapes) << c.type;
        const bool text = !c.text.empty();
        ASSERT_EQ(t.painter.texts.size(), text ? 2u : 1u) << c.type;
        if (text) {
            EXPECT_EQ(t.painter.texts[0].text, c.text);
        }
        EXPECT_GT(t.painter.texts.back().x, 5) << "the text starts after its bullet";
    }
}

TEST(ParagraphPaint, PictureBulletsDrawTheirCataloguePictureOnTheBaseline) {
    // A red catalogue picture: drawn in a square left of the text standing on its baseline for the
    // first item (code 1, and code 0 taking the first); nothing for a damaged picture or an item the
    // catalogue lacks.
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    const auto shared = docmodel::SharedTemplateFolder(program);
    // The same folder is reached in two ways: through the path derived from the program folder
    // and, below, as Shared/SlideTemplate inside the scratch folder. Both must agree or the list
    // and its pictures end up apart.
    std::filesystem::create_directories(shared / "ImageBullet");
    // Picture pixels are ARGB, so 0xFFFF0000 is opaque red. The bitmap is read back as COLORREF,
    // where the same red is RGB(255, 0, 0).
    platform::Picture red(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) red.SetPixel(x, y, 0xFFFF0000);
    ASSERT_TRUE(platform::SavePicture(red, "image/png", shared / "ImageBullet" / "red.png"));
    dir.Write("Shared/SlideTemplate/ImageBullet/bad.png", "not a picture");
    // Each line names an entry and its file. The damaged picture still counts as an entry, so code
    // 1 is Red, code 2 is Bad and code 3 lies past the end.
    dir.Write("Shared/SlideTemplate/ImageBullet/imagebulletlist", "Red=red.png\nBad=bad.png\n");
    docmodel::Catalogues catalogues(program, shared);
    ASSERT_EQ(catalogues.bullets.count(), 2);
    // The painting code finds bullet pictures through this global pointer; neither the cache nor
    // the view passed to Paint carries them.
    docmodel::CurrentCatalogues() = &catalogues;
    const struct {
        uint16_t code;
        bool drawn;
    } cases[] = {{1, true}, {0, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        // Each case gets a new white bitmap, so red left by an earlier case cannot be taken for a
        // drawn bullet.
        platform::Bitmap bmp(200, 60);
        platform::DeviceContext dc(bmp);
        dc.FillSolidRect(RECT{0, 0, 200, 60}, 0xFFFFFF);
        KGdiPlusPainter painter(&dc, TRUE);
        Painted t(u"ab");
        t.Parag(0)->SetBulletTypeAndCode(4, c.code, &t.cache, &t.view);
        t.Layout();
        ZParaViewAttrib* rec = t.Parag(0)->SetLayoutPos(5, 7, 0, &t.cache);
        ASSERT_TRUE(rec);
        t.Parag(0)->Paint(&painter, nullptr, false, 0, &t.cache, &t.view, nullptr);
        painter.ReleaseOutput();
        // The rectangle starts inside out, so the first red pixel sets all four sides. Without any
        // red, right stays at -1, below left, and the comparison after the loop reads as not
        // drawn.
        RECT found{200, 60, -1, -1};
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (bmp.GetPixel(x, y) == RGB(255, 0, 0))
                    found = RECT{std::min<int>(found.left, x), std::min<int>(found.top, y),
                                 std::max<int>(found.right, x + 1), std::max<int>(found.bottom, y + 1)};
        EXPECT_EQ(found.right > found.left, c.drawn) << c.code;
        if (!c.drawn) continue;
        // m = 20 (the line of 12 pt), the side four fifths of it, the baseline 20 - 3 below the line top.
        EXPECT_EQ(found.right - found.left, 16) << c.code;
        EXPECT_EQ(found.bottom - found.top, 16) << c.code;
        EXPECT_EQ(found.left, 5 + rec->bulletX) << c.code;
        // With rect.top at 0 the bottom is 7 + 17 = 24, so the 16 pixel square fills rows 8 to 23.
        EXPECT_EQ(found.bottom, 7 + rec->rect.top + 17) << c.code;
    }
    docmodel::CurrentCatalogues() = nullptr;
}

TEST(ParagraphPaint, SymbolTableBulletsAreDrawnInTheirFace) {
    auto installed = std::make_shared<TextContext>();
    installed->BuildFontList();
    struct Case {
        // The type does not settle the face: types 1 and 5 each have one code drawn in Wingdings
        // and one that is not.
        uint16_t type, code;
        bool wingdings;
    } cases[] = {{1, 4, true}, {1, 1, false}, {5, 0x6C, true}, {5, 0x25CF, false}};
    for (const Case& c : cases) {
        Painted t(u"ab");
        ZLanguageFontTable fonts(installed);
        // Neither language maps to Wingdings, so that face can only come from the bullet.
        fonts.AddEntryText(u"kr=Liberation Sans,en=Liberation Sans");
        t.pool.SetFontTable(&fonts);
        t.Parag(0)->SetBulletTypeAndCode(c.type, c.code, &t.cache, &t.view);
        t.Layout();
        t.Paint();
        ASSERT_EQ(t.painter.texts.size(), 2u);
        EXPECT_EQ(t.painter.texts[0].face == "Wingdings", c.wingdings) << c.type << "/" << c.code << " " << t.painter.texts[0].face;
        // The table is declared after the fixture and destroyed before it, so the pool must let go
        // of the pointer first.
        t.pool.SetFontTable(nullptr);
    }
}

// The link covers characters 3 and 4, laid out from 30 to 50. At 192 dpi these double to 60 and
// 100 and the line height of 20 becomes 40, while the paragraph's offset of 5 is not scaled. The
// two action entries yield two regions for the one linked range.
TEST(ParagraphPaint, LinkRegionsScaleLikePainting) {
    Painted t(u"ab cd");
    auto data = std::make_unique<CZtextActionData>();
    data->actions.entries.resize(2);
    const int id = t.doc.links().Add(std::move(data));
    t.Parag(0)->SetLinkId(3, 2, id, &t.cache, &t.view);
    t.Layout();
    t.Parag(0)->SetLayoutPos(5, 7, 0, &t.cache);
    t.view.dpi = 192;
    std::vector<CSlideObjectAction> regions;
    EXPECT_EQ(t.Parag(0)->CollectLinkRegions(regions, &t.cache, &t.view), 2);
    EXPECT_EQ(regions[0].region.left, 5 + 60);
    EXPECT_EQ(regions[0].region.right, 5 + 100);
    EXPECT_EQ(regions[0].region.bottom - regions[0].region.top, 40);
}

// A text in the fixed test faces (Liberation Mono for Latin, NanumGothicCoding for Korean).
struct RealFaces {
    explicit RealFaces(TextFixture& t) : t_(t) {
        face_ = fonts_.AddEntryText(u"kr=NanumGothicCoding,en=Liberation Mono");
        t.pool.SetFontTable(&fonts_);
    }
    // The pool only points at fonts_, which dies with this object while the fixture lives on.
    ~RealFaces() { t_.pool.SetFontTable(nullptr); }
    // Puts the face on every paragraph but does no layout; callers run FormatAll afterwards.
    void SetText(std::u16string_view text) {
        t_.SetText(text);
        ZCharAttrib a;
        a.SetFaceCode(static_cast<uint32_t>(face_));
        ZCharFormat* f = t_.pool.Acquire(a, {}, 0);
        for (ZTextEditParag* p = t_.doc.first(); p; p = p->next())
            p->SetCharFormat(0, p->GetCharCount(), f, &t_.cache, &t_.view, 0x05FF, 0);
        f->Release();
    }
    // The width the painter gives a text in the face that draws its first character.
    int Extent(KPainter& painter, std::u16string_view text) {
        ZCharAttrib a;
        a.SetFaceCode(static_cast<uint32_t>(face_));
        // The first character picks the face for the whole string, so the text must not be empty
        // and should stay within one script.
        SelectCharFont(&painter, a, text[0], &fonts_, 100);
        SIZE s{};
        painter.GetTextExtent(text.data(), static_cast<int>(text.size()), &s);
        painter.ReleaseFont();
        return s.cx;
    }

    TextFixture& t_;
    ZLanguageFontTable fonts_;
    int face_ = 0;
};

TEST(ParagraphPaint, RealFacesBreakWhereTheirAdvancesSay) {
    platform::DeviceContext dc;
    KGdiPlusPainter painter(&dc, TRUE);
    struct Case {
        std::u16string text, fits;
        std::vector<int> starts;
    } cases[] = {
        {u"abcd efgh", u"abcd efg", {0, 5}},
        {u"abcd efgh", u"abcd efgh", {0}},
        {u"가나다라", u"가나", {0, 2}},
    };
    for (const Case& c : cases) {
        TextFixture t(1);
        RealFaces faces(t);
        // The wrap width is exactly the width of the text that should fit, replacing the 1 given
        // to the fixture. With room for "abcd efg" the word "efgh" moves down whole and line two
        // starts at 5; one more character and all of it fits. Korean breaks between syllables, so
        // the second line starts at 2.
        t.view.wrapWidth = faces.Extent(painter, c.fits);
        faces.SetText(c.text);
        t.doc.FormatAll(&painter, &t.cache, &t.view, 0);
        EXPECT_EQ(t.LineStarts(0), c.starts) << c.fits.size();
        // Positions add up to the measured width of the line's text.
        const size_t end = c.starts.size() > 1 ? size_t(c.starts[1]) : c.text.size();
        // In the first case end is 5, so the right edge of character 4, the blank, is compared
        // with the width of "abcd " including that blank.
        EXPECT_EQ(t.Rec(0).charPos[end - 1].right, faces.Extent(painter, c.text.substr(0, end)));
    }
    painter.ReleaseOutput();
}

TEST(ParagraphPaint, RealTextLandsInItsBox) {
    platform::Bitmap bmp(200, 80);
    platform::DeviceContext dc(bmp);
    dc.FillSolidRect(RECT{0, 0, 200, 80}, 0xFFFFFF);
    KGdiPlusPainter painter(&dc, TRUE);
    TextFixture t(150);
    RealFaces faces(t);
    faces.SetText(u"Hello 가나");
    t.doc.FormatAll(&painter, &t.cache, &t.view, 0);
    const RECT box = t.Rec(0).rect;
    const RECT frame{20, 30, 180, 80};
    t.view.background = 0xFFFFFF;
    EXPECT_GT(t.doc.Paint(&painter, frame, nullptr, 0, 0, &t.cache, &t.view), 0);
    painter.ReleaseOutput();
    int ink = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            if (bmp.GetPixel(x, y) == 0xFFFFFF) continue;
            ++ink;
            // One pixel of anti-aliased edge either side.
            EXPECT_TRUE(x >= frame.left + box.left - 1 && x <= frame.left + box.right + 1 && y >= frame.top &&
                        y < frame.top + box.bottom)
                << x << "," << y;
        }
    // On an empty bitmap the loop would check nothing and pass, so a minimum of ink is required.
    EXPECT_GT(ink, 50);
}

}  // namespace
}  // namespace richtext
