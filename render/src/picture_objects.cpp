/*
 * Puts stored pictures on a painter: as page objects, as fills, as poster frames and OLE images,
 * and as catalogue thumbnails, with icons for media objects. An object's rectangle is mapped to
 * device coordinates, its item number is looked up in the document's cache, and the item then goes
 * one of two ways: a metafile is played on the painter's device context, a raster picture is
 * decoded and then stretched, cut or tiled. The flags in DrawContext steer both ways, and its
 * override colour is changed for the length of a shadow drawing and then put back.
 * SyncPictureObject must run before an object's crop, frame count or item number is relied on,
 * since it brings the object and the cache item into step.
 */
#include "render/picture_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "docmodel/bin_cache.h"
#include "docmodel/catalogues.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"
#include "platform/image.h"
#include "platform/metafile.h"
#include "platform/picture_bitmap.h"
#include "render/context.h"
#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "render/object_drawing.h"
#include "render/src/object_render_impl.h"
#include "render/src/picture_drawing.h"

using docmodel::BinPictureInfo;
using docmodel::CVelmarCacheItem;
using docmodel::MetafileBits;
using docmodel::kBinKindMetafile;
using docmodel::kFrameFlagGdiPlus;
using docmodel::kFrameFlagNaturalSize;

namespace render {

namespace {

// The zoom the page is drawn at: its mapper's, which need not be the document's own.
int MapperZoom(const DrawContext& ctx) {
    // Falls back to the document's own view when there is no mapper, and to 100 per cent when
    // there is no document either.
    if (ctx.draw && ctx.draw->viewState()) return ctx.draw->viewState()->zoomPercent;
    return ctx.document ? ctx.document->view().zoomPercent : 100;
}

// Null for an id of 0 or below, which is how an object or fill without a picture is marked, and
// null without a document. Callers treat null as nothing to draw.
CVelmarCacheItem* FindItem(const DrawContext& ctx, int id) {
    if (!ctx.document || id <= 0) return nullptr;
    return ctx.document->GetBinCache().FindItem(id);
}

// The offset is added in document units, before the mapping, so it scales with the zoom.
// Normalizing afterwards lets callers rely on left <= right and top <= bottom.
RECT DeviceRectOf(const RECT& doc, const geometry::CVelmarDraw& draw, int32_t dx, int32_t dy) {
    RECT r = MovedRect(doc, dx, dy);
    draw.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    return r;
}

// The rectangle the whole of a cropped picture takes when the part its crop keeps fills `dst`; `dst`
// itself when the item has no crop.
// A device coordinate from a scaled picture side, kept far inside the integer range.
int32_t ClampRound(double v) {
    // The clamp comes before the rounding because a large scale on a tiny crop can exceed what
    // int32_t holds, and the cast would then give a meaningless edge.
    return static_cast<int32_t>(std::lround(std::clamp(v, -1e9, 1e9)));
}

// The crop rectangle's right and bottom are inclusive, hence the + 1. With a picture 200 wide, a
// crop from 50 to 149 and dst from 0 to 300, 100 pixels are kept at a scale of 3, so the whole
// picture runs from -150 to 450 and its kept part lands exactly on dst. A kept extent or picture
// side of zero or less returns dst, which also keeps the divisions valid.
RECT UncroppedExtent(CVelmarCacheItem& item, const RECT& dst) {
    BinPictureInfo info;
    RECT crop;
    if (!item.GetPictureInfo(info) || !item.GetCropRect(crop)) return dst;
    const int w = item.GetWidth(), h = item.GetHeight();
    const double kept = double(crop.right) + 1 - crop.left, keptDown = double(crop.bottom) + 1 - crop.top;
    if (w <= 0 || h <= 0 || kept <= 0 || keptDown <= 0) return dst;
    const double sx = (double(dst.right) - dst.left) / kept, sy = (double(dst.bottom) - dst.top) / keptDown;
    const double left = dst.left - crop.left * sx, top = dst.top - crop.top * sy;
    return {ClampRound(left), ClampRound(top), ClampRound(left + w * sx), ClampRound(top + h * sy)};
}

// The part of `dst` the picture covers: a negative crop margin widens the frame beyond the picture's
// side, so the picture keeps its proportions and that side of the frame stays empty.
RECT PaddedExtent(CVelmarCacheItem& item, const RECT& dst) {
    int l = 0, r = 0, t = 0, b = 0;
    item.GetCropMargins(l, r, t, b);
    BinPictureInfo info;
    // Without a negative margin the picture fills the frame, so dst is returned unchanged.
    if ((l >= 0 && r >= 0 && t >= 0 && b >= 0) || !item.GetPictureInfo(info)) return dst;
    // Works out one axis. The span is what the frame shows in picture pixels: a positive margin
    // shortens it, a negative one lengthens it. For size 100, lead -50, trail 0 and a frame from 0
    // to 300, the span is 150 and the scale 2, so the picture covers 100 to 300 and the first 100
    // units stay empty. Positive margins add no gap, because the max() terms cancel them at the
    // edge.
    const auto side = [](int32_t from, int32_t to, int size, int lead, int trail, int32_t& a, int32_t& z) {
        const double span = double(size) - lead - trail;
        // A side that cannot be scaled leaves a and z alone, and they already hold dst's edges.
        if (size <= 0 || span <= 0) return;
        const double scale = (double(to) - from) / span;
        a = ClampRound(from + (std::max(lead, 0) - lead) * scale);
        z = ClampRound(from + (size - std::max(trail, 0) - lead) * scale);
    };
    RECT out = dst;
    side(dst.left, dst.right, item.GetWidth(), l, r, out.left, out.right);
    side(dst.top, dst.bottom, item.GetHeight(), t, b, out.top, out.bottom);
    return out;
}

// Plays a metafile item on the painter's device context (moved by the painter's viewport origin for
// printer output); nothing when the painter has no DC with a surface. A cropped picture plays whole,
// clipped to `dst`.
void PlayItemMetafile(KPainter& p, CVelmarCacheItem& item, RECT dst, const DrawContext& ctx, bool cropped) {
    platform::DeviceContext* dc = p.GetHdc();
    if (!dc || dc->CurrentBitmap().IsNull()) return;
    const MetafileBits* mf = GetMetafileForDC(item, *dc, dst);
    if (!mf) return;
    // The move happens before the uncropped extent is taken, so the clip and the played rectangle
    // shift together.
    if (ctx.flags & kDrawPrinter) {
        const POINT o = p.GetViewportOrg();
        dst = MovedRect(dst, o.x, o.y);
    }
    const RECT whole = cropped ? UncroppedExtent(item, dst) : dst;
    int saved = 0;
    // Only a crop makes the two rectangles differ. The state is saved just for that case, and a
    // saved value of 0 tells the end of the function that there is nothing to restore.
    if (whole != dst) {
        saved = dc->SaveDC();
        POINT corners[2] = {{dst.left, dst.top}, {dst.right, dst.bottom}};
        // Clip regions are in device units while dst is in logical ones, so the corners are
        // converted first. The mapping may flip an axis, which is why the region is built from the
        // smaller and larger of each pair.
        dc->LPtoDP(corners, 2);
        const platform::Region keep = platform::Region::Rect(
            std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
            std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
        // RGN_AND narrows the clip already in force; replacing it would let the picture paint
        // outside the area being drawn.
        dc->SelectClipRgn(&keep, platform::RGN_AND);
    }
    // The metafile starts from the default text alignment, whatever the page's own text drawing
    // left selected. It is put back explicitly because RestoreDC runs only when a clip was set.
    const UINT align = dc->SetTextAlign(0);
    platform::PlayMetafileInto(*dc, mf->bits, whole);
    dc->SetTextAlign(align);
    if (saved) dc->RestoreDC(saved);
}

}  // namespace

// The device context and rectangle have no influence on the result. The pointer is the item's own,
// so it must not be freed, and it may be null.
const MetafileBits* GetMetafileForDC(CVelmarCacheItem& item, platform::DeviceContext&, const RECT&) {
    return item.GetMetafile();
}

int GetPictureItemTransparency(int itemId, const DrawContext& ctx, int frame, int extra) {
    CVelmarCacheItem* item = FindItem(ctx, itemId);
    return item ? item->GetTransparency(frame, extra) : 0;
}

// Writes to both sides: the item takes the object's crop margins, and the object takes the item's
// kind and frame count.
void SyncPictureObject(ObjectRecord& obj, const DrawContext& ctx) {
    auto* pic = obj.as<docmodel::PictureData>();
    if (!pic || !ctx.document) return;
    CVelmarCacheItem* item = FindItem(ctx, pic->itemNumber);
    if (!item) {
        // Clearing the number makes later lookups stop at once, and code that tests itemNumber
        // after this call sees an object without a picture.
        pic->itemNumber = 0;
        return;
    }
    // The object's crop margins are the item's: a changed one decodes the picture anew.
    const std::array<int32_t, 4> crop = docmodel::PictureCropMargins(obj);
    // The margins are compared first so that an unchanged crop does not throw away the decoded
    // picture on each drawing.
    std::array<int32_t, 4> held{};
    item->GetCropMargins(held[0], held[1], held[2], held[3]);
    if (crop != held) item->SetCropMargins(crop[0], crop[1], crop[2], crop[3]);
    // A raster picture learns its frames once; a picture that does not decode stays as it is.
    if (pic->pictureType != kBinKindMetafile && pic->frameCount <= 0 && !item->DecodeFailed()) {
        BinPictureInfo info;
        if (item->GetPictureInfo(info)) {
            pic->pictureType = static_cast<int16_t>(info.kind);
            // The count is capped because the object's field has 16 bits; a plain cast of 40000
            // would turn negative and be read as not yet learnt.
            pic->frameCount = static_cast<int16_t>(std::min<int>(info.frameCount, INT16_MAX));
            // Only bit 0x10000000 comes from the picture; the object's other flags are kept.
            // DrawPictureFrames tests this bit to decide whether all frames are painted.
            pic->flags = (pic->flags & ~0x10000000u) | (info.flags & 0x10000000u);
        }
    }
}

// Syncing first means an item number that no longer resolves has been cleared, and the answer is
// then 0.
int GetPictureTransparency(ObjectRecord& obj, const DrawContext& ctx) {
    SyncPictureObject(obj, ctx);
    const auto* pic = obj.as<docmodel::PictureData>();
    return pic ? GetPictureItemTransparency(pic->itemNumber, ctx, 0, 0) : 0;
}

// The steps depend on their order: the target rectangle is settled first, because the picture is
// decoded for that rectangle, and the source part is cut only afterwards, from the size the
// decoded picture really has.
void DrawCacheItemPicture(KPainter& p, int transparency, int itemId, const RECT& device, const DrawContext& ctx,
                          int frame,
                          int drawFlags, int colourMode, int brightness, int contrast, const platform::GPath* path,
                          int textureMode) {
    CVelmarCacheItem* item = FindItem(ctx, itemId);
    if (!item) return;
    RECT dst = device;
    if (ctx.useShapeInnerRect == 1) dst = ctx.shapeInnerRect;
    dst = PaddedExtent(*item, dst);
    // A metafile is played as it is, so transparency, colour adjustments, path and draw flags have
    // no effect on it.
    if (item->GetKind() == kBinKindMetafile) {
        PlayItemMetafile(p, *item, dst, ctx, true);
        return;
    }
    // A picture stretched over the whole rectangle; a cut or a tiling is reckoned on the rectangle
    // itself, and a texture fill covers exactly its shape.
    if (!(drawFlags & (kPictureAspectCut | kPictureTile)) && textureMode != 1) {
        BinPictureInfo info;
        if (item->GetPictureInfo(info))
            dst = AtOwnSizeWithinAPixel(dst, static_cast<int>(std::min<uint32_t>(info.width, INT32_MAX)),
                                        static_cast<int>(std::min<uint32_t>(info.height, INT32_MAX)));
    }
    // Bits 0x10 (one override colour) and 0x4 (printing without colour) are read again below to
    // choose the colour mode; the others matter only to CreateBitmapForRect.
    uint32_t options = 0;
    if (ctx.flags & kDrawOverride) options |= 0x10;
    if (ctx.flags & kDrawShowRepaint) options |= 0x1;
    if ((ctx.flags & kDrawPrinter) && (ctx.flags & (kDrawNonColour | kDrawGreyscale))) options |= 0x4;
    if (ctx.flags & (kDrawShowRepaint | kDrawPrinterRelease)) options |= 0x2000;
    const bool gdiplus = p.GetLevel() == 3;
    // Owns the picture in the printer release case, where it is decoded for this call alone.
    // Otherwise it stays empty and picture points to a bitmap held by the cache item, which must
    // not be freed or altered here.
    std::unique_ptr<platform::Picture> decoded;
    platform::Picture* picture = nullptr;
    if (ctx.flags & kDrawPrinterRelease) {
        decoded = item->CreateBitmap();
        picture = decoded.get();
    } else {
        uint32_t flags = (gdiplus ? kFrameFlagGdiPlus : 0) | (ctx.flags & (kDrawPageBitmapText | kDrawOverlay));
        // A cut is reckoned on the picture's own proportions and a tile repeats it: both take its own size.
        if (drawFlags & (kPictureAspectCut | kPictureTile)) flags |= kFrameFlagNaturalSize;
        picture = item->CreateBitmapForRect(frame, dst, flags, gdiplus, item->Data(), options);
    }
    if (!picture || picture->IsEmpty()) return;
    // A frame number the picture does not have shows its first frame.
    if (picture->FrameCount() > 1) picture->SelectFrame(frame >= 0 && frame < picture->FrameCount() ? frame : 0);
    // Tiling ends here, ahead of the colour mode choice, so a tiled picture keeps its own colours.
    if (drawFlags & kPictureTile) {
        const int zoom = MapperZoom(ctx);
        DrawPictureTiled(p, transparency, dst, *picture, ctx.flags, zoom, path);
        return;
    }
    RECT src{0, 0, picture->Width(), picture->Height()};
    const int64_t dw = RectWidth(dst), dh = RectHeight(dst);
    // Cuts the source to the target's proportions, keeping its top left part. A 200 x 100 picture
    // in a 100 x 100 target has fx 0.5 and fy 1, so src.right becomes 100 and the right half is
    // dropped. The positive checks keep the divisions valid.
    if ((drawFlags & kPictureAspectCut) && src.right > 0 && src.bottom > 0 && dw > 0 && dh > 0) {
        const float fx = float(dw) / float(src.right), fy = float(dh) / float(src.bottom);
        if (fx > fy)
            src.bottom = static_cast<int>(float(dh) / fx);
        else if (fx < fy)
            src.right = static_cast<int>(float(dw) / fy);
    }
    int mode = colourMode;
    int colour = -1;
    // The override colour wins over the caller's mode: mode 1 with a colour paints every pixel in
    // it and keeps the alpha, which gives a shadow the picture's outline. For a print without
    // colour, the colour itself is turned to grey.
    if (options & 0x10) {
        mode = 1;
        colour = static_cast<int>(ColorRefOf(ctx.overrideColour));
        if (options & 0x4) colour = static_cast<int>(ToGrayColor(static_cast<COLORREF>(colour), FALSE));
    } else if (options & 0x4) {
        mode = 2;
    }
    // A null source stands for the whole picture, so a rectangle is passed only when the cut
    // removed something.
    const bool whole = src.left == 0 && src.top == 0 && src.right == picture->Width() && src.bottom == picture->Height();
    // FillWithImage gets the whole picture and not src, because it does the aspect cut itself by
    // using the larger of the two scales. A painter that is not the GDI+ one falls through to the
    // plain stretched drawing.
    if (textureMode == 1 && gdiplus) {
        if (auto* gp = dynamic_cast<KGdiPlusPainter*>(&p)) {
            FillWithImage(gp->GetGraphics(), picture, dst.left, dst.top, dst.right, dst.bottom, transparency,
                          (drawFlags & kPictureAspectCut) ? TRUE : FALSE, path, mode);
            return;
        }
    }
    p.DrawPictureWithAttributes(picture, &dst, whole ? nullptr : &src, platform::SRCCOPY, transparency, mode,
                                brightness, contrast, colour);
}

// Returns 1 when the tiles were handed to the GDI+ painter as one texture fill, and 0 when they
// were copied one by one or nothing was drawn.
int DrawPictureTiled(KPainter& p, int transparency, const RECT& device, const platform::Picture& picture,
                     uint32_t ctxFlags, int zoomPercent, const platform::GPath* path) {
    if (picture.IsEmpty()) return 0;
    if (p.GetLevel() == 3) {
        if (auto* gp = dynamic_cast<KGdiPlusPainter*>(&p)) {
            const platform::Bitmap tile = platform::ToBitmap(picture);
            FillWithBitmapTiles(gp->GetGraphics(), gp->GetDpi(), &device, &tile, transparency, platform::SRCCOPY, zoomPercent, path);
            return 1;
        }
    }
    double tw = picture.Width(), th = picture.Height();
    // Picture pixels count as 1/96 inch, so on a printer a tile must grow to keep its physical
    // size. A device of 6000 dots over 254 mm has 600 dots per inch, and a tile 100 pixels wide
    // becomes 625 dots.
    if (ctxFlags & kDrawPrinterRelease) {
        // Dots per inch from the device's size in millimetres; a device that reports none keeps 96.
        const auto dpi = [&](int res, int size) {
            if (res <= 0 || size <= 0) return 96.0;
            return double(res) / (double(size) / 10.0 * 0.39370078740157477);
        };
        tw = tw * dpi(p.GetDeviceCaps(platform::HORZRES), p.GetDeviceCaps(platform::HORZSIZE)) / 96.0;
        th = th * dpi(p.GetDeviceCaps(platform::VERTRES), p.GetDeviceCaps(platform::VERTSIZE)) / 96.0;
    }
    // At least one dot a side, since both are divisors below and a tiny tile could otherwise
    // truncate to 0.
    const int tileW = std::max(1, static_cast<int>(tw)), tileH = std::max(1, static_cast<int>(th));
    const int64_t width = int64_t{device.right} - device.left, height = int64_t{device.bottom} - device.top;
    if (width <= 0 || height <= 0) return 0;
    // Rounded up so that a partial tile closes the far edge: a width of 250 with tiles of 100
    // gives 3 columns, the last one 50 wide.
    const int64_t columns = (width + tileW - 1) / tileW, rows = (height + tileH - 1) / tileH;
    // Only the tiles that meet the painter's clip are drawn, so a huge rectangle of tiny tiles ends.
    int64_t c0 = 0, c1 = columns, r0 = 0, r1 = rows;
    RECT clip{};
    // An empty or failed clip query leaves the full grid in place.
    if (p.GetClipBox(&clip) > platform::NULLREGION) {
        // The first index rounds down and the end index rounds up, so tiles partly inside the clip
        // are kept. With device.left 0, tiles of 100 and a clip from 250 to 420, c0 is 2 and c1 is
        // 5, so columns 2 to 4 are drawn. Using c0 as the lower bound of c1 keeps the range from
        // turning negative when the clip lies elsewhere.
        c0 = std::clamp<int64_t>((int64_t{clip.left} - device.left) / tileW, 0, columns);
        c1 = std::clamp<int64_t>((int64_t{clip.right} - device.left + tileW - 1) / tileW, c0, columns);
        r0 = std::clamp<int64_t>((int64_t{clip.top} - device.top) / tileH, 0, rows);
        r1 = std::clamp<int64_t>((int64_t{clip.bottom} - device.top + tileH - 1) / tileH, r0, rows);
    }
    constexpr int64_t kMaxTiles = int64_t{1} << 20;
    // Bounds the work by dropping rows at the bottom and never columns: 2048 visible columns leave
    // at most 512 rows. At least one row stays.
    if ((c1 - c0) * (r1 - r0) > kMaxTiles) r1 = r0 + std::max<int64_t>(1, kMaxTiles / std::max<int64_t>(1, c1 - c0));
    for (int64_t r = r0; r < r1; ++r)
        for (int64_t c = c0; c < c1; ++c) {
            const int x = static_cast<int>(device.left + c * tileW), y = static_cast<int>(device.top + r * tileH);
            // The last column and row are cut at the rectangle's edge.
            const int w = static_cast<int>(std::min<int64_t>(tileW, int64_t{device.right} - x));
            const int h = static_cast<int>(std::min<int64_t>(tileH, int64_t{device.bottom} - y));
            const RECT dst{x, y, x + w, y + h};
            // The source shrinks in the same ratio as the cut tile, so the pattern is cropped and
            // not squeezed. A picture 100 wide laid in tiles of 625, with 250 left, uses its first
            // 40 pixels.
            const RECT src{0, 0, static_cast<int>(int64_t{picture.Width()} * w / tileW),
                           static_cast<int>(int64_t{picture.Height()} * h / tileH)};
            const bool whole = w == tileW && h == tileH;
            p.DrawPictureWithAttributes(&picture, &dst, whole ? nullptr : &src, platform::SRCCOPY, 0, 0, 0, 0, -1);
        }
    return 0;
}

void DrawMetafileObject(KPainter& p, int itemId, const RECT& device, DrawContext& ctx) {
    CVelmarCacheItem* item = FindItem(ctx, itemId);
    if (!item) return;
    const bool greyPrint = (ctx.flags & (kDrawNonColour | kDrawGreyscale)) && (ctx.flags & kDrawPrinter);
    if (item->GetKind() != kBinKindMetafile || greyPrint) {
        // A converted picture: the cache item's raster form, drawn with no adjustments.
        if (item->GetKind() != kBinKindMetafile)
            DrawCacheItemPicture(p, 0, itemId, device, ctx, 0, 0, 0, 0, 0, nullptr, 0);
        return;
    }
    // Plays into the rectangle exactly as given: no padding for negative margins and no clip for a
    // crop, unlike the way through DrawCacheItemPicture.
    PlayItemMetafile(p, *item, device, ctx, false);
}

void DrawPictureFrames(KPainter& p, ObjectRecord& obj, const RECT& device, DrawContext& ctx) {
    auto* pic = obj.as<docmodel::PictureData>();
    if (!pic) return;
    // Without the flag bit, the frames are painted over one another in order in the same
    // rectangle, each with neutral adjustments.
    if (pic->frameCount > 1 && !(pic->flags & 0x10000000u) && pic->itemNumber != 0)
        for (int f = 0; f < pic->frameCount; ++f)
            DrawCacheItemPicture(p, 0, pic->itemNumber, device, ctx, f, 0, 0, 0, 0, nullptr, 0);
    if (pic->frames) return;
    SyncPictureObject(obj, ctx);
    // The object's colour mode, brightness and contrast bytes (record offsets 132-134).
    const auto adjustment = [&](size_t at) { return int{static_cast<int8_t>(obj.areaPlain[at - 80])}; };
    // Tested again because the sync just above may have cleared the number.
    if (pic->itemNumber != 0)
        DrawCacheItemPicture(p, 0, pic->itemNumber, device, ctx, pic->shownFrame, 0, adjustment(132), adjustment(133),
                             adjustment(134), nullptr, 0);
}

// The override colour is saved because a shadow pass replaces it in the caller's context; it must
// be back before the object's own drawing or the next object's.
void DrawPictureObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!ctx.draw || !obj.as<docmodel::PictureData>()) return;
    const RECT device = DeviceRectOf(obj.rect, *ctx.draw, dx, dy);
    const docmodel::ColorRecord saved = ctx.overrideColour;
    if (ctx.flags & kDrawOverride) {
        LineRecord line;
        FillRecord fill;
        MakeShadowStyle(&line, &fill, obj, ctx);
        // An opaque picture casts a plain rectangular shadow, so nothing is decoded for it. This
        // return needs no restore, as the override colour has not been changed yet.
        if (!GetPictureTransparency(obj, ctx)) {
            DrawRectShape(p, device, &fill, line, ctx);
            return;
        }
        // MakeShadowStyle has to leave a solid fill here; std::get throws on any other kind.
        ctx.overrideColour = std::get<docmodel::SolidFill>(fill.body).color;
    }
    DrawPictureFrames(p, obj, device, ctx);
    ctx.overrideColour = saved;
}

