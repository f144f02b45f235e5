// The vector records of enhanced metafiles carried in comments: objects (paths, brushes and pens,
// regions, bitmap images, fonts), fills and strokes of paths and rectangles, images, text,
// transforms and clips. Records of other kinds draw nothing. Coordinates go through the world and page transforms onto the reference
// device's pixels, and from there through the picture's placement.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/graphics.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/metafile.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/src/metafile/metafile_records.h"

namespace platform::mf {

namespace {

enum : uint16_t {
    kHeader = 0x4001,
    kEndOfFile = 0x4002,
    kGetDc = 0x4004,
    kObject = 0x4008,
    kClear = 0x4009,
    kFillRects = 0x400A,
    kDrawRects = 0x400B,
    kFillPolygon = 0x400C,
    kDrawLines = 0x400D,
    kFillEllipse = 0x400E,
    kDrawEllipse = 0x400F,
    kFillPie = 0x4010,
    kDrawPie = 0x4011,
    kDrawArc = 0x4012,
    kFillPath = 0x4014,
    kFillClosedCurve = 0x4016,
    kDrawClosedCurve = 0x4017,
    kDrawCurve = 0x4018,
    kDrawBeziers = 0x4019,
    kDrawImage = 0x401A,
    kDrawImagePoints = 0x401B,
    kDrawString = 0x401C,
    kDrawDriverString = 0x4036,
    kDrawPath = 0x4015,
    kSave = 0x4025,
    kRestore = 0x4026,
    kSetWorldTransform = 0x402A,
    kResetWorldTransform = 0x402B,
    kMultiplyWorldTransform = 0x402C,
    kTranslateWorldTransform = 0x402D,
    kScaleWorldTransform = 0x402E,
    kRotateWorldTransform = 0x402F,
    kSetPageTransform = 0x4030,
    kResetClip = 0x4031,
    kSetClipRect = 0x4032,
    kSetClipPath = 0x4033,
    kSetClipRegion = 0x4034,
};

enum : uint32_t {
    kBrushObject = 1,
    kPenObject = 2,
    kPathObject = 3,
    kRegionObject = 4,
    kImageObject = 5,
    kFontObject = 6,
    kStringFormatObject = 7,
};

constexpr int kMaxRegionDepth = 32;  // nested region nodes; deeper ones are taken as empty
constexpr uint32_t kMaxPoints = 1 << 20;

struct Figure {
    std::vector<PtD> pts;
    bool closed = false;
};
using Path = std::vector<Figure>;  // world coordinates

struct PlusImage {
    Bitmap bitmap;  // premultiplied alpha
    // A picture of a metafile instead: its bytes, played wherever the image is drawn.
    std::shared_ptr<const std::vector<uint8_t>> metafile;
};

struct PlusBrush {
    uint32_t argb = 0;  // the colour a pen or text of the brush takes
    bool solid = false;
    // A linear gradient from `argb` at `from` to `argb2` at `to` (world), across its rectangle.
    bool linear = false;
    PtD from, to;
    uint32_t argb2 = 0;
    // A hatch in `argb` over `argb2`.
    bool hatch = false;
    uint32_t hatchStyle = 0;
    // An image tiled through `place` (image pixels to world).
    std::shared_ptr<const PlusImage> texture;
    Xform place;
    // A path gradient from `argb` at `from` to `argb2` on its boundary (world); nothing outside it.
    std::optional<Path> boundary;
};
struct PlusPen {
    float width = 1;
    PlusBrush brush;
    uint32_t startCap = 0, endCap = 0, join = 0, dash = 0;
    float miterLimit = 10;
};
struct PlusRegion {
    bool infinite = false;
    std::optional<Region> device;  // set when finite
};
struct PlusFont {
    double em = 0;  // world units, or the unit below
    uint32_t unit = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
    std::string face;  // UTF-8
};
using PlusObject =
    std::variant<std::monostate, PlusBrush, PlusPen, Path, PlusRegion, PlusImage, PlusFont, StringFormat>;

constexpr uint64_t kMaxObjectBytes = 64u << 20;  // an object spread over records stops growing here
constexpr int64_t kMaxImageSide = 16384;

bool Finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v) || std::fabs(v) > 1e8) return false;
    return true;
}

// Cubic Bezier from p0 over c1, c2 to p3, flattened into `out`.
void Flatten(std::vector<PtD>& out, PtD p0, PtD c1, PtD c2, PtD p3) {
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
}

// The cardinal spline through `pts` with the tension GDI+ gives it, flattened: segments `first` to
// `first + count` of an open curve, or the whole closed one.
std::vector<PtD> CardinalSpline(const std::vector<PtD>& pts, double tension, bool closed, size_t first = 0,
                                size_t count = SIZE_MAX) {
    std::vector<PtD> out;
    const size_t n = pts.size();
    if (n < 2 || !Finite({tension})) return out;
    const auto at = [&](ptrdiff_t i) {
        if (closed) return pts[size_t((i % ptrdiff_t(n) + ptrdiff_t(n)) % ptrdiff_t(n))];
        return pts[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))];
    };
    const size_t segments = closed ? n : n - 1;
    first = std::min(first, segments);
    const size_t last = first + std::min(count, segments - first);
    // A curve of very many points is drawn through them straight: flattening would multiply them.
    if (last - first > (size_t(1) << 16)) {
        for (size_t i = first; i <= last; ++i) out.push_back(at(ptrdiff_t(i)));
        return out;
    }
    const double k = tension / 3;
    out.push_back(at(ptrdiff_t(first)));
    for (size_t i = first; i < last; ++i) {
        const PtD p0 = at(ptrdiff_t(i) - 1), p1 = at(ptrdiff_t(i)), p2 = at(ptrdiff_t(i) + 1), p3 = at(ptrdiff_t(i) + 2);
        Flatten(out, p1, {p1.x + k * (p2.x - p0.x), p1.y + k * (p2.y - p0.y)},
                {p2.x - k * (p3.x - p1.x), p2.y - k * (p3.y - p1.y)}, p2);
    }
    return out;
}

// Points of float or 16-bit integer form.
std::optional<std::vector<PtD>> ReadPlusPoints(Cursor& c, uint64_t n, bool compressed) {
    if (n > kMaxPoints || n * (compressed ? 4 : 8) > c.remaining()) return std::nullopt;
    std::vector<PtD> pts(static_cast<size_t>(n), PtD{});
    for (PtD& p : pts) {
        if (compressed) {
            p.x = c.i16();
            p.y = c.i16();
        } else {
            p.x = c.f32();
            p.y = c.f32();
        }
        if (!Finite({p.x, p.y})) return std::nullopt;
    }
    return pts;
}

