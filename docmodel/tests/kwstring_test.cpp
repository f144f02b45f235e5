/*
 * Pins down the behaviour of KWString, a UTF-16 string that owns its buffer and counts its length,
 * so zeros may sit inside the text. The growth tests check capacity and the zeros kept behind it,
 * the conversion tests go to and from CP949 and UTF-8, and the rest cover slicing, searching,
 * editing, numbers and copying. Units turns a string into a comparable value, and ExpectSpareZeros
 * is run after operations that build or shrink a buffer.
 */
#include "docmodel/kwstring.h"

#include <gtest/gtest.h>

#include <string>

using docmodel::KWString;
using docmodel::SplitAtChar;

using base::KString;

namespace {

// Goes by the length of the view and not by a terminator, so text behind an embedded zero is
// compared too.
std::u16string Units(const KWString& s) {
    return std::u16string(s.View());
}

// The two units after the capacity are zero, whatever the string went through.
void ExpectSpareZeros(const KWString& s) {
    // A string that never held text, or was emptied, has no buffer at all.
    if (!s.GetBuffer()) return;
    EXPECT_EQ(s.GetCapacity() % 10, 0);
    EXPECT_EQ(s.GetBuffer()[s.GetCapacity()], 0);
    EXPECT_EQ(s.GetBuffer()[s.GetCapacity() + 1], 0);
}

// Capacity is the length rounded up to a multiple of ten: 10 units still fit in 10, and the 11th
// makes it 20. AppendChar returns the new length.
TEST(KWStringGrowth, AppendCharGrowsInStepsOfTenAndKeepsText) {
    KWString s;
    EXPECT_EQ(s.GetBuffer(), nullptr);
    struct Step {
        int length;
        int capacity;
    } steps[] = {{1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 30}};
    std::u16string expected;
    int n = 0;
    for (const auto& step : steps) {
        while (n < step.length) {
            char16_t c = static_cast<char16_t>(u'a' + n % 26);
            expected.push_back(c);
            EXPECT_EQ(s.AppendChar(c), ++n);
        }
        EXPECT_EQ(s.GetCapacity(), step.capacity) << step.length;
        EXPECT_EQ(Units(s), expected);
        EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0);
        ExpectSpareZeros(s);
    }
}

TEST(KWStringGrowth, AllocBufferDropsTextAndZeroes) {
    KWString s(u"abcdefghijkl");
    EXPECT_EQ(s.GetCapacity(), 20);
    s.AllocBuffer(5);  // fits: the buffer stays and is zeroed
    EXPECT_EQ(s.GetCapacity(), 20);
    // Only the contents are wiped; the length stays 12 until GetBufferSetLength or another call
    // sets it.
    EXPECT_EQ(s.GetLength(), 12);
    // 22 is the capacity of 20 plus the two spare units.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(s.GetBuffer()[i], 0);
    s.AllocBuffer(21);
    EXPECT_EQ(s.GetCapacity(), 30);
    char16_t* b = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(b[0], 0);
    s.Empty();
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(KWStringGrowth, BuildersLeaveAZeroAfterTheText) {
    KWString a(u'x', 3), b("abc"), c(u"abc", 2), d;
    d.AssignChar(u'q');
    KWString e;
    e.FormatInt(255, 16);
    for (const KWString* s : {&a, &b, &c, &d, &e}) {
        ASSERT_NE(s->GetBuffer(), nullptr);
        EXPECT_EQ(s->GetBuffer()[s->GetLength()], 0);
        ExpectSpareZeros(*s);
    }
    EXPECT_EQ(d.GetCapacity(), 10);
    EXPECT_EQ(Units(e), u"ff");
}

// The two Hangul syllables take 4 bytes in CP949 and 6 in UTF-8. Literals are split before "B"
// because a hex escape would otherwise take it as another digit.
TEST(KWStringConvert, AnsiAndUtf8) {
    struct Case {
        std::string ansi;
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"", "", u""},
        {"abc", "abc", u"abc"},
        {"\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80", u"한글"},
        {"A\xB0\xA1"
         "B",
         "A\xEA\xB0\x80"
         "B",
         u"A가B"},
    };
    for (const auto& c : cases) {
        KWString fromAnsi(c.ansi.c_str()), fromUtf8;
        fromUtf8.AssignUtf8KString(KString(c.utf8));
        EXPECT_EQ(Units(fromAnsi), c.wide);
        EXPECT_EQ(Units(fromUtf8), c.wide);
        EXPECT_EQ(fromAnsi.ToAnsi(), KString(c.ansi));
        EXPECT_EQ(fromAnsi.ToUtf8(), KString(c.utf8));
        // Starts with other text to show that GetAnsi replaces it; the return value is the byte
        // count.
        KString out("stale");
        EXPECT_EQ(fromAnsi.GetAnsi(out), static_cast<int>(c.ansi.size()));
        EXPECT_EQ(out, KString(c.ansi));
    }
}

