#include <algorithm>

#include "docmodel/records.h"
#include "geometry/connector.h"
#include "geometry/numeric.h"

namespace geometry {

namespace {

bool PtIn(const RECT& r, const PathPoint& p) {
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}
bool PtIn(const RECT& r, int32_t x, int32_t y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}
bool StrictlyIn(const RECT& r, const PathPoint& p) {
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}
int32_t Half(int64_t a, int64_t b) {
    return ClampToInt((a + b) / 2);
}

PathPoint ProjectOnSide(PathPoint p, const RECT& r) {
    switch (p.flags) {
        case kSideLeft:
            p.x = r.left;
            break;
        case kSideRight:
            p.x = r.right;
            break;
        case kSideTop:
            p.y = r.top;
            break;
        case kSideBottom:
            p.y = r.bottom;
            break;
        default:
            break;
    }
    return p;
}

uint16_t TurnTowardTarget(const PathPoint& cur, const PathPoint& t) {
    if (cur.flags == kSideLeft || cur.flags == kSideRight) return cur.y < t.y ? kSideBottom : kSideTop;
    return cur.x < t.x ? kSideRight : kSideLeft;
}

uint16_t ReverseDirection(uint16_t side) {
    switch (side) {
        case kSideLeft:
            return kSideRight;
        case kSideRight:
            return kSideLeft;
        case kSideTop:
            return kSideBottom;
        case kSideBottom:
            return kSideTop;
        default:
            return side;
    }
}

bool SharesAxis(const PathPoint& a, const PathPoint& b) {
    return a.x == b.x || a.y == b.y;
}

bool BendIsClear(const RECT& c, PathPoint a, PathPoint b) {
    const auto closer = [](int32_t& u, int32_t& v) {
        if (u < v) {
            ++u;
            --v;
        } else if (u > v) {
            --u;
            ++v;
        }
    };
    if (a.x == b.x) closer(a.y, b.y);
    if (a.y == b.y) closer(a.x, b.x);
    return !StrictlyIn(c, a) && !StrictlyIn(c, b);
}

// One routing walk from E0 to the target, appending its bends.
class ElbowWalk {
  public:
    ElbowWalk(const PathPoint& e0, const RECT& c0, const PathPoint& e1, const RECT& c1,
              std::vector<PathPoint>& route)
        : e0_(e0), t_(e1), c0_(c0), c1_(c1), route_(route), cur_(e0) {}

