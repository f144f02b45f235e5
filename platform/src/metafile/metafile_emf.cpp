// Enhanced metafile records: the header, then records of (type, size) with the size counting the
// whole record in multiples of four.
#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/src/metafile/metafile_records.h"

namespace platform {

namespace mf {
namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr size_t kHeaderMin = 88;
constexpr uint32_t kStockFlag = 0x80000000;
constexpr size_t kMaxPoints = 1 << 22;  // points in one record, beyond any real picture

enum : uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExt = 9,
    kSetWindowOrg = 10,
    kSetViewportExt = 11,
    kSetViewportOrg = 12,
    kEof = 14,
    kSetPixel = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetRop2 = 20,
    kSetStretchMode = 21,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kOffsetClip = 26,
    kMoveTo = 27,
    kExcludeClip = 29,
    kIntersectClip = 30,
    kScaleViewportExt = 31,
    kScaleWindowExt = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorld = 35,
    kModifyWorld = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kAngleArc = 41,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kLineTo = 54,
    kArcTo = 55,
    kSetArcDirection = 57,
    kSetMiterLimit = 58,
    kExtFloodFill = 53,
    kFrameRgn = 72,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kAbortPath = 68,
    kFillRgn = 71,
    kInvertRgn = 73,
    kPaintRgn = 74,
    kExtSelectClipRgn = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kMaskBlt = 78,
    kPlgBlt = 79,
    kSetDiBitsToDevice = 80,
    kStretchDiBits = 81,
    kExtCreateFont = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyTextOutA = 96,
    kPolyTextOutW = 97,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kPolyDraw = 56,
    kPolyDraw16 = 92,
    kCreateMonoBrush = 93,
    kCreateDibBrush = 94,
    kExtCreatePen = 95,
    kComment = 70,
    kAlphaBlend = 114,
    kGradientFill = 118,
    kSelectPalette = 48,
    kCreatePalette = 49,
    kSetPaletteEntries = 50,
    kResizePalette = 51,
    kRealizePalette = 52,
};

struct Header {
    RECT bounds{}, frame{};
    uint32_t size = 0;
    uint32_t handles = 0;
    SIZE device{}, millimeters{};
};

RECT ReadRect(Cursor& c) {
    RECT r;
    r.left = c.i32();
    r.top = c.i32();
    r.right = c.i32();
    r.bottom = c.i32();
    return r;
}

std::optional<Header> ReadHeader(std::span<const uint8_t> bytes) {
    Cursor c(bytes);
    Header h;
    if (c.u32() != kHeader) return std::nullopt;
    h.size = c.u32();
    h.bounds = ReadRect(c);
    h.frame = ReadRect(c);
    if (c.u32() != kEmfSignature) return std::nullopt;
    c.skip(4 + 4 + 4);  // version, bytes, records
    h.handles = c.u16();
    c.skip(2 + 4 + 4 + 4);
    h.device.cx = c.i32();
    h.device.cy = c.i32();
    h.millimeters.cx = c.i32();
    h.millimeters.cy = c.i32();
    if (!c.ok() || h.size < kHeaderMin || h.size > bytes.size()) return std::nullopt;
    return h;
}

// Point lists of 32-bit or 16-bit points; nothing when the count does not fit the bytes left.
std::optional<std::vector<PtD>> ReadPoints(Cursor& c, uint64_t count, bool small) {
    const uint64_t each = small ? 4 : 8;
    if (count > kMaxPoints || count * each > c.remaining()) return std::nullopt;
    std::vector<PtD> pts(static_cast<size_t>(count));
    for (PtD& p : pts) {
        if (small) {
            p.x = c.i16();
            p.y = c.i16();
        } else {
            p.x = c.i32();
            p.y = c.i32();
        }
    }
    return pts;
}

std::optional<std::vector<std::vector<PtD>>> ReadPolyPoints(Cursor& c, bool small) {
    const uint32_t polys = c.u32(), total = c.u32();
    if (!c.ok() || uint64_t(polys) * 4 > c.remaining()) return std::nullopt;
    std::vector<uint32_t> counts(polys);
    uint64_t sum = 0;
    for (uint32_t& n : counts) sum += n = c.u32();
    if (sum != total) return std::nullopt;
    auto pts = ReadPoints(c, total, small);
    if (!pts) return std::nullopt;
    std::vector<std::vector<PtD>> out;
    size_t at = 0;
    for (uint32_t n : counts) {
        out.emplace_back(pts->begin() + at, pts->begin() + at + n);
        at += n;
    }
    return out;
}

std::optional<std::vector<RECT>> ReadRegionData(std::span<const uint8_t> data) {
    Cursor c(data);
    const uint32_t size = c.u32();
    c.skip(4);
    const uint32_t count = c.u32();
    c.skip(4 + 16);
    if (!c.ok() || size < 32 || uint64_t(count) * 16 > c.remaining()) return std::nullopt;
    std::vector<RECT> rects(count);
    for (RECT& r : rects) r = ReadRect(c);
    return rects;
}

Xform ReadXform(Cursor& c) {
    Xform x;
    x.m11 = c.f32();
    x.m12 = c.f32();
    x.m21 = c.f32();
    x.m22 = c.f32();
    x.dx = c.f32();
    x.dy = c.f32();
    for (double v : {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy}) {
        if (!std::isfinite(v) || std::fabs(v) > 1e7) return Xform{};
    }
    return x;
}

LOGFONTA ReadLogFontW(Cursor& c) {
    LOGFONTA lf;
    ReadLogFontFields(c, false, lf);
    std::u16string face;
    for (int i = 0; i < 32; ++i) {
        const char16_t ch = char16_t(c.u16());
        if (!ch) break;
        face.push_back(ch);
    }
    SetFaceName(lf, FromUtf16(face).c_str());
    return lf;
}

// The bitmap of a record: header and bits at offsets from the record's start.
std::optional<DibParts> RecordDib(std::span<const uint8_t> rec, uint32_t offBmi, uint32_t cbBmi,
                                  uint32_t offBits, uint32_t cbBits) {
    auto h = Slice(rec, offBmi, cbBmi);
    auto b = Slice(rec, offBits, cbBits);
    if (!h || !b || cbBmi == 0) return std::nullopt;
    return DibParts{*h, *b};
}

// One record being played: its type, its bytes from the type on, and a cursor after its size.
struct EmfRecord {
    uint32_t type;
    std::span<const uint8_t> bytes;
    Cursor c;
    EmfPlusPlayer& plus;
    bool damaged = false;
    // Fields that break the record's layout: the record is not drawn and the picture ends.
    bool Fail() {
        damaged = true;
        return false;
    }
};

// False when the record is not drawn (counted as skipped).
using EmfHandler = bool (*)(Player&, EmfRecord&);
using EmfEntry = RecordEntry<uint32_t, EmfHandler>;

bool SelectObject(Player& p, uint32_t index) {
    if (index == (kStockFlag | 15)) {
        p.SelectDefaultPalette();
        return true;
    }
    if (index & kStockFlag) {
        p.SelectObject(StockObject(index & ~kStockFlag));
        return true;
    }
    return p.Select(index);
}
bool SetArcDirection(Player& p, uint32_t v) { return p.SetArcClockwise(v == 2), true; }
bool SelectClipPath(Player& p, uint32_t v) { return p.SelectClipPath(int(v)), true; }

// Points with their kinds: move to (6), line to (2), Bezier to (4, in threes), bit 1 closing the figure.
void PlayPolyDraw(Player& p, const std::vector<PtD>& pts, std::span<const uint8_t> kinds) {
    PtD start = pts.empty() ? PtD{} : pts.front();
    for (size_t i = 0; i < pts.size(); ++i) {
        const uint8_t kind = kinds[i] & ~1u;
        if (kind == 6) {
            p.MoveTo(pts[i]);
            start = pts[i];
        } else if (kind == 2) {
            p.LineTo(pts[i]);
        } else if (kind == 4 && i + 2 < pts.size()) {
            p.PolyBezier(std::span(pts).subspan(i, 3), true);
            i += 2;
        } else {
            return;  // a broken list draws no further
        }
        if (kinds[i] & 1) p.CloseFigureTo(start);
    }
}

// One text of a text record (reference point, count, string and advances at offsets from the
// record's start, options, rectangle); false when it does not fit the record.
bool PlayText(Player& p, Cursor& c, std::span<const uint8_t> rec, bool wide) {
    const double rx = c.i32(), ry = c.i32();
    const uint32_t chars = c.u32(), offString = c.u32(), options = c.u32();
    const RECT rect = ReadRect(c);
    const uint32_t offDx = c.u32();
    if (!c.ok()) return false;
    auto str = Slice(rec, offString, uint64_t(chars) * (wide ? 2 : 1));
    if (!str) return false;
    std::vector<double> dx;
    if (offDx != 0) {
        if (auto d = Slice(rec, offDx, uint64_t(chars) * 4)) {
            Cursor dc(*d);
            for (uint32_t i = 0; i < chars; ++i) dx.push_back(dc.i32());
        }
    }
    const RECT* box = options & (ETO_OPAQUE | ETO_CLIPPED) ? &rect : nullptr;
    if (wide) {
        std::u16string text;
        Cursor s(*str);
        for (uint32_t i = 0; i < chars; ++i) text.push_back(char16_t(s.u16()));
        p.Text({rx, ry}, text, dx.empty() ? nullptr : &dx, options, box);
    } else {
        p.TextBytes({rx, ry}, std::string_view(reinterpret_cast<const char*>(str->data()), str->size()),
                    dx.empty() ? nullptr : &dx, options, box);
    }
    return true;
}

// Bounds, count, then points of 32 or 16 bits.
template <act::Points A, bool Small>
bool PolyRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    const uint32_t count = c.u32();
    auto pts = ReadPoints(c, count, Small);
    if (!c.ok() || !pts) return r.Fail();
    A(p, *pts);
    return true;
}

