// The text container and the object-text bridge: loading once and attaching after, prompts, plain
// texts cut for titles, runs appended across lines, and texts given to and taken from objects.
#include <gtest/gtest.h>

#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "richtext/text_container.h"

using docmodel::KWString;

namespace richtext {
namespace {

docmodel::ObjectRecord Box(std::string_view stored) {
    docmodel::ObjectRecord box;
    box.setKind(docmodel::kTextBox);
    box.rect = RECT{0, 0, 16384 * 3, 16384};
    auto& text = box.as<docmodel::TextBoxData>()->text;
    text.bytes.assign(stored.begin(), stored.end());
    text.length = static_cast<int32_t>(stored.size());
    return box;
}

std::u16string PlainOf(ZTextContainer& c) { return std::u16string(c.editor().GetAllTextW(false).View()); }

TEST(TextContainer, FirstLoadMakesTheTextLiveAndTheNextAttachesIt) {
    docmodel::CVelmarDoc doc;
    docmodel::ObjectRecord box = Box("  first\nsecond \n");
    ZObjectText* live = nullptr;
    {
        SharedTextBorrow c(&doc);
        ASSERT_TRUE(c);
        ASSERT_TRUE(LoadObjectText(box, false, *c.get(), -1));
        EXPECT_EQ(PlainOf(*c.get()), u"first\nsecond");
        live = c->lent;
        c.Release();
        EXPECT_EQ(c->editor().view(), nullptr);
    }
    const auto& text = box.as<docmodel::TextBoxData>()->text;
    ASSERT_TRUE(text.isLive());
    EXPECT_EQ(text.live.get(), live);

    {
        SharedTextBorrow c(&doc);
        ASSERT_TRUE(LoadObjectText(box, false, *c.get(), -1));
        EXPECT_EQ(c->lent, live);
        EXPECT_EQ(c->editor().GetTextDoc(0, 0), &live->doc());
    }
    // Releasing leaves the object's text with the object.
    EXPECT_EQ(std::u16string(live->doc().GetAllText(nullptr, false).View()), u"first\nsecond");
}

TEST(TextContainer, BlanksLoadNothingAndNoDocumentLendsNoContainer) {
    docmodel::CVelmarDoc doc;
    docmodel::ObjectRecord box = Box(" \r\n\t ");
    EXPECT_FALSE(LoadObjectText(box, false, *SharedTextBorrow(&doc).get(), -1));
    EXPECT_FALSE(SharedTextBorrow(nullptr));
}

TEST(TextContainer, PlainTextCutForTitles) {
    docmodel::CVelmarDoc doc;
    struct Case {
        const char* stored;
        int max;
        std::u16string expected;
    } cases[] = {
        {"abcdefghijk\nsecond", 5, u"abcde"},
        {"abcdefghijk\nsecond", -1, u"abcdefghijk\nsecond"},
        {"a\nbcdefgh", 5, u"a\nbcd"},  // a line feed at index 1 does not cut
        {"abc\nd", 10, u"abc"},
    };
    for (const Case& k : cases) {
        docmodel::ObjectRecord box = Box(k.stored);
        std::u16string out;
        GetObjectPlainText(doc, box, out, k.max);
        EXPECT_EQ(out, k.expected) << k.stored << " " << k.max;
    }
}

TEST(TextContainer, RunsSplitAtLineFeedsIntoParagraphs) {
    docmodel::CVelmarDoc doc;
    docmodel::ObjectRecord box = Box("x");
    SharedTextBorrow borrowed(&doc);
    ZTextContainer* c = borrowed.get();
    ASSERT_TRUE(LoadObjectText(box, false, *c, -1));
    ZTextDoc* text = c->editor().GetTextDoc(0, 0);
    ZParagFormat format;
    ZCharAttrib attrib;
    attrib.SetFlag(kAttrBold, true);
    ZTextEditParag* last =
        AppendTextRun(*c, text->first(), format, attrib, ZTextColour::FromRgb(1, 2, 3), KWString(u"a\nb\n"), false, false);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::u16string(text->GetAllText(nullptr, false).View()), u"xa\nb");
    EXPECT_EQ(last, text->first()->next());
    EXPECT_TRUE(last->chars().At(0).format->GetAttrib().IsFlag(kAttrBold));
    // An empty run only sets the tail's format.
    EXPECT_EQ(AppendTextRun(*c, last, format, attrib, {}, KWString(), false, true), last);
    EXPECT_EQ(AppendTextRun(*c, nullptr, format, attrib, {}, KWString(u"z"), false, true), nullptr);
}

TEST(TextContainer, StyleSizesAreTenthsTruncatedToPoints) {
    for (auto [tenths, points] : {std::pair{105, 10}, {104, 10}, {240, 24}}) {
        docmodel::TextStyleRecord style;
        style.size = static_cast<uint16_t>(tenths);
        style.value146 = kAttrBold | kAttrItalic;
        style.fontIndex = 3;
        ZCharAttrib a;
        SetCharAttribFromObjectStyle(a, style);
        EXPECT_EQ(a.GetPointSize(), points) << tenths;
        EXPECT_TRUE(a.IsFlag(kAttrBold));
        EXPECT_TRUE(a.IsFlag(kAttrItalic));
        EXPECT_EQ(a.faceCode(), 3u);
    }
}

TEST(TextContainer, ObjectTextsGivenAndTaken) {
    docmodel::ObjectRecord box = Box("old");
    EXPECT_TRUE(LoadObjectTextFromString(box, "  new text \n"));
    const auto& text = box.as<docmodel::TextBoxData>()->text;
    EXPECT_EQ(std::string(text.bytes.begin(), text.bytes.end()), "new text");
    EXPECT_EQ(text.length, 8);

    SetObjectTextRecord(box, std::make_unique<ZObjectText>(nullptr, &box));
    EXPECT_TRUE(text.isLive());
    // A null text frees the live one instead of dropping the pointer.
    SetObjectTextRecord(box, nullptr);
    EXPECT_FALSE(text.isLive());
    EXPECT_EQ(text.live, nullptr);
    EXPECT_FALSE(ReleaseObjectText(box));

    // Another kind keeps its text in its layout record, made when needed and dropped when emptied.
    docmodel::ObjectRecord shape;
    shape.setKind(docmodel::kRectangle);
    EXPECT_TRUE(LoadObjectTextFromString(shape, "in a shape"));
    ASSERT_TRUE(shape.textLayout);
    EXPECT_FALSE(LoadObjectTextFromString(shape, "   "));
    EXPECT_FALSE(shape.textLayout);
}

TEST(TextContainer, SplittingLines) {
    KWString rest(u"one\ntwo"), line;
    EXPECT_TRUE(SplitFirstLine(rest, line));
    EXPECT_EQ(std::u16string(line.View()), u"one");
    EXPECT_TRUE(SplitFirstLine(rest, line));
    EXPECT_EQ(std::u16string(line.View()), u"two");
    EXPECT_TRUE(rest.IsEmpty());
    EXPECT_FALSE(SplitFirstLine(rest, line));
}

}  // namespace
}  // namespace richtext

