// The imported text model: style runs and masks, bullets and numbering, the slide lists' texts.
#include <gtest/gtest.h>

#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_text.h"
#include "pptimport/tests/support/ppt_builder.h"
#include "pptimport/text_model.h"

using namespace ppttest;
using namespace pptimport;

namespace {

CTextboxStr TextOf(const std::u16string& s) {
    CTextboxStr t;
    t.text = s;
    t.hasText = true;
    return t;
}

// Paragraph run head: length, depth, mask; character run head: length, mask.
ByteVec ParaRun(uint32_t len, uint16_t depth, uint32_t mask, const ByteVec& fields = {}) {
    return Cat({U32s({len}), U16s({depth}), U32s({mask}), fields});
}
ByteVec CharRun(uint32_t len, uint32_t mask, const ByteVec& fields = {}) {
    return Cat({U32s({len}), U32s({mask}), fields});
}

TEST(TextRuns, StyleRunsEndWhereTheTextAndItsParagraphEndAreCovered) {
    struct Case {
        const char* what;
        ByteVec body;
        bool ok;
        size_t paras, chars;
    };
    const Case cases[] = {
        {"two paragraphs 2+2, two character runs 2+2",
         Cat({ParaRun(2, 0, 0), ParaRun(2, 0, 0), CharRun(2, 0), CharRun(2, 0)}), true, 2, 2},
        {"one run of length+1 covers everything", Cat({ParaRun(4, 0, 0), CharRun(4, 0)}), true, 1, 1},
        {"bytes left after the character runs", Cat({ParaRun(4, 0, 0), CharRun(4, 0), U16s({0})}), false, 1,
         1},
        {"a paragraph run cut short", Cat({ParaRun(2, 0, 0), U16s({1, 2})}), false, 2, 0},
        {"a character run announcing a colour it lacks",
         Cat({ParaRun(4, 0, 0), CharRun(4, 0x40000, U16s({1}))}), false, 1, 1},
        {"no character runs at all", ParaRun(4, 0, 0), true, 1, 0},
    };
    for (const Case& c : cases) {
        CTextboxStr t = TextOf(u"A\rB");
        EXPECT_EQ(t.ParseStyleTextProp(c.body), c.ok) << c.what;
        EXPECT_EQ(t.paraRuns.size(), c.paras) << c.what;
        EXPECT_EQ(t.charRuns.size(), c.chars) << c.what;
    }
    CTextboxStr t = TextOf(u"A\rB");
    ASSERT_TRUE(t.ParseStyleTextProp(cases[0].body));
    EXPECT_FALSE(t.ParseStyleTextProp(cases[0].body));  // runs are read once
    EXPECT_EQ(t.paraRuns[1].length, 2);
    EXPECT_EQ(t.charRuns[1].length, 2);
}

TEST(TextRuns, ParagraphMaskFieldsInFileOrder) {
    struct Case {
        const char* what;
        uint32_t mask;
        ByteVec fields;
        uint32_t setMask;
        std::function<bool(const CParaInfo&)> check;
    };
    const Case cases[] = {
        {"bullet on", 0xF, U16s({1}), 0x20,
         [](auto& p) { return p.bulletFlags == 1 && p.bulletMask == 0xF; }},
        {"flags 10 with only mask bit 0 turns the bullet off", 0x1, U16s({10}), 0x40000,
         [](auto& p) { return p.bulletMask == 1; }},
        {"flags 0 under mask bits 1-3 is neither", 0x6, U16s({0}), 0, [](auto&) { return true; }},
        {"the bullet bit given clear with a font turns the bullet off", 0x3, U16s({0}), 0x40000,
         [](auto& p) { return p.bulletMask == 3; }},
        {"character, font, size, colour", 0xF0, Cat({U16s({0x2022, 3, 80}), U32s({0xFE0000FF})}),
         0x800 | 0x400 | 0x200 | 0x100,
         [](auto& p) {
             return p.bulletChar == 0x2022 && p.bulletFont == 3 && p.bulletSize == 80 &&
                    p.bulletColor == 0xFE0000FF;
         }},
        {"alignment and signed spacing", 0x7800, U16s({2, uint16_t(-80), 10, 20}), 0x0F,
         [](auto& p) {
             return p.alignment == 2 && p.lineSpacing == -80 && p.spaceBefore == 10 && p.spaceAfter == 20;
         }},
        // Margin before indent, a 2-byte default tab, then the tab-stop list: the layout real files use.
        {"offsets, default tab, tab stops, char alignment, extras", 0x3B8500,
         U16s({7, 5, 283, 2, 360, 0, 576, 1, 1, uint16_t(-3), 9}),
         0x2000 | 0x4000 | 0x80000 | 0x100000 | 0x1000 | 0x10000 | 0x20000,
         [](auto& p) {
             using Tabs = std::vector<std::pair<uint16_t, uint16_t>>;
             return p.textOffset == 7 && p.bulletOffset == 5 && p.defaultTab == 283 &&
                    p.tabStops == Tabs{{360, 0}, {576, 1}} && p.charAlignment == 1 && p.extra1 == -3 &&
                    p.extra2 == 9;
         }},
        // A master level that a 4-byte reading of bit 0x8000 would run past: 12 bytes exactly.
        {"master level without tab list", 0x2A8D00, U16s({0, 0, 0, 576, 5, 0}),
         0x01 | 0x4000 | 0x2000 | 0x80000 | 0x10000 | 0x20000,
         [](auto& p) { return p.defaultTab == 576 && p.extra1 == 5 && p.tabStops.empty(); }},
        {"unread bits read nothing", 0xFFC00200, {}, 0, [](auto&) { return true; }},
    };
    for (const Case& c : cases) {
        const ByteVec b = Cat({U32s({c.mask}), c.fields});
        CParaInfo p;
        size_t pos = 0;
        ASSERT_TRUE(p.ParseMasks(b, pos)) << c.what;
        EXPECT_EQ(pos, b.size()) << c.what;
        EXPECT_EQ(p.setMask, c.setMask) << c.what;
        EXPECT_TRUE(c.check(p)) << c.what;
        // Every field cut short fails instead of reading past the end.
        for (size_t n = 0; n < b.size(); ++n) {
            CParaInfo q;
            size_t at = 0;
            if (n >= 4 && c.fields.empty()) continue;
            EXPECT_FALSE(q.ParseMasks(std::span(b).first(n), at)) << c.what << " cut at " << n;
        }
    }
}

TEST(TextRuns, CharacterMaskFieldsInFileOrder) {
    // Style bits, Latin, East Asian, other and symbol fonts, size, colour, escapement, then the
    // skipped word of bit 20; the next run starts right after it.
    const ByteVec b = Cat(
        {CharRun(2, 0xFF0003 | 0x100000 | 0x800000 | 0x400000 | 0x200000 | 0x10000,
                 Cat({U16s({3, 1, 2, 4, 5, 18}), U32s({0xFE112233}), U16s({uint16_t(-30)}), U32s({0xDEAD})})),
         CharRun(1, 0x20000, U16s({40}))});
    CTextboxStr t = TextOf(u"ab");
    ASSERT_TRUE(t.ParseStyleTextProp(Cat({ParaRun(3, 0, 0), b})));
    ASSERT_EQ(t.charRuns.size(), 2u);
    const CCharInfo& c = t.charRuns[0];
    EXPECT_TRUE(c.IsBold());
    EXPECT_TRUE(c.IsItalic());
    EXPECT_FALSE(c.IsUnderline());
    EXPECT_EQ(c.engFontNo, 1);
    EXPECT_EQ(c.korFontNo, 2);
    EXPECT_EQ(c.etcFontNo, 4);
    EXPECT_EQ(c.symbolFontNo, 5);
    EXPECT_EQ(c.size, 18);
    EXPECT_EQ(c.color, 0xFE112233u);
    EXPECT_EQ(c.escapement, -30);
    EXPECT_EQ(c.setMask, 0x0003u | 0x80000 | 0x40000 | 0x200000 | 0x100000 | 0x20000 | 0x10000 | 0x400000);
    EXPECT_EQ(t.charRuns[1].size, 40);
}

// A body style of two levels: level 1 centred with a bullet, 1.5 line spacing.
CPptStyleCtrl BodyStyle() {
    const ByteVec level0 = Cat({U32s({0x0800}), U16s({0}), U32s({0x20000}), U16s({20})});
    const ByteVec level1 = Cat({U32s({0x1801}), U16s({1, 1, 150}), U32s({0x20000}), U16s({32})});
    CPptStyleCtrl styles;
    styles.AddStyle(1, Cat({U16s({2}), level0, level1}));
    return styles;
}

TEST(TextRuns, RunsStartFromTheMasterLevelOfTheirDepth) {
    CPptStyleCtrl styles = BodyStyle();
    CTextboxStr t = TextOf(u"A\rB");
    t.masterStyle = styles.FindStyle(1);
    // Paragraph 2 is of depth 1 and sets only its space before; its characters inherit level 1's size.
    ASSERT_TRUE(t.ParseStyleTextProp(Cat({ParaRun(2, 0, 0), ParaRun(2, 1, 0x2000, U16s({6})), CharRun(2, 0),
                                          CharRun(2, 0x40000, U32s({0xFE000000}))})));
    const CParaInfo& p = t.paraRuns[1];
    EXPECT_EQ(p.depth, 1);
    EXPECT_EQ(p.alignment, 1u);
    EXPECT_EQ(p.bulletFlags, 1u);
    EXPECT_EQ(p.lineSpacing, 150);
    EXPECT_EQ(p.spaceBefore, 6);
    EXPECT_EQ(p.setMask & 0x27u, 0x27u);
    // The master level's set mask replaces the run's, yet the run's depth stays given: a text merged
    // without its style (inside a group) keeps its paragraph's level.
    CParaInfo merged;
    merged.Merge(p);
    EXPECT_EQ(merged.GetDepth(), 1);
    EXPECT_EQ(t.charRuns[0].size, 20);
    EXPECT_EQ(t.charRuns[1].size, 32);
    EXPECT_EQ(t.charRuns[1].color, 0xFE000000u);
    // Without runs the getters fall back to level 0 of the master style.
    CTextboxStr bare = TextOf(u"x");
    bare.masterStyle = t.masterStyle;
    ASSERT_NE(bare.GetCharInfo(), nullptr);
    EXPECT_EQ(bare.GetCharInfo()->size, 20);
    EXPECT_EQ(bare.FindStyleCharInfo(0), nullptr);  // no paragraph run holds it
}

TEST(TextRuns, MergeTakesOnlyWhatTheSourceSets) {
    CParaInfo base, run;
    base.alignment = 2, base.bulletFlags = 1, base.bulletMask = 0xF, base.setMask = 0x01 | 0x20;
    run.alignment = 0, run.spaceAfter = 12, run.setMask = 0x08 | 0x40000;
    CParaInfo m;
    m.Merge(base);
    m.Merge(run);
    EXPECT_EQ(m.alignment, 2u);
    EXPECT_EQ(m.spaceAfter, 12);
    EXPECT_EQ(m.setMask, 0x01u | 0x08);  // the bullet turned off, 0x40000 not carried

    CCharInfo a, b;
    a.style = 0x5, a.setMask = 0x5;                         // bold, underline
    b.style = 0x2, b.size = 40, b.setMask = 0x3 | 0x20000;  // not bold, italic
    a.Merge(b);
    EXPECT_EQ(a.style, 0x6);
    EXPECT_EQ(a.size, 40);
    EXPECT_EQ(a.setMask, 0x7u | 0x20000);

    CParaInfo neg;
    neg.lineSpacing = -200, neg.spaceBefore = -1, neg.depth = -4;
    EXPECT_EQ(neg.GetLineSpacing(), 30);
    EXPECT_EQ(neg.lineSpacing, 30);
    EXPECT_EQ(neg.GetSpaceBefore(), 0);
    EXPECT_EQ(neg.GetDepth(), 0);
    uint32_t font = 0, color = 0, size = 0;
    uint16_t ch = 0;
    EXPECT_EQ(neg.GetBullet(font, ch, color, size), 0);
    EXPECT_EQ(base.GetBullet(font, ch, color, size), 0xF);
}

TEST(TextModel, TextTypesGiveTheirKinds) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 2}, {7, 2}, {8, 2}, {6, 3},
                                                 {5, 4}, {2, 9}, {4, 0}, {-1, 0}};
    for (auto [type, kind] : cases) {
        CTextboxStr t;
        ASSERT_TRUE(t.Start(3, 0, type));
        EXPECT_EQ(t.textKind, kind) << type;
        EXPECT_FALSE(t.Start(3, 1, type));
    }
}

