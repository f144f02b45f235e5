/*
 * Builds the outline of a line object with a width, its end shapes, caps and dashes, as flagged
 * path points. BuildLineStrokeOutline shortens the line to make room for the end shapes, then has
 * StrokeWriter go round it: start, dash breaks found with PointAtDistance, end, and back to the
 * first point. End shapes come from two tables in units of 1/2000 of the line width, and are
 * scaled and turned when written. The object's transform is applied last, to the added points
 * only. EstimateLineOutlinePoints gives a point count from the same dash patterns.
 */
#include "geometry/linestroke.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/transform.h"

namespace geometry {

namespace {

// Lengths alternate dash and gap in multiples of the line width, and only the first count entries
// are valid. Every count is even, so a pattern that wraps starts again with a dash.
struct DashRow {
    int count;
    std::array<int, 6> lengths;
};
// Row i belongs to line style i + 2. The last ten rows repeat the dashes of the first ten with
// gaps of 4 instead of 2.
constexpr DashRow kDashes[20] = {
    {4, {1, 2, 1, 2}},       {4, {1, 2, 3, 2}},       {4, {3, 2, 3, 2}},       {4, {6, 2, 6, 2}},
    {4, {6, 2, 1, 2}},       {4, {6, 2, 3, 2}},       {6, {1, 2, 3, 2, 1, 2}}, {6, {1, 2, 6, 2, 1, 2}},
    {6, {3, 2, 6, 2, 3, 2}}, {6, {6, 2, 1, 2, 6, 2}}, {4, {1, 4, 1, 4}},       {4, {1, 4, 3, 4}},
    {4, {3, 4, 3, 4}},       {4, {6, 4, 6, 4}},       {4, {6, 4, 1, 4}},       {4, {6, 4, 3, 4}},
    {6, {1, 4, 3, 4, 1, 4}}, {6, {1, 4, 6, 4, 1, 4}}, {6, {3, 4, 6, 4, 3, 4}}, {6, {6, 4, 1, 4, 6, 4}},
};

using Row = std::vector<POINT>;

// Indexed by line end code; row 0 stays empty. Negative x points away from the line and y =
// -1000..1000 spans its width. At width 10 the first arrow is 20 across and its tip lies 15 out.
const std::array<Row, kMaxLineEndCode + 1>& MainRows() {
    static const std::array<Row, kMaxLineEndCode + 1> rows = [] {
        std::array<Row, kMaxLineEndCode + 1> r;
        // A positive bx sets the corners of the base back along the line, and a negative one moves
        // them towards the tip.
        const auto arrow = [](int32_t bx, int32_t h, int32_t tip) {
            return Row{{0, 1000}, {0, -1000}, {bx, -h}, {tip, 0}, {bx, h}};
        };
        const auto box = [](int32_t h) {
            return Row{{0, 1000}, {0, -1000}, {0, -h}, {-2 * h, -h}, {-2 * h, h}, {0, h}};
        };
        r[1] = arrow(0, 2000, -3000);
        r[2] = arrow(0, 2000, -4500);
        r[3] = arrow(0, 2000, -6000);
        r[4] = arrow(0, 3000, -4000);
        r[5] = arrow(0, 3000, -6000);
        r[6] = arrow(0, 3000, -8000);
        r[7] = arrow(0, 4000, -6000);
        r[8] = arrow(0, 4000, -8000);
        r[9] = arrow(0, 4000, -9500);
        r[10] = arrow(1000, 2000, -3000);
        r[11] = arrow(1000, 2000, -4500);
        r[12] = arrow(1500, 3000, -4000);
        r[13] = arrow(1500, 3000, -6000);
        r[14] = arrow(2000, 4000, -6000);
        r[15] = arrow(3000, 4000, -8000);
        r[16] = box(2000);
        r[17] = box(2500);
        r[18] = box(3000);
        r[19] = box(3500);
        r[20] = box(4000);
        r[21] = {{0, 1000},  {0, -1000},    {1000, -2000}, {-1000, -2000},
                 {-3000, 0}, {-1000, 2000}, {1000, 2000}};
        r[22] = {{0, 1000}, {0, -1000}, {1600, -3300}, {-500, -3300}, {-2800, 0}, {-500, 3300}, {1600, 3300}};
        r[23] = {{0, 1000},  {0, -1000},    {1800, -3000}, {-2000, -3000},
                 {-4700, 0}, {-2000, 3000}, {1800, 3000}};
        r[24] = {{0, 1000},  {0, -1000},    {-1000, -2000}, {-3000, -2000},
                 {-1000, 0}, {-3000, 2000}, {-1000, 2000}};
        r[25] = {{0, 1000},  {0, -1000},    {-1600, -3300}, {-3700, -3300},
                 {-1400, 0}, {-3700, 3300}, {-1600, 3300}};
        r[26] = {{0, 1000},  {0, -1000},    {-1800, -3000}, {-5600, -3000},
                 {-2900, 0}, {-5600, 3000}, {-1800, 3000}};
        r[27] = arrow(-1000, 2000, -3000);
        r[28] = arrow(-2000, 3000, -5000);
        r[29] = arrow(-3000, 4000, -7000);
        r[30] = {{0, 1000},  {0, -1000},   {-683, -1780}, {-1700, -2000}, {-2618, -1777}, {-3402, -1036},
                 {-3700, 0}, {-3500, 863}, {-2800, 1661}, {-1700, 2000},  {-683, 1708}};
        r[31] = {{0, 1000},      {0, -1000},     {-525, -1766}, {-1307, -2285}, {-2300, -2500},
                 {-3274, -2291}, {-4094, -1730}, {-4618, -938}, {-4800, 0},     {-4623, 887},
                 {-4107, 1717},  {-3308, 2287},  {-2300, 2500}, {-1273, 2266},  {-524, 1767}};
        r[32] = {{0, 1000},      {0, -1000},     {-600, -2000},  {-1500, -2700},
                 {-2760, -3000}, {-3713, -2847}, {-4586, -2373}, {-5227, -1716},
                 {-5670, -829},  {-5800, 0},     {-5538, 1210},  {-4890, 2121},
                 {-3992, 2719},  {-2761, 3000},  {-1464, 2674},  {-625, 2049}};
        return r;
    }();
    return rows;
}

// Five codes have a shape per variant; the index returned selects their table in Variants(), and
// -1 sends the code to MainRows().
int VariantTable(int code) {
    switch (code) {
        case 9:
            return 0;
        case 15:
            return 1;
        case 22:
            return 2;
        case 29:
            return 3;
        case 31:
            return 4;
        default:
            return -1;
    }
}

using VariantRows = std::array<std::array<Row, kLineEndVariants>, 5>;

VariantRows MakeVariantRows() {
    VariantRows t;
    for (int v = 0; v < kLineEndVariants; ++v) {
        // The variant number encodes two sizes: the remainder by 3 sets the length L and the
        // quotient the half height H. Variant 4 gives L = 5000 and H = 3000.
        const int32_t L = 4000 + 1000 * (v % 3), H = 2000 + 1000 * (v / 3);
        t[0][v] = {{L, -H}, {-2000, 0}, {L, H}};
        t[1][v] = {{2000, 0}, {L, -H}, {-2000, 0}, {L, H}};
        t[2][v] = {{0, 0}, {L, -(H - 50)}, {L, -H}, {-2000, 0}, {L, H}, {L, H - 50}};
        t[3][v] = {{L, 0}, {(L - 2000) / 2, -H}, {-2000, 0}, {(L - 2000) / 2, H}};
        const int32_t c = (L - 2000) / 2;
        // Control point offsets for an ellipse made of four Bezier quarters: about 0.5523 of the
        // half axis, written here as two thirds of (sqrt(2) - 1) times the full axis. L = 4000 has
        // a half axis of 3000 and gives kx = 1656.
        const int32_t kx = TruncToInt((L + 2000) * (std::sqrt(2.0) - 1) * 0.6666666666666666);
        const int32_t ky = TruncToInt(2.0 * H * (std::sqrt(2.0) - 1) * 0.6666666666666666);
        t[4][v] = {{L, 0},       {L, -ky},   {c + kx, -H}, {c, -H},     {c - kx, -H},
                   {-2000, -ky}, {-2000, 0}, {-2000, ky},  {c - kx, H}, {c, H},
                   {c + kx, H},  {L, ky},    {L, 0}};
    }
    return t;
}

// Hands out a mutable reference so that InitOvalLineEnds can rebuild the table in place.
// BuildLineEndShape copies its row, so points already returned are not affected.
VariantRows& Variants() {
    static VariantRows rows = MakeVariantRows();
    return rows;
}

POINT Sum(POINT a, POINT b) {
    return {ClampToInt(int64_t{a.x} + b.x), ClampToInt(int64_t{a.y} + b.y)};
}
POINT Neg(POINT a) {
    return {-a.x, -a.y};
}

// Writes one outline; `subpath` is where the piece being written began.
struct StrokeWriter {
    std::vector<PathPoint>& out;
    size_t subpath = 0;

