/*
 * Reads text styles, each a list of levels, and keeps them for lookup by type. The control picks
 * an earlier style as the base for some types and passes it to the parser, where a level starts as
 * a copy and its bytes then overwrite what their masks announce. A base must therefore be added
 * before the styles that build on it.
 */
#include "pptimport/ppt_text.h"

#include "pptimport/src/records/record_cursor.h"

namespace pptimport {
bool CPptStyle::Parse(std::span<const uint8_t> data, size_t& pos, TraceLog* trace) {
    return paraInfo.ParseMasks(data, pos, trace) && charInfo.ParseMasks(data, pos, trace);
}

bool CPptStyleItem::Parse(std::span<const uint8_t> data, const CPptStyleItem* base, TraceLog* trace) {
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
        if (type_ > 4) {
            if (data.size() - pos < 2) {
                ok = false;
                break;
            }
            pos += 2;
        }
        // With a base, level i starts from the base's level i, and levels beyond the base keep
        // their defaults. Without one, level i starts from level i - 1 as just parsed.
        if (base && i < base->levels_.size())
            levels_[i] = base->levels_[i];
        else if (!base && i > 0)
            levels_[i] = levels_[i - 1];
        ok = levels_[i].Parse(data, pos, trace);
        if (!ok) break;
    }
    return ok;
}

bool CPptStyleCtrl::AddStyle(int32_t type, std::span<const uint8_t> data, TraceLog* trace) {
    const CPptStyleItem* base = nullptr;
    if (type == 5 || type == 7 || type == 8)
        base = FindStyle(1);
    else if (type == 6)
        base = FindStyle(0);
    auto item = std::make_unique<CPptStyleItem>(type);
    const bool ok = item->Parse(data, base, trace);
    // A later style of the same type takes over the lookup, while items_ still owns the earlier
    // one. The item is registered even when its parse failed.
    newest_[type] = item.get();
    items_.push_back(std::move(item));
    return ok;
}

const CPptStyleItem* CPptStyleCtrl::FindStyle(int32_t type) const {
    auto it = newest_.find(type);
    return it == newest_.end() ? nullptr : it->second;
}

int32_t CPptStyleCtrl::GetMaxType() const {
    return newest_.empty() ? 0 : std::max(0, newest_.rbegin()->first);
}

}  // namespace pptimport
