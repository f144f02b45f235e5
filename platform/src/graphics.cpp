/*
 * Draws shapes, images and text onto a bitmap or a device context's bitmap through a QPainter,
 * with GDI+ style brushes, pens, paths and clips. Each drawing call goes through Impl::Begin,
 * which fetches the surface's shared painter and restores this object's clip, hints and transform
 * where another user may have changed them. Clips are kept in device coordinates, so later
 * transforms do not move them. Text measuring needs no painter; it follows the padding and
 * wrapping rules of DrawString and keeps its results in caches on the font.
 */
#include "platform/graphics.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/dc.h"
#include "platform/src/hatch.h"
#include "platform/src/pdf_text_map.h"
#include "platform/src/qtbridge.h"

namespace platform {
namespace {

// Stands for "without limit" where Qt needs a number: the plane an infinite clip covers, and the
// height of a text box that has none.
constexpr qreal kFar = 1.0e7;

QPainterPath Everything() {
    QPainterPath p;
    p.addRect(QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar));
    return p;
}

QPainterPath RegionPath(const Region& r) {
    QPainterPath p;
    p.addRegion(r.Impl().region);
    return p;
}

// Lengths are in pen widths, as QPen takes them: {3, 1} with a pen 2 wide draws 6 and skips 2. An
// empty pattern means a solid line.
QVector<qreal> DashOf(DashStyle d) {
    switch (d) {
        case DashStyle::Dash:
            return {3, 1};
        case DashStyle::Dot:
            return {1, 1};
        case DashStyle::DashDot:
            return {3, 1, 1, 1};
        case DashStyle::DashDotDot:
            return {3, 1, 1, 1, 1, 1};
        default:
            return {};
    }
}

QPen ToQPen(const GPen& g) {
    QPen p(ArgbToQColor(g.argb), g.width);
    // QPen has one cap style for both ends, so the start cap decides; caps other than flat and
    // square are drawn round.
    p.setCapStyle(g.startCap == LineCap::Flat     ? Qt::FlatCap
                  : g.startCap == LineCap::Square ? Qt::SquareCap
                                                  : Qt::RoundCap);
    p.setJoinStyle(g.join == LineJoin::Miter   ? Qt::MiterJoin
                   : g.join == LineJoin::Bevel ? Qt::BevelJoin
                                               : Qt::RoundJoin);
    p.setMiterLimit(g.miterLimit);
    const auto dash = DashOf(g.dash);
    // Setting a pattern switches the pen to a custom dash style, so a solid pen must be left
    // alone.
    if (!dash.isEmpty()) p.setDashPattern(dash);
    return p;
}

QPolygonF ToPolygon(const POINT* pts, int count) {
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPointF(pts[i].x, pts[i].y);
    return poly;
}

}  // namespace

// Keeps the ARGB value beside the QBrush, so that SolidColor can give back exactly what was asked
// for.
GBrush GBrush::Solid(uint32_t argb) {
    auto impl = std::make_shared<GBrushImpl>();
    impl->brush = QBrush(ArgbToQColor(argb));
    impl->solid = argb;
    GBrush b;
    b.impl_ = std::move(impl);
    return b;
}

// A null tile leaves a default QBrush, which paints nothing.
GBrush GBrush::Texture(const Bitmap& tile, const Matrix& m) {
    auto impl = std::make_shared<GBrushImpl>();
    if (tile.Impl()) {
        impl->brush = QBrush(tile.Impl()->Pixels());
        impl->brush.setTransform(QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy));
    }
    GBrush b;
    b.impl_ = std::move(impl);
    return b;
}

GBrush GBrush::LinearGradient(PointF p1, PointF p2, uint32_t argb1, uint32_t argb2) {
    QLinearGradient g(QPointF(p1.x, p1.y), QPointF(p2.x, p2.y));
    g.setColorAt(0, ArgbToQColor(argb1));
    g.setColorAt(1, ArgbToQColor(argb2));
    // Past the second point the colours start again from the first, as the plane beyond the two
    // points is painted too.
    g.setSpread(QGradient::RepeatSpread);
    auto impl = std::make_shared<GBrushImpl>();
    impl->brush = QBrush(g);
    GBrush b;
    b.impl_ = std::move(impl);
    return b;
}

GBrush GBrush::LinearGradientBlend(PointF p1, PointF p2, const float* positions, const uint32_t* argbs,
                                   int count) {
    QLinearGradient g(QPointF(p1.x, p1.y), QPointF(p2.x, p2.y));
    // setColorAt refuses positions outside 0 to 1, so rounding slips are clamped. Two stops at one
    // position leave only the later colour.
    for (int i = 0; i < count; ++i) g.setColorAt(std::clamp(double(positions[i]), 0.0, 1.0), ArgbToQColor(argbs[i]));
    g.setSpread(QGradient::RepeatSpread);
    auto impl = std::make_shared<GBrushImpl>();
    impl->brush = QBrush(g);
    GBrush b;
    b.impl_ = std::move(impl);
    return b;
}

// Paints one 8 by 8 tile with both colours and lets the brush repeat it.
GBrush GBrush::Hatch(int style, uint32_t fore, uint32_t back) {
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixelColor(x, y, ArgbToQColor(detail::HatchOn(style, x, y) ? fore : back));
    auto impl = std::make_shared<GBrushImpl>();
    impl->brush = QBrush(tile);
    // Tiles line up with device pixels, as on the DC, not with the half-pixel shape grid.
    impl->brush.setTransform(QTransform::fromTranslate(-0.5, -0.5));
    GBrush b;
    b.impl_ = std::move(impl);
    return b;
}

