/*
 * Keeps the pictures of a document as raw bytes under 16-bit ids and turns them into bitmaps,
 * metafiles or temporary files on request. The table answers with the id of an equal item when it
 * has one, and otherwise appends a new item under a free id. An item decodes its bytes when they
 * are needed, or picks up a result decoded ahead, and keeps bitmaps and metafiles as frames that
 * later calls look up again. The sizes, the picture info and the temporary file belong to the
 * current bytes and go when Clear drops them. The items of a table share one frame cache, which is
 * told of an item's end before the table destroys it.
 */
#include "docmodel/bin_cache.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "base/kfile.h"
#include "base/paths.h"
#include "docmodel/image_kit.h"
#include "docmodel/picture_type.h"
#include "platform/files.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "platform/tempdir.h"

namespace docmodel {

using base::GetFileExtension;
using base::KFile;
using base::KMemoryFile;
using base::KString;

namespace {

// Running number of the temporary file names of this process.
int g_tempFileCounter = 1;

// Set in the flags of a picture's info when its decode finds two or more frames.
constexpr uint32_t kManyFramesFlag = 0x10000000;

// The size in pixels at 96 per inch of a metafile that gives its size, else the extent of its bounds
// in its own units; none when the bytes are no metafile or the size is empty.
std::optional<SIZE> MetafilePixelSize(std::span<const uint8_t> data) {
    const platform::MetafileInfo info = platform::QueryMetafile(data);
    if (info.kind == platform::MetafileKind::None) return std::nullopt;
    // A himetric unit is 0.01 mm, so 2540 of them make an inch; adding 1270, half the divisor,
    // rounds to the nearest pixel. A width of 21000 gives 2017270 / 2540, which is 794.
    const auto pixels = [](int64_t himetric) { return (std::abs(himetric) * 96 + 1270) / 2540; };
    const RECT& b = info.bounds;
    // The edges are subtracted in 64 bits because the difference of two 32-bit values may not fit
    // in 32, and the absolute value accepts bounds stored the wrong way round.
    int64_t cx = std::abs(int64_t{b.right} - b.left), cy = std::abs(int64_t{b.bottom} - b.top);
    // Both sides of the given size must be non-zero; otherwise the bounds decide both.
    if (info.sizeHimetric.cx && info.sizeHimetric.cy) {
        cx = pixels(info.sizeHimetric.cx);
        cy = pixels(info.sizeHimetric.cy);
    }
    if (cx <= 0 || cy <= 0 || cx > INT_MAX || cy > INT_MAX) return std::nullopt;
    return SIZE{static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
}

// Only letters and digits of a stored name's extension reach a file name, so that no name can lead
// outside the temporary folder.
std::string SafeExtension(const KString& ansiName) {
    KString ext;
    GetFileExtension(ansiName, ext);
    std::string safe;
    for (char c : std::string_view(ext)) {
        // isalnum is defined for unsigned char values, not for negative ones. The test against
        // 0x80 comes first so that the locale cannot let further letters in. At most 8 characters
        // are kept, and an extension of "j/p g" would become "jpg".
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u) && safe.size() < 8) safe.push_back(c);
    }
    return safe;
}

}  // namespace

KString FormatNameOfKind(int kind) {
    switch (kind) {
        case 2:
            return "BMP";
        case 4:
            return "JPEG";
        case 10:
            return "XBM";
        case 11:
            return "XPM";
        case 12:
            return "PNG";
        case 13:
            return "PBM";
        case 14:
            return "PGM";
        case 15:
            return "PPM";
        case 21:
            return "EMF";
        default:
            return "";
    }
}

// --- items ---------------------------------------------------------------------------------------------

CVelmarCacheItem::CVelmarCacheItem(uint16_t kind, uint16_t flags, uint16_t id, std::vector<uint8_t> data,
                                   const KWString& name)
    : name_(name),
      formatName_(FormatNameOfKind(kind)),
      kind_(kind),
      flags_(flags),
      id_(id),
      data_(std::move(data)),
      resample_(1) {}

// Clear also deletes the temporary file, so a path from GetTempFileName is good for no longer than
// the item.
CVelmarCacheItem::~CVelmarCacheItem() {
    frames_.clear();
    Clear();
}

