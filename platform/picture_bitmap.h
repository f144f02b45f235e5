#pragma once
// Between decoded pictures (straight alpha) and raster surfaces (premultiplied alpha).
#include "platform/bitmap.h"
#include "platform/image.h"

namespace platform {

// The active frame on a new surface; with alpha when the picture has it. Null for an empty picture.
Bitmap ToBitmap(const Picture& picture);
// The surface's pixels as a one-frame picture (32 bits with alpha, 24 without).
Picture FromBitmap(const Bitmap& bitmap);

}  // namespace platform
