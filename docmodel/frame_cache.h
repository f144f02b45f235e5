#pragma once
// Decoded frames of binary items and the cache that bounds their memory.
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include "docmodel/metafile_bits.h"
#include "platform/image.h"
#include "types/wintypes.h"

namespace docmodel {

class CVelmarCacheItem;
class FrameCache;

// Bytes a decoded picture counts for: rows of its source depth padded to 32 bits.
int PictureDataSize(const platform::Picture* picture);
// The mean colour (COLORREF) of about 5 x 5 points spread over the picture; 0 for an empty one.
COLORREF PictureAverageColour(const platform::Picture& picture);

class CCacheItemFrame {
  public:
    // A decoded frame; `data` is the request's key data, copied.
    CCacheItemFrame(int frameIndex, uint32_t key, std::unique_ptr<platform::Picture> bitmap, const RECT& rect,
                    std::span<const uint8_t> data);
    // The item's metafile frame.
    explicit CCacheItemFrame(std::unique_ptr<MetafileBits> metafile);
    ~CCacheItemFrame();
    CCacheItemFrame(const CCacheItemFrame&) = delete;
    CCacheItemFrame& operator=(const CCacheItemFrame&) = delete;

    // Replaces the bitmap (null frees it); usage starts again at 0.
    void SetBitmap(std::unique_ptr<platform::Picture> bitmap);
    // 0: another key or data, or no bitmap; 1: the bitmap is exactly width x height; 2: like, other size.
    int Match(int frameIndex, uint32_t key, std::span<const uint8_t> data, int width, int height) const;

    platform::Picture* Bitmap() const { return bitmap_.get(); }
    uint32_t Key() const { return key_; }
    int FrameIndex() const { return frameIndex_; }
    const RECT& Rect() const { return rect_; }
    int Value() const { return 0; }
    std::span<const uint8_t> Data() const { return data_; }
    bool IsMetafileFrame() const { return metafileFrame_; }
    MetafileBits* Metafile() const { return metafile_.get(); }
    void SetMetafile(std::unique_ptr<MetafileBits> metafile) { metafile_ = std::move(metafile); }

    int usage = 0;     // kept by the frame cache
    int byteSize = 0;  // PictureDataSize of the bitmap

  private:
    friend class FrameCache;
    FrameCache* cache_ = nullptr;  // the cache that counts this frame, told when the frame goes
    int frameIndex_ = 0;
    uint32_t key_ = 0;
    std::unique_ptr<platform::Picture> bitmap_;
    RECT rect_{};
    std::vector<uint8_t> data_;
    bool metafileFrame_ = false;
    std::unique_ptr<MetafileBits> metafile_;
};

// Keeps the total byte size of the frames handed out for drawing within a budget by freeing the least
// used ones. Frames and items belong to their items and tables; the cache only refers to them, and a
// frame that goes, or a cache that goes first, undoes the reference.
class FrameCache {
  public:
    static constexpr int64_t kDefaultBudget = 30'000'000;

    explicit FrameCache(int64_t budget = kDefaultBudget) : budget_(budget) {}
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    int64_t Budget() const { return budget_; }
    void SetBudget(int64_t budget) { budget_ = budget; }

    void Touch(CCacheItemFrame* frame, CVelmarCacheItem* item);
    int64_t CheckBudget(bool evict, const CCacheItemFrame* keep);
    int64_t EvictLeastUsed(const CCacheItemFrame* keep);
    void AgeAll();
    int64_t RemoveFrame(const CCacheItemFrame* frame);
    int64_t RemoveItem(const CVelmarCacheItem* item);

    int GetCount() const { return static_cast<int>(entries_.size()); }
    int64_t TotalBytes() const;

  private:
    struct Entry {
        CCacheItemFrame* frame;
        CVelmarCacheItem* item;
    };
    std::list<Entry> entries_;
    int64_t budget_;
};

}  // namespace docmodel