void FillPicture(KPainter& p, FillRecord& fill, const PaintArea& box, const platform::GPath* path,
                 const DrawContext& ctx) {
    auto* f = std::get_if<docmodel::PatternFill>(&fill.body);
    if (!f) return;
    const int id = static_cast<int>(f->itemNumber & 0xFFFF);
    // The box's bottom right corner is inclusive while a RECT excludes its right and bottom edges,
    // hence the + 1.
    const RECT dst{box.topLeft.x, box.topLeft.y, box.bottomRight.x + 1, box.bottomRight.y + 1};
    if (id == 0) {
        // No picture of its own: the fill names an item of the bitmap-pattern catalogue, tiled.
        docmodel::Catalogues* catalogues = docmodel::CurrentCatalogues();
        const platform::Picture* picture = catalogues ? catalogues->patterns.GetItemPicture(f->value30) : nullptr;
        if (!picture) return;
        const int zoom = MapperZoom(ctx);
        DrawPictureTiled(p, f->alpha, dst, *picture, ctx.flags, zoom, path);
        return;
    }
    // Bit 4 tiles and bit 2 cuts to proportion; neither means stretched. When both are set tiling
    // wins, because DrawCacheItemPicture returns after it.
    const int flags = ((f->value36 & 4) ? kPictureTile : 0) | ((f->value36 & 2) ? kPictureAspectCut : 0);
    DrawCacheItemPicture(p, f->alpha, id, dst, ctx, 0, flags, 0, 0, 0, path, 1);
}

