/*
 * Keeps fonts by the bytes of their LOGFONTA, up to a fixed number. GetFont tries the two most
 * recent entries, then does a binary search of entries_, which must stay sorted by key. A miss on
 * a full cache drops the least used entry before the new one is built.
 */
#include "render/gdiplusfontcache.h"

#include <algorithm>

namespace render {

ZGdiplusFontCache::ZGdiplusFontCache(int capacity) : capacity_(std::max(1, capacity)) {
    platform::InitFontService();
}

platform::Font ZGdiplusFontCache::GetFont(const platform::LOGFONTA& lf) {
    const auto key = platform::LogFontBytes(lf);
    for (Entry* e : recent_)
        if (e && e->key == key) {
            ++e->useCount;
            // The found entry moves to the front and the other recent one takes second place.
            recent_ = {e, e == recent_[0] ? recent_[1] : recent_[0]};
            return e->font;
        }
    auto less = [](const std::unique_ptr<Entry>& e, const decltype(key)& k) { return e->key < k; };
    auto at = std::lower_bound(entries_.begin(), entries_.end(), key, less);
    if (at != entries_.end() && (*at)->key == key) {
        ++(*at)->useCount;
        recent_ = {at->get(), recent_[0]};
        return (*at)->font;
    }
    if (int(entries_.size()) >= capacity_) {
        // The least used goes; among equals the one whose key sorts first.
        auto victim = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a->useCount < b->useCount;
        });
        // recent_ holds raw pointers into entries_, so it is cleared before the erase can leave
        // one dangling.
        recent_ = {};
        entries_.erase(victim);
        // The erase invalidated the earlier position.
        at = std::lower_bound(entries_.begin(), entries_.end(), key, less);
    }
    auto entry = std::make_unique<Entry>();
    entry->useCount = 1;
    entry->key = key;
    entry->font = platform::Font::FromLogFont(lf, platform::FontRendering::Smooth);
    platform::Font font = entry->font;
    recent_ = {entry.get(), recent_[0]};
    entries_.insert(at, std::move(entry));
    return font;
}

void ZGdiplusFontCache::Clear() {
    recent_ = {};
    entries_.clear();
}

int ZGdiplusFontCache::UseCount(const platform::LOGFONTA& lf) const {
    const auto key = platform::LogFontBytes(lf);
    for (const auto& e : entries_)
        if (e->key == key) return e->useCount;
    return 0;
}

}  // namespace render