// Runs from the destructor too, hence the form of remove that reports through an error code
// instead of throwing. The path is forgotten even if the deletion fails, and the next
// GetTempFileName writes a new file.
void CVelmarCacheItem::DeleteTempFile() {
    if (tempPath_.IsEmpty()) return;
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(tempPath_.str()), ec);
    tempPath_.Empty();
}

// Takes over the stored data and its description, not the decoded state: sizes and info are worked
// out again here when needed. The other item must not be this one, since Clear drops the bytes
// before they are copied.
void CVelmarCacheItem::CopyFrom(const CVelmarCacheItem& other) {
    kind_ = other.kind_;
    flags_ = other.flags_;
    id_ = other.id_;
    Clear();
    data_ = other.data_;
    name_ = other.name_;
    formatName_ = other.formatName_;
    refCount_ = other.refCount_;
    resample_ = other.resample_;
}

void CVelmarCacheItem::Clear() {
    // The copy on disk is of the data being dropped; nothing would find it again.
    DeleteTempFile();
    data_.clear();
    data_.shrink_to_fit();
    // A result decoded ahead belongs to the old bytes. Left in place, DecodeWhole would return the
    // former picture for the new data.
    ahead_ = {};
    width_ = height_ = 0;
    // New bytes deserve a new attempt, even if the old ones could not be decoded.
    decodeFailed_ = false;
    info_.reset();
}

// The first match wins. The frame still belongs to the item, so the pointer goes stale once the
// frame is removed, which adding another frame can cause.
CCacheItemFrame* CVelmarCacheItem::FindFrame(int frameIndex, uint32_t key, std::span<const uint8_t> data,
                                             int width, int height) const {
    for (const auto& f : frames_)
        if (f->Match(frameIndex, key, data, width, height) == 1) return f.get();
    return nullptr;
}

// Maps the frame's place in the picture onto the rectangle passed in. In a picture 200 wide, a
// frame starting at 50 lands at 100 + 50 * 400 / 200 = 200 when the rectangle runs from 100 to
// 500. Until the picture's size is known the answer is 0 and the rectangle stays as it was.
BOOL CVelmarCacheItem::GetFrameRect(int frameIndex, RECT& rect) const {
    const CCacheItemFrame* f = FindFrame(frameIndex, 0, {}, -1, -1);
    if (!f || width_ <= 0 || height_ <= 0) return 0;
    const RECT r = rect, fr = f->Rect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    rect = {r.left + fr.left * w / width_, r.top + fr.top * h / height_, r.left + fr.right * w / width_,
            r.top + fr.bottom * h / height_};
    return 1;
}

std::unique_ptr<KMemoryFile> CVelmarCacheItem::OpenDataStream() const {
    if (data_.empty()) return nullptr;
    return std::make_unique<KMemoryFile>(std::span<const uint8_t>(data_));
}

// Gives the whole picture, cropped. A failure is remembered, so undecodable bytes cost one attempt
// until Clear. Nothing is stored as a frame here; that is up to the caller.
std::optional<platform::Picture> CVelmarCacheItem::DecodeWhole() {
    if (data_.empty() || decodeFailed_) return std::nullopt;
    std::optional<platform::Picture> picture;
    bool decoded = false;
    // A result decoded ahead can be fetched once. If fetching it throws, decoded stays false and
    // the bytes are decoded here instead; a result that arrives empty counts as a failed decode
    // and is not tried again.
    if (ahead_.valid()) {
        try {
            picture = ahead_.get();
            decoded = true;
        } catch (const std::exception&) {
            // A decode dropped before it ran, or one that ran out of memory, brings nothing.
        }
        ahead_ = {};
    }
    // These two kinds go by the stored kind to a decoder of their own, while the platform's
    // decoder is given nothing but the bytes.
    if (!decoded && (kind_ == kBinKindTga || kind_ == kBinKindPcx)) {
        picture = DecodeImageBytesToBitmap(data_, kind_);
    } else if (!decoded) {
        if (const auto stream = OpenDataStream()) picture = platform::DecodePicture(stream->Bytes());
    }
    if (!picture || picture->IsEmpty()) {
        decodeFailed_ = true;
        return std::nullopt;
    }
    // The size before cropping is what gets stored, and it has to be stored first: GetCropRect
    // measures from the right and bottom edges with it.
    width_ = picture->Width();
    height_ = picture->Height();
    RECT crop;
    if (GetCropRect(crop)) {
        // The crop rectangle's right and bottom are inclusive.
        if (auto c =
                picture->Crop(crop.left, crop.top, crop.right - crop.left + 1, crop.bottom - crop.top + 1))
            picture = std::move(c);
    }
    return picture;
}

