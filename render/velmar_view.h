#pragma once
// The page view shared by every place that shows pages: it binds a document, maps through the
// document's drawing base, paints a page with its frame into a scrolled window, keeps the zoom with
// its history and fit modes, renders pages into bitmaps, printer sheets and show frames, and carries
// the object commands the editing layer calls.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "docmodel/file_reader.h"
#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "geometry/tableedit.h"
#include "geometry/velmardraw.h"
#include "platform/image.h"
#include "render/draw_context.h"
#include "render/painter.h"
#include "types/wintypes.h"

namespace platform {
class PageWindow;
}

namespace render {

class KBitmap;
struct RenderContext;

class CVelmarView;
class KPageWindowHost;

// What the page view needs of the editing layer: its selection, its pending tool and its redraws.
struct ViewEditingSeams {
    std::function<void(CVelmarView&, KPainter&)> drawSelection;
    // The selection's rectangle in document units; false when nothing is selected.
    std::function<bool(CVelmarView&, RECT&)> getSelectionOrigin;
    std::function<bool(CVelmarView&, RECT&)> getSelectionFrame;
    std::function<bool(CVelmarView&)> hasPendingTool;
    std::function<void(CVelmarView&, int event)> dispatchToolEvent;
    // A copy of the object drawn moved by delta (document units).
    std::function<void(CVelmarView&, KPainter&, docmodel::ObjectRecord&, DrawContext&, POINT delta)>
        drawObjectOffset;
    std::function<void(CVelmarView&, docmodel::ObjectRecord&, int)> recalcAndInvalidate;
    std::function<void(CVelmarView&, docmodel::ObjectRecord&)> revalidateConnector;
    // A document-unit rectangle whose selection frame is recomputed and whose area is redrawn.
    std::function<void(CVelmarView&, const RECT&)> refreshSelectionArea;
    // The object's handle points in document units; their count.
    std::function<int(CVelmarView&, docmodel::ObjectRecord&, std::vector<POINT>&)> buildDrawPath;
    // Draws the object's handle marks (device pixels of the painter); unset, its handle points are
    // joined by a line.
    std::function<void(CVelmarView&, KPainter&, docmodel::ObjectRecord&)> drawHandleMarks;
};

// The model's design templates and page forms; unset until the model offers them.
struct PageTemplateSeams {
    // Loads the template file into the document for one slide, or for all slides (slide -1).
    std::function<int(docmodel::CVelmarDoc&, const std::u16string& path, int slide)> loadDesignTemplate;
    // Applies page form `form` to the current slide; the model's result.
    std::function<int(docmodel::CVelmarDoc&, int form)> applyPageform;
};

// The editing layer's state of one view: made by the editing layer at first use, freed with the view.
class ViewEditingState {
  public:
    virtual ~ViewEditingState() = default;
};

// Placement of ResizeObject and MoveObject.
struct ObjectPlacement {
    enum : uint16_t { kX = 0x1, kY = 0x4, kKeepAspect = 0x4000, kStoreKeepAspect = 0x8000 };
    uint16_t word0 = 0;
    uint16_t flags = 0;
    int32_t x = 0, y = 0;  // position, or width and height
    int32_t dx = 0, dy = 0;
    uint16_t mode = 0;
    int16_t widthPercent = 10000, heightPercent = 10000;  // hundredths of a per cent
};

class CVelmarView {
  public:
    static constexpr int kZoomHistoryDepth = 32;
    static constexpr int kSelectionCapacity = 1000;
    struct ZoomEntry {
        int32_t zoom = 0, left = 0, top = 0;
    };

    explicit CVelmarView(bool withSelection);
    virtual ~CVelmarView();
    CVelmarView(const CVelmarView&) = delete;
    CVelmarView& operator=(const CVelmarView&) = delete;