uint32_t GBrush::SolidColor() const {
    return impl_ ? impl_->solid : 0;
}

GPath::GPath(FillMode mode) : impl_(std::make_unique<GPathImpl>()) {
    impl_->path.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}
// Copies the path itself: each GPath owns its own, so changing a copy leaves the source alone.
GPath::GPath(const GPath& o) : impl_(std::make_unique<GPathImpl>(*o.impl_)) {}
GPath& GPath::operator=(const GPath& o) {
    *impl_ = *o.impl_;
    return *this;
}
GPath::~GPath() = default;

// Each polygon becomes a closed figure of its own; without closeSubpath a stroke would lack the
// last side.
void GPath::AddPolygon(const POINT* pts, int count) {
    if (!pts || count < 2) return;
    impl_->path.addPolygon(ToPolygon(pts, count));
    impl_->path.closeSubpath();
}

// Takes a start point and then three points for each curve, the end of one being the start of the
// next. Points that do not complete a curve are ignored: of 8 points the first 7 make two curves.
void GPath::AddBeziers(const POINT* pts, int count) {
    if (!pts || count < 4) return;
    impl_->path.moveTo(pts[0].x, pts[0].y);
    for (int i = 1; i + 2 < count; i += 3)
        impl_->path.cubicTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
}

void GPath::AddRectangle(const RectF& r) {
    impl_->path.addRect(QRectF(r.x, r.y, r.width, r.height));
}
void GPath::AddEllipse(const RectF& r) {
    impl_->path.addEllipse(QRectF(r.x, r.y, r.width, r.height));
}
void GPath::CloseFigure() {
    impl_->path.closeSubpath();
}

GClip::GClip() : impl_(std::make_unique<GClipImpl>()) {}
GClip::GClip(const GClip& o) : impl_(std::make_unique<GClipImpl>(*o.impl_)) {}
GClip& GClip::operator=(const GClip& o) {
    *impl_ = *o.impl_;
    return *this;
}
GClip::~GClip() = default;
// Infinite means no clip at all. It is not the same as an empty path, which lets nothing through.
bool GClip::IsInfinite() const {
    return impl_->infinite;
}

struct Graphics::Impl {
    Bitmap surface;
    // Applied after the world transform, so that callers' coordinates stay relative to the DC.
    QTransform origin;  // device origin of the DC the graphics was made on
    QTransform world;
    bool hasBase = false;
    // A limit that clip changes on this object cannot widen: Begin sets it first and intersects
    // `clip` with it. It counts only with hasBase.
    QRegion base;  // the DC's clip
    GClip clip;
    bool antiAlias = true;
    float dpi = 96;
    // The clip changes count up; the painter's clip and hints are set again only when they moved on
    // or another client used the painter in between (clip paths are costly to set).
    uint64_t clipVersion = 0;
    // Starts at a value clipVersion does not have, so the first Begin sets the state in full.
    uint64_t appliedClip = ~uint64_t{0};
    bool appliedAntiAlias = true;

    // The surface may live longer than this object. A stateOwner left behind would dangle, and a
    // later Impl at the same address could be mistaken for the one whose state the painter holds.
    ~Impl() {
        if (SurfaceImpl* s = surface.Impl(); s && s->stateOwner == this) s->stateOwner = nullptr;
    }

    // Qt applies the left factor first: with a scale of 2 and an origin of 5, x = 10 lands on 10 *
    // 2 + 5 = 25. ShapeTransform below puts its half pixel between the two, after the scaling, and
    // so gives 25.5 at any scale.
    QTransform WorldToDevice() const { return world * origin; }
    // Shapes put pixel centres on integer coordinates.
    QTransform ShapeTransform() const { return world * QTransform::fromTranslate(0.5, 0.5) * origin; }

    // Returns the surface's painter ready for use, or null without a surface. Shapes get the
    // half-pixel transform; text, images and regions pass false and get the plain one. The pen and
    // brush are not reset, so each caller sets those it uses.
    QPainter* Begin(bool shapes = true) {
        SurfaceImpl* s = surface.Impl();
        if (!s) return nullptr;
        bool kept = false;
        QPainter& p = s->PainterFor(this, kept);
        // `kept` is false when the painter's state can no longer be taken as ours; then everything
        // is set again, even if our own clip did not change.
        if (!kept || appliedClip != clipVersion || appliedAntiAlias != antiAlias) {
            p.setRenderHint(QPainter::Antialiasing, antiAlias);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setOpacity(1.0);
            // The clips are in device coordinates, so no transform may be in force while they are
            // set.
            p.resetTransform();
            if (hasBase)
                p.setClipRegion(base);
            else
                p.setClipping(false);
            if (!clip.IsInfinite())
                p.setClipPath(clip.Impl().path, hasBase ? Qt::IntersectClip : Qt::ReplaceClip);
            appliedClip = clipVersion;
            appliedAntiAlias = antiAlias;
        }
        // Set on each call, outside the check above: SetTransform therefore needs no version
        // count, and callers may change the painter's transform without putting it back.
        p.setTransform(shapes ? ShapeTransform() : WorldToDevice());
        return &p;
    }

