#include "platform/region.h"

#include <QPolygon>

#include "platform/src/qtbridge.h"

namespace platform {

Region::Region() : impl_(std::make_unique<RegionImpl>()) {}
Region::Region(const Region& o) : impl_(std::make_unique<RegionImpl>(*o.impl_)) {}
Region& Region::operator=(const Region& o) {
    *impl_ = *o.impl_;
    return *this;
}
Region::Region(Region&& o) noexcept : impl_(std::make_unique<RegionImpl>()) { std::swap(impl_, o.impl_); }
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
        r.impl_->region = QRegion(ToPolygon(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return r;
}

Region Region::PolyPolygon(const POINT* points, const int* counts, int polygons, int fillMode) {
    // Alternate filling over all edges is the exclusive-or of the parts; winding filling is taken as
    // their union (parts of opposite direction nested in each other do not cut holes).
    Region r;
    if (!points || !counts) return r;
    const Qt::FillRule rule = fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    int at = 0;
    for (int p = 0; p < polygons; ++p) {
        if (counts[p] >= 3) {
            QRegion part(ToPolygon(points + at, counts[p]), rule);
            r.impl_->region = fillMode == WINDING ? r.impl_->region.united(part) : r.impl_->region.xored(part);
        }
        at += std::max(0, counts[p]);
    }
    return r;
}

int Region::Combine(const Region& a, const Region& b, int mode) {
    const QRegion& qa = a.impl_->region;
    const QRegion& qb = b.impl_->region;
    switch (mode) {
        case RGN_AND: impl_->region = qa.intersected(qb); break;
        case RGN_OR: impl_->region = qa.united(qb); break;
        case RGN_XOR: impl_->region = qa.xored(qb); break;
        case RGN_DIFF: impl_->region = qa.subtracted(qb); break;
        case RGN_COPY: impl_->region = qa; break;
        default: return RGN_ERROR;
    }
    return Kind();
}

int Region::Kind() const {
    if (impl_->region.isEmpty()) return NULLREGION;
    return impl_->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::IsEmpty() const { return impl_->region.isEmpty(); }

RECT Region::Box() const {
    if (impl_->region.isEmpty()) return {};
    const QRect b = impl_->region.boundingRect();
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

bool Region::Contains(int x, int y) const { return impl_->region.contains(QPoint(x, y)); }
void Region::Offset(int dx, int dy) { impl_->region.translate(dx, dy); }

std::vector<RECT> Region::Rects() const {
    std::vector<RECT> out;
    for (const QRect& r : impl_->region) out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

bool operator==(const Region& a, const Region& b) { return a.impl_->region == b.impl_->region; }

}  // namespace platform
