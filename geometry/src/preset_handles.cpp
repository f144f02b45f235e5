// Preset handles: where they lie, how a drag becomes adjust values, flip folding and stored bounds.
#include "geometry/presethandles.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "base/pointmath.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "preset_impl.h"

namespace geometry {

using preset::In;

namespace {

// Places the drag handles of preset shape records and turns a drag back into adjust values, mostly
// fractions of the box in units of 21600. GetPresetShapeHandles fills points in handle order, and
// MovePresetShapeHandle takes that order counted from 1, so the type branches of the two must
// agree. A drag runs through a Drag object into a callout routine or MoveOrdinary, and its Store
// notes the change and writes it when applying. NormalizePresetShapeFlip folds flip flags into the
// record and widens its bounds around handles and callout tails.
int64_t Abs(int64_t v) {
    return v < 0 ? -v : v;
}

// Geometry of one record in 64 bits.
struct Frame {
    int64_t x1, y1, x2, y2, dx, dy, ox, oy;
    explicit Frame(const PresetShapeRecord& r)
        : x1(r.x1), y1(r.y1), x2(r.x2), y2(r.y2), dx(x2 - x1), dy(y2 - y1) {
        // The offset takes the sign of the side, so x1 - ox steps out past the first edge and x2 +
        // ox past the second, whichever way the box runs. A side of zero length counts as forward.
        ox = dx >= 0 ? kHandleOffset : -kHandleOffset;
        oy = dy >= 0 ? kHandleOffset : -kHandleOffset;
    }
    // Maps 0 to the first edge and 21600 to the second in either direction: for 5400 a box from
    // 100 to 2260 gives 640, and one from 2260 to 100 gives 1720.
    int64_t X(int64_t v) const { return x1 + MulDiv(v, dx, 21600); }
    int64_t Y(int64_t v) const { return y1 + MulDiv(v, dy, 21600); }
    int64_t xm() const { return (x1 + x2) / 2; }
    int64_t ym() const { return (y1 + y2) / 2; }
};

POINT Pt(int64_t x, int64_t y) {
    return {ClampToInt(x), ClampToInt(y)};
}

// The tail of a callout mirrored with its box: x adjusts are fractions of the unmirrored width.
void MirrorSpecialAdjusts(PresetShapeRecord& r, int group, bool horizontal) {
    auto mirror = [&r](size_t i) { r.adjust[i] = ClampToInt(21600 - int64_t{r.adjust[i]}); };
    if (horizontal) {
        mirror(0);
        // Groups 1 and 4 keep a second x in adjust 2, and group 1 a second y in adjust 3; these
        // must turn together with the tail end.
        if (group == 1 || group == 4) mirror(2);
    } else {
        mirror(1);
        if (group == 1) mirror(3);
    }
}

}  // namespace

int PresetShapeSpecialIndex(int type) {
    // The row number is the result and selects both the adjusts to mirror and the drag routine, so
    // a type must not change rows. Type 42 is in the fourth row and gives 3; a type in no row
    // gives -1.
    static constexpr int kTable[5][4] = {
        {61, 62, 63, 106}, {180, 178, 179, 181}, {47, 41, 44, 50}, {48, 42, 45, 51}, {49, 43, 46, 52}};
    for (int g = 0; g < 5; ++g)
        for (int t : kTable[g])
            if (t == type) return g;
    return -1;
}

// Converts a distance into adjust units, rounded to nearest: 1 of 1000 at scale 21600 is 21.6 and
// gives 22. The distance is first held to 0..size, so a pointer beyond the box gives the end
// value, and a side without length gives 0 instead of a division by zero.
int64_t ScaleClamped(int64_t value, int64_t scale, int64_t size) {
    if (size <= 0) return 0;
    value = std::clamp<int64_t>(value, 0, size);
    return preset::T(double(value) * double(scale) / double(size) + 0.5);
}

// The limits may cross, since MoveOrdinary takes them from neighbouring adjusts. The upper test
// runs last, so high then wins: 7 with limits 10 and 5 gives 5. std::clamp has no defined result
// for such limits.
void ClampValue(int64_t& value, int64_t low, int64_t high) {
    if (value < low) value = low;
    if (value > high) value = high;
}

void NormalizePresetShapeFlip(PresetShapeRecord* r, RECT& bounds) {
    if (!r) return;
    const int special = PresetShapeSpecialIndex(r->type);
    if (r->transform) {
        ObjectTransform& t = *r->transform;
        // A callout keeps its box unmirrored; its tail moves to where the flip puts it.
        if (t.flags & kFlipHorizontal) {
            // Swapping the corners keeps the mirroring as the sign of the side, which Frame reads.
            // The flag is cleared below; left set, the next call would swap them back.
            if (special < 0)
                std::swap(r->x1, r->x2);
            else
                MirrorSpecialAdjusts(*r, special, true);
            t.flags &= ~kFlipHorizontal;
        }
        if (t.flags & kFlipVertical) {
            if (special < 0)
                std::swap(r->y1, r->y2);
            else
                MirrorSpecialAdjusts(*r, special, false);
            t.flags &= ~kFlipVertical;
        }
        // With the flips folded in, a transform that holds no other change, flag or shadow is
        // dropped. t refers into it and must not be used after this line.
        if (!HasTransform(t) && t.flags == 0 && !t.shadow) r->transform.reset();
    }

    // Built after the folding, because the side on which a handle sticks out depends on the final
    // order of the corners.
    const Frame f(*r);
    int64_t l = bounds.left, tp = bounds.top, rt = bounds.right, bt = bounds.bottom;
    auto top = [&](int64_t n) { f.dy > 0 ? tp -= n : bt += n; };
    auto bottom = [&](int64_t n) { f.dy > 0 ? bt += n : tp -= n; };
    auto left = [&](int64_t n) { f.dx > 0 ? l -= n : rt += n; };
    auto right = [&](int64_t n) { f.dx > 0 ? rt += n : l -= n; };
    const int64_t o = kHandleOffset;
    const int type = r->type;
    if (special >= 0) {
        // Grows one axis just enough to take in a tail point, and the sign of the adjust picks the
        // edge. With x1 = 0 and a width of 1000, -5400 puts the point at -250 and moves the lower
        // edge there, while 27000 gives 1250 and moves the upper one.
        auto take = [](int64_t v, int32_t a, int64_t& lo, int64_t& hi) {
            if (v >= lo && v <= hi) return;
            if (a <= 0)
                lo = std::min(lo, v);
            else
                hi = std::max(hi, v);
        };
        const int64_t ax = Abs(f.dx), ay = Abs(f.dy);
        take(f.x1 + MulDiv(r->adjust[0], ax, 21600), r->adjust[0], l, rt);
        take(f.y1 + MulDiv(r->adjust[1], ay, 21600), r->adjust[1], tp, bt);
        if (special == 4) take(f.x1 + MulDiv(r->adjust[2], ax, 21600), r->adjust[2], l, rt);
    } else if (In(type, {2, 10, 11, 21, 84, 185})) {
        // A tie goes to the top edge, as in GetPresetShapeHandles; if the two tests differed, a
        // square box would be widened on a side without a handle.
        Abs(f.dy) <= Abs(f.dx) ? top(o) : left(o);
    } else if (In(type, {85, 87, 97})) {
        left(o);
    } else if (In(type, {86, 88})) {
        right(o);
    } else if (In(type, {8, 53, 65})) {
        bottom(o);
    } else if (In(type, {16, 186})) {
        Abs(f.dx) < Abs(f.dy) ? top(o) : left(o);
    } else if (In(type, {5, 7, 9, 15, 54, 55, 76, 89, 90, 98, 182})) {
        top(o);
    } else if (In(type, {64, 80, 103, 107, 188})) {
        left(o);
        bottom(2 * o);
    } else if (In(type, {102, 105})) {
        right(o);
        bottom(2 * o);
    } else if (In(type, {77, 79, 81, 82, 83, 108})) {
        left(o);
        top(o);
    } else if (In(type, {78, 104})) {
        right(2 * o);
        top(o);
    } else if (In(type, {19, 99})) {
        // These two types discard the bounds passed in and start again from the sorted box. Type
        // 99 then adds an eighth of the side at both ends, 100 for a width of 800.
        l = std::min(f.x1, f.x2), rt = std::max(f.x1, f.x2), tp = std::min(f.y1, f.y2),
        bt = std::max(f.y1, f.y2);
        if (type == 99) {
            const int64_t ex = Abs(f.dx) / 8, ey = Abs(f.dy) / 8;
            l -= ex, rt += ex, tp -= ey, bt += ey;
        }
    } else if (type == 95) {
        const int64_t height = bt - tp;
        f.y2 < f.y1 ? tp -= height : bt += height;
    }
    bounds = {ClampToInt(l), ClampToInt(tp), ClampToInt(rt), ClampToInt(bt)};
}

namespace {

// The arc handles of the arc and the circular arrow come from their outlines on the box.
std::vector<PathPoint> OutlineOnBox(const PresetShapeRecord& r) {
    // The outline is relative to the first corner, hence the shift by x1 and y1. If it cannot be
    // built or is not a path, the empty list makes GetPresetShapeHandles report no handles.
    auto g = CVelmarBasicShape::CreateGeometry(r.type, {r.x1, r.y1, r.x2, r.y2}, r.adjust.data());
    PresetOutline o;
    if (!g || g->BuildOutline(0, o) != kPartPath) return {};
    for (auto& q : o.points) {
        q.x = ClampToInt(int64_t{q.x} + r.x1);
        q.y = ClampToInt(int64_t{q.y} + r.y1);
    }
    return o.points;
}

}  // namespace

int GetPresetShapeHandles(const PresetShapeRecord* r, std::array<POINT, 3>& out) {
    if (!r || r->kind != 24) return 0;
    const Frame f(*r);
    const auto& a = r->adjust;
    const int type = r->type;
    int n = 0;
    // There is no range check here, so a branch may place at most three points.
    auto put = [&](int64_t x, int64_t y) { out[static_cast<size_t>(n++)] = Pt(x, y); };
    const int64_t ax = Abs(f.dx), ay = Abs(f.dy);
    const int64_t sx = f.dx < 0 ? -1 : 1, sy = f.dy < 0 ? -1 : 1;
    if (In(type, {2, 10, 11, 21, 84, 185})) {
        // The distance is a fraction of the shorter side laid along the longer one: 5400 in a 1000
        // by 400 box puts the handle 100 from the first edge. The first branch of MoveOrdinary is
        // the inverse.
        if (ax >= ay)
            put(f.x1 + sx * MulDiv(a[0], ay, 21600), f.y1 - f.oy);
        else
            put(f.x1 - f.ox, f.y1 + sy * MulDiv(a[0], ax, 21600));
    } else if (In(type, {5, 7, 9, 15, 55})) {
        put(f.X(a[0]), f.y1 - f.oy);
    } else if (In(type, {8, 65})) {
        put(f.X(a[0]), f.y2 + f.oy);
    } else if (In(type, {13, 61, 62, 63, 66, 69, 70, 91, 93, 94, 106}) || (type >= 41 && type <= 52) ||
               (type >= 178 && type <= 181)) {
        put(f.X(a[0]), f.Y(a[1]));
    } else if (In(type, {16, 186})) {
        if (ax >= ay)
            put(f.x1 - f.ox, f.Y(a[0]));
        else
            put(f.X(a[0]), f.y1 - f.oy);
    } else if (type == 19) {
        // The path's end comes first, so handle 1 belongs to adjust 1 and handle 2 to adjust 0.
        // Type 99 below lists the path's start first and pairs them the other way round.
        const auto p = OutlineOnBox(*r);
        if (p.empty()) return 0;
        put(p.back().x, p.back().y);
        put(p.front().x, p.front().y);
    } else if (In(type, {22, 96})) {
        put(f.xm(), f.Y(a[0]));
    } else if (In(type, {23, 57, 58, 59, 60, 92, 183, 184, 187})) {
        put(f.X(a[0]), f.ym());
    } else if (In(type, {53, 54})) {
        put(f.X(a[0]), type == 53 ? f.y2 + f.oy : f.y1 - f.oy);
        put(f.xm(), f.Y(a[1]));
    } else if (In(type, {64, 188})) {
        put(f.x1 - f.ox, f.Y(a[0]));
        put(f.X(a[1]), f.y2 + f.oy);
    } else if (In(type, {67, 68})) {
        put(f.X(a[1]), f.Y(a[0]));
    } else if (In(type, {76, 89, 90, 182})) {
        put(f.X(a[0]), f.y1 - f.oy);
        put(f.X(a[1]), f.Y(a[2]));
    } else if (In(type, {77, 78, 81})) {
        put(f.X(a[0]), f.y1 - f.oy);
        put(type == 78 ? f.x2 + f.ox : f.x1 - f.ox, f.Y(a[1]));
        put(f.X(a[2]), f.Y(a[3]));
    } else if (In(type, {79, 82, 83, 80})) {
        put(f.x1 - f.ox, f.Y(a[0]));
        put(f.X(a[1]), type == 80 ? f.y2 + f.oy : f.y1 - f.oy);
        put(f.X(a[3]), f.Y(a[2]));
    } else if (In(type, {85, 86})) {
        put(type == 85 ? f.x1 - f.ox : f.x2 + f.ox, f.Y(a[0]));
    } else if (In(type, {87, 88})) {
        put(f.xm(), f.Y(a[0]));
        put(type == 87 ? f.x1 - f.ox : f.x2 + f.ox, f.Y(a[1]));
    } else if (type == 95) {
        // Adjust 1 holds the radius in its low 16 bits as a signed fraction of the width, and
        // adjust 0 whole degrees in its high half. 90 degrees are passed on as 2700 tenths, and
        // 5400 on a width of 800 gives a radius of 200. The point is found on a circle, mirrored
        // for a backward box, and its y then squeezed by height over width.
        const int64_t radius = MulDiv(ax, static_cast<int16_t>(a[1] & 0xFFFF), 21600);
        POINT p = GetPolarPoint(ClampToInt(3600 - 10 * (int64_t{a[0]} >> 16)), ClampToInt(radius));
        int64_t px = p.x, py = p.y;
        if (f.dx < 0) px = -px;
        if (f.dy < 0) py = -py;
        py = MulDiv(py, ay, ax);
        put(f.xm() + px, f.ym() + py);
    } else if (In(type, {97, 98})) {
        if (type == 97)
            put(f.x1 - f.ox, f.y1 + MulDiv(a[0], f.dy, 43200));
        else
            put(f.x1 + MulDiv(a[0], f.dx, 43200), f.y1 - f.oy);
    } else if (type == 99) {
        const auto p = OutlineOnBox(*r);
        if (p.empty()) return 0;
        put(p.front().x, p.front().y);
        // The inner arc ends just before the point that closes the path.
        const PathPoint& last =
            p.size() >= 2 && p.back().flags == preset::kEndClosedPath ? p[p.size() - 2] : p.back();
        put(last.x, last.y);
    } else if (In(type, {102, 103})) {
        const int64_t x = type == 102 ? f.x2 + f.ox : f.x1 - f.ox;
        put(x, f.Y(a[0]));
        put(x, f.Y(a[1]));
        put(f.X(a[2]), f.y2 + f.oy);
    } else if (In(type, {104, 105})) {
        const int64_t y = type == 104 ? f.y1 - f.oy : f.y2 + f.oy;
        put(f.X(a[0]), y);
        put(f.X(a[1]), y);
        put(f.x2 + f.ox, f.Y(a[2]));
    } else if (In(type, {107, 108})) {
        put(f.X(a[0]), type == 107 ? f.y2 + f.oy : f.y1 - f.oy);
        put(f.xm(), f.Y(a[1]));
        put(f.x1 - f.ox, f.Y(a[2]));
    }
    return n;
}

namespace {

enum Axis { kX, kY };

// One drag: changed values are collected and written together under apply.
class Drag {
  public:
    Drag(PresetShapeRecord& r, POINT p, bool apply) : r_(r), f_(r), p_(p), apply_(apply) {}

