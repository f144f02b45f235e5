// Windows metafile records: an 18-byte header (after the 22-byte placeable head when there is one,
// sometimes padded by two bytes),
// then records of (size in 16-bit words, function, parameters), parameters in reverse argument order.
#include <QImage>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/src/metafile/metafile_records.h"
#include "platform/src/qtbridge.h"

namespace platform {

namespace mf {
namespace {

// The placement head is recognised by this value in the first four bytes, and the standard header
// is then looked for 22 bytes in instead of at byte 0.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;

// Codes are matched as whole values, but BltRecord also uses the high byte of the transfer codes
// as the number of parameter words in a record without a bitmap, so those values must keep their
// exact form.
enum : uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kRealizePalette = 0x0035,
    kSetPalEntries = 0x0037,
    kResizePalette = 0x0139,
    kSelectPalette = 0x0234,
    kAnimatePalette = 0x0436,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kSetStretchMode = 0x0107,
    kSetTextCharExtra = 0x0108,
    kRestoreDc = 0x0127,
    kInvertRegion = 0x012A,
    kPaintRegion = 0x012B,
    kSelectClipRegion = 0x012C,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kOffsetClipRgn = 0x0220,
    kFillRegion = 0x0228,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kFloodFill = 0x0419,
    kExtFloodFill = 0x0548,
    kFrameRegion = 0x0429,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kBitBlt = 0x0922,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kStretchBlt = 0x0B23,
    kDibStretchBlt = 0x0B41,
    kSetDibToDev = 0x0D33,
    kStretchDib = 0x0F43,
};

// What the two heads yield for playing. The bounds and units per inch come from the placement head
// and stay zero without one; the object count sizes the player's table before the first record
// runs.
struct Header {
    size_t start = 0;  // of the 18-byte header
    bool placeable = false;
    RECT bounds{};
    int inch = 0;
    uint16_t objects = 0;
};

// Returns nothing unless a complete standard header is found. The reads from the placement head
// need no check of their own: if that head is cut short, no standard header can follow it and the
// last test fails.
std::optional<Header> ReadHeader(std::span<const uint8_t> bytes) {
    Header h;
    Cursor c(bytes);
    if (c.u32() == kPlaceableKey) {
        c.skip(2);
        h.bounds.left = c.i16();
        h.bounds.top = c.i16();
        h.bounds.right = c.i16();
        h.bounds.bottom = c.i16();
        h.inch = c.u16();
        h.placeable = true;
        h.start = kPlaceableSize;
    }
    // Some writers pad the placement head to a multiple of four: the standard header then starts two
    // bytes later, and is known by its version as well.
    const auto standard = [&](size_t at, bool checkVersion) -> std::optional<uint16_t> {
        // The offset is clamped to the data size because taking a subspan past the end is
        // undefined; a clamped start gives an empty cursor, which then fails the check below.
        Cursor w(bytes.subspan(std::min(at, bytes.size())));
        const uint16_t type = w.u16(), headerWords = w.u16(), version = w.u16();
        w.skip(4);
        const uint16_t objects = w.u16();
        // These last six bytes are not used, but skipping them makes the cursor cover all 18 bytes
        // (2+2+2+4+2+4+2). Callers rely on that when they cut the records off at start plus
        // kHeaderSize.
        w.skip(4 + 2);  // the whole header must be there
        // The header size is in 16-bit words, so 9 means 18 bytes.
        if (!w.ok() || (type != 1 && type != 2) || headerWords != 9) return std::nullopt;
        if (checkVersion && version != 0x0100 && version != 0x0300) return std::nullopt;
        return objects;
    };
    std::optional<uint16_t> objects = standard(h.start, false);
    // The padded position, byte 24, is tried only after byte 22 has failed and only behind a
    // placement head. The start moves only when that second attempt succeeds.
    if (!objects && h.placeable && (objects = standard(kPlaceableSize + 2, true))) h.start = kPlaceableSize + 2;
    if (!objects) return std::nullopt;
    h.objects = *objects;
    return h;
}

// Reads a box stored last argument first: bottom, right, top, left. It does not check the cursor,
// so callers test it before they use the result.
RECT ReadLtrb16Reversed(Cursor& c) {
    RECT r;
    r.bottom = c.i16();
    r.right = c.i16();
    r.top = c.i16();
    r.left = c.i16();
    return r;
}

// Points are stored x before y, unlike the scalar parameters. The length is checked before the
// vector is allocated, so a count of 60000 with 100 bytes left is refused without reserving
// memory.
std::optional<std::vector<PtD>> ReadPoints16(Cursor& c, size_t count) {
    if (count * 4 > c.remaining()) return std::nullopt;
    std::vector<PtD> pts(count);
    for (PtD& p : pts) {
        p.x = c.i16();
        p.y = c.i16();
    }
    return pts;
}

// The rectangles of a region object: scans of (count, top, bottom, count/2 x-pairs, count).
RegionObj ReadRegion(Cursor& c) {
    // The ten bytes passed over and the two after the scan count are not needed to rebuild the
    // rectangles.
    c.skip(2 + 2 + 4 + 2);
    const uint16_t scans = c.u16();
    c.skip(2);
    RECT bounds;
    bounds.left = c.i16();
    bounds.top = c.i16();
    bounds.right = c.i16();
    bounds.bottom = c.i16();
    RegionObj r;
    for (uint16_t i = 0; i < scans && c.ok(); ++i) {
        const uint16_t count = c.u16();
        const int16_t top = c.i16(), bottom = c.i16();
        // The count is of x values, not pairs: a count of 4 gives two rectangles that share the
        // scan's top and bottom. The repeated count after the pairs is skipped so the next scan
        // starts in the right place.
        for (uint16_t k = 0; k + 1 < count && c.ok(); k += 2) {
            const int16_t l = c.i16(), rt = c.i16();
            if (c.ok()) r.rects.push_back({l, top, rt, bottom});
        }
        c.skip(2);
    }
    // When the data runs out, the rectangles read so far are dropped and the bounding box stands
    // for the whole region, so the caller still has an object to store.
    if (!c.ok()) r.rects.assign(1, bounds);
    return r;
}

// The face name ends at a zero byte, after 32 bytes or at the end of the record, whichever comes
// first. Testing the remaining bytes keeps a short name from putting the cursor into its failed
// state.
LOGFONTA ReadLogFont16(Cursor& c, size_t faceBytes) {
    LOGFONTA lf;
    ReadLogFontFields(c, true, lf);
    std::string face;
    for (size_t i = 0; i < std::min<size_t>(faceBytes, 32) && c.remaining() > 0; ++i) {
        const char ch = char(c.u8());
        if (!ch) break;
        face.push_back(ch);
    }
    SetFaceName(lf, face.c_str());
    return lf;
}

// A view, not a copy: it is valid only while the metafile bytes are.
std::string_view AsChars(std::span<const uint8_t> s) {
    return std::string_view(reinterpret_cast<const char*>(s.data()), s.size());
}

// One record being played: its function, its parameters, its size in words, and a cursor over the
// parameters.
struct WmfRecord {
    uint16_t fn;
    std::span<const uint8_t> params;
    size_t words;
    Cursor c;
    bool damaged = false;
    // Fields that break the record's layout: the record is not drawn and the picture ends.
    bool Fail() {
        damaged = true;
        return false;
    }
};

// False when the record is not drawn (counted as skipped).
using WmfHandler = bool (*)(Player&, WmfRecord&);
using WmfEntry = RecordEntry<uint16_t, WmfHandler>;

// Objects take the lowest free slot.
bool Create(Player& p, Object o) { return p.PutFree(std::move(o)) >= 0; }
// Null both for an empty slot and for a slot that holds another kind of object, so callers need a
// single test.
const Brush* BrushAt(const Player& p, uint16_t i) {
    const Object* o = p.Get(i);
    return o ? std::get_if<Brush>(o) : nullptr;
}
const RegionObj* RegionAt(const Player& p, uint16_t i) {
    const Object* o = p.Get(i);
    return o ? std::get_if<RegionObj>(o) : nullptr;
}

// Gives Player::Select the plain function shape that Value16Record takes as its template argument.
bool SelectObject(Player& p, uint32_t v) { return p.Select(v); }
// Index 0 without a region there removes the clip. Clip regions are in device units, as the
// system selects them.
bool SelectClipRegion(Player& p, uint32_t v) {
    // Any index that does not hold a region ends up as a null pointer here, which is the call that
    // removes the clip.
    const RegionObj* r = RegionAt(p, uint16_t(v));
    p.SelectClipRects(r ? &r->rects : nullptr, false, RGN_COPY);
    return true;
}

bool SaveDcRecord(Player& p, WmfRecord&) {
    p.Save();
    return true;
}

// The action is a template argument, so each instance is an ordinary function whose address fits
// in the record table. The cursor is tested before the action runs, so a truncated record changes
// nothing; the other templates below keep the same order.
template <act::Value A>
bool Value16Record(Player& p, WmfRecord& r) {
    const uint16_t v = r.c.u16();
    if (!r.c.ok()) return r.Fail();
    return A(p, v);
}

// The same for parameters that fill two words, such as the colours.
template <act::Value A>
bool Value32Record(Player& p, WmfRecord& r) {
    const uint32_t v = r.c.u32();
    if (!r.c.ok()) return r.Fail();
    return A(p, v);
}

// The level is signed and must be widened with its sign, which Value16Record would not do: 0xFFFF
// has to arrive as -1 (0xFFFFFFFF), not as 65535.
bool RestoreDcRecord(Player& p, WmfRecord& r) {
    const int16_t v = r.c.i16();
    if (!r.c.ok()) return r.Fail();
    return act::RestoreDc(p, uint32_t(int32_t(v)));
}

template <act::Point A>
bool PointRecord(Player& p, WmfRecord& r) {
    // The y value comes first in the record. Separate declarators are evaluated left to right,
    // while function arguments have no fixed order, so the reads must not be moved into the call.
    const double y = r.c.i16(), x = r.c.i16();
    if (!r.c.ok()) return r.Fail();
    A(p, x, y);
    return true;
}

template <act::Scale A>
bool ScaleRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    // Stored as y denominator, y numerator, x denominator, x numerator; the action takes x before
    // y and each numerator before its denominator.
    const int yd = c.i16(), yn = c.i16(), xd = c.i16(), xn = c.i16();
    if (!c.ok()) return r.Fail();
    A(p, xn, xd, yn, yd);
    return true;
}

template <act::Points A>
bool PolyRecord(Player& p, WmfRecord& r) {
    const uint16_t n = r.c.u16();
    // The points are read only when the count itself was there; both failures end up as an empty
    // optional and mark the record damaged.
    auto pts = r.c.ok() ? ReadPoints16(r.c, n) : std::nullopt;
    if (!pts) return r.Fail();
    A(p, *pts);
    return true;
}

bool PolyPolygonRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t polys = c.u16();
    // Checked before the allocation: each polygon needs at least its two-byte count in the record.
    if (!c.ok() || size_t(polys) * 2 > c.remaining()) return r.Fail();
    std::vector<uint16_t> counts(polys);
    for (uint16_t& n : counts) n = c.u16();
    // All polygons are collected before anything is drawn, so a record that breaks off in its last
    // polygon draws none of them. The counts come first as one block, then the points of every
    // polygon in turn.
    std::vector<std::vector<PtD>> all;
    for (uint16_t n : counts) {
        auto pts = ReadPoints16(c, n);
        if (!pts) return r.Fail();
        all.push_back(std::move(*pts));
    }
    act::PolyPolygon(p, all);
    return true;
}