std::optional<Path> ReadPath(Cursor& c) {
    c.skip(4);  // version
    const uint32_t n = c.u32(), flags = c.u32();
    if (!c.ok() || (flags & 0x0800)) return std::nullopt;  // relative points are not drawn
    auto pts = ReadPlusPoints(c, n, flags & 0x4000);
    if (!pts) return std::nullopt;
    std::vector<uint8_t> types;
    if (flags & 0x1000) {
        while (types.size() < n && c.remaining() >= 2) {
            const uint8_t run = c.u8(), type = c.u8();
            const size_t count = std::max<size_t>(run & 0x3F, 1);
            types.insert(types.end(), std::min(count, size_t(n) - types.size()), type);
        }
    } else {
        auto t = c.take(n);
        types.assign(t.begin(), t.end());
    }
    if (!c.ok() || types.size() < n) return std::nullopt;
    Path path;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t kind = types[i] & 0x07;
        if (kind == 0 || path.empty() || path.back().closed) path.push_back({});
        Figure& f = path.back();
        if (kind == 3 && i + 2 < n && !f.pts.empty()) {
            Flatten(f.pts, f.pts.back(), (*pts)[i], (*pts)[i + 1], (*pts)[i + 2]);
            i += 2;
        } else {
            f.pts.push_back((*pts)[i]);
        }
        if (types[i] & 0x80) f.closed = true;
    }
    return path;
}

std::optional<PlusImage> ReadImage(Cursor& c);

std::optional<Xform> ReadMatrix(Cursor& c) {
    Xform m;
    m.m11 = c.f32(), m.m12 = c.f32(), m.m21 = c.f32(), m.m22 = c.f32(), m.dx = c.f32(), m.dy = c.f32();
    if (!c.ok() || !Finite({m.m11, m.m12, m.m21, m.m22, m.dx, m.dy})) return std::nullopt;
    return m;
}

// GDI+'s hatch styles past the six of GDI are fine dot and line patterns: their share of foreground,
// in per cent.
int HatchShare(uint32_t style) {
    static constexpr int kPercent[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
    return style >= 6 && style < 18 ? kPercent[style - 6] : 50;
}

std::optional<PlusBrush> ReadPathGradient(Cursor& c) {
    const uint32_t flags = c.u32();
    c.skip(4);  // wrap mode
    PlusBrush b;
    b.argb = c.u32();
    b.from.x = c.f32();
    b.from.y = c.f32();
    const uint32_t colours = c.u32();
    if (!c.ok() || !Finite({b.from.x, b.from.y}) || uint64_t(colours) * 4 > c.remaining())
        return std::nullopt;
    // One colour for the whole boundary: the first the brush gives.
    b.argb2 = colours ? c.u32() : b.argb;
    c.skip(uint64_t(colours ? colours - 1 : 0) * 4);
    Path boundary;
    if (flags & 0x01) {
        const uint32_t size = c.u32();
        Cursor sub(c.take(size));
        auto path = c.ok() ? ReadPath(sub) : std::nullopt;
        if (!path) return std::nullopt;
        boundary = std::move(*path);
    } else {
        const uint32_t n = c.u32();
        auto pts = c.ok() ? ReadPlusPoints(c, n, false) : std::nullopt;
        if (!pts) return std::nullopt;
        boundary.push_back({std::move(*pts), true});
    }
    if (flags & 0x02) {
        auto m = ReadMatrix(c);
        if (!m) return std::nullopt;
        b.from = m->Apply(b.from);
        for (Figure& f : boundary)
            for (PtD& q : f.pts) q = m->Apply(q);
    }
    b.boundary = std::move(boundary);
    return b;
}

std::optional<PlusBrush> ReadBrush(Cursor& c) {
    c.skip(4);
    const uint32_t type = c.u32();
    PlusBrush b;
    switch (type) {
        case 1:  // hatch: style, foreground, background
            b.hatchStyle = c.u32();
            b.argb = c.u32();
            b.argb2 = c.u32();
            if (!c.ok()) return std::nullopt;
            b.hatch = true;
            return b;
        case 2: {  // texture: an image, placed by an optional matrix
            const uint32_t flags = c.u32();
            c.skip(4);  // wrap mode
            if (flags & 0x02) {
                auto m = ReadMatrix(c);
                if (!m) return std::nullopt;
                b.place = *m;
            }
            auto image = c.ok() ? ReadImage(c) : std::nullopt;
            if (!image) return std::nullopt;
            b.texture = std::make_shared<const PlusImage>(std::move(*image));
            // Pens and text of a texture take its middle pixel.
            const Bitmap& bmp = b.texture->bitmap;
            b.argb = bmp.GetArgb(bmp.Width() / 2, bmp.Height() / 2) | 0xFF000000u;
            return b;
        }
        case 3:
            return ReadPathGradient(c);
        case 4: {
            c.skip(4 + 4);  // flags, wrap mode
            const double x = c.f32(), y = c.f32(), w = c.f32(), h = c.f32();
            b.argb = c.u32();
            b.argb2 = c.u32();
            if (!c.ok() || !Finite({x, y, w, h})) return std::nullopt;
            b.linear = true;
            b.from = {x, y + h / 2};
            b.to = {x + w, y + h / 2};
            return b;
        }
        default:
            break;
    }
    b.argb = c.u32();
    if (!c.ok()) return std::nullopt;
    b.solid = type == 0;
    return b;
}

std::optional<PlusPen> ReadPen(Cursor& c) {
    c.skip(4 + 4);  // version, type
    const uint32_t flags = c.u32();
    c.skip(4);  // unit
    PlusPen pen;
    pen.width = c.f32();
    if (!c.ok() || !Finite({pen.width})) return std::nullopt;
    // The optional fields the flags announce, in their order.
    if (flags & 0x01) c.skip(24);  // transform
    if (flags & 0x02) pen.startCap = c.u32();
    if (flags & 0x04) pen.endCap = c.u32();
    if (flags & 0x08) pen.join = c.u32();
    if (flags & 0x10) pen.miterLimit = c.f32();
    if (flags & 0x20) pen.dash = c.u32();
    if (flags & 0x40) c.skip(4);                       // dash cap
    if (flags & 0x80) c.skip(4);                       // dash offset
    if (flags & 0x100) c.skip(uint64_t(c.u32()) * 4);  // dash lengths
    if (flags & 0x200) c.skip(4);                      // alignment
    if (flags & 0x400) c.skip(uint64_t(c.u32()) * 4);  // compound line
    if (flags & 0x800) c.skip(c.u32());                // custom start cap
    if (flags & 0x1000) c.skip(c.u32());               // custom end cap
    if (!c.ok() || !Finite({pen.miterLimit})) return std::nullopt;
    auto brush = ReadBrush(c);
    if (!brush) return std::nullopt;
    pen.brush = *brush;
    return pen;
}

// Bitmap images: compressed files (PNG, JPEG, ...) or rows of 24- or 32-bit pixels, or metafiles.
std::optional<PlusImage> ReadImage(Cursor& c) {
    c.skip(4);
    const uint32_t type = c.u32();
    if (type == 2) {
        // Placeable Windows, enhanced and vector-comment pictures; a Windows picture without its
        // placement head has no size to be drawn at.
        const uint32_t kind = c.u32(), size = c.u32();
        auto bytes = c.take(size);
        if (!c.ok() || kind < 2 || kind > 5 || bytes.empty() || QueryMetafile(bytes).kind == MetafileKind::None)
            return std::nullopt;
        return PlusImage{Bitmap(1, 1, true), std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end())};
    }
    const int32_t w = c.i32(), h = c.i32(), stride = c.i32();
    const uint32_t format = c.u32(), kind = c.u32();
    if (!c.ok() || type != 1) return std::nullopt;
    // Compressed files give their size themselves; the head's may be zero.
    if (kind == 1) {
        auto pic = DecodePicture(c.take(c.remaining()));
        if (!pic || pic->IsEmpty() || pic->Width() > kMaxImageSide || pic->Height() > kMaxImageSide)
            return std::nullopt;
        std::vector<uint8_t> px(size_t(pic->Width()) * size_t(pic->Height()) * 4, 0);
        const auto src = pic->Pixels();
        for (size_t i = 0; i < src.size() && i * 4 < px.size(); ++i) {
            const uint32_t p = src[i], a = p >> 24;
            px[i * 4 + 0] = uint8_t((p & 0xFF) * a / 255);
            px[i * 4 + 1] = uint8_t(((p >> 8) & 0xFF) * a / 255);
            px[i * 4 + 2] = uint8_t(((p >> 16) & 0xFF) * a / 255);
            px[i * 4 + 3] = uint8_t(a);
        }
        PlusImage img{Bitmap(pic->Width(), pic->Height(), true)};
        img.bitmap.SetBits(px);
        return img;
    }
    // The pixels are made only once the record is known to hold them: a damaged size alone may ask
    // for a gigabyte.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
    const int bytes = format == 0x0021808 ? 3 : (format == 0x026200A || format == 0x00E200B || format == 0x0022009) ? 4 : 0;
    if (kind != 0 || bytes == 0 || stride < w * bytes) return std::nullopt;
    auto rows = c.take(uint64_t(stride) * uint64_t(h));
    if (!c.ok()) return std::nullopt;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    const bool alpha = format != 0x0022009 && bytes == 4, premultiplied = format == 0x00E200B;
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const uint8_t* s = &rows[size_t(y * stride + x * bytes)];
            uint8_t* o = &px[size_t((y * w + x) * 4)];
            const uint32_t a = alpha ? s[3] : 255;
            for (int k = 0; k < 3; ++k) o[k] = uint8_t(premultiplied || !alpha ? s[k] : s[k] * a / 255);
            o[3] = uint8_t(a);
        }
    }
    PlusImage img{Bitmap(w, h, true)};
    img.bitmap.SetBits(px);
    return img;
}

