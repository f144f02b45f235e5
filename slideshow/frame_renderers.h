#pragma once
// Step geometry of the transitions the show draws itself and of the object effects that share it. For
// step k of N each renderer copies rectangles, strips, cells or a polygon of a source bitmap into a
// target and names the rectangle to repaint. Screen forms draw with GDI into the compose bitmap from
// the slide bitmaps; the Gdiplus forms fill texture rectangles of an object's picture into a target.
// Products come before their truncating division (W*k/N), so neighbouring pieces meet exactly. N <= 0
// counts as 1; pieces beyond a bitmap are clipped.
#include "platform/bitmap.h"
#include "platform/image.h"
#include "render/fwd.h"
#include "types/wintypes.h"

namespace slideshow {

int ScaleTrunc(int x, int n, int i);                       // x*i/n
POINT CellOrigin(int w, int ht, int n, int col, int row);  // (w*col/n, ht*row/n)

// Diagonal staircases (type 5, directions 0..5).
void DrawStripsTopLeftStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                           const platform::Bitmap* slide);
void DrawStripsTopRightStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                            const platform::Bitmap* slide);
void DrawStripsBottomRightStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                               const platform::Bitmap* slide);
void DrawStripsBottomLeftStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                              const platform::Bitmap* slide);
void DrawStripsDiagonalPairStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                                const platform::Bitmap* slide);
void DrawStripsCrossPairStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                             const platform::Bitmap* slide);
void DrawStripsTopLeftStepGdiplus(int w, int ht, RECT* out, int n, int k, platform::Bitmap* target,
                                  const platform::Picture* image);
void DrawStripsTopRightStepGdiplus(int w, int ht, RECT* out, int n, int k, platform::Bitmap* target,
                                   const platform::Picture* image);
void DrawStripsBottomRightStepGdiplus(int w, int ht, RECT* out, int n, int k, platform::Bitmap* target,
                                      const platform::Picture* image);
void DrawStripsBottomLeftStepGdiplus(int w, int ht, RECT* out, int n, int k, platform::Bitmap* target,
                                     const platform::Picture* image);
void DrawStripsDiagonalPairStepGdiplus(int w, int ht, RECT* out, int n, int k, platform::Bitmap* target,
                                       const platform::Picture* image);
void DrawStripsCrossPairStepGdiplus(int w, int ht, RECT* out, int n, int k, platform::Bitmap* target,
                                    const platform::Picture* image);

// The old slide slides out (type 2, variants 1..8) while the new one stays; variants 1..4 re-create the
// compose bitmap as the changing band only.
void DrawUncoverStep(int w, int ht, RECT* update, int n, int k, int variant, platform::Bitmap* compose,
                     const platform::Bitmap* newSlide, const platform::Bitmap* oldSlide);

// Checkerboards of `cols` by `rows` cells (type 6), across and down.
void DrawCheckerAcrossStep(int w, int ht, RECT* update, int n, int k, int cols, int rows,
                           platform::Bitmap* compose, const platform::Bitmap* slide);
void DrawCheckerDownStep(int w, int ht, RECT* update, int n, int k, int cols, int rows,
                         platform::Bitmap* compose, const platform::Bitmap* slide);
void DrawCheckerAcrossStepGdiplus(int w, int ht, RECT* out, int n, int k, int cols, int rows,
                                  platform::Bitmap* target, const platform::Picture* image);
void DrawCheckerDownStepGdiplus(int w, int ht, RECT* out, int n, int k, int cols, int rows,
                                platform::Bitmap* target, const platform::Picture* image);

// The new slide rising behind a sine-shaped edge (type 10); the compose bitmap is re-created black.
void DrawWaveStep(int w, int ht, RECT* update, int n, int k, platform::Bitmap* compose,
                  const platform::Bitmap* slide);

// The fan's polygon in the page rectangle for direction 0..3: 3 or 4 points set into `points`, which
// holds at least four; 0 for another direction.
int BuildFanPolygon(const RECT& page, int direction, int n, int k, render::StrokeList* points);
POINT FanMovingPoint(const RECT& page, int direction, int n, int k);
// Type 11's frame: the new slide drawn into the compose bitmap through the fan polygon; the update
// rectangle is the polygon's bounds. Nothing for a direction without a polygon.
void DrawFanStep(const RECT& page, int direction, int n, int k, RECT* update, platform::Bitmap* compose,
                 const platform::Bitmap* slide);

// Split halves and box quadrants (kinds 50..55) growing from edges, corners or the centre.
RECT SplitPieceRect(int kind, int piece, int sw, int sh);
SIZE SplitPieceRevealSize(int kind, int pw, int ph, int n, int s);
SIZE SplitPieceStepSize(int kind, int piece, int sw, int sh, int n, int s);
// Returns `origin`; the update rectangle becomes origin with the size w x ht.
POINT DrawSplitBoxStep(int w, int ht, RECT* update, int n, int s, int kind, platform::Bitmap* target,
                       const platform::Bitmap* source, POINT origin = {});
POINT DrawSplitBoxStepGdiplus(int w, int ht, RECT* out, int n, int s, int kind, platform::Bitmap* target,
                              const platform::Picture* image, POINT origin = {});

// Blinds effects: kind 65 horizontal, 66 vertical bands, `bands` of them, revealed s/N.
RECT BlindsBandRect(int kind, int band, int bands, int iw, int ih);
SIZE BlindsRevealSize(int kind, const RECT& band, int n, int s);
POINT DrawBlindsStepGdiplus(platform::Bitmap* target, const platform::Picture* image, POINT point, int kind,
                            int bands, int n, int s);

// Fly: the step to cover for direction 1..8, as differences of one linear interpolation over the path.
SIZE FlyStepDelta(POINT home, SIZE object, SIZE client, int direction, int n, int k);
POINT ApplyFlyDelta(POINT position, int direction, SIZE delta);
POINT FlyStepPosition(POINT home, POINT current, const platform::Bitmap* picture, const RECT& client,
                      int direction, int n, int k);
POINT FlyStepPositionGdiplus(POINT home, POINT current, const platform::Picture* image, const RECT& client,
                             int direction, int n, int k);

// Band k of N (direction 1..8) and the part visible after growing k steps; other directions leave
// `out` as it is.
void BandRect(const platform::Bitmap* picture, int direction, int n, int k, RECT* out);
void BandRectGdiplus(const platform::Picture* image, int direction, int n, int k, RECT* out);
void GrowRect(int x, int y, const platform::Bitmap* picture, int direction, int n, int k, RECT* out);
void GrowRectGdiplus(int x, int y, const platform::Picture* image, int direction, int n, int k, RECT* out);
// The same rectangles for a size (what the four above reduce to).
BOOL BandRectForSize(SIZE size, int direction, int n, int k, RECT* out);
BOOL GrowRectForSize(int x, int y, SIZE size, int direction, int n, int k, RECT* out);

// Effect bitmaps.
void CopyBitmapRectToNew(int left, int top, int right, int bottom, const platform::Bitmap* source,
                         platform::Bitmap* target);
void DrawHBitmapIntoImage(const RECT& rect, const platform::Bitmap* screen, platform::Bitmap* target);
void BlitRectIfNotEmpty(render::KPainter* painter, int x, int y, int w, int h, const platform::Bitmap* source);
void DrawImageRectIfNotEmpty(render::KGdiPlusPainter* painter, int x, int y, int w, int h,
                             const platform::Picture* image);

}  // namespace slideshow
