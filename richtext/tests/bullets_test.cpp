// Bullet and list-number texts.
#include <gtest/gtest.h>

#include "richtext/paragraph.h"
#include "richtext/src/bullets.h"

namespace richtext {
namespace {

// The counter is zero-based: 0 gives "1." for type 2, code 1. The text is copied in the same
// expression because View() is called on a temporary.
std::u16string Bullet(uint16_t type, uint16_t code, int counter) {
    ZParagFormat f;
    f.bulletType = type;
    f.bulletCode = code;
    return std::u16string(BulletTextOf(&f, counter).View());
}

// Letters count in base 26 without a zero: counter 52 is number 53 = 2 * 26 + 1, hence "BA", and
// 701 is 702 = 26 * 26 + 26, hence "zz". Code 2 has a circled sign for 10 but falls back to plain
// digits for 11, with no suffix in either case.
TEST(BulletText, NumberStylesAndWays) {
    struct Case {
        uint16_t type, code;
        int counter;
        std::u16string text;
    } cases[] = {
        {2, 1, 0, u"1."},
        {2, 3, 8, u"\u2168."},
        {2, 3, 18, u"XIX."},
        {2, 3, 99, u"C."},
        {2, 3, 449, u"CDL."},  // hundreds are written as such, not as repeated C
        {2, 3, 949, u"CML."},
        {2, 3, 1998, u"MCMXCIX."},
        {2, 4, 25, u"Z."},
        {2, 4, 26, u"AA."},  // bijective: no letter stands for zero
        {2, 4, 52, u"BA."},
        {2, 6, 701, u"zz."},
        {2, 7, 9, u"\u4E00\u25CB."},
        {2, 2, 9, u"\u2469"},
        {2, 2, 10, u"11"},
        {2, 5, 11, u"12)"},
        {2, 0, 0, u"1."},
        {2, 9, 4, u"5."},
        {2, 1, 1000, u"1001."},
        {1, 3, 0, u"\u00A7"},
        {1, 9, 0, u"\u2022"},
        {3, 0x25CF, 0, u"\u25CF"},
        {4, 1, 0, u"M"},
        {0, 0, 0, u"\u2022"},
    };
    for (const Case& c : cases) EXPECT_EQ(Bullet(c.type, c.code, c.counter), c.text) << c.type << "/" << c.code << "/" << c.counter;
    // No format at all gives an empty text, unlike type 0, which still gives a bullet.
    EXPECT_EQ(std::u16string(BulletTextOf(nullptr, 0).View()), u"");
}

TEST(BulletText, MeasuringTextHasTheNumbersLength) {
    EXPECT_EQ(std::u16string(FormatListNumber(0x31, 28, true).View()), u"MM.");
    EXPECT_EQ(std::u16string(FormatListNumber(0x60, 3, false).View()), u"");
    EXPECT_EQ(std::u16string(FormatListNumber(0x51, 0, false).View()), u"") << "no suffix on an empty number";
}

// Neither argument decides alone: type 1 differs between U+2022 and 'l', and 'l' differs between
// types 1 and 3.
TEST(BulletText, SymbolFaceCodePointsUseThatFace) {
    struct Case {
        uint16_t type;
        char16_t ch;
        bool wingdings;
    } cases[] = {
        {5, 0x6C, true}, {5, 0x25CF, false}, {1, 0x2022, false}, {1, u'l', true}, {7, 0xFC, true}, {3, u'l', false},
    };
    for (const Case& c : cases) EXPECT_EQ(UsesWingdings(c.type, c.ch), c.wingdings) << c.type << " " << int(c.ch);
}

}  // namespace
}  // namespace richtext