std::optional<PlusFont> ReadFont(Cursor& c) {
    c.skip(4);
    PlusFont f;
    f.em = c.f32();
    f.unit = c.u32();
    const uint32_t style = c.u32();
    c.skip(4);
    const uint32_t length = c.u32();
    if (!c.ok() || !Finite({f.em}) || f.em <= 0 || length > 32 || uint64_t(length) * 2 > c.remaining())
        return std::nullopt;
    std::u16string face;
    for (uint32_t i = 0; i < length; ++i) face.push_back(char16_t(c.u16()));
    f.face = FromUtf16(face, CodePage::Utf8);
    f.bold = style & 1, f.italic = style & 2, f.underline = style & 4, f.strikeout = style & 8;
    return f;
}

// A string format's flags and its alignments across and down the layout rectangle.
std::optional<StringFormat> ReadStringFormat(Cursor& c) {
    c.skip(4);  // version
    StringFormat f;
    f.flags = int(c.u32());
    c.skip(4);  // language
    const uint32_t align = c.u32(), lineAlign = c.u32();
    if (!c.ok() || align > 2 || lineAlign > 2) return std::nullopt;
    f.align = StringAlignment(align);
    f.lineAlign = StringAlignment(lineAlign);
    return f;
}

class PlusPlayer {
  public:
    explicit PlusPlayer(Player& p) : p_(p) {}
    void Play(uint16_t type, uint16_t flags, std::span<const uint8_t> data);
    // True once an image object did not decode: what these records draw is then incomplete.
    bool Failed() const { return failed_; }

