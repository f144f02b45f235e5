/*
 * Replays drawing operations on a DeviceContext, keeping its own state in s_: mapping, world
 * transform, pen, brush, font, clip and current position. Logical coordinates go through Transform
 * to device pixels, so the device context itself stays in MM_TEXT with zero origins. Line and
 * polygon shapes pass through Draw, which adds them to path_ while recording_ is set and otherwise
 * hands device figures to DrawDevice; Sync copies the state to the device context just before
 * drawing. A path runs from BeginPath to one of the fill, stroke or clip calls, which consumes it.
 * Clipping lives in s_.clip and reaches the device through ApplyClip, which intersects it with the
 * clip found at construction. The free functions at the top take apart and rebuild bitmaps,
 * palettes and fonts for these methods.
 */
#include "platform/src/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/codepage.h"
#include "platform/dib.h"
#include "platform/graphics.h"
#include "platform/symbol_fonts.h"

namespace platform::mf {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr size_t kMaxFigurePoints = 1 << 20;  // a path longer than this stops growing

// Saturating round: results stay within plus or minus 1e9, so callers can cast them to int. The
// comparisons are negated on purpose: a NaN fails the first one and becomes -1000000000 instead of
// reaching lround. Halves go away from zero, so 2.5 gives 3.
long Round(double v) {
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return std::lround(v);
}

// Bits of a DIB (0xAARRGGBB rows) as a surface.
Bitmap DibBitmap(const DibImage& img) {
    Bitmap b(img.width, img.height, img.hasAlpha);
    std::vector<uint8_t> bits;
    bits.reserve(img.pixels.size() * 4);
    for (uint32_t p : img.pixels) {
        // Colours are multiplied by alpha when the image has an alpha channel, as the surface
        // holds premultiplied pixels: 200 at alpha 128 becomes 200 * 128 / 255 = 100. Without
        // alpha the colours pass unchanged and the pixel is opaque. Bytes go out as blue, green,
        // red, alpha.
        const uint32_t a = img.hasAlpha ? p >> 24 : 255;
        auto pm = [&](uint32_t c) { return uint8_t(img.hasAlpha ? c * a / 255 : c); };
        bits.push_back(pm(p & 0xFF));
        bits.push_back(pm((p >> 8) & 0xFF));
        bits.push_back(pm((p >> 16) & 0xFF));
        bits.push_back(uint8_t(a));
    }
    b.SetBits(bits);
    return b;
}

// The symbol face of a font record, if it is one.
SymbolFace SymbolFaceOfFont(const LOGFONTA& lf) {
    // A name that fills the array has no terminating zero, so the length is bounded by the array
    // size.
    const std::string_view face(lf.lfFaceName.data(), strnlen(lf.lfFaceName.data(), lf.lfFaceName.size()));
    return SymbolFaceOf(face, lf.lfCharSet);
}

// Text of a symbol face as the Unicode characters its codes stand for. A character outside the
// pictures of two units takes the advance of its code; codes without a character draw as spaces.
void MapSymbolText(SymbolFace face, std::u16string& text, std::vector<double>* dx) {
    // The text and its advances grow in step, one advance for each UTF-16 unit, because the caller
    // indexes both with the same number.
    std::u16string out;
    std::vector<double> adv;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t m = MapSymbolChar(face, c);
        // Codes of a symbol font appear either as plain bytes or shifted up to 0xF000. An unmapped
        // code in these ranges becomes a space; other unmapped characters are kept as they are.
        const bool code = (c >= 0x20 && c <= 0xFF) || (c >= 0xF020 && c <= 0xF0FF);
        if (!m) m = code ? U' ' : c;
        const double a = dx && i < dx->size() ? (*dx)[i] : 0;
        // Characters above 0xFFFF need a surrogate pair: 0x1F4A1 less 0x10000 is 0xF4A1, giving
        // 0xD83D and 0xDCA1. The first unit carries the whole advance and the second gets 0, so
        // the total width is unchanged.
        if (m > 0xFFFF) {
            out.push_back(char16_t(0xD800 + ((m - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((m - 0x10000) & 0x3FF)));
            adv.push_back(a);
            adv.push_back(0);
        } else {
            out.push_back(char16_t(m));
            adv.push_back(a);
        }
    }
    text = std::move(out);
    // An empty list stays empty. Filling it with zeros would stack the characters on one spot
    // instead of leaving them their natural widths.
    if (dx && !dx->empty()) *dx = std::move(adv);
}

// Cubic Bezier from p0 over c1, c2 to p3, flattened.
void AppendBezier(std::vector<PtD>& out, PtD p0, PtD c1, PtD c2, PtD p3) {
    constexpr int kSteps = 16;
    // Starts at 1 because the caller already has p0 in `out`; the last step has t = 1 and lands
    // exactly on p3. The points come by value, so passing out.back() as p0 stays valid when
    // push_back reallocates.
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
}

}  // namespace

// Bounds-checked view into `bytes`, which must outlive it. The size is compared with what is left
// after the offset, since offset + size could wrap round in 64 bits; testing the offset first
// keeps that subtraction from going below zero.
std::optional<std::span<const uint8_t>> Slice(std::span<const uint8_t> bytes, uint64_t offset,
                                              uint64_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
    return bytes.subspan(size_t(offset), size_t(size));
}

// Rebuilds a device-dependent bitmap as a packed DIB: a 40-byte header, a colour table for up to 8
// bits, then rows padded to four bytes. `bitsAt` counts from the start of `bitmap16`, not from the
// end of its header.
std::optional<std::vector<uint8_t>> DdbAsPackedDib(std::span<const uint8_t> bitmap16, size_t bitsAt) {
    Cursor c(bitmap16);
    c.skip(2);  // type
    const int w = c.i16(), h = c.i16(), stride = c.i16();
    const int planes = c.u8(), bpp = c.u8() * std::max(planes, 1);
    if (!c.ok() || w <= 0 || h <= 0 || stride <= 0 || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32))
        return std::nullopt;
    // A row must hold the full width: 10 pixels of 24 bits are 240 bits, so a stride below 30
    // bytes is refused.
    if (uint64_t(stride) * 8 < uint64_t(w) * uint64_t(bpp)) return std::nullopt;
    auto rows = Slice(bitmap16, bitsAt, uint64_t(stride) * uint64_t(h));
    if (!rows) return std::nullopt;
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    put32(40);
    put32(uint32_t(w));
    put32(uint32_t(-h));  // rows from the top
    // One plane in the low word, bits per pixel in the high word: 24 bits give 0x00180001.
    put32(1 | uint32_t(bpp) << 16);
    // The remaining six header fields are zero. A zero count of used colours means a full table,
    // so the code below has to write all 2^bpp entries.
    for (int i = 0; i < 6; ++i) put32(0);
    if (bpp == 1) {
        put32(0);
        put32(0xFFFFFF);
    } else if (bpp <= 8) {
        const auto& pal = DefaultPalette().entries;
        // The device's colours: 16 of the default palette, or its two halves at the ends of 256.
        const size_t n = size_t(1) << bpp, low = bpp == 4 ? 8 : 10;
        for (size_t i = 0; i < n; ++i) {
            const size_t fromEnd = n - i;  // 1 for the last entry
            // With 256 entries, 0 to 9 take the first ten palette colours, 246 to 255 take the
            // last ten, and the rest are black. With 16 entries, 0 to 7 take colours 0 to 7, and
            // entry 8 has fromEnd 8 and takes colour 12.
            const COLORREF c = i < low ? pal[i] : fromEnd <= 20 - low ? pal[20 - fromEnd] : 0;
            // A COLORREF has red in its low byte while a DIB table entry starts with blue, so the
            // channels are swapped here.
            put32(uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16);
        }
    }
    // DIB rows end on four-byte boundaries: 10 pixels of 24 bits need (240 + 31) / 32 * 4 = 32
    // bytes. A 30-byte source row is copied and gets two zero bytes; a longer source row loses its
    // excess padding.
    const size_t dibStride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
    for (int y = 0; y < h; ++y) {
        const auto row = rows->subspan(size_t(y) * size_t(stride), std::min(size_t(stride), dibStride));
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), dibStride - row.size(), 0);
    }
    return out;
}

namespace {
// The fields of a bitmap header (info or core form) that place its colour table and rows.
struct DibFields {
    uint32_t size = 0;
    // Held in 64 bits so that callers can subtract from it or negate it without overflow. Negative
    // means rows from the top.
    int64_t height = 0;
    int bits = 0;
    uint32_t compression = 0, used = 0;
};
std::optional<DibFields> ReadDibFields(std::span<const uint8_t> header) {
    Cursor c(header);
    DibFields f;
    f.size = c.u32();
    // The leading size field tells the forms apart. The 12-byte core form has 16-bit dimensions
    // and no compression or colour count, so those two stay 0.
    if (f.size == 12) {
        c.skip(2);
        f.height = c.i16();
        c.skip(2);
        f.bits = c.u16();
    } else {
        c.skip(4);
        f.height = c.i32();
        c.skip(2);
        f.bits = c.u16();
        f.compression = c.u32();
        // Skips the image size and the two resolutions to reach the count of used colours.
        c.skip(12);
        f.used = c.u32();
        if (f.size < 40) return std::nullopt;
    }
    if (!c.ok()) return std::nullopt;
    return f;
}
}  // namespace

