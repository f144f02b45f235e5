#include "geometry/bezier.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "docmodel/records.h"
#include "geometry/arcs.h"
#include "geometry/curvefit.h"
#include "geometry/numeric.h"

namespace geometry {
namespace {

constexpr int kRows = 50;

// Cubic Bernstein weights for t = k / 50, times 65536 and truncated. Computed in integers so the
// truncation is exact: w = 65536 x binomial x k^i x (50 - k)^(3 - i) / 50^3.
struct WeightTable {
    std::array<std::array<int64_t, 4>, kRows + 1> w{};
    constexpr WeightTable() {
        for (int64_t k = 0; k <= kRows; ++k) {
            const int64_t j = kRows - k;
            w[k] = {j * j * j * 65536 / 125000, 3 * k * j * j * 65536 / 125000,
                    3 * k * k * j * 65536 / 125000, k * k * k * 65536 / 125000};
        }
    }
};
constexpr WeightTable kTable;

int StepFor(double chord, double fineness) {
    if (!(chord > 4 * fineness)) return 20;
    return static_cast<int>(std::clamp<int64_t>(TruncToInt64(200 * fineness / chord) + 1, 1, kRows));
}

}  // namespace

POINT BezierTablePoint(const Bezier& b, int row) {
    const auto& w = kTable.w[static_cast<size_t>(std::clamp(row, 0, kRows))];
    auto axis = [&w](int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
        return TruncToInt(
            (double(w[0]) * v0 + double(w[1]) * v1 + double(w[2]) * v2 + double(w[3]) * v3 + 32768) / 65536);
    };
    return {axis(b.p[0].x, b.p[1].x, b.p[2].x, b.p[3].x), axis(b.p[0].y, b.p[1].y, b.p[2].y, b.p[3].y)};
}

int FlattenBezierFine(const Bezier& b, std::span<POINT> out, double fineness) {
    if (out.empty()) return 0;
    const double chord = std::hypot(double(b.p[3].x) - b.p[0].x, double(b.p[3].y) - b.p[0].y);
    const int step = StepFor(chord, fineness);
    size_t n = 0;
    out[n++] = b.p[0];
    for (int k = step;; k += step) {
        const int row = std::min(k, kRows);
        if (n == out.size()) break;
        out[n++] = BezierTablePoint(b, row);
        if (row == kRows) break;
    }
    return static_cast<int>(n);
}

void DrawBezierRun(LineSink& sink, int n, std::span<const POINT> points) {
    if (points.empty() || n < 3) return;
    const size_t curves = std::min<size_t>(static_cast<size_t>(n / 3), (points.size() - 1) / 3);
    POINT current = points[0];
    for (size_t c = 0; c < curves; ++c) {
        const Bezier b{{points[3 * c], points[3 * c + 1], points[3 * c + 2], points[3 * c + 3]}};
        const int64_t dx = int64_t{b.p[3].x} - b.p[0].x, dy = int64_t{b.p[3].y} - b.p[0].y;
        const int64_t chord = TruncToInt64(std::sqrt(double(dx) * dx + double(dy) * dy));
        const int step = chord > 4 ? static_cast<int>(std::min<int64_t>(200 / chord + 1, kRows)) : 20;
        for (int k = step;; k += step) {
            const int row = std::min(k, kRows);
            const POINT next = BezierTablePoint(b, row);
            sink.MoveTo(current.x, current.y);
            sink.LineTo(next.x, next.y);
            current = next;
            if (row == kRows) break;
        }
    }
}

bool SegmentsIntersect(POINT a1, POINT a2, POINT b1, POINT b2, POINT& out) {
    const int32_t left = std::max(std::min(a1.x, a2.x), std::min(b1.x, b2.x));
    const int32_t right = std::min(std::max(a1.x, a2.x), std::max(b1.x, b2.x));
    const int32_t top = std::max(std::min(a1.y, a2.y), std::min(b1.y, b2.y));
    const int32_t bottom = std::min(std::max(a1.y, a2.y), std::max(b1.y, b2.y));
    if (left > right || top > bottom) return false;
    POINT x;
    if (!IntersectLines(a1, a2, b1, b2, x)) return false;
    if (x.x < left || x.x > right || x.y < top || x.y > bottom) return false;
    out = x;
    return true;
}

int SplitFlattenedBezierAtLine(const Bezier& b, POINT s1, POINT s2, std::vector<PathPoint>& out,
                               std::vector<int>& ends) {
    POINT r[60];
    const int m = FlattenBezier(b, r);
    if (m < 2) return 0;
    const size_t before = out.size();
    auto total = [&] { return static_cast<int>(out.size() - before); };
    int s = 0;
    for (int i = 0; i + 1 < m; ++i) {
        POINT x;
        if (!SegmentsIntersect(r[i], r[i + 1], s1, s2, x)) continue;
        const POINT saved = r[i + 1];
        r[i + 1] = x;
        FitBezierSegment(std::span<const POINT>(r + s, static_cast<size_t>(i + 2 - s)), out);
        ends.push_back(total());
        r[i] = x;
        r[i + 1] = saved;
        s = i;
    }
    const int rest = m - s;
    if (rest > 2) {
        FitBezierSegment(std::span<const POINT>(r + s, static_cast<size_t>(rest)), out);
        ends.push_back(total());
    } else if (rest == 2 && r[s] != r[s + 1]) {
        out.push_back({r[s].x, r[s].y, kPathLine});
        out.push_back({r[s + 1].x, r[s + 1].y, kPathLine});
        ends.push_back(total());
    }
    return total();
}

int SplitBezierAtLine(std::span<PathPoint, 4> points, POINT s1, POINT s2, int piece) {
    const Bezier b{{{points[0].x, points[0].y},
                    {points[1].x, points[1].y},
                    {points[2].x, points[2].y},
                    {points[3].x, points[3].y}}};
    std::vector<PathPoint> out;
    std::vector<int> ends;
    SplitFlattenedBezierAtLine(b, s1, s2, out, ends);
    if (piece < 0 || static_cast<size_t>(piece) >= ends.size()) return 0;
    const int from = piece == 0 ? 0 : ends[static_cast<size_t>(piece) - 1];
    const int count = ends[static_cast<size_t>(piece)] - from;
    if (count != 2 && count != 4) return 0;
    std::copy_n(out.begin() + from, count, points.begin());
    return count;
}

}  // namespace geometry