namespace richtext {
namespace {

TEST(ObjectTextFormat, ATableChangesItsSelectedCellsOnly) {
    auto context = std::make_shared<docmodel::Context>();
    context->text.applyParagraphChange = &ApplyParagraphFormatToText;
    context->text.layoutObjectText = &LayoutObjectText;
    docmodel::CVelmarDoc doc(context);
    docmodel::ObjectRecord table;
    table.setKind(docmodel::kTable);
    auto* data = table.as<docmodel::TableData>();
    for (int i = 0; i < 3; ++i) {
        docmodel::TableCell cell;
        cell.content = std::make_unique<docmodel::ObjectRecord>(Box("cell"));
        cell.flags = i < 2 ? 0x1000 : 0;
        data->cells.push_back(std::move(cell));
    }
    std::array<uint8_t, 40> change{};
    change[0] = 0x02;       // the flag word
    change[2] = 0x04 | 8;   // centred, top
    EXPECT_EQ(doc.SetObjectTextFormat(table, change, false), 2);
    auto flagsOf = [&](int i) {
        auto& body = data->cells[size_t(i)].content->as<docmodel::TextBoxData>()->text;
        auto* live = dynamic_cast<ZObjectText*>(body.live.get());
        return live ? live->doc().first()->format().flags & kHorizontalGroup : -1;
    };
    EXPECT_EQ(flagsOf(0), kAlignCentre);
    EXPECT_EQ(flagsOf(1), kAlignCentre);
    EXPECT_EQ(flagsOf(2), -1);  // untouched: still its stored bytes
    // No field of the change selected: nothing happens.
    change[0] = 0;
    EXPECT_EQ(doc.SetObjectTextFormat(*data->cells[2].content, change, false), 0);
}

}  // namespace
}  // namespace richtext