    int64_t a(size_t i) const { return r_.adjust[i]; }

    // The usual rule: the distance from the first edge, in 21600 (or 43200) units, within low..high.
    void Set(size_t index, Axis axis, int64_t low, int64_t high, int64_t scale = 21600) {
        // A backward box is measured from its first edge the other way, so the distance is
        // positive inside it too. In a box from 100 to 1100 a pointer at 350 gives 5400.
        const bool x = axis == kX;
        const int64_t first = x ? f_.x1 : f_.y1, reversed = x ? f_.x2 < f_.x1 : f_.y2 < f_.y1;
        const int64_t pos = x ? p_.x : p_.y;
        const int64_t size = Abs(x ? f_.dx : f_.dy);
        int64_t v = ScaleClamped(reversed ? first - pos : pos - first, scale, size);
        ClampValue(v, low, high);
        Store(index, v);
    }
    // A value stored without clamping.
    void Store(size_t index, int64_t v) {
        const int32_t value = ClampToInt(v);
        // An equal value does not count as a change, so with apply false changed() tells what a
        // drag would do while the record stays as it is.
        if (value == r_.adjust[index]) return;
        changed_ = true;
        if (apply_) r_.adjust[index] = value;
    }
    bool changed() const { return changed_; }
    const Frame& frame() const { return f_; }
    POINT point() const { return p_; }
    bool apply() const { return apply_; }
    PresetShapeRecord& record() { return r_; }
    void Reframe() { f_ = Frame(r_); }

