// Texts of placeholders following their text styles: the stored form written and read against the
// style, the indent pair of a level, a paragraph changing level, the typing format after an indent
// step, and the style's tab stops given to a text and taken back.
#include <gtest/gtest.h>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "richtext/object_text.h"
#include "richtext/text_container.h"
#include "richtext/text_storage.h"
#include "editor_fixture.h"

namespace richtext {
namespace {

constexpr int kKind = 2;
constexpr uint32_t kCharWhole = 0x487BC000, kSize = 0x4000, kColour = 0x40000000;

// Kind 2: level 0 in 32 points, level 1 in 24, both in face 3, red, left and top, without bullets.
void AddStyles(docmodel::CVelmarDoc& doc) {
    for (const auto& [level, tenths] : {std::pair{0, 320}, std::pair{1, 240}}) {
        docmodel::TextStyleRecord s;
        docmodel::InitTextStyleRecord(s, 3, static_cast<uint16_t>(tenths), 0, -1, RGB(255, 0, 0));
        docmodel::SetTextStyleParagraph(s, 0, 0, 0, 9, 0, 0, 0, level);
        doc.AddDefaultStyleEntry(kKind, level, &s);
    }
}

docmodel::TextStyleRecord* Style(docmodel::CVelmarDoc& doc, int level) {
    int subtitle = 0;
    return doc.FindStyleEntry(kKind, level, true, nullptr, false, subtitle);
}

std::string Form(std::string_view paragraphs) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DOC IndendSpace=\"0,5|6,11|12,17|18,23|24,29|\" "
           "UserTab=\"\" TabSize=\"10\">\n<TEXTOBJ virtual=\"0\">\n" +
           std::string(paragraphs) + "</TEXTOBJ>\n</DOC>\n";
}

// The lines of a stored form that hold a `tag` element, trimmed.
std::vector<std::string> Lines(const std::string& form, std::string_view tag) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < form.size()) {
        size_t end = form.find('\n', at);
        if (end == std::string::npos) end = form.size();
        std::string line = form.substr(at, end - at);
        line.erase(0, line.find_first_not_of(' '));
        if (line.starts_with(tag) && line.size() > tag.size() && (line[tag.size()] == ' ' || line[tag.size()] == '>'))
            out.push_back(line);
        at = end + 1;
    }
    return out;
}

struct Placeholder {
    Placeholder() {
        AddStyles(doc);
        box.setKind(docmodel::kTextBox);
        box.placeholderKind = kKind;
    }
    docmodel::CVelmarDoc doc;
    docmodel::ObjectRecord box;
};

// The paragraph's first character: size, colour and follow bits.
struct Look {
    int points;
    COLORREF colour;
    uint32_t follow;
};
Look LookOf(const ZTextEditParag* p) {
    const ZParagChar& c = p->chars().At(0);
    return {c.format->GetAttrib().GetPointSize(), c.format->GetColour().Ref(), c.styleFollow};
}