// The frame index and key merely label the new frame: the whole picture is decoded whichever index
// is asked for. Without kFrameFlagGdiPlus nothing is decoded, and rect comes back empty in every
// case.
CCacheItemFrame* CVelmarCacheItem::DecodeFrame(int frameIndex, RECT& rect, uint32_t flags,
                                               std::span<const uint8_t> data) {
    rect = {};
    if (data_.empty() || !(flags & kFrameFlagGdiPlus)) return nullptr;
    auto picture = DecodeWhole();
    if (!picture) return nullptr;
    auto owned = std::make_unique<CCacheItemFrame>(frameIndex, flags & kFrameKeyMask, nullptr, rect, data);
    CCacheItemFrame* frame = owned.get();
    // Ownership moves into the list but the frame itself stays where it is, so the pointer taken
    // before the move remains good.
    AddFrame(std::move(owned));
    frame->SetBitmap(std::make_unique<platform::Picture>(std::move(*picture)));
    return frame;
}

// Decodes afresh and gives the picture to the caller, without looking at the stored frames or
// adding to them.
std::unique_ptr<platform::Picture> CVelmarCacheItem::CreateBitmap() {
    auto picture = DecodeWhole();
    return picture ? std::make_unique<platform::Picture>(std::move(*picture)) : nullptr;
}

// Looks for a fitting frame, decodes one if there is none, and scales it to the target unless the
// flags or options ask for the natural size. The bitmap belongs to the frame, so the caller must
// not delete it or keep it beyond the frame's life.
platform::Picture* CVelmarCacheItem::CreateBitmapForRect(int frameIndex, const RECT& target, uint32_t flags,
                                                         bool gdiplusPainter, std::span<const uint8_t> data,
                                                         uint32_t options) {
    const int width = target.right - target.left, height = target.bottom - target.top;
    if (width <= 0 || height <= 0) return nullptr;
    if (options & 1) flags |= kFrameFlagNaturalSize;
    const bool resample = !(flags & kFrameFlagNaturalSize) && !(options & 4);
    uint32_t key = flags & kFrameKeyMask;
    if (gdiplusPainter) key |= kFrameFlagGdiPlus;
    // How the bitmap is to be scaled becomes part of the key, so that the lookup can tell a frame
    // in its natural size from one resampled to a target.
    if (!resample)
        key |= 0x2000;
    else if (flags & (0x10000000 | 0x40000000))
        key |= 0x4000;
    else
        key |= 0x3000;

    CCacheItemFrame* frame = nullptr;
    if (!frames_.empty()) {
        // Looked up by the size the frame is drawn at: the decoded, cropped picture's own size unless it
        // is resampled to the target (which a failed resize stops for good).
        int drawnWidth = width, drawnHeight = height;
        if (!resample || !resample_) {
            RECT crop;
            const bool cropped = GetCropRect(crop);
            drawnWidth = cropped ? crop.right - crop.left + 1 : width_;
            drawnHeight = cropped ? crop.bottom - crop.top + 1 : height_;
        }
        frame = FindFrame(frameIndex, key, data, drawnWidth, drawnHeight);
    }
    if (!frame || !frame->Bitmap()) {
        RECT scratch;
        // DecodeFrame gives null for a key without kFrameFlagGdiPlus, so such a call succeeds only
        // when a stored frame already fits.
        frame = DecodeFrame(frameIndex, scratch, key | (flags & 1), data);
    }
    if (!frame || !frame->Bitmap()) return nullptr;

    platform::Picture* bitmap = frame->Bitmap();
    // The scaled picture replaces the decoded one in the frame. Another target size therefore
    // starts from the item's bytes again when no frame of that size is stored.
    if (resample_ && resample && (bitmap->Width() != width || bitmap->Height() != height)) {
        if (auto scaled = bitmap->Resampled(width, height)) {
            *bitmap = std::move(*scaled);
            // The frame's size in bytes has to follow the new bitmap before the frame is passed to
            // the shared cache below.
            frame->byteSize = PictureDataSize(bitmap);
        } else {
            // Remembered for the whole item: later calls skip the scaling and return the picture
            // in its own size.
            resample_ = 0;
        }
    }
    if (frameCache_) frameCache_->Touch(frame, this);
    return bitmap;
}