TEST(KWStringConvert, OddLengthsAndUnmappableInput) {
    // A lead byte without its trail byte, and bytes that hold a zero inside the counted length.
    KWString cut;
    // C7 D1 is a whole character, while B1 has lost its trail byte and becomes U+FFFD.
    cut.AssignAnsiN("\xC7\xD1\xB1", 3);
    EXPECT_EQ(Units(cut), u"한\uFFFD");
    KWString counted(KString("a\0b", 3));
    EXPECT_EQ(Units(counted), std::u16string(u"a\0b", 3));
    KWString none("x", 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetBuffer(), nullptr);
    KWString badUtf8;
    badUtf8.AssignUtf8N("a\xFF", 2);
    EXPECT_EQ(Units(badUtf8), u"a\uFFFD");
    // Characters without a CP949 form become the default character.
    EXPECT_EQ(KWString(u"é😀a").ToAnsi(), "??a");
    // The raw form uses no code page: a unit below 0x100 such as A gives one byte, and U+AC00
    // gives its high byte, then its low byte.
    EXPECT_EQ(KWString(u"A\uAC00").ToRawDbcs(), KString("A\xAC\x00", 3));
}

TEST(KWStringConvert, Utf8BufferNeverCutsACharacter) {
    KWString s(u"a한");
    // Without a buffer the call returns the size needed, 1 + 3 bytes.
    EXPECT_EQ(s.ToUtf8Buffer(nullptr, 0), 4);
    char buf[8] = {};
    // After "a" two bytes are left, too few for the three of the next character, so the output
    // stops at 1.
    EXPECT_EQ(s.ToUtf8Buffer(buf, 3), 1);
    EXPECT_EQ(s.ToUtf8Buffer(buf, 8), 4);
    EXPECT_EQ(std::string(buf, 4), "a\xED\x95\x9C");
}

TEST(KWStringOps, OperatorPlusUsesTheLengthNotAZero) {
    KWString withZero(u"a\0b", 3);
    KWString joined = withZero + KWString(u"c");
    EXPECT_EQ(Units(joined), std::u16string(u"a\0bc", 4));
    KWString self(u"ab");
    // Source and target are the same string here, so Append must not read the length anew once it
    // has begun to change.
    self.Append(self);
    EXPECT_EQ(Units(self), u"abab");
}

TEST(KWStringOps, Slices) {
    KWString abc(u"abc"), abcd(u"abcd");
    // Left and Right asked for more than there is fill up with zeros at the end, to the full 5
    // units; Mid instead stops at the end of the text.
    EXPECT_EQ(Units(abc.Left(5)), std::u16string(u"abc\0\0", 5));
    EXPECT_EQ(Units(abc.Right(5)), std::u16string(u"abc\0\0", 5));
    EXPECT_EQ(Units(abcd.Right(2)), u"cd");
    EXPECT_EQ(Units(abcd.Mid(1, 100)), u"bcd");
    EXPECT_TRUE(abcd.Mid(4, 1).IsEmpty());
    EXPECT_TRUE(abcd.Mid(1, 0).IsEmpty());
    EXPECT_EQ(abcd.GetAt(-1), 0);
    EXPECT_EQ(abcd.GetAt(4), 0);
}

// Units compare by value, which puts U+AC00 after "z", and a prefix sorts before the longer
// string.
TEST(KWStringOps, CompareAndSearch) {
    struct Cmp {
        const char16_t* a;
        const char16_t* b;
        int result;
    } cmps[] = {{u"ab", u"abc", -1}, {u"abc", u"ab", 1}, {u"b", u"abc", 1},
                {u"ab", u"ab", 0},   {u"", u"", 0},      {u"\uAC00", u"z", 1}};
    for (const auto& c : cmps) EXPECT_EQ(KWString(c.a).Compare(KWString(c.b)), c.result) << c.result;
    EXPECT_EQ(KWString(u"abc").CompareAnsi("abc"), 0);

    KWString s(u"abcab");
    EXPECT_EQ(s.Find(u'b', 2), 4);
    EXPECT_EQ(s.Find(u'b', 5), -1);
    EXPECT_EQ(s.Find(KWString(u"ab"), 1), 3);
    EXPECT_EQ(s.Find(KWString(u"abx"), 1), -1);
    // An empty search string is never found, not even at position 0.
    EXPECT_EQ(s.Find(KWString()), -1);
    EXPECT_EQ(s.FindAnsi("ca"), 2);
    EXPECT_EQ(s.ReverseFind(u'a'), 3);
    EXPECT_EQ(s.ReverseFind(KWString(u"ab")), 3);
    EXPECT_EQ(KWString(u"ab").ReverseFind(KWString(u"abc")), -1);
    // A start of -1 searches the whole string; a start of 0 misses the match at 2.
    EXPECT_EQ(s.ReverseFind(u"ca", -1), 2);
    EXPECT_EQ(s.ReverseFind(u"ca", 0), -1);
}

