/*
 * Keeps the text of printed PDF files searchable and copyable when one glyph serves several
 * characters. While text is drawn, each glyph's character is compared with the lowest code that
 * shows the glyph, which is what the PDF writer records, and differences are collected in the
 * surface's jobText. Once the file is written, MendTextMaps takes such a table, decodes the file's
 * ToUnicode maps, swaps the wrong codes and appends the new maps as an incremental update. It must
 * therefore run after the writer has finished the file.
 */
#include "platform/src/pdf_text_map.h"

#include <zlib.h>

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "platform/src/qtbridge.h"

namespace platform {
namespace {

// For each glyph of the font, the lowest character code (above 0, below U+10000) that shows it; 0 for
// glyphs no code shows. This is the code the PDF writer puts in its character map.
const std::vector<char16_t>& LowestCodes(const QRawFont& font) {
    static std::map<QString, std::vector<char16_t>> cache;
    // Size is not part of the key, since glyph numbers belong to the font and not to the size it
    // is drawn at.
    const QString key = font.familyName() + QChar(u'\n') + font.styleName() + QChar(u'\n') +
                        QString::number(font.weight()) + QChar(u'\n') + QString::number(int(font.style()));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::vector<QChar> codes(0x10000);
    // Halves of surrogate pairs are no characters by themselves; a null takes their place so that
    // index and code stay equal.
    for (uint32_t u = 0; u < 0x10000; ++u)
        codes[u] = QChar::isSurrogate(char32_t(u)) ? QChar(u'\0') : QChar(char16_t(u));
    std::vector<quint32> glyphs(codes.size(), 0);
    int count = int(glyphs.size());
    std::vector<char16_t> lowest;
    // The table is read by position, glyphs[u] for code u, so it is used only when there is one
    // glyph for each code. Otherwise the empty list is cached, and Note records nothing for this
    // font.
    if (font.glyphIndexesForChars(codes.data(), int(codes.size()), glyphs.data(), &count) &&
        count == int(codes.size())) {
        for (uint32_t u = 1; u < 0x10000; ++u) {
            const quint32 g = glyphs[u];
            if (g == 0 || QChar::isSurrogate(char32_t(u))) continue;
            if (g >= lowest.size()) lowest.resize(size_t(g) + 1, 0);
            // Codes are visited in rising order, so the first one to reach a glyph is the lowest.
            // If U+0041 and U+0391 share a glyph, 0x41 is kept.
            if (!lowest[g]) lowest[g] = char16_t(u);
        }
    }
    return cache.emplace(key, std::move(lowest)).first->second;
}

// Records an entry only where the writer's code would be wrong: the key is the code it will write,
// the value the character really drawn. With a glyph shared by U+0041 and U+0391, drawing U+0391
// notes 0x41 -> 0x391, while drawing U+0041 notes nothing. A later, different answer for the same
// code does not replace the first.
void Note(SurfaceImpl& surface, const QRawFont& font, quint32 glyph, char32_t drawn) {
    if (!surface.jobText) return;
    const std::vector<char16_t>& lowest = LowestCodes(font);
    if (glyph >= lowest.size() || !lowest[glyph] || lowest[glyph] == drawn) return;
    surface.jobText->emplace(lowest[glyph], drawn);
}

// Puts the whole text on one unwrapped line at (0, 0). The layout must be finished before
// glyphRuns can give any glyphs.
QTextLayout* LaidOut(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return &layout;
}

// Only a complete surrogate pair counts as two units. A lone half counts as one, so callers' loops
// move on even through malformed text.
int CharLength(const QString& text, int i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

char32_t CodeAt(const QString& text, int i, int length) {
    return length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
}

}  // namespace

// Shapes the text as a whole, then moves each character's glyphs to the origin given for it. There
// is one origin for each character, not for each UTF-16 unit, so a surrogate pair uses up one;
// drawing stops when either the text or the origins run out.
void DrawPrintedText(QPainter& painter, SurfaceImpl& surface, const QFont& font, const QString& text,
                     const std::vector<QPointF>& origins) {
    if (text.isEmpty()) return;
    QTextLayout layout(text, font);
    LaidOut(layout);
    QRawFont current;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Glyphs are gathered over many characters and painted in one run for as long as the font
    // stays the same.
    const auto flush = [&] {
        if (glyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(current);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        run.setUnderline(font.underline());
        run.setStrikeOut(font.strikeOut());
        run.setOverline(font.overline());
        painter.drawGlyphRun(QPointF(0, 0), run);
        glyphs.clear();
        positions.clear();
    };
    size_t k = 0;
    for (int i = 0; i < text.size() && k < origins.size(); ++k) {
        const int length = CharLength(text, i);
        const QPointF origin = origins[k];
        for (const QGlyphRun& run : layout.glyphRuns(i, length)) {
            const QList<quint32> g = run.glyphIndexes();
            const QList<QPointF> p = run.positions();
            if (g.isEmpty() || p.size() != g.size()) continue;
            const QRawFont raw = run.rawFont();
            if (!(raw == current)) {
                // Characters missing from the font may come from a fallback font. The gathered
                // glyphs belong to the old font, so they must be painted before current changes.
                flush();
                current = raw;
            }
            for (qsizetype j = 0; j < g.size(); ++j) {
                glyphs.push_back(g[j]);
                // The run's first glyph lands on the origin and the others keep their distance
                // from it: positions (40, 0) and (46, -3) with origin (100, 200) become (100, 200)
                // and (106, 197).
                positions.push_back(origin + (p[j] - p[0]));
            }
            // With several glyphs in the run, no single one stands for the character, so nothing
            // is noted.
            if (g.size() == 1) Note(surface, raw, g[0], CodeAt(text, i, length));
        }
        i += length;
    }
    flush();
}

// Makes the same notes as DrawPrintedText, but paints nothing and needs no origins.
void NoteDrawnText(SurfaceImpl& surface, const QFont& font, const QString& text) {
    if (!surface.jobText || text.isEmpty()) return;
    QTextLayout layout(text, font);
    LaidOut(layout);
    for (int i = 0; i < text.size();) {
        const int length = CharLength(text, i);
        for (const QGlyphRun& run : layout.glyphRuns(i, length)) {
            const QList<quint32> g = run.glyphIndexes();
            if (g.size() == 1) Note(surface, run.rawFont(), g[0], CodeAt(text, i, length));
        }
        i += length;
    }
}

namespace {

// A PDF file as the toolkit writes it: objects "N 0 obj", a cross-reference table and a trailer.
struct PdfFile {
    // The whole file, unchanged after loading: offsets found in it are also offsets on disk, which
    // the appended cross-reference table relies on.
    std::string bytes;

    // Offset of "N 0 obj" at the start of a line.
    std::optional<size_t> ObjectAt(int number) const {
        const std::string head = std::to_string(number) + " 0 obj";
        // The number must start a line, or a search for "12 0 obj" would stop inside "112 0 obj".
        // The result points just past "obj".
        for (size_t at = bytes.find(head); at != std::string::npos; at = bytes.find(head, at + 1))
            if (at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r') return at + head.size();
        return std::nullopt;
    }
    static std::optional<long> IntAfter(const std::string& text, size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) ++at;
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
        // Digits are taken only while the value is below 1000000000, so it can't pass 9999999999
        // however long the digit string is.
        long v = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && v < 1000000000)
            v = v * 10 + (text[at++] - '0');
        return v;
    }
    // The value after `key` in the dictionary text: a number, or the number of the object referred to
    // (`reference` tells which).
    static std::optional<long> Value(const std::string& dict, std::string_view key, bool* reference = nullptr) {
        const size_t at = dict.find(key);
        if (at == std::string::npos) return std::nullopt;
        size_t p = at + key.size();
        // IntAfter works on its own copy of the position, so p still has to be moved past the
        // number below before the rest can be examined.
        const std::optional<long> first = IntAfter(dict, p);
        if (!first) return std::nullopt;
        while (p < dict.size() && !std::isdigit(static_cast<unsigned char>(dict[p]))) ++p;
        while (p < dict.size() && std::isdigit(static_cast<unsigned char>(dict[p]))) ++p;
        const size_t rest = p;
        const std::optional<long> second = IntAfter(dict, rest);
        const size_t r = dict.find_first_not_of(" \r\n0123456789", rest);
        // A reference is two numbers and an R: "/Length 12 0 R" gives 12 with reference true,
        // while "/Length 512" followed by another key gives 512 with false.
        const bool isRef = second && r != std::string::npos && dict[r] == 'R';
        if (reference) *reference = isRef;
        return first;
    }
    // The stream of object `number`, decoded.
    std::optional<std::string> Stream(int number) const {
        const std::optional<size_t> at = ObjectAt(number);
        if (!at) return std::nullopt;
        const size_t open = bytes.find("<<", *at), start = bytes.find("stream", *at);
        if (open == std::string::npos || start == std::string::npos || open > start) return std::nullopt;
        const std::string dict = bytes.substr(open, start - open);
        bool reference = false;
        std::optional<long> length = Value(dict, "/Length", &reference);
        // The length may stand in an object of its own; the number read so far is then that
        // object's number, not a byte count.
        if (length && reference) {
            const std::optional<size_t> lengthAt = ObjectAt(int(*length));
            length = lengthAt ? IntAfter(bytes, *lengthAt) : std::nullopt;
        }
        // Skips the six letters of "stream" and the one line end after it, either CR LF or LF. Any
        // further line end already belongs to the data.
        size_t data = start + 6;
        if (data < bytes.size() && bytes[data] == '\r') ++data;
        if (data < bytes.size() && bytes[data] == '\n') ++data;
        // A length that runs past the end of the file is refused before anything is copied.
        if (!length || *length < 0 || data + size_t(*length) > bytes.size()) return std::nullopt;
        std::string raw = bytes.substr(data, size_t(*length));
        // Data without this filter is handed back as stored.
        if (dict.find("/FlateDecode") == std::string::npos) return raw;
        return Inflate(raw);
    }
    static std::optional<std::string> Inflate(const std::string& in) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return std::nullopt;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = uInt(in.size());
        std::string out;
        char buffer[16384];
        int status = Z_OK;
        // Runs until zlib reports the end or an error. Input cut short makes no more progress and
        // gives an error status, so the loop ends there too.
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            status = inflate(&z, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
            if (out.size() > (64u << 20)) status = Z_DATA_ERROR;  // no map is this large
        }
        inflateEnd(&z);
        // Only a stream that reached its proper end counts; partial output is thrown away.
        if (status != Z_STREAM_END) return std::nullopt;
        return out;
    }
};

// Hex digits between < and > as big-endian 16-bit units (source codes read as one number).
std::optional<std::u16string> HexUnits(std::string_view hex) {
    // Four digits make one unit, so "D835DC00" gives two units, a surrogate pair. Empty input
    // gives an empty string, not a failure.
    if (hex.size() % 4 != 0) return std::nullopt;
    std::u16string out;
    for (size_t i = 0; i < hex.size(); i += 4) {
        unsigned v = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = hex[i + j];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + unsigned(d);
        }
        out.push_back(char16_t(v));
    }
    return out;
}

std::optional<long> HexNumber(std::string_view hex) {
    // Eight digits are at most 0xFFFFFFFF, which bounds the value.
    if (hex.empty() || hex.size() > 8) return std::nullopt;
    long v = 0;
    for (char c : hex) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

// A parsed ToUnicode map: codes leads from the character code used in the page content to the
// UTF-16 text it stands for, which may be several units, as for a ligature.
struct CMap {
    std::string codespace;  // the original "N begincodespacerange ... endcodespacerange"
    // Width of the first source code read. WriteCMap pads to it, because the number of digits
    // tells how many bytes a code takes up.
    int sourceDigits = 4;
    std::map<long, std::u16string> codes;
};

// The tokens of a map's text: <hex>, [, ], and words.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '<') {
            const size_t end = text.find('>', i);
            // An unclosed "<" ends the list; the tokens before it are kept.
            if (end == std::string::npos) break;
            out.push_back(text.substr(i, end - i + 1));
            i = end + 1;
        } else if (c == '[' || c == ']') {
            out.emplace_back(1, c);
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '<' &&
                   text[end] != '[' && text[end] != ']')
                ++end;
            out.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

// Reads both kinds of entries, single codes and ranges, into one table. An entry that can't be
// understood fails the whole map, so the caller leaves the file's own map in place and doesn't
// write a partial one.
std::optional<CMap> ParseCMap(const std::string& text) {
    CMap map;
    const size_t begin = text.find("begincodespacerange"), end = text.find("endcodespacerange");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return std::nullopt;
    // Goes back to the start of the line to take in the count before the keyword; the 17 below is
    // the length of "endcodespacerange".
    size_t lineStart = text.rfind('\n', begin);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    map.codespace = text.substr(lineStart, end + 17 - lineStart);
    // Only the text after the codespace is split, so the header's dictionary and the codespace's
    // own hex pairs aren't taken for entries.
    const std::vector<std::string> t = Tokens(text.substr(end + 17));
    const auto hex = [](const std::string& s) { return std::string_view(s).substr(1, s.size() - 2); };
    const auto isHex = [](const std::string& s) { return s.size() >= 2 && s.front() == '<' && s.back() == '>'; };
    bool digitsSet = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "beginbfchar") {
            // Entries come in pairs of source code and text, hence the step of two.
            for (++i; i + 1 < t.size() && t[i] != "endbfchar"; i += 2) {
                if (!isHex(t[i]) || !isHex(t[i + 1])) return std::nullopt;
                const auto src = HexNumber(hex(t[i]));
                const auto dst = HexUnits(hex(t[i + 1]));
                if (!src || !dst) return std::nullopt;
                if (!digitsSet) map.sourceDigits = int(hex(t[i]).size()), digitsSet = true;
                map.codes[*src] = *dst;
            }
        } else if (t[i] == "beginbfrange") {
            for (++i; i + 2 < t.size() && t[i] != "endbfrange";) {
                if (!isHex(t[i]) || !isHex(t[i + 1])) return std::nullopt;
                const auto lo = HexNumber(hex(t[i])), hi = HexNumber(hex(t[i + 1]));
                // Limits one range to 65536 codes, so a damaged map can't make the loops below run
                // on and fill memory.
                if (!lo || !hi || *hi < *lo || *hi - *lo > 0xFFFF) return std::nullopt;
                if (!digitsSet) map.sourceDigits = int(hex(t[i]).size()), digitsSet = true;
                // The array form names a text for each code, and the codes count up along with the
                // list: <0003> <0004> [<0041> <0391>] gives 3 -> U+0041 and 4 -> U+0391.
                if (t[i + 2] == "[") {
                    size_t j = i + 3;
                    for (long c = *lo; c <= *hi && j < t.size() && t[j] != "]"; ++c, ++j) {
                        const auto dst = isHex(t[j]) ? HexUnits(hex(t[j])) : std::nullopt;
                        if (!dst) return std::nullopt;
                        map.codes[c] = *dst;
                    }
                    while (j < t.size() && t[j] != "]") ++j;
                    i = j + 1;
                } else {
                    auto dst = isHex(t[i + 2]) ? HexUnits(hex(t[i + 2])) : std::nullopt;
                    // The loop below changes the last unit, so there must be one.
                    if (!dst || dst->empty()) return std::nullopt;
                    for (long c = *lo; c <= *hi; ++c) {
                        map.codes[c] = *dst;
                        // Only the last unit counts up: <0003> <0005> <0041> gives 3 -> U+0041, 4
                        // -> U+0042 and 5 -> U+0043.
                        ++dst->back();
                    }
                    i += 3;
                }
            }
        }
    }
    return map;
}

