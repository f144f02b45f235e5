// Paragraph and character formats: their byte form in style runs and master levels, merging, getters.
#include "pptimport/ppt_text.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/text_trace.h"
#include "pptimport/text_model.h"

namespace pptimport {
namespace {

// Sequential little-endian reads over a format exception; every read says whether the bytes were there.
struct FieldReader {
    Bytes data;
    // A reference to the caller's position: each successful read moves it on, so the next parser
    // continues where this one stopped. A failed read leaves it in place.
    size_t& pos;
    // The first test keeps the unsigned subtraction from wrapping.
    bool Has(size_t n) const { return pos <= data.size() && data.size() - pos >= n; }
    bool U16(uint16_t& v) {
        if (!Has(2)) return false;
        v = U16At(data, pos);
        pos += 2;
        return true;
    }
    bool I16(int32_t& v) {
        uint16_t u;
        if (!U16(u)) return false;
        // The cast through 16 bits keeps the sign: 0xFFF6 becomes -10.
        v = static_cast<int16_t>(u);
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Has(4)) return false;
        v = U32At(data, pos);
        pos += 4;
        return true;
    }
};

}  // namespace

// A run is a 4-byte length, a 2-byte depth and then the masked fields. The size check covers the
// first six bytes at once, which is why the results of the two reads after it are ignored.
bool CParaInfo::ParseRun(std::span<const uint8_t> data, size_t& pos, const CPptStyleItem* master, TraceLog* trace) {
    FieldReader r{data, pos};
    if (!r.Has(6)) return false;
    uint32_t len = 0;
    uint16_t d = 0;
    r.U32(len);
    r.U16(d);
    length = static_cast<int32_t>(len);
    depth = d;
    setMask |= kDepth;
    TraceF(trace, "Paragraph Block length=%d, depth=%d", length, depth);
    // The master level has to be copied before the masks are parsed, so that fields given by the
    // run override the inherited ones. Without a master, or without a level for this depth, the
    // run has only its own fields.
    if (master)
        if (const CPptStyle* level = master->GetLevel(depth)) CopyFrom(level->paraInfo);
    // The style's set mask replaces the run's, but the depth is the run's own and stays given.
    setMask |= kDepth;
    return ParseMasks(data, pos, trace);
}

