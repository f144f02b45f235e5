#include "platform/region.h"

#include <QPainter>
#include <QPolygon>

#include "platform/src/qtbridge.h"

namespace platform {

Region::Region() : impl_(std::make_unique<RegionImpl>()) {}
Region::Region(const Region& o) : impl_(std::make_unique<RegionImpl>(*o.impl_)) {}
Region& Region::operator=(const Region& o) {
    *impl_ = *o.impl_;
    return *this;
}
Region::Region(Region&& o) noexcept : impl_(std::make_unique<RegionImpl>()) {
    std::swap(impl_, o.impl_);
}
Region& Region::operator=(Region&& o) noexcept {
    std::swap(impl_, o.impl_);
    return *this;
}
Region::~Region() = default;

static QRect NormalRect(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

Region Region::Rect(int left, int top, int right, int bottom) {
    Region r;
    r.impl_->region = QRegion(NormalRect(left, top, right, bottom));
    return r;
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
    Region r;
    r.impl_->region = QRegion(NormalRect(left, top, right, bottom), QRegion::Ellipse);
    return r;
}

static QPolygon ToPolygon(const POINT* pts, int count) {
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
    return poly;
}

Region Region::Polygon(const POINT* points, int count, int fillMode) {
    Region r;
    if (points && count >= 3)
        r.impl_->region =
            QRegion(ToPolygon(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return r;
}

Region Region::PolyPolygon(const POINT* points, const int* counts, int polygons, int fillMode) {
    // The parts fill together by the rule over all of their edges: drawn as one path into a mask whose
    // rows become the region's spans.
    Region r;
    if (!points || !counts || polygons <= 0) return r;
    QPainterPath path;
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    for (int p = 0; p < polygons; ++p) {
        if (counts[p] < 0) return r;
        if (counts[p] >= 3) {
            QPolygonF poly(ToPolygon(points + at, counts[p]));
            poly << poly.first();
            path.addPolygon(poly);
        }
        at += counts[p];
    }
    const QRect box = path.boundingRect().toAlignedRect();
    if (box.isEmpty() || qint64(box.width()) * box.height() > (qint64(1) << 26)) return r;
    QImage mask(box.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.translate(-box.topLeft());
        painter.fillPath(path, Qt::white);
    }
    QRegion out;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && row[x]) ++x;
            out += QRect(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    r.impl_->region = out;
    return r;
}

int Region::Combine(const Region& a, const Region& b, int mode) {
    const QRegion& qa = a.impl_->region;
    const QRegion& qb = b.impl_->region;
    switch (mode) {
        case RGN_AND:
            impl_->region = qa.intersected(qb);
            break;
        case RGN_OR:
            impl_->region = qa.united(qb);
            break;
        case RGN_XOR:
            impl_->region = qa.xored(qb);
            break;
        case RGN_DIFF:
            impl_->region = qa.subtracted(qb);
            break;
        case RGN_COPY:
            impl_->region = qa;
            break;
        default:
            return RGN_ERROR;
    }
    return Kind();
}

int Region::Kind() const {
    if (impl_->region.isEmpty()) return NULLREGION;
    return impl_->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::IsEmpty() const {
    return impl_->region.isEmpty();
}

RECT Region::Box() const {
    if (impl_->region.isEmpty()) return {};
    const QRect b = impl_->region.boundingRect();
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

bool Region::Contains(int x, int y) const {
    return impl_->region.contains(QPoint(x, y));
}
void Region::Offset(int dx, int dy) {
    impl_->region.translate(dx, dy);
}

std::vector<RECT> Region::Rects() const {
    std::vector<RECT> out;
    for (const QRect& r : impl_->region)
        out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

bool operator==(const Region& a, const Region& b) {
    return a.impl_->region == b.impl_->region;
}

}  // namespace platform
