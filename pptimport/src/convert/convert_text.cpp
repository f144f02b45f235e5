// Texts of imported shapes: the run walk over paragraph, character and level runs, the character,
// paragraph and bullet formats, text links, anchor, rulers and the field codes of placeholders.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/symbol_fonts.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/convert/convert_internal.h"

namespace pptimport {

namespace {

uint16_t StyleBits(const CCharInfo& c, bool escapementAlways) {
    uint16_t bits = 0;
    if ((c.setMask & 0x1) && c.IsBold()) bits |= 0x08;
    if ((c.setMask & 0x2) && c.IsItalic()) bits |= 0x01;
    if ((c.setMask & 0x4) && c.IsUnderline()) bits |= 0x02;
    if ((c.setMask & 0x200) && c.IsEmboss()) bits |= 0x80;
    if ((c.setMask & 0x10) && c.IsShadow()) bits |= 0x10;
    if (escapementAlways || (c.setMask & CCharInfo::kEscapement)) {
        if (c.GetEscapement() > 0) bits |= 0x20;
        if (c.GetEscapement() < 0) bits |= 0x40;
    }
    return bits;
}

int FaceCode(ConvertRun& run, const CCharInfo& c) {
    if (!(c.setMask & (CCharInfo::kKorFont | CCharInfo::kEngFont))) return 0;
    std::array<std::string, 3> faces;
    uint32_t valid = 0;
    if (c.setMask & CCharInfo::kKorFont)
        if (const std::u16string* f = run.reader.GetFontName(c.GetKorFontNo()))
            faces[0] = platform::FromUtf16(*f, platform::CodePage::Utf8), valid |= 0x1000000;
    if (c.setMask & CCharInfo::kEngFont)
        if (const std::u16string* f = run.reader.GetFontName(c.GetEngFontNo()))
            faces[1] = platform::FromUtf16(*f, platform::CodePage::Utf8), valid |= 0x2000000;
    // The face of symbol codes (U+F0xx) in the run, as the file names it.
    if (c.setMask & CCharInfo::kSymbolFont)
        if (const std::u16string* f = run.reader.GetFontName(c.GetSymbolFontNo()))
            faces[2] = platform::FromUtf16(*f, platform::CodePage::Utf8), valid |= 0x4000000;
    uint32_t scripts = 0;
    return run.doc.AddFontFaceSet(faces, valid, 0, scripts);
}

// Bullet of a run: the face rules, then a numbering or picture bullet of the extension lists. A run
// numbers only by its extension: its mask tells which flag bits it gives, so a level giving only
// the bullet's font flag (mask 2) keeps the round bullet it inherits.
PptBullet MapPptRunBullet(ConvertRun& run, const drawObject& shape, int placeholderType, int level, int extIndex,
                          uint16_t ch, const std::u16string& face) {
    PptBullet b = MapPptFaceBullet(ch, face);
    const TextExtension* entry = nullptr;
    const TextExtensionList* list = nullptr;
    int at = extIndex;
    // A title or body text's own entry (numbering it gave its paragraphs) comes before its master's level.
    const TextExtensionList& own = shape.TextExtensions();
    const bool ownEntry = at >= 0 && static_cast<size_t>(at) < own.size() && own[static_cast<size_t>(at)].kind != 0;
    if (ownEntry) list = &own;
    else if (placeholderType == 3) list = &const_cast<CPowerPointReader&>(run.reader).MasterTextExtension(0), at = level;
    else if (placeholderType == 4) list = &const_cast<CPowerPointReader&>(run.reader).MasterTextExtension(1), at = level;
    else list = &own;
    if (at >= 0 && static_cast<size_t>(at) < list->size()) entry = &(*list)[static_cast<size_t>(at)];
    if (entry && entry->kind == 2 && entry->value > 0)
        b = {2, static_cast<uint16_t>(entry->value), static_cast<uint16_t>(std::min<uint32_t>(entry->start, 0xFFFF))};
    else if (entry && entry->kind == 4) b = {4, 11};
    return b;
}

// Text colours that name a scheme entry also carry that entry's red, green and blue, taken from the
// scheme of the page being converted: drawn, they follow the scheme of the page they are drawn on, and
// the stored colour stands where that scheme has no such entry.
docmodel::ColorEntry WithSchemeRgb(ConvertRun& run, docmodel::ColorEntry e) {
    if (e.marker != docmodel::kPaletteMarker || !run.doc.currentPage()) return e;
    const auto& colours = run.doc.currentPage()->colourScheme.colors;
    if (e.paletteIndex >= colours.size()) return e;
    const docmodel::ColorEntry& c = colours[e.paletteIndex].entry;
    e.red = c.red, e.green = c.green, e.blue = c.blue;
    return e;
}

void ConvertPptTextLinks(ConvertRun& run, const drawObject& shape, PptConvertedText& out) {
    const auto& records = shape.GetTextInteractions();
    const auto& ranges = shape.GetTextInteractionRanges();
    for (size_t i = 0; i < records.size(); ++i) {
        const std::u16string* s = run.reader.GetStringById(static_cast<int32_t>(records[i].hyperlinkId));
        if (!s) continue;
        PptConvertedText::Link link;
        link.target = *s;
        ConvertPptTextLink(records[i].action, records[i].jump, link.target, link.kind, link.value);
        if (i < ranges.size()) link.first = ranges[i].first, link.last = ranges[i].second;
        out.links.push_back(std::move(link));
    }
}

}  // namespace

std::u16string PptConvertedText::PlainText() const {
    std::u16string out;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0 && runs[i].newParagraph) out += u'\n';
        out += runs[i].text;
    }
    return out;
}