    void Run() {
        const int r = ClassifyEndPair(cur_, c0_, t_, c1_, false);
        const bool same = cur_.flags == t_.flags;
        switch (r) {
            case 1:
                if (!same) {
                    if (!SharesAxis(cur_, t_)) Takes({2, 4, 4});
                } else if (SharesAxis(cur_, t_)) {
                    Append(t_);
                } else if (const PathPoint c = Next(4, cur_); BendIsClear(c1_, cur_, c)) {
                    Take(c);
                    Takes({4});
                } else {
                    Takes({2});
                    cur_.flags = ReverseDirection(cur_.flags);
                    Takes({16, 16, 4});
                }
                break;
            case 2:
                if (same) {
                    const PathPoint b1 = Next(4, Turned(e0_)), b2 = Next(4, b1);
                    if (BendIsClear(c0_, b1, b2)) {
                        Append(b1);
                        Append(b2);
                        break;
                    }
                    cur_ = Turned(e0_);
                    Takes({8});
                    PathPoint c = Next(8, cur_);
                    c.flags = cur_.flags;
                    Take(c);
                    if (!SharesAxis(cur_, t_)) Takes({2, 4});
                } else {
                    const PathPoint s = Turned(e0_);
                    PathPoint m = Next(8, s);
                    m.flags = s.flags;
                    const PathPoint b2 = Next(2, m), b3 = Next(4, b2);
                    if (BendIsClear(c1_, b2, b3)) {
                        Append(b2);
                        Take(b3);
                        Takes({4});
                        break;
                    }
                    cur_ = Turned(e0_);
                    if (const PathPoint c = Next(16, cur_); BendIsClear(c1_, cur_, c)) {
                        Take(c);
                        Takes({16, 4});
                    } else {
                        cur_ = e0_;
                        Takes({16, 16, 16, 4});
                    }
                }
                break;
            case 5:
                Takes({4});
                break;
            case 6: {
                const PathPoint b1 = Next(4, Turned(e0_)), b2 = Next(4, b1);
                if (BendIsClear(c0_, b1, b2)) {
                    cur_ = Turned(e0_);
                    PathPoint c = Next(8, cur_);
                    c.flags = cur_.flags;
                    Take(c);
                    Takes({2, 4, 4});
                } else {
                    cur_ = Turned(e0_);
                    cur_.flags = ReverseDirection(cur_.flags);
                    Takes({8});
                    const PathPoint d1 = Next(4, cur_), d2 = Next(4, d1);
                    if (BendIsClear(c0_, d1, d2)) {
                        Append(d1);
                        Append(d2);
                    } else {
                        Takes({8, 4, 4});
                    }
                }
                break;
            }
            case 9: {
                const PathPoint s = Turned(e0_);
                if (const PathPoint c = Next(4, s); BendIsClear(c1_, s, c)) {
                    Take(c);
                    Takes({4});
                } else {
                    cur_ = e0_;
                    Takes({16, 4, 4});
                }
                break;
            }
            case 10: {
                const PathPoint s = Turned(e0_);
                const PathPoint c = Next(4, s);
                if (!BendIsClear(c1_, s, c)) {
                    cur_ = e0_;
                    Takes({16, 4, 4});
                } else if (const PathPoint c2 = Next(4, c); BendIsClear(c0_, c, c2)) {
                    Append(c);
                    Append(c2);
                } else {
                    cur_ = Turned(e0_);
                    Takes({8, 4, 4});
                }
                break;
            }
            default:
                break;
        }
    }

  private:
    PathPoint Turned(PathPoint p) const {
        p.flags = TurnTowardTarget(p, t_);
        return p;
    }

    PathPoint Next(int mode, const PathPoint& cur) const {
        PathPoint c = cur;
        if (cur.flags == kSideLeft || cur.flags == kSideRight) {
            const bool left = cur.flags == kSideLeft;
            switch (mode) {
                case 2:
                    c.x = Half(cur.x, left ? c1_.right : c1_.left);
                    break;
                case 4:
                    c.x = t_.x;
                    break;
                case 8:
                    c.x = left ? c0_.left : c0_.right;
                    break;
                case 16:
                    c.x = left ? c1_.left : c1_.right;
                    break;
            }
            c.flags = cur.y < t_.y ? kSideBottom : kSideTop;
        } else {
            const bool top = cur.flags == kSideTop;
            switch (mode) {
                case 2:
                    c.y = Half(cur.y, top ? c1_.bottom : c1_.top);
                    break;
                case 4:
                    c.y = t_.y;
                    break;
                case 8:
                    c.y = top ? c0_.top : c0_.bottom;
                    break;
                case 16:
                    c.y = top ? c1_.top : c1_.bottom;
                    break;
            }
            c.flags = cur.x < t_.x ? kSideRight : kSideLeft;
        }
        return c;
    }

    void Append(const PathPoint& p) {
        if (route_.size() < static_cast<size_t>(kMaxRoutePoints) - 1) route_.push_back(p);
    }
    void Take(const PathPoint& p) {
        Append(p);
        cur_ = p;
    }
    void Takes(std::initializer_list<int> modes) {
        for (int m : modes) Take(Next(m, cur_));
    }