template <act::Figures A, bool Small>
bool PolyPolyRecord(Player& p, EmfRecord& r) {
    r.c.skip(16);
    auto polys = ReadPolyPoints(r.c, Small);
    if (!polys) return r.Fail();
    A(p, *polys);
    return true;
}

template <bool Small>
bool PolyDrawRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    const uint32_t count = c.u32();
    auto pts = ReadPoints(c, count, Small);
    auto kinds = c.take(count);
    if (!pts || !c.ok()) return r.Fail();
    PlayPolyDraw(p, *pts, kinds);
    return true;
}

template <act::Point A>
bool PointRecord(Player& p, EmfRecord& r) {
    const double x = r.c.i32(), y = r.c.i32();
    if (!r.c.ok()) return r.Fail();
    A(p, x, y);
    return true;
}

bool SetPixelRecord(Player& p, EmfRecord& r) {
    const double x = r.c.i32(), y = r.c.i32();
    const uint32_t color = r.c.u32();
    if (!r.c.ok()) return r.Fail();
    act::SetPixel(p, x, y, color);
    return true;
}

template <act::Value A>
bool ValueRecord(Player& p, EmfRecord& r) {
    const uint32_t v = r.c.u32();
    if (!r.c.ok()) return r.Fail();
    return A(p, v);
}

