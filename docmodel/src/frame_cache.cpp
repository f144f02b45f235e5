/*
 * Keeps decoded pictures within a memory budget. A frame carries its bitmap, byte size and use
 * count; the cache adds up the sizes and drops the least used frames once the budget is passed.
 * Touch is the way in: it registers a frame or counts another use, and may evict others while
 * doing so. The cache holds plain pointers and does not own the frames, so whichever of the two
 * dies first clears the link held by the other.
 */
#include "docmodel/frame_cache.h"

#include <algorithm>

#include "docmodel/bin_cache.h"

namespace docmodel {

namespace {
constexpr int kUsageCeiling = 0xFFFFFF;
}

int PictureDataSize(const platform::Picture* picture) {
    if (!picture || picture->IsEmpty()) return 0;
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which take 16 bytes. The
    // 64-bit arithmetic lets a huge picture reach the clamp below instead of overflowing.
    const int64_t stride = (int64_t{picture->BitsPerPixel()} * picture->Width() + 31) / 32 * 4;
    return static_cast<int>(std::min<int64_t>(stride * picture->Height(), INT32_MAX));
}

COLORREF PictureAverageColour(const platform::Picture& picture) {
    const int w = picture.Width(), h = picture.Height();
    // Samples a coarse grid: a width of 100 gives step 20 and columns 10, 30, 50, 70 and 90. The
    // minimum of 1 keeps the loops advancing when a side is shorter than 5.
    const int stepX = std::max(w / 5, 1), stepY = std::max(h / 5, 1);
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = stepY / 2; y < h; y += stepY)
        for (int x = stepX / 2; x < w; x += stepX) {
            const uint32_t p = picture.Pixel(x, y);
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
            ++n;
        }
    if (n == 0) return 0;
    return RGB(static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n));
}

CCacheItemFrame::CCacheItemFrame(int frameIndex, uint32_t key, std::unique_ptr<platform::Picture> bitmap,
                                 const RECT& rect, std::span<const uint8_t> data)
    : frameIndex_(frameIndex), key_(key), rect_(rect), data_(data.begin(), data.end()) {
    if (bitmap) SetBitmap(std::move(bitmap));
}

CCacheItemFrame::CCacheItemFrame(std::unique_ptr<MetafileBits> metafile)
    : metafileFrame_(true), metafile_(std::move(metafile)) {}

CCacheItemFrame::~CCacheItemFrame() {
    if (cache_) cache_->RemoveFrame(this);
}

void CCacheItemFrame::SetBitmap(std::unique_ptr<platform::Picture> bitmap) {
    bitmap_ = std::move(bitmap);
    usage = 0;
    byteSize = PictureDataSize(bitmap_.get());
}

// Returns 0 for a different source or no bitmap, 1 for the same source at exactly the asked size,
// and 2 for the same source at another size or when no size is asked.
int CCacheItemFrame::Match(int, uint32_t key, std::span<const uint8_t> data, int width, int height) const {
    if (key != key_ || !bitmap_) return 0;
    if (data.size() != data_.size() || !std::equal(data.begin(), data.end(), data_.begin())) return 0;
    if (width > 0 && height > 0 && bitmap_->Width() == width && bitmap_->Height() == height) return 1;
    return 2;
}

FrameCache::~FrameCache() {
    for (const auto& e : entries_) e.frame->cache_ = nullptr;
}

int64_t FrameCache::TotalBytes() const {
    int64_t total = 0;
    for (const auto& e : entries_) total += e.frame->byteSize;
    return total;
}

void FrameCache::Touch(CCacheItemFrame* frame, CVelmarCacheItem* item) {
    if (!frame) return;
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.frame == frame; });
    if (it != entries_.end()) {
        // Old heavy use fades, so that a picture drawn often long ago can leave.
        if (frame->usage >= kUsageCeiling) AgeAll();
        if (frame->usage >= kUsageCeiling) frame->usage >>= 8;
        // A count of 0 means a fresh bitmap or a faded count, so the byte total may have changed
        // since the last check.
        if (frame->usage == 0) CheckBudget(true, frame);
        ++frame->usage;
        return;
    }
    // A frame is counted by one cache: the one that handed it out last.
    if (frame->cache_) frame->cache_->RemoveFrame(frame);
    frame->cache_ = this;
    entries_.push_back({frame, item});
    // Runs after the insertion so that the total includes this frame, which is exempt because its
    // count may still be 0.
    CheckBudget(true, frame);
    ++frame->usage;
}

int64_t FrameCache::CheckBudget(bool evict, const CCacheItemFrame* keep) {
    const int64_t total = TotalBytes();
    if (evict && total > budget_) return EvictLeastUsed(keep);
    return total;
}

int64_t FrameCache::EvictLeastUsed(const CCacheItemFrame* keep) {
    for (;;) {
        const Entry* victim = nullptr;
        for (const auto& e : entries_)
            if (e.frame != keep && e.frame->byteSize > 0 &&
                (!victim || e.frame->usage < victim->frame->usage))
                victim = &e;
        if (!victim) return 0;
        // Both pointers are copied out because RemoveFrame destroys the entry that victim points
        // to.
        CCacheItemFrame* frame = victim->frame;
        CVelmarCacheItem* item = victim->item;
        frame->SetBitmap(nullptr);
        RemoveFrame(frame);
        if (item) item->RemoveFrame(frame);
        const int64_t total = TotalBytes();
        if (total <= budget_) return total;
    }
}

void FrameCache::AgeAll() {
    for (auto& e : entries_) e.frame->usage >>= 8;
}

int64_t FrameCache::RemoveFrame(const CCacheItemFrame* frame) {
    entries_.remove_if([&](const Entry& e) {
        if (e.frame != frame) return false;
        e.frame->cache_ = nullptr;
        return true;
    });
    return TotalBytes();
}

int64_t FrameCache::RemoveItem(const CVelmarCacheItem* item) {
    entries_.remove_if([&](const Entry& e) {
        if (e.item != item) return false;
        e.frame->cache_ = nullptr;
        return true;
    });
    return TotalBytes();
}

}  // namespace docmodel