// Finds where the rows start by adding up header, colour masks and colour table. `entryBytes` is 2
// when the table holds palette indices instead of colours. For 4 bits, a 40-byte header and
// four-byte entries the rows start at 40 + 16 * 4 = 104.
std::optional<DibParts> SplitPackedDib(std::span<const uint8_t> packed, int entryBytes) {
    const auto f = ReadDibFields(packed);
    if (!f) return std::nullopt;
    uint64_t head = f->size;
    if (f->size == 12) {
        // Colours in the core form take three bytes, not four, so an 8-bit bitmap has 12 + 256 * 3
        // = 780 bytes before its rows.
        head += f->bits <= 8 ? (uint64_t(1) << f->bits) * uint64_t(entryBytes == 2 ? 2 : 3) : 0;
    } else {
        // The masks follow the header only in the 40-byte form; longer headers contain them. Three
        // or four masks of four bytes make 12 or 16 bytes.
        if (f->size == 40 && (f->compression == 3 || f->compression == 6)) head += f->compression == 3 ? 12 : 16;
        // A stated count wins over the bit depth, also above 8 bits, where a table is optional.
        // Without one, 24-bit bitmaps have no table and 8-bit ones have 256 entries.
        const uint64_t colors = f->used        ? std::min<uint64_t>(f->used, 1 << 16)
                                : f->bits <= 8 ? uint64_t(1) << f->bits
                                               : 0;
        head += colors * uint64_t(entryBytes);
    }
    if (head > packed.size()) return std::nullopt;
    return DibParts{packed.first(size_t(head)), packed.subspan(size_t(head))};
}

void ReadLogFontFields(Cursor& c, bool small, LOGFONTA& lf) {
    // `small` selects records with 16-bit numbers, which are read signed because a negative height
    // has its own meaning. The assignments below follow the order of the bytes in the record and
    // must not be rearranged. The face name is left to the caller.
    auto num = [&] { return small ? LONG(c.i16()) : LONG(c.i32()); };
    lf.lfHeight = num();
    lf.lfWidth = num();
    lf.lfEscapement = num();
    lf.lfOrientation = num();
    lf.lfWeight = num();
    lf.lfItalic = c.u8();
    lf.lfUnderline = c.u8();
    lf.lfStrikeOut = c.u8();
    lf.lfCharSet = c.u8();
    lf.lfOutPrecision = c.u8();
    lf.lfClipPrecision = c.u8();
    lf.lfQuality = c.u8();
    lf.lfPitchAndFamily = c.u8();
}

// Turns one advance per byte into one per character by adding the trail byte's advance to its lead
// byte's. For a double-byte character and then a single one, {6, 6, 7} becomes {12, 7}. A lead
// byte at the very end counts as one character, and the result ends early if `dx` does.
std::vector<double> PerCharDx(std::string_view bytes, const std::vector<double>& dx, CodePage cp) {
    std::vector<double> out;
    for (size_t i = 0; i < bytes.size() && i < dx.size(); ++i) {
        double v = dx[i];
        if (IsDbcsLeadByte(uint8_t(bytes[i]), cp) && i + 1 < bytes.size()) {
            ++i;
            if (i < dx.size()) v += dx[i];
        }
        out.push_back(v);
    }
    return out;
}

// Applies this transform first and `b` second, so order matters. Doubling and then moving by 5
// takes 3 to 11; moving by 5 and then doubling takes it to 16.
Xform Xform::Then(const Xform& b) const {
    Xform r;
    r.m11 = m11 * b.m11 + m12 * b.m21;
    r.m12 = m11 * b.m12 + m12 * b.m22;
    r.m21 = m21 * b.m11 + m22 * b.m21;
    r.m22 = m21 * b.m12 + m22 * b.m22;
    r.dx = dx * b.m11 + dy * b.m21 + b.dx;
    r.dy = dx * b.m12 + dy * b.m22 + b.dy;
    return r;
}

// Drops the top byte without looking at it, unlike Player::Color, which resolves palette indices.
COLORREF MetaColor(uint32_t c) {
    return c & 0x00FFFFFF;
}

// `n` (red, green, blue, flags) entries.
std::optional<PaletteObj> ReadPalette(Cursor& c, uint64_t n) {
    // An entry takes four bytes, so 256 of them need 1024 left in the cursor. The count is tested
    // before memory is reserved for it.
    if (!c.ok() || n * 4 > c.remaining()) return std::nullopt;
    PaletteObj p;
    p.entries.reserve(size_t(n));
    for (uint64_t i = 0; i < n; ++i) {
        // Separate declarators are evaluated from left to right. Reading inside the RGB arguments
        // would leave the order of the channels to the compiler.
        const uint8_t r = c.u8(), g = c.u8(), b = c.u8();
        c.skip(1);
        p.entries.push_back(RGB(r, g, b));
    }
    return p;
}

const PaletteObj& DefaultPalette() {
    // Built once and shared, so references to it stay valid. The order of the entries matters:
    // DdbAsPackedDib takes colours from both ends, and Color looks them up by index.
    static const PaletteObj p{{RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
                               RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
                               RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
                               RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
                               RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)}};
    return p;
}

COLORREF Player::Color(uint32_t c) const {
    // A top byte of 1 marks an index into the palette, held in the low 16 bits; other values are
    // taken as plain colours. With no palette selected, 0x01000003 gives entry 3, RGB(128, 128,
    // 0).
    if ((c >> 24) != 1) return c & 0x00FFFFFF;
    const PaletteObj* pal = &DefaultPalette();
    if (s_.palette) {
        // The selection is a slot number, and the slot may since have been emptied or given
        // another kind of object. The default palette then serves instead.
        if (const Object* o = Get(*s_.palette); o && std::holds_alternative<PaletteObj>(*o))
            pal = &std::get<PaletteObj>(*o);
    }
    if (pal->entries.empty()) return 0;
    const size_t i = c & 0xFFFF;
    // An index past the end falls back to the first entry.
    return i < pal->entries.size() ? pal->entries[i] : pal->entries[0];
}

// Replaces a colour table of 16-bit palette indices with real colours looked up through Color, and
// returns the header with the new table behind it. A header that can't be read, or one with more
// than 8 bits per pixel, comes back unchanged.
std::vector<uint8_t> Player::PaletteColours(std::span<const uint8_t> header) const {
    const auto f = ReadDibFields(header);
    if (!f || f->bits > 8 || f->size > header.size()) return {header.begin(), header.end()};
    const uint32_t size = f->size;
    // The count can't exceed what the bit depth can address: 4 bits give at most 16 entries.
    const uint64_t n = f->used ? std::min<uint64_t>(f->used, uint64_t(1) << f->bits) : uint64_t(1) << f->bits;
    std::vector<uint8_t> out(header.begin(), header.begin() + size);
    Cursor idx(header.subspan(size));
    for (uint64_t i = 0; i < n; ++i) {
        const COLORREF col = Color(0x01000000u | idx.u16());  // a missing index reads as 0
        out.push_back(GetBValue(col));
        out.push_back(GetGValue(col));
        out.push_back(GetRValue(col));
        // Core-form entries have three bytes; in the longer forms a fourth, unused byte follows.
        if (size != 12) out.push_back(0);
    }
    return out;
}

// The pointer leads into table_, which Put and PutFree may reallocate, so use it before storing
// further objects. Null when nothing is selected or the slot holds something other than a palette.
PaletteObj* Player::SelectedPalette() {
    if (!s_.palette || *s_.palette >= table_.size()) return nullptr;
    return std::get_if<PaletteObj>(&table_[*s_.palette]);
}

// Returned by value and not placed in the table. An id outside the list gives an empty object,
// which SelectObject ignores. The font ids share one default FontObj.
Object StockObject(uint32_t id) {
    switch (id) {
        case 0:
            return Brush::Solid(RGB(255, 255, 255));
        case 1:
            return Brush::Solid(RGB(192, 192, 192));
        case 2:
            return Brush::Solid(RGB(128, 128, 128));
        case 3:
            return Brush::Solid(RGB(64, 64, 64));
        case 4:
            return Brush::Solid(RGB(0, 0, 0));
        case 5:
            return Brush::Null();
        case 6:
            return PenObj{PS_SOLID, 0, RGB(255, 255, 255)};
        case 7:
            return PenObj{PS_SOLID, 0, 0};
        case 8:
            return PenObj{PS_NULL, 0, 0};
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            return FontObj{};
        case 15:
            return DefaultPalette();
        case 18:
            return Brush::Solid(RGB(255, 255, 255));
        case 19:
            return PenObj{PS_SOLID, 0, 0};
        default:
            return std::monostate{};
    }
}