    void Put(POINT p, uint16_t f) { out.push_back({p.x, p.y, f}); }
    // A piece opens with flag 3 and goes on with 2. This depends on subpath being set to
    // out.size() before the first point of a new piece is written.
    uint16_t FirstFlag() const { return out.size() == subpath ? 3 : 2; }

    // Goes round one line end from p + a to p + c, where a and c are the half-width offsets to
    // either side and b points outwards. Callers choose the three so that the outline keeps its
    // direction. If both cap bits are set, the square one wins.
    void Cap(uint8_t cap, POINT p, POINT a, POINT b, POINT c) {
        const uint16_t first = FirstFlag();
        if (cap & kCapSquare) {
            Put(Sum(Sum(p, a), b), first);
            Put(Sum(Sum(p, b), c), 2);
        } else if (cap & kCapRound) {
            // Gives u plus half of v as the control point of a quarter curve. With u (0, -10) and
            // v (-10, 0) that is (-5, -10).
            const auto half = [&](POINT u, POINT v) {
                return Sum(
                    p, {ClampToInt((2 * int64_t{u.x} + v.x) / 2), ClampToInt((2 * int64_t{u.y} + v.y) / 2)});
            };
            Put(Sum(p, a), first);
            Put(half(a, b), 4);
            Put(half(b, a), 4);
            Put(Sum(p, b), 2);
            Put(half(b, c), 4);
            Put(half(c, b), 4);
            Put(Sum(p, c), 2);
        } else {
            Put(Sum(p, a), first);
            Put(Sum(p, c), 2);
        }
    }

