/*
 * Lists the faces a program may choose from and describes each by its Windows character sets and
 * raw font tables. ListFaces joins installed families with substitute names whose family is there;
 * DescribeFace reads the OS/2 and cmap tables to find the character sets, and EnumerateFaces keeps
 * the faces that have one. FontTableOf serves table bytes by face name, with a made-up character
 * map for symbol faces. Names go out in ANSI bytes, while Qt is asked in Unicode.
 */
#include "platform/font_list.h"

#include <QFontDatabase>
#include <QRawFont>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/src/font_substitutes.h"
#include "platform/symbol_fonts.h"

namespace platform {

void EnsureGuiApplication();

namespace {

constexpr uint32_t kCmap = 0x636D6170;

// A read that would pass the end gives 0, so a cut-off table looks like one with no bits set.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                              : 0;
}

std::string TagText(uint32_t tag) {
    return {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
}

// The tables do not depend on the size; 15 pixels merely makes a concrete font to read them from.
QRawFont RawOf(const std::string& familyUtf8) {
    QFont f(QString::fromStdString(familyUtf8));
    f.setPixelSize(15);
    return QRawFont::fromFont(f);
}

std::vector<uint8_t> TableOf(const QRawFont& raw, uint32_t tag) {
    if (!raw.isValid()) return {};
    const QByteArray t = raw.fontTable(TagText(tag).c_str());
    return {t.begin(), t.end()};
}

// After a 4-byte header come 8-byte records that start with platform and encoding; 0x00030000 is
// platform 3, encoding 0, the Windows symbol map. The size check stops at the table's end if the
// record count claims more.
bool HasSymbolCmap(const std::vector<uint8_t>& cmap) {
    if (cmap.size() < 4) return false;
    const size_t n = size_t(cmap[2]) << 8 | cmap[3];
    for (size_t i = 0; i < n && 4 + 8 * i + 8 <= cmap.size(); ++i)
        if (Be32(cmap, 4 + 8 * i) == 0x00030000u) return true;
    return false;
}

// A symbol-encoded character map: one format-4 segment over U+F020-U+F0FF and the terminator.
std::vector<uint8_t> SymbolCmap() {
    std::vector<uint8_t> b;
    auto u16 = [&](unsigned v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    u16(0), u16(1);                 // version, one record
    u16(3), u16(0), u16(0), u16(12);  // platform 3, encoding 0, offset 12
    // The length of 32 covers everything from this line on; the offset 12 above is the 4-byte
    // header plus one 8-byte record.
    u16(4), u16(32), u16(0);        // format 4, length, language
    u16(4), u16(4), u16(1), u16(0);  // segCountX2, searchRange, entrySelector, rangeShift
    u16(0xF0FF), u16(0xFFFF), u16(0);  // end codes, pad
    u16(0xF020), u16(0xFFFF);          // start codes
    // Deltas add modulo 65536: 0xF020 + 0x1FE0 wraps to glyph 0x1000, and 0xF0FF to 0x10DF. The
    // terminator's 0xFFFF + 1 gives glyph 0.
    u16(0x1000 - 0xF020 + 0x10000), u16(1);  // deltas
    u16(0), u16(0);                          // range offsets
    return b;
}

}  // namespace

std::vector<int> CharsetsOfOs2(const std::vector<uint8_t>& os2) {
    // ulCodePageRange1 sits at byte 78 of tables of version 1 and later.
    std::vector<int> out;
    if (os2.size() < 82 || (os2[0] << 8 | os2[1]) < 1) return out;
    const uint32_t range = Be32(os2, 78);
    static constexpr std::pair<int, int> kBits[] = {{0, 0},   {1, 238},   {2, 204},   {3, 161},  {4, 162},
                                                    {5, 177}, {6, 178},   {7, 186},   {8, 163},  {16, 222},
                                                    {17, 128}, {18, 134}, {19, 129}, {31, 2}};
    // Each pair is a bit of the range and its Windows character set: a range of 0x00080001 has
    // bits 0 and 19 and gives 0 and 129.
    for (const auto& [bit, charset] : kBits)
        if (range & (1u << bit)) out.push_back(charset);
    return out;
}

std::vector<ListedFace> ListFaces() {
    EnsureGuiApplication();
    std::vector<ListedFace> listed;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const std::u16string wide = family.toStdU16String();
        // The conversion there and back finds names that lost characters in the code page. A
        // leading '@' marks the vertical variant of a face on Windows.
        const std::string ansi = FromUtf16(wide, CodePage::Ansi);
        // A name the code page cannot hold has no stable byte form.
        if (ansi.empty() || ToUtf16(ansi, CodePage::Ansi) != wide || ansi[0] == '@') continue;
        listed.push_back({ansi, family.toStdString()});
    }
    for (const FaceSubstitute& s : FaceSubstitutes()) {
        // A listed family is there; only other names go through the database's alias rules, which
        // ask fontconfig every time.
        const QString family = QString::fromUtf8(s.family);
        if (!families.contains(family, Qt::CaseInsensitive) && !QFontDatabase::hasFamily(family)) continue;
        const std::string ansi = FromUtf16(QString::fromUtf8(s.face).toStdU16String(), CodePage::Ansi);
        listed.push_back({ansi, s.family});
    }
    return listed;
}

EnumeratedFace DescribeFace(const ListedFace& l) {
    EnsureGuiApplication();
    EnumeratedFace f;
    f.faceAnsi = l.faceAnsi;
    // Faces drawn through the symbol mapping are symbol faces by definition, whatever the tables
    // of the family behind them say.
    const bool mappedSymbol =
        SymbolFaceOf(QString::fromStdU16String(ToUtf16(l.faceAnsi)).toStdString(), 0) != SymbolFace::None;
    if (mappedSymbol) {
        f.charsets = {2};
    } else {
        const QRawFont raw = RawOf(l.family);
        f.charsets = CharsetsOfOs2(TableOf(raw, 0x4F532F32));
        f.hasLatinA = raw.isValid() && raw.supportsCharacter(QChar(u'A'));
        if (HasSymbolCmap(TableOf(raw, kCmap)) && std::find(f.charsets.begin(), f.charsets.end(), 2) == f.charsets.end())
            f.charsets.push_back(2);
        // A face that names no code page but has a Latin A still counts as ANSI; one without
        // either keeps an empty list, which EnumerateFaces drops.
        if (f.charsets.empty() && f.hasLatinA) f.charsets.push_back(0);
    }
    return f;
}

std::vector<EnumeratedFace> EnumerateFaces() {
    std::vector<EnumeratedFace> out;
    for (const ListedFace& l : ListFaces()) {
        EnumeratedFace f = DescribeFace(l);
        if (!f.charsets.empty()) out.push_back(std::move(f));
    }
    return out;
}

std::vector<uint8_t> FontTableOf(std::string_view faceAnsi, uint32_t tag) {
    EnsureGuiApplication();
    const std::string utf8 = QString::fromStdU16String(ToUtf16(faceAnsi)).toStdString();
    if (SymbolFaceOf(utf8, 0) != SymbolFace::None) {
        // The fallback family is mapped by Unicode, whereas callers expect the map of a symbol
        // face, so this one table is built by hand and the others come from the fallback.
        if (tag == kCmap) return SymbolCmap();
        return TableOf(RawOf(SymbolFallbackFamily()), tag);
    }
    // Without this check ResolveFaceName would answer for an unknown face with the tables of a
    // default family.
    if (!IsFaceAvailable(faceAnsi)) return {};
    return TableOf(RawOf(ResolveFaceName(faceAnsi)), tag);
}

// Orders names by character: a double-byte character counts as one 16-bit value, and ASCII letters
// compare without case. "Arial" equals "arial" and comes before "Arial Black", since a name that
// is the start of another sorts first.
int CompareFaceNames(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = uint8_t(a[i]), cb = uint8_t(b[j]);
        // A lead byte at the very end has no partner and is compared as a single byte.
        const bool leadA = ca >= 0x81 && i + 1 < a.size(), leadB = cb >= 0x81 && j + 1 < b.size();
        unsigned va = ca, vb = cb;
        // Trail bytes can fall in the range of ASCII letters; they are part of the value and must
        // not be case-folded.
        if (leadA) va = unsigned(ca) << 8 | uint8_t(a[i + 1]);
        else if (ca >= 'A' && ca <= 'Z') va = ca + 32;
        if (leadB) vb = unsigned(cb) << 8 | uint8_t(b[j + 1]);
        else if (cb >= 'A' && cb <= 'Z') vb = cb + 32;
        if (va != vb) return va < vb ? -1 : 1;
        i += leadA ? 2 : 1;
        j += leadB ? 2 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace platform