std::unique_ptr<MetafileBits> CVelmarCacheItem::CreateMetafile() const {
    return MakeMetafileFromBytes(data_);
}

// One frame holds the metafile for all callers, and the pointer belongs to it. If the bytes gave
// no metafile, the frame stays in the list empty and the next call tries again.
const MetafileBits* CVelmarCacheItem::GetMetafile() {
    auto it =
        std::find_if(frames_.begin(), frames_.end(), [](const auto& f) { return f->IsMetafileFrame(); });
    CCacheItemFrame* frame = nullptr;
    if (it == frames_.end()) {
        auto owned = std::make_unique<CCacheItemFrame>(nullptr);
        frame = owned.get();
        AddFrame(std::move(owned));
    } else {
        frame = it->get();
    }
    if (!frame->Metafile()) frame->SetMetafile(MakeMetafileFromBytes(data_));
    return frame->Metafile();
}

// A stored frame answers at once. Without one the picture is decoded just for this question and
// not kept, so asking before anything is drawn is expensive.
BOOL CVelmarCacheItem::GetTransparency(int frameIndex, BOOL) {
    if (const CCacheItemFrame* f = FindFrame(frameIndex, flags_ & kFrameKeyMask, {}, -1, -1))
        return f->Bitmap()->HasAlpha() ? 1 : 0;
    auto picture = DecodeWhole();
    return picture && picture->HasAlpha() ? 1 : 0;
}

namespace {

// What a picture of one frame answers before it is decoded.
BinPictureInfo StillInfo(uint16_t kind, int width, int height) {
    BinPictureInfo info;
    info.kind = kind;
    info.frameCount = 1;
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    return info;
}

}  // namespace

// Tries the cheap ways first: the head of a metafile, then the header of a still, then a full
// decode. Whichever succeeds fills info_, which answers from then on until Clear.
BOOL CVelmarCacheItem::GetPictureInfo(BinPictureInfo& info) {
    // Asked for every time a page with the picture is laid out: the whole decode happens once.
    if (!info_ && kind_ == kBinKindMetafile) {
        // A metafile is not decoded: its size comes from its head or its records' window.
        const std::optional<SIZE> size = MetafilePixelSize(data_);
        if (!size) return 0;
        width_ = size->cx;
        height_ = size->cy;
        info_ = StillInfo(kind_, width_, height_);
    }
    // A picture that already failed to decode skips its header, however good that looks. It goes
    // on to DecodeWhole, which gives up at once, and the answer is 0.
    if (!info_ && !decodeFailed_ && kind_ != kBinKindTga && kind_ != kBinKindPcx) {
        // Stills tell their size in their header: the pixels are decoded once, when first drawn.
        const platform::ImageFormat format = platform::SniffImageFormat(data_);
        // Other formats are left to the decode, which also counts frames. The limit of 2^26 pixels
        // lets 8192 by 8192 through and sends 8193 by 8192 to the decode.
        const std::optional<std::pair<int, int>> size =
            format == platform::ImageFormat::Png || format == platform::ImageFormat::Jpeg ||
                    format == platform::ImageFormat::Bmp
                ? platform::PictureSize(data_)
                : std::nullopt;
        // Very large ones go the decoding road, which knows whether they can be had at all.
        if (size && int64_t{size->first} * size->second <= int64_t{1} << 26) {
            // Set before the crop is asked for, because GetCropRect derives its right and bottom
            // edges from these two.
            width_ = size->first;
            height_ = size->second;
            // The size a decode gives: cropped as DecodeWhole crops, the whole picture when the crop
            // leaves nothing.
            int w = width_, h = height_;
            RECT crop;
            if (GetCropRect(crop)) {
                const int64_t l = std::max(crop.left, 0), t = std::max(crop.top, 0);
                // Adding 1 turns the inclusive edge into an exclusive one, in 64 bits so that the
                // largest int cannot overflow. A picture 100 wide with 20 cut off on the left and
                // 10 on the right has edges 20 and 89, so r is 90 and the width 70.
                const int64_t r = std::min<int64_t>(int64_t{crop.right} + 1, width_);
                const int64_t b = std::min<int64_t>(int64_t{crop.bottom} + 1, height_);
                if (r > l && b > t) w = int(r - l), h = int(b - t);
            }
            info_ = StillInfo(kind_, w, h);
        }
    }
    if (!info_) {
        auto picture = DecodeWhole();
        if (!picture) return 0;
        BinPictureInfo found;
        found.kind = kind_;
        // The count has 16 bits: 70000 frames are reported as 65535.
        found.frameCount = static_cast<uint16_t>(std::min(picture->FrameCount(), 0xFFFF));
        found.flags = picture->FrameCount() >= 2 ? kManyFramesFlag : 0;
        found.width = static_cast<uint32_t>(picture->Width());
        found.height = static_cast<uint32_t>(picture->Height());
        info_ = found;
    }
    info = *info_;
    return 1;
}