TEST(StoredTextStyle, APlaceholderStoresWhatDiffersFromItsStyleAndReadsTheRestAsFollowing) {
    Placeholder ph;
    // Built without the style (the box is no placeholder yet): the same look, another size, another colour.
    ph.box.placeholderKind = 0;
    ZObjectText built(&ph.doc, &ph.box);
    built.Load(Form("<P Format=\"9\"><TEXT facecode=\"3\" pointSize=\"32\" Attrib=\"0\" color=\"R=255\"><![CDATA[same]]></TEXT></P>\n"
                    "<P Format=\"9\"><TEXT facecode=\"3\" pointSize=\"20\" Attrib=\"0\" color=\"R=255\"><![CDATA[size]]></TEXT></P>\n"
                    "<P Format=\"9\"><TEXT facecode=\"3\" pointSize=\"32\" Attrib=\"0\" color=\"B=255\"><![CDATA[blue]]></TEXT></P>\n"));
    ph.box.placeholderKind = kKind;
    std::string form;
    ASSERT_TRUE(built.SaveXml(form));
    EXPECT_EQ(Lines(form, "<P"), (std::vector<std::string>{"<P>", "<P>", "<P>"})) << form;
    EXPECT_EQ(Lines(form, "<TEXT"),
              (std::vector<std::string>{"<TEXT>", "<TEXT pointSize=\"20\">", "<TEXT color=\"R=0,G=0,B=255\">"}))
        << form;

    ZObjectText read(&ph.doc, &ph.box);
    read.Load(form);
    const Look expected[] = {{32, RGB(255, 0, 0), kCharWhole},
                             {20, RGB(255, 0, 0), kCharWhole & ~kSize},
                             {32, RGB(0, 0, 255), kCharWhole & ~kColour}};
    const ZTextEditParag* p = read.doc().first();
    for (const Look& e : expected) {
        ASSERT_NE(p, nullptr);
        const Look got = LookOf(p);
        EXPECT_EQ(got.points, e.points);
        EXPECT_EQ(got.colour, e.colour) << e.points;
        EXPECT_EQ(got.follow, e.follow) << std::hex << got.follow;
        EXPECT_EQ(p->chars().At(0).format->GetAttrib().faceCode(), 3u);
        EXPECT_EQ(p->styleFollow(), 0x3E1Au);
        p = p->next();
    }
    std::string again;
    read.SaveXml(again);
    EXPECT_EQ(again, form);

    // Without the style the same form reads in the default look.
    ph.box.placeholderKind = 0;
    ZObjectText plain(&ph.doc, &ph.box);
    plain.Load(form);
    EXPECT_EQ(LookOf(plain.doc().first()).points, 12);
    EXPECT_EQ(LookOf(plain.doc().first()).follow, 0u);
}

TEST(StoredTextStyle, CharactersDirectlyInAParagraphAndFamiliesAreRead) {
    Placeholder ph;
    ZObjectText t(&ph.doc, &ph.box);
    t.Load(Form("<P><![CDATA[loose]]></P>\n<P><TEXT family=\"Dotum\" pointSize=\"10\"><![CDATA[faced]]></TEXT></P>\n"));
    ASSERT_NE(t.doc().first(), nullptr);
    EXPECT_EQ(std::u16string(t.doc().GetAllText(nullptr, false).View()), u"loose\nfaced");
    EXPECT_EQ(LookOf(t.doc().first()).points, 32);
    EXPECT_EQ(LookOf(t.doc().first()).follow, kCharWhole);
    const ZParagChar& faced = t.doc().last()->chars().At(0);
    EXPECT_EQ(faced.styleFollow & 0x8000000, 0u) << "the family sets the face";
    EXPECT_EQ(faced.format->GetAttrib().GetPointSize(), 10);
}

// A native file's text is read against the styles of the slide it is on (here its own 44-point style,
// while another slide is current), draws in that size and face, and keeps them when it is saved and
// read again.
TEST(StoredTextStyle, ANativePlaceholderTextKeepsItsSlidesStyleLookThroughSaveAndRead) {
    Placeholder ph;
    ASSERT_GE(ph.doc.InsertSlide(0, -1), 0);
    ASSERT_GE(ph.doc.InsertSlide(1, -1), 0);
    docmodel::PageRecord* slide = ph.doc.slides().at(1);
    ASSERT_NE(slide, nullptr);
    docmodel::TextStyleRecord own = *Style(ph.doc, 0);
    own.size = 440;
    own.fontIndex = 7;
    ph.doc.StoreStyleEntry(slide, kKind, 0, own, true);
    ph.doc.SetCurrentPage(0, docmodel::kSlidePage);
    const std::string stored = Form("<P><TEXT><![CDATA[Title]]></TEXT></P>\n");
    auto box = std::make_unique<docmodel::ObjectRecord>();
    box->setKind(docmodel::kTextBox);
    box->placeholderKind = kKind;
    auto& body = box->as<docmodel::TextBoxData>()->text;
    body.bytes.assign(stored.begin(), stored.end());
    body.length = static_cast<int32_t>(stored.size());
    slide->objects.push_back(std::move(box));
    LayoutObjectTexts(ph.doc, 0);
    auto* live = body.isLive() ? dynamic_cast<ZObjectText*>(body.live.get()) : nullptr;
    ASSERT_NE(live, nullptr);
    std::string saved;
    live->SaveXml(saved);
    EXPECT_EQ(Lines(saved, "<TEXT"), (std::vector<std::string>{"<TEXT>"}));
    ZObjectText again(&ph.doc, slide->objects.back().get());
    again.Load(saved, 0, slide);
    for (ZObjectText* t : {live, &again}) {
        const ZCharAttrib& a = t->doc().first()->chars().At(0).format->GetAttrib();
        EXPECT_EQ(a.GetPointSize(), 44);
        EXPECT_EQ(a.faceCode(), 7u);
    }
}

