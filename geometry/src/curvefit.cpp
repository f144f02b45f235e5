#include "geometry/curvefit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "docmodel/records.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"

namespace geometry {
namespace {

constexpr double kUnit = 32768.0;  // length of a normalised tangent
constexpr int kMaxPieces = 500;    // evaluated pieces per stroke
constexpr int kCurveLimit = 396;   // a curve is appended only while the output holds fewer
constexpr int kSplitLimit = 392;   // the stroke's break pass stops here

struct Vec {
    int64_t x = 0, y = 0;
};

Vec Sub(POINT a, POINT b) {
    return {int64_t{a.x} - b.x, int64_t{a.y} - b.y};
}
// Integer dot products taken in double: exact for device-pixel ranges, no overflow beyond them.
double Dot(Vec a, Vec b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
}
POINT ToPoint(int64_t x, int64_t y) {
    return {ClampToInt(x), ClampToInt(y)};
}

Vec Normalize(Vec v) {
    double len = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
    if (!(len > 0)) return {};
    return {TruncToInt64(v.x * kUnit / len), TruncToInt64(v.y * kUnit / len)};
}

// A tangent (length 32768) scaled to the given length, each component truncated.
Vec Scale(Vec t, double length) {
    return {TruncToInt64(t.x * length / kUnit), TruncToInt64(t.y * length / kUnit)};
}

POINT Along(POINT p, Vec t, double length) {
    Vec s = Scale(t, length);
    return ToPoint(p.x + s.x, p.y + s.y);
}

// de Casteljau on integer control points, each step truncated.
Vec BezierAt(int degree, const Vec* ctrl, double u) {
    Vec q[4];
    std::copy(ctrl, ctrl + degree + 1, q);
    for (int i = 1; i <= degree; ++i)
        for (int j = 0; j <= degree - i; ++j)
            q[j] = {TruncToInt64(u * q[j + 1].x + (1 - u) * q[j].x),
                    TruncToInt64(u * q[j + 1].y + (1 - u) * q[j].y)};
    return q[0];
}

double B0(double u) {
    return (1 - u) * (1 - u) * (1 - u);
}
double B1(double u) {
    return 3 * u * (1 - u) * (1 - u);
}
double B2(double u) {
    return 3 * u * u * (1 - u);
}
double B3(double u) {
    return u * u * u;
}

class Fitter {
  public:
    Fitter(std::span<const POINT> p, std::span<PathPoint> out) : p_(p), out_(out) {}

    int count() const { return count_; }
    void Add(POINT pt, uint16_t flags) {
        if (count_ < static_cast<int>(out_.size())) out_[count_++] = {pt.x, pt.y, flags};
    }

    Vec LeftTangent(size_t i) const { return Normalize(Sub(p_[i + 1], p_[i])); }
    Vec RightTangent(size_t i) const { return Normalize(Sub(p_[i - 1], p_[i])); }
    Vec CentreTangent(size_t i) const {
        Vec a = Sub(p_[i - 1], p_[i]), b = Sub(p_[i], p_[i + 1]);
        return Normalize({(a.x + b.x) / 2, (a.y + b.y) / 2});
    }

    void FitCubic(size_t first, size_t last, Vec t1, Vec t2, int64_t error) {
        if (last == first + 1) {
            double half = GetDistance(p_[first], p_[last]) / 2;
            bez_ = {p_[first], Along(p_[first], t1, half), Along(p_[last], t2, half), p_[last]};
            Append();
            return;
        }
        std::vector<double> u = ChordParameters(first, last);
        GenerateBezier(first, last, u, t1, t2);
        size_t split = 0;
        double err = MaxError(first, last, u, split);
        if (++pieces_ > kMaxPieces || TruncToInt64(err) < error) {
            Append();
            return;
        }
        if (err < static_cast<double>(error) * error) {
            for (int round = 0; round < 4; ++round) {
                Reparameterize(first, last, u);
                GenerateBezier(first, last, u, t1, t2);
                err = MaxError(first, last, u, split);
                if (err < error) {
                    Append();
                    return;
                }
            }
        }
        Vec tc = CentreTangent(split);
        FitCubic(first, split, t1, tc, error);
        FitCubic(split, last, {-tc.x, -tc.y}, t2, error);
    }

    // One least-squares Bezier with fixed end tangents, left in bez_.
    void GenerateBezier(size_t first, size_t last, const std::vector<double>& u, Vec t1, Vec t2) {
        POINT a = p_[first], b = p_[last];
        double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
        for (size_t k = 0; k < u.size(); ++k) {
            double w0 = B0(u[k]), w1 = B1(u[k]), w2 = B2(u[k]), w3 = B3(u[k]);
            Vec a1 = Scale(t1, w1 * kUnit), a2 = Scale(t2, w2 * kUnit);
            auto part = [](int32_t v, double w) { return TruncToInt64(v * w); };
            POINT pk = p_[first + k];
            Vec tmp{pk.x - (part(a.x, w0) + part(a.x, w1) + part(b.x, w2) + part(b.x, w3)),
                    pk.y - (part(a.y, w0) + part(a.y, w1) + part(b.y, w2) + part(b.y, w3))};
            c00 += (Dot(a1, a1));
            c01 += (Dot(a1, a2));
            c11 += (Dot(a2, a2));
            x0 += (Dot(a1, tmp));
            x1 += (Dot(a2, tmp));
        }
        double det = c00 * c11 - c01 * c01;
        if (det == 0) det = c00 * c11 * 3.0517578125e-16;
        if (det != 0) {
            double alpha1 = (x0 * c11 - x1 * c01) / det;
            double alpha2 = (c00 * x1 - c01 * x0) / det;
            if (alpha1 >= 0 && alpha1 <= 1 && alpha2 >= 0 && alpha2 <= 1) {
                bez_ = {a, Along(a, t1, alpha1 * kUnit), Along(b, t2, alpha2 * kUnit), b};
                return;
            }
        }
        double third = GetDistance(a, b) / 3;
        bez_ = {a, Along(a, t1, third), Along(b, t2, third), b};
    }