// Serves drawing and clipping alike, since both kinds of record consist of one reversed box.
template <act::Box A>
bool BoxRecord(Player& p, WmfRecord& r) {
    const RECT box = ReadLtrb16Reversed(r.c);
    if (!r.c.ok()) return r.Fail();
    A(p, box);
    return true;
}

bool RoundRectRecord(Player& p, WmfRecord& r) {
    // The corner's height and width precede the box, as they are the last arguments of the call;
    // the player takes the width first.
    const double h = r.c.i16(), w = r.c.i16();
    const RECT box = ReadLtrb16Reversed(r.c);
    if (!r.c.ok()) return r.Fail();
    p.RoundRect(box.left, box.top, box.right, box.bottom, w, h);
    return true;
}

template <ArcKind K>
bool ArcRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    // The end point is stored before the start point, and y before x in both. Swapping the pairs
    // would draw the complementary part of the ellipse.
    const double ye = c.i16(), xe = c.i16(), ys = c.i16(), xs = c.i16();
    const RECT box = ReadLtrb16Reversed(c);
    if (!c.ok()) return r.Fail();
    p.Arc(K, box.left, box.top, box.right, box.bottom, {xs, ys}, {xe, ye});
    return true;
}

bool SetPixelRecord(Player& p, WmfRecord& r) {
    // The colour is the last argument of the call and so the first field here.
    const uint32_t color = r.c.u32();
    const double y = r.c.i16(), x = r.c.i16();
    if (!r.c.ok()) return r.Fail();
    act::SetPixel(p, x, y, color);
    return true;
}