// Reads the fields announced by the mask. They are stored in a fixed order that is not the order
// of the mask bits: 0x0080 is read before 0x0010, and 0x0100 after 0x4000. Moving a block would
// make the later reads take the wrong bytes. False means the data ended early; fields read up to
// then stay set.
bool CParaInfo::ParseMasks(std::span<const uint8_t> data, size_t& pos, TraceLog* trace) {
    FieldReader r{data, pos};
    uint32_t mask;
    if (!r.U32(mask)) return false;
    TraceF(trace, "ParaInfo:0x%x,0x%x", mask & 0xFFFF, mask >> 16);
    uint16_t w;
    uint32_t d;
    int32_t s;
    // Four mask bits share a single word, which is present when at least one of them is set.
    // bulletMask remembers which of them were given.
    if (mask & 0x000F) {
        if (!r.U16(w)) return false;
        bulletFlags = w;
        bulletMask = static_cast<uint16_t>(mask & 0xF);
        // A word of 0 with mask bit 0 set marks the bullet as off. The same word with only mask
        // bit 1 set merely clears kBulletOn, leaving the bullet unmentioned.
        if (w & 1) {
            setMask |= kBulletOn;
        } else {
            setMask &= ~uint32_t(kBulletOn);
            // A format that gives the bullet bit (mask bit 0) as clear turns the bullet off, whatever
            // else it gives with it.
            if (w == 10 || w == 14 || (mask & 0x1)) setMask |= kBulletOff;
        }
        TraceF(trace, "bulletFlag=0x%x, UseBullet:%d, nBulFlg=%x", w, w & 1, mask & 0xF);
    }
    if (mask & 0x0080) {
        if (!r.U16(w)) return false;
        bulletChar = w, setMask |= kBulletChar;
        TraceValue(trace, "BulletCode", w);
    }
    if (mask & 0x0010) {
        if (!r.U16(w)) return false;
        bulletFont = w, setMask |= kBulletFont;
        TraceValue(trace, "BulletFontNo", w);
    }
    if (mask & 0x0040) {
        if (!r.U16(w)) return false;
        bulletSize = w, setMask |= kBulletSize;
        TraceValue(trace, "BulletSize", w);
    }
    if (mask & 0x0020) {
        if (!r.U32(d)) return false;
        bulletColor = d, setMask |= kBulletColor;
        TraceValue(trace, "BulletColor", d);
    }
    if (mask & 0x0800) {
        if (!r.U16(w)) return false;
        alignment = w, setMask |= kAlign;
        TraceValue(trace, "Align", w);
    }
    if (mask & 0x1000) {
        if (!r.I16(s)) return false;
        lineSpacing = s, setMask |= kLineSpacing;
        TraceValue(trace, "LineSpace", uint32_t(s));
    }
    if (mask & 0x2000) {
        if (!r.I16(s)) return false;
        spaceBefore = s, setMask |= kSpaceBefore;
        TraceValue(trace, "ParagraphBeforeSpace", uint32_t(s));
    }
    if (mask & 0x4000) {
        if (!r.I16(s)) return false;
        spaceAfter = s, setMask |= kSpaceAfter;
        TraceValue(trace, "ParagraphAfterSpace", uint32_t(s));
    }
    if (mask & 0x0100) {
        if (!r.I16(s)) return false;
        textOffset = s, setMask |= kTextOffset;
        TraceValue(trace, "TextOffset", uint32_t(s));
    }
    if (mask & 0x0400) {
        if (!r.I16(s)) return false;
        bulletOffset = s, setMask |= kBulletOffset;
        TraceValue(trace, "BulletOffset", uint32_t(s));
    }
    if (mask & 0x8000) {
        if (!r.I16(s)) return false;
        defaultTab = s, setMask |= kDefaultTab;
        TraceValue(trace, "DefaultTab", uint32_t(s));
    }
    if (mask & 0x100000) {
        if (!r.U16(w)) return false;
        TraceValue(trace, "TabStops", w);
        // The run's list replaces an inherited one instead of extending it.
        tabStops.clear();
        for (uint16_t i = 0; i < w; ++i) {
            uint16_t position, kind;
            if (!r.U16(position) || !r.U16(kind)) return false;
            // Entries beyond the limit are still read, 4 bytes each, so that the position ends up
            // at the next field.
            if (tabStops.size() < kMaxTabStops) tabStops.emplace_back(position, kind);
        }
        setMask |= kTabStops;
    }
    if (mask & 0x10000) {
        if (!r.U16(w)) return false;
        charAlignment = w, setMask |= kCharAlign;
        TraceValue(trace, "CharAlign", w);
    }
    // Any of these three bits announces the same single word, so two bytes are read even when all
    // three are set.
    if (mask & 0xE0000) {
        if (!r.I16(s)) return false;
        extra1 = s, setMask |= kExtra1;
        TraceValue(trace, "ParagraphExtra1", uint32_t(s));
    }
    if (mask & 0x200000) {
        if (!r.I16(s)) return false;
        extra2 = s, setMask |= kExtra2;
        TraceValue(trace, "ParagraphExtra2", uint32_t(s));
    }
    return true;
}

// Takes over a style level's values as a starting point. length and depth are left alone because
// they belong to the run. setMask is replaced, not combined, so the copy has to come before the
// run's own masks are parsed.
void CParaInfo::CopyFrom(const CParaInfo& o) {
    alignment = o.alignment;
    bulletChar = o.bulletChar;
    charAlignment = o.charAlignment;
    lineSpacing = o.lineSpacing;
    spaceBefore = o.spaceBefore;
    spaceAfter = o.spaceAfter;
    bulletFlags = o.bulletFlags;
    bulletMask = o.bulletMask;
    bulletColor = o.bulletColor;
    bulletFont = o.bulletFont;
    bulletSize = o.bulletSize;
    defaultTab = o.defaultTab;
    tabStops = o.tabStops;
    // The margins are not copied, so they are not marked as given either.
    setMask = o.setMask & ~uint32_t(kBulletOffset | kTextOffset | kExtra1 | kExtra2);
}