TEST(TextModel, EightBitTextIsLatin1AndSixteenBitTextIsUtf16) {
    CTextboxStr t;
    EXPECT_TRUE(t.SetText8(ByteVec{'A', 0xE9, 0xFF}));
    EXPECT_EQ(t.text, u"A\u00E9\u00FF");
    EXPECT_FALSE(t.SetText(Utf16(u"second")));
    EXPECT_EQ(t.text, u"A\u00E9\u00FF");
    CTextboxStr w;
    ByteVec odd = Utf16(u"\u4E2D\u6587\u3042");
    odd.push_back(0x41);  // a stray byte is no character
    EXPECT_TRUE(w.SetText(odd));
    EXPECT_EQ(w.text, u"\u4E2D\u6587\u3042");
}

TEST(TextModel, BaseRunsGiveTheLevelOfAPosition) {
    CTextboxStr t;
    int32_t level = 0, count = 0;
    EXPECT_FALSE(t.GetBaseTextPropRun(0, level, count));
    EXPECT_EQ(level, -1);
    t.SetBaseTextProp(Cat({U32s({4}), U16s({0}), U32s({3}), U16s({2}), U16s({7})}));  // then a cut run
    EXPECT_TRUE(t.GetBaseTextPropRun(5, level, count));
    EXPECT_EQ(level, 2);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(t.GetBaseTextPropRun(7, level, count));
}