bool CreatePenRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t style = c.u16();
    const int16_t width = c.i16();
    // The pen width is stored as a point; x is the width and the y half is passed over.
    c.skip(2);
    const uint32_t color = c.u32();
    if (!c.ok()) return r.Fail();
    // The style word is split: 0x0102 becomes style 2 and flags 0x0100, and bits 4 to 7 are
    // dropped. The absolute value is taken as an int, so even -32768 does not overflow.
    return Create(p, PenObj{style & 0xF, double(std::abs(width)), p.Color(color), style & 0xFF00, {}});
}

bool CreateBrushRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t style = c.u16();
    const uint32_t color = c.u32();
    const uint16_t hatch = c.u16();
    if (!c.ok()) return r.Fail();
    // Style 1 draws nothing, 2 is hatched, and any other style falls back to solid. A hatched
    // brush is given the background colour and mode in force when it is created, not those at the
    // time it is used.
    return Create(p, style == 1   ? Brush::Null()
                     : style == 2 ? Brush::Hatch(hatch, p.Color(color), p.BkColor(), p.BkOpaque())
                                  : Brush::Solid(p.Color(color)));
}

bool DibPatternBrushRecord(Player& p, WmfRecord& r) {
    const uint16_t style = r.c.u16();
    // The second word is not used. Passing over it also proves that four bytes are present, which
    // the subspan(4) calls below depend on.
    r.c.skip(2);
    if (!r.c.ok()) return r.Fail();
    if (style == 3) {  // an old bitmap in place of the DIB
        auto dib = DdbAsPackedDib(r.params.subspan(4), 10);
        // If the bitmap can't be converted, a grey brush still takes the slot so that later object
        // indexes stay right, and the record counts as skipped but not as damaged.
        return Create(p, dib ? PatternBrush(*dib) : Brush::Solid(RGB(128, 128, 128))) && dib;
    }
    return Create(p, PatternBrush(r.params.subspan(4)));
}