std::string Hex(const std::u16string& units) {
    std::string out;
    char buffer[8];
    for (char16_t u : units) {
        std::snprintf(buffer, sizeof buffer, "%04X", unsigned(u));
        out += buffer;
    }
    return out;
}

// Writes each code as a single entry, even if it was read from a range, because after mending
// neighbouring codes need no longer have consecutive texts.
std::string WriteCMap(const CMap& map) {
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
    out += map.codespace + "\n";
    char buffer[32];
    auto it = map.codes.begin();
    while (it != map.codes.end()) {
        // A block may hold at most 100 entries, so 250 codes become blocks of 100, 100 and 50.
        const size_t n = std::min<size_t>(100, size_t(std::distance(it, map.codes.end())));
        out += std::to_string(n) + " beginbfchar\n";
        for (size_t i = 0; i < n; ++i, ++it) {
            // With four source digits, code 3 and the text U+0041 are written as "<0003> <0041>".
            std::snprintf(buffer, sizeof buffer, "<%0*lX> <", map.sourceDigits, it->first);
            out += buffer + Hex(it->second) + ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

std::u16string Utf16(char32_t c) {
    if (c < 0x10000) return std::u16string(1, char16_t(c));
    c -= 0x10000;
    // The upper ten bits go into the first half and the lower ten into the second: U+1D400 leaves
    // 0xD400, which gives D835 and DC00.
    return {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
}

}  // namespace

// Returns true when there is nothing to change, and then leaves the file as it was. False means
// the file couldn't be read, its trailer couldn't be understood, or the update couldn't be
// written.
bool MendTextMaps(const std::string& path, const std::map<char16_t, char32_t>& drawn) {
    if (drawn.empty()) return true;
    PdfFile pdf;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        pdf.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Fonts may share a map; the set has each one handled once.
    std::set<int> maps;
    for (size_t at = pdf.bytes.find("/ToUnicode"); at != std::string::npos; at = pdf.bytes.find("/ToUnicode", at + 1))
        if (const auto n = PdfFile::IntAfter(pdf.bytes, at + 10); n && *n > 0 && *n < 10000000) maps.insert(int(*n));
    std::map<int, std::string> replaced;
    for (int number : maps) {
        const std::optional<std::string> text = pdf.Stream(number);
        std::optional<CMap> map = text ? ParseCMap(*text) : std::nullopt;
        // A map that can't be decoded or parsed stays as it is and doesn't stop the others.
        if (!map) continue;
        bool changed = false;
        for (auto& [cid, units] : map->codes) {
            // The table is keyed by single units, so ligatures and characters written as surrogate
            // pairs are passed over.
            if (units.size() != 1) continue;
            const auto right = drawn.find(units[0]);
            if (right == drawn.end()) continue;
            // With 0x41 -> 0x391 in the table, an entry that said U+0041 now says U+0391. The
            // source code stays the same, so the page content still fits the map.
            units = Utf16(right->second);
            changed = true;
        }
        if (changed) replaced[number] = WriteCMap(*map);
    }
    if (replaced.empty()) return true;
    // An appended update: the new maps, their cross-reference entries and a trailer that points back.
    const size_t trailer = pdf.bytes.rfind("trailer"), startxref = pdf.bytes.rfind("startxref");
    if (trailer == std::string::npos || startxref == std::string::npos || startxref < trailer) return false;
    const std::string dict = pdf.bytes.substr(trailer, startxref - trailer);
    const std::optional<long> size = PdfFile::Value(dict, "/Size");
    // The last table's position, after the nine letters of "startxref"; it becomes the new
    // trailer's /Prev.
    const std::optional<long> previous = PdfFile::IntAfter(pdf.bytes, startxref + 9);
    const size_t root = dict.find("/Root");
    if (!size || !previous || root == std::string::npos) return false;
    const auto reference = [&](size_t at) {
        // Starting past the five characters of "/Root" keeps the search from stopping at that
        // name's own R. The result is the whole entry, such as "/Root 12 0 R".
        const size_t end = dict.find('R', at + 5);  // after the key's own name
        return end == std::string::npos ? std::string() : dict.substr(at, end + 1 - at);
    };
    // The first new object must start on a line of its own.
    std::string update = pdf.bytes.empty() || pdf.bytes.back() == '\n' ? "" : "\n";
    std::map<int, size_t> offsets;
    for (const auto& [number, text] : replaced) {
        // Offsets count from the start of the file, so the old length is added to what the update
        // already holds.
        offsets[number] = pdf.bytes.size() + update.size();
        // The new text is stored uncompressed, so no filter is named and /Length is the plain byte
        // count. The object keeps its old number, so fonts that refer to it need no change.
        update += std::to_string(number) + " 0 obj\n<<\n/Length " + std::to_string(text.size()) + "\n>>\nstream\n" +
                  text + "\nendstream\nendobj\n";
    }
    // Must be taken before "xref" is added, as startxref has to point at that word.
    const size_t xref = pdf.bytes.size() + update.size();
    update += "xref\n";
    char entry[32];
    for (const auto& [number, offset] : offsets) {
        // Each object gets a section of its own, since the replaced numbers need not be
        // consecutive.
        update += std::to_string(number) + " 1\n";
        // A table entry has to be exactly 20 bytes, which is why a space stands before the line
        // end.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        update += entry;
    }
    // /Size stays the same, because existing numbers are reused and none are added.
    update += "trailer\n<<\n/Size " + std::to_string(*size) + "\n" + reference(root) + "\n";
    if (const size_t info = dict.find("/Info"); info != std::string::npos) update += reference(info) + "\n";
    // /Prev leads readers to the older table for the objects not replaced here.
    update += "/Prev " + std::to_string(*previous) + "\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Appending leaves the existing bytes in place, so the older table's offsets stay valid.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(update.data(), std::streamsize(update.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace platform
