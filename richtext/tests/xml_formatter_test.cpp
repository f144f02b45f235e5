/*
 * Checks the XML formatter in both directions over files held in memory: the exact text it writes,
 * and the tags, character data and attributes it reads. Writing tests pass their calls to Written
 * and compare the resulting string, while reading tests set a Reader on a literal input and take
 * tokens from it in order. Each read goes on where the last one stopped, so the tag read next
 * shows how much a call has used up.
 */
#include "richtext/xml_formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/kfile.h"

using base::KArchive;
using base::KMemoryFile;

namespace richtext {
namespace {

std::string Written(const std::function<void(CXMLFormatter&)>& write) {
    KMemoryFile file;
    {
        KArchive ar(file, KArchive::store);
        CXMLVelmarFormatter f(ar);
        write(f);
        ar.Flush();
    }
    return std::string(file.Bytes().begin(), file.Bytes().end());
}

struct Reader {
    explicit Reader(const std::string& text)
        : file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
          ar(file, KArchive::load),
          f(ar) {}
    // Members are initialised in this order, which the constructor needs: the archive is built on
    // the file and the formatter on the archive.
    KMemoryFile file;
    KArchive ar;
    CXMLVelmarFormatter f;
};

TEST(XmlFormatter, WritesOneIndentedLinePerTag) {
    const std::string out = Written([](CXMLFormatter& f) {
        const std::string attrs = AppendXmlAttribute("Name", "<a & \"b\">") + AppendXmlIntAttribute("N", -3);
        f.StartElement("DOC", nullptr);
        f.StartElement("P", &attrs);
        f.WriteEmptyElement("TEXT", nullptr);
        f.WriteEmptyElementFromString("DF", attrs);
        // Square brackets are written as &ob; and &cb;, so the text cannot contain the sign that
        // closes the CDATA section; & and < stay as they are.
        f.WriteText(WriteXmlCData(u"[x] & <y>"));
        f.EndElement();
        f.EndElement();
        f.EndElement();  // nothing open: nothing written
    });
    EXPECT_EQ(out,
              "<DOC>\n"
              " <P Name=\"&lt;a &amp; &quot;b&quot;&gt;\" N=\"-3\">\n"
              "  <TEXT />\n"
              "  <DF Name=\"&lt;a &amp; &quot;b&quot;&gt;\" N=\"-3\"/>\n"
              "  <![CDATA[&ob;x&cb; & <y>]]>\n"
              " </P>\n"
              "</DOC>\n");
    const std::string deep = Written([](CXMLFormatter& f) {
        // Starts beyond the depth limit write no line, so the line feeds number the limit and not
        // 40.
        for (int i = 0; i < 40; ++i) f.StartElement("E", nullptr);
        EXPECT_EQ(f.depth(), CXMLFormatter::kMaxDepth);
    });
    EXPECT_EQ(std::count(deep.begin(), deep.end(), '\n'), CXMLFormatter::kMaxDepth);
}

TEST(XmlFormatter, ReadsTagsAcrossLinesAndCDataWithClosingSigns) {
    Reader r("<?xml version=\"1.0\"?>\n\n<P a=\"1\"\nb='2'>before<![CDATA[x > y &ob;]]>\r\n</p>\n<TEXT");
    std::string tag, before;
    ASSERT_TRUE(r.f.ReadTag(tag, &before));
    EXPECT_EQ(tag, "?xml version=\"1.0\"?");
    // The line feed inside the tag comes back as a blank.
    ASSERT_TRUE(r.f.ReadTag(tag, &before));
    EXPECT_EQ(tag, "P a=\"1\" b='2'");
    std::u16string token, text;
    // The > in "x > y" does not end the token, and null drops the text ahead of it, "before".
    ASSERT_TRUE(r.f.ReadToken(token, nullptr));
    ASSERT_TRUE(ReadXmlCData(token, text));
    EXPECT_EQ(text, u"x > y [");
    ASSERT_TRUE(r.f.ReadTag(tag, &before));
    // The input closes with a small p, so end tags match without regard to case.
    EXPECT_TRUE(IsXmlEndTagOf(tag, "P"));
    EXPECT_FALSE(r.f.ReadTag(tag, &before));  // input ends inside a tag
    std::u16string unclosed = u"![CDATA[abc";
    EXPECT_FALSE(ReadXmlCData(unclosed, text));
}

TEST(XmlFormatter, AttributesParseAlikeInEveryQuotingAndComeBackUnescaped) {
    // `text` is a copy because parsing takes what it has read out of its argument.
    for (std::string text : {"Name=\"a&amp;b &lt;\"", "Name='a&amp;b &lt;'"}) {
        std::vector<std::string> items;
        EXPECT_EQ(ParseXmlAttributes(items, text), 1);
        EXPECT_EQ(items[0], "Name=a&b <") << text;
    }
    std::string bare = "A=1 B=two C";
    std::vector<std::string> items;
    EXPECT_EQ(ParseXmlAttributes(items, bare), 2);
    EXPECT_EQ(items[1], "B=two");
    // A word without = is no attribute: it is not counted and stays in the string.
    EXPECT_EQ(bare, "C");
    std::string open = "A=\"never closed";
    items.clear();
    EXPECT_EQ(ParseXmlAttributes(items, open), 1);
    EXPECT_EQ(items[0], "A=never closed");
}

// A start tag whose rest ends in a slash, as "x/", has no body, so nothing is read and <A/> comes
// next. Otherwise reading goes on past nested elements to </X>, and fails when the input ends
// first.
TEST(XmlFormatter, SkippingAnElement) {
    struct Case {
        std::string input;
        std::string startRest;
        bool ok;
        std::string next;  // the tag read after the skip
    } cases[] = {
        {"<A/>", "x/", true, "A/"},
        {"<E/></X><A/>", "", true, "A/"},
        {"<![CDATA[a]]><!-- c --><?p?></X><A/>", "", true, "A/"},  // passed like empty tags
        {"<Y><Z></Z></Y></X><A/>", "", true, "A/"},
        {"<Y><Z>", "", false, ""},
        {"<![CDATA[never", "", false, ""},
    };
    for (const Case& c : cases) {
        Reader r(c.input);
        EXPECT_EQ(r.f.ReadElementBody(c.startRest, "X"), c.ok) << c.input;
        std::string tag;
        r.f.ReadTag(tag, nullptr);
        EXPECT_EQ(tag, c.next) << c.input;
    }
    // Depth is the point here: a skip that called itself for every open tag could run out of stack
    // before it returned false.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<D>";
    Reader r(deep);
    EXPECT_FALSE(r.f.ReadElementBody("", "X"));
}

}  // namespace
}  // namespace richtext