    // Merges a path, already in device coordinates, into the clip. An infinite clip is treated as
    // the huge rectangle of Everything, except where the result is plain without that:
    // intersecting gives the path itself, and a union stays infinite.
    void Combine(const QPainterPath& dev, CombineMode mode) {
        GClipImpl& c = clip.Impl();
        const QPainterPath cur = c.infinite ? Everything() : c.path;
        QPainterPath out;
        switch (mode) {
            case CombineMode::Replace:
                out = dev;
                break;
            case CombineMode::Intersect:
                out = c.infinite ? dev : cur.intersected(dev);
                break;
            case CombineMode::Union:
                if (c.infinite) return;
                out = cur.united(dev);
                break;
            case CombineMode::Xor:
                out = cur.subtracted(dev).united(dev.subtracted(cur));
                break;
            case CombineMode::Exclude:
                out = cur.subtracted(dev);
                break;
            case CombineMode::Complement:
                // Complement keeps what is in the new path but not in the current clip; starting
                // from an infinite clip, nothing is left and nothing will be drawn.
                out = dev.subtracted(cur);
                break;
        }
        c.infinite = false;
        c.path = out.simplified();
        // Each change to the clip must count up here, or Begin would go on drawing with the old
        // one.
        ++clipVersion;
    }
};

Graphics::Graphics(const Bitmap& image) : d_(std::make_unique<Impl>()) {
    d_->surface = image;
    d_->dpi = float(ScreenLogPixelsY());
}

// Takes the DC's bitmap, offset and clip as they are now; clip changes made on the DC afterwards
// do not reach this object.
Graphics::Graphics(DeviceContext& dc) : d_(std::make_unique<Impl>()) {
    d_->surface = dc.CurrentBitmap();
    double sx, sy, ox, oy;
    dc.DeviceMapping(&sx, &sy, &ox, &oy);
    d_->origin = QTransform::fromTranslate(ox, oy);
    if (dc.HasClip()) {
        d_->hasBase = true;
        d_->base = dc.GetClipRegion().Impl().region;
    }
    d_->dpi = float(dc.GetDeviceCaps(LOGPIXELSY));
}

Graphics::~Graphics() = default;

bool Graphics::IsValid() const {
    return d_->surface.Impl() != nullptr;
}
void Graphics::SetAntiAlias(bool on) {
    // Takes effect at the next Begin, which compares it with the setting last applied.
    d_->antiAlias = on;
}
bool Graphics::AntiAlias() const {
    return d_->antiAlias;
}
float Graphics::DpiX() const {
    return d_->dpi;
}
float Graphics::DpiY() const {
    return d_->dpi;
}

void Graphics::SetTransform(const Matrix& m) {
    d_->world = QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
}
Matrix Graphics::GetTransform() const {
    const QTransform& t = d_->world;
    return {float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()), float(t.dy())};
}

// The region is mapped with the world transform of this moment. A region is made of whole pixels,
// so it goes without the half pixel that the path overload uses to match drawn shapes.
void Graphics::SetClip(const Region& rgn, CombineMode mode) {
    d_->Combine(d_->WorldToDevice().map(RegionPath(rgn)), mode);
}

void Graphics::SetClip(const GClip& clip, CombineMode mode) {
    if (clip.IsInfinite()) {
        // Replacing by, or joining with, an unlimited area leaves no limit. The other modes go
        // through Combine: excluding everything, for example, leaves an empty clip.
        if (mode == CombineMode::Replace || mode == CombineMode::Union) {
            d_->clip = GClip();
            ++d_->clipVersion;
        }
        else
            d_->Combine(Everything(), mode);
        return;
    }
    // A GClip is in device coordinates already, so it is not mapped again: what GetClip gave can
    // be put back with Replace under any transform.
    d_->Combine(clip.Impl().path, mode);
}

void Graphics::SetClip(const GPath& path, CombineMode mode) {
    d_->Combine(d_->ShapeTransform().map(path.Impl().path), mode);
}

GClip Graphics::GetClip() const {
    return d_->clip;
}
void Graphics::ResetClip() {
    d_->clip = GClip();
    ++d_->clipVersion;
}

// The bounds are in device coordinates, grown to whole pixels, and leave out the DC's own clip.
// Without a clip they are a fixed large box.
RECT Graphics::GetClipBounds() const {
    if (d_->clip.IsInfinite()) return {-30000, -30000, 30000, 30000};
    const QRect b = d_->clip.Impl().path.boundingRect().toAlignedRect();
    // Qt's right() and bottom() name the last pixel inside, one less than the exclusive edges of a
    // RECT, hence the sums.
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

Status Graphics::FillRectangle(const GBrush& b, const RectF& r) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    // Without anti-aliasing a pixel is filled when its centre lies inside, a centre on the left or top
    // edge included and one on the right or bottom edge not. Edges on pixel centres are rounded up
    // otherwise, which moved the fill a pixel right and down.
    if (!d_->antiAlias) p->setTransform(p->transform() * QTransform::fromTranslate(-1.0 / 64, -1.0 / 64));
    // A rectangle from 10 to 20 has its edges at 10.5 and 20.5 on the device, right on pixel
    // centres. Shifted by 1/64 they lie at about 10.48 and 20.48, so that pixels 10 to 19 are
    // filled.
    p->fillRect(QRectF(r.x, r.y, r.width, r.height), b.Impl().brush);
    return Status::Ok;
}

