#pragma once
// Private to the device context: its state and the painting behind it.
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/dc.h"
#include "platform/src/qtbridge.h"
#include "types/wintypes.h"

namespace platform {

struct DcState {
    Bitmap bitmap;
    Pen pen{PS_SOLID, 0, 0};
    Brush brush = Brush::Solid(RGB(255, 255, 255));
    Font font;
    POINT cur{};
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = 0;
    UINT textAlign = 0;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT winOrg{}, vpOrg{};
    SIZE winExt{1, 1}, vpExt{1, 1};
    bool hasClip = false;
    Region clip;
};

// Shared with the painting below.
std::optional<QPainter::CompositionMode> CompositionFor(int rop2);
QList<qreal> DashPattern(int style);
const Font& DefaultFont();

struct DeviceContext::Impl {
    DcState s;
    std::vector<DcState> saved;
    int dpi = 96;
    bool inPath = false;
    bool havePath = false;
    QPainterPath path;

    double Sx() const { return double(s.vpExt.cx) / (s.winExt.cx ? s.winExt.cx : 1); }
    double Sy() const { return double(s.vpExt.cy) / (s.winExt.cy ? s.winExt.cy : 1); }
    // Device coordinates saturate far beyond any surface, so that damaged extents and origins can neither
    // overflow here nor in the widths and lengths taken from them.
    static constexpr double kDevLimit = double(1 << 30);
    static int Saturated(double v) { return int(std::clamp(v, -kDevLimit, kDevLimit)); }
    QPoint Dev(int x, int y) const {
        if (s.mapMode == MM_TEXT)
            return QPoint(Saturated(double(x) - s.winOrg.x + s.vpOrg.x),
                          Saturated(double(y) - s.winOrg.y + s.vpOrg.y));
        return QPoint(Saturated(std::round((double(x) - s.winOrg.x) * Sx()) + s.vpOrg.x),
                      Saturated(std::round((double(y) - s.winOrg.y) * Sy()) + s.vpOrg.y));
    }
    POINT Log(int x, int y) const {
        const auto fit = [](double v) { return int(std::clamp(v, double(INT_MIN), double(INT_MAX))); };
        if (s.mapMode == MM_TEXT)
            return {fit(double(x) - s.vpOrg.x + s.winOrg.x), fit(double(y) - s.vpOrg.y + s.winOrg.y)};
        return {fit(std::round((double(x) - s.vpOrg.x) / Sx()) + s.winOrg.x),
                fit(std::round((double(y) - s.vpOrg.y) / Sy()) + s.winOrg.y)};
    }
    // Device rectangle of two logical corners, ordered; held to half the point range so that its width and
    // height stay representable.
    QRect DevRect(int l, int t, int r, int b) const {
        const QPoint a = HeldDev(l, t), c = HeldDev(r, b);
        return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                     QPoint(std::max(a.x(), c.x()) - 1, std::max(a.y(), c.y()) - 1));
    }
    // A device point held to half the point range, as rectangles are, so that sizes between two of
    // them stay representable.
    QPoint HeldDev(int x, int y) const {
        const QPoint p = Dev(x, y);
        return QPoint(std::clamp(p.x(), -(1 << 29), 1 << 29), std::clamp(p.y(), -(1 << 29), 1 << 29));
    }
    int DevPenWidth() const { return Saturated(std::round(std::abs(s.pen.width * Sx()))); }
    bool PenIsNull() const { return s.pen.style == PS_NULL; }
    // Pens of width 0 or 1 are one pixel wide at any scale.
    bool Cosmetic() const { return s.pen.width <= 1 || DevPenWidth() <= 1; }
    QRect SurfaceRect() const { return QRect(0, 0, s.bitmap.Width(), s.bitmap.Height()); }
    QRegion ClipArea() const {
        QRegion all(SurfaceRect());
        return s.hasClip ? all.intersected(s.clip.Impl().region) : all;
    }

    std::optional<QBrush> MakeBrush(const Brush& b) const {
        switch (b.style) {
            case BrushStyle::Solid:
                return QBrush(ToQColor(b.color));
            case BrushStyle::Pattern:
                if (b.pattern.IsNull()) return std::nullopt;
                return QBrush(b.pattern.Impl()->Pixels());
            case BrushStyle::Null:
                return std::nullopt;
        }
        return std::nullopt;
    }

    // User dash lengths in units of `unit` device pixels; empty when none is usable.
    QList<qreal> UserDashes(double unit) const {
        QList<qreal> out;
        double total = 0;
        for (size_t i = 0; i < s.pen.dashes.size() && i < 16; ++i) {
            const double len = std::abs(s.pen.dashes[i] * Sx()) / unit;
            out.push_back(std::max(len, 0.01));
            total += std::abs(s.pen.dashes[i]);
        }
        if (out.size() % 2) out.append(out);  // an odd list repeats with dashes and gaps swapped
        return total > 0 ? out : QList<qreal>{};
    }

