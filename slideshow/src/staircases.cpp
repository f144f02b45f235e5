// Diagonal staircases and checkerboards: only what is revealed is drawn, but the whole revealed shape of
// step k on every frame, since the compose bitmap keeps earlier frames.
#include <algorithm>

#include "slideshow/frame_renderers.h"
#include "slideshow/src/frame_copy.h"

namespace slideshow {

using platform::Bitmap;
using platform::Picture;
using slideshow_detail::Frames;
using slideshow_detail::MulDiv;
using slideshow_detail::ScreenCopier;
using slideshow_detail::TextureFiller;

// The divisor is the second argument and the step the third: ScaleTrunc(400, 8, 3) is 150.
int ScaleTrunc(int x, int n, int i) {
    return MulDiv(x, i, n);
}

// The same n divides both axes, so this describes an n by n grid. For 800 x 600 with n 10, column
// 3 and row 2 start at (240, 120).
POINT CellOrigin(int w, int ht, int n, int col, int row) {
    return POINT{MulDiv(w, col, n), MulDiv(ht, row, n)};
}

namespace {

// One piece of a staircase or checkerboard: left, top, width, height.
struct Piece {
    // x can be negative for the staircases growing from the right, and w can exceed the bitmap
    // width for those growing from the left.
    int x, y, w, h;
};

// Both forms walk the same pieces; `sink` takes each one.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

// Row j of a staircase with m steps is (m - j) / n of the width. The last of n rows is full only
// when m reaches 2n - 1, so the staircase must gain two steps per frame to finish at k = n.
template <typename Sink>
void CornerPieces(Corner corner, int w, int ht, int n, int k, Sink&& sink) {
    k = std::clamp(k, 0, n);
    // One row's height serves for every row of the bottom corners. Rounding can make rows differ
    // by a pixel, and the two extra pixels make neighbours overlap so that no line stays open.
    const int rowHeight = MulDiv(ht, n - k + 1, n) - MulDiv(ht, n - k, n) + 2;
    for (int p = 0; p < 2; ++p) {
        // Each frame draws two staircases, the second one step longer: k 3 gives 5 and then 6
        // steps. At k 0 the counts are -1 and 0, so nothing is drawn.
        const int m = 2 * k - 1 + p;
        for (int j = 0; j < m; ++j) {
            if (j >= n || MulDiv(ht, j, n) >= ht) break;  // rows below (or above) the bitmap
            switch (corner) {
                case Corner::TopLeft: {
                    const int y = MulDiv(ht, j, n);
                    // With w 400, n 10 and m 3, the rows are 120, 80 and 40 wide. The height is
                    // the distance to the next row's top, so rows meet exactly.
                    sink(Piece{0, y, MulDiv(w, m - j, n), MulDiv(ht, j + 1, n) - y});
                    break;
                }
                case Corner::TopRight: {
                    // n - 2k + 1 - p is n - m, so x mirrors the left-hand widths: w 400, n 10 and
                    // m 3 start the rows at 280, 320 and 360. Once m exceeds n + j the start turns
                    // negative.
                    const int x = MulDiv(w, n - 2 * k + 1 - p + j, n), y = MulDiv(ht, j, n);
                    sink(Piece{x, y, w - x, MulDiv(ht, j + 1, n) - y});
                    break;
                }
                case Corner::BottomRight: {
                    // j counts rows upward from the bottom edge here, so row 0 is the lowest and
                    // widest one.
                    const int x = MulDiv(w, n - 2 * k + 1 - p + j, n), y = MulDiv(ht, n - 1 - j, n);
                    sink(Piece{x, y, w - x, rowHeight});
                    break;
                }
                case Corner::BottomLeft: {
                    const int y = MulDiv(ht, n - 1 - j, n);
                    sink(Piece{0, y, MulDiv(w, m - j, n), rowHeight});
                    break;
                }
            }
        }
    }
}

// One row per frame from two opposite corners: the diagonal pair (top-left and bottom-right) or the
// cross pair (top-right and bottom-left).
template <typename Sink>
void PairPieces(bool cross, int w, int ht, int n, int k, Sink&& sink) {
    // At k = n the two staircases together cover each row with one step of overlap. With n 10, the
    // fourth row from the top gets 7/10 from one side and 4/10 from the other.
    k = std::min(k, n);
    if (k <= 0) return;
    // The height of row k - 1 stands in for all rows; the two pixels added below hide rounding
    // differences between them.
    const int s = MulDiv(ht, k, n) - MulDiv(ht, k - 1, n);
    for (int r = 0; r < k; ++r) {
        const int wr = MulDiv(w, k - r, n);
        if (!cross) {
            sink(Piece{0, MulDiv(ht, r, n), wr, s + 2});
            const int y = ht - MulDiv(ht, r + 1, n);
            sink(Piece{w - wr, y, wr, s + 2});
        } else {
            sink(Piece{w - wr, MulDiv(ht, r, n), wr, s + 2});
            // The lower-left piece is measured up from its bottom edge, so the two extra pixels
            // extend upward instead of past the bottom of the bitmap.
            const int bottom = ht - MulDiv(ht, r, n);
            sink(Piece{0, bottom - s - 2, wr, s + 2});
        }
    }
}

// The whole area is reported whatever is drawn, and callers do this before their readiness checks,
// so the rectangle is set even when a step draws nothing. A null update is allowed.
void SetWhole(RECT* update, int w, int ht) {
    if (update) *update = RECT{0, 0, w, ht};
}

void CornerScreen(Corner corner, int w, int ht, RECT* update, int n, int k, Bitmap* compose,
                  const Bitmap* slide) {
    SetWhole(update, w, ht);
    n = Frames(n);
    ScreenCopier copy(compose, slide);
    if (!copy.Ready() || w <= 0 || ht <= 0) return;
    CornerPieces(corner, w, ht, n, k, [&](const Piece& p) {
        // Drops right-hand rows that would start left of the bitmap. Such a row reached full width
        // in an earlier pass: with n 10, row 0 is full at k 5 and skipped from k 6 on. The compose
        // bitmap must therefore keep earlier frames, and steps must not be skipped.
        if (p.x < 0 || p.y < 0) return;
        copy.Copy(p.x, p.y, p.x + p.w, p.y + p.h);
    });
}

void CornerGdiplus(Corner corner, int w, int ht, RECT* out, int n, int k, Bitmap* target,
                   const Picture* image) {
    SetWhole(out, w, ht);
    n = Frames(n);
    TextureFiller fill(target, image);
    if (!fill.Ready() || w <= 0 || ht <= 0) return;
    // The right-hand staircases draw pieces that start left of the picture: the fill clips them.
    const bool drawNegative = corner == Corner::TopRight || corner == Corner::BottomRight;
    CornerPieces(corner, w, ht, n, k, [&](const Piece& p) {
        // For the left-hand corners x is 0 and y is not negative, so this test drops nothing
        // there. For the right-hand corners it is switched off, and full rows are painted again on
        // each frame, unlike in CornerScreen.
        if (!drawNegative && (p.x < 0 || p.y < 0)) return;
        fill.Fill(p.x, p.y, p.w, p.h);
    });
}

void PairScreen(bool cross, int w, int ht, RECT* update, int n, int k, Bitmap* compose, const Bitmap* slide) {
    SetWhole(update, w, ht);
    n = Frames(n);
    ScreenCopier copy(compose, slide);
    if (!copy.Ready() || w <= 0 || ht <= 0) return;
    // PairPieces caps k at n, so a row is never wider than the bitmap and x cannot be negative.
    // The copier takes far edges, while the filler in PairGdiplus takes width and height.
    PairPieces(cross, w, ht, n, k, [&](const Piece& p) { copy.Copy(p.x, p.y, p.x + p.w, p.y + p.h); });
}

void PairGdiplus(bool cross, int w, int ht, RECT* out, int n, int k, Bitmap* target, const Picture* image) {
    SetWhole(out, w, ht);
    n = Frames(n);
    TextureFiller fill(target, image);
    if (!fill.Ready() || w <= 0 || ht <= 0) return;
    PairPieces(cross, w, ht, n, k, [&](const Piece& p) { fill.Fill(p.x, p.y, p.w, p.h); });
}

// Cell sizes of the checkerboard grid; a cell is even when its column and row share parity.
struct Grid {
    // cols and rows are divisors, so GridOk has to pass before a Grid is used.
    int w, ht, cols, rows;
    // X accepts cols itself and then returns w. Cell sizes are differences of such edges, so the
    // cells fill the area without gaps.
    int X(int i) const { return MulDiv(w, i, cols); }
    int Y(int r) const { return MulDiv(ht, r, rows); }
    int Cw(int i) const { return X(i + 1) - X(i); }
    int Ch(int r) const { return Y(r + 1) - Y(r); }
};

bool Even(int i, int r) {
    return (i & 1) == (r & 1);
}

template <typename Sink>
void CheckerAcrossScreenPieces(const Grid& g, int n, int k, Sink&& sink) {
    for (int i = 0; i < g.cols; ++i)
        for (int r = 0; r < g.rows; ++r)
            if (Even(i, r)) sink(Piece{g.X(i), g.Y(r), MulDiv(2 * k, g.Cw(i), n), g.Ch(r)});
}

// Rows outermost. Even cells grow in the first half (again one N-th taller at k = N/2), odd cells in
// the second; `across` turns the growth sideways, the way the picture form of the across member works.
template <typename Sink>
void CheckerHalvesPieces(const Grid& g, int n, int k, bool across, Sink&& sink) {
    const int half = n / 2;
    for (int r = 0; r < g.rows; ++r)
        for (int i = 0; i < g.cols; ++i) {
            const int cw = g.Cw(i), ch = g.Ch(r);
            if (k <= half) {
                if (!Even(i, r)) continue;
                if (across) {
                    sink(Piece{g.X(i), g.Y(r), MulDiv(2 * k, cw, n), ch});
                    // For odd n, 2k / n falls short at the halfway step. With n 9, half is 4 and
                    // the first piece covers 8/9 of the cell; this one uses 2k + 1 = 9 and
                    // completes it. The downward branch does the same with heights.
                    if (k == half) sink(Piece{g.X(i), g.Y(r), MulDiv(cw, 2 * k + 1, n), ch});
                } else {
                    sink(Piece{g.X(i), g.Y(r), cw, MulDiv(ch, 2 * k, n)});
                    if (k == half) sink(Piece{g.X(i), g.Y(r), cw, MulDiv(ch, 2 * k + 1, n)});
                }
            } else if (!Even(i, r)) {
                // The two directions pace the odd cells differently. With cells of 100, n 10 and k
                // 6, sideways growth starts at 60, while downward growth starts at 20. Both reach
                // the full cell at k = n.
                if (across)
                    sink(Piece{g.X(i), g.Y(r), MulDiv(cw, k, n), ch});
                else
                    sink(Piece{g.X(i), g.Y(r), cw, MulDiv(ch, 2 * (k - half), n)});
            }
        }
}

// Zero counts would become divisors in Grid, and the upper limit of 4096 per axis bounds the
// nested cell loops.
bool GridOk(int w, int ht, int cols, int rows) {
    return w > 0 && ht > 0 && cols > 0 && rows > 0 && cols <= 4096 && rows <= 4096;
}

}  // namespace

// The strip functions from here on only pick a corner or a pair. Those ending in Gdiplus fill from
// a Picture; the others copy from a Bitmap.
void DrawStripsTopLeftStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose, const Bitmap* slide) {
    CornerScreen(Corner::TopLeft, w, ht, update, n, k, compose, slide);
}
void DrawStripsTopRightStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose, const Bitmap* slide) {
    CornerScreen(Corner::TopRight, w, ht, update, n, k, compose, slide);
}
void DrawStripsBottomRightStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose,
                               const Bitmap* slide) {
    CornerScreen(Corner::BottomRight, w, ht, update, n, k, compose, slide);
}
void DrawStripsBottomLeftStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose,
                              const Bitmap* slide) {
    CornerScreen(Corner::BottomLeft, w, ht, update, n, k, compose, slide);
}
void DrawStripsDiagonalPairStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose,
                                const Bitmap* slide) {
    // false selects the top-left and bottom-right pair, true the top-right and bottom-left one.
    PairScreen(false, w, ht, update, n, k, compose, slide);
}
void DrawStripsCrossPairStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose,
                             const Bitmap* slide) {
    PairScreen(true, w, ht, update, n, k, compose, slide);
}

