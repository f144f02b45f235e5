#include "richtext/font_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "render/gdipluspainter.h"
#include "richtext/context.h"
#include "richtext/glyph_coverage.h"
#include "richtext/tests/cmap_fixture.h"

namespace richtext {
namespace {

std::string A(std::u16string_view s) {
    return platform::FromUtf16(s, platform::CodePage::Ansi);
}
std::string U8(std::u16string_view s) {
    return platform::FromUtf16(s, platform::CodePage::Utf8);
}

TEST(LanguageTable, CodesBitsAndClasses) {
    EXPECT_EQ(LangBitForCode("bt"), 0x20000u);
    EXPECT_EQ(LangBitForCode("KR"), 0u);
    EXPECT_EQ(LangCodeForBit(0x20), "");
    EXPECT_EQ(LangCodeForBit(0x8), "kr");
    // Letters and punctuation of Latin faces are of the Latin class, Greek and Cyrillic among them;
    // others are Korean.
    const std::pair<uint16_t, int> classes[] = {{0x24F, 1}, {0x250, 8},  {0x36F, 8},  {0x391, 1}, {0x416, 1},
                                                {0x52F, 1}, {0x530, 8},  {0x1EA0, 1}, {0x2019, 1}, {0x2070, 8},
                                                {0x3001, 8}, {0xAC00, 8}};
    for (const auto& [ch, cls] : classes) EXPECT_EQ(CharLanguageClass(ch), cls) << ch;
}

TEST(LanguageFtObj, ParseTextAndEquality) {
    ZLanguageFtObj o;
    o.Parse(u"kr=굴림,en=Arial");
    EXPECT_EQ(o.items().size(), 2u);
    EXPECT_EQ(o.mask(), 0x9u);
    EXPECT_EQ(o.ToText(), U8(u"kr=굴림,en=Arial"));
    o.Parse(u"en=");
    EXPECT_EQ(o.mask(), 0x8u);
    o.Parse(u"xx=Foo");  // a code of no row: an item of bit 0, the mask unchanged
    EXPECT_EQ(o.items().size(), 2u);
    EXPECT_EQ(o.mask(), 0x8u);

    ZLanguageFtObj latinFirst, koreanFirst;
    latinFirst.Parse(u"en=Arial,kr=굴림");
    koreanFirst.Parse(u"kr=굴림,en=Arial");
    EXPECT_EQ(latinFirst.ToText(), U8(u"en=Arial,kr=굴림"));
    EXPECT_TRUE(latinFirst.Equals(koreanFirst));
    ZLanguageFontTable t;
    EXPECT_EQ(t.FindOrAdd(koreanFirst), 0);
    EXPECT_EQ(t.FindOrAdd(latinFirst), 0);
    EXPECT_EQ(t.count(), 1);
    EXPECT_EQ(t.AddEntryText(u"kr=굴림,en=Arial"), 0);
    EXPECT_EQ(t.At(1), nullptr);
}

TEST(LanguageFtObj, FaceForLanguageFallsBackToKorean) {
    ZLanguageFtObj o;
    o.SetFace(0x8, U8(u"굴림"));
    std::string utf8, ansi = "kept";
    EXPECT_TRUE(o.GetFaceForLang(0x9, utf8, ansi));
    EXPECT_EQ(utf8, U8(u"굴림"));
    EXPECT_EQ(ansi, A(u"굴림"));
    ansi = "kept";
    EXPECT_FALSE(o.GetFaceForLang(0x1, utf8, ansi));
    EXPECT_EQ(ansi, "kept");
}

TEST(FontFaceSet, FaceForScriptHonoursValidAndMixedBits) {
    ZFontFaceSet s;
    s.SetFace1("K");
    s.SetFace2("L");
    s.mixedMask = kFsFace1;
    EXPECT_EQ(s.GetFace(), "L");
    s.scriptMask = 0x8;
    EXPECT_EQ(s.GetFace(), "");

    // Faces of several objects merge into one set, marking the face that differs.
    ZFontFaceSet merged;
    ZLanguageFtObj a, b;
    a.Parse(u"kr=A,en=B");
    b.Parse(u"kr=A,en=C");
    a.ToFaceSet(merged);
    b.ToFaceSet(merged);
    EXPECT_EQ(merged.validMask, kFsFace1 | kFsFace2);
    EXPECT_EQ(merged.mixedMask, kFsFace2);
}

// A list of three faces: a Korean face with Latin letters, a Latin face and a symbol face.
std::vector<platform::EnumeratedFace> FakeFaces() {
    return {{A(u"굴림"), {129}, true}, {"Arial", {0, 238}, true}, {"Symbol", {2}, false}};
}

class FontResolver : public ::testing::Test {
  protected:
    void SetUp() override { fonts_->BuildFontList().BuildFrom(FakeFaces()); }
    // The glyph oracle: the Korean face covers Hangul and ASCII, Arial ASCII only.
    void CoverHangulAndAscii() {
        using richtext::testing::Cmap;
        const ZFontList& list = *fonts_->fontList();
        GlyphCoverageCache& coverage = fonts_->coverage;
        coverage.AddFromCmap(list.FindIndex(A(u"굴림")), Cmap(1, {{0x20, 0x7E, {}}, {0xAC00, 0xD7A3, {}}}));
        coverage.AddFromCmap(list.FindIndex("Arial"), Cmap(1, {{0x20, 0x7E, {}}}));
        coverage.AddFromCmap(list.FindIndex("Symbol"), Cmap(0, {}));
    }