template <act::Box A>
bool BoxRecord(Player& p, EmfRecord& r) {
    const RECT box = ReadRect(r.c);
    if (!r.c.ok()) return r.Fail();
    A(p, box);
    return true;
}

bool RoundRectRecord(Player& p, EmfRecord& r) {
    const RECT box = ReadRect(r.c);
    const double w = r.c.i32(), h = r.c.i32();
    if (!r.c.ok()) return r.Fail();
    p.RoundRect(box.left, box.top, box.right, box.bottom, w, h);
    return true;
}

template <act::Scale A>
bool ScaleRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const int xn = c.i32(), xd = c.i32(), yn = c.i32(), yd = c.i32();
    if (!c.ok()) return r.Fail();
    A(p, xn, xd, yn, yd);
    return true;
}

bool SaveDcRecord(Player& p, EmfRecord&) {
    p.Save();
    return true;
}

// Setting the world transform is modifying it in mode 4.
template <bool Set>
bool WorldRecord(Player& p, EmfRecord& r) {
    const Xform x = ReadXform(r.c);
    const uint32_t mode = Set ? 4 : r.c.u32();
    if (!r.c.ok()) return r.Fail();
    p.ModifyWorld(x, mode);
    return true;
}

bool CreatePenRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t index = c.u32(), style = c.u32();
    const int32_t width = c.i32();
    c.skip(4);
    const uint32_t color = c.u32();
    if (!c.ok()) return r.Fail();
    return p.Put(index, PenObj{int(style & 0xF), std::fabs(double(width)), p.Color(color)});
}

bool ExtCreatePenRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t index = c.u32();
    c.skip(16);
    const uint32_t style = c.u32(), width = c.u32(), brushStyle = c.u32(), color = c.u32();
    c.skip(4);  // hatch
    const uint32_t entries = c.u32();
    if (!c.ok()) return r.Fail();
    PenObj pen{brushStyle == 1 ? PS_NULL : int(style & 0xF), 0, p.Color(color), int(style & 0xFF00), {}};
    // Cosmetic pens are one pixel wide whatever the width says.
    pen.width = style & PS_GEOMETRIC ? double(std::min<uint32_t>(width, 100000)) : 0;
    if (pen.style == PS_USERSTYLE) {
        for (uint32_t i = 0; i < entries && i < 16 && c.remaining() >= 4; ++i)
            pen.dashes.push_back(std::min<uint32_t>(c.u32(), 100000));
    }
    return p.Put(index, std::move(pen));
}

bool SetMiterLimitRecord(Player& p, EmfRecord& r) {
    const uint32_t m = r.c.u32();
    if (!r.c.ok()) return r.Fail();
    p.SetMiterLimit(m);
    return true;
}