    std::vector<double> ChordParameters(size_t first, size_t last) const {
        std::vector<double> u(last - first + 1, 0.0);
        for (size_t k = 1; k < u.size(); ++k) u[k] = u[k - 1] + GetDistance(p_[first + k], p_[first + k - 1]);
        double total = u.back();
        for (size_t k = 1; k < u.size(); ++k)
            // A run of coincident points has no length to measure; spread it evenly instead of dividing by 0.
            u[k] = total > 0 ? u[k] / total : static_cast<double>(k) / static_cast<double>(u.size() - 1);
        return u;
    }

    double MaxError(size_t first, size_t last, const std::vector<double>& u, size_t& split) const {
        std::array<Vec, 4> ctrl = Controls();
        double worst = 0;
        split = (last - first + 1) / 2;
        for (size_t k = first + 1; k < last; ++k) {
            Vec q = BezierAt(3, ctrl.data(), u[k - first]);
            Vec d{q.x - p_[k].x, q.y - p_[k].y};
            double dist = Dot(d, d);
            if (dist >= worst) {
                worst = dist;
                split = k;
            }
        }
        return worst;
    }

    void Reparameterize(size_t first, size_t last, std::vector<double>& u) const {
        std::array<Vec, 4> q = Controls();
        Vec q1[3], q2[2];
        for (int i = 0; i < 3; ++i) q1[i] = {3 * (q[i + 1].x - q[i].x), 3 * (q[i + 1].y - q[i].y)};
        for (int i = 0; i < 2; ++i) q2[i] = {2 * (q1[i + 1].x - q1[i].x), 2 * (q1[i + 1].y - q1[i].y)};
        for (size_t k = first; k <= last; ++k) {
            double& t = u[k - first];
            Vec qu = BezierAt(3, q.data(), t), q1u = BezierAt(2, q1, t), q2u = BezierAt(1, q2, t);
            Vec diff{qu.x - p_[k].x, qu.y - p_[k].y};
            double num = (Dot(diff, q1u));
            double den = (Dot(q1u, q1u)) + (Dot(diff, q2u));
            if (den != 0) t -= num / den;
        }
    }

    const std::array<POINT, 4>& bezier() const { return bez_; }

  private:
    std::array<Vec, 4> Controls() const {
        std::array<Vec, 4> c;
        for (int i = 0; i < 4; ++i) c[i] = {bez_[i].x, bez_[i].y};
        return c;
    }

    void Append() {
        if (count_ >= kCurveLimit || count_ + 3 > static_cast<int>(out_.size())) return;
        Add(bez_[1], kPathControl);
        Add(bez_[2], kPathControl);
        Add(bez_[3], kPathLine);
    }

    std::span<const POINT> p_;
    std::span<PathPoint> out_;
    int count_ = 0;
    int pieces_ = 0;
    std::array<POINT, 4> bez_{};
};

}  // namespace

int FitCurveToStroke(std::span<const POINT> p, int32_t error, int32_t breakDistance, int mode,
                     std::span<PathPoint> out) {
    if (p.empty() || out.empty()) return 0;
    Fitter fit(p, out);
    const size_t n = p.size();
    fit.Add(p[0], kPathLine);
    size_t s = 0;
    if (mode == 1) {
        for (size_t i = 0; i + 1 < n && fit.count() < kSplitLimit; ++i) {
            if (GetDistance(p[i], p[i + 1]) < breakDistance) continue;
            int64_t runLength = 0;
            for (size_t k = s; k < i; ++k) runLength += GetDistance(p[k], p[k + 1]);
            if (runLength > 4) fit.FitCubic(s, i, fit.LeftTangent(s), fit.RightTangent(i), error);
            fit.Add(p[i + 1], kPathLine);
            s = i + 1;
        }
    }
    if (s + 1 >= n) return fit.count();
    if (n - s < 3) {
        for (size_t k = s + 1; k < n; ++k) fit.Add(p[k], kPathLine);
    } else {
        fit.FitCubic(s, n - 1, fit.LeftTangent(s), fit.RightTangent(n - 1), error);
    }
    return fit.count();
}

int FitCubicBezier(std::span<const POINT> p, POINT out[4]) {
    if (p.empty()) return 0;
    out[0] = p[0];
    if (p.size() <= 2) {
        out[1] = p.back();
        return 2;
    }
    if (p.size() == 3) {
        out[1] = out[2] = p[1];
        out[3] = p[2];
        return 4;
    }
    Fitter fit(p, {});
    const size_t last = p.size() - 1;
    fit.GenerateBezier(0, last, fit.ChordParameters(0, last), fit.LeftTangent(0), fit.RightTangent(last));
    std::copy(fit.bezier().begin(), fit.bezier().end(), out);
    return 4;
}

int FitBezierSegment(std::span<const POINT> points, std::vector<PathPoint>& out) {
    POINT b[4];
    int n = FitCubicBezier(points, b);
    if (n == 2) {
        out.push_back({b[0].x, b[0].y, kPathLine});
        out.push_back({b[1].x, b[1].y, kPathLine});
    } else if (n == 4) {
        const uint16_t flags[4] = {kPathLine, kPathControl, kPathControl, kPathLine};
        for (int i = 0; i < 4; ++i) out.push_back({b[i].x, b[i].y, flags[i]});
    }
    return n;
}

}  // namespace geometry
