#pragma once
// Pictures drawn through the anti-aliased painter with transparency, a colour mode (grey, one colour,
// black and white), brightness and contrast; pictures as stretched or tiled texture fills; pictures with
// one transparent key colour. Transparency alone changes only the alpha; the other adjustments rewrite
// the pixels of a copy made for the call. Each call draws on the graphics it is given (none: nothing is
// drawn, 0 is returned), so the painter that calls these is not known here.
#include <cstdint>

#include "platform/graphics.h"
#include "platform/image.h"
#include "types/wintypes.h"

namespace render {

// 1 for t <= 0, (255 - t) / 255 between, 0 from 255 on.
float AlphaFactor(int transparency);
// Brightness and contrast in per cent (-100..100); mode 1 grey, 2 black and white.
void AdjustPixel(uint8_t& red, uint8_t& green, uint8_t& blue, int mode, int brightness, int contrast);
// Every pixel in place; mode 1 with a colour of 0 or more paints every pixel that colour, alpha kept.
void AdjustBitmapPixels(platform::Picture& image, int mode, int brightness, int contrast, int colour);

// The rectangle a picture of width x height is drawn in when `dst` is asked for: on each axis where
// dst is within a pixel of the picture's own size (sides of 16 pixels or more), the picture's own size
// from dst's left or top edge, so that the picture is copied pixel for pixel; dst's own extent on the
// other axes. Resampling by a fraction of a pixel would blend every row or column with its neighbour.
RECT AtOwnSizeWithinAPixel(const RECT& dst, int width, int height);

// A pattern tile (16 x 16 pixels at most) laid at more than one device pixel per tile pixel, enlarged
// pixel by pixel to the device pixels it covers; the scales are left with what remains of them (near 1),
// so the tiles keep their period. A PDF reader smooths an enlarged picture, which on paper turns a
// pattern's hard pixels into faint blurs where the screen draws them hard. Larger tiles, and tiles that
// would grow past a million pixels, stay as they are.
platform::Picture EnlargedTile(const platform::Picture& tile, float& scaleX, float& scaleY);

// colourMode, brightness and contrast count by their low byte, signed. The raster operation is ignored.
// 1 when the drawing call succeeded.
BOOL DrawPictureWithAttributes(platform::Graphics* graphics, const platform::Picture& image, const RECT* dst,
                               const RECT* src, DWORD rop, int transparency, int colourMode, int brightness,
                               int contrast, int colour);
// Fills the path (or the rectangle x, y .. right, bottom) with the picture stretched over the rectangle;
// with keepAspect the picture covers the area at one scale and is cut by it. The picture itself is left
// as it is.
BOOL FillWithImage(platform::Graphics* graphics, const platform::Picture* image, int x, int y, int right,
                   int bottom, int transparency, BOOL keepAspect, const platform::GPath* path,
                   int colourMode);
// Tiles the bitmap from the rectangle's top left at scalePercent of its size on a device of the
// screen's resolution; deviceDpi is the resolution of the device drawn on.
BOOL FillWithBitmapTiles(platform::Graphics* graphics, int deviceDpi, const RECT* rect, const platform::Bitmap* bitmap,
                         int transparency, DWORD rop, int scalePercent, const platform::GPath* path);
// Draws the picture leaving the pixels of the key colour (0xAARRGGBB; its alpha does not count) out.
BOOL DrawWithColorKey(platform::Graphics* graphics, const platform::Picture* image, const RECT* dst,
                      const RECT* src, DWORD rop, uint32_t key);

}  // namespace render
