// Pixel checks of the frame renderers on 40 x 20 slides: the old slide solid, the new one coded by
// position, so every pixel tells which slide it came from and from where.
#include "slideshow/frame_renderers.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/dc.h"
#include "platform/picture_bitmap.h"
#include "render/stroke_list.h"
#include "slides.h"
#include "slideshow/blit.h"
#include "slideshow/transition_frames.h"

namespace slideshow {
namespace {

// With N = 4, as in many cases below, a column is 40 / 4 = 10 wide and a row 20 / 4 = 5 high.
constexpr int W = 40, H = 20;

// The compose bitmap starts in one solid colour, so a drawn pixel stands out from an untouched
// one. The update rectangle starts at -7, so it shows when a call does not write it. Each frame
// owns its bitmaps, which keeps one case from leaking into the next.
struct Frame {
    platform::Bitmap compose = Solid(W, H, kOldSolid);
    platform::Bitmap slide = NewSlide(W, H);
    platform::Bitmap old = OldSlide(W, H);
    RECT update{-7, -7, -7, -7};
    bool New(int x, int y) const { return ShowsNew(compose, x, y); }
    bool Unchanged(int x, int y) const { return compose.GetPixel(x, y) == kOldSolid; }
    // Goes by the bitmap's present size, since the uncover and wave renderers re-create it and may
    // change its width or height.
    int Changed() const {
        int n = 0;
        for (int y = 0; y < compose.Height(); ++y)
            for (int x = 0; x < compose.Width(); ++x) n += !Unchanged(x, y);
        return n;
    }
};

using ScreenStep = void (*)(int, int, RECT*, int, int, platform::Bitmap*, const platform::Bitmap*);
using PictureStep = void (*)(int, int, RECT*, int, int, platform::Bitmap*, const platform::Picture*);

// At k = 0 the staircase has no step yet, but the update rectangle is already the whole window.
// The renderers of one form share a signature, so a table of function pointers runs them all
// through the same checks.
TEST(Staircases, FirstFrameDrawsNothingAndNamesTheWholeWindow) {
    const ScreenStep screen[] = {DrawStripsTopLeftStep,      DrawStripsTopRightStep,
                                 DrawStripsBottomRightStep,  DrawStripsBottomLeftStep,
                                 DrawStripsDiagonalPairStep, DrawStripsCrossPairStep};
    const PictureStep picture[] = {DrawStripsTopLeftStepGdiplus,      DrawStripsTopRightStepGdiplus,
                                   DrawStripsBottomRightStepGdiplus,  DrawStripsBottomLeftStepGdiplus,
                                   DrawStripsDiagonalPairStepGdiplus, DrawStripsCrossPairStepGdiplus};
    for (int i = 0; i < 6; ++i) {
        Frame f;
        screen[i](W, H, &f.update, 10, 0, &f.compose, &f.slide);
        EXPECT_EQ(f.update, (RECT{0, 0, W, H})) << i;
        EXPECT_EQ(f.Changed(), 0) << "screen form " << i;
        Frame g;
        const platform::Picture image = platform::FromBitmap(g.slide);
        picture[i](W, H, &g.update, 10, 0, &g.compose, &image);
        EXPECT_EQ(g.Changed(), 0) << "picture form " << i;
    }
}

TEST(Staircases, TopLeftRowsShrinkByOneCellEach) {
    // N = 4, k = 1: pass 1 draws two rows, 20 and 10 pixels wide, 5 high.
    Frame f;
    DrawStripsTopLeftStep(W, H, &f.update, 4, 1, &f.compose, &f.slide);
    // The checks come in pairs on both sides of an edge: x = 19 is the last drawn column of the
    // upper row and x = 20 the first untouched one; in the row below the edge is one cell further
    // left.
    EXPECT_TRUE(f.New(19, 4));
    EXPECT_TRUE(f.Unchanged(20, 4));
    EXPECT_TRUE(f.New(9, 9));
    EXPECT_TRUE(f.Unchanged(10, 9));
    EXPECT_TRUE(f.Unchanged(0, 10));
    // These are 100 + 50 = 150 pixels, so nothing was drawn outside the two rows.
    EXPECT_EQ(f.Changed(), 20 * 5 + 10 * 5);
}

TEST(Staircases, TopRightScreenFormSkipsRowsLeftOfTheBitmapItsTwinFillsThem) {
    // N = 4, k = 3: row 0 starts at columns -1 and -2, row 3 at 2 and 1.
    Frame screen;
    DrawStripsTopRightStep(W, H, &screen.update, 4, 3, &screen.compose, &screen.slide);
    Frame picture;
    const platform::Picture image = platform::FromBitmap(picture.slide);
    DrawStripsTopRightStepGdiplus(W, H, &picture.update, 4, 3, &picture.compose, &image);
    // Row 0, y 0 to 4, is where the forms differ: both of its start columns are negative, which
    // the screen form skips, while the picture form fills the row across the full width.
    for (int x : {0, 20, 39}) {
        EXPECT_TRUE(screen.Unchanged(x, 2)) << x;
        EXPECT_TRUE(picture.New(x, 2)) << x;
    }
    // Row 1 starts at column 0 in one of its passes, so both forms fill it from x = 0. In row 3
    // the leftmost start is column 1, hence the edge between x = 9 and x = 10.
    for (const Frame* f : {&screen, &picture}) {
        EXPECT_TRUE(f->New(0, 5));
        EXPECT_TRUE(f->New(39, 9));
        EXPECT_TRUE(f->Unchanged(9, 17));  // pieces meet cell edges exactly in both forms
        EXPECT_TRUE(f->New(10, 17));
        EXPECT_TRUE(f->New(39, 19));
    }
}

TEST(Staircases, PairsDrawFromOppositeCorners) {
    // N = 4, k = 1: one row 10 wide, 5 + 2 high, at each of two corners.
    Frame diagonal, cross;
    DrawStripsDiagonalPairStep(W, H, &diagonal.update, 4, 1, &diagonal.compose, &diagonal.slide);
    DrawStripsCrossPairStep(W, H, &cross.update, 4, 1, &cross.compose, &cross.slide);
    // The diagonal pair starts at the top left and bottom right, the cross pair at the top right
    // and bottom left. In each case a corner that belongs to the other pair is checked to be
    // untouched.
    EXPECT_TRUE(diagonal.New(9, 6));
    EXPECT_TRUE(diagonal.Unchanged(10, 0));
    EXPECT_TRUE(diagonal.New(30, 15));
    EXPECT_TRUE(diagonal.Unchanged(39, 0));
    EXPECT_TRUE(cross.New(30, 0));
    EXPECT_TRUE(cross.New(0, 19));
    // The lower piece is 7 high and stands on the bottom edge, so it begins at row 20 - 7 = 13.
    EXPECT_TRUE(cross.New(9, 13));
    EXPECT_TRUE(cross.Unchanged(9, 12));
    EXPECT_TRUE(cross.Unchanged(0, 0));
}

TEST(Uncover, FirstFrameOfVariantOneStartsOffTheWindow) {
    // N = 30 does not divide 40: e = -(40/30) = -1, the rounded-up column s = 2.
    Frame f;
    DrawUncoverStep(W, H, &f.update, 30, 0, 1, &f.compose, &f.slide, &f.old);
    EXPECT_EQ(f.update, (RECT{-1, 0, W, H}));
    // The band reaches from -1 to 40, which makes 41 columns. The test stops here on a mismatch
    // because column W is read below.
    ASSERT_EQ(f.compose.Width(), W + 1);
    // The band starts at -1, so compose column 1 is window column 0.
    EXPECT_EQ(f.compose.GetPixel(1, 3), NewAt(0, 3));
    // The old slide lands at compose x = 2, that is window x = 1.
    EXPECT_EQ(f.compose.GetPixel(2, 3), OldAt(0, 3));
    // The old slide begins at compose column 2, so column 40 shows its column 38.
    EXPECT_EQ(f.compose.GetPixel(W, 3), OldAt(W - 2, 3));
}

TEST(Uncover, BandVariantsCopyTheChangingBandOnly) {
    // N = 4, k = 2: the band is 10 pixels of new slide then the old slide shifted.
    Frame right, up;
    // Here e = 10 and h = 20: the bitmap is 30 wide, its first 20 columns come from the old
    // slide's right half, and the last 10 hold the new slide in place.
    DrawUncoverStep(W, H, &right.update, 4, 2, 2, &right.compose, &right.slide, &right.old);
    EXPECT_EQ(right.update, (RECT{0, 0, 30, H}));
    EXPECT_EQ(right.compose.GetPixel(0, 0), OldAt(20, 0));
    EXPECT_EQ(right.compose.GetPixel(20, 0), NewAt(20, 0));
    // The same upwards, with e = 5 and h = 10: the bitmap has 15 rows, the first 10 taken from the
    // old slide's row 10 onwards.
    DrawUncoverStep(W, H, &up.update, 4, 2, 4, &up.compose, &up.slide, &up.old);
    EXPECT_EQ(up.update, (RECT{0, 0, W, 15}));
    EXPECT_EQ(up.compose.GetPixel(3, 0), OldAt(3, 10));
    EXPECT_EQ(up.compose.GetPixel(3, 10), NewAt(3, 10));
}

TEST(Uncover, CornerVariantsLeaveTwoBlackBands) {
    // N = 4, k = 1: a = 10, b = 5.
    struct Case {
        int variant;
        // newAt shows the new slide in place, and oldAt shows the old slide's pixel oldFrom, moved
        // by 10 across and 5 up or down. black1 lies beside the new corner, black2 above or below
        // it.
        POINT newAt, oldAt, oldFrom, black1, black2;
    };
    const Case cases[] = {
        {5, {5, 2}, {15, 8}, {5, 3}, {20, 2}, {5, 10}},
        {6, {35, 2}, {5, 8}, {15, 3}, {20, 2}, {35, 10}},
        {7, {5, 17}, {15, 3}, {5, 8}, {20, 17}, {5, 10}},
        {8, {35, 17}, {5, 3}, {15, 8}, {20, 17}, {35, 10}},
    };
    for (const Case& c : cases) {
        Frame f;
        DrawUncoverStep(W, H, &f.update, 4, 1, c.variant, &f.compose, &f.slide, &f.old);
        EXPECT_EQ(f.update, (RECT{0, 0, W, H})) << c.variant;
        EXPECT_TRUE(f.New(c.newAt.x, c.newAt.y)) << c.variant;
        EXPECT_EQ(f.compose.GetPixel(c.oldAt.x, c.oldAt.y), OldAt(c.oldFrom.x, c.oldFrom.y)) << c.variant;
        EXPECT_EQ(f.compose.GetPixel(c.black1.x, c.black1.y), RGB(0, 0, 0)) << c.variant;
        EXPECT_EQ(f.compose.GetPixel(c.black2.x, c.black2.y), RGB(0, 0, 0)) << c.variant;
    }
}

TEST(Uncover, UnknownVariantDrawsNothingAndKeepsTheUpdateRectangle) {
    // Values just outside the range 1 to 8, and a negative one. The call returns before it
    // re-creates the bitmap, so size, pixels and update rectangle all stay.
    for (int variant : {0, 9, -3}) {
        Frame f;
        DrawUncoverStep(W, H, &f.update, 4, 1, variant, &f.compose, &f.slide, &f.old);
        EXPECT_EQ(f.update, (RECT{-7, -7, -7, -7}));
        EXPECT_EQ(f.compose.Width(), W);
        EXPECT_EQ(f.Changed(), 0);
    }
}

TEST(Checkerboards, OddCellsOfColumnZeroKeepTheOldSlideAcross) {
    // Cells 2 x 2; at the last frame every even cell has grown across its odd neighbour but the odd
    // cells of column 0 have no left neighbour.
    Frame f;
    // The arguments 20 and 10 are counts of cells across and down, which makes a cell 2 x 2
    // pixels.
    DrawCheckerAcrossStep(W, H, &f.update, 4, 3, 20, 10, &f.compose, &f.slide);
    EXPECT_TRUE(f.Unchanged(0, 2));
    EXPECT_TRUE(f.Unchanged(1, 3));
    EXPECT_TRUE(f.New(2, 2));  // even cell (1, 1)
    EXPECT_TRUE(f.New(2, 0));  // cell (0, 0) grown 3 pixels, one into (1, 0)
    // The grown cell covers x = 0 to 2, so x = 3 is the first column it leaves alone.
    EXPECT_TRUE(f.Unchanged(3, 0));
}

TEST(Checkerboards, DownAtHalfDrawsEvenCellsAgainOneNthTaller) {
    // Two by two cells of 20 x 10; N = 4, k = 2: 10 high, then again 10 * 5 / 4 = 12.
    Frame half, before;
    // At half time the even cells have their full 10 rows, and the second drawing adds 2 more, so
    // y = 11 is the last row drawn.
    DrawCheckerDownStep(W, H, &half.update, 4, 2, 2, 2, &half.compose, &half.slide);
    // One step earlier the even cells have grown to 5 of their 10 rows.
    DrawCheckerDownStep(W, H, &before.update, 4, 1, 2, 2, &before.compose, &before.slide);
    EXPECT_TRUE(half.New(5, 11));
    EXPECT_TRUE(half.Unchanged(5, 12));
    EXPECT_TRUE(half.Unchanged(25, 0));  // odd cell (1, 0)
    EXPECT_TRUE(before.New(5, 4));
    EXPECT_TRUE(before.Unchanged(5, 5));
    // Second half: odd cells only, from their top edges.
    Frame late;
    DrawCheckerDownStep(W, H, &late.update, 4, 3, 2, 2, &late.compose, &late.slide);
    // k = 3 is midway through the second half, so the odd cells show 5 of their 10 rows.
    EXPECT_TRUE(late.New(25, 4));
    EXPECT_TRUE(late.Unchanged(25, 5));
    EXPECT_TRUE(late.Unchanged(5, 0));  // the even cells are not redrawn
}

TEST(Checkerboards, PictureFormsCountTheFirstFrameAsOne) {
    Frame f;
    const platform::Picture image = platform::FromBitmap(f.slide);
    // At k = 0 this form already shows 5 rows, as many as the screen form shows at k = 1 in the
    // test above.
    DrawCheckerDownStepGdiplus(W, H, &f.update, 4, 0, 2, 2, &f.compose, &image);
    EXPECT_TRUE(f.New(5, 4));
    EXPECT_TRUE(f.Unchanged(5, 5));
    Frame g;
    DrawCheckerAcrossStepGdiplus(W, H, &g.update, 4, 3, 2, 2, &g.compose, &image);
    // Second half across: odd cells cw * k / N = 15 wide, the even cells not redrawn.
    EXPECT_TRUE(g.New(34, 0));
    EXPECT_TRUE(g.Unchanged(35, 0));
    EXPECT_TRUE(g.Unchanged(5, 0));
}

// Columns whose top edge rises above the base line, counted as runs: one per sine period.
int WaveCrests(const platform::Bitmap& b, int base) {
    int runs = 0;
    bool in = false;
    for (int x = 0; x < b.Width(); ++x) {
        // A column without any new pixel keeps the bitmap's height as its top, so it cannot count
        // as rising above a base line inside the bitmap.
        int top = b.Height();
        for (int y = 0; y < b.Height(); ++y)
            if (ShowsNew(b, x, y)) {
                top = y;
                break;
            }
        const bool above = top < base;
        // Adds one only on entering a run. The flag then stays set until a column falls back to
        // the base line or below, so a wide crest counts once.
        runs += above && !in;
        in = above;
    }
    return runs;
}

TEST(Wave, SkipsColumnZeroAndAlternatesThreeAndFourPeriods) {
    Frame odd;
    DrawWaveStep(W, H, &odd.update, 2, 1, &odd.compose, &odd.slide);  // amplitude 10, base 20
    // The bitmap is re-created and column 0 is not copied into, so it is black down to the last
    // row.
    EXPECT_EQ(odd.compose.GetPixel(0, 19), RGB(0, 0, 0));
    EXPECT_TRUE(odd.New(3, 19));
    // The base of 20 is the bitmap's height, so the troughs fall outside it and just the crests
    // show, each as a run of its own.
    EXPECT_EQ(WaveCrests(odd.compose, 20), 3);
    Frame even;
    DrawWaveStep(W, H, &even.update, 4, 2, &even.compose, &even.slide);  // amplitude 5, base 15
    EXPECT_EQ(even.compose.GetPixel(0, 19), RGB(0, 0, 0));
    // With the base at 15 the troughs are visible too, and a run ends where the upper edge sinks
    // to row 15 or lower.
    EXPECT_EQ(WaveCrests(even.compose, 15), 4);
}

TEST(Wave, ZeroSizeDrawsNothing) {
    Frame f;
    // Each call has one side of 0, and the second also passes 0 frames. Both return before the
    // bitmap is re-created, so its width is still 40.
    DrawWaveStep(0, H, &f.update, 4, 1, &f.compose, &f.slide);
    DrawWaveStep(W, 0, &f.update, 0, 1, &f.compose, &f.slide);
    EXPECT_EQ(f.compose.Width(), W);
}

TEST(Fan, PolygonForEvenOddAndSingleFrame) {
    const RECT page{0, 0, 40, 20};
    struct Case {
        int n, k, count;
        // The moving point, which is the last one in use. For N = 4 half is 2, so k = 1 gives y =
        // 1 * (20 / 2) = 10, and k = 3 is one step into the far edge, at x = 40 - 1 * (40 / 2) =
        // 20.
        POINT last;
    };
    const Case cases[] = {
        {4, 1, 3, {40, 10}},  // first half: down the right side
        {4, 3, 4, {20, 20}},  // even N: the last frame stops short of the far corner
        {5, 4, 4, {0, 20}},   // odd N: d = half reaches it
        {1, 0, 4, {0, 20}},   // one frame: no first half, the far edge swept
        {0, 0, 4, {0, 20}},
    };
    for (const Case& c : cases) {
        render::StrokeList pts(4);
        // The test stops on a wrong count, because the count is used as an index below.
        ASSERT_EQ(BuildFanPolygon(page, 0, c.n, c.k, &pts), c.count) << c.n << "," << c.k;
        EXPECT_EQ(pts.Points()[0], (POINT{0, 0}));
        EXPECT_EQ(pts.Points()[1], (POINT{40, 0}));
        EXPECT_EQ(pts.Points()[c.count - 1], c.last) << c.n << "," << c.k;
        // A fourth point is in use only after the sweep has turned the corner, which then stands
        // at index 2.
        if (c.count == 4) {
            EXPECT_EQ(pts.Points()[2], (POINT{40, 20}));
        }
    }
    render::StrokeList pts(4);
    // Direction 4 is one past the last known one and yields no points.
    EXPECT_EQ(BuildFanPolygon(page, 4, 4, 1, &pts), 0);
    // Direction 3 pivots at the bottom right and moves up the left side, so k = 1 gives y = 20 -
    // 10 = 10.
    ASSERT_EQ(BuildFanPolygon(page, 3, 4, 1, &pts), 3);
    EXPECT_EQ(pts.Points()[0], (POINT{40, 20}));
    EXPECT_EQ(pts.Points()[2], (POINT{0, 10}));
}

TEST(Fan, FrameDrawsThroughThePolygonAndNamesItsBounds) {
    Frame f;
    DrawFanStep(RECT{0, 0, 40, 20}, 0, 4, 1, &f.update, &f.compose, &f.slide);
    // The triangle (0, 0), (40, 0), (40, 10) is named with right and bottom one past its last
    // point. At x = 30 it reaches down to y = 7.5, so (30, 2) is inside, while (5, 15) lies below
    // it.
    EXPECT_EQ(f.update, (RECT{0, 0, 41, 11}));
    EXPECT_TRUE(f.New(30, 2));
    EXPECT_TRUE(f.Unchanged(5, 15));
}

TEST(SplitBox, LastFrameRevealsEveryQuadrantWhole) {
    for (int kind : {54, 55}) {
        Frame f;
        // At step 4 of 4 the pieces must meet without a seam, so all 800 pixels have to differ
        // from the solid start colour.
        const POINT at = DrawSplitBoxStep(W, H, &f.update, 4, 4, kind, &f.compose, &f.slide);
        EXPECT_EQ(at, (POINT{0, 0}));
        EXPECT_EQ(f.update, (RECT{0, 0, W, H}));
        EXPECT_EQ(f.Changed(), W * H) << kind;
    }
}

TEST(SplitBox, PiecesGrowFromCornersOrCentre) {
    // s = 1 of N = 4: each quadrant of 20 x 10 shows 10 x 5.
    Frame corners, centre;
    DrawSplitBoxStep(W, H, &corners.update, 4, 1, 54, &corners.compose, &corners.slide);
    DrawSplitBoxStep(W, H, &centre.update, 4, 1, 55, &centre.compose, &centre.slide);
    // Kind 54 grows from the window's corners and leaves a cross between the pieces, where (12, 2)
    // lies. Kind 55 grows from the centre and fills x 10 to 29 and y 5 to 14.
    EXPECT_TRUE(corners.New(9, 4));
    EXPECT_TRUE(corners.New(39, 19));
    EXPECT_TRUE(corners.Unchanged(12, 2));
    EXPECT_TRUE(centre.New(10, 5));
    EXPECT_TRUE(centre.New(29, 14));
    EXPECT_TRUE(centre.Unchanged(9, 4));
    // Four pieces of 10 x 5 make 200 pixels, so they neither overlap nor spill over.
    EXPECT_EQ(corners.Changed(), 4 * 50);
    EXPECT_EQ(centre.Changed(), 4 * 50);
    // A step before the first reveals nothing; an unknown kind draws nothing.
    Frame none;
    DrawSplitBoxStep(W, H, &none.update, 4, -1, 54, &none.compose, &none.slide);
    DrawSplitBoxStep(W, H, &none.update, 4, 2, 56, &none.compose, &none.slide);
    EXPECT_EQ(none.Changed(), 0);
    // Kind 50 opens sideways only, so the height is whole even while the width is still 0.
    EXPECT_EQ(SplitPieceRevealSize(50, 20, 20, 4, -1), (SIZE{0, 20}));
}

TEST(SplitBox, PictureFormMatchesTheScreenForm) {
    for (int kind = 50; kind <= 55; ++kind) {
        Frame screen, picture;
        const platform::Picture image = platform::FromBitmap(picture.slide);
        DrawSplitBoxStep(W, H, &screen.update, 4, 1, kind, &screen.compose, &screen.slide);
        DrawSplitBoxStepGdiplus(W, H, &picture.update, 4, 1, kind, &picture.compose, &image);
        // The raw pixels of the whole bitmaps are compared, so a difference of one pixel fails.
        EXPECT_EQ(screen.compose.GetBits(), picture.compose.GetBits()) << kind;
        // Without this check two forms that both draw nothing would pass as equal.
        EXPECT_GT(screen.Changed(), 0) << kind;
    }
}

TEST(Blinds, BandsRevealFromTheirLeadingEdges) {
    Frame f;
    const platform::Picture image = platform::FromBitmap(f.slide);
    // Two bands of 10 rows at step 2 of 4 show 5 rows each, y 0 to 4 and 10 to 14. The point is
    // handed back as given and does not shift the drawing.
    const POINT p = DrawBlindsStepGdiplus(&f.compose, &image, POINT{3, 4}, 65, 2, 4, 2);
    EXPECT_EQ(p, (POINT{3, 4}));
    EXPECT_TRUE(f.New(7, 4));
    EXPECT_TRUE(f.Unchanged(7, 5));
    EXPECT_TRUE(f.New(39, 14));
    EXPECT_TRUE(f.Unchanged(39, 15));
    Frame v;
    // Kind 66 works on columns: four bands of 10 at step 1 of 2 show 5 columns each, x 10 to 14 in
    // the second band.
    DrawBlindsStepGdiplus(&v.compose, &image, POINT{}, 66, 4, 2, 1);
    EXPECT_TRUE(v.New(14, 19));
    EXPECT_TRUE(v.Unchanged(15, 0));
    Frame none;
    DrawBlindsStepGdiplus(&none.compose, &image, POINT{}, 65, 0, 4, 2);
    DrawBlindsStepGdiplus(&none.compose, &image, POINT{}, 64, 2, 4, 2);
    DrawBlindsStepGdiplus(&none.compose, &image, POINT{}, 65, 1000000000, 4, 4);
    EXPECT_EQ(none.Changed(), W * H);  // only the huge band count reveals, all at s = N
}

TEST(Fly, StepsAddUpToTheDistanceForEveryDirection) {
    const RECT client{0, 0, 640, 480};
    const platform::Bitmap picture(50, 30);
    const POINT home{100, 60};
    // In direction 1 the page travels from x = -50 to 100. Seven steps do not divide these 150
    // pixels evenly, so the steps have to share out the rest for the path to end on home.
    for (int n : {1, 3, 7, 30}) {
        for (int dir = 1; dir <= 8; ++dir) {
            const POINT start = FlyInStartPoint(50, 30, home.x, home.y, dir, 640, 480);
            POINT p = start;
            // Each step starts from the result of the one before, so a pixel lost on the way would
            // show at the end.
            for (int k = 0; k < n; ++k) p = FlyStepPosition(home, p, &picture, client, dir, n, k);
            // Entering from the left or top the path ends on home; from the right or bottom the
            // distance is measured to the window edge, so the page comes to rest at (x, y) too.
            EXPECT_EQ(p, home) << "n=" << n << " dir=" << dir;
        }
    }
    // An unknown direction does not move the point, and direction 0 starts at home itself.
    EXPECT_EQ(ApplyFlyDelta(POINT{5, 6}, 9, SIZE{3, 3}), (POINT{5, 6}));
    EXPECT_EQ(FlyInStartPoint(50, 30, 1, 2, 0, 640, 480), (POINT{1, 2}));
}

TEST(BandAndGrow, RectanglesByDirectionAndUnknownDirectionsLeaveTheOutput) {
    const platform::Bitmap picture(40, 20);
    struct Case {
        int direction;
        // band is the slice that step k adds, grow is all that is shown with it. In direction 1
        // the slice is x 10 to 20 of the picture and the grown part x 100 to 120. Direction 2
        // counts from the right edge, so its slice begins at 40 - 20 = 20.
        RECT band, grow;
    };
    // N = 4, k = 1; grow placed at (100, 200).
    const Case cases[] = {
        {1, {10, 0, 20, 20}, {100, 200, 120, 220}},  {2, {20, 0, 30, 20}, {120, 200, 140, 220}},
        {3, {0, 5, 40, 10}, {100, 200, 140, 210}},   {4, {0, 10, 40, 15}, {100, 210, 140, 220}},
        {5, {10, 5, 20, 10}, {100, 200, 120, 210}},  {6, {20, 5, 30, 10}, {120, 200, 140, 210}},
        {7, {10, 10, 20, 15}, {100, 210, 120, 220}}, {8, {20, 10, 30, 15}, {120, 210, 140, 220}},
    };
    for (const Case& c : cases) {
        RECT band{}, grow{};
        BandRect(&picture, c.direction, 4, 1, &band);
        GrowRect(100, 200, &picture, c.direction, 4, 1, &grow);
        EXPECT_EQ(band, c.band) << c.direction;
        EXPECT_EQ(grow, c.grow) << c.direction;
    }
    for (int direction : {0, 9}) {
        // Filled beforehand, so that a call which writes anything, even an empty rectangle, is
        // noticed.
        RECT band{1, 2, 3, 4}, grow{5, 6, 7, 8};
        BandRect(&picture, direction, 4, 1, &band);
        GrowRect(0, 0, &picture, direction, 4, 1, &grow);
        EXPECT_EQ(band, (RECT{1, 2, 3, 4}));
        EXPECT_EQ(grow, (RECT{5, 6, 7, 8}));
    }
}

TEST(EffectBitmaps, CopiesAndDrawsRectangles) {
    const platform::Bitmap slide = NewSlide(W, H);
    platform::Bitmap piece;
    // The rectangle's corner (10, 5) becomes (0, 0) of a new 20 x 10 bitmap, whose last pixel (19,
    // 9) is then (29, 14) of the slide.
    CopyBitmapRectToNew(10, 5, 30, 15, &slide, &piece);
    ASSERT_EQ(piece.Width(), 20);
    ASSERT_EQ(piece.Height(), 10);
    EXPECT_EQ(piece.GetPixel(0, 0), NewAt(10, 5));
    EXPECT_EQ(piece.GetPixel(19, 9), NewAt(29, 14));
    platform::Bitmap image(20, 10, true);
    // This time the target exists already, and the slide's rectangle is drawn from its top left
    // corner on.
    DrawHBitmapIntoImage(RECT{10, 5, 30, 15}, &slide, &image);
    EXPECT_EQ(image.GetPixel(0, 0), NewAt(10, 5));
    EXPECT_EQ(image.GetPixel(19, 9), NewAt(29, 14));
    platform::Bitmap none;
    // Left equals right, so the piece has no width and the target stays null.
    CopyBitmapRectToNew(5, 5, 5, 9, &slide, &none);
    EXPECT_TRUE(none.IsNull());
}

}  // namespace

namespace {

TEST(EffectBitmaps, BitmapRectanglesThroughEitherPainterLandAtThePoint) {
    const platform::Bitmap slide = NewSlide(W, H);
    platform::Bitmap target = Solid(W, H, kOldSolid);
    platform::DeviceContext dc(target);
    // These 10 x 5 pixels, put at (2, 3), fill x 2 to 11 and y 3 to 7. The last two checks of this
    // target lie one pixel past the right and the bottom edge.
    const RECT src{10, 5, 20, 10};
    ASSERT_TRUE(DrawBitmapToDC(&dc, 2, 3, &slide, &src, platform::SRCCOPY));
    EXPECT_EQ(target.GetPixel(2, 3), NewAt(10, 5));
    EXPECT_EQ(target.GetPixel(11, 7), NewAt(19, 9));
    EXPECT_EQ(target.GetPixel(12, 7), kOldSolid);
    EXPECT_EQ(target.GetPixel(11, 8), kOldSolid);
    platform::Bitmap copy = Solid(W, H, kOldSolid);
    // The 20 x 20 piece overhangs the target, so from (30, 15) only its first 10 x 5 pixels land,
    // and the target's last pixel shows (9, 4) of the slide.
    ASSERT_TRUE(BitBltBitmapRect(&copy, 30, 15, &slide, 0, 0, 20, 20, platform::SRCCOPY));
    EXPECT_EQ(copy.GetPixel(39, 19), NewAt(9, 4));
    EXPECT_EQ(copy.GetPixel(29, 19), kOldSolid);
}

TEST(BadInput, EmptyBitmapsAndSizesDrawNothing) {
    platform::Bitmap none, slide = NewSlide(W, H);
    const platform::Picture empty;
    for (int w : {0, -5}) {
        Frame f;
        RECT r{};
        DrawStripsTopLeftStep(w, H, &r, 4, 2, &f.compose, &f.slide);
        DrawStripsCrossPairStepGdiplus(w, H, &r, 4, 2, &f.compose, &empty);
        DrawCheckerAcrossStep(w, H, &r, 4, 2, 20, 10, &f.compose, &f.slide);
        // This call keeps a real window size and passes 0 columns of cells instead.
        DrawCheckerDownStep(W, H, &r, 4, 2, 0, 10, &f.compose, &f.slide);
        DrawUncoverStep(w, H, &r, 4, 2, 5, &f.compose, &f.slide, &f.old);
        DrawWaveStep(w, H, &r, 4, 2, &f.compose, &f.slide);
        DrawSplitBoxStep(w, H, &r, 4, 2, 54, &f.compose, &none);
        DrawBlindsStepGdiplus(&f.compose, &empty, POINT{}, 65, 3, 4, 2);
        // The calls share one frame, so these two checks cover them together. The unchanged width
        // shows that uncover and wave returned before re-creating the bitmap.
        EXPECT_EQ(f.compose.Width(), W);
        EXPECT_EQ(f.Changed(), 0);
    }
    // Into a missing compose bitmap nothing is drawn and nothing breaks.
    RECT r{};
    DrawStripsTopLeftStep(W, H, &r, 4, 2, &none, &slide);
    DrawCheckerDownStep(W, H, &r, 4, 2, 20, 10, &none, &slide);
    DrawFanStep(RECT{0, 0, W, H}, 0, 4, 2, &r, &none, &slide);
    EXPECT_TRUE(none.IsNull());
}

}  // namespace
}  // namespace slideshow
