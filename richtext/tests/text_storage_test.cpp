// The stored text form read into a text document and written back, and object texts drawn into
// their frames.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "docmodel/designs.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "docmodel/records.h"
#include "geometry/color.h"
#include "geometry/velmardraw.h"
#include "render/draw_context.h"
#include "render/page_drawing.h"
#include "richtext/object_text.h"
#include "richtext/text_storage.h"
#include "text_fixture.h"

namespace richtext {
namespace {

using testing::StubPainter;

// As the PowerPoint conversion writes it: two paragraphs, the second centred at level 1 with a bold
// red run and a plain run.
constexpr std::string_view kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- Solvenmarch ZTEXT utf8-->\n"
    "<DOC IndendSpace=\"0,5|6,11|12,17|18,23|24,29|\" UserTab=\"\" TabSize=\"10\">\n"
    "  <TEXTOBJ virtual=\"0\">\n"
    "    <P Format=\"9\">\n"
    "      <TEXT facecode=\"0\" pointSize=\"18\" Attrib=\"0\">\n"
    "        <![CDATA[Title &ob;1&cb;]]>\n"
    "      </TEXT>\n"
    "    </P>\n"
    "    <P Indent=\"1\" Format=\"12\" LineGap=\"-20\">\n"
    "      <TEXT facecode=\"0\" pointSize=\"24\" Attrib=\"8\" color=\"R=255\">\n"
    "        <![CDATA[Bold]]>\n"
    "      </TEXT>\n"
    "      <TEXT facecode=\"0\" pointSize=\"24\" Attrib=\"0\">\n"
    "        <![CDATA[ 가나]]>\n"
    "      </TEXT>\n"
    "    </P>\n"
    "  </TEXTOBJ>\n"
    "</DOC>\n";

// Joins the paragraphs with a line break before each but the first, so an empty paragraph still
// shows as its own line and the end of the text adds none.
std::u16string PlainOf(ZObjectText& t) {
    std::u16string out;
    for (const ZTextEditParag* p = t.doc().first(); p; p = p->next()) {
        if (p != t.doc().first()) out += u'\n';
        out += p->chars().GetAllText();
    }
    return out;
}

TEST(TextStorage, ReadsParagraphsRunsAndTheirFormats) {
    ZObjectText t(nullptr, nullptr);
    t.Load(kSample);
    // The escapes ob and cb come back as square brackets, and the line breaks and indentation
    // around each CDATA section in the sample are not part of the text.
    EXPECT_EQ(PlainOf(t), u"Title [1]\nBold 가나");
    const ZTextEditParag* second = t.doc().first()->next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->format().level, 1);
    EXPECT_EQ(second->format().flags, 12);
    EXPECT_EQ(second->format().lineGap, -20);
    const ZCharFormat* bold = second->chars().At(0).format;
    // Character 4 is the blank that opens the second run, the first one past "Bold"; the format
    // must change exactly there.
    const ZCharFormat* plain = second->chars().At(4).format;
    EXPECT_TRUE(bold->GetAttrib().IsFlag(kAttrBold));
    EXPECT_EQ(bold->GetAttrib().GetPointSize(), 24);
    // A COLORREF keeps red in its low byte, so the stored R=255 reads as 0x0000FF. Green and blue
    // are missing from the attribute and count as 0.
    EXPECT_EQ(bold->GetColour().Ref(), COLORREF(0x0000FF));
    EXPECT_FALSE(plain->GetAttrib().IsFlag(kAttrBold));
}

// Loads the sample, saves it, loads the saved form into `again` and saves that: both saves equal.
void ExpectSaveLoadSaveUnchanged(const std::string& sample, ZObjectText& again) {
    ZObjectText t(nullptr, nullptr);
    t.Load(sample);
    std::string first, second;
    ASSERT_TRUE(t.SaveXml(first));
    again.Load(first);
    again.SaveXml(second);
    EXPECT_EQ(first, second);
}

TEST(TextStorage, SaveLoadSaveIsUnchangedAndKeepsEveryStyleBit) {
    std::string sample(kSample);
    // Strike-out and emboss ride along with the other six bits.
    sample.replace(sample.find("Attrib=\"8\""), 10, "Attrib=\"132\"");
    ZObjectText again(nullptr, nullptr);
    ExpectSaveLoadSaveUnchanged(sample, again);
    EXPECT_EQ(PlainOf(again), u"Title [1]\nBold 가나");
    // 132 is 128 + 4, the two bits that kAttrStrike and kAttrEmboss name. Comparing the whole word
    // also shows that no other style bit was picked up on the way.
    const uint16_t flags = static_cast<uint16_t>(again.doc().first()->next()->chars().At(0).format->GetAttrib().GetFlags());
    EXPECT_EQ(flags, kAttrStrike | kAttrEmboss);
}

TEST(TextStorage, AParagraphWithoutFormatFlagsKeepsThemThroughSaveAndLoad) {
    // The writer leaves a zero flag word out, so a missing "Format" must read back as zero.
    std::string sample(kSample);
    // Replacing zero characters inserts: the new paragraph goes in ahead of the closing tag as the
    // last one. It holds a DF element instead of a run, so it has no text.
    sample.replace(sample.find("  </TEXTOBJ>"), 0, "    <P Format=\"0\">\n      <DF pointSize=\"12\"/>\n    </P>\n");
    ZObjectText again(nullptr, nullptr);
    ExpectSaveLoadSaveUnchanged(sample, again);
    EXPECT_EQ(again.doc().last()->format().flags, 0);
    EXPECT_EQ(again.doc().first()->format().flags, 9);
}

TEST(TextStorage, AContinuationKeepsItselfThroughSaveAndLoad) {
    std::string sample(kSample);
    sample.replace(sample.find(" LineGap=\"-20\""), 0, " Continuation=\"1\"");
    ZObjectText again(nullptr, nullptr);
    ExpectSaveLoadSaveUnchanged(sample, again);
    EXPECT_FALSE(again.doc().first()->format().continuation);
    EXPECT_TRUE(again.doc().last()->format().continuation);
}

TEST(TextStorage, XmlOnlyWhenTheDeclarationComesFirst) {
    // A byte order mark and white space may stand before the declaration, other text may not; the
    // third case has it in mid-sentence and must give false. Empty bytes are not XML either.
    const struct {
        std::string_view bytes;
        bool xml;
    } cases[] = {
        {"<?xml version=\"1.0\"?><DOC/>", true},
        {"\xEF\xBB\xBF  \r\n<?xml version=\"1.0\"?>", true},
        {"see <?xml version=\"1.0\"?> here", false},
        {"plain", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsStoredXml(c.bytes), c.xml) << c.bytes;

    // A plain text that quotes the declaration keeps every character.
    ZObjectText t(nullptr, nullptr);
    // Kept as plain text, the bytes are split at line ends, and the carriage return and line feed
    // together make one paragraph break.
    t.Load("a <?xml version=\"1.0\"?> b\r\nsecond");
    EXPECT_EQ(PlainOf(t), u"a <?xml version=\"1.0\"?> b\nsecond");
}

TEST(TextStorage, PlainBytesAreUtf8WhenValidElseKorean) {
    // UTF-8 has to win when it fits. EA B0 80 is a well-formed three-byte sequence, while B0 can
    // only continue one and never start it, so the second input is read as code page 949.
    EXPECT_EQ(DecodeStoredPlainText("\xEA\xB0\x80"), u"가");  // UTF-8
    EXPECT_EQ(DecodeStoredPlainText("\xB0\xA1"), u"가");      // CP949
    EXPECT_EQ(DecodeStoredPlainText("abc"), u"abc");
}

TEST(TextStorage, DamagedFormsKeepWhatWasRead) {
    const std::string longRun(70000, 'x');
    const struct {
        std::string bytes;
        std::u16string plain;
    } cases[] = {
        // Cut off inside a run's CDATA: the paragraph before stays.
        {"<?xml?><DOC><TEXTOBJ><P><TEXT><![CDATA[one]]></TEXT></P><P><TEXT><![CDATA[tw", u"one\ntw"},
        {"<?xml?><DOC TabSize=\"0\"><TEXTOBJ><P Indent=\"99\" Format=\"99999999999999\"><TEXT pointSize=\"-5\">"
         "<![CDATA[a]]></TEXT></P></TEXTOBJ></DOC>",
         u"a"},
        {"<?xml?><DOC UserTab=\"1,2|3,4|5,6|7,8|9,1|1,2|3,4|5,6|7,8|9,1|1,2|3,4|5,6|7,8|9,1|1,2|3,4|5,6|7,8|9,1|1,"
         "2|3,4|\"><TEXTOBJ><P><TEXT><![CDATA[t]]></TEXT></P>",
         u"t"},
        {"<?xml?><P><TEXT><![CDATA[" + longRun + "]]></TEXT></P>", std::u16string(65535, u'x')},
        {"<?xml?><<<>>></P></TEXT><TEXT", u""},
    };
    StubPainter painter;
    for (const auto& c : cases) {
        ZObjectText t(nullptr, nullptr);
        t.Load(c.bytes);
        EXPECT_EQ(PlainOf(t), c.plain) << c.bytes.substr(0, 80);
        t.Layout(&painter, 100);
        EXPECT_GE(t.doc().tabSize, 1);
        // The second case stores level 99, which must end below kLevels. first() is followed for
        // the last case too, where no text was read, so even that document has to hold a
        // paragraph.
        EXPECT_LT(t.doc().first()->format().level, ZTextDoc::kLevels);
    }
}

// A text box whose storage form holds `text` in one paragraph with the given format word.
docmodel::ObjectRecord TextBox(const RECT& rect, const std::string& text, int format, int attrib = 0) {
    // Builds the box by hand, with the text put into the CDATA section as it is. The text must not
    // contain the section's closing mark, which would end the run early.
    docmodel::ObjectRecord box;
    box.setKind(docmodel::kTextBox);
    box.rect = box.frame = box.bounds = rect;
    const std::string run = attrib ? "pointSize=\"12\" Attrib=\"" + std::to_string(attrib) + "\"" : "pointSize=\"12\"";
    const std::string form = "<?xml version=\"1.0\"?><DOC><TEXTOBJ><P Format=\"" + std::to_string(format) +
                             "\"><TEXT " + run + "><![CDATA[" + text + "]]></TEXT></P></TEXTOBJ></DOC>";
    auto* data = box.as<docmodel::TextBoxData>();
    data->text.bytes.assign(form.begin(), form.end());
    data->text.length = static_cast<int32_t>(form.size());
    return box;
}

TEST(ObjectTextDrawing, GlyphsStayInsideTheFrameAndFollowTheAnchor) {
    // 1 inch = 16384 units = 96 px at 100 %.
    const RECT frame{16384, 16384, 16384 * 2, 16384 * 3};
    geometry::CVelmarDraw draw;
    render::DrawContext ctx;
    ctx.draw = &draw;
    const RECT device{96, 96, 192, 288};
    const struct {
        int format;
        bool middle;
    } anchors[] = {{9, false}, {0x21, true}};
    for (const auto& a : anchors) {
        docmodel::ObjectRecord box = TextBox(frame, "word word word word word", a.format);
        StubPainter painter;
        DrawTextInFrame(painter, box, frame, ctx);
        // 24 characters of 10 pixels need 240, and the frame is 96 wide. Two words with their
        // blank take 90, so the five words break into three lines.
        ASSERT_GE(painter.texts.size(), 2u) << "the text wraps at the frame's width";
        int top = INT32_MAX, bottom = 0;
        for (const auto& call : painter.texts) {
            EXPECT_GE(call.x, device.left);
            EXPECT_LE(call.x + 10 * int(call.text.size()), device.right + 10) << "a trailing blank may overhang";
            top = std::min(top, call.y);
            bottom = std::max(bottom, call.y);
        }
        // Three lines of 20 pixels fill 60 of the frame's 192, so centring moves them down by
        // about 66, well past the one-line limit that tells the two anchors apart.
        if (a.middle) {
            // Lowered into the frame, the last line still inside it.
            EXPECT_GT(top, device.top + 20);
            EXPECT_LT(bottom, device.bottom);
        } else {
            EXPECT_LT(top, device.top + 20);
        }
    }
}

TEST(ObjectTextDrawing, ShadowPassDrawsInTheDarkenedOverrideColour) {
    const RECT frame{0, 0, 16384, 16384};
    // Lightness runs from 0 to 100 and is half the sum of the largest and smallest channel: 200 /
    // 2 / 255 gives 39, 20 / 2 / 255 gives 3. Taking 10 from 3 has to stop at 0. The third case
    // ends in a grey, its three channels equal.
    const struct {
        COLORREF shadow;
        uint32_t flags;
        COLORREF drawn;
    } cases[] = {
        {RGB(200, 0, 0), 0, geometry::HlsToRgb({0, 29, 100})},  // lightness 39 less 10
        {RGB(20, 0, 0), 0, RGB(0, 0, 0)},                       // lightness 3: black, no wrap
        {RGB(100, 200, 60), render::kDrawNonColour, RGB(140, 140, 140)},
    };
    for (const auto& c : cases) {
        docmodel::ObjectRecord box = TextBox(frame, "shadow", 9);
        geometry::CVelmarDraw draw;
        render::DrawContext ctx;
        ctx.draw = &draw;
        ctx.flags |= render::kDrawOverride | c.flags;
        ctx.overrideColour.entry.red = GetRValue(c.shadow);
        ctx.overrideColour.entry.green = GetGValue(c.shadow);
        ctx.overrideColour.entry.blue = GetBValue(c.shadow);
        StubPainter painter;
        DrawTextInFrame(painter, box, frame, ctx);
        ASSERT_FALSE(painter.texts.empty());
        EXPECT_EQ(painter.texts[0].colour, c.drawn) << std::hex << c.shadow;
    }
}

TEST(ObjectTextDrawing, ShadowedTextTakesItsCopyColourFromTheBoxColour) {
    // Black shadowed text: light grey copy on a white box or one without fill, white on a dark box,
    // also when the dark colour is a palette entry stored beside a white RGB.
    docmodel::ColorRecord navy;
    navy.entry.blue = 128;
    navy.entry.kind = 1;
    // The fourth case resolves to this one entry. Its fill stores white, so a white copy can only
    // come from looking up the dark navy at index 0.
    const docmodel::ColorRecord palette[1] = {navy};
    const struct {
        std::optional<COLORREF> fill;
        bool fromPalette;
        COLORREF copy;
    } cases[] = {{std::nullopt, false, RGB(192, 192, 192)},
                 {RGB(255, 255, 255), false, RGB(192, 192, 192)},
                 {RGB(0, 0, 128), false, RGB(255, 255, 255)},
                 {RGB(255, 255, 255), true, RGB(255, 255, 255)}};
    for (const auto& c : cases) {
        const RECT frame{0, 0, 16384 * 3, 16384};
        docmodel::ObjectRecord box = TextBox(frame, "shade", 9, 0x10);
        auto* data = box.as<docmodel::TextBoxData>();
        // Without a fill secondFill stays empty, which is the box without colour. The palette
        // branch below reads the variant as a SolidFill, so a case with fromPalette set has to
        // give a fill as well.
        if (c.fill) docmodel::InitSolidFill(data->secondFill.emplace(), *c.fill, 0);
        if (c.fromPalette) {
            auto& colour = std::get<docmodel::SolidFill>(data->secondFill->body).color;
            colour.entry.marker = docmodel::kPaletteMarker;
            colour.entry.paletteIndex = 0;
        }
        geometry::CVelmarDraw draw;
        draw.SetContext(palette);
        docmodel::CVelmarDoc doc;
        render::DrawContext ctx;
        ctx.draw = &draw;
        ctx.document = &doc;
        StubPainter painter;
        DrawTextInFrame(painter, box, frame, ctx);
        // The copy is drawn first and the black text second, over it; the order of the two entries
        // is part of what is checked.
        ASSERT_EQ(painter.texts.size(), 2u);
        EXPECT_EQ(painter.texts[0].colour, c.copy) << std::hex << c.fill.value_or(0xFFFFFFFF) << c.fromPalette;
        EXPECT_EQ(painter.texts[1].colour, RGB(0, 0, 0));
    }
}

TEST(ObjectTextDrawing, PaletteColoursFollowTheSchemeOfThePageBeingDrawn) {
    // Stored black beside a scheme reference: drawn in the page's entry, or its master's when the
    // page has no scheme; an index beyond the scheme keeps the stored colour.
    docmodel::ColorRecord scheme[2];
    scheme[0].entry.red = 200;
    scheme[1].entry.green = 150;
    // The stored colour is black, so red or green can only come from the scheme. Index 5 lies past
    // its two entries and falls back to black.
    const struct {
        int index;
        bool onMaster;
        COLORREF drawn;
    } cases[] = {{0, false, RGB(200, 0, 0)}, {1, true, RGB(0, 150, 0)}, {5, false, RGB(0, 0, 0)}};
    for (const auto& c : cases) {
        docmodel::CVelmarDoc doc;
        docmodel::PageRecord page;
        doc.masters().pages.push_back(std::make_unique<docmodel::PageRecord>());
        // Both sides of the conditional are existing records, so it yields a reference and the
        // scheme is written into the page or the master itself, not into a copy.
        docmodel::SetPageColourScheme("test", 2, scheme, c.onMaster ? *doc.masters().pages.back() : page);
        page.props.master = 1;
        const RECT frame{0, 0, 16384 * 3, 16384};
        docmodel::ObjectRecord box = TextBox(frame, "scheme", 9);
        // Replaces the form TextBox made. The colour attribute gives an index and no red, green or
        // blue, which is why the stored colour is black.
        const std::string form = "<?xml version=\"1.0\"?><DOC><TEXTOBJ><P Format=\"9\"><TEXT pointSize=\"12\" "
                                 "color=\",PANTON=96,INDEX=" + std::to_string(c.index) +
                                 "\"><![CDATA[scheme]]></TEXT></P></TEXTOBJ></DOC>";
        auto* data = box.as<docmodel::TextBoxData>();
        data->text.bytes.assign(form.begin(), form.end());
        data->text.length = static_cast<int32_t>(form.size());
        geometry::CVelmarDraw draw;
        render::DrawContext ctx;
        // Binds the scheme of the page, or of its master, for this drawing. The result must go
        // into the context as well: the end of the loop shows that drawing without it ignores the
        // scheme.
        ctx.scheme = render::BindPageScheme(draw, doc, &page);
        ctx.draw = &draw;
        ctx.document = &doc;
        StubPainter painter;
        DrawTextInFrame(painter, box, frame, ctx);
        ASSERT_EQ(painter.texts.size(), 1u) << c.index;
        EXPECT_EQ(painter.texts[0].colour, c.drawn) << c.index;
        // A context without the scheme draws the stored colour, whatever was drawn before it.
        ctx.scheme = nullptr;
        StubPainter plain;
        // The same draw object is used again after the scheme was bound to it, so nothing bound
        // there may carry over into a context whose scheme is null.
        DrawTextInFrame(plain, box, frame, ctx);
        ASSERT_EQ(plain.texts.size(), 1u) << c.index;
        EXPECT_EQ(plain.texts[0].colour, RGB(0, 0, 0)) << c.index;
    }
}

TEST(ObjectTextDrawing, ABoxStillToFitItsTextIsFittedBeforeItsFrameIsDrawn) {
    // The shadow pass comes first: its frame must already have the fitted size the body is drawn at.
    const struct {
        uint16_t insetFlags;
        bool fitted;
    } cases[] = {{0x15, true}, {0x11, false}};
    for (const auto& c : cases) {
        const RECT rect{0, 0, 16384 * 2, 16384 * 3};
        docmodel::ObjectRecord box = TextBox(rect, "fit", 9);
        auto* data = box.as<docmodel::TextBoxData>();
        data->frame.emplace().insets.flags = c.insetFlags;
        data->secondFill.emplace();
        docmodel::InitSolidFill(*data->secondFill, RGB(255, 0, 0), 0);
        geometry::CVelmarDraw draw;
        render::DrawContext ctx;
        ctx.draw = &draw;
        ctx.flags |= render::kDrawShadowPass | render::kDrawOverride;
        StubPainter painter;
        DrawTextBoxObject(painter, box, ctx, 0, 0, 0, -1);
        ASSERT_FALSE(painter.rectangles.empty()) << c.insetFlags;
        const int drawnBottom = painter.rectangles.front().bottom;
        EXPECT_EQ(box.rect.bottom < rect.bottom, c.fitted) << c.insetFlags;
        // Unfitted the box ends at 3 x 96 = 288 pixels, fitted at about one line of 20, so 96
        // separates the two.
        EXPECT_EQ(drawnBottom < 96, c.fitted) << c.insetFlags;  // 3 inches tall unfitted, one line fitted
        // The fit changes the box record itself. Comparing the first rectangle with the converted
        // new bottom shows that the size was settled before the shadow was drawn; one pixel is
        // left for rounding.
        EXPECT_NEAR(drawnBottom, draw.DocToDevice(box.rect.bottom), 1) << c.insetFlags;
    }
}

TEST(ObjectText, PlaceholderPromptsByKindAndMode) {
    const struct {
        int kind;
        bool notSlideMode;
        std::u16string text;
    } cases[] = {
        {1, false, u"제목을 입력하십시오"},
        {3, false, u"제목을 입력하십시오"},
        {13, false, u""},
        {11, true, u""},
        {2, true, u"마스터 부제목 스타일 편집"},
        {8, true, u"<*SlideNumber*>"},
        {8, false, u""},
        {14, true, u"유인물 본문"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPlaceholderDefaultText(c.kind, c.notSlideMode), c.text) << c.kind;

    // The body master text shows its five lines at levels 0 to 4.
    ZObjectText t(nullptr, nullptr);
    LoadPromptText(t, GetPlaceholderDefaultText(4, true));
    int level = 0;
    // The counter is both the expected level and the number of paragraphs seen, so the check for 5
    // after the loop also catches missing lines.
    for (const ZTextEditParag* p = t.doc().first(); p; p = p->next()) EXPECT_EQ(p->format().level, level++);
    EXPECT_EQ(level, 5);
}

TEST(ObjectTextDrawing, EmptyPlaceholderShowsItsPromptOnScreenOnly) {
    const RECT frame{0, 0, 16384 * 3, 16384};
    docmodel::ObjectRecord box = TextBox(frame, "", 9);
    box.as<docmodel::TextBoxData>()->text.clear();
    box.placeholderKind = 1;
    geometry::CVelmarDraw draw;
    docmodel::CVelmarDoc doc;
    for (const uint32_t flags : {0u, uint32_t(render::kDrawShow), uint32_t(render::kDrawPrinter)}) {
        render::DrawContext ctx;
        ctx.draw = &draw;
        ctx.document = &doc;
        ctx.flags = flags;
        StubPainter painter;
        DrawTextInFrame(painter, box, frame, ctx);
        std::u16string drawn;
        for (const auto& call : painter.texts) drawn += call.text;
        // Flags 0 stand for drawing on screen; with the show or the printer flag the box stays
        // blank.
        EXPECT_EQ(drawn, flags ? u"" : u"제목을 입력하십시오") << flags;
    }
}

TEST(ObjectText, LayoutMakesTheTextLiveAndCopiesGetTheStorageForm) {
    docmodel::ObjectRecord box = TextBox(RECT{0, 0, 16384, 16384}, "live [text]", 9);
    docmodel::CVelmarDoc* none = nullptr;
    // Loads from the stored bytes, so it has to come before they are cleared. A null document is
    // accepted.
    auto text = LoadObjectText(none, box);
    ASSERT_NE(text, nullptr);
    auto* data = box.as<docmodel::TextBoxData>();
    data->text.bytes.clear();
    // From here the body owns the text object and the local pointer is empty. No bytes and a
    // length of -1 go with the live state.
    data->text.live = std::move(text);
    data->text.length = -1;
    // Copying a live body writes the storage form into the copy's bytes, so the copy is not live
    // and can be loaded on its own.
    docmodel::TextBody copy = data->text;
    ASSERT_FALSE(copy.isLive());
    ZObjectText back(nullptr, nullptr);
    back.Load(std::string_view(reinterpret_cast<const char*>(copy.bytes.data()), copy.bytes.size()));
    EXPECT_EQ(PlainOf(back), u"live [text]");
}

}  // namespace
}  // namespace richtext

namespace richtext {
namespace {

// Two paragraphs, the second empty; the second word is a link of kind 2 to number 3.
constexpr std::string_view kLinkedSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- Solvenmarch ZTEXT utf8-->\n"
    "<DOC IndendSpace=\"0,5|6,11|12,17|18,23|24,29|\" UserTab=\"\" TabSize=\"10\">\n"
    " <HLS Attrib=\"0\">\n"
    "  <HL Attrib=\"2\">\n"
    "   <![CDATA[3]]>\n"
    "  </HL>\n"
    " </HLS>\n"
    " <TEXTOBJ virtual=\"0\">\n"
    "  <P Format=\"9\">\n"
    "   <TEXT facecode=\"0\" pointSize=\"12\" Attrib=\"0\">\n"
    "    <![CDATA[Hello ]]>\n"
    "   </TEXT>\n"
    "   <TEXT facecode=\"0\" pointSize=\"12\" Attrib=\"0\" color=\"R=0,G=0,B=255\" HL=\"0\">\n"
    "    <![CDATA[world]]>\n"
    "   </TEXT>\n"
    "  </P>\n"
    "  <P Format=\"9\">\n"
    "   <DF />\n"
    "  </P>\n"
    " </TEXTOBJ>\n"
    "</DOC>\n"
    "\n"
    "\n";

TEST(TextStorageLinks, TheSampleWritesBackByteForByteWithItsLink) {
    ZObjectText t(nullptr, nullptr);
    t.Load(kLinkedSample);
    const ZTextEditParag* first = t.doc().first();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chars().At(0).linkId, -1);
    // "Hello " takes characters 0 to 5, so 6 is the first of the linked run. Link number 0 is a
    // real link, and -1 means none.
    EXPECT_EQ(first->chars().At(6).linkId, 0);
    const CZtextActionData* link = t.doc().links().Lookup(0);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->actions.entries.size(), 1u);
    EXPECT_EQ(link->actions.entries[0].event, 2);
    EXPECT_EQ(link->actions.entries[0].kind, 2);
    EXPECT_EQ(link->actions.entries[0].parameter, 3);
    std::string saved;
    t.SaveXml(saved);
    // Holds the writer to each byte of the sample: indentation, attribute order, the empty DF
    // element and the blank lines at the end. A change to the written form needs the sample
    // changed with it.
    EXPECT_EQ(saved, kLinkedSample);
}

// Every link run is drawn as a link, whatever its number: a run after a plain run of the same look
// must not share the plain run's format.
TEST(TextStorageLinks, EveryLinkNumberGivesALinkFormat) {
    const std::string form =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DOC>"
        "<HLS Attrib=\"0\"><HL Attrib=\"3\"><![CDATA[http://a.b/]]></HL></HLS>"
        "<HLS Attrib=\"1\"><HL Attrib=\"8\"><![CDATA[mailto:c@d.e]]></HL></HLS>"
        "<TEXTOBJ><P><TEXT HL=\"0\"><![CDATA[a]]></TEXT><TEXT><![CDATA[ ]]></TEXT>"
        "<TEXT HL=\"1\"><![CDATA[c]]></TEXT></P></TEXTOBJ></DOC>";
    ZObjectText t(nullptr, nullptr);
    t.Load(form);
    const ZTextEditParag* p = t.doc().first();
    ASSERT_EQ(p->GetCharCount(), 3);
    for (const auto& [at, id] : {std::pair{0, 0}, std::pair{1, -1}, std::pair{2, 1}}) {
        EXPECT_EQ(p->chars().At(at).linkId, id) << at;
        // Link number 0 is valid, yet its format must give a non-zero link(), so the number alone
        // cannot serve as the mark.
        EXPECT_EQ(p->chars().At(at).format->link() != 0, id >= 0) << at;
    }
}

TEST(TextStorageLinks, ActionsByKindAndALinkReadTwice) {
    const std::string form =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DOC>"
        "<HLS Attrib=\"4\"><HL Attrib=\"9\"><![CDATA[12]]></HL><HL Attrib=\"1\"><![CDATA[http://a.b/&ob;x&cb;]]></HL></HLS>"
        "<HLS Attrib=\"5\"><HL Attrib=\"9\"><![CDATA[1]]></HL></HLS>"
        "<HLS Attrib=\"5\"><HL Attrib=\"9\"><![CDATA[2]]></HL><HL Attrib=\"9\"><![CDATA[7]]></HL></HLS>"
        "<TEXTOBJ><P><TEXT HL=\"4\"><![CDATA[go]]></TEXT></P></TEXTOBJ></DOC>";
    ZObjectText t(nullptr, nullptr);
    t.Load(form);
    const CZtextActionData* four = t.doc().links().Lookup(4);
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->actions.entries.size(), 2u);
    EXPECT_EQ(four->actions.entries[0].event, 2);
    // The kind decides where the CDATA text goes: for kind 9 as a number into the parameter, for
    // kind 1 as an address, with its bracket escapes resolved, into the target.
    EXPECT_EQ(four->actions.entries[0].parameter, 12);
    EXPECT_TRUE(four->actions.entries[0].target.empty());
    EXPECT_EQ(four->actions.entries[1].event, 1);
    EXPECT_EQ(four->actions.entries[1].target, u"http://a.b/[x]");
    // The second set under 5 replaces the first; within a set the same event keeps the last action.
    const CZtextActionData* five = t.doc().links().Lookup(5);
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->actions.entries.size(), 1u);
    // Under 5 the reader sees 1, then a new set with 2 and 7. The new set drops the 1, and 7 takes
    // the place of 2 because both actions have kind 9 and so the same event.
    EXPECT_EQ(five->actions.entries[0].parameter, 7);
    // One past the highest number read, 5, so the next key does not collide with a loaded link.
    EXPECT_EQ(t.doc().links().nextKey(), 6u);
    EXPECT_EQ(t.doc().first()->chars().At(1).linkId, 4);
}

}  // namespace
}  // namespace richtext