TEST(StoredTextStyle, WhileTheStyleIsEditedTheTextIsWrittenWholeAndTheStyleTakesItsLook) {
    Placeholder ph;
    ph.box.placeholderKind = 0;
    ZObjectText t(&ph.doc, &ph.box);
    t.Load(Form("<P Format=\"12\"><TEXT facecode=\"5\" pointSize=\"40\" Attrib=\"8\" color=\"G=255\"><![CDATA[Master]]></TEXT></P>\n"));
    ph.box.placeholderKind = kKind;
    ZTextViewSettings editing;
    editing.styleEdit = 1;
    const std::string form = SaveStoredText(t.doc(), StoredTextStyle{kKind, nullptr}, &editing);
    EXPECT_EQ(Lines(form, "<TEXT"),
              (std::vector<std::string>{"<TEXT facecode=\"5\" pointSize=\"40\" Attrib=\"8\" color=\"R=0,G=255,B=0\">"}));
    const docmodel::TextStyleRecord* s = Style(ph.doc, 0);
    EXPECT_EQ(s->size, 400);
    EXPECT_EQ(s->fontIndex, 5);
    EXPECT_EQ(s->value146 & 0xFF, 8);
    EXPECT_EQ(StyleParagFormat(*s).flags, 12);
    EXPECT_EQ(Style(ph.doc, 1)->size, 240) << "other levels keep theirs";
}

// A paragraph follows its level's indent pair when the document's pair equals the style's; a style
// that gives a new pair then moves the level. A style without a pair of its own moves nothing.
TEST(TextStyleFollow, TheIndentPairOfALevelFollowsTheStyle) {
    const struct {
        bool stylePair;
        IndentPair style, document;
        bool follows;
        IndentPair after;
    } cases[] = {
        {true, {3, 8}, {3, 8}, true, {4, 9}},
        {true, {3, 8}, {0, 5}, false, {0, 5}},
        {false, {0, 5}, {0, 5}, true, {0, 5}},
    };
    for (const auto& c : cases) {
        Placeholder ph;
        docmodel::TextStyleRecord* s = Style(ph.doc, 0);
        s->indentSwitch = c.stylePair ? 1 : 0;
        s->indentFirst = c.style.first, s->indentOther = c.style.other;
        ZObjectText t(&ph.doc, &ph.box);
        t.Load("text");
        std::array<IndentPair, ZTextDoc::kLevels> table = t.doc().GetIndentTable();
        table[0] = c.document;
        t.doc().SetIndentTable(table.data());
        ZTextEditParag* p = t.doc().first();
        p->SyncTextStyle(&t.cache(), &t.view(), kKind, false, 3);
        EXPECT_EQ((p->styleFollow() & kPfIndentPair) != 0, c.follows) << c.style.first << "," << c.document.first;
        s->indentFirst = 4, s->indentOther = 9;
        p->ApplyTextStyle(&t.cache(), &t.view(), kKind, 3);
        EXPECT_EQ(t.doc().GetIndentTable()[0].first, c.after.first) << c.style.first << "," << c.document.first;
        EXPECT_EQ(t.doc().GetIndentTable()[0].other, c.after.other);
    }
}