TEST(TextExtensions, NumberingSchemes) {
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 6},        {0x10001, 4}, {0x20001, 5},
                                                   {0x30001, 1},  {0x70001, 3}, {0x120001, 2},
                                                   {0x1B0001, 7}, {0x30000, 0}, {0x40001, 0}};
    for (auto [word, style] : cases) EXPECT_EQ(MapAutoNumberScheme(word), style) << std::hex << word;
}

TEST(TextExtensions, RunAndMasterRecords) {
    const ByteVec tail8(8, 0), tail4(4, 0);
    struct Case {
        const char* what;
        ByteVec body;
        int mode;
        TextExtensionList expect;
    };
    const Case cases[] = {
        {"picture bullet", Cat({U32s({1u << 23}), U16s({3}), tail8}), 0, {{4, 3, 0}}},
        {"numbering with start", Cat({U32s({3u << 24}), U32s({0x30001}), U16s({5}), tail8}), 0, {{2, 1, 5}}},
        {"picture with numbering fields skipped",
         Cat({U32s({7u << 23}), U16s({2}), U32s({1}), U16s({9}), tail8}),
         0,
         {{4, 2, 0}}},
        {"no picture falls to numbering", Cat({U32s({1u << 23}), U16s({0xFFFF}), tail8}), 0, {{2, 1, 0}}},
        {"empty entries", Cat({U32s({0}), tail8, U32s({0}), tail8}), 0, {{0, 0, 0}, {0, 0, 0}}},
        {"master levels after their count",
         Cat({U16s({2}), U32s({0}), tail4, U32s({1u << 25}), U16s({4}), tail4}),
         1,
         {{0, 0, 0}, {2, 1, 4}}},
        {"a numbering word cut short reads as none",
         Cat({U32s({0}), tail8, U32s({1u << 24}), U16s({1})}),
         0,
         {{0, 0, 0}, {2, 0, 0}}},
        {"a zero has-number flag alone numbers nothing", Cat({U32s({1u << 25}), U16s({0}), tail8}), 0, {{2, 0, 0}}},
        {"a last tail may be short", Cat({U32s({1u << 23}), U16s({8})}), 0, {{4, 8, 0}}},
        // Saved files give each run an id field in the character part; the next entry follows it.
        {"character parts with run fields",
         Cat({U32s({5u << 23}), U16s({0, 0}), U32s({1u << 20, 0, 0}), U32s({5u << 23}), U16s({1, 0}),
              U32s({1u << 20, 1, 0})}),
         0,
         {{4, 0, 0}, {4, 1, 0}}},
        {"spelling part with a language and tags",
         Cat({U32s({0, 0, (1u << 1) | (1u << 9)}), U16s({0x409}), U32s({2, 7, 8}), U32s({1u << 23}),
              U16s({2}), tail8}),
         0,
         {{0, 0, 0}, {4, 2, 0}}},
        {"master level with a run field", Cat({U16s({2}), U32s({0, 1u << 26, 5}), U32s({1u << 23}), U16s({6}), tail4}),
         1,
         {{0, 0, 0}, {4, 6, 0}}},
    };
    for (const Case& c : cases) {
        TextExtensionList list;
        ReadPP9Records(c.body, list, c.mode);
        EXPECT_EQ(list, c.expect) << c.what;
    }
}

