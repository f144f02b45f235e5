#include "platform/region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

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

// Scan conversion costs about rows times edges, and so does the region it makes: a tall shape of many
// points is converted in bands of several rows, which is still plenty for hit tests and clips.
constexpr qint64 kScanBudget = qint64(1) << 20;

static int BandHeight(qint64 edges, qint64 rows) {
    const qint64 work = edges * rows;
    if (work <= kScanBudget) return 1;
    return int(std::min<qint64>((work + kScanBudget - 1) / kScanBudget, INT_MAX));
}

// Every closed part's edges together, filled by the rule: a pixel (or band) is inside when its centre
// is. Spans come out row by row, left to right, so the region is built by appending.
static QRegion ScanConvert(const POINT* points, const int* counts, int polygons, bool winding) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    qint64 top = LLONG_MAX, bottom = LLONG_MIN;
    int at = 0;
    for (int p = 0; p < polygons; ++p) {
        const int n = counts[p];
        if (n >= 3) {
            for (int i = 0; i < n; ++i) {
                const POINT a = points[at + i], b = points[at + (i + 1) % n];
                top = std::min<qint64>(top, a.y), bottom = std::max<qint64>(bottom, a.y);
                if (a.y == b.y) continue;
                if (a.y < b.y)
                    edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
                else
                    edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
            }
        }
        at += n;
    }
    QRegion out;
    if (edges.empty() || bottom <= top) return out;
    const int band = BandHeight(qint64(edges.size()), bottom - top);
    std::vector<std::pair<double, int>> crossings;
    for (qint64 y = top; y < bottom; y += band) {
        const double sample = double(y) + std::min<qint64>(band, bottom - y) / 2.0;
        crossings.clear();
        for (const Edge& e : edges)
            if (e.y0 <= sample && sample < e.y1)
                crossings.push_back({e.x0 + (sample - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
        std::sort(crossings.begin(), crossings.end());
        const int height = int(std::min<qint64>(band, bottom - y));
        int wind = 0;
        double from = 0;
        qint64 spanStart = 0, spanEnd = LLONG_MIN;
        for (size_t i = 0; i < crossings.size(); ++i) {
            const bool wasIn = winding ? wind != 0 : (wind & 1) != 0;
            wind += winding ? crossings[i].second : 1;
            const bool isIn = winding ? wind != 0 : (wind & 1) != 0;
            if (!wasIn && isIn) from = crossings[i].first;
            if (!wasIn || isIn) continue;
            // Pixels whose centres lie in [from, to).
            const qint64 first = qint64(std::ceil(from - 0.5)), last = qint64(std::ceil(crossings[i].first - 0.5));
            if (last <= first) continue;
            if (first <= spanEnd) {
                spanEnd = std::max(spanEnd, last);
                continue;
            }
            if (spanEnd > spanStart) out += QRect(int(spanStart), int(y), int(spanEnd - spanStart), height);
            spanStart = first, spanEnd = last;
        }
        if (spanEnd > spanStart) out += QRect(int(spanStart), int(y), int(spanEnd - spanStart), height);
    }
    return out;
}

Region Region::Polygon(const POINT* points, int count, int fillMode) {
    Region r;
    if (!points || count < 3) return r;
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    if (BandHeight(count, qint64(bottom) - top) == 1)
        r.impl_->region =
            QRegion(ToPolygon(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    else
        r.impl_->region = ScanConvert(points, &count, 1, fillMode == WINDING);
    return r;
}

Region Region::PolyPolygon(const POINT* points, const int* counts, int polygons, int fillMode) {
    // The parts fill together by the rule over all of their edges.
    Region r;
    if (!points || !counts || polygons <= 0) return r;
    for (int p = 0; p < polygons; ++p)
        if (counts[p] < 0) return r;
    r.impl_->region = ScanConvert(points, counts, polygons, fillMode == WINDING);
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
