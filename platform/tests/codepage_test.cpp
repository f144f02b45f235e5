#include "platform/codepage.h"

#include <gtest/gtest.h>

using platform::CodePage;
using platform::FromUtf16;
using platform::ToUtf16;

namespace {

struct RoundTrip {
    const char* what;
    std::string bytes;
    std::u16string text;
    CodePage cp;
};

TEST(CodePage, ConvertsBothWays) {
    const RoundTrip cases[] = {
        {"empty", "", u"", CodePage::Ansi},
        {"ascii", "Base page", u"Base page", CodePage::Ansi},
        {"hangul in cp949", "\xB1\xBC\xB8\xB2", u"굴림", CodePage::Ansi},
        {"mixed cp949", "A\xB9\xD9\xC5\xC1!", u"A바탕!", CodePage::Ansi},
        {"hangul in utf-8", "\xEA\xB5\xB4\xEB\xA6\xBC", u"굴림", CodePage::Utf8},
        {"astral in utf-8", "\xF0\x9F\x98\x80", u"\U0001F600", CodePage::Utf8},
        {"latin-1 widened", "caf\xE9", u"café", CodePage::Latin1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf16(c.bytes, c.cp), c.text) << c.what;
        EXPECT_EQ(FromUtf16(c.text, c.cp), c.bytes) << c.what;
        EXPECT_EQ(platform::Utf16Length(c.bytes, c.cp), c.text.size()) << c.what;
        EXPECT_EQ(platform::ByteLength(c.text, c.cp), c.bytes.size()) << c.what;
    }
}

TEST(CodePage, UnmappableBecomesDefaultCharacter) {
    bool used = false;
    EXPECT_EQ(FromUtf16(u"a\u0e01b", CodePage::Ansi, '?', &used), "a?b");  // Thai has no CP949 form
    EXPECT_TRUE(used);
    EXPECT_EQ(FromUtf16(u"x\U0001F600", CodePage::Ansi, '?', &used), "x?");
    EXPECT_EQ(FromUtf16(std::u16string(1, char16_t(0xD800)), CodePage::Utf8, '?', &used), "?");
    FromUtf16(u"plain", CodePage::Ansi, '?', &used);
    EXPECT_FALSE(used);
}

TEST(CodePage, LoneSurrogatesAndUnmappablesInsideText) {
    struct Case {
        const char* what;
        std::u16string text;
        CodePage cp;
        std::string bytes;
    };
    const Case cases[] = {
        {"lone high then ascii", u"a" + std::u16string(1, char16_t(0xD800)) + u"b", CodePage::Utf8, "a?b"},
        {"lone low", u"a" + std::u16string(1, char16_t(0xDC00)) + u"b", CodePage::Utf8, "a?b"},
        {"high at the end", u"a" + std::u16string(1, char16_t(0xDBFF)), CodePage::Utf8, "a?"},
        {"lone high in cp949", u"\uAC00" + std::u16string(1, char16_t(0xD800)) + u"b", CodePage::Ansi,
         "\xB0\xA1?b"},
        {"pair then hangul in cp949", u"\U0001F600\uAC00", CodePage::Ansi, "?\xB0\xA1"},
        {"two unmappables", u"\u0e01\u0e02", CodePage::Ansi, "??"},
    };
    for (const auto& c : cases) {
        bool used = false;
        EXPECT_EQ(FromUtf16(c.text, c.cp, '?', &used), c.bytes) << c.what;
        EXPECT_TRUE(used) << c.what;
        EXPECT_EQ(platform::ByteLength(c.text, c.cp), c.bytes.size()) << c.what;
    }
}

TEST(CodePage, CountsMatchConversionsOfDamagedInput) {
    const std::pair<std::string, CodePage> cases[] = {
        {"A\xB1", CodePage::Ansi},      {"\xB1\x0A" "B", CodePage::Ansi}, {"\xFF\xFF\xB1\xBC", CodePage::Ansi},
        {"\xEA\xB5", CodePage::Utf8},   {"\xF0\x9F\x98\x80", CodePage::Utf8}, {"\x81\x8D\x8F", CodePage::Latin1},
    };
    for (const auto& [bytes, cp] : cases) EXPECT_EQ(platform::Utf16Length(bytes, cp), ToUtf16(bytes, cp).size());
}

TEST(CodePage, LongTextCrossesConversionBuffers) {
    // Long enough to need several rounds of the converter, with an unmappable character in each.
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        text += u"\uAD74\uB9BC x\u0e01";
        expected += "\xB1\xBC\xB8\xB2 x?";
    }
    EXPECT_EQ(FromUtf16(text, CodePage::Ansi), expected);
    EXPECT_EQ(platform::ByteLength(text, CodePage::Ansi), expected.size());
    const std::string clean = FromUtf16(std::u16string(9000, u'\uAD74'), CodePage::Ansi);
    EXPECT_EQ(ToUtf16(clean, CodePage::Ansi), std::u16string(9000, u'\uAD74'));
    EXPECT_EQ(ToUtf16(FromUtf16(text, CodePage::Utf8), CodePage::Utf8), text);
}