void DrawItemThumbnail(KPainter& p, docmodel::CVelmarContentsList& catalogue, const FillRecord& fill,
                       const RECT& rect) {
    const auto* f = std::get_if<docmodel::PatternFill>(&fill.body);
    // -1 stands for a fill that is not a pattern and fails the range test below, so it ends at the
    // crossed rectangle.
    const int index = f ? f->value30 : -1;
    const platform::Picture* picture = index >= 0 && index < catalogue.count()
                                           ? catalogue.GetItemThumbnail(index, rect.right - rect.left,
                                                                        rect.bottom - rect.top)
                                           : nullptr;
    if (!picture || picture->IsEmpty()) {
        // Outside the catalogue: the rectangle's two diagonals.
        p.PushPen(0, 1, RGB(0, 0, 0), 0);
        p.MoveTo(rect.left, rect.top);
        p.LineTo(rect.right, rect.bottom);
        p.MoveTo(rect.right, rect.top);
        p.LineTo(rect.left, rect.bottom);
        p.PopPen();
        return;
    }
    // Fitted: as large as the rectangle allows with the picture's proportions, centred.
    const int64_t rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    const int64_t pw = picture->Width(), ph = picture->Height();
    // The full width is tried first, and the height takes over when the result is too tall. In an
    // 80 x 80 rectangle a 200 x 100 picture becomes 80 x 40, set 20 down; a 100 x 200 one first
    // gives a height of 160 and is then refitted to 40 x 80.
    int64_t w = rw, h = pw > 0 ? ph * rw / pw : rh;
    if (h > rh) h = rh, w = ph > 0 ? pw * rh / ph : rw;
    const int left = static_cast<int>(rect.left + (rw - w) / 2), top = static_cast<int>(rect.top + (rh - h) / 2);
    const RECT dst{left, top, left + static_cast<int>(w), top + static_cast<int>(h)};
    p.DrawPictureWithAttributes(picture, &dst, nullptr, platform::SRCCOPY, docmodel::GetFillAlpha(&fill), 0, 0, 0, -1);
}