Brush PatternBrush(std::span<const uint8_t> packedDib) {
    auto img = ParsePackedDib(packedDib);
    // A pattern that can't be parsed becomes solid black, so shapes drawn with it are still
    // filled.
    if (!img || img->width <= 0 || img->height <= 0) return Brush::Solid(0);
    return Brush::Pattern(DibBitmap(*img));
}

Player::Player(DeviceContext& dc) : dc_(dc) {
    // Taken before anything is changed: ApplyClip intersects later clips with this one, which
    // keeps the playback inside the caller's clip.
    if (dc_.HasClip()) baseClip_ = dc_.GetClipRegion();
    savedDc_ = dc_.SaveDC();
    // Coordinates reach the device context already as pixels. A mapping left over from the caller
    // would transform them a second time.
    dc_.SetMapMode(MM_TEXT);
    dc_.SetWindowOrg(0, 0);
    dc_.SetViewportOrg(0, 0);
    const int dpiX = dc_.GetDeviceCaps(LOGPIXELSX), dpiY = dc_.GetDeviceCaps(LOGPIXELSY);
    // Dots per inch to pixels per millimetre: 96 / 25.4 is about 3.78. A device that reports no
    // resolution leaves the existing values in place.
    if (dpiX > 0 && dpiY > 0) SetPixelsPerMm(dpiX / 25.4, dpiY / 25.4);
}

Player::~Player() {
    // Pairs with the SaveDC of the constructor, so the device context has to outlive the player.
    dc_.RestoreDC(savedDc_);
}

void Player::InitMapping(int mode, PtD wo, PtD we, PtD vo, PtD ve) {
    // Leaving the scalable modes first makes SetMapMode see a fresh entry and reset the extents to
    // 1:1. Otherwise the old extents would survive when the new ones are zero and skipped below.
    s_.mapMode = MM_TEXT;
    SetMapMode(mode);
    s_.wo = wo;
    s_.vo = vo;
    if (we.x != 0 && we.y != 0) s_.we = we;
    if (ve.x != 0 && ve.y != 0) s_.ve = ve;
}

// Builds the whole logical-to-device transform anew from the current state, so mapping changes
// take effect on the next call. The metric and English modes have a negative y scale because their
// y axis points up.
Xform Player::Transform() const {
    double sx = 1, sy = 1;
    switch (s_.mapMode) {
        case MM_LOMETRIC:
            // One unit is a tenth of a millimetre: at 96 dpi, 100 units are about 37.8 pixels.
            sx = pxPerMmX_ / 10, sy = -pxPerMmY_ / 10;
            break;
        case MM_HIMETRIC:
            sx = pxPerMmX_ / 100, sy = -pxPerMmY_ / 100;
            break;
        case MM_LOENGLISH:
            sx = pxPerMmX_ * 0.254, sy = -pxPerMmY_ * 0.254;
            break;
        case MM_HIENGLISH:
            sx = pxPerMmX_ * 0.0254, sy = -pxPerMmY_ * 0.0254;
            break;
        case MM_TWIPS:
            // One unit is 1/1440 inch, so 15 units make a pixel at 96 dpi.
            sx = pxPerMmX_ * 25.4 / 1440, sy = -pxPerMmY_ * 25.4 / 1440;
            break;
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC: {
            // Neither window extent can be zero here: the setters refuse zeros, and a switch from
            // another mode starts at 1.
            sx = s_.ve.x / s_.we.x;
            sy = s_.ve.y / s_.we.y;
            if (s_.mapMode == MM_ISOTROPIC) {
                // Both axes take the smaller scale and keep their own direction: 2 and -3 become 2
                // and -2.
                const double m = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            break;
        }
        default:
            break;
    }
    // The offset puts the window origin on the viewport origin. With sx = 2, window x 10 and
    // viewport x 100 it is 80, so logical 10 maps to 20 + 80 = 100.
    Xform page{sx, 0, 0, sy, s_.vo.x - s_.wo.x * sx, s_.vo.y - s_.wo.y * sy};
    return s_.world.Then(page).Then(base_);
}

void Player::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
    if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        // Extents restart at 1:1 when coming from a mode with a fixed scale. Changing between the
        // two scalable modes keeps them.
        if (s_.mapMode != MM_ISOTROPIC && s_.mapMode != MM_ANISOTROPIC) s_.we = s_.ve = {1, 1};
    }
    s_.mapMode = mode;
}

void Player::SetWindowExt(double x, double y) {
    // Ignored in modes with a fixed scale. Zero is refused for either axis because Transform
    // divides by these values.
    if (x != 0 && y != 0 && (s_.mapMode == MM_ISOTROPIC || s_.mapMode == MM_ANISOTROPIC)) s_.we = {x, y};
}

void Player::SetViewportExt(double x, double y) {
    if (x != 0 && y != 0 && (s_.mapMode == MM_ISOTROPIC || s_.mapMode == MM_ANISOTROPIC)) s_.ve = {x, y};
}

void Player::ScaleWindowExt(int xn, int xd, int yn, int yd) {
    if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return;
    // The extent is a double and is multiplied first, so no integer division takes place: 100 * 3
    // / 2 gives 150. The setter still ignores the result in modes with a fixed scale.
    SetWindowExt(s_.we.x * xn / xd, s_.we.y * yn / yd);
}

void Player::ScaleViewportExt(int xn, int xd, int yn, int yd) {
    if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return;
    SetViewportExt(s_.ve.x * xn / xd, s_.ve.y * yn / yd);
}

void Player::ModifyWorld(const Xform& x, uint32_t mode) {
    switch (mode) {
        case 1:
            s_.world = Xform{};
            break;
        case 2:
            // The new transform acts on the logical coordinates before the current world transform
            // does.
            s_.world = x.Then(s_.world);
            break;
        case 3:
            // Here it acts on what the current world transform puts out.
            s_.world = s_.world.Then(x);
            break;
        case 4:
            s_.world = x;
            break;
        default:
            break;
    }
}

void Player::Save() {
    constexpr size_t kMaxSaves = 4096;  // a loop of saves must not eat memory
    // Copies the whole of s_, including clip and current position. The object table and a path
    // being recorded are not part of it.
    if (saved_.size() < kMaxSaves) saved_.push_back(s_);
}

void Player::Restore(int which) {
    // Negative: relative to the last save; positive: the n-th save.
    int n = int(saved_.size());
    // With three saves, -1 picks index 2 and 1 picks index 0; 0 gives -1 and is ignored.
    int index = which < 0 ? n + which : which - 1;
    if (index < 0 || index >= n) return;
    s_ = saved_[size_t(index)];
    // Removes the restored state and those saved after it.
    saved_.resize(size_t(index));
    // The clip has to be pushed to the device at once. Pen, brush and colours wait for the next
    // Sync.
    ApplyClip();
}

bool Player::Put(size_t index, Object o) {
    // The limit keeps a huge index in a record from growing the table without bound.
    if (index >= tableLimit_) return false;
    if (index >= table_.size()) table_.resize(index + 1);
    table_[index] = std::move(o);
    return true;
}

int Player::PutFree(Object o) {
    // Takes the lowest free slot, on which later records rely when they name objects by number.
    // firstFree_ is where the search may start: after filling slots 0 to 2, deleting 1 lowers it
    // to 1, so the next object goes to 1 and the one after that to 3.
    size_t i = firstFree_;
    while (i < table_.size() && !std::holds_alternative<std::monostate>(table_[i])) ++i;
    if (i >= tableLimit_) return -1;
    if (i == table_.size()) table_.emplace_back();
    table_[i] = std::move(o);
    firstFree_ = i + 1;
    return int(i);
}

// Null for an index out of range and for an emptied slot. The pointer holds until the table grows
// or the slot is reassigned.
const Object* Player::Get(size_t index) const {
    if (index >= table_.size() || std::holds_alternative<std::monostate>(table_[index])) return nullptr;
    return &table_[index];
}

bool Player::Select(size_t index) {
    const Object* o = Get(index);
    if (!o) return false;
    // Palettes are remembered by slot, so later changes to the object show up in Color. Pens,
    // brushes and fonts are copied into s_ and stay in use after their slot is deleted.
    if (std::holds_alternative<PaletteObj>(*o)) s_.palette = index;
    SelectObject(*o);
    return true;
}

void Player::SelectObject(const Object& o) {
    if (auto* p = std::get_if<PenObj>(&o)) s_.pen = *p;
    if (auto* b = std::get_if<Brush>(&o)) s_.brush = *b;
    if (auto* f = std::get_if<FontObj>(&o)) s_.font = *f;
    // Selecting a region replaces the clip, with its rectangles taken through the current
    // transform.
    if (auto* r = std::get_if<RegionObj>(&o)) SelectClipRects(&r->rects, true, RGN_COPY);
}

bool Player::Delete(size_t index) {
    if (index >= tableLimit_) return false;
    // Emptying a slot leaves the table's size alone, so the other indices stay valid. A slot that
    // was already empty also counts as success.
    if (index < table_.size()) table_[index] = std::monostate{};
    firstFree_ = std::min(firstFree_, index);
    return true;
}

