/*
 * Holds pictures as bottom-up pixel buffers and turns them into records for the image file writer.
 * A source enters through FromBitmap, where Create sizes the buffer, the rows are copied in and
 * then flipped; ToDibRecord later produces the record that SaveViaImageKit hands on. The pixel
 * methods count y from the top and translate it to the reversed row order. Two colour orders meet
 * here: colours passed in are COLORREFs with red in the low byte, while pixel bytes and table
 * entries have blue lowest. At 8 bits and below a pixel is an index into the colour table.
 */
#include "render/bright_image.h"

#include <algorithm>
#include <cstdlib>

#include "base/paths.h"
#include "render/kbitmap.h"

namespace render {

using docmodel::DibRecord;
using docmodel::FreeDibRecord;
using docmodel::SaveDibAsImageFile;

namespace {

// Zero means direct colour: the table stays empty, and Create takes that as the sign to use the
// background as a colour instead of an index.
int TableSizeFor(int bits) {
    return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

}  // namespace

// A null bitmap gives no value, which the saving overload below passes on as a null source and so
// as a failed save.
std::optional<BitmapSource> SourceOfBitmap(const platform::Bitmap& bitmap) {
    if (bitmap.IsNull()) return std::nullopt;
    return BitmapSource{bitmap.Width(), bitmap.Height(), 32, bitmap.GetBits(false), {}};
}

// Leaves the channel filled with the background in either case; buffer and table are rebuilt only
// when size or depth changes.
int CBrightImageChannelBase::Create(int width, int height, int bits, COLORREF background, BOOL greyTable,
                                    int entryCount, const uint32_t* sourceTable) {
    if (width != width_ || height != height_ || bits != bits_) {
        data_.clear();
        table_.clear();
        // Depths between the indexed formats round up to the next one, so 2 bits are stored as 4
        // and 5 bits as 8.
        if (bits == 2 || bits == 3) bits = 4;
        if (bits >= 5 && bits <= 7) bits = 8;
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        bits_ = bits;
        bytesPerPixel_ = std::max((bits + 7) / 8, 1);
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
        // so 16 bytes. The 64-bit product keeps a large width from overflowing.
        stride_ = static_cast<int>((static_cast<int64_t>(width_) * bits + 31) / 32 * 4);
        dataSize_ = stride_ * height_;
        if (dataSize_ > 0) data_.assign(static_cast<size_t>(dataSize_), 0);
        tableSize_ = TableSizeFor(bits);
        table_.assign(static_cast<size_t>(tableSize_), 0);
        if (entryCount > 0 && sourceTable) {
            const int n = std::min(entryCount, tableSize_);
            std::copy_n(sourceTable, n, table_.begin());
            // A short source table shrinks the channel's table to match, so a pixel may hold an
            // index past its end; GetPixel reads such an index as entry 0, black.
            if (n < tableSize_) {
                tableSize_ = n;
                table_.resize(static_cast<size_t>(n));
            }
        } else if (greyTable) {
            for (int i = 0; i < tableSize_; ++i) table_[i] = 0x010101u * static_cast<uint32_t>(i);
        }
    }
    background_ = background;
    // Fill needs the value a pixel stores: the colour itself without a table, otherwise the index
    // of the closest entry.
    backgroundValue_ = table_.empty() ? background : static_cast<uint32_t>(NearestTableIndex(background));
    Fill(backgroundValue_);
    return 1;
}

// Closeness is the sum of the three channel differences. On a tie the lowest index wins, and an
// empty table gives 0.
int CBrightImageChannelBase::NearestTableIndex(COLORREF colour) const {
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0; i < static_cast<int>(table_.size()); ++i) {
        const uint32_t e = table_[i];
        const int d = std::abs(static_cast<int>(e & 0xFF) - GetBValue(colour)) +
                      std::abs(static_cast<int>((e >> 8) & 0xFF) - GetGValue(colour)) +
                      std::abs(static_cast<int>((e >> 16) & 0xFF) - GetRValue(colour));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return best;
}

// Builds one row and copies it to every line, so the value must already be in pixel form: an index
// for indexed depths, a COLORREF for direct colour.
void CBrightImageChannelBase::Fill(uint32_t value) {
    if (width_ <= 0 || height_ <= 0 || bits_ <= 0 || stride_ <= 0) return;
    std::vector<uint8_t> row(static_cast<size_t>(stride_), 0);
    switch (bits_) {
        case 1:
            std::fill(row.begin(), row.end(), (value & 1) ? 0xFF : 0);
            break;
        case 4:
            // Multiplying by 17 puts the index in both halves of the byte: 10 * 17 = 170, which is
            // 0xAA.
            std::fill(row.begin(), row.end(), static_cast<uint8_t>((value & 0xF) * 17));
            break;
        case 8:
            std::fill(row.begin(), row.end(), static_cast<uint8_t>(value));
            break;
        default: {
            const int n = bits_ == 32 ? 4 : 3;
            std::fill(row.begin(), row.end(), static_cast<uint8_t>(value));
            for (int x = 0; x < width_; ++x) {
                // The COLORREF's blue sits in bits 16 to 23 and goes first, giving the blue,
                // green, red byte order of the buffer.
                row[n * x] = static_cast<uint8_t>(value >> 16);
                row[n * x + 1] = static_cast<uint8_t>(value >> 8);
                row[n * x + 2] = static_cast<uint8_t>(value);
                if (n == 4) row[n * x + 3] = static_cast<uint8_t>(value >> 24);
            }
        }
    }
    for (int y = 0; y < height_; ++y)
        std::copy(row.begin(), row.end(), data_.begin() + static_cast<size_t>(y) * stride_);
}

// Fails on a missing or empty source before anything is changed. Without copyPixels the channel
// only takes on the size, depth and table, filled white.
BOOL CBrightImageChannelBase::FromBitmap(const BitmapSource* bitmap, BOOL copyPixels) {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return 0;
    int bits = std::min(bitmap->bitsPerPixel, 32);
    const bool sixteen = bits == 16;
    // There is no 16-bit storage; such sources are widened to 24 bits in the loop at the end.
    if (sixteen) bits = 24;
    // The colour table comes along, so that indexed pictures keep their colours.
    Create(bitmap->width, bitmap->height, bits, 0xFFFFFF, FALSE, static_cast<int>(bitmap->colourTable.size()),
           bitmap->colourTable.empty() ? nullptr : bitmap->colourTable.data());
    if (!copyPixels) return 1;
    if (!sixteen) {
        const size_t got = std::min(bitmap->bits.size(), data_.size());
        std::copy_n(bitmap->bits.begin(), got, data_.begin());
        // Too few bytes suggest rows with less padding, so the source stride is inferred from
        // them: 8-bit pixels, 5 wide and 3 high, in 18 bytes give 6 per row against a stride of 8.
        // This must come before the flip, which moves whole rows of stride_ bytes.
        if (got < data_.size()) Restride(static_cast<int>(got / static_cast<size_t>(height_)));
        FlipVertical();
        return 1;
    }
    // 5-6-5 pixels become bottom-up 24-bit rows.
    const int srcStride = bitmap->WidthBytes();
    for (int y = 0; y < height_; ++y) {
        const size_t at = static_cast<size_t>(y) * srcStride;
        uint8_t* out = data_.data() + static_cast<size_t>(height_ - 1 - y) * stride_;
        // The bounds test ends a row when the source runs out; pixels not reached keep the white
        // from Create.
        for (int x = 0; x < width_ && at + 2 * x + 1 < bitmap->bits.size(); ++x) {
            const unsigned v = bitmap->bits[at + 2 * x] | (bitmap->bits[at + 2 * x + 1] << 8);
            const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
            // Repeating the top bits in the low ones stretches the range fully: 31 becomes 248 | 7
            // = 255, and 0 stays 0.
            out[3 * x] = static_cast<uint8_t>((b << 3) | (b >> 2));
            out[3 * x + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
            out[3 * x + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
        }
    }
    return 1;
}

// Spreads tightly packed rows out to stride_, leaving zeros as padding. A source stride of 0, from
// fewer bytes than rows, changes nothing.
void CBrightImageChannelBase::Restride(int sourceStride) {
    if (sourceStride == stride_ || sourceStride <= 0) return;
    std::vector<uint8_t> out(data_.size(), 0);
    const size_t n = static_cast<size_t>(std::min(sourceStride, stride_));
    for (int row = 0; row < height_; ++row) {
        const size_t from = static_cast<size_t>(row) * sourceStride;
        if (from >= data_.size()) break;
        std::copy_n(data_.begin() + from, std::min(n, data_.size() - from),
                    out.begin() + static_cast<size_t>(row) * stride_);
    }
    data_ = std::move(out);
}

void CBrightImageChannelBase::FlipVertical() {
    // Stopping at half the height swaps each pair once; the middle row of an odd height stays put.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(data_.begin() + static_cast<size_t>(y) * stride_,
                         data_.begin() + static_cast<size_t>(y + 1) * stride_,
                         data_.begin() + static_cast<size_t>(height_ - 1 - y) * stride_);
}

// Gives the byte holding the pixel, which below 8 bits it shares with neighbours: at 1 bit, x = 10
// lies in byte 1. Null outside the picture.
uint8_t* CBrightImageChannelBase::PixelAddress(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || data_.empty()) return nullptr;
    return data_.data() + static_cast<size_t>(height_ - 1 - y) * stride_ + static_cast<size_t>(x) * bits_ / 8;
}

// Coordinates outside the picture are clamped to the nearest edge pixel. The result is a COLORREF
// with opacity in the top byte, 0xFF for 24-bit pixels.
uint32_t CBrightImageChannelBase::GetPixel(int x, int y) const {
    if (width_ <= 0 || height_ <= 0 || data_.empty()) return 0;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* row = data_.data() + static_cast<size_t>(height_ - 1 - y) * stride_;
    if (bits_ == 24 || bits_ == 32) {
        const uint8_t* p = row + static_cast<size_t>(x) * (bits_ / 8);
        const uint32_t top = bits_ == 32 ? p[3] : 0xFF;
        return RGB(p[2], p[1], p[0]) | (top << 24);
    }
    unsigned index = 0;
    switch (bits_) {
        case 1:
            // The leftmost pixel is the highest bit, and at 4 bits the even x is the high half;
            // SetPixel packs the same way.
            index = (row[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            index = (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
            break;
        case 8:
            index = row[x];
            break;
        default:
            return 0;
    }
    const uint32_t e = index < table_.size() ? table_[index] : 0;
    // Table entries have blue lowest, so red and blue change places here. The transparent index
    // keeps its entry's own top byte; other indices become opaque.
    uint32_t value = RGB((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF) | (e & 0xFF000000u);
    if (index != transparentIndex_) value |= 0xFF000000u;
    return value;
}

// Unlike GetPixel, it refuses coordinates outside the picture, and for indexed depths the value is
// a table index, not a colour.
BOOL CBrightImageChannelBase::SetPixel(int x, int y, uint32_t value) {
    uint8_t* p = PixelAddress(x, y);
    if (!p) return 0;
    switch (bits_) {
        case 32:
            p[3] = static_cast<uint8_t>(value >> 24);
            [[fallthrough]];
        case 24:
            p[0] = static_cast<uint8_t>(value >> 16);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value);
            break;
        case 8:
            *p = static_cast<uint8_t>(value);
            break;
        case 4:
            *p = (x & 1) ? static_cast<uint8_t>((*p & 0xF0) | (value & 0xF))
                         : static_cast<uint8_t>((*p & 0x0F) | ((value & 0xF) << 4));
            break;
        case 1: {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            *p = (value & 1) ? (*p | bit) : (*p & ~bit);
            break;
        }
    }
    return 1;
}

// Rows stay bottom-up. Indexed and 24-bit pixels are copied as they are, while 32-bit ones lose
// their fourth byte and are written as 24-bit.
void CBrightImageChannelBase::ToDibRecord(DibRecord& out) const {
    out = DibRecord{};
    out.width = width_;
    out.height = height_;
    out.bitsPerPixel = static_cast<uint16_t>(bits_ == 32 ? 24 : bits_);
    out.bitsPerPixelAgain = out.bitsPerPixel;
    for (uint32_t e : table_)
        for (int i = 0; i < 4; ++i) out.colourTable.push_back(static_cast<uint8_t>(e >> (8 * i)));
    out.colourCount = static_cast<uint16_t>(tableSize_);
    if (bits_ != 32) {
        out.pixels = data_;
        out.dataSize = static_cast<uint32_t>(dataSize_);
        return;
    }
    const int newStride = (24 * width_ + 31) / 32 * 4;
    out.rowStride = static_cast<uint16_t>(newStride);
    out.pixels.assign(static_cast<size_t>(height_) * stride_, 0);
    out.dataSize = static_cast<uint32_t>(out.pixels.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Reading steps by the 32-bit stride and writing by the narrower 24-bit one: 20 and 16
            // bytes for a width of 5.
            const uint8_t* src = data_.data() + static_cast<size_t>(y) * stride_ + 4 * x;
            std::copy_n(src, 3, out.pixels.begin() + static_cast<size_t>(y) * newStride + 3 * x);
        }
}

// Existing channels are destroyed and the new slots are null, so the caller has to create each
// channel before using it, as FromBitmap does.
int CBrightImage::SetChannelCount(int n) {
    channels_.clear();
    if (n > 0) channels_.resize(static_cast<size_t>(n));
    if (n < current_) current_ = n - 1;
    return 1;
}

BOOL CBrightImage::FromBitmap(const BitmapSource* bitmap) {
    SetChannelCount(1);
    channels_[0] = std::make_unique<CBrightImageChannelBase>();
    if (!channels_[0]->FromBitmap(bitmap, TRUE)) return 0;
    width_ = channels_[0]->Width();
    height_ = channels_[0]->Height();
    return 1;
}

BOOL CBrightImage::SaveViaImageKit(std::string_view path, int fileType, int quality) {
    // A negative type means the path decides; any type other than 7 or 8 is refused before a
    // record is built.
    if (fileType < 0) fileType = base::GetPictureFileType(path);
    if ((fileType != 7 && fileType != 8) || channels_.empty() || current_ < 0 || current_ >= ChannelCount() ||
        !channels_[current_])
        return 0;
    DibRecord dib;
    channels_[current_]->ToDibRecord(dib);
    const int result = SaveDibAsImageFile(path, dib, fileType, quality);
    // The record is released whether or not the save succeeded, hence the result is kept first.
    FreeDibRecord(dib);
    return result ? 1 : 0;
}

BOOL SaveBitmapViaImageKit(const BitmapSource* bitmap, std::string_view path, int quality) {
    CBrightImage image;
    // A bitmap that cannot be read is a failed save, not an empty file.
    if (!image.FromBitmap(bitmap)) return 0;
    return image.SaveViaImageKit(path, -1, quality);
}

BOOL SaveBitmapViaImageKit(const platform::Bitmap* bitmap, std::string_view path, int quality) {
    if (!bitmap) return 0;
    const auto source = SourceOfBitmap(*bitmap);
    // The local optional owns the pixel bytes, so the pointer stays valid for the whole call.
    return SaveBitmapViaImageKit(source ? &*source : nullptr, path, quality);
}

std::unique_ptr<platform::Bitmap> LoadPictureAsBitmap(std::string_view, BOOL) {
    return nullptr;
}
std::unique_ptr<KBitmap> LoadPictureAsKBitmap(std::string_view, BOOL) {
    return nullptr;
}

}  // namespace render