Status Graphics::DrawRectangle(const GPen& pen, const RectF& r) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(ToQPen(pen));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(r.x, r.y, r.width, r.height));
    return Status::Ok;
}

Status Graphics::FillEllipse(const GBrush& b, const RectF& r) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(Qt::NoPen);
    p->setBrush(b.Impl().brush);
    p->drawEllipse(QRectF(r.x, r.y, r.width, r.height));
    return Status::Ok;
}

Status Graphics::DrawEllipse(const GPen& pen, const RectF& r) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(ToQPen(pen));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(r.x, r.y, r.width, r.height));
    return Status::Ok;
}

Status Graphics::DrawLine(const GPen& pen, PointF a, PointF b) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(ToQPen(pen));
    p->drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    return Status::Ok;
}

// `ends` holds two points for each segment, 2 * segments in all; the segments need not touch.
Status Graphics::DrawSegments(const GPen& pen, const POINT* ends, int segments) {
    if (!ends || segments < 1) return Status::InvalidParameter;
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    QList<QLineF> lines;
    lines.reserve(segments);
    for (int i = 0; i < segments; ++i)
        lines.append(QLineF(ends[2 * i].x, ends[2 * i].y, ends[2 * i + 1].x, ends[2 * i + 1].y));
    p->setPen(ToQPen(pen));
    // Without a clip the toolkit strokes thin lines a pixel at a time through its span blender; a clip
    // rectangle of the whole surface takes its direct road, which puts down the same pixels.
    SurfaceImpl* s = d_->surface.Impl();
    // A vector surface has no pixels to gain from, and with a clip in force this one would replace
    // it.
    const bool unclipped = !s->IsVector() && !d_->hasBase && d_->clip.IsInfinite();
    if (unclipped) {
        const QTransform t = p->transform();
        // The rectangle is in device pixels, so the transform must step aside while it is set.
        p->resetTransform();
        p->setClipRect(QRect(QPoint(0, 0), s->Size()));
        p->setTransform(t);
    }
    p->drawLines(lines);
    // Back to what Begin left. It would not repair this itself, since the clip version has not
    // moved.
    if (unclipped) p->setClipping(false);
    return Status::Ok;
}

Status Graphics::DrawLines(const GPen& pen, const POINT* pts, int count) {
    if (!pts || count < 2) return Status::InvalidParameter;
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(ToQPen(pen));
    p->drawPolyline(ToPolygon(pts, count));
    return Status::Ok;
}

// The points need not repeat the first at the end; drawPolygon closes the figure. `mode` decides
// whether areas the outline runs round twice are filled.
Status Graphics::FillPolygon(const GBrush& b, const POINT* pts, int count, FillMode mode) {
    if (!pts || count < 3) return Status::InvalidParameter;
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(Qt::NoPen);
    p->setBrush(b.Impl().brush);
    p->drawPolygon(ToPolygon(pts, count), mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return Status::Ok;
}

Status Graphics::DrawPolygon(const GPen& pen, const POINT* pts, int count) {
    if (!pts || count < 2) return Status::InvalidParameter;
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->setPen(ToQPen(pen));
    p->setBrush(Qt::NoBrush);
    p->drawPolygon(ToPolygon(pts, count));
    return Status::Ok;
}

Status Graphics::FillPath(const GBrush& b, const GPath& path) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->fillPath(path.Impl().path, b.Impl().brush);
    return Status::Ok;
}

Status Graphics::DrawPath(const GPen& pen, const GPath& path) {
    QPainter* p = d_->Begin();
    if (!p) return Status::WrongState;
    p->strokePath(path.Impl().path, ToQPen(pen));
    return Status::Ok;
}

Status Graphics::FillRegion(const GBrush& b, const Region& rgn) {
    // A region's edges lie between pixels, so the half pixel of shapes would blur or shift them.
    QPainter* p = d_->Begin(false);
    if (!p) return Status::WrongState;
    p->fillPath(RegionPath(rgn), b.Impl().brush);
    return Status::Ok;
}

Status Graphics::DrawImage(const Bitmap& image, const RectF& dst, const RectF& src) {
    if (image.IsNull()) return Status::InvalidParameter;
    // Drawing a surface onto itself would read pixels while they are being written, so it works
    // from a deep copy taken before the painter starts. Other images are passed on without one.
    const QImage pixels =
        image.SameSurface(d_->surface) ? image.Impl()->Pixels().copy() : image.Impl()->Pixels();
    QPainter* p = d_->Begin(false);
    if (!p) return Status::WrongState;
    SurfaceImpl* target = d_->surface.Impl();
    p->drawImage(QRectF(dst.x, dst.y, dst.width, dst.height), target ? target->Shared(pixels) : pixels,
                 QRectF(src.x, src.y, src.width, src.height));
    return Status::Ok;
}

namespace {

// Splits at newlines and drops carriage returns. There is always at least one line, and a newline
// at the end adds an empty one: "a\r\nb\n" gives "a", "b" and "", which MeasureString counts as
// three lines high.
std::vector<QString> Lines(const Font& font, std::u16string_view text) {
    std::vector<QString> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(u'\n', start);
        std::u16string line(text.substr(start, end == std::u16string_view::npos ? text.npos : end - start));
        std::erase(line, u'\r');
        out.push_back(FontText(font, line));
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    return out;
}

QString TrimTrailing(QString s) {
    while (!s.isEmpty() && s.back() == QChar(u' ')) s.chop(1);
    return s;
}

struct Layout {
    float width = 0, height = 0;
};

}  // namespace