bool CreateBrushRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t index = c.u32(), style = c.u32(), color = c.u32(), hatch = c.u32();
    if (!c.ok()) return r.Fail();
    Brush b = style == 1   ? Brush::Null()
              : style == 2 ? Brush::Hatch(int(hatch), p.Color(color), p.BkColor(), p.BkOpaque())
                           : Brush::Solid(p.Color(color));
    return p.Put(index, b);
}

// Monochrome and DIB pattern brushes alike.
bool PatternBrushRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t index = c.u32();
    c.skip(4);
    const uint32_t offBmi = c.u32(), cbBmi = c.u32(), offBits = c.u32(), cbBits = c.u32();
    if (!c.ok()) return r.Fail();
    auto dib = RecordDib(r.bytes, offBmi, cbBmi, offBits, cbBits);
    if (!dib) return p.Put(index, Brush::Solid(0)), false;
    std::vector<uint8_t> packed(dib->header.begin(), dib->header.end());
    packed.insert(packed.end(), dib->bits.begin(), dib->bits.end());
    return p.Put(index, PatternBrush(packed));
}

bool ExtCreateFontRecord(Player& p, EmfRecord& r) {
    const uint32_t index = r.c.u32();
    LOGFONTA lf = ReadLogFontW(r.c);
    if (!r.c.ok()) return r.Fail();
    return p.Put(index, FontObj{lf});
}

bool AngleArcRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const double x = c.i32(), y = c.i32();
    const uint32_t radius = c.u32();
    const double start = c.f32(), sweep = c.f32();
    if (!c.ok()) return r.Fail();
    p.AngleArc({x, y}, std::min<uint32_t>(radius, 1u << 28), start, sweep);
    return true;
}

template <ArcKind K>
bool ArcRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const RECT box = ReadRect(c);
    const double x0 = c.i32(), y0 = c.i32(), x1 = c.i32(), y1 = c.i32();
    if (!c.ok()) return r.Fail();
    p.Arc(K, box.left, box.top, box.right, box.bottom, {x0, y0}, {x1, y1});
    return true;
}

bool CreatePaletteRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t index = c.u32();
    c.skip(2);  // version
    const uint16_t n = c.u16();
    auto pal = ReadPalette(c, n);
    if (!pal) return r.Fail();
    return p.Put(index, std::move(*pal));
}

bool SetPaletteEntriesRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t index = c.u32(), start = c.u32(), n = c.u32();
    auto entries = c.ok() && n <= 0xFFFF ? ReadPalette(c, n) : std::nullopt;
    if (!entries) return r.Fail();
    const Object* o = p.Get(index);
    if (!o || !std::holds_alternative<PaletteObj>(*o)) return false;
    PaletteObj pal = std::get<PaletteObj>(*o);
    for (size_t i = 0; i < entries->entries.size() && start + i < pal.entries.size(); ++i)
        pal.entries[start + i] = entries->entries[i];
    return p.Put(index, std::move(pal));
}

bool ResizePaletteRecord(Player& p, EmfRecord& r) {
    const uint32_t index = r.c.u32(), n = r.c.u32();
    if (!r.c.ok()) return r.Fail();
    const Object* o = p.Get(index);
    if (!o || !std::holds_alternative<PaletteObj>(*o) || n > 0xFFFF) return false;
    PaletteObj pal = std::get<PaletteObj>(*o);
    pal.entries.resize(n, 0);
    return p.Put(index, std::move(pal));
}

bool SelectPaletteRecord(Player& p, EmfRecord& r) {
    const uint32_t index = r.c.u32();
    if (!r.c.ok()) return r.Fail();
    if (index == (kStockFlag | 15)) return SelectObject(p, index);
    const Object* o = p.Get(index);
    if (!o || !std::holds_alternative<PaletteObj>(*o)) return false;
    return p.Select(index);
}

bool RealizePaletteRecord(Player&, EmfRecord&) { return true; }

bool CommentRecord(Player&, EmfRecord& r) {
    const uint32_t size = r.c.u32(), mark = r.c.u32();
    if (!r.c.ok() || mark != 0x2B464D45 || size < 4) return false;  // "EMF+"
    auto data = Slice(r.bytes, 16, size - 4);
    if (!data) return false;
    r.plus.PlayComment(*data);
    return true;
}

// The path records without fields.
template <void (Player::*Step)()>
bool PathRecord(Player& p, EmfRecord&) {
    (p.*Step)();
    return true;
}

bool ExtFloodFillRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const double x = c.i32(), y = c.i32();
    const uint32_t color = c.u32(), mode = c.u32();
    if (!c.ok()) return r.Fail();
    act::FloodFill(p, x, y, color, mode);
    return true;
}

