#pragma once
// Device context: the whole GDI drawing state over a raster surface. Coordinates are logical and go
// through the map mode; pixel rules are GDI's (right and bottom edges excluded, a line omits its last
// pixel, pens of width 0 or 1 stay one pixel wide).
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/region.h"
#include "types/wintypes.h"

namespace platform {

struct Pen {
    int style = PS_SOLID;  // PS_SOLID ... PS_INSIDEFRAME, or PS_USERSTYLE with `dashes`
    int width = 0;         // logical units; 0 and 1 draw one pixel
    COLORREF color = 0;
    // Wide pens: end cap (PS_ENDCAP_*) and join (PS_JOIN_*) bits; round when 0.
    int geometry = 0;
    float miterLimit = 10;    // miter length over the pen's width
    std::vector<int> dashes;  // PS_USERSTYLE: dash and gap lengths, logical units
    static Pen Null() { return Pen{PS_NULL, 0, 0}; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Null, Pattern };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    COLORREF color = RGB(255, 255, 255);
    Bitmap pattern;  // tiled from the device origin
    static Brush Solid(COLORREF c) { return Brush{BrushStyle::Solid, c, {}}; }
    static Brush Null() { return Brush{BrushStyle::Null, 0, {}}; }
    static Brush Pattern(Bitmap b) { return Brush{BrushStyle::Pattern, 0, std::move(b)}; }
    // One of the six hatch styles (0-5) in fore over back, or over what is below when not opaque.
    static Brush Hatch(int style, COLORREF fore, COLORREF back, bool opaque);
};

struct DcState;

class DeviceContext {
  public:
    // A memory DC: draws nowhere until a bitmap is selected.
    DeviceContext();
    // A DC on a surface (a page bitmap, a window's backing image).
    explicit DeviceContext(Bitmap surface);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Selection returns what was selected before.
    Bitmap SelectBitmap(Bitmap b);
    Pen SelectPen(const Pen& p);
    Brush SelectBrush(const Brush& b);
    Font SelectFont(const Font& f);
    const Bitmap& CurrentBitmap() const;
    const Pen& CurrentPen() const;
    const Brush& CurrentBrush() const;
    const Font& CurrentFont() const;  // never null: the default font when none was selected

    int SetROP2(int mode);
    int GetROP2() const;
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF c);
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT flags);
    int SetPolyFillMode(int mode);
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;

    int SetMapMode(int mode);
    int GetMapMode() const;
    POINT SetWindowOrg(int x, int y);
    POINT GetWindowOrg() const;
    SIZE SetWindowExt(int cx, int cy);
    POINT SetViewportOrg(int x, int y);
    POINT GetViewportOrg() const;
    SIZE SetViewportExt(int cx, int cy);
    SIZE GetViewportExt() const;
    SIZE GetWindowExt() const;
    void LPtoDP(POINT* points, int count) const;
    void DPtoLP(POINT* points, int count) const;

    // Saves the whole state; RestoreDC(-1) restores the last save, RestoreDC(n) the n-th.
    int SaveDC();
    bool RestoreDC(int saved);

    // Clip in device coordinates; null region with RGN_COPY removes the clip.
    int SelectClipRgn(const Region* rgn, int mode = RGN_COPY);
    int GetClipBox(RECT* out) const;  // logical coordinates
    bool HasClip() const;
    Region GetClipRegion() const;  // the clip, or the whole surface

    POINT MoveTo(int x, int y);
    POINT GetCurrentPosition() const;
    bool LineTo(int x, int y);
    bool Polyline(const POINT* pts, int count);
    bool Polygon(const POINT* pts, int count);
    bool PolyPolygon(const POINT* pts, const int* counts, int polygons);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Ellipse(int left, int top, int right, int bottom);
    void FillRect(const RECT& r, const Brush& b);
    void FillSolidRect(const RECT& r, COLORREF c);
    bool FillRgn(const Region& rgn, const Brush& b);  // region in device coordinates
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF c);

    // Path recording for filled Bezier shapes.
    bool BeginPath();
    bool EndPath();
    bool PolyBezierTo(const POINT* pts, int count);
    bool FillPath();

    bool PatBlt(int x, int y, int w, int h, DWORD rop);
    bool BitBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, DWORD rop);
    bool StretchBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, int sw, int sh,
                    DWORD rop);
    bool AlphaBlend(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend);
    bool TransparentBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, int sw, int sh,
                        COLORREF transparent);
    // Returns the number of rows drawn, 0 for a damaged bitmap.
    int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                      std::span<const uint8_t> bits, std::span<const uint8_t> header, DWORD rop);

    bool TextOut(int x, int y, std::u16string_view text);
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const int* dx);
    int DrawText(std::u16string_view text, RECT* rect, UINT format);
    SIZE GetTextExtent(std::u16string_view text) const;
    // Bytes of a table of the selected font from an offset (table 0: the whole font is not
    // offered). No buffer: the table's size. GDI_ERROR when the font has no such table.
    DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const;
    bool GetTextMetrics(TEXTMETRICA* tm) const;

    int GetDeviceCaps(int index) const;
    void SetLogPixels(int dpi);  // printers and tests
    bool IsPrinting() const { return printing_; }
    void SetPrinting(bool p) { printing_ = p; }
    void SetTechnology(int technology) { technology_ = technology; }

    // For the graphics drawing on the same surface.
    SurfaceImpl* Surface() const;
    // The device-space transform of the current map mode as (sx, sy, ox, oy): dev = l * s + o.
    void DeviceMapping(double* sx, double* sy, double* ox, double* oy) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> d_;
    bool printing_ = false;
    int technology_ = DT_RASDISPLAY;
};

}  // namespace platform