namespace richtext {
namespace {

// Draws the box's text once; gives the number of lines drawn.
size_t DrawBoxText(docmodel::ObjectRecord& box, const RECT& rect) {
    geometry::CVelmarDraw draw;
    docmodel::CVelmarDoc doc;
    render::DrawContext ctx;
    ctx.draw = &draw;
    ctx.document = &doc;
    StubPainter painter;
    DrawTextInFrame(painter, box, rect, ctx);
    // A line may reach the painter in several calls that share one y, so distinct heights are
    // counted and not calls.
    std::set<int> lines;
    for (const auto& call : painter.texts) lines.insert(call.y);
    return lines.size();
}

// Draws the box once with a frame record of the given inset flags; gives the number of lines drawn.
size_t DrawWithInsetFlags(docmodel::ObjectRecord& box, const RECT& rect, uint16_t flags) {
    auto* data = box.as<docmodel::TextBoxData>();
    // Replaces any frame record, so margins set earlier are lost. A test that needs its own
    // margins fills the frame itself and calls DrawBoxText.
    data->frame.emplace();
    data->frame->insets.flags = flags;
    return DrawBoxText(box, rect);
}

TEST(ObjectTextDrawing, APendingFitIsMadeOnceWhenDrawn) {
    const RECT rect{0, 0, 16384 * 2, 16384 * 2};
    for (const uint16_t flags : {uint16_t(0x1 | 0x4 | 0x10), uint16_t(0x1 | 0x10), uint16_t(0x1 | 0x4)}) {
        docmodel::ObjectRecord box = TextBox(rect, "fit", 9);
        auto* data = box.as<docmodel::TextBoxData>();
        DrawWithInsetFlags(box, rect, flags);
        // A fit needs both 0x4 and 0x10. One line comes to 20 x 16384 / 96 = 3413 units against
        // the 32768 of the unfitted box.
        const bool fits = (flags & 0x14) == 0x14;
        // One line of the stub's 20 pixels at the top: 20 / 96 inch.
        EXPECT_EQ(box.rect.bottom - box.rect.top, fits ? 20 * 16384 / 96 : 16384 * 2) << flags;
        // 0x10 marks the fit as pending and is cleared by the first draw, also when 0x4 is missing
        // and the box keeps its size. That is what stops a second fit.
        EXPECT_EQ(data->frame->insets.flags & 0x10, 0) << flags;
        if (!(flags & 0x10)) EXPECT_EQ(data->frame->insets.flags, flags);
    }
}

TEST(ObjectTextDrawing, AFittedMiddleTextStaysCentredOnABoxSmallerThanItsMargins) {
    // A box of no height with an inch of margin above and below: fitted, it grows evenly about its
    // line, as it does for any middle-anchored text, whatever the margins.
    for (const int32_t height : {0, 16384 * 2}) {
        const RECT rect{0, 32768 - height / 2, 32768, 32768 + height / 2};
        docmodel::ObjectRecord box = TextBox(rect, "fit", 0x21);
        auto* data = box.as<docmodel::TextBoxData>();
        data->frame.emplace();
        data->frame->insets.flags = 0x1 | 0x4 | 0x10;
        // The margins alone take 2 inches, so even the 2-inch box has no room left for the line.
        data->frame->insets.top = data->frame->insets.bottom = 16384;
        DrawBoxText(box, rect);
        EXPECT_EQ(box.rect.bottom - box.rect.top, 20 * 16384 / 96 + 32768) << height;
        // Top plus bottom is twice the centre, which avoids a division; the tolerance of 2 covers
        // the odd unit when the growth is split.
        EXPECT_NEAR(box.rect.top + box.rect.bottom, 2 * 32768, 2) << height;
    }
}

TEST(ObjectTextDrawing, ATextMarkedNotToWrapKeepsItsLinesAndItsBox) {
    // 29 characters of the stub's 10 pixels in a frame of 192 px.
    const RECT rect{0, 0, 16384 * 2, 16384 * 2};
    const struct {
        uint16_t flags;
        size_t lines;
    } cases[] = {{0x1 | 0x2, 2}, {0x1, 2}, {0x1 | docmodel::InsetBlock::kNoWrap, 1},
                 {0x1 | 0x10 | docmodel::InsetBlock::kNoWrap, 1}};
    for (const auto& c : cases) {
        // 290 pixels do not fit 192. Broken at the width, the first four words take 190 and the
        // other two go to a second line.
        docmodel::ObjectRecord box = TextBox(rect, "aaaa bbbb cccc dddd eeee ffff", 9);
        EXPECT_EQ(DrawWithInsetFlags(box, rect, c.flags), c.lines) << c.flags;
        EXPECT_EQ(box.rect.right - box.rect.left, 16384 * 2) << c.flags;
        EXPECT_EQ(box.rect.bottom - box.rect.top, 16384 * 2) << c.flags;
    }
}

TEST(ObjectTextDrawing, AFitThatDoesNotKeepTheWidthKeepsLinesWhole) {
    // 29 characters of the stub's 10 pixels in a frame of 192: two lines when broken at the width.
    const RECT rect{0, 0, 16384 * 2, 16384 * 2};
    for (const uint16_t flags : {uint16_t(0x1 | 0x4 | 0x10), uint16_t(0x1 | 0x2 | 0x4 | 0x10)}) {
        docmodel::ObjectRecord box = TextBox(rect, "aaaa bbbb cccc dddd eeee ffff", 9);
        DrawWithInsetFlags(box, rect, flags);
        // 0x2 keeps the width during a fit: the text breaks into two lines of 20 pixels and the
        // box becomes 40 high. Without it the line stays whole at 290 pixels, so the box is 20
        // high and wider than its 192.
        const bool keepsWidth = flags & 0x2;
        EXPECT_EQ(box.rect.bottom - box.rect.top, (keepsWidth ? 40 : 20) * 16384 / 96) << flags;
        if (keepsWidth) EXPECT_EQ(box.rect.right - box.rect.left, 16384 * 2);
        else EXPECT_GT(box.rect.right - box.rect.left, 16384 * 2) << "the box grows to its line";
    }
}

}  // namespace
}  // namespace richtext

