#pragma once
// Block transfers between the show's bitmaps, painters and device contexts. Source rectangles land with
// their top-left corner at (x, y).
#include "platform/fwd.h"
#include "render/fwd.h"
#include "types/wintypes.h"

namespace slideshow {

BOOL BitBltBitmapToBitmap(platform::Bitmap* dst, int x, int y, const platform::Bitmap* src, int srcX,
                          int srcY, int width, int height, DWORD rop);
BOOL BitBltBitmapRect(platform::Bitmap* dst, int x, int y, const platform::Bitmap* src, int left, int top,
                      int right, int bottom, DWORD rop);
// Through the painter's block transfer from a memory DC holding the bitmap.
BOOL BlitBitmapToPainter(render::KPainter* painter, int x, int y, const platform::Bitmap* bitmap, const RECT* src,
                         DWORD rop);
// Through the painter's picture drawing, destination the size of `src`.
BOOL DrawBitmapThroughPainter(render::KPainter* painter, int x, int y, const platform::Bitmap* bitmap,
                              const RECT* src, DWORD rop);
// Through an anti-aliased painter on the DC.
BOOL DrawBitmapToDC(platform::DeviceContext* dc, int x, int y, const platform::Bitmap* bitmap,
                    const RECT* src, DWORD rop);

}  // namespace slideshow