// Filled, framed, painted and inverted regions: bounds, data size, a brush for the first two, the
// frame's width and height for framing, then the region data.
bool RegionRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t type = r.type;
    c.skip(16);
    const uint32_t cb = c.u32();
    const uint32_t brush = type == kFillRgn || type == kFrameRgn ? c.u32() : 0;
    const int32_t fw = type == kFrameRgn ? c.i32() : 0, fh = type == kFrameRgn ? c.i32() : 0;
    auto data = c.take(cb);
    if (!c.ok()) return r.Fail();
    auto rects = ReadRegionData(data);
    if (!rects) return r.Fail();
    if (type == kInvertRgn) {
        p.InvertRects(*rects, true);
    } else if (type == kPaintRgn) {
        p.FillRects(*rects, true);
    } else {
        const Object o = brush & kStockFlag ? StockObject(brush & ~kStockFlag) : Object{};
        const Object* b = brush & kStockFlag ? &o : p.Get(brush);
        if (!b || !std::holds_alternative<Brush>(*b)) return false;
        if (type == kFrameRgn) {
            p.FrameRects(*rects, std::get<Brush>(*b), fw, fh);
        } else {
            p.FillRects(*rects, true, std::get<Brush>(*b));
        }
    }
    return true;
}

bool ExtSelectClipRgnRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    const uint32_t cb = c.u32(), mode = c.u32();
    if (!c.ok()) return r.Fail();
    if (cb == 0) {
        p.SelectClipRects(nullptr, false, int(mode));
        return true;
    }
    auto data = c.take(cb);
    auto rects = c.ok() ? ReadRegionData(data) : std::nullopt;
    if (!rects) return r.Fail();
    p.SelectClipRects(&*rects, false, int(mode));
    return true;
}

// Block transfers, stretched or not; without a bitmap the pattern alone.
template <bool Stretch>
bool BltRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    const int x = c.i32(), y = c.i32(), w = c.i32(), h = c.i32();
    const DWORD rop = c.u32();
    const int sx = c.i32(), sy = c.i32();
    c.skip(24 + 4 + 4);
    const uint32_t offBmi = c.u32(), cbBmi = c.u32(), offBits = c.u32(), cbBits = c.u32();
    int sw = w, sh = h;
    if (Stretch) {
        sw = c.i32();
        sh = c.i32();
    }
    if (!c.ok()) return r.Fail();
    if (cbBmi == 0) {
        p.PatBlt(x, y, w, h, rop);
        return true;
    }
    auto dib = RecordDib(r.bytes, offBmi, cbBmi, offBits, cbBits);
    if (!dib) return r.Fail();
    p.StretchDib(x, y, w, h, sx, sy, sw, sh, dib->header, dib->bits, rop, true);
    return true;
}

// Transfers through a mask onto a rectangle (mask) or a parallelogram.
template <bool Parallelogram>
bool MaskedBltRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    PtD corners[3];
    int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0;
    DWORD rop = 0xAACC0000;  // the source where the mask is set, else the destination
    if (!Parallelogram) {
        x = c.i32(), y = c.i32(), w = c.i32(), h = c.i32();
        rop = c.u32();
        sx = c.i32(), sy = c.i32();
    } else {
        for (PtD& q : corners) q.x = c.i32(), q.y = c.i32();
        sx = c.i32(), sy = c.i32(), w = c.i32(), h = c.i32();
    }
    c.skip(24 + 4 + 4);
    const uint32_t offBmi = c.u32(), cbBmi = c.u32(), offBits = c.u32(), cbBits = c.u32();
    const int mx = c.i32(), my = c.i32();
    c.skip(4);
    const uint32_t offMaskBmi = c.u32(), cbMaskBmi = c.u32(), offMaskBits = c.u32(), cbMaskBits = c.u32();
    if (!c.ok()) return r.Fail();
    const auto mask = RecordDib(r.bytes, offMaskBmi, cbMaskBmi, offMaskBits, cbMaskBits);
    if (cbBmi == 0) {
        if (Parallelogram) return false;
        p.PatBlt(x, y, w, h, (rop & 0x00FF0000) | 0x0021);
        return true;
    }
    auto dib = RecordDib(r.bytes, offBmi, cbBmi, offBits, cbBits);
    if (!dib) return r.Fail();
    if (!Parallelogram) {
        p.MaskDib(x, y, w, h, sx, sy, w, h, dib->header, dib->bits, mask, mx, my, rop);
    } else {
        p.ParallelogramDib(corners, sx, sy, w, h, dib->header, dib->bits, mask, mx, my);
    }
    return true;
}