// crop_ holds how much to cut from each side, while the result holds inclusive pixel edges: a
// height of 50 with 5 cut from the bottom gives 49 - 5 = 44. A negative amount cuts nothing but
// still counts as a crop. The answer 0 means that rect covers the whole picture. The item's size
// must be known beforehand.
BOOL CVelmarCacheItem::GetCropRect(RECT& rect) const {
    rect = {0, 0, width_ - 1, height_ - 1};
    BOOL any = 0;
    if (crop_.left) {
        rect.left = std::max(crop_.left, 0);
        any = 1;
    }
    if (crop_.right) {
        rect.right = crop_.right < 0 ? width_ - 1 : width_ - 1 - crop_.right;
        any = 1;
    }
    if (crop_.top) {
        rect.top = std::max(crop_.top, 0);
        any = 1;
    }
    if (crop_.bottom) {
        rect.bottom = crop_.bottom < 0 ? height_ - 1 : height_ - 1 - crop_.bottom;
        any = 1;
    }
    return any;
}

// The answer 0 may be the frame's value or mean that no frame is stored; nothing is decoded to
// find out.
int CVelmarCacheItem::GetFrameValue(int frameIndex) const {
    const CCacheItemFrame* f = FindFrame(frameIndex, 0, {}, -1, -1);
    return f ? f->Value() : 0;
}

// Answers from a stored frame alone, so a picture not yet decoded gives 0, which is also black.
COLORREF CVelmarCacheItem::GetFrameAverageColour() const {
    const CCacheItemFrame* f = FindFrame(0, 0, {}, -1, -1);
    return f ? PictureAverageColour(*f->Bitmap()) : 0;
}

// The file is written on the first call and its path remembered, so later calls return the same
// file until Clear deletes it. An empty result means that there is no temporary folder or no file
// could be created. The digits are padded to five, as in cif00007.
KString CVelmarCacheItem::GetTempFileName() {
    if (!tempPath_.IsEmpty()) return tempPath_;
    const std::string ext = SafeExtension(name_.ToAnsi());
    const std::filesystem::path& folder = platform::Services::Current().TempFolder();
    if (folder.empty()) return {};
    // A fresh name is never an existing file: the number moves on past names that are taken.
    auto file =
        platform::CreateUniqueFile(folder, "cif%.5d", g_tempFileCounter, ext.empty() ? "" : "." + ext);
    if (!file) return {};
    int error = 0;
    platform::WriteFile(file->fd, data_, error);
    tempPath_ = KString(file->path.string());
    return tempPath_;
}