bool PatternBrushRecord(Player& p, WmfRecord& r) {
    // The bitmap's fields, 18 reserved bytes, then its rows.
    auto dib = DdbAsPackedDib(r.params, 32);
    if (!dib) {
        Create(p, Brush::Solid(RGB(128, 128, 128)));  // the slot is taken so later indexes stay right
        return false;
    }
    return Create(p, PatternBrush(*dib));
}

bool CreatePaletteRecord(Player& p, WmfRecord& r) {
    r.c.skip(2);  // version
    // The entry count follows the version word and is read as the argument. A palette that can't
    // be read marks the record damaged, and no slot is taken.
    auto pal = ReadPalette(r.c, r.c.u16());
    if (!pal) return r.Fail();
    return Create(p, std::move(*pal));
}

// The entries are read before the selected palette is looked up, so a truncated record is reported
// as damaged even when no palette is selected. With no palette the record is only skipped.
bool SetPalEntriesRecord(Player& p, WmfRecord& r) {
    const uint16_t start = r.c.u16();
    auto entries = ReadPalette(r.c, r.c.u16());
    if (!entries) return r.Fail();
    PaletteObj* pal = p.SelectedPalette();
    if (!pal) return false;
    // Entries that would fall past the end of the palette are dropped: ten entries from index 250
    // into a palette of 256 change only 250 to 255.
    for (size_t i = 0; i < entries->entries.size() && start + i < pal->entries.size(); ++i)
        pal->entries[start + i] = entries->entries[i];
    return true;
}

bool ResizePaletteRecord(Player& p, WmfRecord& r) {
    const uint16_t n = r.c.u16();
    if (!r.c.ok()) return r.Fail();
    PaletteObj* pal = p.SelectedPalette();
    if (!pal) return false;
    // Growing fills the new entries with zero; shrinking drops the entries at the end.
    pal->entries.resize(n, 0);
    return true;
}

bool SelectPaletteRecord(Player& p, WmfRecord& r) {
    const uint16_t v = r.c.u16();
    if (!r.c.ok()) return r.Fail();
    // Selects only if the slot really holds a palette, so this record can't change the pen, brush
    // or font by naming one of their slots.
    const Object* o = p.Get(v);
    if (!o || !std::holds_alternative<PaletteObj>(*o)) return false;
    return p.Select(v);
}

// Colours are taken from the palette as they are drawn; animation has no effect on a picture.
bool PaletteNoOpRecord(Player&, WmfRecord&) { return true; }

bool CreateFontRecord(Player& p, WmfRecord& r) {
    // The fixed font fields take 18 bytes and the rest is the face name. The comparison keeps the
    // unsigned subtraction from wrapping when the record is shorter than that.
    LOGFONTA lf = ReadLogFont16(r.c, r.params.size() > 18 ? r.params.size() - 18 : 0);
    if (!r.c.ok()) return r.Fail();
    return Create(p, FontObj{lf});
}

// Never marks the record damaged: ReadRegion turns truncated scans into a bounding box, and the
// slot is filled either way.
bool CreateRegionRecord(Player& p, WmfRecord& r) { return Create(p, ReadRegion(r.c)); }

// Filled, framed, painted and inverted regions: the region, a brush for the first two, and the
// frame's height and width for framing.
bool RegionRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t fn = r.fn;
    const uint16_t rgn = c.u16();
    // Only the fill and frame records have a brush word; reading one for the other two would run
    // past their single parameter.
    const uint16_t brush = fn == kFillRegion || fn == kFrameRegion ? c.u16() : 0;
    if (!c.ok()) return r.Fail();
    const RegionObj* region = RegionAt(p, rgn);
    // An index without a region skips the record, but the layout is intact, so playing goes on.
    if (!region) return false;
    if (fn == kInvertRegion) {
        p.InvertRects(region->rects, true);
    } else if (fn == kPaintRegion) {
        p.FillRects(region->rects, true);
    } else if (const Brush* b = BrushAt(p, brush); b && fn == kFillRegion) {
        p.FillRects(region->rects, true, *b);
    } else if (b) {
        // The brush found in the condition above is still in scope, and of the four functions only
        // framing can get here with one. The frame's height and width are the record's last two
        // words.
        const double h = c.i16(), w = c.i16();
        if (!c.ok()) return r.Fail();
        p.FrameRects(region->rects, *b, w, h);
    } else {
        return false;
    }
    return true;
}