std::vector<POINT> Player::DevPoints(std::span<const PtD> pts) const {
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (PtD p : pts) out.push_back({int(Round(p.x)), int(Round(p.y))});
    return out;
}

int Player::DevPenWidth() const {
    // Widths 0 and 1 are not scaled. Others grow by the square root of the determinant, one factor
    // for both axes: scales of 2 and 8 give 4, so a width of 3 becomes 12 pixels.
    if (s_.pen.width <= 1 && s_.pen.width >= 0) return int(s_.pen.width);
    const Xform t = Transform();
    const double scale = std::sqrt(std::fabs(t.m11 * t.m22 - t.m12 * t.m21));
    return int(std::clamp<double>(std::round(s_.pen.width * scale), 1, 10000));
}

// To be called before drawing, since the setters of the player change s_ alone. A false argument
// selects a null pen or brush, which lets a fill go without outline and an outline without fill.
void Player::Sync(bool pen, bool brush) {
    int style = s_.pen.style & 0xF;
    // Styles past the user-defined one, and a user-defined one without dashes, are drawn solid.
    if (style > PS_USERSTYLE || (style == PS_USERSTYLE && s_.pen.dashes.empty())) style = PS_SOLID;
    if (pen) {
        Pen p{style, DevPenWidth(), s_.pen.color, s_.pen.geometry, float(s_.miterLimit), {}};
        const Xform t = Transform();
        const double scale = std::sqrt(std::fabs(t.m11 * t.m22 - t.m12 * t.m21));
        // Dash lengths scale like the pen width and stay at least one pixel long, so that a dash
        // does not vanish at small scales.
        for (double d : s_.pen.dashes) p.dashes.push_back(int(std::clamp<double>(std::round(d * scale), 1, 100000)));
        dc_.SelectPen(p);
    } else {
        dc_.SelectPen(Pen::Null());
    }
    dc_.SelectBrush(brush ? s_.brush : Brush::Null());
    dc_.SetROP2(s_.rop2);
    dc_.SetBkMode(s_.bkMode);
    dc_.SetBkColor(s_.bkColor);
    dc_.SetTextColor(s_.textColor);
    dc_.SetPolyFillMode(s_.fillMode);
    dc_.SetStretchBltMode(s_.stretchMode);
}

void Player::ApplyClip() {
    // With neither clip set, a null region removes the device's clip. An empty region would
    // instead hide everything.
    if (!s_.clip && !baseClip_) {
        dc_.SelectClipRgn(nullptr, RGN_COPY);
        return;
    }
    Region r;
    if (s_.clip && baseClip_) {
        r.Combine(*s_.clip, *baseClip_, RGN_AND);
    } else {
        r = s_.clip ? *s_.clip : *baseClip_;
    }
    dc_.SelectClipRgn(&r, RGN_COPY);
}

Region Player::WholeSurface() const {
    const Bitmap& b = dc_.CurrentBitmap();
    // Stands for "no clip" when one is combined with a region. Without a bitmap it is empty.
    return Region::Rect(0, 0, b.IsNull() ? 0 : b.Width(), b.IsNull() ? 0 : b.Height());
}

Region Player::RectRegion(double l, double t, double r, double b) const {
    const Xform x = Transform();
    const PtD c[4] = {x.Apply({l, t}), x.Apply({r, t}), x.Apply({r, b}), x.Apply({l, b})};
    // Corners run round the rectangle, so 0 and 2 are opposite. A negative scale can swap them,
    // hence the minimum and maximum below; a turned rectangle becomes a polygon.
    const auto pts = DevPoints(c);
    if (x.AxisAligned()) {
        return Region::Rect(std::min(pts[0].x, pts[2].x), std::min(pts[0].y, pts[2].y),
                            std::max(pts[0].x, pts[2].x), std::max(pts[0].y, pts[2].y));
    }
    return Region::Polygon(pts.data(), 4, ALTERNATE);
}

Region Player::RectsRegion(const std::vector<RECT>& rects, bool logical) const {
    std::vector<Region> parts;
    parts.reserve(rects.size());
    for (const RECT& rc : rects) {
        Region one;
        if (logical) {
            one = RectRegion(rc.left, rc.top, rc.right, rc.bottom);
        } else {
            // Rectangles that are not logical skip the world and page transforms and get just
            // base_, which places the whole picture.
            const PtD a = base_.Apply({double(rc.left), double(rc.top)});
            const PtD b = base_.Apply({double(rc.right), double(rc.bottom)});
            one = Region::Rect(int(Round(std::min(a.x, b.x))), int(Round(std::min(a.y, b.y))),
                               int(Round(std::max(a.x, b.x))), int(Round(std::max(a.y, b.y))));
        }
        parts.push_back(std::move(one));
    }
    return Union(std::move(parts));
}

Region Player::Union(std::vector<Region> parts) {
    // Pairwise unions: many rectangles stay fast where one growing union would not.
    while (parts.size() > 1) {
        // Five regions become three, then two, then one. An odd last region moves on to the next
        // round unmerged.
        std::vector<Region> next((parts.size() + 1) / 2);
        for (size_t i = 0; i < parts.size(); i += 2) {
            if (i + 1 < parts.size()) {
                next[i / 2].Combine(parts[i], parts[i + 1], RGN_OR);
            } else {
                next[i / 2] = std::move(parts[i]);
            }
        }
        parts = std::move(next);
    }
    return parts.empty() ? Region() : std::move(parts.front());
}

void Player::Combine(const Region& rgn, int mode) {
    if (mode == RGN_COPY) {
        s_.clip = rgn;
    } else {
        // Without a clip the combination starts from the whole surface, so excluding a rectangle
        // leaves the surface with a hole.
        Region cur = s_.clip ? *s_.clip : WholeSurface();
        Region r;
        // On failure the former clip stays in force.
        if (r.Combine(cur, rgn, mode) == RGN_ERROR) return;
        s_.clip = std::move(r);
    }
    ApplyClip();
}

void Player::IntersectClip(double l, double t, double r, double b) {
    Combine(RectRegion(l, t, r, b), RGN_AND);
}

void Player::ExcludeClip(double l, double t, double r, double b) {
    Combine(RectRegion(l, t, r, b), RGN_DIFF);
}

void Player::SelectClipRects(const std::vector<RECT>* rects, bool logical, int mode) {
    // A null list is not the same as an empty one: null with RGN_COPY removes the clip, while an
    // empty list gives an empty region that hides everything.
    if (!rects) {
        if (mode == RGN_COPY) {
            s_.clip.reset();
            ApplyClip();
        }
        return;
    }
    Combine(RectsRegion(*rects, logical), mode);
}

void Player::OffsetClip(double dx, double dy) {
    if (!s_.clip) return;
    const Xform t = Transform();
    // An offset is a distance, so the translation part of the transform is left out.
    s_.clip->Offset(int(Round(dx * t.m11 + dy * t.m21)), int(Round(dx * t.m12 + dy * t.m22)));
    ApplyClip();
}

void Player::FillRects(const std::vector<RECT>& rects, bool logical, const Brush& b) {
    Sync(false, true);
    dc_.FillRgn(RectsRegion(rects, logical), b);
}

void Player::FrameRects(const std::vector<RECT>& rects, const Brush& b, double w, double h) {
    const Region rgn = RectsRegion(rects, true);
    const Xform t = Transform();
    // Border sizes become pixel lengths of at least 1, so a thin frame stays visible at small
    // scales.
    const int dw = std::max(1, int(Round(std::fabs(w * std::hypot(t.m11, t.m12)))));
    const int dh = std::max(1, int(Round(std::fabs(h * std::hypot(t.m21, t.m22)))));
    // The inside is what stays in the region when moved by the border's size every way.
    Region inner = rgn;
    // For a span from 0 to 10 and a border of 2, the copies cover 2 to 12 and -2 to 8. They share
    // 2 to 8, and taking that away leaves the frame at 0 to 2 and 8 to 10.
    for (auto [dx, dy] : {std::pair{dw, 0}, std::pair{-dw, 0}, std::pair{0, dh}, std::pair{0, -dh}}) {
        Region moved = rgn;
        moved.Offset(dx, dy);
        Region r;
        r.Combine(inner, moved, RGN_AND);
        inner = std::move(r);
    }
    Region frame;
    frame.Combine(rgn, inner, RGN_DIFF);
    Sync(false, true);
    dc_.FillRgn(frame, b);
}