// Draws wrapped text with one call to Qt, which breaks and aligns it in the box, and other text
// line by line, placed here. Changes to padding, wrapping or line spacing must be made in
// MeasureString as well, or boxes and drawn text part ways.
Status Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                            const StringFormat* format, const GBrush& brush) {
    if (font.IsNull()) return Status::InvalidParameter;
    const QFont& qf = FontFor(font);
    const QFontMetricsF fm(qf);
    // Text that is not typographic is inset by a sixth of an em at either side: 3 pixels for an em
    // of 18.
    const float pad = format && format->typographic ? 0.0f : font.EmPixels() / 6.0f;
    QPainter* p = d_->Begin(false);
    if (!p) return Status::WrongState;
    p->setFont(qf);
    // Text takes its colour from the pen, so the brush goes in there; gradients and textures then
    // work for text too.
    p->setPen(QPen(brush.Impl().brush, 0));
    // A layout width of zero means an open-ended line, so there is nothing to wrap to.
    const bool wrap = layout.width > 0 && !(format && (format->flags & StringFormatFlagsNoWrap));
    const StringAlignment align = format ? format->align : StringAlignment::Near;
    if (wrap) {
        int flags = Qt::TextWordWrap | Qt::AlignTop;
        flags |= align == StringAlignment::Center ? Qt::AlignHCenter
                 : align == StringAlignment::Far  ? Qt::AlignRight
                                                  : Qt::AlignLeft;
        const QString shown = FontText(font, text);
        // A height of zero or less means no limit.
        p->drawText(QRectF(layout.x + pad, layout.y, std::max(0.0f, layout.width - 2 * pad),
                           layout.height > 0 ? layout.height : kFar),
                    flags, shown);
        if (SurfaceImpl* surface = d_->surface.Impl(); surface && surface->IsVector())
            NoteDrawnText(*surface, qf, shown);
        return Status::Ok;
    }
    float y = layout.y;
    for (const QString& line : Lines(font, text)) {
        const float w = float(fm.horizontalAdvance(line));
        float x = layout.x + pad;
        // A centred line needs no padding, as the inset is the same on both sides; a right-aligned
        // one subtracts it.
        if (align == StringAlignment::Center)
            x = layout.x + (layout.width - w) / 2;
        else if (align == StringAlignment::Far)
            x = layout.x + layout.width - w - pad;
        // drawText wants the baseline, while `y` is the top of the line.
        p->drawText(QPointF(x, y + font.AscentF()), line);
        if (SurfaceImpl* surface = d_->surface.Impl(); surface && surface->IsVector())
            NoteDrawnText(*surface, qf, line);
        y += float(fm.lineSpacing());
    }
    return Status::Ok;
}

// Gives the size of the text in a box placed at the layout's corner, whatever the alignment. Lines
// are measured without their trailing spaces unless the format asks for them, except in wrapped
// text, where Qt decides. Short unwrapped texts are remembered on the font.
Status Graphics::MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                               const StringFormat* format, RectF* box) const {
    if (font.IsNull() || !box) return Status::InvalidParameter;
    const QFontMetricsF fm(FontFor(font));
    const float pad = format && format->typographic ? 0.0f : font.EmPixels() / 6.0f;
    const bool trailing = format && (format->flags & StringFormatFlagsMeasureTrailingSpaces);
    const bool wrap = layout.width > 0 && !(format && (format->flags & StringFormatFlagsNoWrap));
    Layout out;
    if (wrap) {
        const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(0.0f, layout.width - 2 * pad), kFar),
                                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, FontText(font, text));
        out.width = float(r.width()) + 2 * pad;
        out.height = float(r.height());
    } else {
        const FontImpl* impl = font.Impl();
        std::u16string key;
        if (impl && text.size() <= 16) {
            key.reserve(text.size() + 1);
            // The first unit of the key holds the options that change the result, so one text has
            // up to four entries. It also makes the key of an empty text non-empty: an empty key
            // means "not to be remembered".
            key += char16_t((trailing ? 1 : 0) | (pad == 0.0f ? 2 : 0));
            key += text;
            if (auto it = impl->measuredLines.find(key); it != impl->measuredLines.end()) {
                *box = {layout.x, layout.y, it->second.first, it->second.second};
                return Status::Ok;
            }
        }
        const auto lines = Lines(font, text);
        for (const QString& line : lines)
            out.width =
                std::max(out.width, float(fm.horizontalAdvance(trailing ? line : TrimTrailing(line))));
        out.width += 2 * pad;
        out.height = float(fm.lineSpacing()) * float(lines.size());
        if (!key.empty()) {
            // The cache is emptied when full, which bounds what a long-lived shared font can
            // gather.
            if (impl->measuredLines.size() >= 4096) impl->measuredLines.clear();
            impl->measuredLines.emplace(std::move(key), std::make_pair(out.width, out.height));
        }
    }
    *box = {layout.x, layout.y, out.width, out.height};
    return Status::Ok;
}