    std::shared_ptr<TextContext> fonts_ = std::make_shared<TextContext>();
};

TEST_F(FontResolver, ListSortsFacesAndUnitesTheirLanguages) {
    const ZFontList& list = *fonts_->fontList();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0).face, "Arial");
    EXPECT_EQ(list.GetLanguageBits("arial"), 0x4001u);
    EXPECT_EQ(list.GetLanguageBits(A(u"굴림")), 0x9u);
    EXPECT_EQ(list.GetLanguageBits("SYMBOL"), 0x2u);
    EXPECT_EQ(list.GetLanguageBits("Nowhere"), 9u);
    ZFontFaceSet s;
    s.validMask = kFsSize;
    s.SetFaceAuto(&list, "Nowhere");
    EXPECT_EQ(s.validMask, kFsFace1 | kFsFace2);
    s.SetFaceAuto(&list, "Symbol");
    EXPECT_EQ(s.validMask, kFsFace3);
}

TEST_F(FontResolver, NamedFacesAreReadOnceWhenFirstLookedUp) {
    std::vector<std::string> read;
    ZFontList list;
    list.BuildFromNames({{"Zeta", "z"}, {"ARIAL", "a1"}, {"arial", "a2"}, {"Plain", "p"}},
                        [&](const platform::ListedFace& l) {
                            read.push_back(l.family);
                            if (l.family == "a1") return platform::EnumeratedFace{l.faceAnsi, {0}, true};
                            if (l.family == "a2") return platform::EnumeratedFace{l.faceAnsi, {238}, true};
                            if (l.family == "z") return platform::EnumeratedFace{l.faceAnsi, {129}, true};
                            return platform::EnumeratedFace{l.faceAnsi, {}, false};
                        });
    EXPECT_TRUE(read.empty());
    // Equal names are one face with the languages of both.
    EXPECT_EQ(list.GetLanguageBits("Arial"), 0x4001u);
    EXPECT_EQ(list.GetLanguageBits("zeta"), 0x9u);
    EXPECT_EQ(list.FindIndex("Plain"), -1);  // serves no language
    EXPECT_EQ(list.GetLanguageBits("arial"), 0x4001u);
    EXPECT_EQ(read, (std::vector<std::string>{"a1", "a2", "z", "p"}));
}

// Tables over one context share its alternates; a table over another context has its own, and a bare
// context knows no installed face.
TEST_F(FontResolver, DefaultsGoToEveryTableOfTheContext) {
    ZLanguageFontTable first(fonts_), second(fonts_);
    ZAlterFtObj::BuildDefaults(first, A(u"바탕,굴림"), "Arial");
    ZAlterFtObj::BuildDefaults(second, "ignored", "ignored");
    EXPECT_EQ(fonts_->koreanAlternates.size(), 2u);
    EXPECT_EQ(first.defaultFace, A(u"굴림"));
    EXPECT_EQ(second.defaultFace, A(u"굴림"));
    EXPECT_EQ(second.defaultFontIndex, fonts_->fontList()->FindIndex(A(u"굴림")));

    ZLanguageFontTable apart;
    ZAlterFtObj::BuildDefaults(apart);
    EXPECT_EQ(apart.defaultFace, A(u"토브렐돋움"));  // the settings' lists, the context's own
    EXPECT_EQ(apart.defaultFontIndex, -1);
    EXPECT_EQ(fonts_->koreanAlternates.size(), 2u);

    fonts_->FreeFonts();
    ZLanguageFontTable third(fonts_);
    ZAlterFtObj::BuildDefaults(third, A(u"돋움"), "Times");
    EXPECT_EQ(third.defaultFace, A(u"바탕"));
    EXPECT_EQ(fonts_->latinAlternates.back().face, "Arial");
    EXPECT_EQ(third.defaultFontIndex, -1);  // the list went with the fonts
}

