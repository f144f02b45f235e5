#include "richtext/hyperlink_map.h"

namespace richtext {

namespace {
constexpr uint32_t kKeyLimit = 0x8000;  // characters hold their id as a signed 16-bit number
}

int32_t CZtextHyperLinkMap::Add(std::unique_ptr<CZtextActionData> data) {
    if (!data) return -1;
    // From the next key upward, then from 0: never over a live entry.
    for (uint32_t i = 0; i < kKeyLimit; ++i) {
        const uint32_t key = (next_ + i) % kKeyLimit;
        if (entries_.count(static_cast<uint16_t>(key))) continue;
        entries_[static_cast<uint16_t>(key)] = std::move(data);
        next_ = key + 1;
        return static_cast<int32_t>(key);
    }
    return -1;
}

void CZtextHyperLinkMap::Put(uint16_t key, std::unique_ptr<CZtextActionData> data) {
    if (!data) return;
    entries_[key] = std::move(data);
    if (key >= next_) next_ = key + 1u;
}

void CZtextHyperLinkMap::Release(uint16_t key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    if (--it->second->useCount <= 0) entries_.erase(it);
}

void CZtextHyperLinkMap::RemoveAll() {
    entries_.clear();
    next_ = 0;
}

CZtextActionData* CZtextHyperLinkMap::Lookup(uint16_t key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.get();
}

}  // namespace richtext