// Fills widths[i] with what MeasureString would give for the first i + 1 characters, in one pass
// instead of one measurement per prefix. That works only where the advances simply add up; in
// other cases it returns GenericError and the caller must measure each prefix.
Status Graphics::MeasurePrefixes(std::u16string_view text, const Font& font, const StringFormat* format,
                                 std::vector<float>& widths) const {
    // Cleared before the checks, so a failed call leaves no old widths behind.
    widths.clear();
    if (font.IsNull()) return Status::InvalidParameter;
    const FontImpl* impl = font.Impl();
    const bool trailing = format && (format->flags & StringFormatFlagsMeasureTrailingSpaces);
    // Prefixes often end in a space, so the sums match only the measurement that counts trailing
    // spaces. In symbol faces the drawn characters differ from those in the text.
    if (!trailing || !impl || impl->symbol != SymbolFace::None) return Status::GenericError;
    for (char16_t c : text) {
        // Printable ASCII and the Hangul syllables are left-to-right spacing characters: no lookup.
        if ((c >= 0x20 && c < 0x7F) || (c >= 0xAC00 && c <= 0xD7A3)) continue;
        const QChar q(c);
        const QChar::Direction d = q.direction();
        const QChar::Category k = q.category();
        // These have no fixed advance of their own: line breaks, tabs, halves of a surrogate pair,
        // right-to-left letters, combining marks, format characters and the Hangul jamo, which
        // join into syllables.
        if (c == u'\n' || c == u'\r' || c == u'\t' || q.isSurrogate() || d == QChar::DirR || d == QChar::DirAL ||
            d == QChar::DirRLE || d == QChar::DirRLO || d == QChar::DirRLI || k == QChar::Mark_NonSpacing ||
            k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing || k == QChar::Other_Format ||
            c == 0x9C || (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF))
            return Status::GenericError;
    }
    const QFontMetricsF fm(FontFor(font));
    auto advance = [&](char16_t c) {
        // Advances are kept in pages of 256 made on demand: U+AC01 is slot 1 of page 0xAC. NaN
        // marks a slot not yet measured, since 0 is a possible advance.
        auto& page = impl->advancePages[c >> 8];
        if (!page) {
            page = std::make_unique<std::array<double, 256>>();
            page->fill(std::numeric_limits<double>::quiet_NaN());
        }
        double& a = (*page)[c & 0xFF];
        if (std::isnan(a)) a = fm.horizontalAdvance(QString(QChar(c)));
        return a;
    };
    // Without kerning, a text shapes as the sum of its characters' advances unless two neighbours join
    // (a ligature, a contextual form): such texts are measured prefix by prefix by the caller.
    for (size_t i = 1; i < text.size(); ++i) {
        // Both characters make one 32-bit key: "AV" is 0x00410056. recentPairs is a small table in
        // front of the additivePairs map, with one slot per hash; a new pair simply overwrites the
        // slot.
        const uint32_t key = uint32_t(text[i - 1]) << 16 | text[i];
        uint64_t& recent = impl->recentPairs[(key ^ key >> 13) % impl->recentPairs.size()];
        // An entry is the key shifted up by two, with bit 1 for "in use" and bit 0 for "adds up":
        // "AV", if it adds up, is stored as 0x0104015B. Without the in-use bit an untouched slot
        // of zero would pass for the pair of two NULs.
        if (recent >> 2 == key && (recent & 2)) {
            if (!(recent & 1)) return Status::GenericError;
            continue;
        }
        auto it = impl->additivePairs.find(key);
        if (it == impl->additivePairs.end()) {
            const QChar pair[2] = {QChar(text[i - 1]), QChar(text[i])};
            // The comparison is exact on purpose of the rule above: a pair whose joint advance
            // differs at all is shaped together and cannot be summed.
            const bool additive =
                fm.horizontalAdvance(QString(pair, 2)) == advance(text[i - 1]) + advance(text[i]);
            it = impl->additivePairs.emplace(key, additive).first;
        }
        recent = uint64_t(key) << 2 | 2 | (it->second ? 1 : 0);
        if (!it->second) return Status::GenericError;
    }
    const float pad = format->typographic ? 0.0f : font.EmPixels() / 6.0f;
    widths.resize(text.size());
    double sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        sum += advance(text[i]);
        // The padding counts on both sides, as in MeasureString: with advances 10 and 6 and a pad
        // of 3 the widths are 16 and 22.
        widths[i] = std::max(0.0f, float(sum)) + 2 * pad;
    }
    return Status::Ok;
}