// DIBs stretched (with an operation and a destination size) or set unscaled.
template <bool Stretch>
bool DibRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    const int x = c.i32(), y = c.i32(), sx = c.i32(), sy = c.i32(), sw = c.i32(), sh = c.i32();
    const uint32_t offBmi = c.u32(), cbBmi = c.u32(), offBits = c.u32(), cbBits = c.u32();
    const uint32_t usage = c.u32();
    DWORD rop = SRCCOPY;
    int w = sw, h = sh;
    if (Stretch) {
        rop = c.u32();
        w = c.i32();
        h = c.i32();
    }
    if (!c.ok()) return r.Fail();
    auto dib = RecordDib(r.bytes, offBmi, cbBmi, offBits, cbBits);
    if (!dib) return r.Fail();
    const std::vector<uint8_t> header = act::DibHeader(p, dib->header, usage);
    p.StretchDib(x, y, w, h, sx, sy, sw, sh, header, dib->bits, rop);
    return true;
}

bool AlphaBlendRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    const int x = c.i32(), y = c.i32(), w = c.i32(), h = c.i32();
    BLENDFUNCTION bf;
    bf.BlendOp = c.u8();
    bf.BlendFlags = c.u8();
    bf.SourceConstantAlpha = c.u8();
    bf.AlphaFormat = c.u8();
    const int sx = c.i32(), sy = c.i32();
    c.skip(24 + 4 + 4);
    const uint32_t offBmi = c.u32(), cbBmi = c.u32(), offBits = c.u32(), cbBits = c.u32();
    const int sw = c.i32(), sh = c.i32();
    if (!c.ok()) return r.Fail();
    auto dib = RecordDib(r.bytes, offBmi, cbBmi, offBits, cbBits);
    if (!dib) return r.Fail();
    p.AlphaDib(x, y, w, h, sx, sy, sw, sh, dib->header, dib->bits, bf);
    return true;
}

bool GradientFillRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16);
    const uint32_t nVer = c.u32(), nTri = c.u32(), mode = c.u32();
    const uint64_t each = mode == 2 ? 12 : 8;
    if (!c.ok() || uint64_t(nVer) * 16 + uint64_t(nTri) * each > c.remaining()) return r.Fail();
    std::vector<Player::GradientVertex> vertices(nVer);
    for (auto& v : vertices) {
        v.at.x = c.i32();
        v.at.y = c.i32();
        v.r = c.u16() / 256.0;
        v.g = c.u16() / 256.0;
        v.b = c.u16() / 256.0;
        c.skip(2);
    }
    std::vector<std::array<uint32_t, 3>> mesh(nTri);
    for (auto& m : mesh) {
        m[0] = c.u32();
        m[1] = c.u32();
        m[2] = mode == 2 ? c.u32() : 0;
    }
    if (mode > 2) return false;
    p.GradientFill(vertices, mesh, mode);
    return true;
}

template <bool Wide>
bool TextRecord(Player& p, EmfRecord& r) {
    r.c.skip(16 + 12);
    return PlayText(p, r.c, r.bytes, Wide) || r.Fail();
}

template <bool Wide>
bool PolyTextRecord(Player& p, EmfRecord& r) {
    Cursor& c = r.c;
    c.skip(16 + 12);
    const uint32_t n = c.u32();
    if (!c.ok() || uint64_t(n) * 40 > c.remaining()) return r.Fail();
    for (uint32_t i = 0; i < n; ++i) {
        if (!PlayText(p, c, r.bytes, Wide)) return r.Fail();
    }
    return true;
}

constexpr bool kDraws = true;