// Makes room before adding, so the new frame cannot be the one that goes. Frames count as alike by
// key and data, whatever their size; among equally little used ones the earliest leaves.
void CVelmarCacheItem::AddFrame(std::unique_ptr<CCacheItemFrame> frame) {
    if (!frame) return;
    int like = 0;
    CCacheItemFrame* least = nullptr;
    for (const auto& f : frames_) {
        if (f->Match(0, frame->Key(), frame->Data(), -1, -1) <= 0) continue;
        ++like;
        if (!least || f->usage < least->usage) least = f.get();
    }
    // An item keeps at most four like frames, one per size asked for recently.
    if (like > 3) RemoveFrame(least);
    frames_.push_back(std::move(frame));
}

// The item does not own the cache. It takes leave of the old one here, so the old one must still
// exist at this point.
void CVelmarCacheItem::SetFrameCache(FrameCache* cache) {
    if (frameCache_ && frameCache_ != cache) frameCache_->RemoveItem(this);
    frameCache_ = cache;
}

// Destroys the frame together with its bitmap or metafile, so pointers handed out from it end
// here. A frame that is not in this item's list is ignored.
void CVelmarCacheItem::RemoveFrame(CCacheItemFrame* frame) {
    auto it = std::find_if(frames_.begin(), frames_.end(), [&](const auto& f) { return f.get() == frame; });
    if (it != frames_.end()) frames_.erase(it);
}

// --- the table -----------------------------------------------------------------------------------------

CVelmarDocBinCache::CVelmarDocBinCache(std::shared_ptr<FrameCache> frames)
    : frames_(frames ? std::move(frames) : std::make_shared<FrameCache>()) {}

// The shared cache may outlive this table, so it has to hear of the items before they disappear.
CVelmarDocBinCache::~CVelmarDocBinCache() {
    RemoveAll();
}

void CVelmarDocBinCache::SetFrameCache(std::shared_ptr<FrameCache> frames) {
    // The old cache lives until the items have left it.
    const std::shared_ptr<FrameCache> old =
        std::exchange(frames_, frames ? std::move(frames) : std::make_shared<FrameCache>());
    for (const auto& item : items_) item->SetFrameCache(frames_.get());
}

// Returns the id under which the data can be found, which need not be the one asked for. Ids start
// at 1, so 0 is free to mean that nothing was added.
uint16_t CVelmarDocBinCache::AddItem(std::vector<uint8_t> data, uint16_t kind, uint16_t flags,
                                     const KWString& name, uint16_t id) {
    if (GetCount() > kBinMaxId) return 0;
    // Equal data of the same kind is stored once; the flags, name and id passed in are then
    // dropped. The reference count does not change here.
    if (const uint16_t equal = FindEqualItem(data, kind)) return equal;
    // A taken id would hide the new item behind the old one; it gets a free id instead.
    if (id == 0 || id > kBinMaxId || IndexOfId(id) >= 0) id = NextFreeId();
    if (id == 0) return 0;
    return Append(std::make_unique<CVelmarCacheItem>(kind, flags, id, std::move(data), name));
}

uint16_t CVelmarDocBinCache::AddFile(const KString& path, const char16_t* name) {
    KFile file;
    if (!file.Open(path, platform::Services::Current().Paths(), KFile::modeRead)) return 0;
    const int64_t length = file.GetLength();
    // The length is passed to Read as a 32-bit count, so larger files are refused before any
    // memory is reserved.
    if (length < 0 || length > INT32_MAX) return 0;
    std::vector<uint8_t> buffer(static_cast<size_t>(length), 0);
    if (length > 0) file.Read(buffer.data(), static_cast<UINT>(length));
    file.Close();

    int kind = GetPictureType(path);
    if (kind == -1) kind = kBinKindUnknown;

    KWString itemName;
    if (name && *name) {
        const std::u16string_view given(name);
        const size_t dot = given.rfind(u'.');
        const size_t slash = given.rfind(u'\\');
        // A dot starts an extension only after the last backslash and not as the first character.
        // "logo.bmp" is cut to "logo.", while "a.b\c" keeps everything and gets a dot at its end.
        // The extension of the file actually read then follows, so the name agrees with the data.
        if (dot != std::u16string_view::npos && dot > 0 &&
            (slash == std::u16string_view::npos || dot > slash)) {
            itemName = KWString(given.substr(0, dot + 1));
        } else {
            itemName = KWString(given);
            itemName.AppendChar(u'.');
        }
        KString ext;
        GetFileExtension(path, ext);
        itemName.Append(KWString(ext));
    } else {
        itemName = KWString(path);
    }
    return AddItem(std::move(buffer), static_cast<uint16_t>(kind), 0, itemName, 0);
}