namespace {

// The slot keeps the loaded icon for later drawings and owns it; the returned pointer is only lent
// and is null when loading failed.
KBitmap* Icon(std::unique_ptr<KBitmap>& slot, const char* name) {
    // An icon that cannot be loaded is looked for again next time.
    if (!slot) slot = LoadIconImage(name, TRUE);
    return slot.get();
}

void DrawIcon(KPainter& p, KBitmap* icon, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!icon || !ctx.draw) return;
    RECT r = DeviceRectOf(obj.rect, *ctx.draw, dx, dy);
    // Objects outside the visible area are skipped unless the caller asks for drawing beyond the
    // clip.
    if (!ctx.draw->IsAreaVisible(r) && !(ctx.flags & kDrawOutsideClip)) return;
    icon->Draw(p, 0, &r, nullptr, platform::SRCCOPY, 0, 0, 0, -1);
}

}  // namespace

void DrawObjectIcon(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto& icons = ctx.Render().pictures;
    if (obj.kind == docmodel::kClipArt) {
        // The clip art icon is a placeholder for the editing view, so it is left out of printing
        // and shows. Sound and movie icons have no such test.
        if (ctx.flags & (kDrawPrinter | kDrawShow)) return;
        DrawIcon(p, Icon(icons.clipArt, "Dialogue/MultiMedia/clipart_object.png"), obj, ctx, dx, dy);
    } else if (obj.kind == docmodel::kSound) {
        DrawIcon(p, Icon(icons.audio, "Dialogue/MultiMedia/audio_object.png"), obj, ctx, dx, dy);
    } else if (obj.kind == docmodel::kMovie) {
        DrawIcon(p, Icon(icons.video, "Dialogue/MultiMedia/video_object.png"), obj, ctx, dx, dy);
    }
}

