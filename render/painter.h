/*
 * Gives drawing code one set of virtual operations, so that the same page code can draw through
 * GDI or through another painter. A caller pushes pens, brushes and clips, selects a font, draws,
 * and then pops and releases in turn; each push records what it replaced so that the pop can put
 * it back. The base class is itself the GDI painter working on dc_, and subclasses replace the
 * operations they do differently. A further subclass draws on the DC of a scrolled window, which
 * it gets through a small view interface.
 */
#pragma once
// The one drawing interface of the system, with its operations in their fixed order, and its GDI
// implementation over a device context. Coordinates are the DC's logical coordinates (device pixels
// for every painter the system makes); colours are COLORREF. The GDI painter draws opaque and ignores
// transparency arguments.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/kwstring.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "render/seams.h"
#include "types/wintypes.h"

namespace platform {
class Picture;
}

namespace render {

// Only declared, because render/kbitmap.h includes this header; including it here would make a
// cycle.
class KBitmap;

using CDC = platform::DeviceContext;
using CBitmap = platform::Bitmap;
using CRgn = platform::Region;
using CBrush = platform::Brush;
using platform::LOGFONTA;
using platform::TEXTMETRICA;

// The answers of GetPainterKind. Code that casts a KPainter to a subclass can test these first, so
// a new painter needs a value of its own.
enum : int { kPainterGdi = 0, kPainterGdiPlus = 1, kPainterClient = 2 };

// Both the interface and a usable painter: nothing is pure virtual, so an operation that a
// subclass leaves out silently runs the GDI code. For KGdiPlusPainter this includes LPtoDP,
// SetMapMode, PlayMetaFile and SelectFont.
class KPainter {
  public:
    KPainter();
    explicit KPainter(CBitmap* bitmap);
    // Virtual calls made while this constructor runs reach KPainter's own versions, so a subclass
    // has to set up its output in its own constructor.
    KPainter(CDC* dc, BOOL skipPrepare);
    virtual ~KPainter();
    // A copy would share dc_ and the saved objects, and both painters would then restore the same
    // DC.
    KPainter(const KPainter&) = delete;
    KPainter& operator=(const KPainter&) = delete;