    // The drawing's shared implementations the view and its draw contexts use: the engine's, given
    // before the view draws, else a bare one of the view's own.
    void SetRenderContext(std::shared_ptr<RenderContext> render) { render_ = std::move(render); }
    const std::shared_ptr<RenderContext>& SharedRender();
    RenderContext& Render() { return *SharedRender(); }

    // Binding: a null document makes a fresh one that the view owns.
    void SetDocument(docmodel::CVelmarDoc* document);
    docmodel::CVelmarDoc* document() const { return document_; }
    geometry::CVelmarDraw& draw() { return draw_; }

    virtual void OnDocumentNotify(int, int, int, int, int, int) {}
    virtual int32_t DocToDevice(int32_t v) const { return draw_.DocToDevice(v); }
    virtual double DocToDeviceF(int32_t v) const { return draw_.DocToDeviceF(v); }
    virtual int32_t DeviceToDoc(int32_t p) const { return draw_.DeviceToDoc(p); }
    virtual int32_t DocToScreen100(int32_t v) const { return draw_.DocToScreen100(v); }
    virtual void DeviceToDocPathPoints(std::span<geometry::PathPoint> p) const { draw_.DeviceToDocPathPoints(p); }
    virtual void DeviceToDocPoints(std::span<POINT> p) const { draw_.DeviceToDocPoints(p); }
    virtual void DocToDevicePathPoints(std::span<geometry::PathPoint> p) const { draw_.DocToDevicePathPoints(p); }
    virtual void DocToDevicePoints(std::span<POINT> p) const { draw_.DocToDevicePoints(p); }
    virtual void DeviceToDocRect(RECT& r) const { draw_.DeviceToDocRect(r); }
    virtual void DocToDeviceRect(RECT& r) const { draw_.DocToDeviceRect(r); }
    virtual void DocToScreenRect100(RECT& r) const { draw_.DocToScreenRect100(r); }

    // Window and coordinates; all do nothing without a hosting window.
    void SetViewWindow(platform::PageWindow* window) { viewWindow_ = window; }
    platform::PageWindow* viewWindow() const { return viewWindow_; }
    void PrepareDrawContext(DrawContext& ctx);
    void ScreenToView(POINT& p) const;
    void GetViewClientRect(RECT& r) const;
    void GetVisibleArea(RECT& r) const;
    void ToWindowRect(RECT& r) const;
    void ToWindowPoint(POINT& p) const;
    void InvalidateAll(bool erase);
    void InvalidateArea(const RECT& canvas, bool erase);
    void InvalidateObject(const docmodel::ObjectRecord& object, bool withHandles);
    void ApplyViewArea(int mode, int32_t x, int32_t y);
    void UpdateViewScroll(bool centre, const POINT* point);
    void UpdateRulers(int) {}
    void RequestRedraw(int, int) {}

    // Painting into the window (device pixels of the client area).
    void DrawPage(KPainter& painter, const RECT& updateRect);
    void DrawPageFrame(KPainter& painter, int page, int withShadow, const RECT& updateRect);
    // Whether window paints give the page its shadow (on unless told).
    void SetPageShadow(int on) { pageShadow_ = on; }

    // Zoom. Command 39 takes a RECT of two device points, 40 a pointer to an int32 zoom.
    void DoZoom(int command, const void* argument = nullptr);
    void ClearZoomHistory() { zoomHistoryCount_ = 0; }
    void PushZoom();
    bool PopZoom();
    void SaveZoomEntry(ZoomEntry& entry) const;
    void RestoreZoomEntry(const ZoomEntry& entry);
    int zoomHistoryCount() const { return zoomHistoryCount_; }
    int zoomMode() const { return zoomMode_; }
    void OnViewSize(bool first);
    void SetClientSize(int width, int height);
    bool HitPageBorder(int x, int y);
    // Whether the device point lies within 3 pixels of a corner of the page.
    bool HitPageCorner(POINT p);