// Lays s over this format: a field is taken only when s marks it as given, and is then marked as
// given here too. Fields that s leaves open keep their value, so formats are merged from the most
// general to the most specific.
void CParaInfo::Merge(const CParaInfo& s) {
    const uint32_t m = s.setMask;
    auto take = [&](uint32_t bit, auto& field, const auto& value) {
        if (m & bit) field = value, setMask |= bit;
    };
    take(kAlign, alignment, s.alignment);
    take(kLineSpacing, lineSpacing, s.lineSpacing);
    take(kSpaceBefore, spaceBefore, s.spaceBefore);
    take(kSpaceAfter, spaceAfter, s.spaceAfter);
    take(kDepth, depth, s.depth);
    take(kBulletColor, bulletColor, s.bulletColor);
    take(kBulletSize, bulletSize, s.bulletSize);
    take(kBulletFont, bulletFont, s.bulletFont);
    take(kBulletChar, bulletChar, s.bulletChar);
    take(kCharAlign, charAlignment, s.charAlignment);
    take(kBulletOffset, bulletOffset, s.bulletOffset);
    take(kTextOffset, textOffset, s.textOffset);
    take(kExtra1, extra1, s.extra1);
    take(kExtra2, extra2, s.extra2);
    take(kDefaultTab, defaultTab, s.defaultTab);
    take(kTabStops, tabStops, s.tabStops);
    // The two bullet bits are no plain fields and need their own rule. On is tested first, so it
    // wins when s carries both.
    if (m & kBulletOn) {
        bulletFlags = s.bulletFlags, bulletMask = s.bulletMask;
        setMask |= kBulletOn;
    } else if (m & kBulletOff) {
        setMask &= ~uint32_t(kBulletOn);
    }
}

// Returns 0 and leaves the outputs untouched when no bullet word was given or the word is 0, so
// callers must test the result before using them. Otherwise the result is the mask of the bullet
// bits that were given.
uint16_t CParaInfo::GetBullet(uint32_t& font, uint16_t& ch, uint32_t& color, uint32_t& size) const {
    if (bulletFlags == 0 || bulletMask == 0) return 0;
    font = bulletFont, ch = bulletChar, color = bulletColor, size = bulletSize;
    return bulletMask;
}

// Depends on the bullet fields just as GetBullet does: without them the indents are not reported,
// even if they were read.
uint16_t CParaInfo::GetIndents(int32_t& bullet, int32_t& text, int32_t& e1, int32_t& e2) const {
    if (bulletFlags == 0 || bulletMask == 0) return 0;
    bullet = bulletOffset, text = textOffset, e1 = extra1, e2 = extra2;
    return bulletMask;
}

// Not a plain getter: a negative spacing is replaced by 30 in the object itself, so later reads
// and copies see 30. setMask stays as it is. The three getters below do the same with 0.
int32_t CParaInfo::GetLineSpacing() {
    if (lineSpacing < 0) lineSpacing = 30;
    return lineSpacing;
}
int32_t CParaInfo::GetSpaceBefore() {
    if (spaceBefore < 0) spaceBefore = 0;
    return spaceBefore;
}
int32_t CParaInfo::GetSpaceAfter() {
    if (spaceAfter < 0) spaceAfter = 0;
    return spaceAfter;
}
int32_t CParaInfo::GetDepth() {
    if (depth < 0) depth = 0;
    return depth;
}

// Reads one character run that starts at `position` in the text and moves `position` to the run's
// end. Runs of length 5 and 3 thus look up their styles at 0 and 5 and leave 8. The text's
// paragraph runs must be parsed already, as they decide which master level applies.
bool CCharInfo::ParseRun(std::span<const uint8_t> data, size_t& pos, int32_t& position,
                         const CTextboxStr& text, TraceLog* trace) {
    FieldReader r{data, pos};
    // Eight bytes are the length and the mask that ParseMasks reads next.
    if (!r.Has(8)) return false;
    uint32_t len = 0;
    r.U32(len);
    length = static_cast<int32_t>(len);
    TraceF(trace, "CharInfo Block length=%d", length);
    // The lookup needs the start of the run, so it comes before the position moves on.
    if (const CCharInfo* style = text.FindStyleCharInfo(position)) CopyFrom(*style);
    // The sum is formed in 64 bits because a damaged length could overflow a 32-bit addition.
    position = static_cast<int32_t>(int64_t(position) + length);
    return ParseMasks(data, pos, trace);
}