// The plain fill is the extended one in border mode, without a mode field.
template <bool Ext>
bool FloodFillRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    // The plain record must not consume a word here, or the colour would be read two bytes too
    // late.
    const uint16_t mode = Ext ? c.u16() : 0;
    const uint32_t color = c.u32();
    const double y = c.i16(), x = c.i16();
    if (!c.ok()) return r.Fail();
    act::FloodFill(p, x, y, color, mode);
    return true;
}

bool TextOutRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t n = c.u16();
    // The text is padded to a whole word and the position follows it: with n = 5, six bytes are
    // taken and five are drawn. The slice to n is made only after the cursor has been tested.
    auto s = c.take(n + (n & 1));
    const double y = c.i16(), x = c.i16();
    if (!c.ok()) return r.Fail();
    p.TextBytes({x, y}, AsChars(s.first(n)), nullptr, 0, nullptr);
    return true;
}

bool ExtTextOutRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const double y = c.i16(), x = c.i16();
    const uint16_t n = c.u16(), options = c.u16();
    RECT rect{};
    // The rectangle is in the record only when one of these flags is set; otherwise the text
    // follows the options directly. Its fields run left, top, right, bottom, not reversed.
    const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
    if (hasRect) {
        rect.left = c.i16();
        rect.top = c.i16();
        rect.right = c.i16();
        rect.bottom = c.i16();
    }
    auto s = c.take(n);
    if (!c.ok()) return r.Fail();
    // From here on nothing can damage the record: a missing pad byte or a missing spacing array
    // only means the text is drawn without explicit advances.
    c.skip(n & 1);
    std::vector<double> dx;
    // The spacing is used whole or not at all. Five characters need ten bytes after the pad byte;
    // with eight left, the array is ignored.
    if (c.ok() && c.remaining() >= size_t(n) * 2) {
        for (uint16_t i = 0; i < n; ++i) dx.push_back(c.i16());
    }
    p.TextBytes({x, y}, AsChars(s), dx.empty() ? nullptr : &dx, options, hasRect ? &rect : nullptr);
    return true;
}

bool PatBltRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const DWORD rop = c.u32();
    // The operation code comes first as two words, then the size and the position, all in reverse
    // argument order.
    const double h = c.i16(), w = c.i16(), y = c.i16(), x = c.i16();
    if (!c.ok()) return r.Fail();
    p.PatBlt(x, y, w, h, rop);
    return true;
}

// Block transfers of old bitmaps or DIBs, stretched or not; a record too short for a bitmap is a
// pattern transfer.
bool BltRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t fn = r.fn;
    const bool stretch = fn == kStretchBlt || fn == kDibStretchBlt;
    // The high byte of the function is the parameter count without a bitmap, and three more words
    // hold the size and the function. For kDibBitBlt (0x0940) that is 9 + 3 = 12 words; a longer
    // record carries a bitmap.
    const bool noBitmap = r.words == size_t(fn >> 8) + 3;
    const DWORD rop = c.u32();
    // The form without a bitmap has one extra word. The source position read below plays no part
    // in a pattern transfer.
    if (noBitmap) c.skip(2);
    int sh = 0, sw = 0;
    if (stretch) {
        sh = c.i16();
        sw = c.i16();
    }
    const int sy = c.i16(), sx = c.i16();
    const double h = c.i16(), w = c.i16(), y = c.i16(), x = c.i16();
    if (!c.ok()) return r.Fail();
    // The unstretched records have no source size, so the source is as large as the destination.
    if (!stretch) sw = int(w), sh = int(h);
    if (noBitmap) {
        p.PatBlt(x, y, w, h, rop);
        return true;
    }
    if (fn == kBitBlt || fn == kStretchBlt) {
        // The bitmap starts where the cursor stopped, after the last coordinate. An old device
        // bitmap is first rewritten as a packed DIB, so both kinds reach StretchDib in the same
        // form.
        auto packed = DdbAsPackedDib(r.params.subspan(c.pos()), 10);
        auto ddb = packed ? SplitPackedDib(*packed) : std::nullopt;
        if (!ddb) return r.Fail();
        p.StretchDib(x, y, w, h, sx, sy, sw, sh, ddb->header, ddb->bits, rop, true);
        return true;
    }
    auto dib = SplitPackedDib(r.params.subspan(c.pos()));
    if (!dib) return r.Fail();
    p.StretchDib(x, y, w, h, sx, sy, sw, sh, dib->header, dib->bits, rop, true);
    return true;
}