constexpr auto kEmfRecords = RecordTable(std::array{
    EmfEntry{kPolyBezier, PolyRecord<act::PolyBezier, false>, kDraws},
    EmfEntry{kPolygon, PolyRecord<act::Polygon, false>, kDraws},
    EmfEntry{kPolyline, PolyRecord<act::Polyline, false>, kDraws},
    EmfEntry{kPolyBezierTo, PolyRecord<act::PolyBezierTo, false>, kDraws},
    EmfEntry{kPolylineTo, PolyRecord<act::PolylineTo, false>, kDraws},
    EmfEntry{kPolyBezier16, PolyRecord<act::PolyBezier, true>, kDraws},
    EmfEntry{kPolygon16, PolyRecord<act::Polygon, true>, kDraws},
    EmfEntry{kPolyline16, PolyRecord<act::Polyline, true>, kDraws},
    EmfEntry{kPolyBezierTo16, PolyRecord<act::PolyBezierTo, true>, kDraws},
    EmfEntry{kPolylineTo16, PolyRecord<act::PolylineTo, true>, kDraws},
    EmfEntry{kPolyPolyline, PolyPolyRecord<act::PolyPolyline, false>, kDraws},
    EmfEntry{kPolyPolygon, PolyPolyRecord<act::PolyPolygon, false>, kDraws},
    EmfEntry{kPolyPolyline16, PolyPolyRecord<act::PolyPolyline, true>, kDraws},
    EmfEntry{kPolyPolygon16, PolyPolyRecord<act::PolyPolygon, true>, kDraws},
    EmfEntry{kPolyDraw, PolyDrawRecord<false>, kDraws},
    EmfEntry{kPolyDraw16, PolyDrawRecord<true>, kDraws},
    EmfEntry{kSetWindowExt, PointRecord<act::SetWindowExt>},
    EmfEntry{kSetWindowOrg, PointRecord<act::SetWindowOrg>},
    EmfEntry{kSetViewportExt, PointRecord<act::SetViewportExt>},
    EmfEntry{kSetViewportOrg, PointRecord<act::SetViewportOrg>},
    EmfEntry{kMoveTo, PointRecord<act::MoveTo>},
    EmfEntry{kLineTo, PointRecord<act::LineTo>, kDraws},
    EmfEntry{kOffsetClip, PointRecord<act::OffsetClip>},
    EmfEntry{kSetPixel, SetPixelRecord, kDraws},
    EmfEntry{kSetMapMode, ValueRecord<act::SetMapMode>},
    EmfEntry{kSetBkMode, ValueRecord<act::SetBkMode>},
    EmfEntry{kSetPolyFillMode, ValueRecord<act::SetPolyFillMode>},
    EmfEntry{kSetRop2, ValueRecord<act::SetRop2>},
    EmfEntry{kSetStretchMode, ValueRecord<act::SetStretchMode>},
    EmfEntry{kSetTextAlign, ValueRecord<act::SetTextAlign>},
    EmfEntry{kSetTextColor, ValueRecord<act::SetTextColor>},
    EmfEntry{kSetBkColor, ValueRecord<act::SetBkColor>},
    EmfEntry{kRestoreDc, ValueRecord<act::RestoreDc>},
    EmfEntry{kSetArcDirection, ValueRecord<SetArcDirection>},
    EmfEntry{kSelectObject, ValueRecord<SelectObject>},
    EmfEntry{kDeleteObject, ValueRecord<act::DeleteObject>},
    EmfEntry{kSelectClipPath, ValueRecord<SelectClipPath>},
    EmfEntry{kExcludeClip, BoxRecord<act::ExcludeClip>},
    EmfEntry{kIntersectClip, BoxRecord<act::IntersectClip>},
    EmfEntry{kEllipse, BoxRecord<act::Ellipse>, kDraws},
    EmfEntry{kRectangle, BoxRecord<act::Rectangle>, kDraws},
    EmfEntry{kRoundRect, RoundRectRecord, kDraws},
    EmfEntry{kScaleViewportExt, ScaleRecord<act::ScaleViewportExt>},
    EmfEntry{kScaleWindowExt, ScaleRecord<act::ScaleWindowExt>},
    EmfEntry{kSaveDc, SaveDcRecord},
    EmfEntry{kSetWorld, WorldRecord<true>},
    EmfEntry{kModifyWorld, WorldRecord<false>},
    EmfEntry{kCreatePen, CreatePenRecord},
    EmfEntry{kExtCreatePen, ExtCreatePenRecord},
    EmfEntry{kSetMiterLimit, SetMiterLimitRecord},
    EmfEntry{kCreateBrush, CreateBrushRecord},
    EmfEntry{kCreateMonoBrush, PatternBrushRecord},
    EmfEntry{kCreateDibBrush, PatternBrushRecord},
    EmfEntry{kExtCreateFont, ExtCreateFontRecord},
    EmfEntry{kAngleArc, AngleArcRecord, kDraws},
    EmfEntry{kArc, ArcRecord<ArcKind::Arc>, kDraws},
    EmfEntry{kChord, ArcRecord<ArcKind::Chord>, kDraws},
    EmfEntry{kPie, ArcRecord<ArcKind::Pie>, kDraws},
    EmfEntry{kArcTo, ArcRecord<ArcKind::ArcTo>, kDraws},
    EmfEntry{kCreatePalette, CreatePaletteRecord},
    EmfEntry{kSetPaletteEntries, SetPaletteEntriesRecord},
    EmfEntry{kResizePalette, ResizePaletteRecord},
    EmfEntry{kSelectPalette, SelectPaletteRecord},
    EmfEntry{kRealizePalette, RealizePaletteRecord},
    EmfEntry{kComment, CommentRecord},
    EmfEntry{kBeginPath, PathRecord<&Player::BeginPath>},
    EmfEntry{kEndPath, PathRecord<&Player::EndPath>},
    EmfEntry{kCloseFigure, PathRecord<&Player::CloseFigure>},
    EmfEntry{kAbortPath, PathRecord<&Player::AbortPath>},
    EmfEntry{kFillPath, PathRecord<&Player::FillPath>, kDraws},
    EmfEntry{kStrokePath, PathRecord<&Player::StrokePath>, kDraws},
    EmfEntry{kStrokeAndFillPath, PathRecord<&Player::StrokeAndFillPath>, kDraws},
    EmfEntry{kExtFloodFill, ExtFloodFillRecord, kDraws},
    EmfEntry{kFillRgn, RegionRecord, kDraws},
    EmfEntry{kFrameRgn, RegionRecord, kDraws},
    EmfEntry{kPaintRgn, RegionRecord, kDraws},
    EmfEntry{kInvertRgn, RegionRecord, kDraws},
    EmfEntry{kExtSelectClipRgn, ExtSelectClipRgnRecord},
    EmfEntry{kBitBlt, BltRecord<false>, kDraws},
    EmfEntry{kStretchBlt, BltRecord<true>, kDraws},
    EmfEntry{kMaskBlt, MaskedBltRecord<false>, kDraws},
    EmfEntry{kPlgBlt, MaskedBltRecord<true>, kDraws},
    EmfEntry{kStretchDiBits, DibRecord<true>, kDraws},
    EmfEntry{kSetDiBitsToDevice, DibRecord<false>, kDraws},
    EmfEntry{kAlphaBlend, AlphaBlendRecord, kDraws},
    EmfEntry{kGradientFill, GradientFillRecord, kDraws},
    EmfEntry{kExtTextOutA, TextRecord<false>, kDraws},
    EmfEntry{kExtTextOutW, TextRecord<true>, kDraws},
    EmfEntry{kPolyTextOutA, PolyTextRecord<false>, kDraws},
    EmfEntry{kPolyTextOutW, PolyTextRecord<true>, kDraws},
});

