// The installed fonts of the machine: faces listed under the names presentations use, symbol faces
// drawing their pictures, and the resolver choosing among real fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "render/gdipluspainter.h"
#include "richtext/char_format.h"
#include "richtext/context.h"
#include "richtext/font_tables.h"
#include "richtext/glyph_coverage.h"

namespace richtext {
namespace {

std::string A(std::u16string_view s) {
    return platform::FromUtf16(s, platform::CodePage::Ansi);
}

class RealFonts : public ::testing::Test {
  protected:
    void SetUp() override { fonts_->BuildFontList(); }

    std::shared_ptr<TextContext> fonts_ = std::make_shared<TextContext>();
};

TEST_F(RealFonts, AliasesAreListedWithTheirFamiliesLanguages) {
    const ZFontList& list = *fonts_->fontList();
    EXPECT_EQ(list.GetLanguageBits(A(u"굴림")) & 0x9u, 0x9u);
    EXPECT_TRUE(list.GetLanguageBits("Arial") & 0x1u);
    EXPECT_TRUE(list.Find("arial"));
    for (const char* symbol : {"Symbol", "Wingdings"}) {
        ASSERT_TRUE(list.Find(symbol)) << symbol;
        EXPECT_EQ(list.GetLanguageBits(symbol), 0x2u) << symbol;
    }
    // One stable name per face: the list is sorted without duplicates.
    for (int i = 1; i < list.count(); ++i) EXPECT_LT(platform::CompareFaceNames(list.at(i - 1).face, list.at(i).face), 0);
}

TEST_F(RealFonts, FacesReadWhenLookedUpGiveTheListReadAtOnce) {
    ZFontList whole;
    whole.BuildFrom(platform::EnumerateFaces());
    ASSERT_GT(whole.count(), 0);
    const ZFontList& lazy = *fonts_->fontList();
    for (int i = 0; i < whole.count(); ++i) {
        const CObjFont* found = nullptr;
        ASSERT_GE(lazy.FindIndex(whole.at(i).face, &found), 0) << whole.at(i).face;
        EXPECT_EQ(found->languageBits, whole.at(i).languageBits) << whole.at(i).face;
    }
    int listed = 0;
    for (int i = 0; i < lazy.count(); ++i) listed += lazy.at(i).languageBits != 0;
    EXPECT_EQ(listed, whole.count());
}

TEST_F(RealFonts, ResolverUsesTheCharacterMapsOfInstalledFaces) {
    platform::DeviceContext dc;
    render::KGdiPlusPainter painter(&dc, TRUE);
    ZLanguageFontTable t(fonts_);
    ZAlterFtObj::BuildDefaults(t);
    const int gulim = t.AddEntryText(u"kr=굴림,en=굴림");
    const int wingdings = t.AddEntryText(u"kr=Wingdings,en=Wingdings");
    EXPECT_EQ(t.ResolveFace(&painter, gulim, u'가', nullptr), A(u"굴림"));
    EXPECT_EQ(t.ResolveFace(&painter, gulim, u'A', nullptr), A(u"굴림"));
    EXPECT_EQ(t.ResolveFace(&painter, wingdings, 0xF06C, nullptr), "Wingdings");
    EXPECT_EQ(t.ResolveFace(&painter, wingdings, u'l', nullptr), "Wingdings");
    // A symbol code the text's faces lack goes to the symbol face the text names, not to Symbol.
    const int symbolFace = t.AddEntryText(u"kr=Arial,en=Arial,sy=Wingdings");
    EXPECT_EQ(t.ResolveFace(&painter, symbolFace, 0xF0E8, nullptr), "Wingdings");
    EXPECT_EQ(t.ResolveFace(&painter, symbolFace, u'A', nullptr), "Arial");
    // Arial (drawn by a Latin family) has no Hangul: Korean text goes to a Korean alternate.
    const int arial = t.AddEntryText(u"kr=Arial,en=Arial");
    EXPECT_NE(t.ResolveFace(&painter, arial, u'가', nullptr), "Arial");
}

// The pixels of one text drawn black on white in a face.
std::vector<COLORREF> Drawn(const char* face, std::u16string_view text) {
    platform::Bitmap bmp(48, 48);
    platform::DeviceContext dc(bmp);
    dc.FillSolidRect(RECT{0, 0, 48, 48}, 0xFFFFFF);
    platform::LOGFONTA lf{};
    lf.lfHeight = -32;
    std::copy(face, face + std::strlen(face), lf.lfFaceName.begin());
    dc.SelectFont(platform::Font::FromLogFont(lf));
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetTextColor(0);
    dc.TextOut(4, 4, text);
    std::vector<COLORREF> px;
    int ink = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            px.push_back(bmp.GetPixel(x, y));
            ink += px.back() != 0xFFFFFF;
        }
    EXPECT_GT(ink, 20) << face;
    return px;
}

TEST_F(RealFonts, SymbolFacesDrawTheirPictures) {
    EXPECT_EQ(Drawn("Symbol", u"a"), Drawn("Symbola", u"α"));
    EXPECT_EQ(Drawn("Symbol", u"\uF061"), Drawn("Symbola", u"α"));
    EXPECT_EQ(Drawn("Wingdings", u"\x6C"), Drawn("Symbola", u"●"));
    EXPECT_EQ(Drawn("Wingdings", u"\uF0D8"), Drawn("Symbola", u"➢"));
    EXPECT_NE(Drawn("Wingdings", u"l"), Drawn("Liberation Sans", u"l"));
    // A face's measures follow its pictures.
    platform::LOGFONTA lf{};
    lf.lfHeight = -32;
    std::strcpy(lf.lfFaceName.data(), "Wingdings");
    const platform::Font wd = platform::Font::FromLogFont(lf);
    std::strcpy(lf.lfFaceName.data(), "Symbola");
    EXPECT_EQ(wd.Extent(u"l").cx, platform::Font::FromLogFont(lf).Extent(u"●").cx);
}

}  // namespace
}  // namespace richtext