TEST(CodePage, DamagedInputIsReplacedNotOverread) {
    // A lead byte at the very end, and one followed by a byte that cannot trail.
    EXPECT_EQ(ToUtf16("A\xB1", CodePage::Ansi), u"A\uFFFD");
    EXPECT_EQ(ToUtf16("\xB1\x0A" "B", CodePage::Ansi).back(), u'B');
    EXPECT_EQ(ToUtf16("\xC3", CodePage::Utf8), u"\uFFFD");
    EXPECT_EQ(ToUtf16("a\xFF" "b", CodePage::Utf8), u"a\uFFFDb");
    // A pair the converter takes whole and still refuses.
    EXPECT_EQ(ToUtf16("\xA2\xE8", CodePage::Ansi), u"\uFFFD");
}

TEST(CodePage, LeadBytes) {
    EXPECT_FALSE(platform::IsDbcsLeadByte(0x41));
    EXPECT_FALSE(platform::IsDbcsLeadByte(0x80));
    EXPECT_TRUE(platform::IsDbcsLeadByte(0x81));
    EXPECT_TRUE(platform::IsDbcsLeadByte(0xB1));
    EXPECT_TRUE(platform::IsDbcsLeadByte(0xFE));
    EXPECT_FALSE(platform::IsDbcsLeadByte(0xFF));
    EXPECT_FALSE(platform::IsDbcsLeadByte(0xB1, CodePage::Utf8));
    EXPECT_TRUE(platform::IsDbcsLeadByte(0x82, CodePage(932)));
    EXPECT_FALSE(platform::IsDbcsLeadByte(0xA5, CodePage(932)));  // half-width katakana
    EXPECT_FALSE(platform::IsDbcsLeadByte(0xE9, CodePage(1252)));
}

TEST(CodePage, FontCharsetsDecodeInTheirOwnCodePages) {
    struct Case {
        int charset;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {0, "Poincar\xE9", u"Poincaré"},
        {1, "\xB1\xBC", u"굴"},
        {161, "\xE1\xE2\xE3", u"αβγ"},
        {204, "\xCC\xE8\xF0", u"Мир"},
        {238, "\xB9", u"ą"},
        {128, "\x82\xA0", u"あ"},
        {134, "\xC4\xE3", u"你"},
        {136, "\xA4\xA4", u"中"},
        {130, "\x88\x61", u"가"},
        {77, "\x8E", u"é"},
        {222, "\xA1", u"ก"},
        {99, "caf\xE9", u"café"},  // an unknown set reads as 1252
    };
    for (const Case& k : cases)
        EXPECT_EQ(ToUtf16(k.bytes, platform::CodePageOfCharset(k.charset)), k.text) << k.charset;
}

}  // namespace
