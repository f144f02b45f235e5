#include <cmath>
#include <limits>

#include "geometry/connector.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/transform.h"

namespace geometry {

namespace {

POINT RectCentre(const RECT& r) {
    return {ClampToInt((int64_t{r.left} + r.right) / 2), ClampToInt((int64_t{r.top} + r.bottom) / 2)};
}

// A ratio whose zero divisor counts as an infinitely far side rather than a division by zero.
double Ratio(double n, double d) {
    if (d != 0) return n / d;
    if (n == 0) return 0;
    return n > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
}

RECT TransformedBounds(const ObjectRecord& obj) {
    const RECT r = GetObjectRect(obj);
    RECT out = r;
    TransformRectBounds(r, out, Get(obj.transform), RectCentre(r));
    return out;
}

int SegmentCount(const docmodel::ConnectorData& c) {
    if (c.segmentCode == 0 || c.route.size() <= 3) return 0;
    // Never more segments than the route has, nor than there are offsets.
    const int n = c.segmentCode & 0x3FFF;
    return std::min({n, static_cast<int>(c.route.size()) - 3, kMaxSegmentOffsets});
}

bool SegmentHorizontal(const docmodel::ConnectorData& c, int i) {
    return (i & 1) != ((c.segmentCode & kSegmentHorizontal) ? 1 : 0);
}

}  // namespace

bool IsSiteIndex(uint16_t site) {
    return (site & kSideBits) == 0;
}

bool SiteIndexValid(const ObjectRecord& obj, uint16_t site) {
    if (!obj.link || obj.link->siteCount <= 0) return false;
    const size_t index = site & 0x7F;
    return index < static_cast<size_t>(obj.link->siteCount) && index < obj.link->sites.size();
}

std::vector<PathPoint> GetShapeSites(const ObjectRecord& obj) {
    std::vector<PathPoint> sites;
    const RECT r = GetObjectRect(obj);
    const POINT c = RectCentre(r);
    if (obj.link && obj.link->siteCount > 0) {
        const size_t n = std::min(obj.link->sites.size(), static_cast<size_t>(obj.link->siteCount));
        for (size_t i = 0; i < n; ++i)
            sites.push_back({ClampToInt(int64_t{c.x} + obj.link->sites[i].x),
                             ClampToInt(int64_t{c.y} + obj.link->sites[i].y), static_cast<uint16_t>(i)});
    } else {
        sites.push_back({c.x, c.y, kSiteCentre});
        for (uint16_t side : {kSideTop, kSideBottom, kSideLeft, kSideRight}) {
            const POINT p = SideMidpointSite(r, side);
            sites.push_back({p.x, p.y, side});
        }
    }
    ApplyTransformToPathPoints(sites, Get(obj.transform), c);
    return sites;
}

POINT SideMidpointSite(const RECT& r, uint16_t side) {
    const POINT c = RectCentre(r);
    switch (side) {
        case kSideLeft:
            return {r.left, c.y};
        case kSideRight:
            return {r.right, c.y};
        case kSideTop:
            return {c.x, r.top};
        default:
            return {c.x, r.bottom};
    }
}

uint16_t GetSideOfPoint(const RECT& r, POINT p) {
    const POINT c = RectCentre(r);
    const double fx = Ratio(double(p.x) - c.x, double(r.right) - c.x);
    const double fy = Ratio(double(p.y) - c.y, double(r.bottom) - c.y);
    if (std::fabs(fx) > std::fabs(fy)) return p.x > c.x ? kSideRight : kSideLeft;
    return p.y > c.y ? kSideBottom : kSideTop;
}

PathPoint GetSideSite(const ObjectRecord& obj, uint16_t side) {
    const RECT r = GetObjectRect(obj);
    POINT p = SideMidpointSite(r, side);
    ApplyTransformToPoints(std::span<POINT>(&p, 1), Get(obj.transform), RectCentre(r));
    return {p.x, p.y, GetSideOfPoint(TransformedBounds(obj), p)};
}

void PrepareConnectorEnd(ConnectorEnd& end) {
    const ObjectRecord* obj = end.object.object;
    if (!obj) {
        end.side = end.site = 0;
        return;
    }
    if (IsSiteIndex(end.site) && !SiteIndexValid(*obj, end.site)) end.site = kSiteCentre;
}

void ResolveConnectorEnd(ConnectorEnd& end) {
    const ObjectRecord* obj = end.object.object;
    if (!obj) return;
    const RECT r = GetObjectRect(*obj);
    const POINT c = RectCentre(r);
    POINT p;
    if (IsSiteIndex(end.site) && SiteIndexValid(*obj, end.site)) {
        const POINT off = obj->link->sites[end.site & 0x7F];
        p = {ClampToInt(int64_t{c.x} + off.x), ClampToInt(int64_t{c.y} + off.y)};
    } else {
        p = SideMidpointSite(r, end.site == kSiteCentre || IsSiteIndex(end.site) ? end.side : end.site);
    }
    ApplyTransformToPoints(std::span<POINT>(&p, 1), Get(obj->transform), c);
    end.x = p.x;
    end.y = p.y;
    end.side = GetSideOfPoint(TransformedBounds(*obj), p);
}

int ChooseConnectorSides(ConnectorEnd& start, ConnectorEnd& end) {
    static constexpr uint16_t kOrder[4] = {kSideTop, kSideBottom, kSideLeft, kSideRight};
    const auto candidates = [](const ConnectorEnd& e) {
        std::vector<PathPoint> c;
        if (e.site == kSiteCentre && e.object.object) {
            for (uint16_t s : kOrder) c.push_back(GetSideSite(*e.object.object, s));
        } else {
            c.push_back({e.x, e.y, e.side});
        }
        return c;
    };
    const std::vector<PathPoint> a = candidates(start), b = candidates(end);
    int result = 0;
    for (size_t i = 0; i < a.size() && !result; ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (ClassifyEndPair(a[i], {}, b[j], {}, false) == 1 && a[i].flags != b[j].flags) {
                result = static_cast<int>(i | (j << 8));
                break;
            }
    if (start.site == kSiteCentre && start.object.object) start.side = kOrder[result & 0xFF];
    if (end.site == kSiteCentre && end.object.object) end.side = kOrder[(result >> 8) & 0xFF];
    return result;
}

void RerouteConnector(ObjectRecord& connector) {
    auto* c = connector.as<docmodel::ConnectorData>();
    if (!c) return;
    PrepareConnectorEnd(c->start);
    PrepareConnectorEnd(c->end);
    const bool sc = c->start.site == kSiteCentre && c->start.object.object;
    const bool ec = c->end.site == kSiteCentre && c->end.object.object;
    if (sc && ec) {
        ChooseConnectorSides(c->start, c->end);
        ResolveConnectorEnd(c->start);
        ResolveConnectorEnd(c->end);
    } else if (ec) {
        ResolveConnectorEnd(c->start);
        ChooseConnectorSides(c->start, c->end);
        ResolveConnectorEnd(c->end);
    } else if (sc) {
        ResolveConnectorEnd(c->end);
        ChooseConnectorSides(c->start, c->end);
        ResolveConnectorEnd(c->start);
    } else {
        ResolveConnectorEnd(c->start);
        ResolveConnectorEnd(c->end);
    }
    c->route.clear();
}

void UpdateConnectorGeometry(ObjectRecord& connector, bool reResolve) {
    if (!connector.as<docmodel::ConnectorData>()) return;
    if (reResolve) RerouteConnector(connector);
    std::vector<PathPoint> pts;
    BuildConnectorPath(connector, pts, -1, nullptr);
    connector.rect = GetPathBounds(pts);
}

int RouteConnector(const ConnectorEnd& start, const ConnectorEnd& end, int style,
                   std::vector<PathPoint>& out) {
    if (style & 1) {
        out.push_back({start.x, start.y, 3});
        out.push_back({end.x, end.y, 26});
        return 2;
    }
    return RouteElbowFromEnds(start, end, out);
}

void UpdateConnectorSegmentCode(ObjectRecord& connector) {
    auto* c = connector.as<docmodel::ConnectorData>();
    if (!c) return;
    uint16_t code = 0;
    if (c->route.size() > 3) {
        const PathPoint &p1 = c->route[1], &p2 = c->route[2];
        const bool horizontal = std::llabs(int64_t{p2.y} - p1.y) < std::llabs(int64_t{p2.x} - p1.x);
        code = static_cast<uint16_t>((c->route.size() - 3) | (horizontal ? kSegmentHorizontal : 0));
    }
    if (code != c->segmentCode) {
        c->segmentCode = code;
        c->segments.fill(0);
    }
}

int BuildConnectorPath(ObjectRecord& connector, std::vector<PathPoint>& out, int segment,
                       const POINT* point) {
    auto* c = connector.as<docmodel::ConnectorData>();
    if (!c) return 0;
    if (c->route.empty()) RouteConnector(c->start, c->end, c->style, c->route);
    UpdateConnectorSegmentCode(connector);
    std::vector<PathPoint> p = c->route;
    const int count = SegmentCount(*c);
    for (int i = 0; i < count; ++i) {
        const bool h = SegmentHorizontal(*c, i);
        for (int k : {i + 1, i + 2})
            (h ? p[k].y : p[k].x) = ClampToInt(int64_t{h ? p[k].y : p[k].x} + c->segments[i]);
    }
    if (point && segment >= 0 && segment < count) {
        const bool h = SegmentHorizontal(*c, segment);
        for (int k : {segment + 1, segment + 2}) (h ? p[k].y : p[k].x) = h ? point->y : point->x;
    }
    const size_t from = out.size();
    const size_t n = p.size();
    if ((c->style & 2) && n > 2) {
        const auto mid = [](const PathPoint& a, const PathPoint& b, uint16_t f) {
            return PathPoint{ClampToInt((int64_t{a.x} + b.x) / 2), ClampToInt((int64_t{a.y} + b.y) / 2), f};
        };
        out.push_back({p[0].x, p[0].y, 3});
        out.push_back(mid(p[0], p[1], 4));
        for (size_t k = 1; k + 2 < n; ++k) {
            const PathPoint m = mid(p[k], p[k + 1], 2);
            out.push_back(mid(m, p[k], 4));
            out.push_back(m);
            out.push_back(mid(m, p[k + 1], 4));
        }
        out.push_back(mid(p[n - 2], p[n - 1], 4));
        out.push_back({p[n - 1].x, p[n - 1].y, 26});
    } else {
        out.insert(out.end(), p.begin(), p.end());
    }
    std::span<PathPoint> added(out.data() + from, out.size() - from);
    RECT r = connector.rect;
    NormalizeRect(r);
    ApplyTransformToPathPoints(added, Get(connector.transform), RectCentre(r));
    return static_cast<int>(added.size());
}

bool GetConnectorSegmentHandle(const ObjectRecord& connector, int n, POINT& out, bool withOffset) {
    const auto* c = connector.as<docmodel::ConnectorData>();
    if (!c || c->segmentCode == 0 || c->route.empty()) return false;
    const int count = SegmentCount(*c);
    if (n < 0 || n >= count) return false;
    const PathPoint &a = c->route[n + 1], &b = c->route[n + 2];
    const int32_t next = n + 1 < count ? c->segments[n + 1] : 0;
    const int32_t own = withOffset ? c->segments[n] : 0;
    if (SegmentHorizontal(*c, n))
        out = {ClampToInt((int64_t{a.x} + b.x + next) / 2), ClampToInt(int64_t{a.y} + own)};
    else
        out = {ClampToInt(int64_t{a.x} + own), ClampToInt((int64_t{a.y} + b.y + next) / 2)};
    return true;
}

bool SetConnectorSegmentOffset(ObjectRecord& connector, int handleCode, POINT p) {
    auto* c = connector.as<docmodel::ConnectorData>();
    if (!c || handleCode < 256 || handleCode > 1792 || handleCode % 256 != 0) return false;
    const int n = handleCode / 256 - 1;
    if (c->segmentCode == 0 || c->route.empty() || n >= SegmentCount(*c)) return false;
    const PathPoint& a = c->route[n + 1];
    c->segments[n] =
        SegmentHorizontal(*c, n) ? ClampToInt(int64_t{p.y} - a.y) : ClampToInt(int64_t{p.x} - a.x);
    return true;
}

std::pair<int, int> FindNearestPointPair(std::span<const POINT> a, std::span<const POINT> b) {
    std::pair<int, int> best{0, 0};
    if (a.empty() || b.empty()) return best;
    int32_t bestDist = GetDistance(a[0], b[0]);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (const int32_t d = GetDistance(a[i], b[j]); d < bestDist) {
                bestDist = d;
                best = {static_cast<int>(i), static_cast<int>(j)};
            }
    return best;
}

}  // namespace geometry