// With `surface` set it fills the connected area that has `color`; otherwise it fills outwards
// until it meets `color`. A start point off the surface or already on an excluded colour draws
// nothing.
void Player::FloodFill(PtD at, COLORREF color, bool surface) {
    const Bitmap& bmp = dc_.CurrentBitmap();
    if (bmp.IsNull()) return;
    const int w = bmp.Width(), h = bmp.Height();
    const PtD d = Dev(at);
    const long sx = Round(d.x), sy = Round(d.y);
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
    color &= 0xFFFFFF;
    auto inside = [&](int x, int y) {
        const COLORREF c = bmp.GetPixel(x, y) & 0xFFFFFF;
        return surface ? c == color : c != color;
    };
    if (!inside(int(sx), int(sy))) return;
    // Row spans from a stack of seeds; each pixel is taken once.
    std::vector<uint8_t> taken(size_t(w) * size_t(h), 0);
    std::vector<std::pair<int, int>> seeds{{int(sx), int(sy)}};
    std::vector<Region> spans;
    while (!seeds.empty()) {
        auto [x, y] = seeds.back();
        seeds.pop_back();
        // The same pixel can be pushed several times, from neighbouring spans above and below, so
        // it is tested again when it comes off the stack.
        if (taken[size_t(y) * size_t(w) + size_t(x)] || !inside(x, y)) continue;
        int l = x, r = x;
        while (l > 0 && !taken[size_t(y) * size_t(w) + size_t(l - 1)] && inside(l - 1, y)) --l;
        while (r + 1 < w && !taken[size_t(y) * size_t(w) + size_t(r + 1)] && inside(r + 1, y)) ++r;
        for (int i = l; i <= r; ++i) {
            taken[size_t(y) * size_t(w) + size_t(i)] = 1;
            for (int ny : {y - 1, y + 1})
                if (ny >= 0 && ny < h && !taken[size_t(ny) * size_t(w) + size_t(i)]) seeds.push_back({i, ny});
        }
        // Spans are collected and painted after the search. The test reads the surface itself, so
        // painting earlier would change the colours it still has to compare.
        spans.push_back(Region::Rect(l, y, r + 1, y + 1));
    }
    Sync(false, true);
    dc_.FillRgn(Union(std::move(spans)), s_.brush);
}

void Player::InvertRects(const std::vector<RECT>& rects, bool logical) {
    // Rectangles are merged first: inverting an overlap twice would bring back its old colours.
    const Region r = RectsRegion(rects, logical);
    for (const RECT& rc : r.Rects())
        dc_.PatBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, DSTINVERT);
}

// Expects figures in device coordinates. The fill goes out as one PolyPolygon so that inner
// figures cut holes by the fill mode, and the stroke follows so that it lies on top. Figures with
// fewer than two points are skipped.
void Player::DrawDevice(const std::vector<Figure>& figures, bool fill, bool stroke) {
    if (fill) {
        std::vector<POINT> all;
        std::vector<int> counts;
        for (const Figure& f : figures) {
            if (f.pts.size() < 2) continue;
            auto pts = DevPoints(f.pts);
            all.insert(all.end(), pts.begin(), pts.end());
            counts.push_back(int(pts.size()));
        }
        if (!counts.empty()) {
            Sync(false, true);
            dc_.PolyPolygon(all.data(), counts.data(), int(counts.size()));
        }
    }
    if (stroke && (s_.pen.style & 0xF) != PS_NULL) {
        Sync(true, false);
        for (const Figure& f : figures) {
            if (f.pts.size() < 2) continue;
            auto pts = DevPoints(f.pts);
            if (f.closed) {
                // The brush is null here, so this draws just the outline, including the edge back
                // to the first point.
                dc_.Polygon(pts.data(), int(pts.size()));
            } else {
                dc_.Polyline(pts.data(), int(pts.size()));
            }
        }
    }
}

void Player::AddToPath(std::span<const PtD> pts, bool closed, bool continues) {
    // Points are stored in device space with the transform of this moment, so mapping changes
    // later in the path don't move what is already recorded.
    const Xform t = Transform();
    // Extends the last figure only if it is still open; a closed one is finished.
    if (!continues || path_.empty() || path_.back().closed) path_.push_back({});
    Figure& f = path_.back();
    for (PtD p : pts) {
        if (f.pts.size() >= kMaxFigurePoints) break;
        f.pts.push_back(t.Apply(p));
    }
    if (closed) {
        f.closed = true;
        // The current position stays in logical units, unlike the points stored in the path.
        if (!pts.empty()) s_.cur = pts.front();
    } else if (!pts.empty()) {
        s_.cur = pts.back();
    }
}

void Player::Draw(const std::vector<std::vector<PtD>>& figures, bool closed) {
    if (recording_) {
        for (const auto& f : figures) AddToPath(f, closed, false);
        return;
    }
    const Xform t = Transform();
    std::vector<Figure> dev;
    for (const auto& f : figures) {
        Figure d;
        d.closed = closed;
        d.pts.reserve(f.size());
        for (PtD p : f) d.pts.push_back(t.Apply(p));
        dev.push_back(std::move(d));
    }
    // Closed shapes are filled and outlined, open ones outlined only.
    DrawDevice(dev, closed, true);
}

void Player::MoveTo(PtD p) {
    s_.cur = p;
    if (recording_) path_.push_back({{Dev(p)}, false});
}

void Player::LineTo(PtD p) {
    const PtD from = s_.cur;
    if (recording_) {
        const PtD seg[1] = {p};
        // An empty path or a closed last figure has nothing to extend, so a new figure starts at
        // the current position.
        if (path_.empty() || path_.back().closed) path_.push_back({{Dev(from)}, false});
        AddToPath(seg, false, true);
        return;
    }
    Draw({{from, p}}, false);
    // Draw does not move the current position outside a path, so that is done here.
    s_.cur = p;
}

void Player::Polyline(std::span<const PtD> pts) {
    if (pts.empty()) return;
    Draw({std::vector<PtD>(pts.begin(), pts.end())}, false);
}

void Player::PolylineTo(std::span<const PtD> pts) {
    if (pts.empty()) return;
    if (recording_) {
        if (path_.empty() || path_.back().closed) path_.push_back({{Dev(s_.cur)}, false});
        AddToPath(pts, false, true);
        return;
    }
    std::vector<PtD> line{s_.cur};
    line.insert(line.end(), pts.begin(), pts.end());
    Draw({line}, false);
    s_.cur = pts.back();
}

void Player::PolyBezier(std::span<const PtD> pts, bool to) {
    std::vector<PtD> line;
    size_t i = 0;
    if (to) {
        line.push_back(s_.cur);
    } else {
        if (pts.empty()) return;
        line.push_back(pts[0]);
        i = 1;
    }
    // Takes points in threes, with each curve starting where the last one ended; one or two left
    // over are ignored. Seven points with `to` false make two curves and 1 + 2 * 16 = 33 line
    // points.
    for (; i + 3 <= pts.size(); i += 3) AppendBezier(line, line.back(), pts[i], pts[i + 1], pts[i + 2]);
    if (to) {
        // Leaves out the first point, as PolylineTo puts the current position in front itself.
        PolylineTo(std::span(line).subspan(1));
    } else {
        Polyline(line);
    }
}

void Player::Polygon(std::span<const PtD> pts) {
    if (pts.size() < 2) return;
    Draw({std::vector<PtD>(pts.begin(), pts.end())}, true);
}

void Player::PolyPolygon(const std::vector<std::vector<PtD>>& polys) {
    Draw(polys, true);
}

void Player::PolyPolyline(const std::vector<std::vector<PtD>>& lines) {
    Draw(lines, false);
}

void Player::Rectangle(double l, double t, double r, double b) {
    const Xform x = Transform();
    // The device's own rectangle call works for unrotated shapes drawn at once. A path needs
    // points, and a turned rectangle needs a polygon, so those go through Draw.
    if (!recording_ && x.AxisAligned()) {
        const PtD a = x.Apply({l, t}), c = x.Apply({r, b});
        Sync(true, true);
        dc_.Rectangle(int(Round(std::min(a.x, c.x))), int(Round(std::min(a.y, c.y))),
                      int(Round(std::max(a.x, c.x))), int(Round(std::max(a.y, c.y))));
        return;
    }
    Draw({{{l, t}, {r, t}, {r, b}, {l, b}}}, true);
}

void Player::Ellipse(double l, double t, double r, double b) {
    const Xform x = Transform();
    if (!recording_ && x.AxisAligned()) {
        const PtD a = x.Apply({l, t}), c = x.Apply({r, b});
        Sync(true, true);
        dc_.Ellipse(int(Round(std::min(a.x, c.x))), int(Round(std::min(a.y, c.y))),
                    int(Round(std::max(a.x, c.x))), int(Round(std::max(a.y, c.y))));
        return;
    }
    Draw({ArcPoints(l, t, r, b, {}, {}, true)}, true);
}

void Player::RoundRect(double l, double t, double r, double b, double w, double h) {
    // Ordered sides keep the radii from coming out negative. They are also capped at half a side,
    // so opposite corners can't overlap.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const double rx = std::min(std::fabs(w) / 2, (r - l) / 2), ry = std::min(std::fabs(h) / 2, (b - t) / 2);
    std::vector<PtD> pts;
    auto corner = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= 8; ++i) {
            const double a = (a0 + i * 90.0 / 8) * kPi / 180;
            pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
        }
    };
    // Corners follow counterclockwise from the right side: top right, top left, bottom left,
    // bottom right. Another order would make the outline cross itself. The straight sides arise
    // from joining the last point of one corner to the first of the next.
    corner(r - rx, t + ry, 0);
    corner(l + rx, t + ry, 90);
    corner(l + rx, b - ry, 180);
    corner(r - rx, b - ry, 270);
    Draw({pts}, true);
}