// `positions` must hold one baseline point for each UTF-16 unit of the text. Nothing is wrapped,
// aligned or padded; a vector surface gets the whole text in one call, other surfaces get it
// character by character.
Status Graphics::DrawDriverString(std::u16string_view text, const Font& font, const GBrush& brush,
                                  const PointF* positions) {
    if (font.IsNull() || !positions) return Status::InvalidParameter;
    QPainter* p = d_->Begin(false);
    if (!p) return Status::WrongState;
    p->setFont(FontFor(font));
    p->setPen(QPen(brush.Impl().brush, 0));
    SurfaceImpl* surface = d_->surface.Impl();
    if (surface && surface->IsVector()) {
        // On paper the text is one run of glyphs at their places, which keeps it searchable.
        QString shown;
        std::vector<QPointF> origins;
        for (size_t i = 0; i < text.size(); ++i) {
            const QString piece = FontText(font, text.substr(i, 1));
            // One origin per code point, not per QChar: a symbol mapped above U+FFFF takes two
            // QChars in `shown` but has one place.
            for (const char32_t c : piece.toUcs4()) {
                (void)c;
                origins.emplace_back(positions[i].x, positions[i].y);
            }
            shown += piece;
        }
        DrawPrintedText(*p, *surface, FontFor(font), shown, origins);
        return Status::Ok;
    }
    // Characters are drawn one by one at their places. Shaping each anew took most of the time, so a
    // font keeps the glyphs of the characters it drew; the toolkit draws glyphs kept so exactly as it
    // draws the text, except for decorations and under turned or scaled transforms.
    const QFont& drawn = p->font();
    const bool kept = font.Impl() && !drawn.underline() && !drawn.strikeOut() &&
                      p->transform().type() <= QTransform::TxTranslate;
    for (size_t i = 0; i < text.size(); ++i) {
        const QPointF at(positions[i].x, positions[i].y);
        const char16_t ch = text[i];
        // Control characters, line and paragraph separators and the object replacement character
        // have special meaning in a text layout, so they are not kept as glyphs.
        if (!kept || ch < 0x20 || ch == 0x2028 || ch == 0x2029 || ch == 0xFFFC) {
            p->drawText(at, FontText(font, text.substr(i, 1)));
            continue;
        }
        // The font record is shared between devices, and a layout is made for one device's
        // resolution, so the key holds both: 'A' at 96 DPI is 0x600041.
        const uint64_t key = uint64_t(uint32_t(p->device()->logicalDpiY())) << 16 | ch;
        auto& cache = font.Impl()->glyphRuns;
        auto it = cache.find(key);
        if (it == cache.end()) {
            QTextLayout layout(FontText(font, text.substr(i, 1)), drawn, p->device());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            // Wide enough that no single character is ever broken onto another line.
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            QList<QGlyphRun> runs = layout.glyphRuns();
            for (QGlyphRun& run : runs) {
                QList<QPointF> places = run.positions();
                // The layout counts from the top of the line, so its glyphs sit at the ascent.
                // Taking that off puts the baseline at 0, which lets the run be drawn straight at
                // the baseline point `at`.
                for (QPointF& place : places) place.ry() -= line.ascent();
                run.setPositions(places);
            }
            it = cache.emplace(key, std::move(runs)).first;
        }
        for (const QGlyphRun& run : it->second) p->drawGlyphRun(at, run);
    }
    return Status::Ok;
}

}  // namespace platform

namespace platform {

namespace {

// A power of two, so each step is exact in a float. The table has one entry more than this, for
// both ends.
constexpr int kRampSteps = 1024;

// All four run from 0 to 255, with the colours already multiplied by alpha.
struct Argbf {
    float a, r, g, b;
};
// Half-transparent red, 0x80FF0000, gives alpha 128 and red 128, the form the layer's pixels use.
Argbf Premultiplied(uint32_t argb) {
    const float a = float((argb >> 24) & 0xFF) / 255.0f;
    return {a * 255.0f, float((argb >> 16) & 0xFF) * a, float((argb >> 8) & 0xFF) * a, float(argb & 0xFF) * a};
}

// One triangle (c, a, b) of the fan, scanline by scanline; t = 1 - the barycentric weight of c, which is
// |p - c| / |q - c| with q where the ray from c through p meets the edge a-b.
void FanTriangle(QImage& layer, QPointF c, QPointF a, QPointF b, const std::vector<uint32_t>& ramp) {
    // Twice the signed area of the triangle. Near zero its corners lie on one line, there is
    // nothing to fill, and the weights below would divide by zero.
    const double denom = (a.x() - c.x()) * (b.y() - c.y()) - (a.y() - c.y()) * (b.x() - c.x());
    if (std::abs(denom) < 1e-9) return;
    const QPointF v[3] = {c, a, b};
    const double minY = std::min({c.y(), a.y(), b.y()}), maxY = std::max({c.y(), a.y(), b.y()});
    // Takes only rows whose centre lies within the triangle: from y = 2.3 to 5.2 these are rows 2
    // to 4, with centres 2.5 to 4.5. A triangle wholly outside the layer gives an empty range.
    const int j0 = std::max(0, int(std::ceil(minY - 0.5))), j1 = std::min(layer.height() - 1, int(std::floor(maxY - 0.5)));
    for (int j = j0; j <= j1; ++j) {
        const double y = j + 0.5;
        // Starts as an empty span; each edge that crosses the row's centre line widens it, and a
        // row no edge touches is skipped below.
        double xl = 1e300, xr = -1e300;
        for (int e = 0; e < 3; ++e) {
            const QPointF p = v[e], q = v[(e + 1) % 3];
            if ((p.y() <= y && q.y() >= y) || (q.y() <= y && p.y() >= y)) {
                // A level edge lying on the centre line has no single crossing and would divide by
                // zero, so both its ends count.
                if (p.y() == q.y()) {
                    xl = std::min({xl, p.x(), q.x()});
                    xr = std::max({xr, p.x(), q.x()});
                } else {
                    const double x = p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y());
                    xl = std::min(xl, x);
                    xr = std::max(xr, x);
                }
            }
        }
        if (xl > xr) continue;
        const int i0 = std::max(0, int(std::ceil(xl - 0.5))), i1 = std::min(layer.width() - 1, int(std::floor(xr - 0.5)));
        auto* row = reinterpret_cast<uint32_t*>(layer.scanLine(j));
        // The centre's weight is affine in x: start it at i0 and step it along the row.
        const double x0 = i0 + 0.5;
        // The weight of c is 1 at c and 0 along the edge a-b, so 1 - wc runs from the centre's
        // colour to the surround's.
        double wc = ((a.x() - x0) * (b.y() - y) - (a.y() - y) * (b.x() - x0)) / denom;
        const double step = -(b.y() - y) / denom + (a.y() - y) / denom;
        // The ramp in 1/1024 steps: finer than a channel's 256 levels can show.
        float u = float((1.0 - wc) * kRampSteps);
        const float du = float(-step * kRampSteps);
        // The added half rounds to the nearest entry. The clamp catches the small error that
        // repeated adding of `du` builds up, which could otherwise index past either end of the
        // ramp. Pixels are overwritten, not blended, so triangles sharing an edge leave no seam.
        for (int i = i0; i <= i1; ++i, u += du) row[i] = ramp[size_t(std::clamp(int(u + 0.5f), 0, kRampSteps))];
    }
}

}  // namespace

