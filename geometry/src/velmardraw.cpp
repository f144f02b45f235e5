/*
 * Converts between document units, 16384 to the inch, and device pixels, keeps the scroll origin
 * within the view, and clips points, lines and polygons to a rectangle. An attached view supplies
 * zoom and scrolling; without one, zoom counts as 100 percent and the calls that set the view do
 * nothing. Clipping first classifies a shape by its bounding box and cuts it only when that box
 * crosses the clip rectangle, whose borders count as inside. Two free functions work out a
 * reduction scale in which 16384 means full size.
 */
#include "geometry/velmardraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/numeric.h"
#include "geometry/screen.h"

namespace geometry {
namespace {

constexpr double kPerUnitPercent = 6.103515625e-7;  // 1 / (16384 x 100)

int32_t Diff(int32_t a, int32_t b) {
    return ClampToInt(int64_t{a} - b);
}
int32_t Sum(int32_t a, int32_t b) {
    return ClampToInt(int64_t{a} + b);
}

// Interpolation from the end with the smaller first coordinate; kAlongX picks the axis.
template <bool kAlongX>
int32_t Crossing(POINT a, POINT b, int32_t at) {
    auto u = [](POINT p) { return kAlongX ? p.x : p.y; };
    auto v = [](POINT p) { return kAlongX ? p.y : p.x; };
    auto from = [&](POINT lo, POINT hi) {
        // The product of two coordinate differences can pass 64 bits.
        return ClampToInt(v(lo) +
                          MulDiv(int64_t{v(hi)} - v(lo), int64_t{at} - u(lo), int64_t{u(hi)} - u(lo)));
    };
    // Starting from the same end whichever way the edge is given makes an edge shared by two
    // shapes get the same crossing point.
    if (u(a) < at && at < u(b)) return from(a, b);
    if (u(b) < at && at < u(a)) return from(b, a);
    // Nothing is extrapolated: a position at or beyond the ends returns an end's own value, and an
    // edge with equal first coordinates never reaches the division. For (0, 0) to (10, 20),
    // position 15 gives 0, the value at a.
    return (at == u(b) && at != u(a)) ? v(b) : v(a);
}

}  // namespace

int32_t SegmentYAtX(POINT a, POINT b, int32_t x) {
    return Crossing<true>(a, b, x);
}
int32_t SegmentXAtY(POINT a, POINT b, int32_t y) {
    return Crossing<false>(a, b, y);
}

// Both start at the screen's resolution, but SetResolution changes only the first, so the
// Screen100 conversions keep using the screen value.
CVelmarDraw::CVelmarDraw() : resolution_(GetScreenLogPixelsY()), screenResolution_(GetScreenLogPixelsY()) {}

// Returns the old value so that a caller can put it back after drawing at another resolution.
int CVelmarDraw::SetResolution(int dpi) {
    int previous = resolution_;
    resolution_ = dpi;
    return previous;
}

int CVelmarDraw::GetResolution() const {
    return resolution_;
}

int32_t CVelmarDraw::DocToDevice(int32_t v) const {
    // At 96 dpi, 16384 units give 96 pixels. Fractions are cut towards zero.
    if (!view_) return ClampToInt(int64_t{v} * resolution_ / 16384);
    return TruncToInt(double(v) * view_->zoomPercent * resolution_ * kPerUnitPercent);
}

double CVelmarDraw::DocToDeviceF(int32_t v) const {
    const int zoom = view_ ? view_->zoomPercent : 100;
    return double(v) * zoom * resolution_ * kPerUnitPercent;
}

int32_t CVelmarDraw::DeviceToDoc(int32_t p) const {
    const int64_t zoom = view_ ? view_->zoomPercent : 100, half = view_ ? view_->halfZoom : 50;
    const int64_t denominator = int64_t{resolution_} * zoom;
    // A zero resolution or zoom yields 0 instead of a division by zero.
    if (denominator == 0) return 0;
    // 64-bit numerator: p x 16384 passes 32 bits from 131072 pixels on.
    const int64_t numerator = int64_t{p} * 16384 + resolution_ * half;
    // When half is half the zoom, the second term adds 50 document units. At 96 dpi and 100
    // percent, pixel 96 becomes 16434 rather than 16384, and DocToDevice's truncation brings that
    // back to 96.
    return TruncToInt(double(numerator) * 100 / double(denominator));
}

// Works like DeviceToDoc at a fixed 100 percent, whatever zoom the view has.
int32_t CVelmarDraw::DeviceToDoc100(int32_t p) const {
    if (resolution_ == 0) return 0;
    const int64_t numerator = int64_t{p} * 16384 + int64_t{50} * resolution_;
    return TruncToInt(double(numerator) * 100 / (100.0 * resolution_));
}

int32_t CVelmarDraw::DocToScreen100(int32_t v) const {
    return TruncToInt(double(v) * screenResolution_ / 16384);
}

void CVelmarDraw::DeviceToDocPathPoints(std::span<PathPoint> points) const {
    for (PathPoint& p : points) {
        // The scroll origin is in document units, so it is added after scaling here and subtracted
        // before scaling in the opposite direction.
        p.x = Sum(DeviceToDoc(p.x), ScrollX());
        p.y = Sum(DeviceToDoc(p.y), ScrollY());
    }
}

void CVelmarDraw::DeviceToDocPoints(std::span<POINT> points) const {
    for (POINT& p : points) {
        p.x = Sum(DeviceToDoc(p.x), ScrollX());
        p.y = Sum(DeviceToDoc(p.y), ScrollY());
    }
}

void CVelmarDraw::DocToDevicePathPoints(std::span<PathPoint> points) const {
    for (PathPoint& p : points) {
        p.x = DocToDevice(Diff(p.x, ScrollX()));
        p.y = DocToDevice(Diff(p.y, ScrollY()));
    }
}

void CVelmarDraw::DocToDevicePoints(std::span<POINT> points) const {
    for (POINT& p : points) {
        p.x = DocToDevice(Diff(p.x, ScrollX()));
        p.y = DocToDevice(Diff(p.y, ScrollY()));
    }
}

void CVelmarDraw::DeviceToDocRect(RECT& r) const {
    // Two corners are enough because the mapping only scales and shifts; edges given in reverse
    // order stay reversed.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    DeviceToDocPoints(corners);
    r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CVelmarDraw::DocToDeviceRect(RECT& r) const {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    DocToDevicePoints(corners);
    r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CVelmarDraw::DocToScreenRect100(RECT& r) const {
    auto map = [this](int32_t v, int32_t origin) {
        return ClampToInt((int64_t{v} - origin) * screenResolution_ / 16384);
    };
    r = {map(r.left, ScrollX()), map(r.top, ScrollY()), map(r.right, ScrollX()), map(r.bottom, ScrollY())};
}

int CVelmarDraw::GetLineHeight(const ZCharAttrib&) const {
    return 10;
}

void CVelmarDraw::SetViewArea(int32_t x, int32_t y, int32_t widthPixels, int32_t heightPixels) {
    if (!view_) return;
    // The window size is stored in document units at the current zoom and resolution, so a change
    // to either makes it out of date until this is called again.
    view_->windowWidth = DeviceToDoc(widthPixels);
    view_->windowHeight = DeviceToDoc(heightPixels);
    view_->scrollOriginX = view_->viewAreaOriginX = x;
    view_->scrollOriginY = view_->viewAreaOriginY = y;
}

void CVelmarDraw::SetScrollOrigin(int mode, int32_t x, int32_t y, bool centre) {
    if (!view_) return;
    const DocViewState& v = *view_;
    // Spare is the page extent beyond the window, and is negative when the window is larger than
    // the page.
    const int64_t spareX = int64_t{v.pageMetrics.right} - v.windowWidth,
                  spareY = int64_t{v.pageMetrics.bottom} - v.windowHeight;
    if (mode == 1) {
        SetOriginX(ClampToInt((spareX - x) / 2), centre);
        SetOriginY(ClampToInt((spareY - y) / 2), centre);
    } else if (mode == 2) {
        // The margin added here is subtracted again in SetOriginX, so where that function uses the
        // value, the origin ends up as the smaller of spareX and x.
        SetOriginX(ClampToInt(std::min<int64_t>(spareX, x) + v.pageMetrics.left), centre);
        SetOriginY(ClampToInt(std::min<int64_t>(spareY, y) + v.pageMetrics.top), centre);
    } else {
        // Other modes only pull the view back when the window reaches past the page's far edge,
        // and otherwise leave the origin alone.
        if (int64_t{v.scrollOriginX} + v.windowWidth > v.pageMetrics.right)
            SetOriginX(ClampToInt(std::max<int64_t>(spareX, 0)), centre);
        if (int64_t{v.scrollOriginY} + v.windowHeight > v.pageMetrics.bottom)
            SetOriginY(ClampToInt(std::max<int64_t>(spareY, 0)), centre);
    }
}

void CVelmarDraw::SetOriginX(int32_t a, bool centre) {
    if (!view_) return;
    DocViewState& v = *view_;
    const bool smaller = v.pageMetrics.right < v.windowWidth;
    // The value a counts only when exactly one of centre and smaller holds. With both, the page is
    // centred by a negative origin: a page edge at 1000 in a window of 1400 with no left margin
    // gives -200. With neither, the origin is the negated margin.
    if (centre && smaller)
        v.scrollOriginX =
            ClampToInt(-((int64_t{v.windowWidth} - v.pageMetrics.right) / 2) - v.pageMetrics.left);
    else if (centre || smaller)
        v.scrollOriginX = Diff(a, v.pageMetrics.left);
    else
        v.scrollOriginX = ClampToInt(-int64_t{v.pageMetrics.left});
}

void CVelmarDraw::SetOriginY(int32_t a, bool centre) {
    if (!view_) return;
    DocViewState& v = *view_;
    // A page exactly as high as the window counts as smaller here, so with centre set it gets the
    // negated top margin.
    const bool smaller = v.pageMetrics.bottom <= v.windowHeight;
    if (centre && smaller)
        v.scrollOriginY =
            ClampToInt(-((int64_t{v.windowHeight} - v.pageMetrics.bottom) / 2) - v.pageMetrics.top);
    else if (centre || smaller)
        v.scrollOriginY = Diff(a, v.pageMetrics.top);
    else
        v.scrollOriginY = ClampToInt(-int64_t{v.pageMetrics.top});
}

void CVelmarDraw::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    clip_ = {left, top, right, bottom};
}

void CVelmarDraw::SaveClipArea() {
    // Once the fixed stack is full, further saves are only counted. RestoreClipArea uses up that
    // count first, leaving the clip as it is, so nested pairs still match and the outer saves come
    // back correctly.
    if (depth_ == static_cast<int>(saved_.size())) {
        ++unsaved_;
        return;
    }
    saved_[static_cast<size_t>(depth_++)] = clip_;
}

void CVelmarDraw::RestoreClipArea() {
    if (unsaved_ > 0) {
        --unsaved_;
        return;
    }
    // A restore without a matching save changes nothing.
    if (depth_ == 0) return;
    clip_ = saved_[static_cast<size_t>(--depth_)];
}

bool CVelmarDraw::IsAreaVisible(const RECT& a) const {
    return a.left <= clip_.right && a.top <= clip_.bottom && a.right >= clip_.left && a.bottom >= clip_.top;
}

// Returns 0 when nothing is visible, leaving the rectangle untouched, 1 when it already fits and 2
// when it was trimmed.
int CVelmarDraw::ClipArea(RECT& a) const {
    if (!IsAreaVisible(a)) return 0;
    const RECT before = a;
    a.left = std::max(a.left, clip_.left);
    a.top = std::max(a.top, clip_.top);
    a.right = std::min(a.right, clip_.right);
    a.bottom = std::min(a.bottom, clip_.bottom);
    return a == before ? 1 : 2;
}

// One bit per violated border, so a point beyond a corner has two: left of and above the rectangle
// gives 10. A shared bit in two codes proves that a segment misses the rectangle.
int CVelmarDraw::ClipOutcode(POINT p) const {
    int code = 0;
    if (p.x < clip_.left) code |= 8;
    if (p.x > clip_.right) code |= 4;
    if (p.y < clip_.top) code |= 2;
    if (p.y > clip_.bottom) code |= 1;
    return code;
}

int CVelmarDraw::ClipLine(POINT& p, POINT& q) const {
    // Each round puts the outside point on a border, so a handful of rounds always settles it.
    for (int round = 0; round < 16; ++round) {
        int cp = ClipOutcode(p), cq = ClipOutcode(q);
        if (cp & cq) return 0;
        if (cp == 0 && cq == 0) return 1;
        if (cp == 0) {
            // Only p is ever moved, so the outside end is swapped into it. The caller may get its
            // ends back exchanged, and a line rejected in a later round may already have been
            // altered.
            std::swap(p, q);
            std::swap(cp, cq);
        }
        auto along = [](int32_t from, int32_t border, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
            // from + (border - b0) x (a1 - a0) / (b1 - b0), in double, truncated.
            return TruncToInt(from + (double(border) - b0) * (double(a1) - a0) / (double(b1) - b0));
        };
        if (cp & 1) {
            // With a clip of 0 to 100, the line from (0, 200) to (100, 0) has its first end moved
            // to (50, 100).
            if (q.y != p.y) p.x = along(p.x, clip_.bottom, p.x, q.x, p.y, q.y);
            p.y = clip_.bottom;
        } else if (cp & 2) {
            if (q.y != p.y) p.x = along(p.x, clip_.top, p.x, q.x, p.y, q.y);
            p.y = clip_.top;
        } else if (cp & 4) {
            if (q.x != p.x) p.y = along(p.y, clip_.right, p.y, q.y, p.x, q.x);
            p.x = clip_.right;
        } else {
            if (q.x != p.x) p.y = along(p.y, clip_.left, p.y, q.y, p.x, q.x);
            p.x = clip_.left;
        }
    }
    return 0;
}

int CVelmarDraw::TestSegmentArea(POINT a, POINT b, int32_t t) const {
    // The box is widened by t in 64 bits, so ends near the integer limits cannot overflow.
    const int64_t left = int64_t{std::min(a.x, b.x)} - t, right = int64_t{std::max(a.x, b.x)} + t;
    const int64_t top = int64_t{std::min(a.y, b.y)} - t, bottom = int64_t{std::max(a.y, b.y)} + t;
    if (left > clip_.right || top > clip_.bottom || right < clip_.left || bottom < clip_.top)
        return kClipOutside;
    if (left >= clip_.left && top >= clip_.top && right <= clip_.right && bottom <= clip_.bottom)
        return kClipInside;
    // This is decided on the box alone: a slanted segment may be called crossing although it
    // passes a corner without touching the rectangle.
    return kClipCrossing;
}

int CVelmarDraw::TestPolygonArea(std::span<const POINT> points, int32_t t) const {
    if (points.empty()) return kClipOutside;
    return TestPathArea(points, t);
}

int CVelmarDraw::TestPathArea(std::span<const POINT> points, int32_t t) const {
    if (points.empty()) return kClipOutside;
    // Reducing the points to opposite corners of their bounding box lets the segment test classify
    // a whole path.
    POINT lo = points[0], hi = points[0];
    for (POINT p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return TestSegmentArea(lo, hi, t);
}

bool CVelmarDraw::AnyPolygonCrossesClip(const PointRunSet& set) const {
    return std::any_of(set.runs.begin(), set.runs.end(),
                       [this](const PointRun& r) { return TestPolygonArea(r.points, 0) == kClipCrossing; });
}

// Cuts against one border at a time, feeding each result to the next pass. With a right border of
// 100, the ring (50, 0), (150, 0), (150, 100), (50, 100), (50, 0) becomes (50, 0), (100, 0), (100,
// 100), (50, 100), (50, 0).
std::vector<POINT> CVelmarDraw::ClipPasses(std::span<const POINT> in, bool close) const {
    enum Side { kRight, kLeft, kBottom, kTop };
    auto inside = [this](POINT p, Side s) {
        switch (s) {
            case kRight:
                return p.x <= clip_.right;
            case kLeft:
                return p.x >= clip_.left;
            case kBottom:
                return p.y <= clip_.bottom;
            default:
                return p.y >= clip_.top;
        }
    };
    auto cross = [this](POINT a, POINT b, Side s) {
        switch (s) {
            case kRight:
                return POINT{clip_.right, SegmentYAtX(a, b, clip_.right)};
            case kLeft:
                return POINT{clip_.left, SegmentYAtX(a, b, clip_.left)};
            case kBottom:
                return POINT{SegmentXAtY(a, b, clip_.bottom), clip_.bottom};
            default:
                return POINT{SegmentXAtY(a, b, clip_.top), clip_.top};
        }
    };
    std::vector<POINT> current(in.begin(), in.end()), next;
    for (Side side : {kRight, kLeft, kBottom, kTop}) {
        next.clear();
        // A point adds at most its crossing and itself, and closing adds one more.
        next.reserve(2 * current.size() + 1);
        bool previousInside = false;
        for (size_t i = 0; i < current.size(); ++i) {
            const POINT p = current[i];
            const bool in = inside(p, side);
            // The first point has no predecessor, so no crossing can be computed for it.
            if (i == 0) {
                if (in) next.push_back(p);
            } else if (in) {
                if (!previousInside) next.push_back(cross(current[i - 1], p, side));
                next.push_back(p);
            } else if (previousInside) {
                next.push_back(cross(current[i - 1], p, side));
            }
            previousInside = in;
        }
        // A ring that repeats its first point ends closed by itself when that point is inside.
        // When it is outside, the repeat was dropped and the first surviving point is added again.
        if (close && !current.empty() && !previousInside && !next.empty()) next.push_back(next.front());
        std::swap(current, next);
    }
    return current;
}

int CVelmarDraw::ClipPointRun(PointRun& run) const {
    if (run.points.empty()) return 0;
    const int cls = TestPolygonArea(run.points, 0);
    if (cls == kClipOutside) return 0;
    if (cls == kClipInside) return 1;
    // The passes work on their own copy, so the run can be replaced from its own points. The
    // result may be empty when only the bounding box crossed, and the return value is still 1.
    run.points = ClipPasses(run.points, run.closed);
    run.points.shrink_to_fit();
    return 1;
}

int CVelmarDraw::ClipPolygon(std::span<POINT> out, std::span<const POINT> in) const {
    const std::vector<POINT> clipped = ClipPasses(in, true);
    // Points that do not fit in out are dropped, and the returned count is what was written.
    const size_t n = std::min(clipped.size(), out.size());
    std::copy_n(clipped.begin(), n, out.begin());
    return static_cast<int>(n);
}

int CVelmarDraw::ClipPolyline(std::span<POINT> points, int n, int32_t t, int room) const {
    if (n <= 0) return 0;
    const auto in = points.first(std::min(static_cast<size_t>(n), points.size()));
    // t affects only this classification; the cutting itself uses the plain clip borders.
    const int cls = TestPathArea(in, t);
    if (cls == kClipOutside) return 0;
    if (cls == kClipInside) return static_cast<int>(in.size());
    const std::vector<POINT> clipped = ClipPasses(in, true);
    // Room limits only a cut result; points classified as inside were returned in full above.
    const size_t limit = std::min(points.size(), static_cast<size_t>(std::max(room, 0)));
    const size_t count = std::min(clipped.size(), limit);
    std::copy_n(clipped.begin(), count, points.begin());
    return static_cast<int>(count);
}

int32_t FitScaleToLength(int32_t a, int32_t b) {
    int64_t available = b;
    // A length below 1 is given 40 more before giving up: -10 becomes 30, while -40 becomes 0 and
    // yields full size.
    if (available < 1) available += 40;
    if (available < 1 || a == 0) return 16384;  // nothing to fit, or nothing to divide by
    const float ratio = static_cast<float>(available) / static_cast<float>(a);
    // Fitting 200 into 100 gives 8192. The clamp means the scale never enlarges and never reaches
    // zero.
    return TruncToInt(std::clamp(static_cast<double>(ratio) * 16384.0, 1.0, 16384.0));
}

int32_t FitScaleToSize(int32_t a, int32_t b, int32_t c, int32_t d) {
    int64_t w = c, h = d;
    // Both sides grow together even if only one was too small.
    if (w < 1 || h < 1) w += 40, h += 40;
    if (w < 1 || h < 1) return 16384;
    const double inf = std::numeric_limits<double>::infinity();
    // A zero extent puts no limit on the scale, so the other axis decides; if both are zero, the
    // clamp turns infinity into full size.
    const double rw = a == 0 ? inf : static_cast<double>(static_cast<float>(double(w) / a));
    const double rh = b == 0 ? inf : double(h) / b;
    const double scale = std::min(rw, rh) * 16384.0;
    return TruncToInt(std::clamp(scale, 1.0, 16384.0));
}

}  // namespace geometry