namespace richtext {
namespace {

// Records the boxes plain lines are drawn in and the font asked for.
class LinePainter : public StubPainter {
  public:
    // Answers 96 to whatever is asked, so the font height expected below can be worked out by
    // hand.
    int GetDeviceCaps(int) override { return 96; }
    BOOL SelectFont(const char* face, int size, int style, int zoom, int w, int a, int b) override {
        height = size;
        return StubPainter::SelectFont(face, size, style, zoom, w, a, b);
    }
    // Measures 10 pixels a character and 16 high, whatever the font; the line positions expected
    // below rest on this 16.
    BOOL MeasureTextInBox(const char16_t*, int count, const RECT*, SIZE* size) override {
        *size = SIZE{10 * count, 16};
        return TRUE;
    }
    BOOL DrawTextInBox(const char16_t* text, int count, const RECT* box, int) override {
        boxes.push_back({std::u16string(text, size_t(count)), *box});
        return TRUE;
    }
    BOOL Rectangle(const RECT*) override {
        ++outlines;
        return TRUE;
    }
    struct Line {
        std::u16string text;
        RECT box;
    };
    std::vector<Line> boxes;
    int height = 0, outlines = 0;
};

TEST(SimpleText, LinesInOneFontOrAnOutlineWhenTooSmall) {
    // Sizes are tenths of a point. 100 gives 13 pixels; 20 gives 96 x 20 / 720 + 0.5, about 3,
    // which is too small, so one outline stands in for the lines.
    for (const int tenths : {100, 20}) {
        docmodel::ObjectRecord obj;
        obj.setKind(docmodel::kText);
        obj.rect = RECT{0, 0, 16384, 16384};
        auto* data = obj.as<docmodel::TextData>();
        data->textRect = obj.rect;
        data->attr.emplace();
        data->attr->size = static_cast<int16_t>(tenths);
        const std::string bytes = "one\r\n\xEA\xB0\x80";  // UTF-8 "가" on the second line
        data->text.bytes.assign(bytes.begin(), bytes.end());
        data->text.length = static_cast<int32_t>(bytes.size());
        geometry::CVelmarDraw draw;
        render::DrawContext ctx;
        ctx.draw = &draw;
        LinePainter painter;
        DrawTextObject(painter, obj, ctx, 0, 0);
        if (tenths == 100) {
            // 96 x 100 / 720 is 13.33, and with 0.5 added and the fraction cut it is 13. The minus
            // sign asks for a character height and not a cell height, as in a Windows font.
            EXPECT_EQ(painter.height, -13);  // 96 x 100 / 720 + 0.5
            ASSERT_EQ(painter.boxes.size(), 2u);
            EXPECT_EQ(painter.boxes[0].text, u"one");
            EXPECT_EQ(painter.boxes[1].text, u"가");
            EXPECT_EQ(painter.boxes[0].box, (RECT{0, 0, 96, 16}));
            EXPECT_EQ(painter.boxes[1].box.top, 20);  // 4 pixels below the first box
            EXPECT_EQ(painter.outlines, 0);
        } else {
            EXPECT_TRUE(painter.boxes.empty());
            EXPECT_EQ(painter.outlines, 1);
        }
    }
}

TEST(SimpleText, CentredLinesStartByThePitch) {
    LinePainter painter;
    // Three lines, pitch 20, 16-pixel font (120 tenths at 96 dpi), 100 pixels high, centred.
    EXPECT_EQ(DrawPlainTextLines(painter, "face", 120, u"a\nb\nc", RECT{0, 10, 50, 110}, 20, 4, true), 3);
    ASSERT_EQ(painter.boxes.size(), 3u);
    // The last line counts with its font height and not a full pitch: 2 x 20 + 16 = 56. Half of
    // the 44 pixels left is 22, so the first line starts at 32; at that pitch the last would end
    // at 88, 22 above the bottom.
    EXPECT_EQ(painter.boxes[0].box.top, 10 + (100 - 60 - 16 + 20) / 2);
}

}  // namespace
}  // namespace richtext
