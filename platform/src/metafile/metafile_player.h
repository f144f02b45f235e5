#pragma once
// Private: the drawing state both metafile players keep. Shapes arrive in logical coordinates, go
// through the world transform, the page mapping and the placement onto the target, and are drawn on
// the device context in device pixels, so that rotation and mirroring need nothing of the DC.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/metafile.h"

namespace platform::mf {

using Cursor = ByteReader;

// A sub-span [offset, offset + size) of `bytes`, or nothing when it does not fit.
std::optional<std::span<const uint8_t>> Slice(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size);

struct PtD {
    double x = 0, y = 0;
};

// x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    PtD Apply(PtD p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
    Xform Then(const Xform& b) const;  // this, then b
    bool AxisAligned() const { return m12 == 0 && m21 == 0; }
};

struct PenObj {
    int style = PS_SOLID;
    double width = 0;  // logical
    COLORREF color = 0;
    int geometry = 0;             // end cap and join bits
    std::vector<double> dashes;   // PS_USERSTYLE lengths, logical
};
struct FontObj {
    LOGFONTA lf;  // height and width logical
};
struct RegionObj {
    std::vector<RECT> rects;
};
struct PaletteObj {
    std::vector<COLORREF> entries;
};
// `n` palette entries of (red, green, blue, flags); nothing when they do not fit.
std::optional<PaletteObj> ReadPalette(Cursor& c, uint64_t n);
// The default palette's twenty colours.
const PaletteObj& DefaultPalette();
using Object = std::variant<std::monostate, PenObj, Brush, FontObj, RegionObj, PaletteObj>;

// The numeric fields of a font record (16-bit or 32-bit sizes), up to the face name.
void ReadLogFontFields(Cursor& c, bool small, LOGFONTA& lf);

// A packed DIB split into its header (with masks and colour table) and its rows.
struct DibParts {
    std::span<const uint8_t> header, bits;
};
// `entryBytes` is 2 for colour tables of palette indexes.
std::optional<DibParts> SplitPackedDib(std::span<const uint8_t> packed, int entryBytes = 4);
// An old device-dependent bitmap (width, height, bytes per row, planes, bits per pixel, then the
// rows from the top at `bitsAt`) as a packed top-down DIB; nothing when the rows are not all there.
// Colour bitmaps of 4 and 8 bits take the default palette.
std::optional<std::vector<uint8_t>> DdbAsPackedDib(std::span<const uint8_t> bitmap16, size_t bitsAt);
// Advances given per byte of code-page text, summed per character of its UTF-16 form.
std::vector<double> PerCharDx(std::string_view bytes, const std::vector<double>& dx,
                              CodePage cp = CodePage::Ansi);

enum class ArcKind { Arc, Chord, Pie, ArcTo };