TEST(TextStore, AtomsWithoutATextAreDroppedAndTheCountBoundsTheTexts) {
    CTextboxStringCtrl s;
    s.SetText(Utf16(u"early"));  // before any header
    s.AddInteraction({1, 2, 3});
    EXPECT_FALSE(s.SetStyleTextProp(ByteVec{1}));
    EXPECT_FALSE(s.NewText(3, 0, 0));  // nothing reserved
    EXPECT_TRUE(s.Reserve(0));
    ASSERT_TRUE(s.Reserve(1));
    ASSERT_TRUE(s.NewText(3, 0, 1));
    s.SetText(Utf16(u"body"));
    EXPECT_FALSE(s.NewText(3, 1, 1));  // beyond the count
    s.SetText(Utf16(u"lost"));
    s.AddInteraction({1, 2, 3});
    ASSERT_TRUE(s.Reserve(1));
    ASSERT_TRUE(s.NewText(4, 0, 0));
    EXPECT_EQ(s.Count(), 2u);
    ASSERT_NE(s.Find(3, 0), nullptr);
    EXPECT_EQ(s.Find(3, 0)->text, u"body");
    EXPECT_EQ(s.GetInteractionCount(3, 0), 0);
    EXPECT_EQ(s.Find(3, 1), nullptr);
    s.Reset();
    EXPECT_EQ(s.Count(), 0u);
    EXPECT_EQ(s.Current(), nullptr);
}