void ConvertPptCharFormat(ConvertRun& run, docmodel::TextAttribute& out, const CCharInfo& c) {
    out = docmodel::TextAttribute{};
    out.fontSet = static_cast<uint16_t>(FaceCode(run, c));
    if (c.setMask & CCharInfo::kSize) {
        out.size = static_cast<int16_t>(c.GetSize() * 10);
        out.sizeUnits = static_cast<int16_t>(int64_t{c.GetSize()} * 10 * 16384 / 1440 + 5);
    }
    out.flags = StyleBits(c, true);
}

int32_t ConvertPptLineSpacing(int32_t stored) {
    // A negative value is a fixed spacing in points, whatever its size.
    return stored < 0 ? 65436 : stored - 100;
}

namespace {

// The engine's line height for a point size: the face's pixel height at the layout's 96 per inch,
// times 1.2236328125, rounded.
int64_t EngineLineHeight(int32_t pointSize) {
    const int64_t pixels = 96 * int64_t{pointSize > 0 ? pointSize : 18} * 10 / 72 / 10;
    return std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(pixels) * 1.2236328125 + 0.5));
}

// The per cent of the engine's line that gives a length of whole layout pixels: the engine takes its
// share of the line and cuts it toward zero, so it is the least per cent that still reaches them.
int64_t PercentOfLine(int64_t pixels, int64_t line) {
    const int64_t percent = (std::abs(pixels) * 100 + line - 1) / line;
    return pixels < 0 ? -percent : percent;
}

// Eighths of a point in whole layout pixels (a sixth of a pixel each), to the nearest.
int64_t EighthsToPixels(int64_t eighths) { return (eighths + 3) / 6; }

}  // namespace

int32_t ConvertPptParagraphGap(int32_t stored, int32_t pointSize) {
    if (stored >= 0) return std::min(stored, 900);
    // A negative gap is fixed, in eighths of a point; a per cent rounded from an estimated line lost up
    // to a pixel at each paragraph.
    const int64_t line = EngineLineHeight(pointSize);
    return static_cast<int32_t>(std::min<int64_t>(900, PercentOfLine(EighthsToPixels(-int64_t{stored}), line)));
}