std::vector<PtD> Player::ArcPoints(double l, double t, double r, double b, PtD start, PtD end,
                                   bool full) const {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    double a0 = 0, a1 = 2 * kPi;
    if (!full) {
        // The start and end points give directions from the centre and need not lie on the curve.
        // Scaling by the other radius turns a direction into the ellipse's own angle without
        // dividing by a zero radius: radii 100 and 50 with the offset (100, -50) give atan2(5000,
        // 5000), 45 degrees.
        a0 = std::atan2(-(start.y - cy) * (rx ? rx : 1), (start.x - cx) * (ry ? ry : 1));
        a1 = std::atan2(-(end.y - cy) * (rx ? rx : 1), (end.x - cx) * (ry ? ry : 1));
        // Brings the end angle to the right side of the start for the drawing direction. Equal
        // angles become a full turn, not an empty arc.
        if (s_.clockwise) {
            while (a1 >= a0) a1 -= 2 * kPi;
        } else {
            while (a1 <= a0) a1 += 2 * kPi;
        }
    }
    // About 64 segments for a full turn and 32 for half of one, with at least 4 for short arcs.
    const int steps = std::clamp(int(std::fabs(a1 - a0) / (2 * kPi) * 64), 4, 64);
    std::vector<PtD> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return pts;
}

void Player::Arc(ArcKind kind, double l, double t, double r, double b, PtD start, PtD end) {
    std::vector<PtD> pts = ArcPoints(l, t, r, b, start, end, false);
    switch (kind) {
        case ArcKind::Arc:
            Polyline(pts);
            break;
        case ArcKind::ArcTo:
            PolylineTo(pts);
            // PolylineTo also draws the line from the current position to the start of the arc.
            break;
        case ArcKind::Chord:
            Polygon(pts);
            break;
        case ArcKind::Pie:
            // With the centre as last point, closing the polygon draws both radii.
            pts.push_back({(l + r) / 2, (t + b) / 2});
            Polygon(pts);
            break;
    }
}

void Player::AngleArc(PtD c, double radius, double startDeg, double sweepDeg) {
    if (!std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
    // Limited to ten turns, which matches the ceiling of 640 steps at 64 per turn. Non-finite
    // angles are refused above because converting them to int is undefined.
    sweepDeg = std::clamp(sweepDeg, -3600.0, 3600.0);
    std::vector<PtD> pts;
    const int steps = std::clamp(int(std::fabs(sweepDeg) / 360 * 64), 4, 640);
    for (int i = 0; i <= steps; ++i) {
        const double a = (startDeg + sweepDeg * i / steps) * kPi / 180;
        pts.push_back({c.x + radius * std::cos(a), c.y - radius * std::sin(a)});
    }
    PolylineTo(pts);
}

void Player::SetPixel(PtD p, COLORREF c) {
    // Goes straight to the device, also while a path is being recorded.
    const PtD d = Dev(p);
    dc_.SetPixel(int(Round(d.x)), int(Round(d.y)), c);
}

void Player::BeginPath() {
    path_.clear();
    recording_ = true;
}

void Player::AbortPath() {
    path_.clear();
    recording_ = false;
}

void Player::CloseFigure() {
    if (recording_ && !path_.empty()) path_.back().closed = true;
}

void Player::CloseFigureTo(PtD start) {
    if (recording_) {
        // Within a path the figure is just marked closed; outside one, the closing edge is drawn
        // as a line.
        CloseFigure();
    } else {
        LineTo(start);
    }
}

void Player::FillPath() {
    recording_ = false;
    for (Figure& f : path_) f.closed = true;
    DrawDevice(path_, true, false);
    path_.clear();
}

void Player::StrokePath() {
    // Open figures stay open here, while the filling variants close them first and thereby also
    // outline the closing edge.
    recording_ = false;
    DrawDevice(path_, false, true);
    path_.clear();
}

void Player::StrokeAndFillPath() {
    recording_ = false;
    for (Figure& f : path_) f.closed = true;
    DrawDevice(path_, true, true);
    path_.clear();
}

void Player::SelectClipPath(int mode) {
    recording_ = false;
    std::vector<POINT> all;
    std::vector<int> counts;
    for (const Figure& f : path_) {
        // Fewer than three points enclose no area. If no figure is left, an empty region is
        // combined, which with RGN_COPY hides everything.
        if (f.pts.size() < 3) continue;
        auto pts = DevPoints(f.pts);
        all.insert(all.end(), pts.begin(), pts.end());
        counts.push_back(int(pts.size()));
    }
    path_.clear();
    Combine(counts.empty() ? Region()
                           : Region::PolyPolygon(all.data(), counts.data(), int(counts.size()), s_.fillMode),
            mode);
}

void Player::TextBytes(PtD ref, std::string_view bytes, const std::vector<double>* dx, UINT options,
                       const RECT* rect) {
    const LOGFONTA lf = s_.font ? s_.font->lf : LOGFONTA{};
    const CodePage cp = CodePageOfCharset(lf.lfCharSet);
    std::u16string text;
    std::vector<double> charDx;
    if (SymbolFaceOfFont(lf) != SymbolFace::None) {
        // Bytes of a symbol face are codes of its pictures, not text in a code page, so they pass
        // unconverted to Text, which maps them.
        for (char b : bytes) text.push_back(char16_t(uint8_t(b)));
        if (dx) charDx.assign(dx->begin(), dx->begin() + std::min(dx->size(), bytes.size()));
    } else {
        text = ToUtf16(bytes, cp);
        // The conversion can merge two bytes into one character, so the advances have to be merged
        // in the same way.
        if (dx) charDx = PerCharDx(bytes, *dx, cp);
    }
    Text(ref, text, dx && !charDx.empty() ? &charDx : nullptr, options, rect);
}

void Player::Text(PtD ref, std::u16string_view textIn, const std::vector<double>* dxIn, UINT options,
                  const RECT* rect) {
    const Xform t = Transform();
    // Plain lengths without sign, so an upward y axis does not flip the sign of the font height,
    // which tells character height from cell height.
    const double sy = std::sqrt(t.m12 * t.m12 + t.m22 * t.m22), sx = std::sqrt(t.m11 * t.m11 + t.m21 * t.m21);
    LOGFONTA lf = s_.font ? s_.font->lf : LOGFONTA{};
    std::u16string mapped(textIn);
    if (options & ETO_GLYPH_INDEX) {
        // Glyph numbers of the face: the characters the face drawn draws with them.
        const std::vector<uint16_t> glyphs(textIn.begin(), textIn.end());
        mapped = Font::FromLogFont(lf).CharactersOfGlyphs(glyphs);
    }
    std::vector<double> mappedDx = dxIn ? *dxIn : std::vector<double>{};
    if (const SymbolFace sym = SymbolFaceOfFont(lf); sym != SymbolFace::None) {
        MapSymbolText(sym, mapped, dxIn ? &mappedDx : nullptr);
        // The text now holds Unicode characters, so it is drawn with the fallback family. Just the
        // local copy of the font changes; the selected one keeps its name for the next call.
        SetFaceName(lf, SymbolFallbackFamily());
        lf.lfCharSet = 1;  // default
    }
    const std::u16string_view text = mapped;
    const std::vector<double>* dx = dxIn ? &mappedDx : nullptr;
    if (lf.lfHeight != 0) {
        long h = Round(lf.lfHeight * sy);
        // Height 0 would ask for the default size, so very small text is kept at one pixel with
        // its sign.
        if (h == 0) h = lf.lfHeight < 0 ? -1 : 1;
        lf.lfHeight = LONG(std::clamp<long>(h, -4000, 4000));
    }
    lf.lfWidth = LONG(std::clamp<long>(Round(lf.lfWidth * sx), 0, 4000));
    dc_.SelectFont(Font::FromLogFont(lf));
    Sync(false, false);
    // The device must not track the position as well: the player does so itself in logical units.
    dc_.SetTextAlign(s_.align & ~UINT(TA_UPDATECP));
    if (s_.align & TA_UPDATECP) ref = s_.cur;
    const PtD d = t.Apply(ref);
    std::vector<int> ddx;
    if (dx) {
        double acc = 0, prev = 0;
        for (double v : *dx) {
            // Rounds the running total, not the single advance, so errors don't add up. Four
            // advances of 1.4 at scale 1 give 1, 2, 1, 2 with a sum of 6; rounded one by one they
            // would make 4.
            acc += v * sx;
            const double r = std::round(acc);
            ddx.push_back(int(std::clamp(r - prev, -1e6, 1e6)));
            prev = r;
        }
    }
    // Escapement is in tenths of a degree, so multiples of 3600 are level.
    if (lf.lfEscapement % 3600 != 0) {
        RotatedText(d, text, ddx, lf.lfEscapement / 10.0, options, rect);
        return;
    }
    RECT drc{};
    if (rect) {
        const PtD a = t.Apply({double(rect->left), double(rect->top)});
        const PtD b = t.Apply({double(rect->right), double(rect->bottom)});
        drc = {int(Round(std::min(a.x, b.x))), int(Round(std::min(a.y, b.y))), int(Round(std::max(a.x, b.x))),
               int(Round(std::max(a.y, b.y)))};
    }
    if ((s_.align & TA_UPDATECP) && sx > 0) {
        // The current position moves on by the text's advance.
        double advance = 0;
        if (ddx.size() >= text.size()) {
            for (size_t i = 0; i < text.size(); ++i) advance += ddx[i];
        } else {
            advance = dc_.GetTextExtent(text).cx;
        }
        // The advance was measured in pixels and goes back to logical units.
        s_.cur.x += advance / sx;
    }
    // Glyph numbers have already become characters, so that option is not passed on. Advances go
    // along only if they cover the whole text, because the bare pointer carries no length.
    dc_.ExtTextOut(int(Round(d.x)), int(Round(d.y)), options & (ETO_OPAQUE | ETO_CLIPPED),
                   rect ? &drc : nullptr, text,
                   ddx.size() >= text.size() && !text.empty() ? ddx.data() : nullptr);
    dc_.SelectFont(Font());
}

void Player::RotatedText(PtD at, std::u16string_view text, const std::vector<int>& dx, double degrees,
                         UINT options, const RECT* rect) {
    // The device context draws level text only: the graphics draw the glyphs on a turned baseline.
    const Font& font = dc_.CurrentFont();
    // The rectangle stays level in logical space: filled first, then clipping the glyphs.
    std::optional<Region> box;
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED)))
        box = RectRegion(rect->left, rect->top, rect->right, rect->bottom);
    if (box && (options & ETO_OPAQUE)) dc_.FillRgn(*box, Brush::Solid(s_.bkColor));
    std::vector<PointF> pos;
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Positions run along an unturned baseline; the matrix below turns them together with the
        // cell.
        pos.push_back({float(x), 0});
        x += i < dx.size() ? double(dx[i]) : font.ExtentF(text.substr(i, 1));
    }
    double ox = 0, oy = 0;
    // The alignment values share bits: TA_CENTER contains TA_RIGHT, and TA_BASELINE contains
    // TA_BOTTOM. Masking with the larger value and comparing for equality tells them apart.
    const UINT h = s_.align & TA_CENTER, v = s_.align & TA_BASELINE;
    if (h == TA_CENTER) ox = -x / 2;
    if (h == TA_RIGHT) ox = -x;
    // The drawing origin is the baseline and y points down, so top alignment moves the glyphs down
    // by the ascent and bottom alignment up by the descent.
    if (v == TA_TOP) oy = font.AscentF();
    if (v == TA_BOTTOM) oy = -font.DescentF();
    for (PointF& p : pos) p.x += float(ox), p.y += float(oy);
    const double a = degrees * kPi / 180, c = std::cos(a), sn = std::sin(a);
    Graphics g(dc_);
    g.SetAntiAlias(false);
    if (box && (options & ETO_CLIPPED)) g.SetClip(*box, CombineMode::Intersect);
    // Turns counterclockwise on a surface whose y points down: at 90 degrees the point (10, 0)
    // lands 10 pixels above `at`, so the text runs upwards.
    g.SetTransform(Matrix{float(c), float(-sn), float(sn), float(c), float(at.x), float(at.y)});
    if (s_.bkMode == OPAQUE && !text.empty()) {
        // The text's cell, turned with it.
        const COLORREF bk = s_.bkColor;
        const float top = float(oy - font.AscentF());
        g.FillRectangle(GBrush::Solid(MakeArgb(255, GetRValue(bk), GetGValue(bk), GetBValue(bk))),
                        RectF{float(ox), top, float(x), float(font.AscentF() + font.DescentF())});
    }
    const COLORREF col = s_.textColor;
    g.DrawDriverString(
        text, font, GBrush::Solid(MakeArgb(255, GetRValue(col), GetGValue(col), GetBValue(col))), pos.data());
    // `font` refers to the device's current font, so it is released after the last use. Text
    // returns right after this call and relies on it.
    dc_.SelectFont(Font());
}