  private:
    Xform ToDevice() const {
        Xform page{pageScale_, 0, 0, pageScale_, 0, 0};
        return world_.Then(page).Then(p_.PageToDevice());
    }
    std::vector<std::vector<POINT>> DevicePolygons(const Path& path) const {
        const Xform t = ToDevice();
        std::vector<std::vector<POINT>> out;
        for (const Figure& f : path) {
            std::vector<POINT> pts;
            for (PtD q : f.pts) {
                const PtD d = t.Apply(q);
                pts.push_back({ClampInt(std::llround(std::clamp(d.x, -1e9, 1e9))),
                               ClampInt(std::llround(std::clamp(d.y, -1e9, 1e9)))});
            }
            out.push_back(std::move(pts));
        }
        return out;
    }
    std::optional<Region> DeviceRegion(const Path& path) const {
        std::vector<POINT> all;
        std::vector<int> counts;
        for (auto& pts : DevicePolygons(path)) {
            if (pts.size() < 3) continue;
            all.insert(all.end(), pts.begin(), pts.end());
            counts.push_back(int(pts.size()));
        }
        if (counts.empty()) return Region();
        return Region::PolyPolygon(all.data(), counts.data(), int(counts.size()), ALTERNATE);
    }
    void Prepare(Graphics& g) const {
        g.SetAntiAlias(true);
        if (clip_) g.SetClip(*clip_, CombineMode::Intersect);
    }
    std::optional<PlusBrush> BrushOf(uint16_t flags, uint32_t id) const {
        if (flags & 0x8000) return PlusBrush{id, true, false, {}, {}, 0};
        const PlusObject* o = Get(id);
        if (o && std::holds_alternative<PlusBrush>(*o)) return std::get<PlusBrush>(*o);
        return std::nullopt;
    }
    const PlusPen* PenAt(uint32_t id) const {
        const PlusObject* o = Get(id);
        return o ? std::get_if<PlusPen>(o) : nullptr;
    }
    // A count, then that many points; relative points are not read.
    static std::optional<std::vector<PtD>> CountedPoints(Cursor& c, uint16_t flags) {
        const uint32_t n = c.u32();
        if (!c.ok() || (flags & 0x0800)) return std::nullopt;
        return ReadPlusPoints(c, n, flags & 0x4000);
    }
    const PlusObject* Get(uint32_t id) const {
        auto it = objects_.find(id & 0xFF);
        return it == objects_.end() ? nullptr : &it->second;
    }
    // The brush on the device, or nothing for a brush that is not drawn.
    std::optional<GBrush> DeviceBrush(const PlusBrush& b) const {
        if (b.linear) {
            const Xform t = ToDevice();
            const PtD p = t.Apply(b.from), q = t.Apply(b.to);
            if (!Finite({p.x, p.y, q.x, q.y}) || (p.x == q.x && p.y == q.y)) return std::nullopt;
            return GBrush::LinearGradient({float(p.x), float(p.y)}, {float(q.x), float(q.y)}, b.argb, b.argb2);
        }
        if (b.hatch) {
            if (b.hatchStyle < 6) return GBrush::Hatch(int(b.hatchStyle), b.argb, b.argb2);
            // The finer patterns of GDI+ as the colour they show from afar.
            const int k = HatchShare(b.hatchStyle);
            uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t f = (b.argb >> shift) & 0xFF, g = (b.argb2 >> shift) & 0xFF;
                mixed |= ((f * uint32_t(k) + g * uint32_t(100 - k)) / 100) << shift;
            }
            return GBrush::Solid(mixed);
        }
        if (b.texture) {
            const Xform t = b.place.Then(ToDevice());
            if (!Finite({t.m11, t.m12, t.m21, t.m22, t.dx, t.dy})) return std::nullopt;
            return GBrush::Texture(b.texture->bitmap, Matrix{float(t.m11), float(t.m12), float(t.m21), float(t.m22),
                                                             float(t.dx), float(t.dy)});
        }
        if (!(b.solid || b.boundary) || (b.argb >> 24) == 0) return std::nullopt;
        return GBrush::Solid(b.argb);
    }
    // A path gradient fills the shape only where it meets the gradient's boundary.
    void FillPathGradient(const Path& path, const PlusBrush& b) {
        GPath boundary;
        bool any = false;
        for (auto& pts : DevicePolygons(*b.boundary)) {
            if (pts.size() < 3) continue;
            boundary.AddPolygon(pts.data(), int(pts.size()));
            any = true;
        }
        const PtD centre = ToDevice().Apply(b.from);
        const auto shape = DeviceRegion(path);
        if (!any || !shape || !Finite({centre.x, centre.y})) return;
        Graphics g(p_.Dc());
        Prepare(g);
        g.SetClip(*shape, CombineMode::Intersect);
        g.FillPathGradient(boundary, {float(centre.x), float(centre.y)}, b.argb, b.argb2);
    }
    void Fill(const Path& path, const PlusBrush& b) {
        if (b.boundary) return FillPathGradient(path, b);
        const auto brush = DeviceBrush(b);
        if (!brush) return;
        GPath gp;
        bool any = false;
        for (auto& pts : DevicePolygons(path)) {
            if (pts.size() < 3) continue;
            gp.AddPolygon(pts.data(), int(pts.size()));
            any = true;
        }
        if (!any) return;
        Graphics g(p_.Dc());
        Prepare(g);
        g.FillPath(*brush, gp);
    }
    void Stroke(const Path& path, const PlusPen& pen) {
        // A pen of a gradient, hatch or texture draws in one colour of it.
        const PlusBrush& b = pen.brush;
        if (!(b.solid || b.linear || b.hatch || b.texture || b.boundary) || (b.argb >> 24) == 0) return;
        const Xform t = ToDevice();
        const double scale = std::sqrt(std::fabs(t.m11 * t.m22 - t.m12 * t.m21));
        GPen gp;
        gp.argb = pen.brush.argb;
        gp.width = float(std::clamp(double(pen.width) * scale, 1.0, 10000.0));
        // Flat, square and round caps; miter, bevel and round joins; the five stock dashes (a dash of
        // its own draws as the plain dash).
        const auto cap = [](uint32_t v) { return v == 1 ? LineCap::Square : v == 2 ? LineCap::Round : LineCap::Flat; };
        gp.startCap = cap(pen.startCap);
        gp.endCap = cap(pen.endCap);
        gp.join = pen.join == 1 ? LineJoin::Bevel : pen.join == 2 ? LineJoin::Round : LineJoin::Miter;
        gp.miterLimit = std::clamp(pen.miterLimit, 1.0f, 100.0f);
        gp.dash = pen.dash >= 1 && pen.dash <= 4 ? DashStyle(pen.dash) : pen.dash == 5 ? DashStyle::Dash : DashStyle::Solid;
        Graphics g(p_.Dc());
        Prepare(g);
        const auto polys = DevicePolygons(path);
        for (size_t i = 0; i < polys.size(); ++i) {
            if (polys[i].size() < 2) continue;
            if (path[i].closed) {
                g.DrawPolygon(gp, polys[i].data(), int(polys[i].size()));
            } else {
                g.DrawLines(gp, polys[i].data(), int(polys[i].size()));
            }
        }
    }
    // A metafile picture played whole into the parallelogram of three world corners, through an image
    // of its size on the device.
    void DrawMetafile(const PlusImage& img, const PtD corner[3]) {
        static thread_local int depth = 0;
        const Xform t = ToDevice();
        const PtD d0 = t.Apply(corner[0]), d1 = t.Apply(corner[1]), d2 = t.Apply(corner[2]);
        const double w = std::hypot(d1.x - d0.x, d1.y - d0.y), h = std::hypot(d2.x - d0.x, d2.y - d0.y);
        if (depth >= 4 || !Finite({w, h}) || w < 1 || h < 1) return;
        // A huge place is drawn from a coarser image: at most 16 million pixels.
        const double fit = std::min(1.0, std::sqrt(double(1 << 24) / (w * h)));
        const int iw = std::max(1, int(std::lround(w * fit))), ih = std::max(1, int(std::lround(h * fit)));
        PlusImage drawn{Bitmap(iw, ih, true), nullptr};
        {
            ++depth;
            DeviceContext dc(drawn.bitmap);
            PlayMetafileInto(dc, *img.metafile, RECT{0, 0, iw, ih});
            --depth;
        }
        DrawImage(drawn, 0, 0, iw, ih, corner);
    }
    // The source rectangle (image pixels) onto the parallelogram of three world corners.
    void DrawImage(const PlusImage& img, double sx, double sy, double sw, double sh, const PtD corner[3]) {
        if (img.metafile) return DrawMetafile(img, corner);
        const Xform t = ToDevice();
        const PtD d0 = t.Apply(corner[0]), d1 = t.Apply(corner[1]), d2 = t.Apply(corner[2]);
        const double m11 = (d1.x - d0.x) / sw, m12 = (d1.y - d0.y) / sw, m21 = (d2.x - d0.x) / sh,
                     m22 = (d2.y - d0.y) / sh;
        const double dx = d0.x - sx * m11 - sy * m21, dy = d0.y - sx * m12 - sy * m22;
        if (!Finite({m11, m12, m21, m22, dx, dy})) return;
        Graphics g(p_.Dc());
        Prepare(g);
        g.SetTransform(Matrix{float(m11), float(m12), float(m21), float(m22), float(dx), float(dy)});
        const RectF r{float(sx), float(sy), float(sw), float(sh)};
        g.DrawImage(img.bitmap, r, r);
    }
    // Text laid out from the top left of a world rectangle, turned and scaled with the transform.
    // The font at its size in device pixels, and the scale of world units to them; nothing when the
    // text would not show.
    std::optional<std::pair<Font, double>> DeviceFont(const PlusFont& f) const {
        static constexpr double kUnit[] = {1, 1, 1, 96.0 / 72, 96, 96.0 / 300, 96 / 25.4};
        const double em = f.unit >= 2 && f.unit < 7 ? f.em * kUnit[f.unit] / pageScale_ : f.em;
        const Xform t = ToDevice();
        const double scale = std::sqrt(std::fabs(t.m11 * t.m22 - t.m12 * t.m21));
        const double px = em * scale;
        if (!(scale > 0) || !Finite({px}) || px < 0.5 || px > 4000) return std::nullopt;
        LOGFONTA lf;
        lf.lfHeight = -LONG(std::lround(px));
        lf.lfWeight = f.bold ? 700 : 400;
        lf.lfItalic = f.italic, lf.lfUnderline = f.underline, lf.lfStrikeOut = f.strikeout;
        SetFaceName(lf, FromUtf16(ToUtf16(f.face, CodePage::Utf8)).c_str());
        return std::pair{Font::FromLogFont(lf), scale};
    }
    // Graphics whose units are device pixels turned as the world is, with the origin at `at` (world).
    void TurnedAt(Graphics& g, PtD at, double scale) const {
        const Xform t = ToDevice();
        const PtD d = t.Apply(at);
        g.SetTransform(Matrix{float(t.m11 / scale), float(t.m12 / scale), float(t.m21 / scale), float(t.m22 / scale),
                              float(d.x), float(d.y)});
    }
    // Text laid out from the top left of a world rectangle.
    void DrawText(const PlusFont& f, const PlusBrush& b, std::u16string_view text, double x, double y, double w,
                  double h, const StringFormat* format) {
        const auto brush = DeviceBrush(b);
        if (!brush || text.empty()) return;
        const auto font = DeviceFont(f);
        if (!font || !Finite({w * font->second, h * font->second})) return;
        Graphics g(p_.Dc());
        Prepare(g);
        TurnedAt(g, {x, y}, font->second);
        RectF layout{0, 0, float(w * font->second), float(h * font->second)};
        // Lines aligned down the rectangle start where their block leaves the same room.
        RectF box{};
        if (format && format->lineAlign != StringAlignment::Near && layout.height > 0 &&
            g.MeasureString(text, font->first, layout, format, &box) == Status::Ok && box.height < layout.height) {
            const float room = layout.height - box.height;
            layout.y += format->lineAlign == StringAlignment::Center ? room / 2 : room;
        }
        // Text takes a gradient's first colour: the brush lies in device space, the glyphs are turned.
        g.DrawString(text, font->first, layout, format,
                     b.solid ? *brush : GBrush::Solid(b.argb));
    }
    // Characters at world positions of their baselines, or following the first one.
    // Glyph numbers of the face are drawn as the characters the face drawn draws with them.
    void DrawGlyphs(const PlusFont& f, const PlusBrush& b, std::u16string_view codes, const std::vector<PtD>& at,
                    bool glyphNumbers) {
        const auto brush = DeviceBrush(b);
        if (!brush || codes.empty() || at.empty()) return;
        const auto font = DeviceFont(f);
        if (!font) return;
        const std::u16string text =
            glyphNumbers ? font->first.CharactersOfGlyphs(std::vector<uint16_t>(codes.begin(), codes.end()))
                         : std::u16string(codes);
        std::vector<PointF> pos;
        float x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (at.size() < text.size()) {  // one position: each character after the one before
                pos.push_back({x, 0});
                x += font->first.ExtentF(text.substr(i, 1));
            } else {
                pos.push_back({float((at[i].x - at[0].x) * font->second), float((at[i].y - at[0].y) * font->second)});
            }
        }
        Graphics g(p_.Dc());
        Prepare(g);
        TurnedAt(g, at[0], font->second);
        g.DrawDriverString(text, font->first, b.solid ? *brush : GBrush::Solid(b.argb), pos.data());
    }
    // An arc of the ellipse in a rectangle, angles in degrees turning towards positive y.
    static std::vector<PtD> ArcPoints(double x, double y, double w, double h, double start, double sweep) {
        sweep = std::clamp(sweep, -360.0, 360.0);
        const int steps = std::max(4, int(std::fabs(sweep) / 360 * 64));
        std::vector<PtD> pts;
        for (int i = 0; i <= steps; ++i) {
            const double a = (start + sweep * i / steps) * 3.14159265358979323846 / 180;
            pts.push_back({x + w / 2 * (1 + std::cos(a)), y + h / 2 * (1 + std::sin(a))});
        }
        return pts;
    }
    static Path RectPath(double x, double y, double w, double h) {
        return {Figure{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true}};
    }
    std::optional<PlusRegion> ReadRegionNode(Cursor& c, int depth) const;
    void SetClip(const PlusRegion& r, int mode);

    // The record handlers, each given its record's type, flags and a cursor over its data.
    using Handler = void (PlusPlayer::*)(uint16_t type, uint16_t flags, Cursor& c);
    using Entry = RecordEntry<uint16_t, Handler>;
    static const Entry* Find(uint16_t type);
    void ObjectRecord(uint16_t type, uint16_t flags, Cursor& c);
    void PathRecord(uint16_t type, uint16_t flags, Cursor& c);
    void RectsRecord(uint16_t type, uint16_t flags, Cursor& c);
    void FillPolygonRecord(uint16_t type, uint16_t flags, Cursor& c);
    void DrawLinesRecord(uint16_t type, uint16_t flags, Cursor& c);
    void ImageRecord(uint16_t type, uint16_t flags, Cursor& c);
    void StringRecord(uint16_t type, uint16_t flags, Cursor& c);
    void DriverStringRecord(uint16_t type, uint16_t flags, Cursor& c);
    void EllipseRecord(uint16_t type, uint16_t flags, Cursor& c);
    void CurveRecord(uint16_t type, uint16_t flags, Cursor& c);
    void BeziersRecord(uint16_t type, uint16_t flags, Cursor& c);
    void SetWorldRecord(uint16_t type, uint16_t flags, Cursor& c);
    void ResetWorldRecord(uint16_t type, uint16_t flags, Cursor& c);
    void StepWorldRecord(uint16_t type, uint16_t flags, Cursor& c);
    void PageTransformRecord(uint16_t type, uint16_t flags, Cursor& c);
    void ResetClipRecord(uint16_t type, uint16_t flags, Cursor& c);
    void ClipRectRecord(uint16_t type, uint16_t flags, Cursor& c);
    void ClipObjectRecord(uint16_t type, uint16_t flags, Cursor& c);
    void SaveRecord(uint16_t type, uint16_t flags, Cursor& c);
    void RestoreRecord(uint16_t type, uint16_t flags, Cursor& c);

    Player& p_;
    std::map<uint32_t, PlusObject> objects_;
    std::map<uint32_t, std::vector<uint8_t>> pending_;  // parts of objects still arriving
    Xform world_;
    double pageScale_ = 1;
    std::optional<Region> clip_;  // device; none is everywhere
    std::vector<std::pair<Xform, std::optional<Region>>> saved_;
    bool failed_ = false;
};