int32_t ConvertPptFixedLineSpacing(int32_t stored, int32_t pointSize) {
    // Fixed, in eighths of a point from one line to the next: the engine's line plus its gap.
    if (stored >= 0) return 0;
    const int64_t line = EngineLineHeight(pointSize);
    const int64_t percent = PercentOfLine(EighthsToPixels(-int64_t{stored}) - line, line);
    return static_cast<int32_t>(std::clamp<int64_t>(percent, -100, 900));
}

PptBullet MapPptStyleBullet(int mask, uint16_t ch, const std::u16string& face) {
    if (mask == 2) return {2, 0};
    return MapPptFaceBullet(ch, face);
}

PptBullet MapPptFaceBullet(uint16_t ch, const std::u16string& face) {
    PptBullet b{3, ch};
    if (face == u"Monotype Sorts") {
        switch (ch) {
            case 50: b.ch = 61490; break;
            case 110: case 61550: b.ch = 9632; break;
            case 117: b.ch = 9670; break;
            case 118: b.ch = 61558; break;
            case 232: b.ch = 10145; break;
            default: b = {5, 8226}; break;
        }
    } else if (face == u"Wingdings 2") {
        b.ch = 61615;
    } else if (face == u"Wingdings 3") {
        b.ch = 61672;
    } else if (face == u"Wingdings") {
        b.kind = 5;
    }
    if (b.ch == 8226) b.kind = 5;
    // A code of a symbol face (the Monotype Sorts codes above are Wingdings codes) becomes the Unicode
    // character it shows, drawn as a plain character; Wingdings codes up to 255 keep their face.
    const platform::SymbolFace table = face == u"Monotype Sorts"
                                           ? platform::SymbolFace::Wingdings
                                           : platform::SymbolFaceOf(platform::FromUtf16(face, platform::CodePage::Utf8), 0);
    const bool faceCode = (b.ch >= 0xF020 && b.ch <= 0xF0FF) || (b.ch >= 0x20 && b.ch <= 0xFF && !(b.kind == 5 && table == platform::SymbolFace::Wingdings));
    if (table != platform::SymbolFace::None && (b.kind == 3 || b.kind == 5) && faceCode) {
        const char32_t u = platform::MapSymbolChar(table, b.ch);
        if (u != 0 && u <= 0xFFFF) b = {3, static_cast<uint16_t>(u)};
        else if (b.ch > 0xFF) b = {5, 8226};  // a sign beyond the 16-bit plane: the round bullet
        if (b.ch == 8226) b.kind = 5;
    }
    return b;
}

void ConvertPptTextLink(uint8_t action, uint8_t jump, std::u16string& target, uint16_t& kind, uint16_t& value) {
    kind = 0, value = 0;
    if (action == 4) {
        if (target.find(u"http://") != std::u16string::npos || target.find(u"ftp://") != std::u16string::npos) {
            kind = 3;
        } else if (target.find(u"mailto:") != std::u16string::npos || target.find(u'@') != std::u16string::npos) {
            kind = 8;
        } else if (target.find(u',') == std::u16string::npos) {
            kind = 4;
        } else {
            kind = 2;
            const size_t a = target.find(u','), b = target.find(u',', a + 1);
            const std::u16string number = target.substr(a + 1, b == std::u16string::npos ? std::u16string::npos : b - a - 1);
            const std::string digits = platform::FromUtf16(number, platform::CodePage::Utf8);
            // Not numeric gives -1; the number is read like atoi, without its overflow.
            const long long read = std::clamp(std::strtoll(digits.c_str(), nullptr, 10), -100000LL, 100000LL);
            value = static_cast<uint16_t>(read - 1);
            target = u"슬라이드 " + (b == std::u16string::npos ? std::u16string() : target.substr(b + 1));
        }
    } else if (action == 3) {
        kind = 2;
        static const struct {
            uint16_t code;
            const char16_t* text;
        } jumps[] = {{0xFFF3, u"다음 슬라이드"}, {0xFFF2, u"이전 슬라이드"}, {0xFFF1, u"첫째 슬라이드"},
                     {0xFFF4, u"마지막 슬라이드"}, {0xFFF6, u"최근 슬라이드"}, {0xFFF5, u"쇼 마침"}};
        if (jump >= 1 && jump <= 6) value = jumps[jump - 1].code, target = jumps[jump - 1].text;
    }
}

