#pragma once
// Pictures of the document's binary items drawn as objects: picture objects with their frames, the
// stored metafiles of OLE objects, movie poster frames, picture fills (stretched, aspect-cut or tiled),
// the icons of clip art, sounds and movies, and the transparency questions that shape shadows.
#include <cstdint>

#include "docmodel/fwd.h"
#include "render/draw_context.h"
#include "render/fill_helpers.h"
#include "types/wintypes.h"

namespace docmodel {
class CVelmarCacheItem;
class CVelmarContentsList;
struct MetafileBits;
}  // namespace docmodel
namespace platform {
class DeviceContext;
class GPath;
class Picture;
}  // namespace platform

namespace render {

class KPainter;

enum PictureDrawFlag : int { kPictureAspectCut = 0x1, kPictureTile = 0x4 };

void DrawPictureObject(KPainter& painter, docmodel::ObjectRecord& picture, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawPictureFrames(KPainter& painter, docmodel::ObjectRecord& picture, const RECT& device, DrawContext& ctx);
// One frame of a cache item into a device rectangle; a metafile item is played. Nothing without a
// document or item.
void DrawCacheItemPicture(KPainter& painter, int transparency, int itemId, const RECT& device, const DrawContext& ctx,
                          int frame, int drawFlags, int colourMode, int brightness, int contrast,
                          const platform::GPath* path, int textureMode);
// Tiles the picture from the rectangle's top left, cutting the last column and row. Printer output
// scales tiles from 96 dpi to the device; a device that reports no size or resolution keeps 96-dpi
// tiles. Returns 0 (the tiling was done here, not by the painter).
int DrawPictureTiled(KPainter& painter, int transparency, const RECT& device, const platform::Picture& picture,
                     uint32_t ctxFlags, int zoomPercent, const platform::GPath* path);
void DrawMetafileObject(KPainter& painter, int itemId, const RECT& device, DrawContext& ctx);
// The metafile an item plays on a DC: its own, made on first use and kept by the item; null when it
// holds none.
const docmodel::MetafileBits* GetMetafileForDC(docmodel::CVelmarCacheItem& item, platform::DeviceContext& dc, const RECT& rect);

int GetPictureItemTransparency(int itemId, const DrawContext& ctx, int frame, int extra);
int GetPictureTransparency(docmodel::ObjectRecord& picture, const DrawContext& ctx);
void SyncPictureObject(docmodel::ObjectRecord& picture, const DrawContext& ctx);

// The picture-fill step: an item's picture stretched (aspect-cut or tiled by the fill's flags) over the
// box or into the path. A catalogue picture fill (no item id) draws nothing: no catalogue is loaded.
// A catalogue item's thumbnail for the fill's pattern index, fitted into the rectangle with the fill's
// transparency; outside the catalogue the rectangle's two diagonals.
void DrawItemThumbnail(KPainter& painter, docmodel::CVelmarContentsList& catalogue, const docmodel::FillRecord& fill,
                       const RECT& rect);
void FillPicture(KPainter& painter, docmodel::FillRecord& fill, const PaintArea& box, const platform::GPath* path,
                 const DrawContext& ctx);

}  // namespace render
