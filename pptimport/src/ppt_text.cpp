/*
 * Decodes paragraph and character styles and stores the texts that shapes later look up. For
 * styles, CPptStyleCtrl::AddStyle picks a base, CPptStyleItem::Parse copies inherited values into
 * each level, and the ParseMasks methods overwrite only the fields that are present. For texts,
 * CTextboxStringCtrl needs Reserve before NewText; the newest text is then reached through Last
 * and any text through Find. Both controllers own their objects and keep plain pointers to them
 * for lookup.
 */
#include "pptimport/ppt_text.h"

#include "pptimport/src/record_cursor.h"

namespace pptimport {
namespace {

// Sequential little-endian reads over a format exception; every read says whether the bytes were there.
struct FieldReader {
    Bytes data;
    // A reference to the caller's offset, so the next structure continues where this one stopped.
    // A failed read does not move it.
    size_t& pos;
    bool U16(uint16_t& v) {
        // The subtraction is unsigned and would wrap if pos were past the end, which is why both
        // ParseMasks methods test pos before their first read.
        if (data.size() - pos < 2) return false;
        v = U16At(data, pos);
        pos += 2;
        return true;
    }
    bool I16(int32_t& v) {
        uint16_t u;
        if (!U16(u)) return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    bool U32(uint32_t& v) {
        if (data.size() - pos < 4) return false;
        v = U32At(data, pos);
        pos += 4;
        return true;
    }
};

}  // namespace

// The mask says which fields follow, and they lie in the order of the tests below, which is not
// the order of the bits, so the tests must not be rearranged. Absent fields keep their inherited
// values. On false, fields read before the data ran out remain changed.
bool CParaInfo::ParseMasks(std::span<const uint8_t> data, size_t& pos) {
    FieldReader r{data, pos};
    uint32_t mask;
    if (pos > data.size() || !r.U32(mask)) return false;
    uint16_t w;
    uint32_t d;
    int32_t s;
    // Four mask bits share one word of flags, so it is read once if any of them is set.
    if (mask & 0x000F) {
        if (!r.U16(w)) return false;
        bulletFlags = w;
        bulletMask = static_cast<uint16_t>(mask & 0xF);
        if (w & 1) {
            setMask |= 0x20;
        } else {
            setMask &= ~0x20u;
            // Clearing 0x20 removes an inherited setting. A mask of 1 with a word of 0 therefore
            // clears 0x20 and sets 0x40000.
            if (w == 10 || w == 14 || (mask & 0xF) == 1) setMask |= 0x40000;
        }
    }
    if (mask & 0x0080) {
        if (!r.U16(w)) return false;
        bulletChar = w, setMask |= 0x800;
    }
    if (mask & 0x0010) {
        if (!r.U16(w)) return false;
        bulletFont = w, setMask |= 0x400;
    }
    if (mask & 0x0040) {
        if (!r.U16(w)) return false;
        bulletSize = w, setMask |= 0x200;
    }
    if (mask & 0x0020) {
        if (!r.U32(d)) return false;
        bulletColor = d, setMask |= 0x100;
    }
    if (mask & 0x0800) {
        if (!r.U16(w)) return false;
        alignment = w, setMask |= 0x01;
    }
    if (mask & 0x1000) {
        if (!r.I16(s)) return false;
        lineSpacing = s, setMask |= 0x02;
    }
    if (mask & 0x2000) {
        if (!r.I16(s)) return false;
        spaceBefore = s, setMask |= 0x04;
    }
    if (mask & 0x4000) {
        if (!r.I16(s)) return false;
        spaceAfter = s, setMask |= 0x08;
    }
    // This value is not kept, but it must be read so that the fields after it line up.
    if (mask & 0x8000 && !r.U32(d)) return false;
    if (mask & 0x0400) {
        if (!r.I16(s)) return false;
        bulletOffset = s, setMask |= 0x2000;
    }
    if (mask & 0x0100) {
        if (!r.I16(s)) return false;
        textOffset = s, setMask |= 0x4000;
    }
    if (mask & 0x10000) {
        if (!r.U16(w)) return false;
        charAlignment = w, setMask |= 0x1000;
    }
    // Three mask bits stand for a single 16-bit value here, and two do so in the next test;
    // reading one per bit would shift everything after it.
    if (mask & 0xE0000) {
        if (!r.I16(s)) return false;
        extra1 = s, setMask |= 0x10000;
    }
    if (mask & 0x300000) {
        if (!r.I16(s)) return false;
        extra2 = s, setMask |= 0x20000;
    }
    return true;
}

// Works like the paragraph version, but the bits in setMask are numbered differently from those in
// the data: 0x10000 in the mask is recorded as 0x80000, and 0x40000 as 0x10000.
bool CCharInfo::ParseMasks(std::span<const uint8_t> data, size_t& pos) {
    FieldReader r{data, pos};
    uint32_t mask;
    if (pos > data.size() || !r.U32(mask)) return false;
    uint16_t w;
    uint32_t d;
    if (mask & 0xFFFF) {
        if (!r.U16(w)) return false;
        // The style word is replaced whole, while setMask gathers the low mask bits that were
        // given, added to those inherited.
        style = w, setMask |= mask & 0xFFFF;
    }
    if (mask & 0x10000) {
        if (!r.U16(w)) return false;
        engFontNo = w, setMask |= 0x80000;
    }
    if (mask & 0x200000) {
        if (!r.U16(w)) return false;
        korFontNo = w, setMask |= 0x40000;
    }
    if (mask & 0x400000) {
        if (!r.U16(w)) return false;
        etcFontNo = w, setMask |= 0x200000;
    }
    if (mask & 0x800000) {
        if (!r.U16(w)) return false;
        symbolFontNo = w, setMask |= 0x100000;
    }
    if (mask & 0x20000) {
        if (!r.U16(w)) return false;
        size = w, setMask |= 0x20000;
    }
    if (mask & 0x40000) {
        if (!r.U32(d)) return false;
        color = d, setMask |= 0x10000;
    }
    if (mask & 0x80000) {
        if (!r.U16(w)) return false;
        escapement = static_cast<int16_t>(w), setMask |= 0x400000;
    }
    if (mask & 0x100000 && !r.U32(d)) return false;
    return true;
}

bool CPptStyle::Parse(std::span<const uint8_t> data, size_t& pos) {
    // Character data starts where the paragraph data ended, so it is not attempted when the
    // paragraph part fails.
    return paraInfo.ParseMasks(data, pos) && charInfo.ParseMasks(data, pos);
}

bool CPptStyleItem::Parse(std::span<const uint8_t> data, const CPptStyleItem* base) {
    const int32_t count = I16At(data, 0);
    if (data.size() < 2) return true;
    size_t pos = 2;
    levels_.clear();
    if (count <= 0) return true;
    // Each level needs at least its two 4-byte masks, so the count cannot outgrow the data.
    const size_t bounded = std::min<size_t>(static_cast<size_t>(count), data.size() / 8 + 1);
    levels_.resize(bounded);
    bool ok = true;
    for (size_t i = 0; i < bounded; ++i) {
        // Types above 4 carry a two-byte word before each level, which is stepped over.
        if (type_ > 4) {
            if (data.size() - pos < 2) {
                ok = false;
                break;
            }
            pos += 2;
        }
        // With a base, each level starts from the base's level of the same depth, or from defaults
        // if the base has fewer. Without one, it starts from the level above, so levels must be
        // parsed in order.
        if (base && i < base->levels_.size())
            levels_[i] = base->levels_[i];
        else if (!base && i > 0)
            levels_[i] = levels_[i - 1];
        ok = levels_[i].Parse(data, pos);
        if (!ok) break;
    }
    return ok;
}

// Types 5, 7 and 8 build on type 1, and type 6 on type 0, so those should be added first; if the
// base is absent, levels inherit from one another. The item is registered even when parsing fails,
// and older items of the same type stay alive, so pointers from FindStyle remain valid.
bool CPptStyleCtrl::AddStyle(int32_t type, std::span<const uint8_t> data) {
    const CPptStyleItem* base = nullptr;
    if (type == 5 || type == 7 || type == 8)
        base = FindStyle(1);
    else if (type == 6)
        base = FindStyle(0);
    auto item = std::make_unique<CPptStyleItem>(type);
    const bool ok = item->Parse(data, base);
    newest_[type] = item.get();
    items_.push_back(std::move(item));
    return ok;
}

const CPptStyleItem* CPptStyleCtrl::FindStyle(int32_t type) const {
    auto it = newest_.find(type);
    return it == newest_.end() ? nullptr : it->second;
}

int32_t CPptStyleCtrl::GetMaxType() const {
    // The map is ordered by type, so its last key is the largest; negative types count as 0.
    return newest_.empty() ? 0 : std::max(0, newest_.rbegin()->first);
}

bool CTextboxStr::Start(int32_t ref, int32_t idx, int32_t type) {
    // A text can be started once: either key being other than -1 marks it as taken.
    if (index != -1 || persistRef != -1) return false;
    persistRef = ref, index = idx, textType = type;
    UpdateTextKind();
    return true;
}

void CTextboxStr::UpdateTextKind() {
    switch (textType) {
        case 0:
            textKind = 1;
            break;
        case 1:
        case 7:
        case 8:
            textKind = 2;
            break;
        case 6:
            textKind = 3;
            break;
        case 5:
            textKind = 4;
            break;
        case 2:
            textKind = 9;
            break;
        // Any other type leaves the kind as it was.
        default:
            break;
    }
}

bool CTextboxStr::SetText(std::span<const uint8_t> utf16le) {
    if (hasText) return false;
    text.clear();
    // Two bytes make one unit, and an odd last byte is ignored.
    for (size_t i = 0; i + 1 < utf16le.size(); i += 2) text.push_back(char16_t(U16At(utf16le, i)));
    hasText = true;
    return true;
}

bool CTextboxStr::SetText8(std::span<const uint8_t> bytes) {
    if (hasText) return false;
    // Each byte becomes one 16-bit unit of the same value, so 0xE9 turns into U+00E9.
    text.assign(bytes.begin(), bytes.end());
    hasText = true;
    return true;
}

int32_t CTextboxStr::AddInteractionRange(int32_t first, int32_t last) {
    const auto before = static_cast<int32_t>(ranges.size());
    // Keeps ranges[i] paired with interactions[i]: a range is taken only when there is exactly one
    // more interaction than ranges. The returned count is the one from before the call, whether or
    // not the range was added.
    if (interactions.size() == ranges.size() + 1) ranges.emplace_back(first, last);
    return before;
}

void CTextboxStringCtrl::Reset() {
    texts_.clear();
    byKey_.clear();
    capacity_ = 0;
}

bool CTextboxStringCtrl::Reserve(int32_t n) {
    if (n == 0) return true;
    // A count from the file: the texts themselves still have to arrive, so only the bound grows.
    const int64_t cap = int64_t(n) + int64_t(texts_.size());
    // The bound counts texts already stored: 3 texts and n = 5 give a capacity of 8. The sum is
    // made in 64 bits so that it cannot wrap before the test.
    if (n < 0 || cap > INT32_MAX) return false;
    capacity_ = static_cast<int32_t>(cap);
    return true;
}

bool CTextboxStringCtrl::NewText(int32_t ref, int32_t index, int32_t type) {
    if (capacity_ == 0 || static_cast<int32_t>(texts_.size()) >= capacity_) return false;
    auto t = std::make_unique<CTextboxStr>();
    const bool ok = t->Start(ref, index, type);
    // When a key repeats, Find keeps returning the first text, while the new one is still stored
    // and becomes Last. The pointer stays good after the move below, since only ownership changes
    // hands.
    byKey_.try_emplace({ref, index}, t.get());
    texts_.push_back(std::move(t));
    return ok;
}

CTextboxStr* CTextboxStringCtrl::Last() {
    return texts_.empty() ? nullptr : texts_.back().get();
}

const CTextboxStr* CTextboxStringCtrl::Find(int32_t ref, int32_t index) const {
    auto it = byKey_.find({ref, index});
    return it == byKey_.end() ? nullptr : it->second;
}

}  // namespace pptimport