    virtual int GetPainterKind();                                                                   // 0
    virtual void InitAttachedDC();                                                                  // 1
    virtual void PrepareDC(CDC* dc);                                                                // 2
    virtual CDC* GetHdc();                                                                          // 3
    virtual BOOL CreateMemoryDC(CDC* reference);                                                    // 4
    virtual BOOL AttachCompatibleDC(CDC* reference);                                                // 5
    virtual BOOL DeleteDC();                                                                        // 6
    virtual BOOL IsPrinting();                                                                      // 7
    virtual int GetLevel();                                                                         // 8
    virtual BOOL IsPreviewDC();                                                                     // 9
    // Ask this before relying on SetROP2 or BitBlt: a painter without raster operations ignores
    // the mode and copies nothing.
    virtual BOOL CanUseRasterOps();                                                                 // 10
    virtual int DrawLine(const POINT* from, const POINT* to);                                       // 11
    virtual void FillSolidRect(const RECT* r, COLORREF c, int transparency);                        // 12
    virtual void FillSolidRect(int x, int y, int w, int h, COLORREF c, int transparency);           // 13
    virtual void FillRect(const RECT* r, const CBrush* brush);                                      // 14
    virtual BOOL BitBltFrom(int x, int y, int w, int h, KPainter* src, int sx, int sy, DWORD rop);  // 15
    virtual BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);           // 16
    virtual int SetStretchBltMode(int mode);                                                        // 17
    virtual BOOL Polygon(const POINT* pts, int count);                                              // 18
    virtual BOOL Polyline(const POINT* pts, int count);                                             // 19
    // The points of all polygons lie one after another in pts, with counts[i] points for polygon
    // i. With counts {4, 3} and polygons 2, points 0 to 3 form the first polygon and 4 to 6 the
    // second.
    virtual BOOL PolyPolygon(const POINT* pts, const int* counts, int polygons);                    // 20
    virtual BOOL FillClosedBezier(const POINT* pts, int count);                                     // 21
    virtual int ReservedOp(int, int, int);                                                          // 22
    virtual BOOL Ellipse(const RECT* r);                                                            // 23
    virtual BOOL Ellipse(int left, int top, int right, int bottom);                                 // 24
    virtual int SetPolyFillMode(int mode);                                                          // 25
    virtual POINT MoveTo(int x, int y);                                                             // 26
    virtual POINT LineTo(int x, int y);                                                             // 27
    virtual BOOL Rectangle(const RECT* r);                                                          // 28
    virtual BOOL Rectangle(int left, int top, int right, int bottom);                               // 29
    virtual int DrawText(const std::string& text, RECT* r, UINT format);      // 30 (code-page text)
    virtual int DrawText(const char* text, int count, RECT* r, UINT format);  // 31
    virtual BOOL FillRgn(const CRgn* rgn, COLORREF c, int transparency);      // 32
    virtual int DrawLine(int x1, int y1, int x2, int y2);                     // 33
    virtual int SetBkMode(int mode);                                          // 34
    virtual COLORREF SetTextColor(COLORREF c);                                // 35
    virtual UINT SetTextAlign(UINT flags);                                    // 36
    virtual int SetROP2(int mode);                                            // 37
    virtual int GetROP2();                                                    // 38
    // The three LPtoDP forms overwrite their argument, so converting the same data twice applies
    // the mapping twice.
    virtual BOOL LPtoDP(POINT* pts, int count);                               // 39
    virtual void LPtoDP(SIZE* size);                                          // 40
    virtual BOOL LPtoDP(RECT* r);                                             // 41
    virtual int SetMapMode(int mode);                                         // 42
    virtual int SaveDC();                                                     // 43
    // Takes the number that SaveDC gave. In GDI, restoring a level also discards those saved after
    // it: after saves 1, 2 and 3, restoring 1 leaves none of them, so nested saves are undone from
    // the innermost outwards.
    virtual BOOL RestoreDC(int saved);                                        // 44
    virtual int GetDeviceCaps(int index);                                     // 45
    virtual POINT GetWindowOrg();                                             // 46
    // In GDI's pixel mapping, device = logical - window origin + viewport origin. With window
    // origin x 10 and viewport origin x 100, logical x 15 lands on 105, so the two origins shift
    // the drawing in opposite directions.
    virtual POINT SetWindowOrg(int x, int y);                                 // 47, 48
    virtual POINT GetViewportOrg();                                           // 49
    virtual POINT SetViewportOrg(int x, int y);                               // 50, 51
    virtual SIZE SetViewportExt(int cx, int cy);                              // 52, 53
    virtual BOOL PlayEnhMetaFile(const EnhMetafile* mf, const RECT* r);       // 54
    virtual BOOL PlayMetaFile(const WinMetafile* mf);                         // 55
    virtual BOOL GetTextMetrics(TEXTMETRICA* tm);                             // 56
    virtual int GetClipBox(RECT* r);                                          // 57
    virtual int SelectClipRgn(const CRgn* rgn, int mode);                     // 58
    virtual int SelectClipRgn(const CRgn* rgn);                               // 59
    virtual int GetTextAscent();                                              // 60
    virtual int GetTextDescent();                                             // 61
    virtual int GetTextHeight();                                              // 62
    virtual int GetAveCharWidth();                                            // 63
    virtual int DrawDashedFrame(const RECT* r);                               // 64
    virtual BOOL DrawBitmapStretched(CBitmap* bitmap, const RECT* dst);       // 65
    virtual int FillRectWithPattern(const RECT* r, CBitmap* pattern, int transparency, DWORD rop);  // 66
    // Null and real pens share one stack, and PopPen undoes whichever was pushed last: after
    // PushPen, PushNullPen and PopPen, the first pushed pen is current again. The three brush
    // pushes share PopBrush in the same way.
    virtual int PushNullPen();                                                                      // 67
    virtual int PushPen(int style, int width, COLORREF c, int capJoinFlags);                        // 68
    virtual int PushNullBrush();                                                                    // 69
    virtual BOOL PushBrushARGB(int alpha, int red, int green, int blue);                            // 70
    virtual int PushSolidBrush(COLORREF c, int transparency);                                       // 71
    virtual BOOL SelectFontIndirect(LOGFONTA* lf, int widthPercent);                                // 72
    virtual BOOL SelectFont(const char* face, int size, int styleFlags, int zoomPercent, int widthPercent,
                            int escapement, int dpi);                                             // 73
    // count is in char16_t units, so a character outside the basic plane counts as two.
    virtual BOOL GetTextExtent(const char16_t* text, int count, SIZE* size);                      // 74
    virtual BOOL GetTextExtent(const docmodel::KWString* text, SIZE* size);                                 // 75
    virtual BOOL MeasureTextInBox(const char16_t* text, int count, const RECT* box, SIZE* size);  // 76
    virtual void PopBrush();                                                                      // 77
    virtual void PopPen();                                                                        // 78
    // Fonts do not nest like pens: there is a single previousFont_ and no stack, so a selection
    // has to be released before it can be treated as undone.
    virtual void ReleaseFont();                                                                   // 79
    virtual void PushCurrentClip();                                                               // 80
    virtual void PopCurrentClip();                                                                // 81
    virtual BOOL TextOut(int x, int y, const char16_t* text, int count);                          // 82
    virtual BOOL DrawTextInBox(const char16_t* text, int count, const RECT* box, int alignment);  // 83
    // Recorded positions are scaled by ScaledPosition: 150 at zoom 75 gives 112, the fraction of
    // 112.5 being cut towards zero. As the product has 32 bits, a position above 5,368,709 no
    // longer fits at zoom 400.
    virtual int DrawTextWithPositions(const char16_t* text, int count, int x, int y, const RECT* clip,
                                      int firstIndex, const KCharPositions* positions, int zoomPercent,
                                      BOOL plain);             // 84
    virtual void ConvertPreviewPoint(POINT* p);                // 85
    virtual void PrinterToScreenPoint(POINT* p);               // 86
    virtual int GetDpi();                                      // 87
    virtual void EnsureDC();                                   // 88
    virtual void AttachDC(CDC* dc, BOOL skipPrepare);          // 89
    virtual const CBitmap* SelectBitmapOnce(CBitmap* bitmap);  // 90
    virtual void DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY, int maxWidth,
                            int maxHeight);                                                  // 91
    virtual void DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY);              // 92
    virtual void DrawBitmap(int x, int y, CBitmap* bitmap);                                  // 93
    virtual CDC* ReleaseOutput();                                                            // 94
    virtual BOOL DrawKBitmapAt(KBitmap* bitmap, int x, int y, DWORD rop, int transparency);  // 95
    // KBitmap::Draw calls this for every kind but the packed DIB, so the painter is chosen by this
    // virtual and the picture kind inside KBitmap. KBitmap::DrawWithGdi takes no transparency or
    // colour arguments, unlike DrawWithGdiPlus.
    virtual BOOL DrawKBitmap(KBitmap* bitmap, const RECT* dst, const RECT* src, DWORD rop, int transparency,
                             int colourMode, int brightness, int contrast, int colour);  // 96
    virtual void SetAntiAlias(BOOL on);                                                  // 97
    virtual BOOL DrawPictureWithAttributes(const platform::Picture* image, const RECT* dst, const RECT* src,
                                           DWORD rop, int transparency, int colourMode, int brightness,
                                           int contrast,
                                           int colour);  // 98

    // The extents of every prefix of the text (text[0..i] in widths[i]) in the selected font, as
    // GetTextExtent measures them one by one; painters that can measure them at once do.
    virtual BOOL GetTextPrefixExtents(const char16_t* text, int count, int* widths);

    // The font of the last successful SelectFont; set while size is not 0.
    struct FontKey {
        std::string face;
        int size = 0;
        // Narrower than the int that SelectFont takes: flags above the low 16 bits cannot be kept,
        // so 0x10001 would be stored as 1.
        uint16_t styleFlags = 0;
        int zoomPercent = 0;
        int widthPercent = 0;
        int escapement = 0;
        // Compares every field, and a field added later joins in by itself. The dpi given to
        // SelectFont is not a field, so equal keys mean equal fonts only at the same dpi.
        bool operator==(const FontKey&) const = default;
    };
    // Refers to the live member, which a later SelectFont can change; copy it to compare before
    // and after.
    const FontKey& CurrentFontKey() const { return fontKey_; }

  protected:
    // One entry of the pen, brush and clip stacks: what a push replaced.
    enum class EntryType { NullPen = 0, Pen = 1, NullBrush = 2, SolidBrush = 3, Clip = 5 };
    struct History {
        EntryType type;
        platform::Pen previousPen;
        platform::Brush previousBrush;
        // Needed beside the region because having no clip and having an empty clip are opposites:
        // the first lets everything through, the second nothing.
        bool hadClip = false;
        CRgn clip;
        // For a pen, index 0 is the style, 1 the colour and 2 the width, which is not the argument
        // order of PushPen, where width comes before colour.
        int values[3] = {0, 0, 0};  // pen: style, colour, width; solid brush: colour
    };

    void ReleaseGdiFont();  // the GDI painter's font release, also run by the GDI+ painter's SelectFont
    // trunc(position x zoom / 100) of a character's position record, the product in 32 bits; a missing
    // record counts as position 0.
    static int ScaledPosition(const KCharPositions& positions, int key, int zoomPercent);

    // A plain pointer that owns nothing, so a DC supplied by the caller must stay alive while it
    // is attached. A DC held in ownedDc_ is deleted with the painter, after the stacks declared
    // below it.
    CDC* dc_ = nullptr;
    std::unique_ptr<CDC> ownedDc_;
    // Separate stacks let pen and brush scopes overlap: PushPen, PushSolidBrush, PopPen, PopBrush
    // is a valid order.
    std::vector<History> pens_, brushes_, clips_;
    FontKey fontKey_;
    bool fontSelected_ = false;
    platform::Font previousFont_;
    // Optional so that having replaced no bitmap stays distinct from having replaced a null one.
    // There is room for one bitmap only.
    std::optional<CBitmap> previousBitmap_;
    BOOL preview_ = FALSE;
};

// The GDI painter on a scrolled window's DC, its origin moved by the scroll position.
class KScrollView {
  public:
    virtual ~KScrollView() = default;
    virtual CDC* GetDC() = 0;
    // Takes back a DC obtained from GetDC; the two calls belong in pairs.
    virtual void ReleaseDC(CDC* dc) = 0;
    // The part of the content scrolled out of sight: at position (0, 120), content at y 150
    // appears at y 30 in the window.
    virtual POINT GetScrollPosition() const = 0;
};

class KClientPainter : public KPainter {
  public:
    explicit KClientPainter(KScrollView* view);
    // Runs before ~KPainter, so the base destructor must not depend on a DC that has been handed
    // back here.
    ~KClientPainter() override;
    int GetPainterKind() override;

  private:
    // Not owned: the view has to outlive the painter.
    KScrollView* view_;
    // Kept apart from dc_, so the DC that came from the view can still be identified if another
    // one is attached.
    CDC* windowDc_ = nullptr;
};

}  // namespace render
