/*
 * Turns a paragraph's bullet settings and list counter into the text shown before it, and sets the
 * face that text needs. BulletTextOf chooses by bullet type; numbered lists go on to
 * FormatListNumber, which splits a style byte into a way of writing and a suffix and calls one of
 * the number writers. ApplyBulletFont is a separate step on the character attributes and needs the
 * bullet's character.
 */
#include "richtext/src/bullets.h"

#include <array>
#include <string>

#include "richtext/paragraph.h"
#include "richtext/text_doc.h"

using docmodel::KWString;

namespace richtext {

namespace {

constexpr std::array<char16_t, 7> kSymbols = {0x2022, u'u', 0x00A7, u'l', u'v', 0x00D8, 0x00FC};
constexpr std::array<uint8_t, 7> kNumberStyles = {0x01, 0x10, 0x21, 0x31, 0x02, 0x41, 0x51};

KWString Ascii(const std::string& s) {
    return KWString(s.c_str());
}

KWString Letters(int n, char16_t a) {
    if (n < 1) return KWString();
    // Bijective base 26: 26 is Z, 27 AA, 53 BA.
    std::u16string s;
    while (n > 0) {
        // Letters count from 0 but numbers from 1, hence the step down before each digit: 28
        // becomes 27 and gives B, 27 / 26 leaves 1, which becomes 0 and gives A, so the result is
        // AB.
        --n;
        s.insert(s.begin(), static_cast<char16_t>(a + n % 26));
        n /= 26;
    }
    return KWString(std::u16string_view(s));
}

}  // namespace

KWString FormatDecimal(int n) {
    return Ascii(std::to_string(n));
}

KWString FormatCircled(int n) {
    if (n >= 1 && n <= 10) return KWString(static_cast<char16_t>(0x245F + n), 1);
    return FormatDecimal(n);
}

KWString FormatRoman(int n) {
    if (n >= 1 && n <= 10) return KWString(static_cast<char16_t>(0x215F + n), 1);
    if (n < 1) return KWString();
    static const char* const kHundreds[] = {"C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const kTens[] = {"X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const kUnits[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // Above ten, plain letters are built place by place and a zero place adds nothing: 1904 gives
    // M, CM and IV. The thousands stop at nine M.
    std::string s(static_cast<size_t>(std::min(n / 1000, 9)), 'M');
    if (const int h = n / 100 % 10) s += kHundreds[h - 1];
    if (const int t = n / 10 % 10) s += kTens[t - 1];
    if (const int u = n % 10) s += kUnits[u - 1];
    return Ascii(s);
}

KWString FormatUpperLetters(int n) {
    return Letters(n, u'A');
}

KWString FormatLowerLetters(int n) {
    return Letters(n, u'a');
}

KWString FormatIdeographic(int n) {
    static constexpr char16_t kDigits[] = {0x25CB, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                                           0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D};
    if (n <= 0) return KWString();
    std::u16string s;
    // Written digit for digit, with no sign for ten or hundred: 10 becomes 0x4E00 0x25CB.
    for (char c : std::to_string(n)) s += kDigits[c - '0'];
    return KWString(std::u16string_view(s));
}

KWString FormatListNumber(uint8_t style, int number, bool measure) {
    KWString text;
    switch (style >> 4) {
        case 0: text = FormatDecimal(number); break;
        case 1: text = FormatCircled(number); break;
        case 2: text = FormatRoman(number); break;
        case 3: text = FormatUpperLetters(number); break;
        case 4: text = FormatLowerLetters(number); break;
        case 5: text = FormatIdeographic(number); break;
        default: return KWString();
    }
    // A number that cannot be written, such as 0 in letters, stays empty instead of becoming a
    // lone suffix.
    if (text.IsEmpty()) return text;
    // Done before the suffix is added, so the suffix keeps its own width: 12 in style 0x21 reads
    // XII. and is measured as MMM. instead.
    if (measure) text = KWString(u'M', text.GetLength());
    if ((style & 0xF) == 1) text.AppendChar(u'.');
    if ((style & 0xF) == 2) text.AppendChar(u')');
    return text;
}

KWString BulletTextOf(const ZParagFormat* f, int listCounter) {
    if (!f) return KWString();
    KWString text;
    switch (f->bulletType) {
        case kBulletSymbol:
        case 6:
        case 7: {
            const int code = f->bulletCode >= 1 && f->bulletCode <= 7 ? f->bulletCode : 1;
            text = KWString(kSymbols[size_t(code - 1)], 1);
            break;
        }
        case kBulletNumber: {
            const int code = f->bulletCode >= 1 && f->bulletCode <= 7 ? f->bulletCode : 1;
            text = FormatListNumber(kNumberStyles[size_t(code - 1)], listCounter + 1, false);
            break;
        }
        case kBulletChar:
        case kBulletWingdings: text = KWString(static_cast<char16_t>(f->bulletCode), 1); break;
        case kBulletPicture: text = KWString(u'M', 1); break;
        default: text = KWString(char16_t(0x2022), 1); break;
    }
    // A paragraph with a format thus gets some text in any case: number 0 in letters ends as an M.
    return text.IsEmpty() ? KWString(u'M', 1) : text;
}

bool UsesWingdings(uint16_t bulletType, char16_t ch) {
    if (bulletType == kBulletWingdings) return ch <= 0xFF;
    // The table's symbols after the first are code points of that face.
    if (bulletType == kBulletSymbol || bulletType == 6 || bulletType == 7) return ch != 0x2022 && ch <= 0xFF;
    return false;
}

void ApplyBulletFont(uint16_t bulletType, ZTextDoc* doc, ZCharAttrib& a, char16_t ch) {
    if (!UsesWingdings(bulletType, ch)) return;
    ZLanguageFontTable* fonts = doc && doc->pool() ? doc->pool()->fontTable() : nullptr;
    if (!fonts) {
        a.SetFaceCode(0);
        return;
    }
    ZLanguageFtObj obj;
    // The same face is set for all three language bits, so the character gets it whichever of them
    // applies.
    for (uint32_t bit : {0x8u, 0x1u, 0x2u}) obj.SetFace(bit, "Wingdings");
    a.SetFaceCode(fonts->FindOrAdd(obj));
}

}  // namespace richtext
