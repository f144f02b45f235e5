// Texts, their style runs and interactions, and the store of the slide lists' texts.
#include "pptimport/text_model.h"

#include <algorithm>
#include <utility>

#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_text.h"
#include "pptimport/src/records/record_cursor.h"

namespace pptimport {

bool CTextboxStr::Start(int32_t ref, int32_t idx, int32_t type) {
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
        default:
            break;
    }
}

bool CTextboxStr::SetText(std::span<const uint8_t> utf16le) {
    if (hasText) return false;
    text.resize(utf16le.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(U16At(utf16le, 2 * i));
    hasText = true;
    return true;
}

// Each byte is the character of the same code (0-255).
bool CTextboxStr::SetText8(std::span<const uint8_t> bytes) {
    if (hasText) return false;
    text.assign(bytes.begin(), bytes.end());
    hasText = true;
    return true;
}

bool CTextboxStr::ParseStyleTextProp(std::span<const uint8_t> body, TraceLog* trace) {
    if (!paraRuns.empty()) return false;
    // The runs cover the text and the paragraph end that follows it.
    const int64_t covered = int64_t(text.size()) + 1;
    size_t pos = 0;
    int64_t sum = 0;
    while (pos < body.size()) {
        CParaInfo& run = paraRuns.emplace_back();
        if (!run.ParseRun(body, pos, masterStyle, trace)) return false;
        sum += run.length;
        if (sum >= covered) break;
    }
    paraStarts_.clear();
    int64_t start = 0;
    for (const CParaInfo& p : paraRuns) {
        paraStarts_.push_back(start);
        start += std::max(p.length, 0);
    }
    sum = 0;
    int32_t position = 0;
    while (pos < body.size()) {
        CCharInfo run;
        const bool ok = run.ParseRun(body, pos, position, *this, trace);
        charRuns.push_back(run);
        if (!ok) return false;
        sum += run.length;
        if (sum >= covered) break;
    }
    return pos == body.size();
}

bool CTextboxStr::CopyTo(CTextboxStr& target, const CPowerPointReader& reader) const {
    if (text.empty()) return false;
    target.textType = textType;
    target.UpdateTextKind();
    target.masterStyle = reader.FindMasterStyle(textType);
    target.text = text;
    target.hasText = true;
    if (!styleTextProp.empty()) target.ParseStyleTextProp(styleTextProp, reader.Trace());
    return true;
}

void CTextboxStr::SetBaseTextProp(std::span<const uint8_t> body) {
    baseTextProp.assign(body.begin(), body.end());
}

bool CTextboxStr::GetBaseTextPropRun(int32_t position, int32_t& level, int32_t& count) const {
    level = -1, count = -1;
    int64_t start = 0;
    for (size_t off = 0; baseTextProp.size() - off >= 6; off += 6) {
        const uint32_t n = U32At(baseTextProp, off);
        if (position >= start && position < start + n) {
            level = U16At(baseTextProp, off + 4);
            count = static_cast<int32_t>(n);
            return true;
        }
        start += n;
    }
    return false;
}

const CParaInfo* CTextboxStr::GetParaInfo() const {
    if (!paraRuns.empty()) return &paraRuns.front();
    const CPptStyle* level = masterStyle ? masterStyle->GetLevel(0) : nullptr;
    return level ? &level->paraInfo : nullptr;
}

const CCharInfo* CTextboxStr::GetCharInfo() const {
    if (!charRuns.empty()) return &charRuns.front();
    const CPptStyle* level = masterStyle ? masterStyle->GetLevel(0) : nullptr;
    return level ? &level->charInfo : nullptr;
}

const CCharInfo* CTextboxStr::FindStyleCharInfo(int32_t position) const {
    if (!masterStyle) return nullptr;
    const CParaInfo* run = nullptr;
    if (paraStarts_.size() == paraRuns.size()) {
        // The last run starting at or before the position is the only one that can hold it.
        auto it = std::upper_bound(paraStarts_.begin(), paraStarts_.end(), int64_t(position));
        if (it != paraStarts_.begin()) {
            const size_t i = size_t(it - paraStarts_.begin()) - 1;
            if (position < paraStarts_[i] + paraRuns[i].length) run = &paraRuns[i];
        }
    } else {
        int64_t start = 0;
        for (const CParaInfo& p : paraRuns) {
            if (position >= start && position < start + p.length) {
                run = &p;
                break;
            }
            start += std::max(p.length, 0);
        }
    }
    const CPptStyle* level = run ? masterStyle->GetLevel(run->depth) : nullptr;
    return level ? &level->charInfo : nullptr;
}

int32_t CTextboxStr::AddInteractionRange(int32_t first, int32_t last) {
    const auto before = static_cast<int32_t>(ranges.size());
    if (interactions.size() == ranges.size() + 1) ranges.emplace_back(first, last);
    return before;
}

void CTextboxStringCtrl::Reset() {
    texts_.clear();
    byKey_.clear();
    byRef_.clear();
    capacity_ = 0;
    current_ = false;
}

bool CTextboxStringCtrl::Reserve(int32_t n) {
    if (n == 0) return true;
    // Only the bound grows: the texts themselves still have to arrive. A negative count leaves no room.
    capacity_ = int64_t(texts_.size()) + std::max(n, 0);
    return true;
}

bool CTextboxStringCtrl::NewText(int32_t ref, int32_t index, int32_t type) {
    current_ = false;
    if (int64_t(texts_.size()) >= capacity_) return false;
    auto t = std::make_unique<CTextboxStr>();
    const bool ok = t->Start(ref, index, type);
    byKey_.emplace(Key(ref, index), texts_.size());
    byRef_[ref].push_back(texts_.size());
    texts_.push_back(std::move(t));
    current_ = ok;
    return ok;
}

CTextboxStr* CTextboxStringCtrl::Current() {
    return current_ && !texts_.empty() ? texts_.back().get() : nullptr;
}

void CTextboxStringCtrl::SetText(std::span<const uint8_t> utf16le) {
    if (CTextboxStr* t = Current()) t->SetText(utf16le);
}

void CTextboxStringCtrl::SetText8(std::span<const uint8_t> bytes) {
    if (CTextboxStr* t = Current()) t->SetText8(bytes);
}

bool CTextboxStringCtrl::SetStyleTextProp(std::span<const uint8_t> body) {
    CTextboxStr* t = Current();
    if (t) t->SetStyleTextPropData(body);
    return t != nullptr;
}

void CTextboxStringCtrl::AddInteraction(const Interaction& i) {
    if (CTextboxStr* t = Current()) t->AddInteraction(i);
}

void CTextboxStringCtrl::AddInteractionRange(int32_t first, int32_t last) {
    if (CTextboxStr* t = Current()) t->AddInteractionRange(first, last);
}

const CTextboxStr* CTextboxStringCtrl::Find(int32_t ref, int32_t index) const {
    auto it = byKey_.find(Key(ref, index));
    return it == byKey_.end() ? nullptr : texts_[it->second].get();
}

std::vector<const CTextboxStr*> CTextboxStringCtrl::TextsOf(int32_t ref) const {
    std::vector<const CTextboxStr*> out;
    if (auto it = byRef_.find(ref); it != byRef_.end())
        for (size_t n : it->second) out.push_back(texts_[n].get());
    return out;
}

bool CTextboxStringCtrl::FindText(int32_t ref, int32_t index, CTextboxStr& target,
                                  const CPowerPointReader& reader) const {
    const CTextboxStr* t = Find(ref, index);
    return t && t->CopyTo(target, reader);
}

void CTextboxStringCtrl::GetInteractions(int32_t ref, int32_t index, std::vector<Interaction>& out) const {
    if (const CTextboxStr* t = Find(ref, index)) out = t->interactions;
}

void CTextboxStringCtrl::GetInteractionRanges(int32_t ref, int32_t index,
                                              std::vector<InteractionRange>& out) const {
    if (const CTextboxStr* t = Find(ref, index)) out = t->ranges;
}

int32_t CTextboxStringCtrl::GetInteractionCount(int32_t ref, int32_t index) const {
    const CTextboxStr* t = Find(ref, index);
    return t ? static_cast<int32_t>(t->interactions.size()) : 0;
}

int32_t CTextboxStringCtrl::GetInteractionRangeCount(int32_t ref, int32_t index) const {
    const CTextboxStr* t = Find(ref, index);
    return t ? static_cast<int32_t>(t->ranges.size()) : 0;
}

uint32_t MapAutoNumberScheme(uint32_t word) {
    switch (word) {
        case 1:
            return 6;
        case 0x10001:
            return 4;
        case 0x20001:
            return 5;
        case 0x30001:
            return 1;
        case 0x70001:
            return 3;
        case 0x120001:
            return 2;
        case 0x1B0001:
            return 7;
        default:
            return 0;
    }
}

// The character part after a paragraph entry, skipped: its mask announces 32-bit run fields (bits 20
// and 26); run records then carry a spelling part whose mask announces its own fields. Counting the
// part as bare masks misread every later entry of a text whose runs carry those fields.
static size_t Pp9TailSize(std::span<const uint8_t> data, size_t at, int mode) {
    const uint32_t chars = U32At(data, at);
    size_t size = 4 + ((chars & (1u << 20)) ? 4 : 0) + ((chars & (1u << 26)) ? 4 : 0);
    if (mode == 1) return size;
    const uint32_t spell = U32At(data, at + size);
    size += 4;
    for (const auto& [bit, bytes] : {std::pair{0, 2}, {1, 2}, {2, 2}, {6, 2}, {5, 4}})
        if (spell & (1u << bit)) size += bytes;
    if (spell & (1u << 9)) size += 4 + 4 * size_t{U32At(data, at + size)};  // tag count, then tags
    return size;
}

// Each entry: a paragraph mask whose bit 23 announces a 16-bit picture reference, bit 24 a 32-bit
// numbering word and bit 25 a 16-bit start number, then a character part (the tail) that is skipped.
// Fields past the end of the body read as absent: no picture, numbering word 0, no start number.
void ReadPP9Records(std::span<const uint8_t> data, TextExtensionList& list, int mode) {
    size_t off = mode == 1 ? 2 : 0;  // master levels start with their count
    while (off <= data.size() && data.size() - off >= 4) {
        const uint32_t mask = U32At(data, off);
        off += 4;
        const bool hasPicture = mask & (1u << 23), hasScheme = mask & (1u << 24),
                   hasStart = mask & (1u << 25);
        TextExtension e;
        if (mask != 0) {
            const uint16_t picture = hasPicture ? U16At(data, off, 0xFFFF) : 0xFFFF;
            if (picture != 0xFFFF) {
                e = {4, picture, 0};
            } else {
                const size_t at = off + (hasPicture ? 2 : 0);
                e.kind = 2;
                e.start = hasStart ? U16At(data, at + (hasScheme ? 4 : 0)) : 0;
                // Without a numbering word that field is the has-number flag: saved files give 0 on
                // bulleted paragraphs, which must not be numbered.
                e.value = hasScheme ? MapAutoNumberScheme(U32At(data, at)) : hasStart && e.start == 0 ? 0 : 1;
            }
        }
        list.push_back(e);
        off += (hasPicture ? 2 : 0) + (hasScheme ? 4 : 0) + (hasStart ? 2 : 0);
        off += Pp9TailSize(data, off, mode);
    }
}

}  // namespace pptimport