std::optional<PlusRegion> PlusPlayer::ReadRegionNode(Cursor& c, int depth) const {
    const uint32_t type = c.u32();
    if (!c.ok() || depth > kMaxRegionDepth) return std::nullopt;
    switch (type) {
        case 0x10000000: {  // rectangle
            const double x = c.f32(), y = c.f32(), w = c.f32(), h = c.f32();
            if (!c.ok() || !Finite({x, y, w, h})) return std::nullopt;
            return PlusRegion{false, DeviceRegion(RectPath(x, y, w, h))};
        }
        case 0x10000001: {  // path
            const uint32_t size = c.u32();
            Cursor sub(c.take(size));
            if (!c.ok()) return std::nullopt;
            auto path = ReadPath(sub);
            if (!path) return std::nullopt;
            return PlusRegion{false, DeviceRegion(*path)};
        }
        case 0x10000002:
            return PlusRegion{false, Region()};
        case 0x10000003:
            return PlusRegion{true, std::nullopt};
        default:
            break;
    }
    if (type < 1 || type > 5) return std::nullopt;
    auto a = ReadRegionNode(c, depth + 1);
    auto b = a ? ReadRegionNode(c, depth + 1) : std::nullopt;
    if (!b) return std::nullopt;
    // Infinite sides only matter for intersection and union here.
    if (type == 1) {
        if (a->infinite) return b;
        if (b->infinite) return a;
    }
    if (type == 2 && (a->infinite || b->infinite)) return PlusRegion{true, std::nullopt};
    if (a->infinite || b->infinite) return std::nullopt;
    static constexpr int kModes[] = {0, RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_DIFF};
    Region r;
    if (type == 5) {
        r.Combine(*b->device, *a->device, RGN_DIFF);
    } else {
        r.Combine(*a->device, *b->device, kModes[type]);
    }
    return PlusRegion{false, std::move(r)};
}