ByteVec ListPersist(uint32_t ref, uint32_t id, uint32_t texts) {
    return Atom(1011, U32s({ref, 0, texts, id, 0}));
}

// A font collection after the lists shows that the walk of the document went on.
ByteVec Fonts() {
    ByteVec face = Utf16(u"Gulim");
    face.resize(68, 0);
    return Container(2005, {Atom(4023, face)});
}

TEST(TextStore, SlideListTextsWithHyperlinksAndTextsBeyondTheCount) {
    const ByteVec link =
        Container(4082, {Atom(4083, Cat({U32s({0, 7}), ByteVec{4, 0, 0, 0}, ByteVec(4, 0)}))});
    const ByteVec list =
        Container(4080, {ListPersist(3, 256, 1), Atom(4001, ParaRun(5, 0, 0)), Atom(3999, U32s({1}), 0),
                         Atom(4000, Utf16(u"link")), Atom(4001, Cat({ParaRun(5, 0, 0), CharRun(5, 0)})), link,
                         Atom(4063, U32s({0, 3})), Atom(3999, U32s({1}), 1), Atom(4008, ByteVec{'x'}),
                         ListPersist(4, 257, 1), Atom(3999, U32s({0}), 0), Atom(4008, ByteVec{'T', 0xE9})});
    DocStream d;
    d.AddObject(1, Document({list, Fonts()}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(Storage(d), "t.ppt"), 0);
    const CTextboxStr* t = r.FindText(3, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, u"link");
    EXPECT_EQ(t->textKind, 2);
    ASSERT_EQ(t->interactions.size(), 1u);
    EXPECT_EQ(t->interactions[0].hyperlinkId, 7u);
    EXPECT_EQ(t->interactions[0].action, 4);
    ASSERT_EQ(t->ranges.size(), 1u);
    EXPECT_EQ(t->ranges[0], (InteractionRange{0, 3}));
    EXPECT_TRUE(t->paraRuns.empty());  // kept whole until a shape takes the text
    EXPECT_EQ(t->styleTextProp.size(), 18u);
    EXPECT_EQ(r.FindText(3, 1), nullptr);
    ASSERT_NE(r.FindText(4, 0), nullptr);
    EXPECT_EQ(r.FindText(4, 0)->text, u"T\u00E9");
    EXPECT_EQ(r.GetSlideListCount(), 2);
    ASSERT_NE(r.GetFontName(0), nullptr);
    EXPECT_EQ(*r.GetFontName(0), u"Gulim");
}

TEST(TextStore, ShortAtomsAreReadOnlyInsideTheirBytes) {
    const ByteVec list =
        Container(4080, {Atom(1011, U32s({3, 0})), Atom(3999, U16s({1})), Atom(4000, Utf16(u"orphan")),
                         ListPersist(5, 258, 2), Atom(3999, ByteVec{}), Atom(4000, Utf16(u"no header")),
                         Atom(3999, U32s({0})), Atom(4083, ByteVec{1, 2, 3}), Atom(4063, U32s({1})),
                         Atom(4000, Utf16(u"kept"))});
    DocStream d;
    d.AddObject(1, Document({list, Fonts()}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(Storage(d), "t.ppt"), 0);
    EXPECT_EQ(r.FindText(3, 0), nullptr);
    ASSERT_NE(r.FindText(5, 0), nullptr);
    EXPECT_EQ(r.FindText(5, 0)->text, u"kept");
    EXPECT_TRUE(r.FindText(5, 0)->interactions.empty());
    EXPECT_NE(r.GetFontName(0), nullptr);
}

}  // namespace