// A paragraph that changes level takes the new level's style in what it follows; what it set apart stays.
TEST(TextStyleFollow, ChangingLevelTakesTheNewLevelsStyle) {
    const struct {
        int ownPoints;  // 0: the style's
        int after;
    } cases[] = {{0, 24}, {20, 20}};
    for (const auto& c : cases) {
        Placeholder ph;
        ZObjectText t(&ph.doc, &ph.box);
        t.Load(Form(c.ownPoints ? "<P><TEXT pointSize=\"20\"><![CDATA[a]]></TEXT></P><P><TEXT pointSize=\"20\"><![CDATA[b]]></TEXT></P>\n"
                                : "<P><TEXT><![CDATA[a]]></TEXT></P><P><TEXT><![CDATA[b]]></TEXT></P>\n"));
        ZTextEditParag* second = t.doc().last();
        second->SetIndentLevel(1, &t.cache(), &t.view());
        EXPECT_EQ(LookOf(second).points, c.after) << c.ownPoints;
        EXPECT_EQ(LookOf(t.doc().first()).points, c.ownPoints ? 20 : 32) << "the first paragraph stays";
    }
}

// Stepping a level in the editor: a typing format that follows the style takes the new level's size;
// one set by hand keeps its own.
TEST(TextStyleFollow, TheTypingFormatTakesTheNewLevelsStyleAfterAnIndentStep) {
    for (const bool setByHand : {false, true}) {
        docmodel::CVelmarDoc doc;
        AddStyles(doc);
        testing::EditorFixture e(u"ab", 400, &doc);
        e.owner.placeholderKind = kKind;
        ZCharAttrib a;
        a.SetPointSize(32);
        a.SetFaceCode(3);
        ZTextColour red = ZTextColour::FromRgb(255, 0, 0);
        red.b[4] = 1;
        e.edit->ApplyCharFormatAll(e.pool.Acquire(a, red, 0), 0x5FF);
        ZParagFormat f = e.Parag(0)->format();
        f.bulletType = kBulletSymbol;
        e.Parag(0)->SetFormatRecordRaw(f);
        e.At(0, 0);
        ASSERT_EQ(e.edit->caret()->typingStyleFollow() & kSize, kSize);
        if (setByHand) {
            a.SetPointSize(40);
            e.edit->caret()->SetCharFormat(e.pool.Acquire(a, red, 0));
        }
        e.Key(9);
        ASSERT_EQ(e.Parag(0)->GetIndentLevel(), 1);
        EXPECT_EQ(e.Parag(0)->chars().At(0).format->GetAttrib().GetPointSize(), 24);
        EXPECT_EQ(e.edit->caret()->GetCharFormat(false)->GetAttrib().GetPointSize(), setByHand ? 40 : 24);
    }
}

// A style's tab stops: a text without its own takes them when attached, and gives them back when
// left unchanged; while the style is edited, the style takes the text's.
TEST(TextStyleFollow, AStylesTabStopsComeAndGoWithItsText) {
    Placeholder ph;
    docmodel::TextStyleRecord tabs;
    tabs.tabs = {{2, 40}, {4, 80}};
    ph.doc.AddDefaultStyleEntry(kKind, 100, &tabs);
    ZObjectText t(&ph.doc, &ph.box);
    t.Load("text");
    ZTextContainer c(nullptr, &ph.doc);
    auto attach = [&](int styleEdit) {
        c.editor().AttachObject(std::make_unique<ZTextViewObject>(&t.doc()), styleEdit, kKind, false, false, false);
    };

    attach(0);
    ASSERT_EQ(t.doc().userTabCount(), 2);
    EXPECT_EQ(t.doc().userTabs()[0].position, 40);
    EXPECT_EQ(t.doc().userTabs()[0].kind, 2);
    EXPECT_EQ(t.doc().userTabs()[1].position, 80);
    EXPECT_EQ(t.doc().userTabsChanged, 1);
    c.editor().DetachDocument();
    EXPECT_EQ(t.doc().userTabCount(), 0) << "unchanged stops go with the text's leaving";
    EXPECT_EQ(t.doc().userTabsChanged, 0);

    attach(1);
    EXPECT_EQ(t.doc().userTabCount(), 0) << "an edited style gives none";
    t.doc().SetUserTabs({{25, 3}});
    c.editor().DetachDocument();
    int subtitle = 0;
    const docmodel::TextStyleRecord* stored = ph.doc.FindStyleEntry(kKind, 100, true, nullptr, false, subtitle);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->tabs, (std::vector<docmodel::TextStyleRecord::TabStop>{{3, 25}}));
}

}  // namespace
}  // namespace richtext