namespace {
struct DevRect {
    int x, y, w, h;
};
DevRect DeviceRect(const Xform& t, double x, double y, double w, double h) {
    // Both edges are rounded and then subtracted, so neighbours meet without a gap: at scale 1.5
    // the units 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3. The size comes out negative when the
    // transform mirrors.
    const PtD a = t.Apply({x, y}), b = t.Apply({x + w, y + h});
    const long ax = Round(a.x), ay = Round(a.y);
    return {int(ax), int(ay), ClampInt(int64_t(Round(b.x)) - ax), ClampInt(int64_t(Round(b.y)) - ay)};
}
}  // namespace

void Player::StretchDib(double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                        std::span<const uint8_t> header, std::span<const uint8_t> bits, DWORD rop,
                        bool fromDc) {
    Sync(false, true);
    // With a height of 100, sy = 10 and sh = 20, the row counted from the bottom is 70.
    if (fromDc) {
        // A bottom-up bitmap counts its rows from the bottom: turn the top-down source row round.
        if (const auto f = ReadDibFields(header); f && f->height > 0) sy = ClampInt(f->height - sy - sh);
    }
    // A mirrored result is turned positive and the source reversed instead: x = 100, w = -40, sx =
    // 0, sw = 20 becomes x = 60, w = 40, sx = 20, sw = -20.
    DevRect r = DeviceRect(Transform(), x, y, w, h);
    // Mirrored placements draw the source the other way round.
    if (r.w < 0)
        r.x = ClampInt(int64_t(r.x) + r.w), r.w = ClampInt(-int64_t(r.w)), sx = ClampInt(int64_t(sx) + sw),
        sw = ClampInt(-int64_t(sw));
    if (r.h < 0)
        r.y = ClampInt(int64_t(r.y) + r.h), r.h = ClampInt(-int64_t(r.h)), sy = ClampInt(int64_t(sy) + sh),
        sh = ClampInt(-int64_t(sh));
    if (r.w == 0 || r.h == 0) return;
    dc_.StretchDIBits(r.x, r.y, r.w, r.h, sx, sy, sw, sh, bits, header, rop);
}

void Player::AlphaDib(double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                      std::span<const uint8_t> header, std::span<const uint8_t> bits, BLENDFUNCTION blend) {
    auto img = ParseDib(header, bits);
    if (!img || img->width <= 0 || img->height <= 0) return;
    DeviceContext src(DibBitmap(*img));
    DevRect r = DeviceRect(Transform(), x, y, w, h);
    // Here the placement alone is made positive; the source rectangle is not reversed as it is in
    // StretchDib.
    if (r.w < 0) r.x = ClampInt(int64_t(r.x) + r.w), r.w = ClampInt(-int64_t(r.w));
    if (r.h < 0) r.y = ClampInt(int64_t(r.y) + r.h), r.h = ClampInt(-int64_t(r.h));
    if (r.w == 0 || r.h == 0) return;
    // Source rows count from the bottom of a bottom-up bitmap.
    if (img->bottomUp) sy = ClampInt(int64_t(img->height) - sy - sh);
    dc_.AlphaBlend(r.x, r.y, r.w, r.h, &src, sx, sy, sw, sh, blend);
}

namespace {
// Whether a mask pixel (rows from the top) is set: white, or any colour but black.
bool MaskBit(const DibImage& m, int64_t x, int64_t y) {
    // Pixels outside the mask count as not set.
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return false;
    return (m.pixels[size_t(y) * size_t(m.width) + size_t(x)] & 0xFFFFFF) != 0;
}
}  // namespace

void Player::MaskDib(double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                     std::span<const uint8_t> header, std::span<const uint8_t> bits,
                     const std::optional<DibParts>& mask, int mx, int my, DWORD rop4) {
    // The code carries two raster operations: 0xAACC0000 gives 0x00CC0000 where the mask is set
    // and 0x00AA0000 where it is not.
    const DWORD fore = rop4 & 0x00FF0000, back = (rop4 >> 8) & 0x00FF0000;
    auto img = mask ? ParseDib(mask->header, mask->bits) : std::nullopt;
    if (!img || sw <= 0 || sh <= 0 || img->width <= 0 || img->height <= 0) {
        StretchDib(x, y, w, h, sx, sy, sw, sh, header, bits, fore, true);
        return;
    }
    // The mask's set pixels as logical rectangles, one run of a row at a time.
    std::vector<RECT> set;
    const int64_t rows = std::min<int64_t>(sh, img->height), cols = std::min<int64_t>(sw, img->width);
    for (int64_t v = 0; v < rows; ++v) {
        for (int64_t u = 0; u < cols;) {
            if (!MaskBit(*img, mx + u, my + v)) {
                ++u;
                continue;
            }
            const int64_t start = u;
            while (u < cols && MaskBit(*img, mx + u, my + v)) ++u;
            // Edges come from the pixel number, so touching runs share them. With x = 0, w = 100
            // and sw = 10, pixels 3 to 5 cover 30 to 60.
            set.push_back({int(Round(x + w * start / sw)), int(Round(y + h * v / sh)), int(Round(x + w * u / sw)),
                           int(Round(y + h * (v + 1) / sh))});
        }
    }
    const Region setRgn = RectsRegion(set, true);
    // Both halves draw through a temporary clip. It is put back after the first so that the second
    // starts from the same state.
    const std::optional<Region> saved = s_.clip;
    // 0xAA leaves the destination: that half is not drawn at all.
    if (fore != 0x00AA0000) {
        Combine(setRgn, RGN_AND);
        StretchDib(x, y, w, h, sx, sy, sw, sh, header, bits, fore, true);
        s_.clip = saved;
        ApplyClip();
    }
    if (back != 0x00AA0000) {
        // Covers what the mask leaves out, including the part of the target beyond the mask's
        // edges.
        Combine(setRgn, RGN_DIFF);
        StretchDib(x, y, w, h, sx, sy, sw, sh, header, bits, back, true);
        s_.clip = saved;
        ApplyClip();
    }
}