bool StretchDibRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const DWORD rop = c.u32();
    const uint16_t usage = c.u16();
    const int sh = c.i16(), sw = c.i16(), sy = c.i16(), sx = c.i16();
    const double h = c.i16(), w = c.i16(), y = c.i16(), x = c.i16();
    if (!c.ok()) return r.Fail();
    // With usage 1 the colour table holds two-byte palette indexes instead of four-byte colours,
    // which moves the start of the pixels: 256 entries take 512 bytes instead of 1024.
    auto dib = SplitPackedDib(r.params.subspan(c.pos()), usage == 1 ? 2 : 4);
    if (!dib) return r.Fail();
    // The header is passed through DibHeader with the player and the usage before drawing, because
    // palette indexes mean nothing without the player's palette.
    const std::vector<uint8_t> header = act::DibHeader(p, dib->header, usage);
    p.StretchDib(x, y, w, h, sx, sy, sw, sh, header, dib->bits, rop);
    return true;
}

bool SetDibToDevRecord(Player& p, WmfRecord& r) {
    Cursor& c = r.c;
    const uint16_t usage = c.u16();
    // The two words after the usage are passed over and have no effect on the drawing.
    c.skip(4);
    const int sy = c.i16(), sx = c.i16();
    const int h = c.i16(), w = c.i16();
    const double y = c.i16(), x = c.i16();
    if (!c.ok()) return r.Fail();
    auto dib = SplitPackedDib(r.params.subspan(c.pos()), usage == 1 ? 2 : 4);
    if (!dib) return r.Fail();
    const std::vector<uint8_t> header = act::DibHeader(p, dib->header, usage);
    // One size serves as both source and destination, and the operation is fixed to a plain copy
    // because the record holds no operation code.
    p.StretchDib(x, y, w, h, sx, sy, w, h, header, dib->bits, SRCCOPY);
    return true;
}

// Links each function code to its handler. Supporting another record takes a handler and an entry
// here; a code without an entry is counted as skipped. The end record is absent because
// PlayWmfRecords stops on it before any lookup.
constexpr auto kWmfRecords = RecordTable(std::array{
    WmfEntry{kSaveDc, SaveDcRecord},
    WmfEntry{kSetBkMode, Value16Record<act::SetBkMode>},
    WmfEntry{kSetMapMode, Value16Record<act::SetMapMode>},
    WmfEntry{kSetRop2, Value16Record<act::SetRop2>},
    WmfEntry{kSetPolyFillMode, Value16Record<act::SetPolyFillMode>},
    WmfEntry{kSetStretchMode, Value16Record<act::SetStretchMode>},
    WmfEntry{kRestoreDc, RestoreDcRecord},
    WmfEntry{kSelectObject, Value16Record<SelectObject>},
    WmfEntry{kDeleteObject, Value16Record<act::DeleteObject>},
    WmfEntry{kSetTextAlign, Value16Record<act::SetTextAlign>},
    WmfEntry{kSelectClipRegion, Value16Record<SelectClipRegion>},
    WmfEntry{kSetBkColor, Value32Record<act::SetBkColor>},
    WmfEntry{kSetTextColor, Value32Record<act::SetTextColor>},
    WmfEntry{kSetWindowOrg, PointRecord<act::SetWindowOrg>},
    WmfEntry{kSetWindowExt, PointRecord<act::SetWindowExt>},
    WmfEntry{kSetViewportOrg, PointRecord<act::SetViewportOrg>},
    WmfEntry{kSetViewportExt, PointRecord<act::SetViewportExt>},
    WmfEntry{kOffsetWindowOrg, PointRecord<act::OffsetWindowOrg>},
    WmfEntry{kOffsetViewportOrg, PointRecord<act::OffsetViewportOrg>},
    WmfEntry{kLineTo, PointRecord<act::LineTo>},
    WmfEntry{kMoveTo, PointRecord<act::MoveTo>},
    WmfEntry{kOffsetClipRgn, PointRecord<act::OffsetClip>},
    WmfEntry{kScaleWindowExt, ScaleRecord<act::ScaleWindowExt>},
    WmfEntry{kScaleViewportExt, ScaleRecord<act::ScaleViewportExt>},
    WmfEntry{kPolygon, PolyRecord<act::Polygon>},
    WmfEntry{kPolyline, PolyRecord<act::Polyline>},
    WmfEntry{kPolyPolygon, PolyPolygonRecord},
    WmfEntry{kExcludeClipRect, BoxRecord<act::ExcludeClip>},
    WmfEntry{kIntersectClipRect, BoxRecord<act::IntersectClip>},
    WmfEntry{kEllipse, BoxRecord<act::Ellipse>},
    WmfEntry{kRectangle, BoxRecord<act::Rectangle>},
    WmfEntry{kRoundRect, RoundRectRecord},
    WmfEntry{kArc, ArcRecord<ArcKind::Arc>},
    WmfEntry{kPie, ArcRecord<ArcKind::Pie>},
    WmfEntry{kChord, ArcRecord<ArcKind::Chord>},
    WmfEntry{kSetPixel, SetPixelRecord},
    WmfEntry{kCreatePenIndirect, CreatePenRecord},
    WmfEntry{kCreateBrushIndirect, CreateBrushRecord},
    WmfEntry{kDibCreatePatternBrush, DibPatternBrushRecord},
    WmfEntry{kCreatePatternBrush, PatternBrushRecord},
    WmfEntry{kCreatePalette, CreatePaletteRecord},
    WmfEntry{kSetPalEntries, SetPalEntriesRecord},
    WmfEntry{kResizePalette, ResizePaletteRecord},
    WmfEntry{kSelectPalette, SelectPaletteRecord},
    WmfEntry{kRealizePalette, PaletteNoOpRecord},
    WmfEntry{kAnimatePalette, PaletteNoOpRecord},
    WmfEntry{kCreateFontIndirect, CreateFontRecord},
    WmfEntry{kCreateRegion, CreateRegionRecord},
    WmfEntry{kFillRegion, RegionRecord},
    WmfEntry{kFrameRegion, RegionRecord},
    WmfEntry{kPaintRegion, RegionRecord},
    WmfEntry{kInvertRegion, RegionRecord},
    WmfEntry{kFloodFill, FloodFillRecord<false>},
    WmfEntry{kExtFloodFill, FloodFillRecord<true>},
    WmfEntry{kTextOut, TextOutRecord},
    WmfEntry{kExtTextOut, ExtTextOutRecord},
    WmfEntry{kPatBlt, PatBltRecord},
    WmfEntry{kBitBlt, BltRecord},
    WmfEntry{kStretchBlt, BltRecord},
    WmfEntry{kDibBitBlt, BltRecord},
    WmfEntry{kDibStretchBlt, BltRecord},
    WmfEntry{kStretchDib, StretchDibRecord},
    WmfEntry{kSetDibToDev, SetDibToDevRecord},
});