TEST_F(FontResolver, CharactersTakeTheTableFaceAnAlternateOrTheDefault) {
    const ZFontList& list = *fonts_->fontList();
    CoverHangulAndAscii();

    ZLanguageFontTable t(fonts_);
    ZAlterFtObj::BuildDefaults(t, A(u"바탕,굴림"), "Arial");
    const int arialOnly = t.AddEntryText(u"en=Arial,kr=Arial");
    const int missing = t.AddEntryText(u"kr=Nowhere,en=Nowhere");
    platform::DeviceContext dc;
    render::KGdiPlusPainter gp(&dc, TRUE);
    render::KPainter* painter = &gp;
    struct Case {
        int face;
        char16_t ch;
        std::string want;
    } cases[] = {
        {arialOnly, u'A', "Arial"},
        {arialOnly, u'가', A(u"굴림")},   // Arial lacks Hangul: the Korean alternate
        {missing, u'A', "Arial"},          // not installed: the Latin alternate
        {missing, 0xF041, "Symbol"},       // nothing usable: symbol codes take the symbol face
        {missing, u'\x0D', A(u"굴림")},    // control characters: the default face
        {missing, 0x4E00, "Nowhere"},      // no alternate covers it: the table's face stays
    };
    for (const Case& c : cases) {
        int index = -2;
        EXPECT_EQ(t.ResolveFace(painter, c.face, c.ch, &index), c.want) << int(c.ch);
        if (c.want == "Arial") {
            EXPECT_EQ(index, list.FindIndex("Arial"));
        }
    }
    EXPECT_EQ(t.ResolveFace(nullptr, arialOnly, u'A', nullptr), "Arial");  // no painter: nothing usable
    // The same table over a context without installed fonts finds nothing usable either.
    ZLanguageFontTable bare;
    ZAlterFtObj::BuildDefaults(bare, A(u"바탕,굴림"), "Arial");
    const int bareArial = bare.AddEntryText(u"en=Arial,kr=Arial");
    EXPECT_EQ(bare.ResolveFace(painter, bareArial, u'가', nullptr), "Arial");
}

// The kept answers are ResolveFace's, for characters that share a place among the last ones found too,
// and they are found again after the table or its default face changes and in a copy of the table.
TEST_F(FontResolver, KeptFacesAnswerAsResolvingAfresh) {
    CoverHangulAndAscii();
    platform::DeviceContext dc;
    render::KGdiPlusPainter gp(&dc, TRUE);
    auto copy = std::make_unique<ZLanguageFontTable>(fonts_);
    ZAlterFtObj::BuildDefaults(*copy, A(u"바탕,굴림"), "Arial");
    const int arial = copy->AddEntryText(u"en=Arial,kr=Arial");
    const char16_t chars[] = {u'A', char16_t(u'A' + 512), u'가', char16_t(u'가' + 512), 0xF041, u'\x0D', 0x4E00};
    auto agree = [&](const ZLanguageFontTable& t, int faces) {
        // Many characters at once (first, while the table may still hold stale answers), then one by one.
        std::vector<uint32_t> codes;
        std::u16string text;
        for (int face = 0; face < faces; ++face)
            for (char16_t ch : chars) {
                codes.push_back(uint32_t(face));
                text += ch;
            }
        std::vector<const ZLanguageFontTable::Resolved*> all(text.size());
        t.ResolveCachedAll(&gp, codes.data(), text.data(), int(text.size()), all.data());
        for (size_t i = 0; i < text.size(); ++i) {
            int index = -2;
            const std::string fresh = t.ResolveFace(&gp, int(codes[i]), text[i], &index);
            EXPECT_EQ(all[i]->face, fresh) << codes[i] << " " << int(text[i]);
            EXPECT_EQ(all[i]->index, index) << codes[i] << " " << int(text[i]);
        }
        for (int round = 0; round < 2; ++round)
            for (int face = 0; face < faces; ++face)
                for (char16_t ch : chars) {
                    int index = -2;
                    const std::string fresh = t.ResolveFace(&gp, face, ch, &index);
                    const auto& kept = t.ResolveCached(&gp, uint32_t(face), ch);
                    EXPECT_EQ(kept.face, fresh) << face << " " << int(ch);
                    EXPECT_EQ(kept.index, index) << face << " " << int(ch);
                }
    };
    agree(*copy, 1);
    ZLanguageFontTable t = *copy;
    copy.reset();  // the copy's answers are its own
    agree(t, 1);
    const int missing = t.AddEntryText(u"kr=Nowhere,en=Nowhere");
    agree(t, missing + 1);
    t.defaultFace = "Arial";
    agree(t, missing + 1);
    EXPECT_EQ(t.ResolveCached(&gp, uint32_t(missing), u'\x0D').face, "Arial");
    EXPECT_EQ(t.ResolveCached(&gp, uint32_t(arial), u'A').face, "Arial");
}

}  // namespace
}  // namespace richtext