    // Changes and commands.
    void OnObjectsChanged(bool modified, int page, bool refreshPages, bool redraw);
    int ApplyPageSetup();
    int ApplyDesignTemplate(bool allSlides, const std::u16string& path, bool refresh, const int* slides, int count);
    int ApplyPageForm(int form, bool refresh);
    docmodel::ObjectRecord* CreateFreehandObject(std::span<const POINT> points, int32_t fitTolerance,
                                                 int32_t fitParameter, uint32_t smooth);
    void ApplyAtCentre(docmodel::ObjectRecord& object, int rotation);
    void ResizeObject(docmodel::ObjectRecord& object, const ObjectPlacement& placement);
    void MoveObject(docmodel::ObjectRecord& object, const ObjectPlacement& placement);
    // Tables only: a paragraph change record to the text box of every cell of the selected box (all
    // cells without one); the set of border lines to the box. Neither redraws.
    void ApplyToTableCells(docmodel::ObjectRecord& table, const std::array<uint8_t, 40>& property);
    void SetTableCellBorders(docmodel::ObjectRecord& table, const geometry::TableBorderSet& borders);
    // Merges a paragraph-alignment word into a text box's text, an object's attached text or the
    // texts of a table's selected box of cells (all without one), and lays them out again.
    void ApplyToTextCells(docmodel::ObjectRecord& object, uint16_t alignment);
    void OnTrackNotify(int, int, int) {}

    // The editing layer's calls, through its seam.
    void DrawObjectOffset(KPainter& painter, docmodel::ObjectRecord& object, DrawContext& ctx, POINT delta);
    void RecalcAndInvalidate(docmodel::ObjectRecord& object, int withHandles);
    void RevalidateConnector(docmodel::ObjectRecord& object);
    void RefreshSelectionArea(const RECT& rect);

    // Page rendering.
    std::unique_ptr<KBitmap> RenderPageToBitmap(int page, RECT& targetRect, uint32_t flags, int mode);
    // The same drawing as the surface it is made on (opaque), without the copy into a picture; a null
    // surface where RenderPageToBitmap gives no bitmap.
    platform::Bitmap RenderPageToSurface(int page, RECT& targetRect, uint32_t flags, int mode);
    int PaintShowPage(platform::DeviceContext* dc, int page, RECT& rect, uint32_t flags, int mode,
                      std::span<docmodel::ObjectRecord* const> outlineObjects, bool drawOutlines);
    int DrawPageToDC(platform::DeviceContext* dc, int page, RECT& rect, uint32_t flags, int mode,
                     docmodel::ObjectRecord* object, bool outlineObject, docmodel::ObjectRecord* overlay);
    int PaintShowPageWithPainter(KPainter& painter, int page, RECT& rect, uint32_t flags, int mode,
                                 docmodel::ObjectRecord* object, bool outlineObject, docmodel::ObjectRecord* overlay,
                                 const RECT* overlayRect);

    // The selection capacity the view starts with: 1000 with selection buffers, else 0.
    int selectionCapacity() const { return selectionCapacity_; }
    ViewEditingState* editingState() const { return editingState_.get(); }
    void SetEditingState(std::unique_ptr<ViewEditingState> state) { editingState_ = std::move(state); }
    bool initialised() const { return initialised_ != 0; }
    SIZE clientSize() const { return {clientWidth_, clientHeight_}; }

  protected:
    // The current page's palette for the mapper.
    void BindPalette();
    // The device rectangle of the current page.
    RECT PageDeviceRect();
    // Makes page current in mode (when page >= 0), remembering what was current; Restore undoes it.
    struct SavedPage {
        int index = 0;
        int mode = 1;
    };
    SavedPage SavePage() const;
    void RestorePage(const SavedPage& saved);
    void FitPage(const RECT& target, int zoom);
    void ZoomPageTo(SIZE extent, const RECT& target, int zoom);
    void DrawOutline(KPainter& painter, docmodel::ObjectRecord& object);