#include "docmodel/context.h"
#include "richtext/context.h"
#include "richtext/doc_text.h"

namespace richtext {
namespace {

// Documents whose text engines share a context borrow its one container; a document with a text
// engine of its own, or with none, borrows another, and reads its texts all the same.
TEST(ObjectTextPass, DocumentsOfOneContextBorrowItsContainer) {
    auto context = std::make_shared<TextContext>();
    auto shares = std::make_shared<docmodel::Context>(), owns = std::make_shared<docmodel::Context>();
    shares->textServices = [context] { return std::make_unique<ZDocTextEngine>(context); };
    owns->textServices = [] { return std::make_unique<ZDocTextEngine>(); };
    docmodel::CVelmarDoc first(shares), second(shares);
    docmodel::CVelmarDoc own(owns);
    docmodel::CVelmarDoc none;
    ZTextContainer* shared = &context->SharedContainer();
    for (docmodel::CVelmarDoc* doc : {&first, &second}) {
        SharedTextBorrow c(doc);
        EXPECT_EQ(c.get(), shared);
        EXPECT_EQ(c->owner(), doc);
    }
    for (docmodel::CVelmarDoc* doc : {&own, &none}) {
        SharedTextBorrow c(doc);
        ASSERT_TRUE(c);
        EXPECT_NE(c.get(), shared);
        EXPECT_EQ(c->owner(), doc);
    }
    for (docmodel::CVelmarDoc* doc : {&first, &own, &none}) {
        docmodel::ObjectRecord box = Box("read\nthrough");
        std::u16string out;
        GetObjectPlainText(*doc, box, out, -1);
        EXPECT_EQ(out, u"read\nthrough");
    }
}

TEST(ObjectTextPass, AReadFileMapsItsFaceCodesOnce) {
    auto context = std::make_shared<docmodel::Context>();
    context->textServices = [] { return std::make_unique<ZDocTextEngine>(); };
    {
        docmodel::CVelmarDoc doc(context);
        ASSERT_NE(doc.textServices(), nullptr);
        // The file's second entry is a face the working table holds elsewhere.
        doc.AddLanguageFontText(1, "kr=돋움,en=Arial");
        doc.AddLanguageFontText(1, "kr=궁서,en=Courier New");
        for (const char* working : {"kr=굴림,en=Arial", "kr=바탕,en=Times New Roman", "kr=돋움,en=Verdana"})
            doc.AddLanguageFontText(0, working);
        doc.EnableFontMap();
        const int mapped = doc.MapFontIndex(1, 1);
        ASSERT_NE(mapped, 1);
        ASSERT_GE(doc.InsertSlide(0, -1), 0);
        docmodel::PageRecord* slide = doc.slides().at(0);
        ASSERT_NE(slide, nullptr);
        const std::string stored =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DOC><TEXTOBJ><P><TEXT facecode=\"1\"><![CDATA[face]]></TEXT>"
            "</P></TEXTOBJ></DOC>";
        slide->objects.push_back(std::make_unique<docmodel::ObjectRecord>(Box(stored)));
        LayoutObjectTexts(doc, 1);
        auto& body = slide->objects.back()->as<docmodel::TextBoxData>()->text;
        ASSERT_TRUE(body.isLive());
        auto* live = dynamic_cast<ZObjectText*>(body.live.get());
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(live->doc().first()->chars().At(0).format->GetAttrib().faceCode(), static_cast<uint32_t>(mapped));
        // Once live, a later pass leaves the text alone.
        LayoutObjectTexts(doc, 1);
        EXPECT_EQ(body.live.get(), live);
    }
}

}  // namespace
}  // namespace richtext

#include "geometry/velmardraw.h"
#include "platform/region.h"