int SplitWideTextAt(std::u16string& first, std::u16string& text, char16_t ch) {
    if (text.empty()) return 0;
    const size_t at = text.find(ch);
    if (at == std::u16string::npos) {
        first = std::move(text);
        text.clear();
    } else {
        first = text.substr(0, at);
        text.erase(0, at + 1);
    }
    return 1;
}

void InsertPptField(int placeholderType, PptConvertedText& text) {
    static const char16_t* names[] = {u"Header", u"Footer", u"DateTime", u"SlideNumber"};
    if (placeholderType < 5 || placeholderType > 8) return;
    text.fieldCode = std::u16string(u"<*") + names[placeholderType - 5] + u"*>";
    for (PptTextRun& r : text.runs) {
        const size_t at = r.text.find(u'*');
        if (at != std::u16string::npos) {
            r.text.replace(at, 1, text.fieldCode);
            return;
        }
    }
    if (text.runs.empty()) text.runs.emplace_back();
    text.runs.front().text.insert(0, text.fieldCode);
}

void ConvertPptText(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape, int placeholderType,
                    docmodel::ObjectRecord& obj, const std::u16string& text, bool useStyle) {
    PptConvertedText out;
    const CTextboxStr& box = shape.Textbox();
    const int32_t n = static_cast<int32_t>(text.size());
    size_t paraIndex = 0, charIndex = 0;
    int32_t paraLeft = box.paraRuns.empty() ? 0 : box.paraRuns[0].length;
    int32_t charLeft = box.charRuns.empty() ? 0 : box.charRuns[0].length;
    int32_t level = -1, levelLeft = 0;
    if (!shape.FindTextRun(0, level, levelLeft)) level = -1, levelLeft = 0;
    bool formatsDue = true, newParagraph = false, endedWithBreak = false, first = true;
    // A line break (11) ends the line, not the paragraph: what follows continues it.
    bool continued = false, lineBreak = false;
    PptTextRun breakFormat;  // the format of the last line break
    size_t paragraphRun = 0;
    PptTextRun format;
    // The stored fixed line spacing of each run (0 for none): the engine's share is taken from the
    // paragraph's largest size once all its runs are known.
    int32_t fixedSpacing = 0;
    std::vector<int32_t> fixedSpacings;
    const CPptStyleItem* style = useStyle ? page.FindStyle(shape.GetTextType(), false) : nullptr;
    // Margins of paragraphs whose runs give one of their own (the other from the style), by level; the
    // first paragraph of a level wins.
    std::array<std::optional<std::pair<int32_t, int32_t>>, 5> ownIndents;
    std::optional<CParaInfo> firstParagraph;
    int32_t p = 0;
    constexpr std::u16string_view kBreaks = u"\n\v";
    size_t nextLf = text.find_first_of(kBreaks);
    while (p < n || (p == n && endedWithBreak)) {
        int32_t l = n - p;
        if (paraLeft > 0) l = std::min(l, paraLeft);
        if (charLeft > 0) l = std::min(l, charLeft);
        if (levelLeft > 0) l = std::min(l, levelLeft);
        // The next line feed is looked for once per paragraph, not once per run.
        if (nextLf != std::u16string::npos && nextLf < static_cast<size_t>(p)) nextLf = text.find_first_of(kBreaks, static_cast<size_t>(p));
        if (nextLf != std::u16string::npos) l = std::min<int32_t>(l, static_cast<int32_t>(nextLf) - p + 1);
        std::u16string chunk = text.substr(static_cast<size_t>(p), static_cast<size_t>(std::max(l, 0)));
        const bool lastChunk = p == n;
        endedWithBreak = !chunk.empty() && (chunk.back() == u'\n' || chunk.back() == u'\v');
        lineBreak = endedWithBreak && chunk.back() == u'\v';
        if (endedWithBreak) chunk.pop_back();
        for (char16_t& c : chunk)
            if (c == 160) c = u' ';
        if (formatsDue) {
            CCharInfo ci;
            CParaInfo pi;
            ci.Clear(), pi.Clear();
            const CParaInfo* para = paraIndex < box.paraRuns.size() ? &box.paraRuns[paraIndex] : nullptr;
            const CCharInfo* chr = charIndex < box.charRuns.size() ? &box.charRuns[charIndex] : nullptr;
            if (useStyle) {
                int32_t lv = level;
                if (lv < 0 && para) lv = const_cast<CParaInfo*>(para)->GetDepth();
                // A text stored without format runs is at the first level of its style.
                if (lv < 0) lv = 0;
                if (const CPptStyle* s = style ? style->GetLevel(lv) : nullptr) ci.Merge(s->charInfo), pi.Merge(s->paraInfo);
            }
            if (chr) ci.Merge(*chr);
            if (para) pi.Merge(*para);
            if (!firstParagraph) firstParagraph = pi;
            format = PptTextRun{};
            fixedSpacing = 0;
            format.charStyle = StyleBits(ci, false);
            if (ci.setMask & CCharInfo::kSize) format.pointSize = ci.GetSize();
            format.faceCode = FaceCode(run, ci);
            if (ci.setMask & CCharInfo::kColor) format.colour = WithSchemeRgb(run, ConvertPptColor(&page, &shape, ci.color));
            if (pi.setMask & CParaInfo::kAlign) {
                const uint32_t a = pi.alignment;
                format.alignment = a == 1 ? 4 : a == 2 ? 2 : a == 3 ? 256 : a == 4 ? 512 : 1;
            }
            if (pi.setMask & CParaInfo::kLineSpacing) {
                // A fixed spacing becomes the engine's gap per cent of the line: its code read as a gap
                // (-100) would lay every line on the one before.
                const int32_t spacing = ConvertPptLineSpacing(pi.lineSpacing);
                format.lineSpacing = spacing == 65436 ? ConvertPptFixedLineSpacing(pi.lineSpacing, format.pointSize)
                                                      : spacing;
                if (spacing == 65436) fixedSpacing = pi.lineSpacing;
            }
            const int32_t gapSize = ci.setMask & CCharInfo::kSize ? ci.GetSize() : 18;
            if (pi.setMask & CParaInfo::kSpaceBefore) format.spaceBefore = ConvertPptParagraphGap(pi.spaceBefore, gapSize);
            if (pi.setMask & CParaInfo::kSpaceAfter) format.spaceAfter = ConvertPptParagraphGap(pi.spaceAfter, gapSize);
            if (pi.setMask & CParaInfo::kDepth) format.level = pi.GetDepth();
            if (level >= 0) format.level = level;
            if (para && (para->setMask & (CParaInfo::kBulletOffset | CParaInfo::kTextOffset)) && format.level >= 0 &&
                format.level < 5 && !ownIndents[size_t(format.level)])
                ownIndents[size_t(format.level)] = {pi.bulletOffset, pi.textOffset};
            if (pi.setMask & CParaInfo::kBulletOn) {
                uint32_t font = 0, colour = 0, size = 100;
                uint16_t ch = 0;
                const uint16_t mask = pi.GetBullet(font, ch, colour, size);
                if (mask) {
                    const std::u16string* face = run.reader.GetFontName(static_cast<int32_t>(font));
                    const PptBullet b = MapPptRunBullet(run, shape, placeholderType, format.level, (ci.style >> 10) & 0x3F,
                                                        ch, face ? *face : std::u16string());
                    format.bulletKind = b.kind, format.bulletChar = b.ch, format.startNumber = b.start;
                    format.bulletSize = std::min<uint32_t>(size, 100);
                    // Masks 1, 3, 5, 9 ... give no colour of their own unless one is stored: the run's.
                    // Nor does a format that stores no bullet colour, or does not say its bullet has
                    // one (mask bit 2): its zero would be the background's scheme entry and hide the
                    // bullet.
                    const bool orDefault = ((mask & 1) && mask != 7) || !(mask & 4) ||
                                           !(pi.setMask & CParaInfo::kBulletColor) ||
                                           !(pi.bulletFlags & 0x4);
                    if (orDefault && colour == 0) {
                        if (ci.setMask & CCharInfo::kColor) format.bulletColour = format.colour;
                    } else {
                        const docmodel::ColorEntry e = WithSchemeRgb(run, ConvertPptColorValue(colour));
                        if (e.kind != 128) format.bulletColour = e;
                    }
                }
            }
            if (first) {
                docmodel::TextAttribute attr;
                ConvertPptCharFormat(run, attr, ci);
                if (auto* d = obj.as<docmodel::TextBoxData>()) d->attr = attr;
                else if (obj.textLayout) obj.textLayout->attr = attr;
                first = false;
            }
            formatsDue = false;
        }
        PptTextRun r = format;
        r.text = std::move(chunk);
        r.start = p;
        r.newParagraph = newParagraph || out.runs.empty();
        if (r.newParagraph && continued && !out.runs.empty()) {
            // The gap after belongs to the paragraph's last line, the bullet and the gap before to
            // its first.
            r.continuation = true;
            r.bulletKind = 0, r.bulletChar = 0, r.spaceBefore = 0;
            out.runs[paragraphRun].spaceAfter = 0;
            // A line left empty by a break just before the paragraph's end is as high as the break:
            // the paragraph mark's own size is not drawn.
            if (r.text.empty() && !lineBreak) {
                r.pointSize = breakFormat.pointSize, r.faceCode = breakFormat.faceCode;
                r.charStyle = breakFormat.charStyle, r.colour = breakFormat.colour;
            }
        }
        if (lineBreak) breakFormat = format;
        if (r.newParagraph) paragraphRun = out.runs.size();
        newParagraph = continued = false;
        if (!r.text.empty() || r.newParagraph) out.runs.push_back(std::move(r)), fixedSpacings.push_back(fixedSpacing);
        if (lastChunk) break;
        p += l;
        bool paragraphEnds = false;
        if (paraLeft > 0 && (paraLeft -= l) == 0) {
            paragraphEnds = true;
            ++paraIndex;
            paraLeft = paraIndex < box.paraRuns.size() ? box.paraRuns[paraIndex].length : 0;
            newParagraph = formatsDue = true;
        }
        if (charLeft > 0 && (charLeft -= l) == 0) {
            ++charIndex;
            charLeft = charIndex < box.charRuns.size() ? box.charRuns[charIndex].length : 0;
            formatsDue = true;
        }
        if (levelLeft > 0 && (levelLeft -= l) == 0) {
            if (!shape.FindTextRun(p, level, levelLeft)) level = -1, levelLeft = 0;
            newParagraph = formatsDue = paragraphEnds = true;
        }
        if (endedWithBreak) newParagraph = true;
        continued = lineBreak && !paragraphEnds;
        if (l <= 0) break;
    }
    // A fixed spacing is kept from line to line by the line's tallest run: a paragraph starting with a
    // small run (a tab) spread its larger lines by the small run's share.
    for (size_t i = 0; i < out.runs.size();) {
        size_t end = i + 1;
        int32_t largest = out.runs[i].pointSize;
        for (; end < out.runs.size() && !out.runs[end].newParagraph; ++end)
            largest = std::max(largest, out.runs[end].pointSize);
        if (fixedSpacings[i] < 0) out.runs[i].lineSpacing = ConvertPptFixedLineSpacing(fixedSpacings[i], largest);
        i = end;
    }
    ConvertPptTextLinks(run, shape, out);
    uint16_t anchor = 8;
    uint32_t v = 0;
    if (shape.GetParameterSet().FindValue(769, v)) {
        if (const docmodel::ObjectRecord* m = run.doc.FindMasterPlaceholder(placeholderType, docmodel::kTextBox)) {
            const auto it = run.textAnchors.find(m);
            const uint16_t word = m->textLayout ? m->textLayout->word54 : it != run.textAnchors.end() ? it->second : 8;
            anchor = static_cast<uint16_t>(word & 0xFCF8);
        }
    }
    if (shape.GetParameterSet().FindValue(135, v)) {
        static constexpr uint16_t anchors[] = {8, 32, 16, 12, 36, 20};
        if (v < 6) anchor = anchors[v];
    }
    out.anchor = anchor;
    if (obj.kind == docmodel::kTextBox) run.textAnchors[&obj] = anchor;
    // The first-line indent and margin of a level given by the text's paragraphs, else by its style's level.
    auto levelIndents = [&](int32_t i) -> std::optional<std::pair<int32_t, int32_t>> {
        if (const auto& own = ownIndents[size_t(i)]) return std::pair{RulerUnits(own->first), RulerUnits(own->second)};
        const CPptStyle* s = style ? style->GetLevel(i) : nullptr;
        if (s && (s->paraInfo.setMask & (CParaInfo::kBulletOffset | CParaInfo::kTextOffset)))
            return std::pair{RulerUnits(s->paraInfo.bulletOffset), RulerUnits(s->paraInfo.textOffset)};
        return std::nullopt;
    };
    std::vector<RulerPair> pairs;
    if (shape.GetIndentLevels(pairs)) {
        for (const auto& q : pairs) out.indents.emplace_back(q.a, q.b);
        // A ruler that leaves out the first level's indent or margin leaves that value to the paragraphs
        // or the style, as a text without a ruler takes both from there: it does not put it at 0.
        const uint32_t given = shape.RulerFlags();
        if (const auto own = levelIndents(0); own && !out.indents.empty()) {
            if (!(given & 0x100)) out.indents[0].first = own->first;
            if (!(given & 0x8)) out.indents[0].second = own->second;
        }
    } else {
        // Without a ruler of its own a text takes the first-line indent and margin of each level from
        // its paragraphs, else from its style's level; failing both a body text hangs its lines by 4
        // and other texts do not hang.
        const int32_t hang = shape.GetPlaceholderType() == 2 ? 4 : 0;
        for (int32_t i = 0; i < 5; ++i)
            out.indents.push_back(levelIndents(i).value_or(std::pair{5 * i, 5 * i + hang}));
    }
    pairs.clear();
    if (shape.GetTabStops(pairs)) {
        for (const auto& q : pairs) out.tabs.emplace_back(q.a, q.b);
    } else if (firstParagraph && (firstParagraph->setMask & CParaInfo::kTabStops)) {
        // The tab stops of the first paragraph, from its own format or its style's.
        for (const auto& [at, kind] : firstParagraph->tabStops) out.tabs.emplace_back(RulerUnits(at), kind + 2);
    }
    // The text's own ruler gives its default tab before its first paragraph or style does.
    if (shape.RulerDefaultTab() > 0)
        out.tabSize = std::max(1, RulerUnits(shape.RulerDefaultTab()));
    else if (firstParagraph && (firstParagraph->setMask & CParaInfo::kDefaultTab) && firstParagraph->defaultTab > 0)
        out.tabSize = std::max(1, RulerUnits(firstParagraph->defaultTab));
    InsertPptField(placeholderType, out);
    if (PptTextSink* sink = run.reader.Context().textSink.get()) sink->Store(obj, std::move(out));
}

}  // namespace pptimport