    docmodel::CVelmarDoc* document_ = nullptr;
    std::unique_ptr<docmodel::CVelmarDoc> ownedDocument_;
    geometry::CVelmarDraw draw_;
    platform::PageWindow* viewWindow_ = nullptr;
    int initialised_ = 0;
    int zoomHistoryCount_ = 0;
    int clientWidth_ = 0, clientHeight_ = 0;
    std::array<ZoomEntry, kZoomHistoryDepth> zoomHistory_{};
    int selectionCapacity_ = 0;
    int zoomMode_ = 0;
    int pageShadow_ = 1;

  private:
    friend class KPageWindowHost;
    KPageWindowHost* host_ = nullptr;
    std::shared_ptr<RenderContext> render_;
    // Last, so that it goes first: the editing state may still refer to the document.
    std::unique_ptr<ViewEditingState> editingState_;
};

// The page printer: sheet masters and slides in the slots of a printed sheet, in device pixels.
class CVelmarDocPrinter : public CVelmarView {
  public:
    CVelmarDocPrinter() : CVelmarView(false) {}
    void FitSlideRect(RECT& rect, const RECT& frameRect, uint32_t printFlags, int resolution);
    int PrintSheetMaster(KPainter& painter, const RECT& frameRect, uint32_t printFlags, int sheetIndex);
    int PrintNotesOrHandout(KPainter& painter, int slide, const RECT& slotRect, uint32_t printFlags,
                            bool splitVertically, int ignored, const RECT* clipRect, const RECT* notesRect);
};

// The anti-aliased painter of a printer page, at the printer's resolution (LOGPIXELSY of its DC).
std::unique_ptr<KPainter> CreatePrinterPainter(platform::DeviceContext& dc);

// Thumbnails, scaled to width x height on white; null when nothing could be rendered. The document
// drawn is made in `context` (null: a bare one); `render`: the drawing's shared implementations the
// thumbnail's view draws with (null: a bare one).
std::unique_ptr<KBitmap> RenderCatalogueThumbnail(int index, int width, int height, int page, int option,
                                                  const std::shared_ptr<docmodel::Context>& context,
                                                  std::shared_ptr<RenderContext> render = nullptr);
// The catalogues' previews as pictures: design `index`, or a file's first page, scaled to fit; a
// PowerPoint file is read by `powerPoint` (none: it draws as an empty page).
std::optional<platform::Picture> DesignPreviewPicture(int index, int width, int height,
                                                      const std::shared_ptr<docmodel::Context>& context,
                                                      std::shared_ptr<RenderContext> render = nullptr);
std::optional<platform::Picture> FilePreviewPicture(const std::filesystem::path& file, int width, int height,
                                                    const docmodel::FileImporter& powerPoint,
                                                    const std::shared_ptr<docmodel::Context>& context,
                                                    std::shared_ptr<RenderContext> render = nullptr);
std::unique_ptr<KBitmap> RenderFileThumbnail(const std::u16string& path, int width, int height, int page,
                                             int option, const docmodel::FileImporter& powerPoint,
                                             const std::shared_ptr<docmodel::Context>& context,
                                             std::shared_ptr<RenderContext> render = nullptr);

// The page window as the viewer's view hosts it: paints through DrawPage with an anti-aliased painter,
// sizes through OnViewSize, and keeps the window's scroll sizes and position with the document's.
class KPageWindowHost : public KScrollView {
  public:
    KPageWindowHost(CVelmarView& view, platform::PageWindow& window);
    ~KPageWindowHost() override;
    CDC* GetDC() override;
    void ReleaseDC(CDC* dc) override;
    POINT GetScrollPosition() const override;
    // Scroll sizes from the zoomed page, the position from the document's scroll origin.
    void UpdateScrollSizes();

  private:
    void FollowWindowScroll();
    CVelmarView& view_;
    platform::PageWindow& window_;
    POINT lastScroll_{0, 0};
};

}  // namespace render