namespace richtext {
namespace {

TEST(ObjectTextRegion, TurnsWithAnyRotationAboutTheFrameCentre) {
    docmodel::CVelmarDoc doc;
    geometry::CVelmarDraw draw;  // 100 % at 96 dpi: 16384 units are 96 pixels
    const struct {
        int rotation;
        RECT box;
    } cases[] = {
        {0, RECT{0, 0, 192, 48}},
        {900, RECT{48, -48, 96, 144}},
        {-900, RECT{96, -48, 144, 144}},
    };
    for (const auto& c : cases) {
        docmodel::ObjectRecord box = Box("text");
        box.rect = RECT{0, 0, 16384 * 2, 16384};  // 192 x 96 pixels
        auto* data = box.as<docmodel::TextBoxData>();
        data->frame.emplace();
        data->frame->insets.flags = 1;  // absolute, all zero
        data->frame->textBox = RECT{0, 0, 16384 * 2, 16384 / 2};
        box.transform.emplace();
        box.transform->rotation = static_cast<int16_t>(c.rotation);
        platform::Region region;
        docmodel::ObjectRecord* hit = nullptr;
        ASSERT_TRUE(MakeObjectRegion(box, region, &doc, draw, POINT{}, 0, &hit));
        EXPECT_EQ(hit, &box);
        const RECT b = region.Box();
        EXPECT_NEAR(b.left, c.box.left, 1) << c.rotation;
        EXPECT_NEAR(b.top, c.box.top, 1) << c.rotation;
        EXPECT_NEAR(b.right, c.box.right, 1) << c.rotation;
        EXPECT_NEAR(b.bottom, c.box.bottom, 1) << c.rotation;
    }
    // An object without a text record has no region.
    docmodel::ObjectRecord shape;
    shape.setKind(docmodel::kRectangle);
    platform::Region none;
    EXPECT_FALSE(MakeObjectRegion(shape, none, &doc, draw, POINT{}, 0, nullptr));
}

}  // namespace
}  // namespace richtext

namespace richtext {
namespace {

TEST(TextContainerEditing, APromptGivesWayAndTheLookGoesBack) {
    docmodel::CVelmarDoc doc;
    docmodel::ObjectRecord box = Box("");
    box.placeholderKind = 1;
    ZTextContainer c(nullptr, &doc);
    // An empty placeholder's prompt, as drawing builds it, held as the object's text.
    auto prompt = std::make_unique<ZObjectText>(&doc, &box);
    LoadPromptText(*prompt, u"prompt");
    prompt->doc().virtualValue = 1;
    SetObjectTextRecord(box, std::move(prompt));
    EXPECT_TRUE(ReloadObjectTextForEditing(box, false, c, -1));
    ZTextDoc* text = c.editor().GetTextDoc(0, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->virtualValue, 0);
    EXPECT_EQ(text->GetTextLength(nullptr, false), 0);

    // The typed look is stored into the box: size in tenths, style bits but strike-out.
    ZCharAttrib a;
    a.SetPointSize(20);
    a.SetFlags(kAttrBold | kAttrStrike);
    a.SetFaceCode(2);
    ZCharFormat* f = text->pool()->Acquire(a, ZTextColour::FromRgb(9, 8, 7), 0);
    text->first()->AppendText(KWString(u"typed"), c.editor().GetFormatCache(0, 0), &c.editor().view()->settings);
    text->first()->SetCharFormat(0, 5, f, c.editor().GetFormatCache(0, 0), &c.editor().view()->settings, 0x5FF, 0);
    ASSERT_TRUE(StoreTextStyleIntoObject(box, c.editor(), -1));
    const auto& attr = *box.as<docmodel::TextBoxData>()->attr;
    EXPECT_EQ(attr.size, 200);
    EXPECT_EQ(attr.flags, kAttrBold);
    EXPECT_EQ(attr.fontSet, 2);
    c.editor().DetachDocument();
    // A table wants a cell that exists.
    docmodel::ObjectRecord table;
    table.setKind(docmodel::kTable);
    EXPECT_FALSE(StoreTextStyleIntoObject(table, c.editor(), 0));
}

}  // namespace
}  // namespace richtext

#include "geometry/velmardraw.h"