void DrawStripsTopLeftStepGdiplus(int w, int ht, RECT* out, int n, int k, Bitmap* target,
                                  const Picture* image) {
    CornerGdiplus(Corner::TopLeft, w, ht, out, n, k, target, image);
}
void DrawStripsTopRightStepGdiplus(int w, int ht, RECT* out, int n, int k, Bitmap* target,
                                   const Picture* image) {
    CornerGdiplus(Corner::TopRight, w, ht, out, n, k, target, image);
}
void DrawStripsBottomRightStepGdiplus(int w, int ht, RECT* out, int n, int k, Bitmap* target,
                                      const Picture* image) {
    CornerGdiplus(Corner::BottomRight, w, ht, out, n, k, target, image);
}
void DrawStripsBottomLeftStepGdiplus(int w, int ht, RECT* out, int n, int k, Bitmap* target,
                                     const Picture* image) {
    CornerGdiplus(Corner::BottomLeft, w, ht, out, n, k, target, image);
}
void DrawStripsDiagonalPairStepGdiplus(int w, int ht, RECT* out, int n, int k, Bitmap* target,
                                       const Picture* image) {
    PairGdiplus(false, w, ht, out, n, k, target, image);
}
void DrawStripsCrossPairStepGdiplus(int w, int ht, RECT* out, int n, int k, Bitmap* target,
                                    const Picture* image) {
    PairGdiplus(true, w, ht, out, n, k, target, image);
}