TEST(KWStringOps, EditingInPlace) {
    KWString s(u"axbx");
    EXPECT_EQ(s.Replace(KWString(u"x"), KWString(u"yy")), 2);
    EXPECT_EQ(Units(s), u"ayybyy");
    // No match returns -1, not 0, and leaves the text as it was.
    EXPECT_EQ(s.Replace(KWString(u"q"), KWString(u"z")), -1);
    EXPECT_EQ(Units(s), u"ayybyy");
    KWString grow(u"aa");
    EXPECT_EQ(grow.Replace(KWString(u"a"), KWString(u"aa")), 2);  // resumes after each insertion
    EXPECT_EQ(Units(grow), u"aaaa");
    EXPECT_EQ(s.ReplaceChar(u'y', u'z'), 4);
    EXPECT_EQ(s.ReplaceChar(u'q', u'z'), -1);

    KWString lines(u"a\r\nb\rc\n");
    // A CR LF pair counts as one break, so 7 units become 6, the length returned.
    EXPECT_EQ(lines.NormalizeLineBreaks(), 6);
    EXPECT_EQ(Units(lines), u"a\nb\nc\n");
    struct Trim {
        const char16_t* in;
        const char16_t* trailing;
        const char16_t* trimmed;
    } trims[] = {
        {u"ab\r\n", u"ab", u"ab\r\n"},
        {u"\r\n", u"\r\n", u"\r\n"},
        {u" \tab \t", u" \tab \t", u"ab"},
        {u"  ", u"  ", u""},
        {u"", u"", u""},
        {u"x\n\ny", u"x\n\ny", u"x\n\ny"},
    };
    // Both calls edit in place, so each gets its own copy. Trim removes spaces and tabs but no
    // line breaks, and text made of nothing but line breaks survives TrimTrailingLineBreaks.
    for (const auto& t : trims) {
        KWString a(t.in), b(t.in);
        a.TrimTrailingLineBreaks();
        b.Trim();
        EXPECT_EQ(Units(a), t.trailing);
        EXPECT_EQ(Units(b), t.trimmed);
        ExpectSpareZeros(b);
    }
    // Only ASCII letters are lowered; the accented capital stays.
    EXPECT_EQ(Units(KWString(u"ABC Éa가").ToLower()), u"abc Éa가");
}

TEST(KWStringOps, Numbers) {
    struct Parse {
        const char16_t* text;
        int radix;
        int value;
    } parses[] = {{u"1F", 16, 31}, {u"19", 8, 1},  {u"42x", 10, 42},      {u"-5", 10, 0},
                  {u"", 10, 0},    {u" 7", 10, 0}, {u"4294967297", 10, 1}};
    // Parsing stops at the first character that is no digit in the radix: "19" in base 8 gives 1,
    // and a leading sign or space gives 0. Overflow wraps, 4294967297 being 2^32 + 1. The flag is
    // 1 even for empty text, so it can't tell a real 0 from no number.
    for (const auto& p : parses) {
        int ok = 0;
        EXPECT_EQ(KWString(p.text).ParseInt(&ok, p.radix), p.value);
        EXPECT_EQ(ok, 1);
    }
    KWString s(u"old text");
    s.FormatInt(0, 10);
    EXPECT_EQ(Units(s), u"0");
    s.FormatInt(255, 16);
    EXPECT_EQ(Units(s), u"ff");
    s.FormatInt(5, 2);
    EXPECT_EQ(Units(s), u"101");
}

// Each call moves the piece before the separator into head and leaves the rest in text. The last
// piece, with no separator, still returns 1; only empty text returns 0, which can end a loop, and
// head is cleared then.
TEST(KWStringOps, SplitAtChar) {
    KWString head(u"stale"), text(u"a,b");
    EXPECT_EQ(SplitAtChar(head, text, u','), 1);
    EXPECT_EQ(Units(head), u"a");
    EXPECT_EQ(Units(text), u"b");
    EXPECT_EQ(SplitAtChar(head, text, u','), 1);
    EXPECT_EQ(Units(head), u"b");
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(SplitAtChar(head, text, u','), 0);
    EXPECT_TRUE(head.IsEmpty());
}

TEST(KWStringOps, CopiesOwnTheirBuffers) {
    KWString a(u"abc");
    KWString b(a);
    ASSERT_NE(a.GetBuffer(), b.GetBuffer());
    b.AppendChar(u'd');
    EXPECT_EQ(Units(a), u"abc");
    b = KWString();
    EXPECT_EQ(b.GetBuffer(), nullptr);
    KWString& alias = a;
    // Self-assignment through a reference: releasing the old buffer before copying would lose the
    // text.
    a = alias;
    EXPECT_EQ(Units(a), u"abc");
}

}  // namespace
