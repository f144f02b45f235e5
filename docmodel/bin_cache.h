#pragma once
// The document's table of binary items: every picture, metafile, sound and movie block it carries,
// kept once and referred to by a 16-bit id (1..65533).
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/kfile.h"
#include "base/kstring.h"
#include "docmodel/frame_cache.h"
#include "docmodel/kwstring.h"
#include "docmodel/metafile_bits.h"
#include "platform/image.h"
#include "types/wintypes.h"

namespace docmodel {

// Item kinds with a meaning of their own here.
enum : uint16_t {
    kBinKindBmp = 2,
    kBinKindJpeg = 4,
    kBinKindTga = 7,
    kBinKindPcx = 8,
    kBinKindImageList = 17,
    kBinKindMetafile = 21,
    kBinKindUnknown = 65535,
};

constexpr uint16_t kBinMaxId = 65533;

// Drawing flags of a frame request.
enum : uint32_t {
    kFrameFlagGdiPlus = 0x80,
    kFrameFlagNaturalSize = 0x2000,
    kFrameKeyMask = 0x70BC,
};

base::KString FormatNameOfKind(int kind);

struct BinPictureInfo {
    uint16_t kind = 0;
    uint16_t frameCount = 0;
    uint32_t flags = 0;  // 0x10000000: two or more frames
    uint32_t width = 0;
    uint32_t height = 0;
};

class CVelmarCacheItem {
  public:
    CVelmarCacheItem() = default;
    CVelmarCacheItem(uint16_t kind, uint16_t flags, uint16_t id, std::vector<uint8_t> data,
                     const KWString& name);
    virtual ~CVelmarCacheItem();
    CVelmarCacheItem(const CVelmarCacheItem&) = delete;
    CVelmarCacheItem& operator=(const CVelmarCacheItem&) = delete;

    // Kind, flags, id, data, names, reference count and resample flag; not the temporary file, crop,
    // size or frames.
    virtual void CopyFrom(const CVelmarCacheItem& other);
    // Frees the data; the temporary file goes with it.
    virtual void Clear();
    virtual CCacheItemFrame* FindFrame(int frameIndex, uint32_t key, std::span<const uint8_t> data, int width,
                                       int height) const;
    virtual BOOL GetFrameRect(int frameIndex, RECT& rect) const;
    virtual BOOL IsEmpty() const { return (flags_ & 1) == 0; }
    virtual uint16_t GetKind() const { return kind_; }
    virtual const uint8_t* GetData() const { return data_.empty() ? nullptr : data_.data(); }
    virtual int GetDataSize() const { return static_cast<int>(data_.size()); }
    // A new frame holding the picture decoded whole; null unless the request came through the GDI+
    // painter (flags 0x80), and null when the data does not decode (remembered, see DecodeFailed).
    virtual CCacheItemFrame* DecodeFrame(int frameIndex, RECT& rect, uint32_t flags,
                                         std::span<const uint8_t> data);
    // The picture to draw into `target`, owned by a frame of the item and valid until the next request
    // that may evict. `gdiplusPainter` tells whether the request comes through the GDI+ painter.
    virtual platform::Picture* CreateBitmapForRect(int frameIndex, const RECT& target, uint32_t flags,
                                                   bool gdiplusPainter, std::span<const uint8_t> data,
                                                   uint32_t options);
    // A new metafile made from the data on every call; the caller owns it.
    virtual std::unique_ptr<MetafileBits> CreateMetafile() const;
    // The item's own metafile, made once and kept in its metafile frame; null when the data is none.
    virtual const MetafileBits* GetMetafile();
    virtual BOOL GetTransparency(int frameIndex, BOOL alphaOnly);

    // The whole picture decoded, without making a frame; null when there is no data or it does not
    // decode.
    std::unique_ptr<platform::Picture> CreateBitmap();
    BOOL GetPictureInfo(BinPictureInfo& info);
    BOOL GetCropRect(RECT& rect) const;
    int GetFrameValue(int frameIndex) const;
    COLORREF GetFrameAverageColour() const;
    // Path of a copy of the data in the private temporary folder, made on the first call.
    base::KString GetTempFileName();
    // A read-only stream over a copy of the data, at its start; null without data. The item's data
    // may change or go while the stream is read.
    std::unique_ptr<base::KMemoryFile> OpenDataStream() const;

