/*
 * Turns the picture records of a presentation into files on disk and hands out their paths.
 * CImageCtrl needs Init first; each ExtractBlip call then parses an entry, takes the next slot and
 * lets a new CEmbedImage cut the picture out of the shared stream by inflating it, giving it a
 * bitmap file header or copying it. The sizes written add up against one limit for all pictures.
 * GetFilePath counts from one in the order of the ExtractBlip calls, and its files last only as
 * long as their CEmbedImage, whose destructor deletes them.
 */
#include "pptimport/ppt_pictures.h"

#include <cstring>
#include <filesystem>

#include "platform/temp_files.h"
#include "pptimport/ppt_page.h"
#include "pptimport/src/records/inflate.h"
#include "pptimport/src/records/pict_picture.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/temp_files.h"

namespace pptimport {
namespace {

constexpr uint16_t kEmf = 0x3D4, kWmf = 0x216, kPict = 0x542, kJpeg = 0x46A, kPng = 0x6E0, kDib = 0x7A8;

// Gives the offset of the first match lying wholly between from and to, or SIZE_MAX. An end past
// the buffer is pulled back, so callers may pass a window without checking the size.
size_t Find(Bytes hay, size_t from, size_t to, std::string_view needle) {
    to = std::min(to, hay.size());
    for (size_t i = from; i + needle.size() <= to; ++i)
        if (std::memcmp(hay.data() + i, needle.data(), needle.size()) == 0) return i;
    return SIZE_MAX;
}

// Metafile pictures: a 34-byte header after the UIDs (uncompressed size first, the compression byte
// at 32: 0 deflate, 0xFE stored as is), then the data.
std::optional<std::vector<uint8_t>> MetafileData(Bytes body, size_t u, size_t limit) {
    // One 16-byte UID and the 34-byte header make 50; with a second UID u is 16 and the data
    // starts at 66.
    const size_t start = 50 + u;
    if (body.size() <= start) return std::nullopt;
    Bytes data = body.subspan(start);
    if (U8At(body, 48 + u) == 0xFE) return std::vector<uint8_t>(data.begin(), data.end());
    std::vector<uint8_t> out;
    if (!InflateBytes(data, std::min(limit, InflateLimit(data.size(), U32At(body, 16 + u))), out))
        return std::nullopt;
    return out;
}

// A bitmap without its file header gets one, with the colour table sized as bitmap files size it.
std::optional<std::vector<uint8_t>> DibAsBmp(Bytes body, size_t u) {
    // A UID and one more byte come first, so the bitmap starts at 17, or at 33 with a second UID.
    const size_t at = 17 + u;
    if (body.size() <= at) return std::nullopt;
    Bytes dib = body.subspan(at);
    const uint32_t headerSize = U32At(dib, 0);
    if (headerSize < 12 || headerSize > dib.size()) return std::nullopt;
    uint64_t width, height, bitCount, compression = 0, clrUsed = 0, imageSize = 0;
    if (headerSize == 12) {
        width = U16At(dib, 4), height = U16At(dib, 6), bitCount = U16At(dib, 10);
    } else {
        if (headerSize < 16) return std::nullopt;
        const int32_t w = I32At(dib, 4), h = I32At(dib, 8);
        width = w < 0 ? 0 : uint64_t(w);
        // A negative height marks rows stored top down. It is widened before negation because the
        // lowest 32-bit value has no positive counterpart.
        height = h < 0 ? uint64_t(-int64_t(h)) : uint64_t(h);
        bitCount = U16At(dib, 14);
        // Each field is read only when the header is long enough to hold it; otherwise it stays 0,
        // meaning uncompressed, size to be computed, or a full colour table.
        if (headerSize >= 20) compression = U32At(dib, 16);
        if (headerSize >= 24) imageSize = U32At(dib, 20);
        if (headerSize >= 36) clrUsed = U32At(dib, 32);
    }
    uint64_t table = 0;
    if (headerSize == 12) {
        // Old headers use three bytes a colour, so 8 bits give 768 bytes; the longer headers use
        // four, giving 1024.
        if (bitCount <= 8) table = 3ull << bitCount;
    } else {
        if (clrUsed != 0)
            table = 4 * clrUsed;
        else if (bitCount <= 8)
            table = 4ull << bitCount;
        // Bit-field masks follow a 40-byte header; larger headers hold them inside.
        if (headerSize == 40 && compression == 3) table += 12;
        if (headerSize == 40 && compression == 6) table += 16;
    }
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const uint64_t pixelOffset = 14 + uint64_t(headerSize) + table;
    const uint64_t total = 14 + uint64_t(dib.size());
    if (imageSize == 0 && uncompressed && height != 0) {
        // A row count beyond what the bytes can hold is refused before the product can wrap.
        const uint64_t rowBytes = (width * bitCount + 31) / 32 * 4;
        // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 *
        // 4 gives 32 bytes. The value total + 1 can never pass the check below, so it stands for a
        // refusal.
        imageSize = rowBytes > total / height ? total + 1 : rowBytes * height;
    }
    // Compressed pixels without a stated size are refused here too, and the total must fit the
    // 32-bit size field of the file header.
    if (imageSize == 0 || total > UINT32_MAX || pixelOffset + imageSize > total) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(total));
    auto put32 = [&](uint64_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.push_back('B'), out.push_back('M');
    put32(total);
    put32(0);
    put32(pixelOffset);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

}  // namespace

// Only size and offset steer the extraction; the kind of picture is taken from the record itself.
BlipEntry BlipEntry::Parse(std::span<const uint8_t> b) {
    BlipEntry e;
    e.winType = U8At(b, 0);
    e.macType = U8At(b, 1);
    for (size_t i = 0; i < 16; ++i) e.uid[i] = U8At(b, 2 + i);
    e.tag = U16At(b, 18);
    e.size = U32At(b, 20);
    e.refCount = U32At(b, 24);
    e.offset = U32At(b, 28);
    e.usage = U8At(b, 32);
    e.nameLength = U8At(b, 33);
    return e;
}

CEmbedImage::~CEmbedImage() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove(path_, ec);
}

bool CEmbedImage::WriteBlipFile(platform::TemporaryFiles& files, const BlipEntry&, std::span<const uint8_t> record,
                                size_t limit) {
    // Both are set again only once the file exists, so after a failure the path is empty and the
    // size 0.
    path_.clear();
    size_ = 0;
    auto head = RecordHeader::Parse(record);
    if (!head) return false;
    // The body is bounded by what the stream holds, whatever its length says.
    Bytes body = SubBytes(record, RecordHeader::kSize, head->length);
    // The lowest instance bit announces a second UID, so 0x46A and 0x46B are both JPEG but their
    // data starts 16 bytes apart.
    const size_t u = (head->instance & 1) ? 16 : 0;
    std::optional<std::vector<uint8_t>> data;
    std::string ext;
    switch (head->instance & ~1u) {
        case kEmf:
            ext = "emf", data = MetafileData(body, u, limit);
            break;
        case kWmf:
            ext = "wmf", data = MetafileData(body, u, limit);
            break;
        case kPict:
            ext = "pct", data = MetafileData(body, u, limit);
            // The picture service reads no Macintosh pictures: those that show bitmaps are kept as one.
            if (data)
                if (auto bmp = PictBitmapFile(*data)) ext = "bmp", data = std::move(bmp);
            break;
        case kJpeg:
            ext = "jpg";
            if (body.size() > 17 + u) data.emplace(body.begin() + long(17 + u), body.end());
            break;
        case kPng: {
            size_t at = Find(body, 16 + u, 80 + u + 2, "PNG");
            if (at == SIZE_MAX || at >= 80 + u || at == 0) break;
            // The match is on the second byte of the PNG signature, so the file starts one byte
            // earlier.
            size_t start = at - 1;
            ext = "png";
            if (Find(body, start, start + 64, "gIFx") != SIZE_MAX) {
                const size_t gif = Find(body, start, body.size(), "GIF89a");
                if (gif != SIZE_MAX) start = gif, ext = "gif";
            }
            data.emplace(body.begin() + long(start), body.end());
            break;
        }
        case kDib:
            ext = "bmp", data = DibAsBmp(body, u);
            break;
        default:
            break;
    }
    // The limit is tested again because copied pictures, unlike inflated ones, have not been held
    // to it yet.
    if (!data || data->empty() || data->size() > limit) return false;
    auto path = WriteUniquePictureFile(files, ext, *data);
    if (!path) return false;
    path_ = *path;
    size_ = data->size();
    return true;
}

CImageCtrl::CImageCtrl(std::shared_ptr<const std::vector<uint8_t>> pictures,
                       std::shared_ptr<platform::TemporaryFiles> files)
    : pictures_(std::move(pictures)), files_(files ? std::move(files) : std::make_shared<platform::TemporaryFiles>()) {}

bool CImageCtrl::Init(int32_t count) {
    if (hasArray_) return false;
    entries_.resize(static_cast<size_t>(std::max(count, 0)));
    hasArray_ = true;
    return true;
}

bool CImageCtrl::ExtractBlip(std::span<const uint8_t> bseBody) {
    const BlipEntry entry = BlipEntry::Parse(bseBody);
    if (!hasArray_ || !pictures_) return false;
    // Writers do not always announce every entry in the container's instance; the pictures after
    // the announced count are still the document's, numbered on in entry order.
    if (used_ >= static_cast<int32_t>(entries_.size())) entries_.emplace_back();
    // The slot is used up even when the picture fails, so later pictures keep their numbers.
    auto& slot = entries_[static_cast<size_t>(used_++)];
    slot = std::make_unique<CEmbedImage>();
    if (entry.size <= 24) return false;
    // The record and 60 bytes past it, as far as the stream reaches.
    Bytes record = SubBytes(*pictures_, entry.offset, uint64_t(entry.size) + 60);
    // WriteBlipFile refuses more than this remainder, so written_ cannot pass kTotalLimit and the
    // subtraction cannot wrap.
    const bool ok = slot->WriteBlipFile(*files_, entry, record, kTotalLimit - written_);
    written_ += slot->FileSize();
    return ok;
}

bool CImageCtrl::BytesMissing(std::span<const uint8_t> bseBody) const {
    const BlipEntry entry = BlipEntry::Parse(bseBody);
    if (entry.size <= 24) return false;
    // Checking the offset first keeps the subtraction from wrapping: offset 90 and size 30 in a
    // stream of 100 bytes leave 10, so bytes are missing.
    return !pictures_ || entry.offset > pictures_->size() || pictures_->size() - entry.offset < entry.size;
}

// Null stands for a number out of range, a slot not yet filled and a picture that failed alike.
// The pointer leads into the entry and must not outlive it.
const std::string* CImageCtrl::GetFilePath(int32_t n) const {
    if (!hasArray_ || n < 1 || n > static_cast<int32_t>(entries_.size())) return nullptr;
    const auto& e = entries_[static_cast<size_t>(n - 1)];
    return e && !e->Path().empty() ? &e->Path() : nullptr;
}

}  // namespace pptimport
