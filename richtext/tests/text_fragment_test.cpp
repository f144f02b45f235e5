// Copied fragments of a selection, the clipboard block around them, and pasting them back.
#include "richtext/text_fragment.h"

#include <gtest/gtest.h>

#include "richtext/tests/view_fixture.h"

namespace richtext {
namespace {

using testing::ViewFixture;

// Takes the two ends in either order. Only the local copies are swapped after the selection is
// made, so a backward selection stays backward in the view while the writer gets the earlier
// paragraph first.
TextFragment Copy(ViewFixture& e, TextPos a, TextPos b) {
    e.Select(a, b);
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    ZTextDoc& d = e.doc();
    return WriteXmlParagraphs(0, d.FindParagById(a.parag), d.FindParagById(b.parag), &e.o->cache);
}

TEST(Fragment, MarksWholeParagraphsAndSplitsRunsAtFormatChanges) {
    ViewFixture e(u"hello world\nnext", 500);
    ZCharFormat* bold = e.Format(kAttrBold);
    e.Style(0, 6, 5, bold);

    // The end is exclusive, so 1 to 4 of "hello" is "ell". The paragraph is only partly covered,
    // so its P tag carries no SetAll and no format values.
    const TextFragment word = Copy(e, {0, 0, 0, 1}, {0, 0, 0, 4});
    EXPECT_EQ(word.text, u"ell");
    EXPECT_EQ(word.xml, "<P ParaId=\"0\" >\n"
                        "<TEXT  facecode=\"0\" pointSize=\"12\" Attrib=\"0\" color=\"\"> <![CDATA[ell]]></TEXT>\n"
                        "\n</P>\n\n");

    ZParagFormat f = e.Parag(0)->format();
    f.bulletType = kBulletNumber;
    f.lineGap = 20;
    f.level = 2;
    e.Parag(0)->SetFormatRecordRaw(f);
    const TextFragment whole = Copy(e, {0, 0, 0, 0}, {0, 0, 0, 11});
    EXPECT_EQ(whole.xml.substr(0, whole.xml.find('\n')),
              "<P ParaId=\"0\"  SetAll=\"Y\" Format=\"9\" BulletType=\"2\" LineGap=\"20\" Indent=\"2\">");
    // Bold starts at character 6, so the paragraph gives two runs: the blank stays with the plain
    // one and "world" carries Attrib 8.
    EXPECT_NE(whole.xml.find("<![CDATA[hello ]]>"), std::string::npos);
    EXPECT_NE(whole.xml.find("Attrib=\"8\" color=\"\"> <![CDATA[world]]>"), std::string::npos);

    // From the middle of one paragraph to the start of the next: the second is empty-ranged.
    const TextFragment across = Copy(e, {0, 0, 0, 6}, {0, 0, 1, 0});
    EXPECT_EQ(across.text, u"world\n");
    const size_t second = across.xml.find("<P ParaId=\"1\"  SetAll=\"Y\"");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(across.xml.find("<![CDATA[  \n]]>", second) != std::string::npos, true);
    // The tag's opening, ParaId and two blanks take 3 + 10 + 2 = 15 characters, so the first
    // SetAll anywhere belongs to the second paragraph.
    EXPECT_EQ(across.xml.find("SetAll"), second + 15) << "the first paragraph starts mid-way";
    bold->Release();
}

TEST(Fragment, PastingBetweenEditorsKeepsFormatsBracketsAndParagraphFormats) {
    ViewFixture from(u"a[b]\nsecond\nthird", 500);
    ZCharFormat* italic = from.Format(kAttrItalic, 20);
    from.Style(1, 0, 6, italic);
    ZParagFormat f = from.Parag(2)->format();
    f.bulletType = kBulletSymbol;
    f.bulletCode = 0x2022;
    from.Parag(2)->SetFormatRecordRaw(f);
    const TextFragment frag = Copy(from, {0, 0, 0, 0}, {0, 0, 2, 5});
    EXPECT_EQ(frag.text, u"a[b]\nsecond\nthird");

    ViewFixture to(u"xy", 500);
    to.At(0, 1);
    // Counts characters, 4 + 6 + 5 = 15, without the two paragraph breaks. The caret stands
    // between x and y, so x joins the first pasted line and y the last.
    EXPECT_EQ(ReadXmlFragment(frag.xml, &to.view, &to.caret), 15);
    EXPECT_EQ(to.Text(), u"xa[b]\nsecond\nthirdy");
    EXPECT_EQ(to.Paragraphs(), 3) << "the caret's paragraph is split twice";
    const ZParagChar* c = to.Parag(1)->GetChar(0);
    ASSERT_TRUE(c && c->format);
    EXPECT_TRUE(c->format->GetAttrib().IsFlag(kAttrItalic));
    EXPECT_EQ(c->format->GetAttrib().GetPointSize(), 20);
    EXPECT_EQ(to.Parag(2)->GetBulletType(), kBulletSymbol);
    EXPECT_EQ(to.Parag(2)->format().bulletCode, 0x2022);
    EXPECT_EQ(to.Parag(0)->GetBulletType(), kBulletNone);
    EXPECT_EQ(c->linkId, -1);
    italic->Release();
}

TEST(Fragment, ClipboardBlockFramesTheFragmentBehindThePlainText) {
    // The length is right-aligned in eight characters and counts code page bytes: 가 takes two,
    // then b, the line break and c, which makes 5. The fragment follows at once and a zero byte
    // ends the block.
    const std::string block = MakeTextEditBlock(u"가b\nc", "<P>");
    EXPECT_EQ(block, std::string("       5\xB0\xA1") + "b\nc<P>" + std::string(1, '\0')) << "the text in the Korean code page";
    EXPECT_EQ(TextEditBlockFragment(block), "<P>");

    struct Case {
        std::string block;
        const char* why;
    } bad[] = {
        {"      99abc<P>", "a length beyond the block"},
        {"       3abcP>", "no fragment tag"},
        {"  x    3abc<P>", "not a number"},
        {"       0<P>", "an empty text"},
        {"-      3abc<P>", "a sign"},
        {"99999999999999999999<P>", "a huge length"},
        {"    3", "cut short"},
        {"", "empty"},
    };
    for (const Case& c : bad) EXPECT_FALSE(TextEditBlockFragment(c.block)) << c.why;
}

TEST(Fragment, CraftedFragmentsStayInsideTheirRanges) {
    ViewFixture to(u"", 500);
    to.At(0, 0);
    const std::string xml =
        "<X><P>skipped</P></X><!-- note --><?pi?>"
        "<P SetAll=\"Y\" Indent=\"99\" LineGap=\"5000\" ParaTopGap=\"-7\" BulletSize=\"900\" BulletType=\"77\">"
        "<TEXT facecode=\"4000\" pointSize=\"-3\" Attrib=\"4095\" color=\"zz\"><![CDATA[q&ob;]]></TEXT>"
        "<TEXT/><TEXT pointSize=\"99999999999\"><![CDATA[r";
    // Three characters arrive: q, the bracket from its escape and the r of a CDATA section that
    // never closes. The unknown X element is skipped with all it holds, and the empty TEXT adds
    // nothing.
    EXPECT_EQ(ReadXmlFragment(xml, &to.view, &to.caret), 3);
    EXPECT_EQ(to.Text(), u"q[r");
    const ZParagFormat& f = to.Parag(0)->format();
    // Numbers out of range are pulled to the nearest limit, not dropped: 99 to the last level,
    // 5000 to 900, -7 to 0, 900 to 100.
    EXPECT_EQ(f.level, ZTextDoc::kLevels - 1);
    EXPECT_EQ(f.lineGap, 900);
    EXPECT_EQ(f.topGap, 0);
    EXPECT_EQ(f.bulletSize, 100);
    EXPECT_LE(f.bulletType, kBulletWingdings);
    const ZCharAttrib& a = to.Parag(0)->GetChar(0)->format->GetAttrib();
    EXPECT_EQ(a.faceCode(), 0u) << "an unknown face code is ignored";
    EXPECT_EQ(a.GetPointSize(), 12);
    // 4095 is 0xFFF; only the low eight style bits are kept.
    EXPECT_EQ(a.GetFlags(), 0xFF);
    EXPECT_EQ(ReadXmlFragment("<P><TEXT", &to.view, &to.caret), 0);
    // Empty input must return before the view or caret is used, since both are null here.
    EXPECT_EQ(ReadXmlFragment("", nullptr, nullptr), 0);
}

}  // namespace
}  // namespace richtext