    QPen MakePen(bool forceSolid = false) const {
        if (!Cosmetic()) {
            // Dash lengths of wide pens count in pen widths.
            const int g = s.pen.geometry;
            const Qt::PenCapStyle cap = (g & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                        : (g & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT ? Qt::FlatCap
                                                                                 : Qt::RoundCap;
            const Qt::PenJoinStyle join = (g & PS_JOIN_MASK) == PS_JOIN_BEVEL  ? Qt::BevelJoin
                                          : (g & PS_JOIN_MASK) == PS_JOIN_MITER ? Qt::MiterJoin
                                                                                : Qt::RoundJoin;
            QPen p(ToQColor(s.pen.color), DevPenWidth(), Qt::SolidLine, cap, join);
            p.setMiterLimit(std::clamp<double>(s.pen.miterLimit, 1, 100));
            if (forceSolid) return p;
            switch (s.pen.style) {
                case PS_DASH:
                    p.setStyle(Qt::DashLine);
                    break;
                case PS_DOT:
                    p.setStyle(Qt::DotLine);
                    break;
                case PS_DASHDOT:
                    p.setStyle(Qt::DashDotLine);
                    break;
                case PS_DASHDOTDOT:
                    p.setStyle(Qt::DashDotDotLine);
                    break;
                case PS_USERSTYLE:
                    if (auto d = UserDashes(DevPenWidth()); !d.isEmpty()) p.setDashPattern(d);
                    break;
                default:
                    break;
            }
            return p;
        }
        QPen p(ToQColor(s.pen.color), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (!forceSolid) {
            const QList<qreal> dash = s.pen.style == PS_USERSTYLE ? UserDashes(1) : DashPattern(s.pen.style);
            if (!dash.isEmpty()) p.setDashPattern(dash);
        }
        return p;
    }
    bool Styled() const {
        return Cosmetic() && (s.pen.style == PS_USERSTYLE ? !UserDashes(1).isEmpty()
                                                          : !DashPattern(s.pen.style).isEmpty());
    }

    // The surface's painter set up for one GDI drawing call; null when nothing is to be drawn.
    QPainter* Begin(bool useRop = true) {
        SurfaceImpl* surf = s.bitmap.Impl();
        if (!surf) return nullptr;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        if (useRop) {
            auto m = CompositionFor(s.rop2);
            if (!m) return nullptr;
            mode = *m;
        }
        // A printer draws no raster operation: those alone go through the sheet's band.
        QPainter& p = mode == QPainter::CompositionMode_SourceOver ? surf->Painter() : surf->RasterPainter();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.resetTransform();
        p.setOpacity(1.0);
        p.setBrushOrigin(0, 0);
        p.setCompositionMode(mode);
        if (s.hasClip)
            p.setClipRegion(s.clip.Impl().region);
        else
            p.setClipping(false);
        return &p;
    }

    // The printer's painter, clipped and untransformed, when the surface is a printer's sheet.
    QPainter* VectorPainter() {
        SurfaceImpl* surf = s.bitmap.Impl();
        if (!surf || !surf->IsVector()) return nullptr;
        QPainter& p = surf->Painter();
        p.resetTransform();
        p.setOpacity(1.0);
        p.setBrushOrigin(0, 0);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, s.stretchMode == HALFTONE);
        p.setClipRegion(ClipArea());
        return &p;
    }

    // Strokes a shape with the selected pen; styled thin pens fill their gaps in opaque mode.
    template <typename F>
    void Stroke(QPainter& p, F draw) {
        if (PenIsNull()) return;
        p.setBrush(Qt::NoBrush);
        // Wide pens are centred on the pixel centres of their path.
        const bool wide = !Cosmetic();
        if (wide) p.translate(0.5, 0.5);
        if (Styled() && s.bkMode == OPAQUE) {
            QPen gap = MakePen(true);
            gap.setColor(ToQColor(s.bkColor));
            p.setPen(gap);
            draw();
        }
        p.setPen(MakePen());
        draw();
        if (wide) p.translate(-0.5, -0.5);
    }

    const Font& CurFont() const { return s.font.IsNull() ? DefaultFont() : s.font; }

    bool ApplyRop3(const QRect& dst, uint8_t op, const QImage* src, std::optional<COLORREF> pattern = {});

    // Thin styled pens and thin pens in a mix mode other than copying are drawn pixel by pixel, as
    // GDI does: each segment from its start up to (not including) its end, the style running on from
    // segment to segment, every pixel combined once with the destination.
    bool OwnThinLines() const { return Cosmetic() && !PenIsNull() && (Styled() || s.rop2 != R2_COPYPEN); }
    void ThinPolyline(const QPolygon& device);

    bool Stretch(int x, int y, int w, int h, const QImage& srcImg, QRect srcRect, DWORD rop);
};

}  // namespace platform