    const PathPoint e0_, t_;
    const RECT c0_, c1_;
    std::vector<PathPoint>& route_;
    PathPoint cur_;
};

void ShrinkClearanceAroundPoint(const PathPoint& b, const RECT& ra, RECT& ga) {
    if (PtIn(RECT{ga.left, ga.top, ra.left, ga.bottom}, b)) ga.left = ra.left;
    if (PtIn(RECT{ga.left, ga.top, ga.right, ra.top}, b)) ga.top = ra.top;
    if (PtIn(RECT{ra.right, ga.top, ga.right, ga.bottom}, b)) ga.right = ra.right;
    if (PtIn(RECT{ra.left, ra.bottom, ga.right, ga.bottom}, b)) ga.bottom = ra.bottom;
}

int SimplifyRoute(const std::vector<PathPoint>& route, std::vector<PathPoint>& out) {
    const size_t n = route.size();
    if (n < 2) {
        out.insert(out.end(), route.begin(), route.end());
        return static_cast<int>(n);
    }
    const size_t from = out.size();
    out.push_back({route[0].x, route[0].y, 3});
    for (size_t i = 1; i + 1 < n; ++i) {
        const PathPoint &a = route[i - 1], &p = route[i], &b = route[i + 1];
        if ((a.x == p.x && p.x == b.x) || (a.y == p.y && p.y == b.y)) continue;
        out.push_back({p.x, p.y, 2});
    }
    out.push_back({route[n - 1].x, route[n - 1].y, 26});
    return static_cast<int>(out.size() - from);
}

}  // namespace

bool SpansOverlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    if (a1 > a2 || b1 > b2) return false;
    return (b1 < a2 && a2 < b2) || (b1 < a1 && a1 < b2) || (a1 < b1 && b2 < a2);
}

bool RectsTouch(const RECT& a, const RECT& b) {
    const auto cornerIn = [](const RECT& r, const RECT& o) {
        return PtIn(o, r.left, r.top) || PtIn(o, r.right, r.top) || PtIn(o, r.left, r.bottom) ||
               PtIn(o, r.right, r.bottom);
    };
    return cornerIn(a, b) || cornerIn(b, a);
}

int ClassifyEndPair(const PathPoint& a, const RECT& ra, const PathPoint& b, const RECT& rb, bool testRects) {
    if (testRects && (PtIn(ra, b) || PtIn(rb, a))) return 16;
    bool ahead, perpendicular, cond = false;
    switch (a.flags) {
        case kSideLeft:
        case kSideRight:
            ahead = a.flags == kSideLeft ? b.x <= a.x : b.x >= a.x;
            perpendicular = b.flags == kSideTop || b.flags == kSideBottom;
            if (b.flags == kSideTop) cond = b.y < a.y;
            if (b.flags == kSideBottom) cond = b.y > a.y;
            break;
        case kSideTop:
        case kSideBottom:
            ahead = a.flags == kSideTop ? b.y <= a.y : b.y >= a.y;
            perpendicular = b.flags == kSideLeft || b.flags == kSideRight;
            if (b.flags == kSideLeft) cond = b.x < a.x;
            if (b.flags == kSideRight) cond = b.x > a.x;
            break;
        default:
            return testRects ? 1 : 0;
    }
    const int base = ahead ? 1 : 2;
    return perpendicular ? base + (cond ? 8 : 4) : base;
}

void ChooseFreeEndSide(PathPoint& f, const PathPoint& o, const RECT& r) {
    uint16_t s;
    switch (o.flags) {
        case 0:
            if (std::abs(int64_t{f.x} - o.x) < std::abs(int64_t{f.y} - o.y))
                s = f.y < o.y ? kSideBottom : kSideTop;
            else
                s = f.x < o.x ? kSideRight : kSideLeft;
            break;
        case kSideLeft:
            if (f.x < o.x)
                s = f.y >= o.y ? kSideTop : kSideBottom;
            else if (f.y < r.top || f.y > r.bottom || f.x <= r.right)
                s = kSideLeft;
            else
                s = f.y < o.y ? kSideTop : kSideBottom;
            break;
        case kSideRight:
            if (f.x > o.x)
                s = f.y >= o.y ? kSideTop : kSideBottom;
            else if (f.y < r.top || f.y > r.bottom || f.x >= r.left)
                s = kSideRight;
            else
                s = f.y < o.y ? kSideTop : kSideBottom;
            break;
        case kSideTop:
            if (f.y < o.y)
                s = f.x < o.x ? kSideRight : kSideLeft;
            else if (f.x < r.left || f.x > r.right || f.y <= r.bottom)
                s = kSideTop;
            else
                s = f.x < o.x ? kSideLeft : kSideRight;
            break;
        case kSideBottom:
            if (f.y > o.y)
                s = f.x < o.x ? kSideRight : kSideLeft;
            else if (f.x < r.left || f.x > r.right || f.y >= r.top)
                s = kSideBottom;
            else
                s = f.x < o.x ? kSideLeft : kSideRight;
            break;
        default:
            s = 0;
            break;
    }
    f.flags = s;
}