void DrawIconOf(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    DrawObjectIcon(p, obj, ctx, dx, dy);
}

void DrawMovieObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!ctx.draw) return;
    const RECT r = DeviceRectOf(obj.rect, *ctx.draw, dx, dy);
    if (!ctx.draw->IsAreaVisible(r) && !(ctx.flags & kDrawOutsideClip)) return;
    // The poster frame is the movie's stored picture, when it names one.
    const auto* m = obj.as<docmodel::PictureData>();
    // The item must really exist in the cache, not just be numbered; otherwise the movie icon is
    // drawn and the object stays visible.
    if (m && m->itemNumber > 0 && FindItem(ctx, m->itemNumber))
        DrawCacheItemPicture(p, 0, m->itemNumber, r, ctx, 0, 0, 0, 0, 0, nullptr, 0);
    else
        DrawObjectIcon(p, obj, ctx, dx, dy);
}

void DrawOleObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    // No live OLE item exists in this system: the stored picture is what draws.
    if (!ctx.draw) return;
    const RECT r = DeviceRectOf(obj.rect, *ctx.draw, dx, dy);
    if (!ctx.draw->IsAreaVisible(r)) return;
    // An id of 0 or below means that no picture is stored, and nothing is drawn.
    if (const int32_t id = docmodel::OleItemId(obj); id > 0) DrawMetafileObject(p, id, r, ctx);
}

}  // namespace render