    void AddFrame(std::unique_ptr<CCacheItemFrame> frame);
    void RemoveFrame(CCacheItemFrame* frame);
    // The cache that bounds the frames handed out for drawing (the item's table gives its own); none:
    // the frames are kept by the item alone, unbounded.
    void SetFrameCache(FrameCache* cache);
    FrameCache* GetFrameCache() const { return frameCache_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    CCacheItemFrame* FrameAt(int i) const { return frames_.at(i).get(); }

    std::span<const uint8_t> Data() const { return data_; }
    uint16_t GetId() const { return id_; }
    uint16_t GetFlags() const { return flags_; }
    const KWString& GetName() const { return name_; }
    const base::KString& GetFormatName() const { return formatName_; }
    const base::KString& GetTempPath() const { return tempPath_; }
    int GetReferenceCount() const { return refCount_; }
    void AddReference() { ++refCount_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    BOOL ResampleAllowed() const { return resample_; }
    // True once the data was found not to decode; later requests do not try again.
    bool DecodeFailed() const { return decodeFailed_; }
    // A decode of the data as it stands, made elsewhere (see PictureDecodeAhead): the next decode takes
    // its result instead of decoding, or decodes itself when it brings none. Dropped with the data.
    void SetDecodedAhead(std::future<std::optional<platform::Picture>> decoded) {
        ahead_ = std::move(decoded);
    }
    bool HasDecodedAhead() const { return ahead_.valid(); }
    void SetCropMargins(int left, int right, int top, int bottom) {
        crop_ = {left, right, top, bottom};
        info_.reset();
    }
    // The margins as set, negative ones included (a negative margin pads the picture's side).
    void GetCropMargins(int& left, int& right, int& top, int& bottom) const {
        left = crop_.left, right = crop_.right, top = crop_.top, bottom = crop_.bottom;
    }

  private:
    std::optional<platform::Picture> DecodeWhole();
    void DeleteTempFile();

    KWString name_;
    base::KString formatName_;
    base::KString tempPath_;
    uint16_t kind_ = 0;
    uint16_t flags_ = 0;
    uint16_t id_ = 0;
    int refCount_ = 0;
    std::vector<uint8_t> data_;
    int width_ = 0;
    int height_ = 0;
    BOOL resample_ = 0;
    bool decodeFailed_ = false;
    std::optional<BinPictureInfo> info_;  // what GetPictureInfo found, kept until the data or crop change
    std::vector<std::unique_ptr<CCacheItemFrame>> frames_;
    struct {
        int left = 0, right = 0, top = 0, bottom = 0;
    } crop_;
    std::future<std::optional<platform::Picture>> ahead_;
    FrameCache* frameCache_ = nullptr;
};

class CVelmarDocBinCache {
  public:
    // The frames of the table's items are bounded by `frames`; none: by a cache of the table's own.
    explicit CVelmarDocBinCache(std::shared_ptr<FrameCache> frames = nullptr);
    virtual ~CVelmarDocBinCache();
    CVelmarDocBinCache(const CVelmarDocBinCache&) = delete;
    CVelmarDocBinCache& operator=(const CVelmarDocBinCache&) = delete;

    // The id of the new item, or of an item with equal bytes and kind; 0 when the table is full. A zero,
    // out-of-range or already used id is replaced by the next free one.
    uint16_t AddItem(std::vector<uint8_t> data, uint16_t kind, uint16_t flags, const KWString& name,
                     uint16_t id);
    uint16_t AddFile(const base::KString& path, const char16_t* name);
    uint16_t AddCopyOf(const CVelmarCacheItem* item);
    CVelmarCacheItem* FindItem(int id) const { return GetItem(IndexOfId(id)); }
    int IndexOfId(int id) const;
    CVelmarCacheItem* GetItem(int index) const;
    int GetCount() const { return static_cast<int>(items_.size()); }
    uint16_t FindEqualItem(std::span<const uint8_t> data, int kind) const;
    uint16_t NextFreeId() const;
    uint16_t Append(std::unique_ptr<CVelmarCacheItem> item);
    void AddReference(int id);
    COLORREF GetItemAverageColour(int id) const;
    void RemoveAll();
    virtual int CopyFrom(const CVelmarDocBinCache& other);
    // Moves the items' frames under `frames` (none: a cache of the table's own), so that tables given
    // one cache share its budget. The frames decoded so far stay, counted again as they are drawn.
    void SetFrameCache(std::shared_ptr<FrameCache> frames);
    FrameCache& Frames() const { return *frames_; }
    const std::shared_ptr<FrameCache>& SharedFrames() const { return frames_; }

  private:
    std::shared_ptr<FrameCache> frames_;
    std::vector<std::unique_ptr<CVelmarCacheItem>> items_;
};

}  // namespace docmodel