// Takes a picture over from an item of another table, for instance. The copy gets the lowest free
// id and does not bring its reference count along.
uint16_t CVelmarDocBinCache::AddCopyOf(const CVelmarCacheItem* item) {
    if (!item) return 0;
    if (const uint16_t equal = FindEqualItem(item->Data(), item->GetKind())) return equal;
    const uint16_t id = NextFreeId();
    if (id == 0) return 0;
    std::vector<uint8_t> copy(item->Data().begin(), item->Data().end());
    return Append(std::make_unique<CVelmarCacheItem>(item->GetKind(), item->GetFlags(), id, std::move(copy),
                                                     item->GetName()));
}

int CVelmarDocBinCache::IndexOfId(int id) const {
    // Stored ids have 16 bits and the wanted one is cut to match, so 65537 finds the item with id
    // 1.
    const auto wanted = static_cast<uint16_t>(id);
    for (int i = 0; i < GetCount(); ++i)
        if (items_[i]->GetId() == wanted) return i;
    return -1;
}

CVelmarCacheItem* CVelmarDocBinCache::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? items_[index].get() : nullptr;
}

// The same bytes under another kind are a different item. Comparing sizes first saves most byte
// comparisons and is also needed, as std::equal reads as many bytes from the item as data has.
uint16_t CVelmarDocBinCache::FindEqualItem(std::span<const uint8_t> data, int kind) const {
    for (const auto& item : items_) {
        if (item->GetKind() != static_cast<uint16_t>(kind) || item->Data().size() != data.size()) continue;
        if (std::equal(data.begin(), data.end(), item->Data().begin())) return item->GetId();
    }
    return 0;
}

// Finds the lowest id not in use, or 0 when all are taken. kBinMaxId has to stay below 65535: at
// that value id would wrap round to 0 and a full table would keep the loop running.
uint16_t CVelmarDocBinCache::NextFreeId() const {
    std::vector<bool> used(kBinMaxId + 1, false);
    for (const auto& item : items_)
        if (item->GetId() <= kBinMaxId) used[item->GetId()] = true;
    for (uint16_t id = 1; id <= kBinMaxId; ++id)
        if (!used[id]) return id;
    return 0;
}

uint16_t CVelmarDocBinCache::Append(std::unique_ptr<CVelmarCacheItem> item) {
    // Read before the move, which leaves item empty. Whether the id is already in use is not
    // checked here; that is the caller's part.
    const uint16_t id = item->GetId();
    item->SetFrameCache(frames_.get());
    items_.push_back(std::move(item));
    return id;
}

void CVelmarDocBinCache::AddReference(int id) {
    if (CVelmarCacheItem* item = FindItem(id)) item->AddReference();
}

COLORREF CVelmarDocBinCache::GetItemAverageColour(int id) const {
    const CVelmarCacheItem* item = FindItem(id);
    return item ? item->GetFrameAverageColour() : 0;
}

void CVelmarDocBinCache::RemoveAll() {
    // The cache is told while the items still exist; clearing the list first would leave nothing
    // valid to pass to it.
    for (const auto& item : items_) frames_->RemoveItem(item.get());
    items_.clear();
}

// Ids are taken over unchanged, unlike in AddCopyOf, so whatever refers to a picture by its id
// fits the copy as well. The other table must not be this one, because its items are removed
// first.
int CVelmarDocBinCache::CopyFrom(const CVelmarDocBinCache& other) {
    RemoveAll();
    for (const auto& source : other.items_) {
        auto item = std::make_unique<CVelmarCacheItem>();
        item->CopyFrom(*source);
        Append(std::move(item));
    }
    return other.GetCount();
}

}  // namespace docmodel