// Builds the gradient off-screen in device pixels: a mask holds how far each pixel is covered by
// the path, a layer holds the colours of triangles fanned out from the centre, and the two are
// multiplied and drawn in one piece. This lets the path's edge be smoothed once, while the
// triangles inside are drawn without smoothing.
Status Graphics::FillPathGradient(const GPath& path, PointF centre, uint32_t centreArgb, uint32_t surroundArgb) {
    SurfaceImpl* s = d_->surface.Impl();
    if (!s) return Status::WrongState;
    const QTransform t = d_->ShapeTransform();
    const QPainterPath dev = t.map(path.Impl().path);
    // Only the part that can be seen is computed. Cutting the box to the surface and the clip's
    // bounds keeps the images small however large the path is; the exact clip is still applied by
    // the painter at the end.
    QRect box = dev.boundingRect().toAlignedRect() & QRect(QPoint(0, 0), s->Size());
    if (!d_->clip.IsInfinite()) box &= d_->clip.Impl().path.boundingRect().toAlignedRect();
    if (box.isEmpty()) return Status::Ok;
    QImage mask(box.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing, d_->antiAlias);
        // The path stays in device coordinates and is moved so that the box's corner falls on the
        // mask's first pixel.
        mp.translate(-box.topLeft());
        mp.fillPath(dev, QColor(255, 255, 255, 255));
    }
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(0);
    const Argbf c0 = Premultiplied(centreArgb), c1 = Premultiplied(surroundArgb);
    std::vector<uint32_t> ramp(kRampSteps + 1);
    for (int k = 0; k <= kRampSteps; ++k) {
        const float t = float(k) / kRampSteps;
        const auto mix = [t](float u, float w) { return uint32_t(u + (w - u) * t + 0.5f); };
        // Mixing after the multiplication by alpha keeps each colour no larger than its alpha.
        // From opaque red to fully transparent the middle entry, 512, is 0x80800000.
        ramp[size_t(k)] = (mix(c0.a, c1.a) << 24) | (mix(c0.r, c1.r) << 16) | (mix(c0.g, c1.g) << 8) | mix(c0.b, c1.b);
    }
    const QPointF off(box.left(), box.top());
    const QPointF c = t.map(QPointF(centre.x, centre.y)) - off;
    // Curves arrive here flattened into straight edges. Each subpath gets its own fan around the
    // one centre.
    for (const QPolygonF& poly : dev.toSubpathPolygons()) {
        const int n = int(poly.size());
        for (int i = 0; i < n; ++i) {
            // The modulo joins the last point to the first. If the polygon already repeats its
            // first point, that triangle is flat and FanTriangle skips it.
            const QPointF a = poly[i] - off, b = poly[(i + 1) % n] - off;
            FanTriangle(layer, c, a, b, ramp);
        }
    }
    // The surround colour in full, the same as the ramp's last entry.
    const uint32_t edge = (uint32_t(std::lround(c1.a)) << 24) | (uint32_t(std::lround(c1.r)) << 16) |
                          (uint32_t(std::lround(c1.g)) << 8) | uint32_t(std::lround(c1.b));
    const int width = layer.width(), height = layer.height();
    for (int j = 0; j < height; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(layer.scanLine(j));
        const uchar* m = mask.constScanLine(j);
        for (int i = 0; i < width; ++i) {
            if (m[i] == 255 && row[i]) continue;
            // For a hollow or bent path the fan also covers ground outside the outline; the mask
            // clears it again.
            if (m[i] == 0) {
                row[i] = 0;
                continue;
            }
            uint32_t px = row[i] ? row[i] : edge;  // edge pixels the fan's centres missed
            if (m[i] != 255) {
                const uint32_t k = m[i];
                // The pixels are premultiplied, so partial coverage scales alpha and colours
                // alike: with a coverage of 128 a channel of 255 becomes 128.
                px = (((px >> 24) * k / 255) << 24) | ((((px >> 16) & 0xFF) * k / 255) << 16) |
                     ((((px >> 8) & 0xFF) * k / 255) << 8) | ((px & 0xFF) * k / 255);
            }
            row[i] = px;
        }
    }
    QPainter* p = d_->Begin(false);
    if (!p) return Status::WrongState;
    // The layer is in device pixels already; a second transform would move it. The clip set by
    // Begin stays in force.
    p->resetTransform();
    p->drawImage(box.topLeft(), layer);
    return Status::Ok;
}

}  // namespace platform