    void Shape(int code, int32_t angle, int32_t w, POINT p) {
        std::vector<POINT> pts;
        BuildLineEndShape(code, pts, -1);
        const double a = angle * kTenthsToRadians;
        const double ca = std::cos(a), sa = std::sin(a);
        for (const POINT& s : pts) {
            // 0.0005 is 1/2000, so a shape coordinate of 1000 becomes half the line width and
            // meets the edge of the stroke.
            const double fx = double(w) * s.x * 0.0005, fy = double(w) * s.y * 0.0005;
            Put(Sum(p, {TruncToInt(ca * fx + sa * fy + 0.5), TruncToInt(-sa * fx + ca * fy + 0.5)}), 2);
        }
    }
};

}  // namespace

void InitOvalLineEnds() {
    Variants() = MakeVariantRows();
}

// An empty span means a solid line. Otherwise the span refers to the constant table and stays
// valid for the whole run of the program.
std::span<const int> GetDashPattern(int style) {
    if (style < 2 || style > 21) return {};
    const DashRow& r = kDashes[style - 2];
    return {r.lengths.data(), static_cast<size_t>(r.count)};
}

// Replaces the contents of out and returns the point count, 0 for code 0 or one beyond the table.
// A negative code mirrors the shape in x, which turns a start shape into one for the far end. An
// unknown variant falls back to the default and does not matter for codes outside the variant
// tables.
int BuildLineEndShape(int code, std::vector<POINT>& out, int variant) {
    out.clear();
    const int c = std::abs(code);
    if (c == 0 || c > kMaxLineEndCode) return 0;
    const int table = VariantTable(c);
    if (table >= 0) {
        if (variant < 0 || variant >= kLineEndVariants) variant = kDefaultLineEndVariant;
        out = Variants()[static_cast<size_t>(table)][static_cast<size_t>(variant)];
    } else {
        out = MainRows()[static_cast<size_t>(c)];
    }
    if (code < 0)
        for (auto& p : out) p.x = -p.x;
    return static_cast<int>(out.size());
}

// Measured in twentieths of the line width, so 20 shortens the line by one full width. Code 0 also
// gives 20, so callers check for an end shape first.
int GetLineEndExtent(int code, int) {
    return std::abs(code) > kMaxLineEndCode ? 0 : 20;
}

// Finds the point d along the way from p1 to p2. For (0, 0) to (30, 40) and d = 10 it is (6, 8).
// False means the line is used up: out is then p2, or left unwritten if both points coincide.
bool PointAtDistance(POINT p1, POINT p2, POINT& out, int64_t d) {
    if (d == 0) {
        out = p1;
        return true;
    }
    if (p1.x == p2.x && p1.y == p2.y) return false;
    const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (d >= TruncToInt64(len)) {
        out = p2;
        return false;
    }
    out = {ClampToInt(p1.x + TruncToInt64(double(d) * dx / len)),
           ClampToInt(p1.y + TruncToInt64(double(d) * dy / len))};
    return true;
}

// Appends to out and returns how many points were added, leaving earlier ones alone. Without end
// shapes, or with zero width, the result is just the two end points, whatever the style.
int BuildLineStrokeOutline(const docmodel::ObjectRecord& obj, std::vector<PathPoint>& out) {
    const auto* data = obj.as<docmodel::LineData>();
    if (obj.kind != 1 || !data) return 0;
    const size_t from = out.size();
    const docmodel::LineRecord& line = data->line;
    const POINT o1{obj.rect.left, obj.rect.top}, o2{obj.rect.right, obj.rect.bottom};
    // Taken from the original end points, before they are moved in for the end shapes, so the
    // transform keeps its centre.
    const POINT centre{ClampToInt((int64_t{o1.x} + o2.x) / 2), ClampToInt((int64_t{o1.y} + o2.y) / 2)};
    const auto finish = [&] {
        std::span<PathPoint> added(out.data() + from, out.size() - from);
        ApplyTransformToPathPoints(added, Get(obj.transform), centre);
        return static_cast<int>(added.size());
    };
    const int32_t w = line.width;
    const int startCode = line.startEnd, endCode = line.endEnd;
    if ((startCode == 0 && endCode == 0) || w == 0) {
        out.push_back({o1.x, o1.y, 3});
        out.push_back({o2.x, o2.y, 26});
        return finish();
    }
    POINT p1 = o1, p2 = o2;
    const int32_t b = GetLinePointAngle(p1, p2);
    int64_t dist = GetDistance(p1, p2);
    bool endShape = false;
    if (startCode) {
        const int64_t s = int64_t{GetLineEndExtent(startCode, 4)} * w / 20;
        // Moving by s - 1 leaves one unit of overlap between the shape and the line.
        p1 = Sum(p1, GetPolarPoint(b, ClampToInt(s - 1)));
        dist -= s;
    }
    if (endCode) {
        const int64_t e = int64_t{GetLineEndExtent(endCode, 4)} * w / 20;
        // The end shape needs room left after the start shape. With width 20 and a distance of 35
        // the start takes 20, and 15 is too little for another 20, so p2 stays and the end is
        // closed flat.
        if (e < dist) {
            p2 = Sum(p2, GetPolarPoint(b + 1800, ClampToInt(e - 1)));
            endShape = true;
        }
    }
    // Half-width offsets seen along the line: N to one side, K backwards and M to the other side.
    // Neg(K) points forwards, as the far caps need.
    const POINT N = GetPolarPoint(b + 900, w / 2), K = GetPolarPoint(b + 1800, w / 2),
                M = GetPolarPoint(b - 900, w / 2);
    StrokeWriter sw{out, out.size()};
    if (startCode) {
        sw.Put(Sum(p1, N), 3);
        sw.Shape(startCode, b, w, p1);
        sw.Put(Sum(p1, M), 2);
    } else {
        sw.Cap(line.cap, p1, N, K, M);
    }
    const std::span<const int> pattern = GetDashPattern(line.style);
    if (!pattern.empty()) {
        size_t k = 0;
        // Steps through the pattern and wraps at its end, so dashes and gaps alternate for as long
        // as the line lasts.
        const auto next = [&] { return int64_t{pattern[k++ % pattern.size()]} * w; };
        int64_t m = next();
        POINT f;
        if (PointAtDistance(p1, p2, f, m)) {
            for (;;) {
                // Here f is the end of a dash. At width 10 and pattern 1, 2, 1, 2 the dashes cover
                // 0..10, 30..40 and 60..70.
                sw.Cap(line.cap, f, M, Neg(K), N);
                const PathPoint first = out[sw.subpath];
                // Repeats the first point of the piece to close it. Inner pieces end with flag
                // 8202, and the last one, after the loop, with 8218.
                out.push_back({first.x, first.y, 8202});
                m += next();
                sw.subpath = out.size();
                // The line ran out within a gap: the new piece is still empty, and the code after
                // the loop opens it at p2.
                if (!PointAtDistance(p1, p2, f, m)) break;
                sw.Cap(line.cap, f, N, K, M);
                m += next();
                // Past the point limit the rest of the line stays one piece.
                if (out.size() - from > static_cast<size_t>(kMaxStrokePoints)) break;
                // The line ran out within a dash: its start is already written, and the code after
                // the loop finishes it at p2.
                if (!PointAtDistance(p1, p2, f, m)) break;
            }
        }
    }
    if (endCode) {
        // FirstFlag is needed because the dash loop may have stopped in a gap, in which case this
        // point opens a piece.
        sw.Put(Sum(p2, M), sw.FirstFlag());
        if (endShape) sw.Shape(-endCode, b, w, p2);
        sw.Put(Sum(p2, N), 2);
    } else {
        sw.Cap(line.cap, p2, M, Neg(K), N);
    }
    const PathPoint first = out[sw.subpath];
    out.push_back({first.x, first.y, 8218});
    return finish();
}

int EstimateLineOutlinePoints(const docmodel::ObjectRecord* obj) {
    if (!obj || obj->kind != 1) return 0;
    const auto* data = obj->as<docmodel::LineData>();
    if (!data) return 0;
    const auto& line = data->line;
    if (line.width == 0) return 2;
    const std::span<const int> pattern = GetDashPattern(line.style);
    const int32_t length = GetDistance({obj->rect.left, obj->rect.top}, {obj->rect.right, obj->rect.bottom});
    if (pattern.empty() || length == 0) return 30;
    int64_t sum = 0;
    for (int v : pattern) sum += v;
    // Counts whole pattern repeats over the full distance, without allowing for end shapes. Length
    // 300 at width 10 with a pattern sum of 6 gives 300 / 60 = 5.
    const int64_t repeats = SafeDiv(length, sum * std::abs(int64_t{line.width}));
    // A dash with two round caps takes 7 + 7 + 1 = 15 points, and one with flat or square caps 2 +
    // 2 + 1 = 5. Gaps are counted as well: 4 entries, 5 repeats and 5 points make 100, plus 30 for
    // the ends.
    const int64_t d = int64_t(pattern.size()) * repeats * ((line.cap & kCapRound) ? 15 : 5);
    // Above kMaxStrokePoints the answer is 0, the same value as for an object that is not a line.
    return d > kMaxStrokePoints ? 0 : static_cast<int>(d + 30);
}

}  // namespace geometry