// False when the record is not drawn (counted as skipped).
bool PlayRecord(Player& p, uint16_t fn, std::span<const uint8_t> params, size_t words, bool& damaged) {
    const WmfEntry* entry = FindRecord(kWmfRecords, fn);
    if (!entry) return false;
    WmfRecord r{fn, params, words, Cursor(params)};
    const bool drawn = entry->handler(p, r);
    // The flag is only raised here, never cleared, so the caller has to start it at false.
    if (r.damaged) damaged = true;
    return drawn;
}

// The first window origin and extent the records set, for a plain metafile's bounds.
RECT RecordWindow(std::span<const uint8_t> records) {
    // Walks the records without playing them and stops as soon as both values are known. The first
    // of each counts, in either order, because later ones may belong to nested pictures or local
    // changes of scale.
    std::optional<POINT> org;
    std::optional<SIZE> ext;
    size_t at = 0;
    while (records.size() - at >= 6 && !(org && ext)) {
        Cursor c(records.subspan(at));
        const uint32_t words = c.u32();
        const uint16_t fn = c.u16();
        // Fewer than three words can't hold the size and the function, and a size of zero would
        // never advance. The upper limit keeps the position within the data, so the unsigned
        // subtraction in the loop condition can't wrap.
        if (words < 3 || words > (records.size() - at) / 2 || fn == kEof) break;
        if (fn == kSetWindowOrg || fn == kSetWindowExt) {
            const int y = c.i16(), x = c.i16();
            if (c.ok() && fn == kSetWindowOrg && !org) org = POINT{x, y};
            if (c.ok() && fn == kSetWindowExt && !ext) ext = SIZE{x, y};
        }
        at += size_t(words) * 2;
    }
    // Without an extent the bounds are empty; without an origin they start at 0,0. Origin (100,
    // 50) with extent (200, 300) gives 100, 50, 300, 350.
    if (!ext) return RECT{};
    const POINT o = org.value_or(POINT{});
    return RECT{o.x, o.y, o.x + ext->cx, o.y + ext->cy};
}

}  // namespace

// Plays records until the end record, a damaged record or the end of the data. A record that can't
// be drawn is counted as skipped and playing goes on; damage stops it, since the positions that
// follow can no longer be relied on.
MetafileStats PlayWmfRecords(Player& player, std::span<const uint8_t> records) {
    MetafileStats stats;
    size_t at = 0;
    while (records.size() - at >= 6) {
        Cursor c(records.subspan(at));
        const uint32_t words = c.u32();
        const uint16_t fn = c.u16();
        if (words < 3 || words > (records.size() - at) / 2) {
            stats.damaged = true;
            break;
        }
        // The size includes its own six bytes of size and function: 5 words leave 4 bytes of
        // parameters and move the position by 10.
        const auto params = records.subspan(at + 6, size_t(words) * 2 - 6);
        at += size_t(words) * 2;
        if (fn == kEof) {
            ++stats.records;
            break;
        }
        bool damaged = false;
        if (PlayRecord(player, fn, params, words, damaged)) {
            ++stats.records;
        } else {
            ++stats.skipped;
        }
        if (damaged) {
            stats.damaged = true;
            break;
        }
    }
    return stats;
}

}  // namespace mf

