#include "slideshow/blit.h"

#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "render/painter.h"

namespace slideshow {

using render::KBitmap;
using render::KGdiPlusPainter;
using render::KPainter;

using platform::Bitmap;
using platform::DeviceContext;

BOOL BitBltBitmapToBitmap(Bitmap* dst, int x, int y, const Bitmap* src, int srcX, int srcY, int width,
                          int height, DWORD rop) {
    if (!dst || !src || dst->IsNull() || src->IsNull()) return FALSE;
    DeviceContext to(*dst), from(*src);
    return to.BitBlt(x, y, width, height, &from, srcX, srcY, rop) ? TRUE : FALSE;
}

BOOL BitBltBitmapRect(Bitmap* dst, int x, int y, const Bitmap* src, int left, int top, int right, int bottom,
                      DWORD rop) {
    return BitBltBitmapToBitmap(dst, x, y, src, left, top, right - left, bottom - top, rop);
}

BOOL BlitBitmapToPainter(KPainter* painter, int x, int y, const Bitmap* bitmap, const RECT* src, DWORD rop) {
    if (!painter || !bitmap || bitmap->IsNull() || !src) return FALSE;
    DeviceContext from(*bitmap);
    return painter->BitBlt(x, y, src->right - src->left, src->bottom - src->top, &from, src->left, src->top,
                           rop);
}

BOOL DrawBitmapThroughPainter(KPainter* painter, int x, int y, const Bitmap* bitmap, const RECT* src,
                              DWORD rop) {
    if (!painter || !bitmap || bitmap->IsNull() || !src) return FALSE;
    KBitmap picture;
    picture.Attach(*bitmap);  // shares the surface for the call
    const RECT dst{x, y, x + (src->right - src->left), y + (src->bottom - src->top)};
    return painter->DrawKBitmap(&picture, &dst, src, rop, 0, 0, 0, 0, -1);
}

BOOL DrawBitmapToDC(DeviceContext* dc, int x, int y, const Bitmap* bitmap, const RECT* src, DWORD rop) {
    if (!dc) return FALSE;
    KGdiPlusPainter painter(dc, TRUE);
    const BOOL drawn = DrawBitmapThroughPainter(&painter, x, y, bitmap, src, rop);
    painter.ReleaseOutput();
    return drawn;
}

}  // namespace slideshow