// A 64-bit value held to the range of int.
inline int ClampInt(int64_t v) {
    return int(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The RGB of a record's COLORREF in its plain form (palette forms lose their flag byte).
COLORREF MetaColor(uint32_t c);
// Stock objects by their numbers (white brush 0 ... DC pen 19).
Object StockObject(uint32_t id);
// Brush of a packed DIB (pattern) or a hatch.
Brush PatternBrush(std::span<const uint8_t> packedDib);

class Player {
  public:
    explicit Player(DeviceContext& dc);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Placement of page space onto the device; page-space pixels per millimetre for the fixed modes.
    void SetPlacement(const Xform& base) { base_ = base; }
    void SetPixelsPerMm(double x, double y) { pxPerMmX_ = x, pxPerMmY_ = y; }
    void InitMapping(int mode, PtD wo, PtD we, PtD vo, PtD ve);
    Xform Transform() const;  // logical to device
    Xform PageToDevice() const { return base_; }
    DeviceContext& Dc() { return dc_; }

    // Mapping.
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y) { s_.wo = {x, y}; }
    void SetWindowExt(double x, double y);
    void SetViewportOrg(double x, double y) { s_.vo = {x, y}; }
    void SetViewportExt(double x, double y);
    void OffsetWindowOrg(double x, double y) { s_.wo.x += x, s_.wo.y += y; }
    void OffsetViewportOrg(double x, double y) { s_.vo.x += x, s_.vo.y += y; }
    void ScaleWindowExt(int xn, int xd, int yn, int yd);
    void ScaleViewportExt(int xn, int xd, int yn, int yd);
    void SetWorld(const Xform& x) { s_.world = x; }
    void ModifyWorld(const Xform& x, uint32_t mode);
    void Save();
    void Restore(int which);

    // Attributes.
    void SetTextColor(COLORREF c) { s_.textColor = c; }
    void SetBkColor(COLORREF c) { s_.bkColor = c; }
    void SetBkMode(int m) { s_.bkMode = m; }
    void SetTextAlign(UINT a) { s_.align = a; }
    void SetRop2(int r) {
        if (r >= R2_BLACK && r <= R2_WHITE) s_.rop2 = r;
    }
    void SetPolyFillMode(int m) {
        if (m == ALTERNATE || m == WINDING) s_.fillMode = m;
    }
    void SetStretchMode(int m) { s_.stretchMode = m; }
    void SetArcClockwise(bool cw) { s_.clockwise = cw; }
    void SetMiterLimit(double m) {
        if (m >= 1 && m <= 1000) s_.miterLimit = m;
    }
    COLORREF BkColor() const { return s_.bkColor; }
    // A record's COLORREF: PALETTEINDEX takes the selected palette's entry (entry 0 past its end),
    // PALETTERGB and plain colours their RGB.
    COLORREF Color(uint32_t c) const;
    // The selected palette, for the records that change its entries.
    PaletteObj* SelectedPalette();
    // A bitmap header whose colour table holds palette indexes, with the selected palette's colours
    // in their place.
    std::vector<uint8_t> PaletteColours(std::span<const uint8_t> header) const;
    void SelectDefaultPalette() { s_.palette.reset(); }
    bool BkOpaque() const { return s_.bkMode == OPAQUE; }

    // Object table: indexes are checked against the size the header declares. Its slots are made as
    // objects fill them, so a declared size far beyond what the records make costs nothing.
    void ResizeTable(size_t n) {
        table_.clear();
        tableLimit_ = n;
        firstFree_ = 0;
    }
    size_t TableSize() const { return tableLimit_; }
    bool Put(size_t index, Object o);
    int PutFree(Object o);  // lowest free slot, -1 when full
    const Object* Get(size_t index) const;
    bool Select(size_t index);
    void SelectObject(const Object& o);
    bool Delete(size_t index);

    // Lines and shapes.
    void MoveTo(PtD p);
    void LineTo(PtD p);
    void Polyline(std::span<const PtD> pts);
    void PolylineTo(std::span<const PtD> pts);
    void PolyBezier(std::span<const PtD> pts, bool to);
    void Polygon(std::span<const PtD> pts);
    void PolyPolygon(const std::vector<std::vector<PtD>>& polys);
    void PolyPolyline(const std::vector<std::vector<PtD>>& lines);
    void Rectangle(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double w, double h);
    void Ellipse(double l, double t, double r, double b);
    void Arc(ArcKind kind, double l, double t, double r, double b, PtD start, PtD end);
    void AngleArc(PtD c, double radius, double startDeg, double sweepDeg);
    void SetPixel(PtD p, COLORREF c);

    // Paths.
    void BeginPath();
    void EndPath() { recording_ = false; }
    void AbortPath();
    void CloseFigure();
    // Closes the figure in a path; outside one draws the line back to its start.
    void CloseFigureTo(PtD start);
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);

    // Clipping; rectangles in region records are logical (Windows) or page pixels (enhanced).
    void IntersectClip(double l, double t, double r, double b);
    void ExcludeClip(double l, double t, double r, double b);
    void SelectClipRects(const std::vector<RECT>* rects, bool logical, int mode);
    void OffsetClip(double dx, double dy);
    void FillRects(const std::vector<RECT>& rects, bool logical, const Brush& b);
    void FillRects(const std::vector<RECT>& rects, bool logical) { FillRects(rects, logical, s_.brush); }
    void InvertRects(const std::vector<RECT>& rects, bool logical);
    // A border of the given logical width and height inside the region's edges.
    void FrameRects(const std::vector<RECT>& rects, const Brush& b, double w, double h);
    // Fills from a logical point: up to the border colour (border mode) or over the area of that
    // colour (surface mode), with the brush.
    void FloodFill(PtD at, COLORREF color, bool surface);

    // Text at a logical reference point; dx are logical advances.
    void Text(PtD ref, std::u16string_view text, const std::vector<double>* dx, UINT options,
              const RECT* rect);
    // Text of an 8-bit record at a logical point; dx per byte. The bytes are read in the selected
    // font's character set; a symbol face keeps them as its codes.
    void TextBytes(PtD ref, std::string_view bytes, const std::vector<double>* dx, UINT options,
                   const RECT* rect);

    // Bitmaps into a logical destination rectangle.
    // `fromDc`: the source is placed as in a memory DC holding the bitmap (block-transfer records),
    // rows counted from its top whatever the row order; otherwise as bitmap rows (DIB records).
    void StretchDib(double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                    std::span<const uint8_t> header, std::span<const uint8_t> bits, DWORD rop,
                    bool fromDc = false);
    void AlphaDib(double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                  std::span<const uint8_t> header, std::span<const uint8_t> bits, BLENDFUNCTION blend);
    void PatBlt(double x, double y, double w, double h, DWORD rop);
    // A block transfer through a monochrome mask (bitmap rows counted from the top, as in a DC): the
    // high byte of `rop4` is the operation where the mask is 0, the next one where it is 1. Without a
    // mask the second operation applies everywhere.
    void MaskDib(double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                 std::span<const uint8_t> header, std::span<const uint8_t> bits,
                 const std::optional<DibParts>& mask, int mx, int my, DWORD rop4);
    // The source rectangle drawn onto the parallelogram of three logical corners (upper left, upper
    // right, lower left); a mask keeps the destination where it is 0.
    void ParallelogramDib(const PtD corners[3], int sx, int sy, int sw, int sh, std::span<const uint8_t> header,
                          std::span<const uint8_t> bits, const std::optional<DibParts>& mask, int mx, int my);

    // Gradients between coloured vertices (logical points): rectangles of two vertices shaded across
    // (mode 0) or down (mode 1), or triangles of three (mode 2).
    struct GradientVertex {
        PtD at;
        double r, g, b;  // 0..255
    };
    void GradientFill(const std::vector<GradientVertex>& vertices, const std::vector<std::array<uint32_t, 3>>& mesh,
                      uint32_t mode);

  private:
    struct State {
        int mapMode = MM_TEXT;
        PtD wo{}, we{1, 1}, vo{}, ve{1, 1};
        Xform world;
        PenObj pen;
        Brush brush = Brush::Solid(RGB(255, 255, 255));
        std::optional<FontObj> font;
        std::optional<size_t> palette;  // table slot; the default palette when none
        COLORREF textColor = 0, bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        UINT align = 0;
        int rop2 = R2_COPYPEN, fillMode = ALTERNATE, stretchMode = BLACKONWHITE;
        bool clockwise = false;
        double miterLimit = 10;
        PtD cur{};
        std::optional<Region> clip;  // device
    };
    struct Figure {
        std::vector<PtD> pts;  // device
        bool closed = false;
    };

    PtD Dev(PtD p) const { return Transform().Apply(p); }
    std::vector<POINT> DevPoints(std::span<const PtD> pts) const;
    void Sync(bool pen, bool brush);
    void ApplyClip();
    Region RectRegion(double l, double t, double r, double b) const;
    Region RectsRegion(const std::vector<RECT>& rects, bool logical) const;
    static Region Union(std::vector<Region> parts);
    Region WholeSurface() const;
    void Combine(const Region& rgn, int mode);
    void Draw(const std::vector<std::vector<PtD>>& figures, bool closed);  // logical figures
    void DrawDevice(const std::vector<Figure>& figures, bool fill, bool stroke);
    void AddToPath(std::span<const PtD> pts, bool closed, bool continues);
    std::vector<PtD> ArcPoints(double l, double t, double r, double b, PtD start, PtD end, bool full) const;
    int DevPenWidth() const;
    void RotatedText(PtD at, std::u16string_view text, const std::vector<int>& dx, double degrees, UINT options,
                     const RECT* rect);

    DeviceContext& dc_;
    int savedDc_ = 0;
    std::optional<Region> baseClip_;
    Xform base_;
    double pxPerMmX_ = 96 / 25.4, pxPerMmY_ = 96 / 25.4;
    State s_;
    std::vector<State> saved_;
    std::vector<Object> table_;
    size_t tableLimit_ = 0;
    size_t firstFree_ = 0;  // every slot below it holds an object
    bool recording_ = false;
    std::vector<Figure> path_;
};

// The records that enhanced metafiles carry in their comments. A dual picture (one that holds both
// kinds) draws from these and passes over the drawing records of its own, except those that follow a
// record handing the device context to them; once an image of these records does not decode, the
// plain records draw from there on instead.
class EmfPlusPlayer {
  public:
    explicit EmfPlusPlayer(Player& p);
    ~EmfPlusPlayer();
    EmfPlusPlayer(const EmfPlusPlayer&) = delete;
    EmfPlusPlayer& operator=(const EmfPlusPlayer&) = delete;
    // The records of one comment (after its "EMF+" mark); false when they break their layout.
    bool PlayComment(std::span<const uint8_t> data);
    // False while the enhanced records' drawing is to be passed over.
    bool DrawsPlainRecords() const { return !seenHeader_ || !dual_ || handedDc_ || fellBack_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool dual_ = true, seenHeader_ = false, handedDc_ = false, fellBack_ = false;
};

// The Windows and enhanced players (each file keeps its own record layouts).
MetafileStats PlayWmfRecords(Player& player, std::span<const uint8_t> records);
MetafileStats PlayEmfRecords(Player& player, std::span<const uint8_t> bytes);

}  // namespace platform::mf