void DrawCheckerAcrossStep(int w, int ht, RECT* update, int n, int k, int cols, int rows, Bitmap* compose,
                           const Bitmap* slide) {
    SetWhole(update, w, ht);
    n = Frames(n);
    // The piece functions for checkerboards do not limit k themselves, so each caller does it
    // after n has gone through Frames.
    k = std::clamp(k, 0, n);
    ScreenCopier copy(compose, slide);
    if (!copy.Ready() || !GridOk(w, ht, cols, rows)) return;
    CheckerAcrossScreenPieces(Grid{w, ht, cols, rows}, n, k,
                              [&](const Piece& p) { copy.Copy(p.x, p.y, p.x + p.w, p.y + p.h); });
}

void DrawCheckerDownStep(int w, int ht, RECT* update, int n, int k, int cols, int rows, Bitmap* compose,
                         const Bitmap* slide) {
    SetWhole(update, w, ht);
    n = Frames(n);
    k = std::clamp(k, 0, n);
    ScreenCopier copy(compose, slide);
    if (!copy.Ready() || !GridOk(w, ht, cols, rows)) return;
    // Uses the same halves as the picture form, so even cells open first and odd ones follow.
    CheckerHalvesPieces(Grid{w, ht, cols, rows}, n, k, false,
                        [&](const Piece& p) { copy.Copy(p.x, p.y, p.x + p.w, p.y + p.h); });
}