RECT InflateRectByFifth(const RECT& r) {
    const int32_t d = TruncToInt((double(r.right) - r.left) * 0.2),
                  e = TruncToInt((double(r.bottom) - r.top) * 0.2);
    return {ClampToInt(int64_t{r.left} - d), ClampToInt(int64_t{r.top} - e), ClampToInt(int64_t{r.right} + d),
            ClampToInt(int64_t{r.bottom} + e)};
}

RECT ComputeEndClearance(const PathPoint& a, const RECT& ra, const PathPoint& b, const RECT& rb) {
    RECT ga = InflateRectByFifth(ra);
    const RECT gb = InflateRectByFifth(rb);
    const PathPoint bp = ProjectOnSide(b, gb);
    if (PtIn(rb, a) || PtIn(ra, b)) return ra;
    const int r = ClassifyEndPair(a, ra, b, rb, true);
    if (r == 5 || (r == 1 && a.flags != b.flags)) return ra;
    if (!RectsTouch(ra, rb)) {
        if (SpansOverlap(ga.left, ra.left, rb.right, gb.right))
            ga.left = ClampToInt(ra.left - (int64_t{ra.left} - rb.right) / 2 + 1);
        if (SpansOverlap(ga.top, ra.top, rb.bottom, gb.bottom))
            ga.top = ClampToInt(ra.top - (int64_t{ra.top} - rb.bottom) / 2 + 1);
        if (SpansOverlap(ra.right, ga.right, gb.left, rb.left))
            ga.right = ClampToInt((int64_t{rb.left} - ra.right) / 2 + ra.right - 1);
        if (SpansOverlap(ra.bottom, ga.bottom, gb.top, rb.top))
            ga.bottom = ClampToInt((int64_t{rb.top} - ra.bottom) / 2 + ra.bottom - 1);
    } else if (PtIn(ga, bp)) {
        ShrinkClearanceAroundPoint(bp, ra, ga);
    }
    return ga;
}

int RouteElbowPath(PathPoint p0, const RECT& r0, PathPoint p1, const RECT& r1, std::vector<PathPoint>& out) {
    std::vector<PathPoint> route;
    route.reserve(kMaxRoutePoints);
    route.push_back(p0);
    const RECT c0 = ComputeEndClearance(p0, r0, p1, r1), c1 = ComputeEndClearance(p1, r1, p0, r0);
    const PathPoint e0 = ProjectOnSide(p0, c0), e1 = ProjectOnSide(p1, c1);
    route.push_back(e0);
    ElbowWalk(e0, c0, e1, c1, route).Run();
    route.push_back(p1);
    return SimplifyRoute(route, out);
}

int RouteElbowFromEnds(const ConnectorEnd& start, const ConnectorEnd& end, std::vector<PathPoint>& out) {
    const auto point = [](const ConnectorEnd& e) {
        return PathPoint{e.x, e.y, e.object.object ? static_cast<uint16_t>(e.side & 0x0F00) : uint16_t{0}};
    };
    const auto obstacle = [](const ConnectorEnd& e) {
        return e.object.object ? e.object.object->bounds : RECT{e.x, e.y, e.x, e.y};
    };
    PathPoint p0 = point(start), p1 = point(end);
    const RECT r0 = obstacle(start), r1 = obstacle(end);
    const bool startFree = !start.object.object;
    if (startFree) ChooseFreeEndSide(p0, p1, r1);
    if (!end.object.object) {
        PathPoint copy = p0;
        if (startFree) copy.flags = 0;
        ChooseFreeEndSide(p1, copy, r0);
    }
    return RouteElbowPath(p0, r0, p1, r1, out);
}

}  // namespace geometry