// As with paragraphs, the order of the blocks is the order of the stored fields: the four font
// words come before the size, although 0x20000 is a lower bit than 0x200000.
bool CCharInfo::ParseMasks(std::span<const uint8_t> data, size_t& pos, TraceLog* trace) {
    FieldReader r{data, pos};
    uint32_t mask;
    if (!r.U32(mask)) return false;
    TraceF(trace, "CharInfo:0x%x,0x%x", mask & 0xFFFF, mask >> 16);
    uint16_t w;
    uint32_t d;
    if (mask & 0xFFFF) {
        if (!r.U16(w)) return false;
        // The low 16 mask bits go into setMask unchanged, where Merge uses them to tell which
        // style bits were given.
        style = w, setMask |= mask & 0xFFFF;
        TraceValue(trace, "CharAttribute", w);
    }
    if (mask & 0x10000) {
        if (!r.U16(w)) return false;
        engFontNo = w, setMask |= kEngFont;
        TraceValue(trace, "EngFontNo", w);
    }
    if (mask & 0x200000) {
        if (!r.U16(w)) return false;
        korFontNo = w, setMask |= kKorFont;
        TraceValue(trace, "KorFontNo", w);
    }
    if (mask & 0x400000) {
        if (!r.U16(w)) return false;
        etcFontNo = w, setMask |= kEtcFont;
        TraceValue(trace, "EtcFontNo", w);
    }
    if (mask & 0x800000) {
        if (!r.U16(w)) return false;
        symbolFontNo = w, setMask |= kSymbolFont;
        TraceValue(trace, "SymbolFontNo", w);
    }
    if (mask & 0x20000) {
        if (!r.U16(w)) return false;
        size = w, setMask |= kSize;
        TraceValue(trace, "CharSize", w);
    }
    if (mask & 0x40000) {
        if (!r.U32(d)) return false;
        color = d, setMask |= kColor;
        TraceValue(trace, "CharColor", d);
    }
    if (mask & 0x80000) {
        if (!r.U16(w)) return false;
        // Stored signed but traced raw: 0xFFE7 is kept as -25.
        escapement = static_cast<int16_t>(w), setMask |= kEscapement;
        TraceValue(trace, "Escapement", w);
    }
    if (mask & 0x100000) {
        // The value is not kept, but its four bytes must be consumed or the next run would start
        // too early.
        if (!r.U32(d)) return false;
        TraceValue(trace, "Unknown", d & 0xFFFF);
    }
    return true;
}

void CCharInfo::CopyFrom(const CCharInfo& o) {
    // The assignment copies every field, setMask included, so the run's own length is saved and
    // put back.
    const int32_t keep = length;
    *this = o;
    length = keep;
}

void CCharInfo::Merge(const CCharInfo& s) {
    const uint32_t m = s.setMask;
    // Style attributes merge bit by bit. With style 0x1 and s.style 0x2, a mask of 0x2 gives 0x3,
    // while a mask of 0x3 gives 0x2 because bit 0 is then given as clear.
    if (m & kStyleBits) {
        const uint16_t bits = static_cast<uint16_t>(m & kStyleBits);
        style = static_cast<uint16_t>((style & ~bits) | (s.style & bits));
        setMask |= bits;
    }
    auto take = [&](uint32_t bit, auto& field, const auto& value) {
        if (m & bit) field = value, setMask |= bit;
    };
    take(kColor, color, s.color);
    take(kSize, size, s.size);
    take(kKorFont, korFontNo, s.korFontNo);
    take(kEngFont, engFontNo, s.engFontNo);
    take(kSymbolFont, symbolFontNo, s.symbolFontNo);
    take(kEtcFont, etcFontNo, s.etcFontNo);
    take(kEscapement, escapement, s.escapement);
}

}  // namespace pptimport
