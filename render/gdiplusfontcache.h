#pragma once
// The fonts of the anti-aliased painters, shared by those given one render context: a small set kept
// sorted by the bytes of their LOGFONT, the least used evicted first.
#include <array>
#include <memory>
#include <vector>

#include "platform/font.h"
#include "platform/gdi.h"

namespace render {

class ZGdiplusFontCache {
  public:
    explicit ZGdiplusFontCache(int capacity = 10);
    ZGdiplusFontCache(const ZGdiplusFontCache&) = delete;
    ZGdiplusFontCache& operator=(const ZGdiplusFontCache&) = delete;

    // The font of the request, made on a miss. Use counts only grow.
    platform::Font GetFont(const platform::LOGFONTA& lf);
    void Clear();
    int Count() const { return int(entries_.size()); }
    int Capacity() const { return capacity_; }
    // Use count of a cached font, 0 when it is not cached.
    int UseCount(const platform::LOGFONTA& lf) const;

  private:
    struct Entry {
        int useCount = 0;
        std::array<uint8_t, platform::kLogFontBytes> key{};
        platform::Font font;
    };
    std::vector<std::unique_ptr<Entry>> entries_;  // ascending by key bytes
    // The two entries asked for last (texts switch between two faces), checked before the search.
    std::array<Entry*, 2> recent_{};
    int capacity_;
};

}  // namespace render