class EmfPlayer {
  public:
    explicit EmfPlayer(Player& p) : p_(p), plus_(p) {}

    // False when the record is not drawn (counted as skipped).
    bool Play(uint32_t type, std::span<const uint8_t> rec, bool& damaged) {
        const EmfEntry* entry = FindRecord(kEmfRecords, type);
        if (!entry) return false;
        // A dual picture has drawn this from its vector comment records.
        if (entry->draws && !plus_.DrawsPlainRecords()) return true;
        EmfRecord r{type, rec, Cursor(rec.subspan(8)), plus_};
        const bool drawn = entry->handler(p_, r);
        if (r.damaged) damaged = true;
        return drawn;
    }

  private:
    Player& p_;
    EmfPlusPlayer plus_;
};

}  // namespace

MetafileStats PlayEmfRecords(Player& player, std::span<const uint8_t> bytes) {
    MetafileStats stats;
    EmfPlayer emf(player);
    size_t at = 0;
    while (bytes.size() - at >= 8) {
        Cursor c(bytes.subspan(at, 8));
        const uint32_t type = c.u32(), size = c.u32();
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) {
            stats.damaged = true;
            break;
        }
        const auto rec = bytes.subspan(at, size);
        at += size;
        if (type == kEof) {
            ++stats.records;
            break;
        }
        if (type == kHeader) {
            ++stats.records;
            continue;
        }
        bool damaged = false;
        if (emf.Play(type, rec, damaged)) {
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

MetafileStats PlayEnhMetafile(DeviceContext& dc, std::span<const uint8_t> bytes, const RECT& dst) {
    auto h = mf::ReadHeader(bytes);
    if (!h) return MetafileStats{0, 0, true};
    POINT corners[2] = {{dst.left, dst.top}, {dst.right, dst.bottom}};
    dc.LPtoDP(corners, 2);
    mf::Player player(dc);
    player.ResizeTable(std::min<uint32_t>(h->handles, 0xFFFF));
    // Page pixels of the reference device, and the frame in them.
    const double pxX =
        h->device.cx > 0 && h->millimeters.cx > 0 ? double(h->device.cx) / h->millimeters.cx : 96 / 25.4;
    const double pxY =
        h->device.cy > 0 && h->millimeters.cy > 0 ? double(h->device.cy) / h->millimeters.cy : 96 / 25.4;
    player.SetPixelsPerMm(pxX, pxY);
    double fl = h->frame.left * pxX / 100, ft = h->frame.top * pxY / 100;
    double fr = h->frame.right * pxX / 100, fb = h->frame.bottom * pxY / 100;
    if (fr <= fl || fb <= ft) {
        fl = h->bounds.left, ft = h->bounds.top, fr = h->bounds.right + 1.0, fb = h->bounds.bottom + 1.0;
    }
    mf::Xform base;
    if (fr > fl && fb > ft) {
        base.m11 = (double(corners[1].x) - corners[0].x) / (fr - fl);
        base.m22 = (double(corners[1].y) - corners[0].y) / (fb - ft);
        base.dx = corners[0].x - fl * base.m11;
        base.dy = corners[0].y - ft * base.m22;
    }
    player.SetPlacement(base);
    return mf::PlayEmfRecords(player, bytes);
}

}  // namespace platform