void Player::ParallelogramDib(const PtD corners[3], int sx, int sy, int sw, int sh,
                              std::span<const uint8_t> header, std::span<const uint8_t> bits,
                              const std::optional<DibParts>& mask, int mx, int my) {
    auto img = ParseDib(header, bits);
    if (!img || img->width <= 0 || img->height <= 0 || sw <= 0 || sh <= 0) return;
    // The source rectangle, rows from the top, clipped to the bitmap.
    const int64_t x0 = std::max<int64_t>(sx, 0), y0 = std::max<int64_t>(sy, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(sx) + sw, img->width), y1 = std::min<int64_t>(int64_t(sy) + sh, img->height);
    if (x1 <= x0 || y1 <= y0) return;
    auto maskImg = mask ? ParseDib(mask->header, mask->bits) : std::nullopt;
    const int w = int(x1 - x0), h = int(y1 - y0);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const uint32_t p = img->pixels[size_t(y0 + v) * size_t(img->width) + size_t(x0 + u)];
            // The mask position shifts with the clipped source: for sx = -5 the copy starts at
            // bitmap column 0, which belongs to mask column mx + 5.
            const bool keep = !maskImg || MaskBit(*maskImg, mx + (x0 - sx) + u, my + (y0 - sy) + v);
            uint8_t* o = &px[(size_t(v) * size_t(w) + size_t(u)) * 4];
            o[0] = keep ? uint8_t(p) : 0;
            o[1] = keep ? uint8_t(p >> 8) : 0;
            o[2] = keep ? uint8_t(p >> 16) : 0;
            // Masked-out pixels become fully transparent, so the target shows through them.
            o[3] = keep ? 255 : 0;
        }
    }
    Bitmap part(w, h, true);
    part.SetBits(px);
    const Xform t = Transform();
    const PtD p0 = t.Apply(corners[0]), p1 = t.Apply(corners[1]), p2 = t.Apply(corners[2]);
    // Steps per source pixel use the full sw and sh, not the clipped size, so a clipped part keeps
    // its scale and is drawn at its offset below. With corners at x 10 and 110 and sw = 50 a step
    // is 2, so column 5 lands at 20.
    const double m11 = (p1.x - p0.x) / sw, m12 = (p1.y - p0.y) / sw, m21 = (p2.x - p0.x) / sh, m22 = (p2.y - p0.y) / sh;
    for (double v : {m11, m12, m21, m22, p0.x, p0.y})
        if (!std::isfinite(v) || std::fabs(v) > 1e7) return;
    Graphics g(dc_);
    g.SetAntiAlias(false);
    g.SetTransform(Matrix{float(m11), float(m12), float(m21), float(m22), float(p0.x), float(p0.y)});
    g.DrawImage(part, RectF{float(x0 - sx), float(y0 - sy), float(w), float(h)}, RectF{0, 0, float(w), float(h)});
}

void Player::GradientFill(const std::vector<GradientVertex>& vertices,
                          const std::vector<std::array<uint32_t, 3>>& mesh, uint32_t mode) {
    if (mode > 2) return;
    const Xform t = Transform();
    const Bitmap& surface = dc_.CurrentBitmap();
    if (surface.IsNull()) return;
    // A record of very many large shapes stops shading once it has covered the surface many times.
    uint64_t budget = uint64_t(surface.Width()) * uint64_t(surface.Height()) * 64 + (1u << 20);
    for (const auto& m : mesh) {
        const size_t n = mode == 2 ? 3 : 2;
        // A shape that names a missing vertex is skipped; the others are still drawn.
        if (m[0] >= vertices.size() || m[1] >= vertices.size() || (n == 3 && m[2] >= vertices.size())) continue;
        PtD p[3];
        for (size_t i = 0; i < n; ++i) p[i] = t.Apply(vertices[m[i]].at);
        double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (size_t i = 1; i < n; ++i) {
            minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
        }
        // Only the part on the surface is shaded.
        const int x0 = int(std::clamp<double>(std::floor(minX), 0, surface.Width()));
        const int x1 = int(std::clamp<double>(std::ceil(maxX), 0, surface.Width()));
        const int y0 = int(std::clamp<double>(std::floor(minY), 0, surface.Height()));
        const int y1 = int(std::clamp<double>(std::ceil(maxY), 0, surface.Height()));
        if (x1 <= x0 || y1 <= y0) continue;
        const int w = x1 - x0, h = y1 - y0;
        if (uint64_t(w) * uint64_t(h) > budget) break;
        budget -= uint64_t(w) * uint64_t(h);
        std::vector<uint8_t> bits(size_t(w) * size_t(h) * 4, 0);
        const GradientVertex* v[3] = {&vertices[m[0]], &vertices[m[1]], n == 3 ? &vertices[m[2]] : nullptr};
        // Twice the signed area of the triangle. Near zero the corners lie on a line, and the
        // weights below would divide by it.
        const double det = n == 3 ? (p[1].y - p[2].y) * (p[0].x - p[2].x) + (p[2].x - p[1].x) * (p[0].y - p[2].y) : 0;
        if (n == 3 && std::fabs(det) < 1e-9) continue;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Samples at the pixel's centre.
                const double px = x0 + x + 0.5, py = y0 + y + 0.5;
                double wt[3] = {0, 0, 0};
                if (n == 3) {
                    wt[0] = ((p[1].y - p[2].y) * (px - p[2].x) + (p[2].x - p[1].x) * (py - p[2].y)) / det;
                    wt[1] = ((p[2].y - p[0].y) * (px - p[2].x) + (p[0].x - p[2].x) * (py - p[2].y)) / det;
                    wt[2] = 1 - wt[0] - wt[1];
                    // The weights sum to 1, and a negative one means the point lies outside. The
                    // small tolerance keeps centres that fall exactly on an edge. Skipped pixels
                    // stay zero and therefore transparent.
                    if (wt[0] < -1e-9 || wt[1] < -1e-9 || wt[2] < -1e-9) continue;
                } else {
                    const double span = mode == 0 ? p[1].x - p[0].x : p[1].y - p[0].y;
                    const double at = mode == 0 ? px - p[0].x : py - p[0].y;
                    // Also works when the first vertex lies to the right: from 100 to 0, a pixel
                    // at 25 gives -75 / -100 = 0.75.
                    wt[1] = span != 0 ? std::clamp(at / span, 0.0, 1.0) : 0;
                    wt[0] = 1 - wt[1];
                }
                double r = 0, g = 0, b = 0;
                for (size_t i = 0; i < n; ++i) r += wt[i] * v[i]->r, g += wt[i] * v[i]->g, b += wt[i] * v[i]->b;
                uint8_t* px4 = &bits[(size_t(y) * size_t(w) + size_t(x)) * 4];
                px4[0] = uint8_t(std::clamp(std::lround(b), 0L, 255L));
                px4[1] = uint8_t(std::clamp(std::lround(g), 0L, 255L));
                px4[2] = uint8_t(std::clamp(std::lround(r), 0L, 255L));
                px4[3] = 255;
            }
        }
        Bitmap shade(w, h, true);
        shade.SetBits(bits);
        DeviceContext src(shade);
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = 255;
        // Makes the blend use the alpha of the pixels, so the surface stays visible around a
        // triangle. Alpha is 0 or 255 here, so the colours need no premultiplying.
        blend.AlphaFormat = AC_SRC_ALPHA;
        dc_.AlphaBlend(x0, y0, w, h, &src, 0, 0, w, h, blend);
    }
}

void Player::PatBlt(double x, double y, double w, double h, DWORD rop) {
    // The raster operation may use the brush, so it has to be selected first.
    Sync(false, true);
    DevRect r = DeviceRect(Transform(), x, y, w, h);
    if (r.w < 0) r.x = ClampInt(int64_t(r.x) + r.w), r.w = ClampInt(-int64_t(r.w));
    if (r.h < 0) r.y = ClampInt(int64_t(r.y) + r.h), r.h = ClampInt(-int64_t(r.h));
    dc_.PatBlt(r.x, r.y, r.w, r.h, rop);
}

}  // namespace platform::mf
