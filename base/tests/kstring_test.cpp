/*
 * Checks KString, KStringList and the free text helpers on small inputs, mostly at their edges:
 * empty text, positions outside the string, int limits and two-byte characters. Text in the code
 * page is spelled as hex bytes so that the expected values do not depend on the encoding of the
 * source.
 */
#include "base/kstring.h"

#include <gtest/gtest.h>

using base::FormatString;
using base::GetStrToken;
using base::KString;
using base::KStringList;
using base::strwcpy;
using base::wstrlen;
using base::wstrwcpy;

namespace {

TEST(KString, ToIntReadsLeadingDigitsAndFlagsWholeNumbers) {
    struct Case {
        const char* text;
        int value;
        bool ok;
    } cases[] = {
        {"42", 42, true},
        {"42x", 42, false},
        {"x42", 0, false},
        {"", 0, false},
        {"-5", -5, true},
        {"+7", 7, true},
        {"-", 0, false},
        {" 5", 0, false},
        {"5 ", 5, false},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 2147483647, false},
        {"99999999999999999999", 2147483647, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so the test fails if toInt leaves it unset.
        bool ok = !c.ok;
        EXPECT_EQ(KString(c.text).toInt(&ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(KString("ff").toInt(nullptr, 16), 255);
}

TEST(KString, SetNumWritesDecimalAndOtherRadixes) {
    EXPECT_EQ(KString().setNum(-120), "-120");
    EXPECT_EQ(KString().setNum(0), "0");
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus applies.
    EXPECT_EQ(KString().setNum(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(KString().setNum(255, 16), "ff");
}

TEST(KString, WhiteSpace) {
    EXPECT_EQ(KString(" \t a  b \r\n").stripWhiteSpace(), "a  b");
    // Inner runs shrink to one blank, while those at the ends vanish.
    EXPECT_EQ(KString(" \t a  \t b \r\n c").simplifyWhiteSpace(), "a b c");
    EXPECT_EQ(KString("   ").simplifyWhiteSpace(), "");
}

TEST(KString, GetStrTokenWalksTheSource) {
    // "a," gives one token, because source is empty once "a" is taken, but ",a" starts with an
    // empty one.
    struct Case {
        const char* source;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a"}},
        {",a", {"", "a"}},          {"abc", {"abc"}},         {"", {}},
    };
    for (const auto& c : cases) {
        KString source(c.source), token;
        std::vector<std::string> got;
        while (GetStrToken(token, source, ',')) got.push_back(token.str());
        EXPECT_EQ(got, c.tokens) << c.source;
        // The call that returns FALSE has to clear the token as well.
        EXPECT_TRUE(token.IsEmpty());
    }
}

TEST(KString, SplitAndJoin) {
    KStringList parts = KStringList::split(',', "a,,b,", false);
    ASSERT_EQ(parts.count(), 2);
    EXPECT_EQ(parts.at(1), "b");
    EXPECT_EQ(parts.at(5), "");
    EXPECT_EQ(KStringList::split(',', "a,,b", true).count(), 3);
    EXPECT_EQ(parts.join(", "), "a, b");
}

TEST(KString, CharacterOperationsSkipTrailBytes) {
    // "가A": 0xB0 0xA1 then 'A'; "깁" is 0xB1 0xE9 and "괆" holds the trail byte 0x41 ('A').
    KString s(
        "\xB0\xA1"
        "A");
    EXPECT_EQ(s.Find('A'), 2);
    // The literal is split because "\x41a" would be read as a single hex escape.
    KString trail(
        "\x81\x41"
        "a");  // a two-byte character whose trail byte is 'A'
    EXPECT_EQ(trail.Find('A'), -1);
    EXPECT_EQ(trail.ReverseFind('A'), -1);
    EXPECT_EQ(trail.Find("A"), -1);
    trail.MakeLower();
    EXPECT_EQ(trail,
              "\x81\x41"
              "a");
    // Just the last byte may change. The 0x41 belongs to the character before it.
    trail.MakeUpper();
    EXPECT_EQ(trail,
              "\x81\x41"
              "A");
    EXPECT_EQ(KString("ABC").CompareNoCase("abc"), 0);
    // If trail bytes were folded to one case, 0x41 and 0x61 would be equal, so -1 shows they are
    // compared unchanged.
    EXPECT_EQ(KString("\x81\x41").CompareNoCase("\x81\x61"), -1);
}

TEST(KString, SlicesClipToTheString) {
    KString s("abcd");
    EXPECT_EQ(s.Left(10), "abcd");
    EXPECT_EQ(s.Mid(1, 100), "bcd");
    // The start is clipped to 4, where nothing is left.
    EXPECT_EQ(s.Mid(5), "");
    EXPECT_EQ(s.Right(2), "cd");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.GetAt(4), '\0');
}

TEST(KString, ConversionsBetweenAnsiUtf8AndUtf16) {
    const char16_t* hangul = u"한글 text";
    KString ansi(hangul);
    EXPECT_EQ(ansi, "\xC7\xD1\xB1\xDB text");
    EXPECT_EQ(ansi.toUtf8(), "\xED\x95\x9C\xEA\xB8\x80 text");
    EXPECT_EQ(KString::fromUtf8("\xED\x95\x9C\xEA\xB8\x80 text"), ansi);
    EXPECT_EQ(ansi.toUtf16(), hangul);
    // The second character is a surrogate pair of two units, yet it gives one question mark.
    EXPECT_EQ(KString(u"\u00e9\U0001F600"), "??");  // neither has a CP949 form
}

TEST(KString, FormatAndBuffers) {
    KString s;
    s.Format("%s=%d", "n", 5);
    EXPECT_EQ(s, "n=5");
    char* buf = s.GetBuffer(16);
    buf[0] = 'x';
    buf[1] = '\0';
    // The buffer was grown to 16 bytes. Without a length, the string is cut at the first zero,
    // here after "x".
    s.ReleaseBuffer();
    EXPECT_EQ(s, "x");
    // The given length keeps the zero byte in the middle, where a plain literal would end after
    // "a".
    KString bytes("a\0b", 3);
    EXPECT_EQ(bytes.GetLength(), 3);
}

TEST(KString, FormatStringReplacesThePercentSign) {
    KString r;
    FormatString(r, "파일 '%' 을(를) 읽을 수 없습니다.", "C:\\a.ppt");
    EXPECT_EQ(r, "파일 'C:\\a.ppt' 을(를) 읽을 수 없습니다.");
    FormatString(r, "no mark", "x");
    EXPECT_EQ(r, "no mark");
    // The '%' that comes with the argument is left alone, and so is the second one of the format.
    FormatString(r, "%%", "50%");
    EXPECT_EQ(r, "50%%");
}

TEST(KString, WideHelpers) {
    EXPECT_EQ(wstrlen(u"abc"), 3);
    EXPECT_EQ(wstrlen(nullptr), 0);
    char16_t small[3] = {u'x', u'x', u'x'};
    // Three units of room hold two characters and the closing zero.
    EXPECT_EQ(wstrwcpy(small, u"abcdef"), 2);
    EXPECT_EQ(std::u16string(small), u"ab");
    KString out;
    // The count is in UTF-16 units, so 2 takes two Korean characters, which become four bytes.
    strwcpy(out, u"가나다", 2);
    EXPECT_EQ(out, "\xB0\xA1\xB3\xAA");
}

}  // namespace