void DrawCheckerAcrossStepGdiplus(int w, int ht, RECT* out, int n, int k, int cols, int rows, Bitmap* target,
                                  const Picture* image) {
    SetWhole(out, w, ht);
    n = Frames(n);
    // Starting at 1 makes step 0 draw the first strip, 2/n of each even cell, where the bitmap
    // form gives zero width.
    k = std::clamp(k, 1, n);
    TextureFiller fill(target, image);
    if (!fill.Ready() || !GridOk(w, ht, cols, rows)) return;
    // This form grows odd cells on their own, whereas DrawCheckerAcrossStep widens even ones over
    // them. At n 10 and k 8 with cells 100 wide, it fills 80 of each odd cell, while the bitmap
    // form copies 160 from each even one.
    CheckerHalvesPieces(Grid{w, ht, cols, rows}, n, k, true,
                        [&](const Piece& p) { fill.Fill(p.x, p.y, p.w, p.h); });
}

void DrawCheckerDownStepGdiplus(int w, int ht, RECT* out, int n, int k, int cols, int rows, Bitmap* target,
                                const Picture* image) {
    SetWhole(out, w, ht);
    n = Frames(n);
    // As in the across form, step 0 is treated as step 1, so the two picture forms start with the
    // same share of a cell.
    k = std::clamp(k, 1, n);
    TextureFiller fill(target, image);
    if (!fill.Ready() || !GridOk(w, ht, cols, rows)) return;
    CheckerHalvesPieces(Grid{w, ht, cols, rows}, n, k, false,
                        [&](const Piece& p) { fill.Fill(p.x, p.y, p.w, p.h); });
}

}  // namespace slideshow