void PlusPlayer::SetClip(const PlusRegion& r, int mode) {
    if (mode == 0) {
        clip_ = r.infinite ? std::nullopt : r.device;
        return;
    }
    if (r.infinite) {
        if (mode == 2) clip_.reset();  // union with everything
        return;
    }
    if (!clip_) {
        if (mode == 1) clip_ = r.device;
        return;
    }
    static constexpr int kModes[] = {RGN_COPY, RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
    if (mode > 4) return;
    Region out;
    out.Combine(*clip_, *r.device, kModes[mode]);
    clip_ = std::move(out);
}

const PlusPlayer::Entry* PlusPlayer::Find(uint16_t type) {
    static constexpr auto kRecords = RecordTable(std::array{
        Entry{kObject, &PlusPlayer::ObjectRecord},
        Entry{kFillPath, &PlusPlayer::PathRecord},
        Entry{kDrawPath, &PlusPlayer::PathRecord},
        Entry{kFillRects, &PlusPlayer::RectsRecord},
        Entry{kDrawRects, &PlusPlayer::RectsRecord},
        Entry{kFillPolygon, &PlusPlayer::FillPolygonRecord},
        Entry{kDrawLines, &PlusPlayer::DrawLinesRecord},
        Entry{kDrawImage, &PlusPlayer::ImageRecord},
        Entry{kDrawImagePoints, &PlusPlayer::ImageRecord},
        Entry{kDrawString, &PlusPlayer::StringRecord},
        Entry{kDrawDriverString, &PlusPlayer::DriverStringRecord},
        Entry{kFillEllipse, &PlusPlayer::EllipseRecord},
        Entry{kDrawEllipse, &PlusPlayer::EllipseRecord},
        Entry{kFillPie, &PlusPlayer::EllipseRecord},
        Entry{kDrawPie, &PlusPlayer::EllipseRecord},
        Entry{kDrawArc, &PlusPlayer::EllipseRecord},
        Entry{kFillClosedCurve, &PlusPlayer::CurveRecord},
        Entry{kDrawClosedCurve, &PlusPlayer::CurveRecord},
        Entry{kDrawCurve, &PlusPlayer::CurveRecord},
        Entry{kDrawBeziers, &PlusPlayer::BeziersRecord},
        Entry{kSetWorldTransform, &PlusPlayer::SetWorldRecord},
        Entry{kMultiplyWorldTransform, &PlusPlayer::SetWorldRecord},
        Entry{kResetWorldTransform, &PlusPlayer::ResetWorldRecord},
        Entry{kTranslateWorldTransform, &PlusPlayer::StepWorldRecord},
        Entry{kScaleWorldTransform, &PlusPlayer::StepWorldRecord},
        Entry{kRotateWorldTransform, &PlusPlayer::StepWorldRecord},
        Entry{kSetPageTransform, &PlusPlayer::PageTransformRecord},
        Entry{kResetClip, &PlusPlayer::ResetClipRecord},
        Entry{kSetClipRect, &PlusPlayer::ClipRectRecord},
        Entry{kSetClipPath, &PlusPlayer::ClipObjectRecord},
        Entry{kSetClipRegion, &PlusPlayer::ClipObjectRecord},
        Entry{kSave, &PlusPlayer::SaveRecord},
        Entry{kRestore, &PlusPlayer::RestoreRecord},
    });
    return FindRecord(kRecords, type);
}

void PlusPlayer::Play(uint16_t type, uint16_t flags, std::span<const uint8_t> data) {
    const Entry* entry = Find(type);
    if (!entry) return;  // the rest draw nothing
    Cursor c(data);
    (this->*entry->handler)(type, flags, c);
}

void PlusPlayer::ObjectRecord(uint16_t, uint16_t flags, Cursor& c) {
    const uint32_t id = flags & 0xFF, kind = (flags >> 8) & 0x7F;
    std::vector<uint8_t> joined;
    if (flags & 0x8000) {
        // One part of an object spread over several records: its whole size, then the part.
        const uint32_t total = c.u32();
        auto part = c.take(c.remaining());
        if (!c.ok() || total > kMaxObjectBytes) return;
        auto& pending = pending_[id];
        pending.insert(pending.end(), part.begin(), part.end());
        if (pending.size() < total) return;
        joined = std::move(pending);
        pending_.erase(id);
        c = Cursor(std::span<const uint8_t>(joined));
    } else {
        pending_.erase(id);
    }
    std::optional<PlusObject> o;
    if (kind == kBrushObject) {
        if (auto b = ReadBrush(c)) o = *b;
    } else if (kind == kPenObject) {
        if (auto p = ReadPen(c)) o = *p;
    } else if (kind == kPathObject) {
        if (auto p = ReadPath(c)) o = std::move(*p);
    } else if (kind == kRegionObject) {
        c.skip(4 + 4);  // version, node count
        if (auto r = ReadRegionNode(c, 0)) o = std::move(*r);
    } else if (kind == kImageObject) {
        if (auto i = ReadImage(c))
            o = std::move(*i);
        else
            failed_ = true;
    } else if (kind == kFontObject) {
        if (auto f = ReadFont(c)) o = std::move(*f);
    } else if (kind == kStringFormatObject) {
        if (auto f = ReadStringFormat(c)) o = *f;
    }
    objects_[id] = o ? std::move(*o) : PlusObject{};
}

void PlusPlayer::PathRecord(uint16_t type, uint16_t flags, Cursor& c) {
    const uint32_t brushOrPen = c.u32();
    const PlusObject* path = Get(flags);
    if (!c.ok() || !path || !std::holds_alternative<Path>(*path)) return;
    if (type == kFillPath) {
        if (auto b = BrushOf(flags, brushOrPen)) Fill(std::get<Path>(*path), *b);
    } else if (const PlusPen* pen = PenAt(brushOrPen)) {
        Stroke(std::get<Path>(*path), *pen);
    }
}

void PlusPlayer::RectsRecord(uint16_t type, uint16_t flags, Cursor& c) {
    const uint32_t brush = type == kFillRects ? c.u32() : 0, n = c.u32();
    const bool small = flags & 0x4000;
    if (!c.ok() || uint64_t(n) * (small ? 8 : 16) > c.remaining()) return;
    Path all;
    for (uint32_t i = 0; i < n; ++i) {
        double v[4];
        for (double& x : v) x = small ? double(c.i16()) : double(c.f32());
        if (!Finite({v[0], v[1], v[2], v[3]})) return;
        all.push_back(RectPath(v[0], v[1], v[2], v[3]).front());
    }
    if (type == kFillRects) {
        if (auto b = BrushOf(flags, brush)) Fill(all, *b);
    } else if (const PlusPen* pen = PenAt(flags)) {
        Stroke(all, *pen);
    }
}

void PlusPlayer::FillPolygonRecord(uint16_t, uint16_t flags, Cursor& c) {
    const uint32_t brush = c.u32();
    auto pts = CountedPoints(c, flags);
    if (!pts) return;
    if (auto b = BrushOf(flags, brush)) Fill({Figure{*pts, true}}, *b);
}

void PlusPlayer::DrawLinesRecord(uint16_t, uint16_t flags, Cursor& c) {
    auto pts = CountedPoints(c, flags);
    if (const PlusPen* pen = PenAt(flags); pts && pen) Stroke({Figure{*pts, (flags & 0x2000) != 0}}, *pen);
}

void PlusPlayer::ImageRecord(uint16_t type, uint16_t flags, Cursor& c) {
    c.skip(4 + 4);  // attributes, source unit
    const double sx = c.f32(), sy = c.f32(), sw = c.f32(), sh = c.f32();
    if (!c.ok() || !Finite({sx, sy, sw, sh}) || sw <= 0 || sh <= 0 || (flags & 0x0800)) return;
    PtD corner[3];
    if (type == kDrawImage) {
        auto r = ReadPlusPoints(c, 2, flags & 0x4000);  // position, then size
        if (!r) return;
        corner[0] = (*r)[0];
        corner[1] = {(*r)[0].x + (*r)[1].x, (*r)[0].y};
        corner[2] = {(*r)[0].x, (*r)[0].y + (*r)[1].y};
    } else {
        if (c.u32() != 3) return;
        auto r = ReadPlusPoints(c, 3, flags & 0x4000);
        if (!r) return;
        for (int i = 0; i < 3; ++i) corner[i] = (*r)[size_t(i)];
    }
    const PlusObject* o = Get(flags);
    if (o && std::holds_alternative<PlusImage>(*o)) DrawImage(std::get<PlusImage>(*o), sx, sy, sw, sh, corner);
}

void PlusPlayer::StringRecord(uint16_t, uint16_t flags, Cursor& c) {
    const uint32_t brush = c.u32(), formatId = c.u32();
    const uint32_t length = c.u32();
    const double x = c.f32(), y = c.f32(), w = c.f32(), h = c.f32();
    if (!c.ok() || !Finite({x, y, w, h}) || uint64_t(length) * 2 > c.remaining()) return;
    std::u16string text;
    for (uint32_t i = 0; i < length; ++i) text.push_back(char16_t(c.u16()));
    const PlusObject* font = Get(flags);
    const auto b = BrushOf(flags, brush);
    const PlusObject* format = Get(formatId);
    if (font && b && std::holds_alternative<PlusFont>(*font))
        DrawText(std::get<PlusFont>(*font), *b, text, x, y, w, h, format ? std::get_if<StringFormat>(format) : nullptr);
}

void PlusPlayer::DriverStringRecord(uint16_t, uint16_t flags, Cursor& c) {
    const uint32_t brush = c.u32(), options = c.u32();
    c.skip(4);  // a matrix follows the positions when set; it is not applied
    const uint32_t n = c.u32();
    if (!c.ok() || uint64_t(n) * 10 > c.remaining()) return;
    std::u16string text;
    for (uint32_t i = 0; i < n; ++i) text.push_back(char16_t(c.u16()));
    auto pos = ReadPlusPoints(c, n, false);
    if (!pos) return;
    if (options & 4) pos->resize(1);  // the first position only: the rest follow by the advances
    const PlusObject* font = Get(flags);
    const auto b = BrushOf(flags, brush);
    if (font && b && std::holds_alternative<PlusFont>(*font)) DrawGlyphs(std::get<PlusFont>(*font), *b, text, *pos, !(options & 1));
}

// Ellipses, pies and arcs, filled or drawn.
void PlusPlayer::EllipseRecord(uint16_t type, uint16_t flags, Cursor& c) {
    const bool fill = type == kFillEllipse || type == kFillPie;
    const uint32_t brush = fill ? c.u32() : 0;
    const bool ellipse = type == kFillEllipse || type == kDrawEllipse;
    const double start = ellipse ? 0 : c.f32(), sweep = ellipse ? 360 : c.f32();
    auto r = ReadPlusPoints(c, 2, flags & 0x4000);  // position, then size
    if (!r || !Finite({start, sweep})) return;
    Figure f{ArcPoints((*r)[0].x, (*r)[0].y, (*r)[1].x, (*r)[1].y, start, sweep), type != kDrawArc};
    if (type == kFillPie || type == kDrawPie) f.pts.push_back({(*r)[0].x + (*r)[1].x / 2, (*r)[0].y + (*r)[1].y / 2});
    if (fill) {
        if (auto b = BrushOf(flags, brush)) Fill({f}, *b);
    } else if (const PlusPen* pen = PenAt(flags)) {
        Stroke({f}, *pen);
    }
}

// Cardinal splines: closed ones filled or drawn, open ones drawn from an offset.
void PlusPlayer::CurveRecord(uint16_t type, uint16_t flags, Cursor& c) {
    const uint32_t brush = type == kFillClosedCurve ? c.u32() : 0;
    const double tension = c.f32();
    const uint32_t offset = type == kDrawCurve ? c.u32() : 0,
                   segments = type == kDrawCurve ? c.u32() : UINT32_MAX;
    auto pts = CountedPoints(c, flags);
    if (!pts || pts->size() < 2) return;
    const bool closed = type != kDrawCurve;
    Figure f{CardinalSpline(*pts, tension, closed, offset, segments), closed};
    if (type == kFillClosedCurve) {
        if (auto b = BrushOf(flags, brush)) Fill({f}, *b);
    } else if (const PlusPen* pen = PenAt(flags)) {
        Stroke({f}, *pen);
    }
}

void PlusPlayer::BeziersRecord(uint16_t, uint16_t flags, Cursor& c) {
    auto pts = CountedPoints(c, flags);
    const PlusPen* pen = PenAt(flags);
    if (!pts || pts->empty() || !pen) return;
    Figure f{{pts->front()}, false};
    for (size_t i = 1; i + 2 < pts->size(); i += 3) Flatten(f.pts, f.pts.back(), (*pts)[i], (*pts)[i + 1], (*pts)[i + 2]);
    Stroke({f}, *pen);
}

// A matrix that replaces the world transform or is multiplied with it.
void PlusPlayer::SetWorldRecord(uint16_t type, uint16_t flags, Cursor& c) {
    Xform m;
    m.m11 = c.f32(), m.m12 = c.f32(), m.m21 = c.f32(), m.m22 = c.f32(), m.dx = c.f32(), m.dy = c.f32();
    if (!c.ok() || !Finite({m.m11, m.m12, m.m21, m.m22, m.dx, m.dy})) return;
    if (type == kSetWorldTransform) {
        world_ = m;
    } else {
        // Bit 13: the matrix comes after the current one.
        world_ = flags & 0x2000 ? world_.Then(m) : m.Then(world_);
    }
}

void PlusPlayer::ResetWorldRecord(uint16_t, uint16_t, Cursor&) { world_ = Xform{}; }

// Translation, scaling and rotation of the world transform.
void PlusPlayer::StepWorldRecord(uint16_t type, uint16_t flags, Cursor& c) {
    const double a = c.f32(), b = type == kRotateWorldTransform ? 0 : c.f32();
    if (!c.ok() || !Finite({a, b})) return;
    Xform m;
    if (type == kTranslateWorldTransform) m.dx = a, m.dy = b;
    if (type == kScaleWorldTransform) m.m11 = a, m.m22 = b;
    if (type == kRotateWorldTransform) {
        const double r = a * 3.14159265358979323846 / 180;
        m.m11 = std::cos(r), m.m12 = std::sin(r), m.m21 = -std::sin(r), m.m22 = std::cos(r);
    }
    world_ = flags & 0x2000 ? world_.Then(m) : m.Then(world_);
}

void PlusPlayer::PageTransformRecord(uint16_t, uint16_t flags, Cursor& c) {
    const double scale = c.f32();
    if (!c.ok() || !Finite({scale}) || scale <= 0) return;
    // Units per reference-device pixel: pixel and display as they are, the others at 96 dpi.
    static constexpr double kUnit[] = {1, 1, 1, 96.0 / 72, 96, 96.0 / 300, 96 / 25.4};
    const unsigned unit = flags & 0xFF;
    pageScale_ = scale * (unit < 7 ? kUnit[unit] : 1);
}

void PlusPlayer::ResetClipRecord(uint16_t, uint16_t, Cursor&) { clip_.reset(); }

void PlusPlayer::ClipRectRecord(uint16_t, uint16_t flags, Cursor& c) {
    const double x = c.f32(), y = c.f32(), w = c.f32(), h = c.f32();
    if (!c.ok() || !Finite({x, y, w, h})) return;
    SetClip(PlusRegion{false, DeviceRegion(RectPath(x, y, w, h))}, (flags >> 8) & 0xF);
}

// The clip combined with a path or region object.
void PlusPlayer::ClipObjectRecord(uint16_t, uint16_t flags, Cursor&) {
    const PlusObject* o = Get(flags);
    if (!o) return;
    if (auto* path = std::get_if<Path>(o)) {
        SetClip(PlusRegion{false, DeviceRegion(*path)}, (flags >> 8) & 0xF);
    } else if (auto* r = std::get_if<PlusRegion>(o)) {
        SetClip(*r, (flags >> 8) & 0xF);
    }
}

void PlusPlayer::SaveRecord(uint16_t, uint16_t, Cursor&) {
    if (saved_.size() < 4096) saved_.push_back({world_, clip_});
}

void PlusPlayer::RestoreRecord(uint16_t, uint16_t, Cursor&) {
    if (!saved_.empty()) {
        world_ = saved_.back().first;
        clip_ = saved_.back().second;
        saved_.pop_back();
    }
}

}  // namespace

struct EmfPlusPlayer::Impl {
    explicit Impl(Player& p) : plus(p) {}
    PlusPlayer plus;
};

EmfPlusPlayer::EmfPlusPlayer(Player& p) : impl_(std::make_unique<Impl>(p)) {}
EmfPlusPlayer::~EmfPlusPlayer() = default;

bool EmfPlusPlayer::PlayComment(std::span<const uint8_t> data) {
    Cursor c(data);
    while (c.remaining() >= 12) {
        const uint16_t type = c.u16(), flags = c.u16();
        const uint32_t size = c.u32(), dataSize = c.u32();
        if (size < 12 || size % 4 != 0 || dataSize > size - 12 || uint64_t(size) - 12 > c.remaining())
            return false;
        auto body = c.take(size - 12);
        if (type == kHeader) {
            dual_ = flags & 1;
            seenHeader_ = true;
            continue;
        }
        if (type == kEndOfFile) return true;
        // The plain records after this one draw until the next of these.
        handedDc_ = type == kGetDc;
        if (seenHeader_ && !fellBack_) {
            impl_->plus.Play(type, flags, body.first(dataSize));
            fellBack_ = impl_->plus.Failed();
        }
    }
    return true;
}

}  // namespace platform::mf