MetafileInfo QueryMetafile(std::span<const uint8_t> bytes) {
    MetafileInfo info;
    mf::Cursor c(bytes);
    // A standard Windows header can't be mistaken for this one: its type 1 and size 9 read
    // together as 0x00090001, not 1.
    if (c.u32() == 1 && bytes.size() >= 88) {
        // The frame rectangle is at byte 24 and the signature follows it at byte 40. The frame is
        // already in hundredths of a millimetre, so its width and height are the physical size
        // without conversion.
        mf::Cursor e(bytes.subspan(24));
        RECT f;
        f.left = e.i32();
        f.top = e.i32();
        f.right = e.i32();
        f.bottom = e.i32();
        if (e.u32() == 0x464D4520) {
            info.kind = MetafileKind::Enhanced;
            info.bounds = f;
            info.sizeHimetric = {mf::ClampInt(int64_t(f.right) - f.left),
                                 mf::ClampInt(int64_t(f.bottom) - f.top)};
            return info;
        }
    }
    auto h = mf::ReadHeader(bytes);
    if (!h) return info;
    if (h->placeable) {
        info.kind = MetafileKind::Placeable;
        info.bounds = h->bounds;
        info.unitsPerInch = h->inch;
        // Zero units per inch would divide by zero, so the physical size then stays at its
        // default. There are 2540 hundredths of a millimetre to the inch: 720 units at 1440 per
        // inch give 1270.
        if (h->inch > 0) {
            info.sizeHimetric = {mf::ClampInt((int64_t(h->bounds.right) - h->bounds.left) * 2540 / h->inch),
                                 mf::ClampInt((int64_t(h->bounds.bottom) - h->bounds.top) * 2540 / h->inch)};
        }
    } else {
        info.kind = MetafileKind::Windows;
        // Without a placement head the header starts at byte 0, so the records begin right after
        // it. The bounds come from the records themselves, and no physical size is known.
        info.bounds = mf::RecordWindow(bytes.subspan(mf::kHeaderSize));
    }
    return info;
}

// Plays with the mapping the caller has set on the DC. The bounds of a placement head are not
// applied here, unlike in PlayMetafileInto.
MetafileStats PlayWinMetafile(DeviceContext& dc, std::span<const uint8_t> bytes) {
    auto h = mf::ReadHeader(bytes);
    if (!h) return MetafileStats{0, 0, true};
    // The caller's mapping, read before the player puts the DC into device pixels.
    const POINT wo = dc.GetWindowOrg(), vo = dc.GetViewportOrg();
    const SIZE we = dc.GetWindowExt(), ve = dc.GetViewportExt();
    const int mode = dc.GetMapMode();
    mf::Player player(dc);
    // The table is sized before the first record because records name objects by slot number.
    player.ResizeTable(h->objects);
    player.InitMapping(mode, {double(wo.x), double(wo.y)}, {double(we.cx), double(we.cy)},
                       {double(vo.x), double(vo.y)}, {double(ve.cx), double(ve.cy)});
    return mf::PlayWmfRecords(player, bytes.subspan(h->start + mf::kHeaderSize));
}

MetafileStats PlayMetafileInto(DeviceContext& dc, std::span<const uint8_t> bytes, const RECT& dst) {
    const MetafileInfo info = QueryMetafile(bytes);
    if (info.kind == MetafileKind::None) return MetafileStats{0, 0, true};
    if (info.kind == MetafileKind::Enhanced) return PlayEnhMetafile(dc, bytes, dst);
    // The result needs no test: QueryMetafile reports the two remaining kinds only after
    // ReadHeader has succeeded on the same bytes.
    auto h = mf::ReadHeader(bytes);
    POINT corners[2] = {{dst.left, dst.top}, {dst.right, dst.bottom}};
    // Must come before the player is made, since the player changes the DC's mapping and dst is in
    // the caller's logical units.
    dc.LPtoDP(corners, 2);
    mf::Player player(dc);
    player.ResizeTable(h->objects);
    const RECT& b = info.bounds;
    if (b.right != b.left && b.bottom != b.top) {
        // Stretches the picture's bounds over the device rectangle, each axis on its own. With
        // bounds 0 to 1000 and device x from 50 to 250, x = 500 lands on 150.
        player.InitMapping(MM_ANISOTROPIC, {double(b.left), double(b.top)},
                           {double(b.right) - b.left, double(b.bottom) - b.top},
                           {double(corners[0].x), double(corners[0].y)},
                           {double(corners[1].x) - corners[0].x, double(corners[1].y) - corners[0].y});
    } else {
        // Empty bounds give no scale, so one unit becomes one pixel, starting at the destination's
        // top left corner.
        player.InitMapping(MM_TEXT, {}, {1, 1}, {double(corners[0].x), double(corners[0].y)}, {1, 1});
    }
    return mf::PlayWmfRecords(player, bytes.subspan(h->start + mf::kHeaderSize));
}

}  // namespace platform