namespace richtext {
namespace {

TEST(TextContainerPlacing, TheEditorGoesOverTheRectangleLessTheScrollOffset) {
    docmodel::CVelmarDoc doc;
    docmodel::ObjectRecord box = Box("some text");  // outlives the editor that works on its text
    ZTextContainer c(nullptr, &doc);
    ASSERT_TRUE(LoadObjectText(box, false, c, -1));
    geometry::CVelmarDraw view;  // 96 dpi, 100 %
    const RECT rect{16384, 16384, 16384 * 3, 16384 * 2};
    const POINT scroll{10, 20};
    EXPECT_EQ(PlaceTextEditor(view, rect, nullptr, &scroll, false), 0);
    EXPECT_EQ(PlaceTextEditor(view, rect, &c, nullptr, false), 0);

    for (const bool visible : {false, true}) {
        c.editor().window()->Show(visible);
        EXPECT_EQ(PlaceTextEditor(view, rect, &c, &scroll, true), 1);
        const RECT expected{86, 76, 278, 172};
        EXPECT_EQ(c.editor().window()->WindowRect(), expected) << visible;
        EXPECT_EQ(c.editor().placement, expected) << visible;
        // A hidden editor is laid out again at once and narrows to its short text.
        if (visible) EXPECT_EQ(c.editor().view()->settings.wrapWidth, 192);
        else EXPECT_LT(c.editor().view()->settings.wrapWidth, 192);
        EXPECT_EQ(c.editor().IsVisible(), visible);  // hidden while moving, shown again
    }
    c.editor().window()->Show(false);
}

// Paragraphs follow their placeholder's text style: what still equals the style when a text is left
// takes the style's new values when the text is next attached; what was set apart keeps its own.
TEST(TextStyleFollow, FollowingFieldsTakeAChangedStyleAndOwnValuesStay) {
    docmodel::CVelmarDoc doc;
    doc.SetDefaultTextStyles();
    constexpr int kKind = 5;
    int subtitle = 0;
    docmodel::TextStyleRecord* style = doc.FindStyleEntry(kKind, 0, false, nullptr, false, subtitle);
    ASSERT_NE(style, nullptr);
    docmodel::ObjectRecord box = Box("first\nsecond");
    box.placeholderKind = kKind;
    ZTextContainer c(nullptr, &doc);
    ASSERT_TRUE(LoadObjectText(box, false, c, -1));
    ZTextDoc* text = c.editor().GetTextDoc(0, 0);
    ASSERT_NE(text, nullptr);
    ZTextEditParag* first = text->first();
    ZTextEditParag* second = first ? first->next() : nullptr;
    ASSERT_NE(second, nullptr);
    ZTextFormatCache* cache = c.editor().GetFormatCache(0, 0);
    ZTextViewSettings* view = &c.editor().view()->settings;
    ASSERT_EQ(first->GetChar(0)->format->GetAttrib().GetPointSize(), style->size / 10);

    // The second paragraph gets a size and a line gap of its own.
    ZCharAttrib own = second->GetChar(0)->format->GetAttrib();
    own.SetPointSize(31);
    ZCharFormat* f = text->pool()->Acquire(own, second->GetChar(0)->format->GetColour(), 0);
    second->SetCharFormat(0, second->GetCharCount(), f, cache, view, 0x5FF, 0);
    f->Release();
    second->SetLineGap(second->format().lineGap + 7, cache, view);
    const int ownGap = second->format().lineGap;
    c.editor().DetachDocument();
    EXPECT_NE(first->styleFollow() & 0x0004, 0u);
    EXPECT_EQ(second->styleFollow() & 0x0004, 0u);

    style->size = 480;
    style->para232[2] = static_cast<uint16_t>(style->para232[2] + 3);  // the line gap
    const int styleGap = StyleParagFormat(*style).lineGap;
    ASSERT_TRUE(LoadObjectText(box, false, c, -1));
    ASSERT_EQ(c.editor().GetTextDoc(0, 0), text);
    EXPECT_EQ(first->GetChar(0)->format->GetAttrib().GetPointSize(), 48);
    EXPECT_EQ(first->format().lineGap, styleGap);
    EXPECT_EQ(second->GetChar(0)->format->GetAttrib().GetPointSize(), 31);
    EXPECT_EQ(second->format().lineGap, ownGap);
    // The other fields of the second paragraph still follow.
    EXPECT_EQ(second->format().flags, first->format().flags);
}

}  // namespace
}  // namespace richtext
