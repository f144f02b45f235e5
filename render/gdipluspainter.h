/*
 * Carries out KPainter's operations with anti-aliased graphics instead of GDI calls. Pen and brush
 * pushes set the current pen or fill and save the earlier state on gpens_ or gbrushes_, clip
 * pushes use gclips_, and the matching pops restore it; shapes drawn in between use that state.
 * These stacks are separate from the base class's pens_, brushes_ and clips_, so a push and its
 * pop must be overridden together. Several GDI operations are inline stubs that do nothing, while
 * operations without an override run the base GDI code.
 */
#pragma once
// The painter that draws anti-aliased through the platform graphics, into a DC's surface or into an
// image. It answers kind 1 and level 3 and has no raster operations. Pens and the fill brush are
// changed in place by the pushes; only what undoes a push is saved.
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "render/painter.h"

namespace render {

// A declaration is enough here: a shared_ptr to an incomplete type can be stored, moved and
// destroyed, because its deleter is fixed when it is created.
struct RenderContext;

class KGdiPlusPainter : public KPainter {
  public:
    explicit KGdiPlusPainter(CBitmap* image);
    KGdiPlusPainter(CDC* dc, BOOL flag);
    ~KGdiPlusPainter() override;

    int GetPainterKind() override;
    void PrepareDC(CDC* dc) override;
    CDC* GetHdc() override;
    // A caller that holds only a KPainter has to test for this FALSE; off-screen drawing with this
    // class starts from the constructor that takes a CBitmap.
    BOOL CreateMemoryDC(CDC*) override { return FALSE; }
    BOOL AttachCompatibleDC(CDC*) override { return FALSE; }
    BOOL DeleteDC() override { return FALSE; }
    int GetLevel() override;
    BOOL CanUseRasterOps() override;
    int DrawLine(const POINT* from, const POINT* to) override;
    int DrawLine(int x1, int y1, int x2, int y2) override;
    void FillSolidRect(const RECT* r, COLORREF c, int transparency) override;
    void FillSolidRect(int x, int y, int w, int h, COLORREF c, int transparency) override;
    // Draws nothing and, being void, cannot tell the caller so. FillSolidRect and
    // FillRectWithPattern are the rectangle fills that work here.
    void FillRect(const RECT*, const CBrush*) override {}
    // FALSE means that no pixels were copied. Bitmaps reach this painter through DrawBitmap,
    // DrawBitmapStretched or DrawKBitmap instead.
    BOOL BitBltFrom(int, int, int, int, KPainter*, int, int, DWORD) override { return FALSE; }
    BOOL BitBlt(int, int, int, int, CDC*, int, int, DWORD) override { return FALSE; }
    int SetStretchBltMode(int) override { return 0; }
    BOOL Polygon(const POINT* pts, int count) override;
    BOOL Polyline(const POINT* pts, int count) override;
    BOOL PolyPolygon(const POINT* pts, const int* counts, int polygons) override;
    BOOL FillClosedBezier(const POINT* pts, int count) override;
    BOOL Ellipse(const RECT* r) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    int SetPolyFillMode(int) override { return 1; }
    POINT MoveTo(int x, int y) override;
    POINT LineTo(int x, int y) override;
    BOOL Rectangle(const RECT* r) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    // The rectangle is left as it was passed, so this cannot serve to measure text either. UTF-16
    // text goes through TextOut, DrawTextInBox or DrawTextWithPositions.
    int DrawText(const std::string&, RECT*, UINT) override { return 0; }
    int DrawText(const char*, int, RECT*, UINT) override { return 0; }
    BOOL FillRgn(const CRgn* rgn, COLORREF c, int transparency) override;
    int SetBkMode(int) override { return 0; }
    COLORREF SetTextColor(COLORREF c) override;
    UINT SetTextAlign(UINT) override { return 0; }
    int SetROP2(int) override { return 0; }
    int SaveDC() override;
    BOOL RestoreDC(int saved) override;
    int GetDeviceCaps(int index) override;
    POINT GetWindowOrg() override;
    POINT SetWindowOrg(int x, int y) override;
    POINT GetViewportOrg() override;
    POINT SetViewportOrg(int x, int y) override;
    BOOL GetTextMetrics(TEXTMETRICA* tm) override;
    int GetClipBox(RECT* r) override;
    int SelectClipRgn(const CRgn* rgn, int mode) override;
    int SelectClipRgn(const CRgn* rgn) override;
    int GetTextAscent() override;
    int GetTextDescent() override;
    int GetTextHeight() override;
    int GetAveCharWidth() override;
    int DrawDashedFrame(const RECT* r) override;
    BOOL DrawBitmapStretched(CBitmap* bitmap, const RECT* dst) override;
    int FillRectWithPattern(const RECT* r, CBitmap* pattern, int transparency, DWORD rop) override;
    int PushNullPen() override;
    int PushPen(int style, int width, COLORREF c, int capJoinFlags) override;
    int PushNullBrush() override;
    BOOL PushBrushARGB(int alpha, int red, int green, int blue) override;
    int PushSolidBrush(COLORREF c, int transparency) override;
    // SelectFont has no counterpart override, so on this painter it still enters through the
    // KPainter version.
    BOOL SelectFontIndirect(LOGFONTA* lf, int widthPercent) override;
    BOOL GetTextExtent(const char16_t* text, int count, SIZE* size) override;
    BOOL GetTextExtent(const docmodel::KWString* text, SIZE* size) override;
    BOOL GetTextPrefixExtents(const char16_t* text, int count, int* widths) override;
    BOOL MeasureTextInBox(const char16_t* text, int count, const RECT* box, SIZE* size) override;
    void PopBrush() override;
    void PopPen() override;
    void ReleaseFont() override;
    void PushCurrentClip() override;
    void PopCurrentClip() override;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override;
    BOOL DrawTextInBox(const char16_t* text, int count, const RECT* box, int alignment) override;
    int DrawTextWithPositions(const char16_t* text, int count, int x, int y, const RECT* clip, int firstIndex,
                              const KCharPositions* positions, int zoomPercent, BOOL plain) override;
    void ConvertPreviewPoint(POINT* p) override;
    void PrinterToScreenPoint(POINT* p) override;
    int GetDpi() override;
    void AttachDC(CDC* dc, BOOL skipPrepare) override;
    void DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY, int maxWidth, int maxHeight) override;
    void DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY) override;
    void DrawBitmap(int x, int y, CBitmap* bitmap) override;
    CDC* ReleaseOutput() override;
    BOOL DrawKBitmap(KBitmap* bitmap, const RECT* dst, const RECT* src, DWORD rop, int transparency,
                     int colourMode, int brightness, int contrast, int colour) override;
    void SetAntiAlias(BOOL on) override;
    BOOL DrawPictureWithAttributes(const platform::Picture* image, const RECT* dst, const RECT* src,
                                   DWORD rop, int transparency, int colourMode, int brightness, int contrast,
                                   int colour) override;

    // Not part of KPainter, so it cannot be called through a base pointer. Called from this
    // class's constructor, it runs this version even when a subclass overrides it.
    virtual void InitGraphics(int flag);                   // 99
    virtual void CreateGraphicsFromImage(CBitmap* image);  // 100

    void SetUpdateRect(const RECT* r);
    void FillPath(const platform::GPath& path);
    void DrawPath(const platform::GPath& path);

    // What the gradient, picture and table drawing use directly.
    platform::Graphics* GetGraphics() { return graphics_.get(); }
    // The pen is returned even while the outline is off, and GetFillBrush likewise makes a brush
    // while filling is off, so test OutlineOn and FillOn first. The reference follows later pushes
    // and pops; copy the pen to keep it.
    const platform::GPen& GetPen() const { return pen_; }
    platform::GBrush GetFillBrush() const { return platform::GBrush::Solid(fillArgb_); }
    bool FillOn() const { return fillOn_; }
    bool OutlineOn() const { return outlineOn_; }
    const LOGFONTA& CurrentLogFont() const { return font_; }
    void SetResolutionOverride(int dpi) { resolutionOverride_ = dpi; }
    // The fonts the painter draws with are those of the render context it is given; given none, it
    // keeps a cache of its own.
    void SetRenderContext(std::shared_ptr<RenderContext> render) { render_ = std::move(render); }

  private:
    // The values agree with KPainter's EntryType: BrushOff is 2 like NullBrush, BrushOn is 3 like
    // SolidBrush, and both skip 4.
    enum class Kind { NullPen = 0, Pen = 1, BrushOff = 2, BrushOn = 3, Clip = 5 };
    // One record type serves all three stacks, so kind decides which members carry meaning: pen
    // and outlineOn for a pen push, fillArgb for a brush push, clip for a clip push.
    struct Saved {
        Kind kind;
        platform::GPen pen;  // the pen before the push
        bool outlineOn = false;
        platform::GClip clip;
        uint32_t fillArgb = 0;
    };

    // Returns the font by value because the cache evicts entries, and a reference into it could
    // dangle after a later request.
    platform::Font CachedFont() const;
    void FillAndOutline(const std::function<void(const platform::GBrush&)>& fill,
                        const std::function<void(const platform::GPen&)>& outline);

    CDC* outDc_ = nullptr;
    std::unique_ptr<CDC> attrDc_;
    // Declared after attrDc_, so it is destroyed before it; keep that order if the graphics may
    // depend on the DC.
    std::unique_ptr<platform::Graphics> graphics_;
    platform::StringFormat format_ = platform::StringFormat::GenericTypographic();
    platform::GPen pen_;
    uint32_t fillArgb_ = 0;
    LOGFONTA font_;
    // Mutable so that a const method such as CachedFont can still assign it.
    mutable std::shared_ptr<RenderContext> render_;
    POINT cur_{};
    // Opaque black with alpha in the top byte. COLORREF keeps red in the low byte, so colours need
    // their bytes swapped: red is 0x000000FF there and 0xFFFF0000 here.
    uint32_t textArgb_ = 0xFF000000;
    bool fillOn_ = false;
    bool outlineOn_ = false;
    int resolutionOverride_ = 0;
    RECT update_{0, 0, 30000, 30000};
    SIZE extents_[4] = {};  // V2, W2, W1, V1 of a print preview
    std::vector<float> measured_;  // prefix widths, kept between measures
    std::vector<Saved> gpens_, gbrushes_, gclips_;
};

}  // namespace render