  private:
    PresetShapeRecord& r_;
    // A copy taken at construction that does not follow MoveBox; the callout routines therefore
    // measure again from the record's corners after moving the box.
    Frame f_;
    POINT p_;
    bool apply_;
    bool changed_ = false;
};

// The point's angle about the box centre in 16.16 degrees as the arc shapes store it.
int64_t ArcAngleValue(const Frame& f, POINT p, bool blockArc) {
    const int64_t ax = Abs(f.dx), ay = Abs(f.dy);
    // Stretching y by width over height turns the ellipse in the box into a circle before the
    // angle is taken; a flat box counts as no vertical offset. The result is whole degrees, which
    // callers multiply by 65536.
    const int64_t oy = ay == 0 ? 0 : MulDiv(int64_t{p.y} - f.ym(), ax, ay);
    const POINT c = Pt(f.xm(), f.ym()), q = Pt(f.xm() + (int64_t{p.x} - f.xm()), f.ym() + oy);
    const int64_t d = RoundHalfAway(base::GetLinePointAngle(c, q) / 10.0);
    const bool mirrored = f.dx < 0;
    if (blockArc) {
        int64_t deg = mirrored ? 180 + d : 360 - d;
        return ((deg % 360) + 360) % 360;
    }
    // Values from 0 to 179 are negated and others also get a full turn added, so 90 gives -90 and
    // 270 gives 90. A mirrored box reflects the angle first: 0 becomes 540 and ends as -180.
    const int64_t dd = mirrored ? 540 - d : d;
    int64_t deg = -dd;
    if (dd < 0 || dd > 179) deg += 360;
    return deg;
}

// The point's distance from the centre in 21600 units of the width.
int64_t CentreDistance(const Frame& f, POINT p) {
    const int64_t ax = Abs(f.dx);
    if (ax == 0) return 0;
    const int64_t d = GetVectorLength(int64_t{p.x} - f.xm(), int64_t{p.y} - f.ym());
    return std::clamp<int64_t>(MulDiv(d, 21600, ax), 0, 10799);
}

// Tail position in 21600 units of the box; an axis without size gives the stored value back.
int64_t TailUnits(int64_t pos, int64_t first, int64_t size, int64_t stored) {
    if (size == 0) return stored;
    // Not held to the box, because a tail may lie outside it: 250 before the first edge of a box
    // 1000 wide gives -5400. The size is passed as an unsigned length.
    return preset::T(std::round(double(pos - first) * 21600 / double(size)));
}

void MoveBox(PresetShapeRecord& r, int64_t dx, int64_t dy) {
    r.x1 = ClampToInt(r.x1 + dx), r.x2 = ClampToInt(r.x2 + dx);
    r.y1 = ClampToInt(r.y1 + dy), r.y2 = ClampToInt(r.y2 + dy);
}

void MoveCalloutHandle(Drag& d) {
    PresetShapeRecord& r = d.record();
    const POINT p = d.point();
    const int64_t ax = Abs(d.frame().dx), ay = Abs(d.frame().dy);
    d.Store(1, TailUnits(p.y, r.y1, ay, r.adjust[1]));
    int64_t m = TailUnits(p.x, r.x1, ax, r.adjust[0]);
    if (m != r.adjust[0] && d.apply() && ax > 0) {
        // The box jumps over the tail once the pointer is less than 1800 from the side it was on,
        // which the old sign of adjust 0 tells. With x1 = 0, width 3600 and the pointer at -900, m
        // is -5400, above the limit of -10800, so the box moves left by 7200 and m becomes 37800.
        // That is past the 32400 below which it would jump back.
        const int64_t jump = ax + 3600;
        if (r.adjust[0] < 0 && m > -(1800 * 21600) / ax) {
            MoveBox(r, -jump, 0);
            m = TailUnits(p.x, r.x1, ax, m);
        } else if (r.adjust[0] >= 0 && m < (ax + 1800) * 21600 / ax) {
            MoveBox(r, jump, 0);
            m = TailUnits(p.x, r.x1, ax, m);
        }
    }
    d.Store(0, m);
}

void MoveCallout3Handle(Drag& d) {
    PresetShapeRecord& r = d.record();
    const POINT p = d.point();
    const int64_t ax = Abs(d.frame().dx), ay = Abs(d.frame().dy);
    d.Store(1, TailUnits(p.y, r.y1, ay, r.adjust[1]));
    int64_t m = TailUnits(p.x, r.x1, ax, r.adjust[0]);
    if (m != r.adjust[0] && d.apply() && ax > 0) {
        // The two values of adjust 2, -7200 and 28800, are 36000 units or five thirds of the width
        // apart. Moving the box by that much the opposite way leaves the point they stand for in
        // place, within truncation, while the box changes sides.
        const int64_t s = preset::T(double(ax) * 1.6666666666666665);
        if (r.adjust[2] < 0 && m < -7200) {
            MoveBox(r, -s, 0);
            r.adjust[2] = 28800;
            m = TailUnits(p.x, r.x1, ax, m);
        } else if (r.adjust[2] >= 0 && m > 28800) {
            MoveBox(r, s, 0);
            r.adjust[2] = -7200;
            m = TailUnits(p.x, r.x1, ax, m);
        }
    }
    d.Store(0, m);
}

// The right-angled line: the tail end moves along the line's axis and may carry the box across it;
// across the line the tail and the fixed end move together, so the line keeps its direction.
void MoveCallout90Handle(Drag& d) {
    PresetShapeRecord& r = d.record();
    const POINT p = d.point();
    const bool horizontal = r.adjust[1] == r.adjust[3];
    const size_t along = horizontal ? 0 : 1, fixed = horizontal ? 2 : 3;
    const size_t across = horizontal ? 1 : 0, acrossFixed = horizontal ? 3 : 2;
    auto first = [&](bool x) { return int64_t{x ? r.x1 : r.y1}; };
    auto size = [&](bool x) { return Abs(x ? int64_t{r.x2} - r.x1 : int64_t{r.y2} - r.y1); };
    const bool alongX = horizontal;
    const int64_t pa = alongX ? p.x : p.y, pc = alongX ? p.y : p.x;
    int64_t m = TailUnits(pa, first(alongX), size(alongX), r.adjust[along]);
    if (m != r.adjust[along] && d.apply() && size(alongX) > 0) {
        const int64_t s = size(alongX);
        const int64_t lo = first(alongX), hi = lo + s;
        int64_t shift = 0;
        // When the tail passes the fixed end, the box moves by its size less 3600: one from 0 to
        // 10000 goes to 6400..16400 or to -6400..3600. The fixed end is then mirrored to the other
        // side of the box, and the tail is measured again from the new corner.
        if (r.adjust[along] < r.adjust[fixed] && m > r.adjust[fixed])
            shift = (hi - 3600) - lo;
        else if (r.adjust[along] > r.adjust[fixed] && m < r.adjust[fixed])
            shift = (lo + 3600) - hi;
        if (shift != 0) {
            MoveBox(r, alongX ? shift : 0, alongX ? 0 : shift);
            m = TailUnits(pa, first(alongX), s, m);
            r.adjust[fixed] = ClampToInt(21600 - int64_t{r.adjust[fixed]});
        }
    }
    d.Store(along, m);
    // Both ends get the same value. If they differed by even one unit, the equality test at the
    // top would take the line for a vertical one on the next drag.
    const int64_t n = TailUnits(pc, first(!alongX), size(!alongX), r.adjust[across]);
    if (n != r.adjust[across]) {
        d.Store(across, n);
        d.Store(acrossFixed, n);
    }
}

void MoveOrdinary(Drag& d, int type, int handle) {
    const Frame& f = d.frame();
    auto a = [&d](size_t i) { return d.a(i); };
    const bool h1 = handle == 1, h2 = handle == 2, h3 = handle == 3;
    if (In(type, {2, 10, 11, 21, 84, 185})) {
        // Measured along the longer side against the shorter one, from the first edge.
        const int64_t ax = Abs(f.dx), ay = Abs(f.dy);
        const bool alongX = ax >= ay;
        const int64_t first = alongX ? f.x1 : f.y1;
        const bool reversed = alongX ? f.dx < 0 : f.dy < 0;
        int64_t pos = alongX ? d.point().x : d.point().y;
        pos = reversed ? std::min(pos, first) : std::max(pos, first);
        // Divides by the shorter side, so 100 along a 1000 by 400 box gives 5400, and the cap of
        // 10800 is half that side.
        int64_t v = ScaleClamped(Abs(pos - first), 21600, std::min(ax, ay));
        ClampValue(v, 0, 10800);
        d.Store(0, v);
    } else if (In(type, {5, 7, 15, 55})) {
        d.Set(0, kX, 0, 21600);
    } else if (In(type, {8, 9, 23})) {
        d.Set(0, kX, 0, 10800);
    } else if (In(type, {13, 66, 94})) {
        d.Set(0, kX, 0, 21600), d.Set(1, kY, 0, 10800);
    } else if (In(type, {67, 68})) {
        d.Set(1, kX, 0, 10800), d.Set(0, kY, 0, 21600);
    } else if (In(type, {69, 70})) {
        d.Set(0, kX, 0, 10800), d.Set(1, kY, 0, 10800);
    } else if (type == 16) {
        Abs(f.dx) < Abs(f.dy) ? d.Set(0, kX, 0, 21600) : d.Set(0, kY, 0, 21600);
    } else if (type == 186) {
        Abs(f.dx) < Abs(f.dy) ? d.Set(0, kX, 0, 5400) : d.Set(0, kY, 0, 5400);
    } else if (type == 19) {
        if (h1 || h2) d.Store(h1 ? 1 : 0, ArcAngleValue(f, d.point(), false) * 65536);
    } else if (In(type, {22, 85, 86})) {
        d.Set(0, kY, 0, 10800);
    } else if (In(type, {53, 54})) {
        if (h1) d.Set(0, kX, 2700, 8100);
        if (h2) type == 53 ? d.Set(1, kY, 0, 7200) : d.Set(1, kY, 14400, 21600);
    } else if (type == 57) {
        d.Set(0, kX, 0, 7200);
    } else if (In(type, {58, 59, 60, 92, 187})) {
        d.Set(0, kX, 0, 10800);
    } else if (In(type, {64, 188})) {
        if (h1) d.Set(0, kY, 0, 4459);
        if (h2) d.Set(1, kX, 8640, 12960);
    } else if (type == 65) {
        d.Set(0, kX, 10800, 21600);
    } else if (In(type, {76, 182})) {
        // Neighbouring adjusts limit one another so that dragged parts do not cross. For type 76
        // the order is adjust 2, adjust 0, adjust 1; type 182 lets adjust 2 go up to adjust 1.
        if (h1) d.Set(0, kX, a(2), a(1));
        if (h2) d.Set(1, kX, a(0), 10800), d.Set(2, kY, 0, type == 76 ? a(0) : a(1));
    } else if (type == 77) {
        if (h1) d.Set(0, kX, a(2), 21600);
        if (h2) d.Set(1, kY, 0, a(3));
        if (h3) d.Set(2, kX, 0, a(0)), d.Set(3, kY, a(1), 10800);
    } else if (type == 78) {
        if (h1) d.Set(0, kX, 0, a(2));
        if (h2) d.Set(1, kY, 0, a(3));
        if (h3) d.Set(2, kX, a(0), 21600), d.Set(3, kY, a(1), 10800);
    } else if (type == 79) {
        if (h1) d.Set(0, kY, a(2), 21600);
        if (h2) d.Set(1, kX, 0, a(3));
        if (h3) d.Set(2, kY, 0, a(0)), d.Set(3, kX, a(1), 10800);
    } else if (type == 80) {
        if (h1) d.Set(0, kY, 0, a(2));
        if (h2) d.Set(1, kX, 0, a(3));
        if (h3) d.Set(2, kY, a(0), 21600), d.Set(3, kX, a(1), 10800);
    } else if (type == 81) {
        if (h1) d.Set(0, kX, a(2), 10800);
        if (h2) d.Set(1, kY, 0, a(3));
        if (h3) d.Set(2, kX, 0, a(0)), d.Set(3, kY, a(1), 10800);
    } else if (type == 82) {
        if (h1) d.Set(0, kY, a(2), 10800);
        if (h2) d.Set(1, kX, 0, a(3));
        if (h3) d.Set(2, kY, 0, a(0)), d.Set(3, kX, a(1), 10800);
    } else if (type == 83) {
        if (h1) d.Set(0, kY, a(2), a(1));
        if (h2) d.Set(1, kX, a(0), a(3));
        if (h3) d.Set(2, kY, 0, a(0)), d.Set(3, kX, a(1), 10800);
    } else if (In(type, {87, 88})) {
        // Both limits express one rule: adjust 1 keeps twice adjust 0 free on either side. With
        // adjust 1 at 10800, adjust 0 stops at 5395; with adjust 0 at 1800, adjust 1 runs from
        // 3600 to 18000.
        if (h1) d.Set(0, kY, 0, std::min({a(1) / 2, (21600 - a(1)) / 2, int64_t{5395}}));
        if (h2) d.Set(1, kY, 2 * a(0), 2 * (10800 - a(0)));
    } else if (In(type, {89, 90})) {
        // One rule seen from both ends: 21600 - a(0) is at least twice 21600 - a(1). Adjust 1 at
        // 18000 stops adjust 0 at 14400, and adjust 0 at 14400 starts adjust 1 at 18000.
        if (h1) d.Set(0, kX, a(2), 2 * a(1) - 21600);
        if (h2) d.Set(1, kX, (a(0) + 21600) / 2, 21600), d.Set(2, kY, 0, a(0));
    } else if (type == 91) {
        d.Set(0, kX, 12427, 21600), d.Set(1, kY, 0, 6079);
    } else if (type == 93) {
        d.Set(0, kX, 3375, 21600), d.Set(1, kY, 0, 10800);
    } else if (type == 95) {
        const int64_t deg = ArcAngleValue(f, d.point(), true);
        d.Store(0, deg * 65536 + (a(0) & 0xFFFF));
        d.Store(1, CentreDistance(f, d.point()));
    } else if (type == 96) {
        d.Set(0, kY, 15510, 17600);
    } else if (In(type, {97, 98})) {
        d.Set(0, type == 97 ? kY : kX, 0, 5400, 43200);
    } else if (type == 99) {
        if (h1 || h2) d.Store(h1 ? 0 : 1, ArcAngleValue(f, d.point(), false) * 65536);
        if (h2) d.Store(2, CentreDistance(f, d.point()));
    } else if (In(type, {102, 103})) {
        if (h1) d.Set(0, kY, 10800, 2 * a(1) - 21600);
        if (h2) d.Set(1, kY, 21600 - (21600 - a(0)) / 2, 21600);
        if (h3) type == 102 ? d.Set(2, kX, 21600 - a(0), 21600) : d.Set(2, kX, 0, a(0));
    } else if (In(type, {104, 105})) {
        if (h1) d.Set(0, kX, 10800, 2 * a(1) - 21600);
        if (h2) d.Set(1, kX, 21600 - (21600 - a(0)) / 2, 21600);
        if (h3) type == 105 ? d.Set(2, kY, 21600 - a(0), 21600) : d.Set(2, kY, 0, a(0));
    } else if (type == 107) {
        if (h1) d.Set(0, kX, 2700, 8100);
        // Types 107 and 108 have these ranges mirrored: 18900 in adjust 2 lets adjust 1 run from
        // 2700 to 5400 here, and 2700 lets it run from 16200 to 18900 there.
        if (h2) d.Set(1, kY, 21600 - a(2), 2 * (21600 - a(2)));
        if (h3) d.Set(2, kY, 21600 - a(1), 20925);
    } else if (type == 108) {
        if (h1) d.Set(0, kX, 2700, 8100);
        if (h2) d.Set(1, kY, 2 * (10800 - a(2)), 21600 - a(2));
        if (h3) d.Set(2, kY, 675, 21600 - a(1));
    } else if (type == 183) {
        d.Set(0, kX, 2700, 10125);
    } else if (type == 184) {
        d.Set(0, kX, 0, 18900);
    }
}

}  // namespace

// Returns 1 if an adjust changes, or would change when apply is false, and 0 otherwise, also for a
// null record or another kind. Under apply a callout drag can move the box as well.
int MovePresetShapeHandle(PresetShapeRecord* r, POINT point, int handle, bool apply) {
    if (!r || r->kind != 24) return 0;
    Drag d(*r, point, apply);
    switch (PresetShapeSpecialIndex(r->type)) {
        case 0: {
            const Frame& f = d.frame();
            d.Store(0, TailUnits(point.x, f.x1, Abs(f.dx), r->adjust[0]));
            d.Store(1, TailUnits(point.y, f.y1, Abs(f.dy), r->adjust[1]));
            break;
        }
        case 1:
            if (handle == 1) MoveCallout90Handle(d);
            break;
        case 2:
        case 3:
            if (handle == 1) MoveCalloutHandle(d);
            break;
        case 4:
            if (handle == 1) MoveCallout3Handle(d);
            break;
        default:
            MoveOrdinary(d, r->type, handle);
            break;
    }
    return d.changed() ? 1 : 0;
}

}  // namespace geometry
