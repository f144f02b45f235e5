#pragma once
// Anti-aliased vector graphics over a raster surface: float pens, solid, texture and linear-gradient
// brushes, a world transform, clips in world coordinates and string drawing. Pixel centres lie on
// integer coordinates.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/region.h"
#include "types/wintypes.h"

namespace platform {

class DeviceContext;

enum class Status { Ok = 0, GenericError = 1, InvalidParameter = 2, WrongState = 8 };

struct PointF {
    float x = 0, y = 0;
};
struct RectF {
    float x = 0, y = 0, width = 0, height = 0;
};
struct Matrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

constexpr uint32_t MakeArgb(int a, int r, int g, int b) {
    return (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) |
           uint32_t(b & 0xFF);
}

enum class DashStyle { Solid = 0, Dash, Dot, DashDot, DashDotDot };
enum class LineCap { Flat = 0, Square = 1, Round = 2 };
enum class LineJoin { Miter = 0, Bevel = 1, Round = 2 };
enum class FillMode { Alternate, Winding };
enum class CombineMode { Replace = 0, Intersect, Union, Xor, Exclude, Complement };

struct GPen {
    uint32_t argb = 0xFF000000;
    float width = 1.0f;                 // world units
    DashStyle dash = DashStyle::Solid;  // dash lengths are multiples of the width
    LineCap startCap = LineCap::Flat, endCap = LineCap::Flat, dashCap = LineCap::Flat;
    LineJoin join = LineJoin::Miter;
    float miterLimit = 10.0f;
};

struct GBrushImpl;
class GBrush {
  public:
    static GBrush Solid(uint32_t argb);
    static GBrush Texture(const Bitmap& tile, const Matrix& transform = {});             // tiled
    static GBrush LinearGradient(PointF p1, PointF p2, uint32_t argb1, uint32_t argb2);  // repeats
    // A repeating linear gradient through colours at positions 0..1 along p1-p2 (a preset blend).
    static GBrush LinearGradientBlend(PointF p1, PointF p2, const float* positions, const uint32_t* argbs,
                                      int count);
    // One of the six hatch styles (0-5) as an 8 x 8 tile in fore over back.
    static GBrush Hatch(int style, uint32_t foreArgb, uint32_t backArgb);
    uint32_t SolidColor() const;  // the colour of a solid brush, 0 for others
    const GBrushImpl& Impl() const { return *impl_; }

  private:
    std::shared_ptr<const GBrushImpl> impl_;
};

struct GPathImpl;
class GPath {
  public:
    explicit GPath(FillMode mode = FillMode::Alternate);
    GPath(const GPath&);
    GPath& operator=(const GPath&);
    ~GPath();
    void AddPolygon(const POINT* pts, int count);
    void AddBeziers(const POINT* pts, int count);  // 1 + 3n points; extra points are ignored
    void AddRectangle(const RectF& r);
    void AddEllipse(const RectF& r);
    void CloseFigure();
    const GPathImpl& Impl() const { return *impl_; }

  private:
    std::unique_ptr<GPathImpl> impl_;
};

// A clip: an area in device space, or everything.
struct GClipImpl;
class GClip {
  public:
    GClip();  // infinite
    GClip(const GClip&);
    GClip& operator=(const GClip&);
    ~GClip();
    bool IsInfinite() const;
    const GClipImpl& Impl() const { return *impl_; }
    GClipImpl& Impl() { return *impl_; }

  private:
    std::unique_ptr<GClipImpl> impl_;
};

enum : int { StringFormatFlagsMeasureTrailingSpaces = 0x800, StringFormatFlagsNoWrap = 0x1000 };
enum class StringAlignment { Near = 0, Center = 1, Far = 2 };
struct StringFormat {
    int flags = 0;
    StringAlignment align = StringAlignment::Near;
    StringAlignment lineAlign = StringAlignment::Near;
    bool typographic = false;  // without it a sixth of the em pads each end of a line
    // No padding: what the system's measuring format starts from.
    static StringFormat GenericTypographic() { return StringFormat{0, {}, {}, true}; }
};

class Graphics {
  public:
    explicit Graphics(const Bitmap& image);  // a null image gives graphics that draw nothing
    // Draws on the DC's surface in its device pixels, inside the DC's clip.
    explicit Graphics(DeviceContext& dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    bool IsValid() const;
    void SetAntiAlias(bool on);
    bool AntiAlias() const;
    float DpiX() const;
    float DpiY() const;

    void SetTransform(const Matrix& m);
    Matrix GetTransform() const;

    // Region coordinates are world coordinates at the time of the call.
    void SetClip(const Region& rgn, CombineMode mode);
    void SetClip(const GClip& clip, CombineMode mode);
    // The area a FillPath of the path would cover.
    void SetClip(const GPath& path, CombineMode mode);
    GClip GetClip() const;
    void ResetClip();
    RECT GetClipBounds() const;  // device pixels; a huge box when infinite

    Status FillRectangle(const GBrush& b, const RectF& r);
    Status DrawRectangle(const GPen& p, const RectF& r);
    Status FillEllipse(const GBrush& b, const RectF& r);
    Status DrawEllipse(const GPen& p, const RectF& r);
    Status DrawLine(const GPen& p, PointF a, PointF b);
    Status DrawLines(const GPen& p, const POINT* pts, int count);
    // Separate segments, two end points each, in one call.
    Status DrawSegments(const GPen& p, const POINT* ends, int segments);
    Status FillPolygon(const GBrush& b, const POINT* pts, int count, FillMode mode);
    Status DrawPolygon(const GPen& p, const POINT* pts, int count);
    Status FillPath(const GBrush& b, const GPath& path);
    Status DrawPath(const GPen& p, const GPath& path);
    Status FillRegion(const GBrush& b, const Region& rgn);
    // Path-gradient fill: a fan of triangles from the centre over the flattened edges of the path, the
    // colour running linearly from the centre colour at the centre to the surround colour on the edge.
    // Only pixels inside the path change; the transform and the clip apply.
    Status FillPathGradient(const GPath& path, PointF centre, uint32_t centreArgb, uint32_t surroundArgb);
    Status DrawImage(const Bitmap& image, const RectF& dst, const RectF& src);

    // Top of the first line at layout.y; a zero width does not wrap.
    Status DrawString(std::u16string_view text, const Font& font, const RectF& layout,
                      const StringFormat* format, const GBrush& brush);
    Status MeasureString(std::u16string_view text, const Font& font, const RectF& layout,
                         const StringFormat* format, RectF* box) const;
    // The widths MeasureString gives without wrapping for every prefix of `text` (text[0..i] in
    // widths[i]), from one shaping of the whole text. GenericError, and nothing measured, for a text
    // whose prefixes need measuring one by one: line breaks, a symbol face's codes, right-to-left
    // letters, characters that shape into fewer or more glyphs, or blanks the format leaves out.
    Status MeasurePrefixes(std::u16string_view text, const Font& font, const StringFormat* format,
                           std::vector<float>& widths) const;
    // Glyph origins on the baseline, one position per character.
    Status DrawDriverString(std::u16string_view text, const Font& font, const GBrush& brush,
                            const PointF* positions);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
