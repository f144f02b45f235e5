// Pages drawn into bitmaps, printer sheets and show frames, and the page window's host.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/catalogues.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/image.h"
#include "platform/page_window.h"
#include "platform/picture_bitmap.h"
#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "render/object_drawing.h"
#include "render/page_drawing.h"
#include "render/context.h"
#include "render/seams.h"
#include "render/velmar_view.h"

using base::KArchive;
using base::KFile;

namespace render {

using docmodel::ObjectRecord;

namespace {

// Limits for RenderPageToSurface, in 64 bits so that the product of the sides can't overflow. The
// pixel limit is 134,217,728: a 32767 by 32767 surface passes the side test but has over a billion
// pixels and is refused.
constexpr int64_t kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 27;

}  // namespace

// Index and mode are kept together because an index only identifies a page within its mode. Call
// this before SetCurrentPage and hand the result to RestorePage.
CVelmarView::SavedPage CVelmarView::SavePage() const {
    return {document_->GetCurrentPageIndex(false), static_cast<int>(document_->GetPageMode())};
}

void CVelmarView::RestorePage(const SavedPage& saved) {
    document_->SetCurrentPage(saved.index, saved.mode);
}

// Binds the mapper to the document's own view, so the zoom changes the document's state. The
// painting methods below make their page current first and call PopZoom when done.
void CVelmarView::FitPage(const RECT& target, int zoom) {
    draw_.BindViewState(&document_->view());
    const SIZE extent = document_->GetPageExtent(-1, 0);
    ZoomPageTo(extent, target, zoom);
    initialised_ = 1;
}

void CVelmarView::ZoomPageTo(SIZE extent, const RECT& target, int zoom) {
    // The fit is reckoned at the mapper's resolution (a printer's, when printing).
    int& dpi = document_->view().dpi;
    const int saved = dpi;
    dpi = draw_.GetResolution();
    document_->ZoomToRect({0, 0, extent.cx, extent.cy}, target, zoom);
    dpi = saved;
}

// The drawHandleMarks hook, if set, takes over completely. Otherwise buildDrawPath supplies the
// points, and nothing is drawn without that hook or with fewer than two points. The line uses
// whatever pen the painter has at the time.
void CVelmarView::DrawOutline(KPainter& painter, ObjectRecord& object) {
    if (Render().editing.drawHandleMarks) return Render().editing.drawHandleMarks(*this, painter, object);
    std::vector<POINT> points;
    if (!Render().editing.buildDrawPath || Render().editing.buildDrawPath(*this, object, points) < 2) return;
    DocToDevicePoints(points);
    painter.Polyline(points.data(), static_cast<int>(points.size()));
}

// Wraps the rendered surface in a KBitmap, or returns null if no surface could be made. As in
// RenderPageToSurface, an empty targetRect is filled in for the caller.
std::unique_ptr<KBitmap> CVelmarView::RenderPageToBitmap(int page, RECT& targetRect, uint32_t flags, int mode) {
    const platform::Bitmap surface = RenderPageToSurface(page, targetRect, flags, mode);
    if (surface.IsNull()) return nullptr;
    auto picture = std::make_unique<platform::Picture>(platform::FromBitmap(surface));
    picture->SetFormat(24, false);
    auto out = std::make_unique<KBitmap>(KBitmap::kImage, 0);
    out->SetGdiplusBitmap(std::move(picture), 1);
    return out;
}

// Draws through a separate PageDrawState, so the document's current page isn't switched as it is
// in PaintShowPage. Failure gives a null bitmap.
platform::Bitmap CVelmarView::RenderPageToSurface(int page, RECT& targetRect, uint32_t flags, int mode) {
    if (!document_) return {};
    // A negative page means the current one, and the mode passed in is then replaced by the
    // document's.
    if (page < 0) {
        page = document_->GetCurrentPageIndex(false);
        mode = static_cast<int>(document_->GetPageMode());
    }
    PageDrawState state(*document_, page, mode, draw_.GetResolution(), SharedRender());
    if (!state.page()) return {};
    const SIZE extent = state.extent();
    // An empty target becomes the page at 72 pixels for every 16384 units, written back to the
    // caller: an extent of 64504 gives 283 pixels.
    if (targetRect.right - targetRect.left == 0 || targetRect.bottom - targetRect.top == 0)
        targetRect = {0, 0, static_cast<LONG>(std::trunc(extent.cx / 16384.0 * 72)),
                      static_cast<LONG>(std::trunc(extent.cy / 16384.0 * 72))};
    state.Fit(targetRect, 0);
    initialised_ = 1;
    // The bitmap takes the size of the fitted page, not of the target, so a page of other
    // proportions doesn't fill the target on both axes.
    const RECT device = state.PageRect();
    const int64_t w = int64_t{device.right} - device.left, h = int64_t{device.bottom} - device.top;
    // A page without width or height has no bitmap, and neither has one too large to hold.
    if (extent.cx <= 0 || extent.cy <= 0 || w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide ||
        w * h > kMaxBitmapPixels)
        return {};
    platform::Bitmap surface{static_cast<int>(w), static_cast<int>(h)};
    surface.Fill(0xFFFFFFFF);  // the painter's fill below is anti-aliased at its edges
    {
        platform::DeviceContext dc(surface);
        KGdiPlusPainter painter(&dc, TRUE);
        painter.SetRenderContext(SharedRender());
        painter.FillSolidRect(0, 0, int(w), int(h), RGB(255, 255, 255), 0);
        // The page was measured with the origin left by the fit. Clearing it now moves the page to
        // the bitmap's corner without changing its size.
        state.view().scrollOriginX = state.view().scrollOriginY = 0;
        state.draw().SetClipRect(0, 0, int32_t(w), int32_t(h));
        DrawContext ctx = state.Context();
        // Added after Context, which starts from a fresh set of flags.
        ctx.flags |= flags | kDrawPageBitmap | kDrawPageBitmapText;
        render::DrawPage(painter, *document_, page, mode, ctx, state.page()->animationOrder);
        // The painter lets go of its output before the surface is returned.
        painter.ReleaseOutput();
    }
    return surface;
}

// Makes the page current for the duration of the call, then puts back the zoom and the earlier
// page. On entry rect is the frame to fit; on return it is the page's device rectangle. With a
// null dc nothing is painted and the call only measures.
int CVelmarView::PaintShowPage(platform::DeviceContext* dc, int page, RECT& rect, uint32_t flags, int mode,
                               std::span<ObjectRecord* const> outlineObjects, bool drawOutlines) {
    if (!document_) return 0;
    const SavedPage saved = SavePage();
    std::unique_ptr<KGdiPlusPainter> painter;
    if (dc) {
        painter = std::make_unique<KGdiPlusPainter>(dc, TRUE);
        painter->SetRenderContext(SharedRender());
    }
    draw_.BindViewState(&document_->view());
    // The page has to be current before FitPage, and DrawCurrentPage draws whichever page is
    // current.
    document_->SetCurrentPage(page, mode);
    FitPage(rect, 0);
    if (painter) {
        // Clips to the frame passed in, so this must precede the line that overwrites rect.
        draw_.SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
        DrawContext ctx;
        PrepareDrawContext(ctx);
        ctx.flags |= flags;
        DrawCurrentPage(*painter, *document_, ctx);
    }
    rect = PageDeviceRect();
    if (painter && drawOutlines) {
        // Outlines are drawn after the page so that they lie on top of it. Null entries are
        // skipped.
        for (ObjectRecord* obj : outlineObjects) {
            if (!obj) continue;
            painter->PushPen(platform::PS_SOLID, 1, RGB(0, 0, 0), 0);
            DrawOutline(*painter, *obj);
            painter->PopPen();
        }
    }
    // Undone in reverse order: first the zoom made for this page, then the page itself.
    document_->PopZoom();
    RestorePage(saved);
    return 0;
}

// Wraps the device in a painter for PaintShowPageWithPainter. No overlay rectangle is passed, so
// an overlay is drawn at its own position.
int CVelmarView::DrawPageToDC(platform::DeviceContext* dc, int page, RECT& rect, uint32_t flags, int mode,
                              ObjectRecord* object, bool outlineObject, ObjectRecord* overlay) {
    if (!dc) return 0;
    KGdiPlusPainter painter(dc, TRUE);
    painter.SetRenderContext(SharedRender());
    PaintShowPageWithPainter(painter, page, rect, flags, mode, object, outlineObject, overlay, nullptr);
    painter.ReleaseOutput();
    return 0;
}

// Without an overlay this draws the whole page, or just the object when one is given and
// outlineObject is false. With an overlay the page isn't painted at all, only the overlay. On
// return rect holds the page's device rectangle, or the overlay's bounds if there is one.
int CVelmarView::PaintShowPageWithPainter(KPainter& painter, int page, RECT& rect, uint32_t flags, int mode,
                                          ObjectRecord* object, bool outlineObject, ObjectRecord* overlay,
                                          const RECT* overlayRect) {
    if (!document_) return 0;
    const SavedPage saved = SavePage();
    draw_.BindViewState(&document_->view());
    document_->SetCurrentPage(page, mode);
    FitPage(rect, 0);
    // A painter without a device skips the page drawing, but the page is still fitted and rect
    // still reported.
    const bool hasOutput = painter.GetHdc() != nullptr;
    if (hasOutput && !overlay) {
        draw_.SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
        DrawContext ctx;
        PrepareDrawContext(ctx);
        ctx.flags |= flags;
        // An object to be outlined needs the page behind it, so the page is drawn here and the
        // outline is added at the end.
        if (!object || outlineObject)
            DrawCurrentPage(painter, *document_, ctx);
        else
            DrawObject(painter, object, ctx, 0, 0);
    }
    rect = PageDeviceRect();
    if (overlay) {
        DrawContext ctx;
        PrepareDrawContext(ctx);
        ctx.flags |= flags | kDrawOverlay;
        if (overlayRect) {
            // A copy is drawn, so the placement leaves the caller's overlay as it was.
            auto copy = docmodel::CreateDrawObject240();
            docmodel::CopyDrawObject(*copy, *overlay);
            // The rectangle's corner is in device pixels, while object positions are in document
            // units, so it is converted before the two are compared.
            POINT at{overlayRect->left, overlayRect->top};
            DeviceToDocPoints({&at, 1});
            // The copy is drawn one unit off when it already stands where the rectangle puts it.
            if (at.x == copy->rect.left && at.y == copy->rect.top)
                DrawObject(painter, copy.get(), ctx, 1, 1);
            else
                DrawObjectOffset(painter, *copy, ctx, {at.x - copy->rect.left, at.y - copy->rect.top});
        } else {
            DrawObject(painter, overlay, ctx, 0, 0);
        }
        RECT r = overlay->bounds;
        DocToDeviceRect(r);
        geometry::NormalizeRect(r);
        // The far edges go up by one to take in the last pixel: 10 to 20 is reported as 10 to 21.
        rect = {r.left, r.top, r.right + 1, r.bottom + 1};
    } else if (outlineObject && object) {
        DrawOutline(painter, *object);
    }
    document_->PopZoom();
    RestorePage(saved);
    return 0;
}

// The page printer.

namespace {

// Handouts and the outline (0x2000, 0x80) are drawn on the handout master, notes pages on the notes
// master: the master whose placeholders the sheet's layout takes.
int SheetMasterKind(uint32_t printFlags) {
    return (printFlags & (0x2000 | 0x80)) ? docmodel::kHandoutMaster : docmodel::kNotesMaster;
}

}  // namespace

// Converts rect from the sheet master's document units to device pixels. It uses the same master
// kind and zoom choice as PrintSheetMaster, so for the same frame and resolution the result falls
// where that method draws. Without a document rect is left unchanged.
void CVelmarDocPrinter::FitSlideRect(RECT& rect, const RECT& frameRect, uint32_t printFlags, int resolution) {
    if (!document_) return;
    PageDrawState state(*document_, 0, SheetMasterKind(printFlags), resolution, SharedRender());
    state.Fit(frameRect, (printFlags & 0x10000000) ? 100 : 0);
    state.draw().DocToDeviceRect(rect);
}

// Draws the handout or notes master behind a printed sheet, fitted to frameRect. Bit 0x10000000 of
// the print flags asks for a zoom of 100 instead of 0.
int CVelmarDocPrinter::PrintSheetMaster(KPainter& painter, const RECT& frameRect, uint32_t printFlags,
                                        int sheetIndex) {
    if (!document_) return 1;
    const int kind = SheetMasterKind(printFlags);
    PageDrawState state(*document_, 0, kind, draw_.GetResolution(), SharedRender());
    state.Fit(frameRect, (printFlags & 0x10000000) ? 100 : 0);
    const RECT page = state.PageRect();
    initialised_ = 1;
    uint32_t flags = 0x400101;
    // Bits 0x8000 and 0x4000000 both add 0x20000 to the base flags. The next line runs second
    // because 0x4000000 passes both tests and needs its own bit as well.
    if (printFlags & (0x8000 | 0x4000000)) flags = 0x420101;
    if (printFlags & 0x4000000) flags = 0x4420101;
    state.draw().SetClipRect(page.left, page.top, page.right, page.bottom);
    // The sheet's master takes the colours of the slide in view, and its texts are drawn as a
    // slide's are; its fields number the sheet.
    const docmodel::ColourScheme* scheme = BindPageScheme(state.draw(), *document_, document_->currentPage());
    DrawContext ctx = state.Context();
    // Replaces the scheme that Context chose for the master, so that the context matches the
    // colours just bound to the mapper.
    ctx.scheme = scheme;
    ctx.pageMode = 0;
    ctx.flags |= flags;
    // Context leaves the background on, so it has to be taken off again for non-colour output.
    if (ctx.flags & kDrawNonColour) ctx.flags &= ~uint32_t{kDrawBackground};
    docmodel::WStringPairList fields;
    // The sheet index counts from 0 but fields count from 1, so index 0 is numbered 1. The list is
    // local and has to last until DrawMasterPage returns.
    document_->BuildPageKindFields(kind, sheetIndex + 1, fields);
    ctx.pageFields = &fields;
    DrawMasterPage(painter, *document_, ctx, kind, sheetIndex);
    return 1;
}

// Prints one slide into its slot, then, as the flags ask, a frame round it (0x400) and either its
// note text (0x4000) or five ruled lines (0x800). Returns 1 in every case.
int CVelmarDocPrinter::PrintNotesOrHandout(KPainter& painter, int slide, const RECT& slotRect, uint32_t printFlags,
                                           bool splitVertically, int, const RECT*, const RECT* notesRect) {
    if (!document_) return 1;
    RECT slot = slotRect;
    // Ruled lines always share the slot with the slide. Note text shares it only when the caller
    // gives no separate rectangle for the notes.
    const bool split = (printFlags & 0x800) || ((printFlags & 0x4000) && !notesRect);
    if (split) {
        // The slide keeps the first 45 percent of the slot: the upper 450 of 1000 when split
        // vertically, the left 450 otherwise.
        if (splitVertically)
            slot.bottom = slot.top + static_cast<LONG>(std::trunc(0.45 * (slotRect.bottom - slotRect.top)));
        else
            slot.right = slot.left + static_cast<LONG>(std::trunc(0.45 * (slotRect.right - slotRect.left)));
    }
    PageDrawState state(*document_, slide, docmodel::kSlidePage, draw_.GetResolution(), SharedRender());
    // Here the zoom is 100 only if 0x1000 is set and 0x10000000 is clear, whereas the sheet master
    // uses 100 when 0x10000000 is set.
    state.Fit(slot, (printFlags & 0x10001000) == 0x1000 ? 100 : 0);
    initialised_ = 1;
    const RECT page = state.PageRect();
    // Kept so that the origin can be put back once the slide is drawn with a shifted one.
    const POINT viewport = painter.GetViewportOrg();
    const int savedDc = painter.SaveDC();
    uint32_t flags = 0x101;
    if (printFlags & (0x8000 | 0x4000000)) flags = 0x20101;
    if (printFlags & 0x4000000) flags = 0x4020101;
    if (printFlags & 0x400000) flags |= kDrawNoMarkOutlines;
    const int w = page.right - page.left, h = page.bottom - page.top;
    if (w > 0 && h > 0) {
        // The slide is drawn from 0, 0 and the viewport origin carries it to its slot, so the
        // scroll origin must not move it as well.
        state.view().scrollOriginX = state.view().scrollOriginY = 0;
        state.draw().SetClipRect(0, 0, w, h);
        DrawContext ctx = state.Context();
        ctx.flags |= flags;
        CDC* out = painter.GetHdc();
        // The step follows the device's vertical resolution: 600 gives 40, and the assumed 96
        // without a device gives 6.
        ctx.gradientStep = static_cast<int16_t>((out ? out->GetDeviceCaps(platform::LOGPIXELSY) : 96) / 15);
        ctx.scale = 1;
        if (ctx.flags & kDrawNonColour) ctx.flags &= ~uint32_t{kDrawBackground};
        const int technology = out ? out->GetDeviceCaps(platform::TECHNOLOGY) : platform::DT_RASDISPLAY;
        // Printers and plotters also get the slide's place on the sheet, since the drawing
        // coordinates themselves start at 0.
        if (technology == platform::DT_RASPRINTER || technology == platform::DT_PLOTTER) {
            ctx.originX = page.left;
            ctx.originY = page.top;
        }
        ctx.flags |= kDrawPrinterRelease;
        // Whatever reaches outside the slide is cut at its frame, as on screen: on paper it would run
        // into the margin or the neighbouring cells. Both the painter and its device are clipped.
        painter.PushCurrentClip();
        const platform::Region frame = platform::Region::Rect(page);
        painter.SelectClipRgn(&frame, platform::RGN_AND);
        CDC* device = painter.GetHdc();
        // The device's clip is remembered, including whether it had one, so that exactly that
        // state can be restored after the slide.
        const bool deviceClipped = device && device->HasClip();
        const platform::Region deviceClip = device ? device->GetClipRegion() : platform::Region();
        if (device) {
            double sx = 1, sy = 1, ox = 0, oy = 0;
            device->DeviceMapping(&sx, &sy, &ox, &oy);
            // The device clip is set in the device's own coordinates, so the page rectangle is
            // shifted by the viewport origin and by the device mapping's offset.
            const int dx = viewport.x + static_cast<int>(std::lround(ox)), dy = viewport.y + static_cast<int>(std::lround(oy));
            const platform::Region onDevice = platform::Region::Rect(page.left + dx, page.top + dy, page.right + dx, page.bottom + dy);
            device->SelectClipRgn(&onDevice, platform::RGN_AND);
        }
        // One band of the page's full height.
        const int bandStart = 0, bandHeight = h;
        // From here a point at 0, 0 lands on the slide's upper left corner in the slot.
        painter.SetViewportOrg(viewport.x + page.left, viewport.y + page.top + bandStart);
        // The band is widened by one unit above and below: for a height of 400 the clip runs from
        // -1 to 401.
        state.draw().SetClipRect(0, bandStart - 1, w, bandStart + bandHeight + 1);
        if (painter.GetHdc() && state.page())
            render::DrawPage(painter, *document_, slide, docmodel::kSlidePage, ctx, state.page()->animationOrder);
        // The frame below uses page coordinates that already include the slot's position, so the
        // shift has to be gone by then.
        painter.SetViewportOrg(viewport.x, viewport.y);
        // A null region removes the clip, which is right only if the device had none before.
        if (device) device->SelectClipRgn(deviceClipped ? &deviceClip : nullptr, platform::RGN_COPY);
        painter.PopCurrentClip();
    }
    if ((printFlags & 0x400) && w > 0 && h > 0) {
        painter.PushPen(platform::PS_SOLID, 1, RGB(0, 0, 0), 0);
        // With a null brush the rectangle is only an outline and leaves the slide visible.
        painter.PushNullBrush();
        painter.Rectangle(&page);
        painter.PopPen();
        painter.PopBrush();
    }
    painter.RestoreDC(savedDc);
    if (w > 0 && h > 0 && (printFlags & (0x4000 | 0x800))) {
        RECT area;
        // Without a notes rectangle the area gets the printed slide's size and is set against the
        // far end of the slot. With a slot from 0 to 1000 and a slide from 50 to 400, it runs from
        // 650 to 1000.
        if (notesRect)
            area = *notesRect;
        else if (splitVertically)
            area = {page.left, page.top + slotRect.bottom - page.bottom, page.right, slotRect.bottom};
        else
            area = {slotRect.right - page.right + page.left, page.top, slotRect.right, page.bottom};
        painter.PushPen(platform::PS_SOLID, 1, RGB(0, 0, 0), 0);
        painter.PushNullBrush();
        // Note text takes precedence if both flags are set. An empty note still gets its frame,
        // but no text.
        if (printFlags & 0x4000) {
            std::u16string text;
            document_->SlideNoteText(text, false, slide);
            if (!text.empty()) {
                // The margin is 4.5 percent of the area's width on all four sides: a width of 1000
                // gives 45.
                const int inset = static_cast<int>(std::trunc((area.right - area.left) * 0.045));
                const RECT inner{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
                std::u16string lines;
                for (size_t i = 0; i < text.size(); ++i) {
                    // A carriage return, alone or followed by a line feed, becomes a single line
                    // feed, so a pair doesn't produce an empty line.
                    if (text[i] == u'\r') {
                        lines += u'\n';
                        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                    } else {
                        lines += text[i];
                    }
                }
                const int resolution = draw_.GetResolution();
                // Line pitch for text of size 120: a sixth of the resolution plus a tenth, rounded
                // to the nearest pixel. A resolution of 600 gives 110 and 96 gives 18.
                const int pitch = static_cast<int>(std::trunc(resolution * 120 * (1.0 / 720) * 1.1 + 0.5));
                const std::string face = platform::FromUtf16(u"굴림");
                if (Render().text.drawPlainTextLines)
                    Render().text.drawPlainTextLines(painter, lines, inner, face.c_str(), 120, pitch);
            }
            painter.Rectangle(&area);
        } else {
            // The lines sit in the middle of five equal strips: a height of 500 puts them at 50,
            // 150, 250, 350 and 450 below the top.
            const int step = (area.bottom - area.top) / 5;
            for (int i = 0, y = area.top + step - step / 2; i < 5; ++i, y += step) {
                painter.MoveTo(area.left, y);
                painter.LineTo(area.right, y);
            }
        }
        painter.PopPen();
        painter.PopBrush();
    }
    return 1;
}

// The painter is told to use the device's vertical resolution instead of finding its own.
std::unique_ptr<KPainter> CreatePrinterPainter(platform::DeviceContext& dc) {
    auto painter = std::make_unique<KGdiPlusPainter>(&dc, TRUE);
    painter->SetResolutionOverride(dc.GetDeviceCaps(platform::LOGPIXELSY));
    return painter;
}

// Thumbnails.

namespace {

// The page is first rendered at its own proportions within the requested size, and StretchBitmap
// then works towards exactly width by height, with white as its colour. Null if the page gave no
// bitmap.
std::unique_ptr<KBitmap> ScaledThumbnail(CVelmarView& view, int page, int width, int height, int option) {
    RECT target{0, 0, width, height};
    std::unique_ptr<KBitmap> bitmap = view.RenderPageToBitmap(page, target, kDrawThumbnail, 1);
    if (bitmap) StretchBitmap(bitmap.get(), width, height, option, RGB(255, 255, 255), nullptr);
    return bitmap;
}

// True for the extensions ppt, pps and pot in any mix of ASCII case; pptx doesn't match. A dot
// before the last slash belongs to a folder name and doesn't count.
bool GoesToImport(const std::u16string& path) {
    const size_t dot = path.find_last_of(u'.');
    const size_t slash = path.find_last_of(u"/\\");
    if (dot == std::u16string::npos || (slash != std::u16string::npos && slash > dot)) return false;
    std::u16string ext = path.substr(dot + 1);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return ext == u"ppt" || ext == u"pps" || ext == u"pot";
}

}  // namespace

std::unique_ptr<KBitmap> RenderCatalogueThumbnail(int index, int width, int height, int page, int option,
                                                  const std::shared_ptr<docmodel::Context>& context,
                                                  std::shared_ptr<RenderContext> render) {
    docmodel::Catalogues* catalogues = docmodel::CurrentCatalogues();
    std::string name;
    // No catalogues, or no title for this index, means no thumbnail.
    if (!catalogues || catalogues->designs.GetItemTitle(index, name) <= 0) return nullptr;
    // An empty document takes the design on every slide and the title-and-body form on its slide.
    docmodel::CVelmarDoc doc(context);
    // Declared after the document it points to, so it is destroyed first.
    CVelmarView view(false);
    view.SetRenderContext(std::move(render));
    view.SetDocument(&doc);
    // The document is emptied before the design and the form are applied, because both work on
    // what it then contains.
    doc.Reset(0);
    view.ApplyDesignTemplate(true, platform::ToUtf16(name, platform::CodePage::Utf8), false, nullptr, 0);
    view.ApplyPageForm(2, false);
    return ScaledThumbnail(view, page, width, height, option);
}

// Loads the file into a temporary document and renders one page of it. The extension decides
// between the importer and the native reader.
std::unique_ptr<KBitmap> RenderFileThumbnail(const std::u16string& path, int width, int height, int page,
                                             int option, const docmodel::FileImporter& powerPoint,
                                             const std::shared_ptr<docmodel::Context>& context,
                                             std::shared_ptr<RenderContext> render) {
    docmodel::CVelmarDoc doc(context);
    CVelmarView view(false);
    view.SetRenderContext(std::move(render));
    view.SetDocument(&doc);
    // The low 16 bits carry the page to the reader, so page 3 gives 0x100003.
    const int readFlags = (page & 0xFFFF) | 0x100000;
    if (GoesToImport(path)) {
        const std::string name = platform::FromUtf16(path, platform::CodePage::Utf8);
        const std::filesystem::path file(std::u8string(name.begin(), name.end()));
        int error = 0;
        docmodel::ReadMessage message;
        // The message appears only when the import returns 0 and has text. Rendering is attempted
        // either way, from whatever the document then holds.
        if (doc.ImportPowerPoint(powerPoint, platform::OpenFile(file, platform::OpenMode{}, error), file, readFlags,
                                 message) == 0 &&
            !message.text.empty())
            platform::Services::Current().Messages().ShowText(platform::ToUtf16(message.text, platform::CodePage::Utf8),
                                                              message.id);
    } else {
        KFile file;
        // A native file that can't be opened ends here with null and no message.
        if (!file.Open(platform::FromUtf16(path), platform::Services::Current().Paths(),
                       KFile::modeRead | KFile::shareDenyWrite))
            return nullptr;
        KArchive archive(file, KArchive::load, 4096);
        docmodel::NativeFileExtras extras;
        docmodel::ReadNativeFile(doc, extras, archive, readFlags);
    }
    return ScaledThumbnail(view, page, width, height, option);
}

namespace {

// Prefers the bitmap's image and falls back on its handle; with neither, the result is empty. The
// picture is returned by value because the bitmap is destroyed when this function ends.
std::optional<platform::Picture> PictureOf(std::unique_ptr<KBitmap> bitmap) {
    if (!bitmap) return std::nullopt;
    if (bitmap->Image() && !bitmap->Image()->IsEmpty()) return *bitmap->Image();
    if (bitmap->Handle().IsNull()) return std::nullopt;
    return platform::FromBitmap(bitmap->Handle());
}

}  // namespace

// Previews the design on page 0, with option 1 for the stretch. Empty when the catalogue has no
// such design or the page gives no bitmap.
std::optional<platform::Picture> DesignPreviewPicture(int index, int width, int height,
                                                      const std::shared_ptr<docmodel::Context>& context,
                                                      std::shared_ptr<RenderContext> render) {
    return PictureOf(RenderCatalogueThumbnail(index, width, height, 0, 1, context, std::move(render)));
}

// Uses page 0 and option 1 as the design preview does. Empty when the thumbnail could not be made.
std::optional<platform::Picture> FilePreviewPicture(const std::filesystem::path& file, int width, int height,
                                                    const docmodel::FileImporter& powerPoint,
                                                    const std::shared_ptr<docmodel::Context>& context,
                                                    std::shared_ptr<RenderContext> render) {
    return PictureOf(RenderFileThumbnail(platform::ToUtf16(file.string(), platform::CodePage::Utf8), width, height, 0, 1,
                                         powerPoint, context, std::move(render)));
}

}  // namespace render
