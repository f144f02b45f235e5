/*
 * Implements the painter on a GDI+ style graphics object that draws to a bitmap or a device
 * context. Shapes read the current pen and brush colour and an on/off switch for each. A push
 * saves the old setting on its own stack and the matching pop brings it back, so the two must pair
 * up. Text uses font_ through a font cache and the colour from SetTextColor. Once ReleaseOutput
 * has dropped graphics_, drawing calls do nothing until AttachDC or CreateGraphicsFromImage
 * supplies another output.
 */
#include "render/gdipluspainter.h"

#include <cmath>
#include <utility>

#include "render/context.h"
#include "render/gdiplusfontcache.h"
#include "render/kbitmap.h"
#include "render/src/picture_drawing.h"

namespace render {

using platform::CombineMode;
using platform::GBrush;
using platform::GPen;
using platform::PointF;
using platform::RectF;

namespace {

// Transparency runs opposite to alpha: 0 gives 255, fully opaque, and 255 gives 0. Only the low
// byte counts, so 256 is opaque again.
uint32_t Argb(COLORREF c, int transparency) {
    return platform::MakeArgb(255 - (transparency & 0xFF), GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ToColorRef(uint32_t argb) {
    return RGB(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
}

// A null pointer or a count of zero or less becomes an empty view, so the text methods can pass
// their arguments straight in.
std::u16string_view Text(const char16_t* text, int count) {
    return text && count > 0 ? std::u16string_view(text, size_t(count)) : std::u16string_view();
}

LOGFONTA DefaultLogFont() {
    LOGFONTA lf;
    lf.lfHeight = -16;
    platform::SetFaceName(lf, "Arial");
    return lf;
}

}  // namespace

// attrDc_ is owned here and lent out by GetHdc. A null image still gets a graphics object, on an
// empty bitmap.
KGdiPlusPainter::KGdiPlusPainter(CBitmap* image) {
    pen_.argb = 0;
    // The DC it lends shares the image's surface, so metafiles play onto the same picture.
    attrDc_ = image ? std::make_unique<CDC>(*image) : std::make_unique<CDC>();
    graphics_ = std::make_unique<platform::Graphics>(image ? *image : CBitmap());
    KGdiPlusPainter::InitGraphics(1);
}

// Draws on the caller's device context, held as a plain pointer, so it must stay valid for as long
// as graphics_ draws on it.
KGdiPlusPainter::KGdiPlusPainter(CDC* dc, BOOL flag) : KPainter(dc, TRUE) {
    pen_.argb = 0;
    if (!flag) KGdiPlusPainter::PrepareDC(dc);
    outDc_ = dc;
    if (dc)
        graphics_ = std::make_unique<platform::Graphics>(*dc);
    else
        graphics_ = std::make_unique<platform::Graphics>(CBitmap());
    KGdiPlusPainter::InitGraphics(flag);
}

KGdiPlusPainter::~KGdiPlusPainter() {
    KGdiPlusPainter::ReleaseOutput();
}

// Sets the starting state for an output: fill and outline off, default font, and a 30000 by 30000
// update rectangle until SetUpdateRect gives another. pen_ and the saved stacks are left as they
// are.
void KGdiPlusPainter::InitGraphics(int) {
    if (graphics_) graphics_->SetAntiAlias(true);
    format_.flags |= platform::StringFormatFlagsMeasureTrailingSpaces;
    resolutionOverride_ = 0;
    fillOn_ = false;
    outlineOn_ = false;
    font_ = DefaultLogFont();
    update_ = {0, 0, 30000, 30000};
}

void KGdiPlusPainter::CreateGraphicsFromImage(CBitmap* image) {
    // With outDc_ cleared, GetHdc falls back to the painter's own DC. InitGraphics is not run, so
    // font, pen, brush and switches carry over.
    outDc_ = nullptr;
    graphics_ = std::make_unique<platform::Graphics>(image ? *image : CBitmap());
}

void KGdiPlusPainter::SetUpdateRect(const RECT* r) {
    if (r) update_ = *r;
}

void KGdiPlusPainter::FillPath(const platform::GPath& path) {
    if (graphics_ && fillOn_) graphics_->FillPath(GBrush::Solid(fillArgb_), path);
}

void KGdiPlusPainter::DrawPath(const platform::GPath& path) {
    if (graphics_ && outlineOn_) graphics_->DrawPath(pen_, path);
}

// Fills first so that the outline lies on top. The callbacks run only with graphics_ set, which is
// why they use it unchecked.
void KGdiPlusPainter::FillAndOutline(const std::function<void(const GBrush&)>& fill,
                                     const std::function<void(const GPen&)>& outline) {
    if (!graphics_) return;
    if (fillOn_) fill(GBrush::Solid(fillArgb_));
    if (outlineOn_) outline(pen_);
}

int KGdiPlusPainter::GetPainterKind() {
    return kPainterGdiPlus;
}
void KGdiPlusPainter::PrepareDC(CDC*) {}  // no print-preview DCs: nothing to record
CDC* KGdiPlusPainter::GetHdc() {
    // Can be null, for example after ReleaseOutput has dropped the painter's own DC.
    return outDc_ ? outDc_ : attrDc_.get();
}
int KGdiPlusPainter::GetLevel() {
    return 3;
}
BOOL KGdiPlusPainter::CanUseRasterOps() {
    return FALSE;
}

int KGdiPlusPainter::DrawLine(const POINT* from, const POINT* to) {
    if (from && to) DrawLine(from->x, from->y, to->x, to->y);
    return 1;
}

int KGdiPlusPainter::DrawLine(int x1, int y1, int x2, int y2) {
    // Drawn with the pen whether the outline is on or not.
    if (graphics_) graphics_->DrawLine(pen_, PointF{float(x1), float(y1)}, PointF{float(x2), float(y2)});
    return 1;
}

void KGdiPlusPainter::FillSolidRect(const RECT* r, COLORREF c, int transparency) {
    if (r) FillSolidRect(r->left, r->top, SaturatedInt(RectWidth(*r)), SaturatedInt(RectHeight(*r)), c, transparency);
}

void KGdiPlusPainter::FillSolidRect(int x, int y, int w, int h, COLORREF c, int transparency) {
    // Uses the colour passed in and ignores the pushed brush and its switch.
    if (graphics_)
        graphics_->FillRectangle(GBrush::Solid(Argb(c, transparency)),
                                 RectF{float(x), float(y), float(w), float(h)});
}

BOOL KGdiPlusPainter::Polygon(const POINT* pts, int count) {
    FillAndOutline(
        [&](const GBrush& b) { graphics_->FillPolygon(b, pts, count, platform::FillMode::Alternate); },
        [&](const GPen& p) { graphics_->DrawPolygon(p, pts, count); });
    return 1;
}

BOOL KGdiPlusPainter::Polyline(const POINT* pts, int count) {
    if (graphics_ && outlineOn_) graphics_->DrawLines(pen_, pts, count);
    return 1;
}

// All polygons go into one path, so alternate filling leaves holes where they overlap. Offsets add
// up from the counts, so a negative count ends the list; polygons before it are still drawn.
BOOL KGdiPlusPainter::PolyPolygon(const POINT* pts, const int* counts, int polygons) {
    platform::GPath path(platform::FillMode::Alternate);
    int at = 0;
    for (int i = 0; pts && counts && i < polygons; ++i) {
        if (counts[i] < 0) break;
        path.AddPolygon(pts + at, counts[i]);
        at += counts[i];
    }
    FillPath(path);
    DrawPath(path);
    return 1;
}

BOOL KGdiPlusPainter::FillClosedBezier(const POINT* pts, int count) {
    platform::GPath path;
    path.AddBeziers(pts, count);
    FillPath(path);
    DrawPath(path);
    return 1;
}

BOOL KGdiPlusPainter::Ellipse(const RECT* r) {
    return r && Ellipse(r->left, r->top, r->right, r->bottom);
}

BOOL KGdiPlusPainter::Ellipse(int l, int t, int r, int b) {
    const RectF box{float(l), float(t), float(r - l), float(b - t)};
    FillAndOutline([&](const GBrush& br) { graphics_->FillEllipse(br, box); },
                   [&](const GPen& p) { graphics_->DrawEllipse(p, box); });
    return 1;
}

POINT KGdiPlusPainter::MoveTo(int x, int y) {
    cur_ = {x, y};
    // A fixed value and not the previous position, so callers cannot use it to move back.
    return {1, 0};
}

// Strokes with pen_ even when the outline switch is off, and moves the position even without a
// graphics object.
POINT KGdiPlusPainter::LineTo(int x, int y) {
    if (graphics_)
        graphics_->DrawLine(pen_, PointF{float(cur_.x), float(cur_.y)}, PointF{float(x), float(y)});
    cur_ = {x, y};
    return {1, 0};
}

BOOL KGdiPlusPainter::Rectangle(const RECT* r) {
    return r && Rectangle(r->left, r->top, r->right, r->bottom);
}

BOOL KGdiPlusPainter::Rectangle(int l, int t, int r, int b) {
    // The outline keeps inside the right and bottom edge, as the GDI painter's does.
    FillAndOutline(
        [&](const GBrush& br) {
            graphics_->FillRectangle(br, RectF{float(l), float(t), float(r - l), float(b - t)});
        },
        [&](const GPen& p) {
            // With l 0 and r 10 the fill is 10 wide, while the outline's right side runs at x 9.
            graphics_->DrawRectangle(p, RectF{float(l), float(t), float(r - l - 1), float(b - t - 1)});
        });
    return 1;
}

BOOL KGdiPlusPainter::FillRgn(const CRgn* rgn, COLORREF c, int transparency) {
    if (!graphics_ || !rgn) return FALSE;
    return graphics_->FillRegion(GBrush::Solid(Argb(c, transparency)), *rgn) == platform::Status::Ok;
}

COLORREF KGdiPlusPainter::SetTextColor(COLORREF c) {
    // Text colour is stored fully opaque; the previous colour is returned without its alpha.
    const uint32_t prev = std::exchange(textArgb_, Argb(c, 0));
    return ToColorRef(prev);
}

// Saves the clip and nothing else: pen, brush, font and origin are not covered. The result is 1
// each time and RestoreDC ignores its argument, popping one level, so nested saves must be undone
// one by one.
int KGdiPlusPainter::SaveDC() {
    PushCurrentClip();
    return 1;
}

BOOL KGdiPlusPainter::RestoreDC(int) {
    PopCurrentClip();
    return 1;
}

int KGdiPlusPainter::GetDeviceCaps(int index) {
    return outDc_ ? outDc_->GetDeviceCaps(index) : 0;
}
POINT KGdiPlusPainter::GetWindowOrg() {
    return outDc_ ? outDc_->GetWindowOrg() : POINT{};
}
POINT KGdiPlusPainter::SetWindowOrg(int x, int y) {
    return outDc_ ? outDc_->SetWindowOrg(x, y) : POINT{};
}

POINT KGdiPlusPainter::GetViewportOrg() {
    if (!graphics_) return {};
    const platform::Matrix m = graphics_->GetTransform();
    return {int(m.dx), int(m.dy)};
}

POINT KGdiPlusPainter::SetViewportOrg(int x, int y) {
    // The viewport origin is the translation of the world transform.
    if (!graphics_) return {};
    // Only the translation is replaced, so any scaling in the transform stays.
    platform::Matrix m = graphics_->GetTransform();
    const POINT prev{int(m.dx), int(m.dy)};
    m.dx = float(x);
    m.dy = float(y);
    graphics_->SetTransform(m);
    return prev;
}

platform::Font KGdiPlusPainter::CachedFont() const {
    // Makes a RenderContext when the painter has none yet. font_ is looked up on each call, so a
    // newly selected font takes effect at once.
    if (!render_) render_ = std::make_shared<RenderContext>();
    return render_->Fonts().GetFont(font_);
}

int KGdiPlusPainter::GetTextAscent() {
    const platform::Font f = CachedFont();
    // Without a usable em size, the design value is scaled by the requested height over 1024.
    if (f.IsNull() || f.DesignUnitsPerEm() <= 0) return f.DesignAscent() * std::abs(font_.lfHeight) / 1024;
    // Design units become pixels through the em: an ascent of 1854 at 16 pixels per 2048-unit em
    // is 14.48, cut to 14.
    return int(std::trunc(double(f.DesignAscent()) * f.EmPixels() / f.DesignUnitsPerEm()));
}

int KGdiPlusPainter::GetTextDescent() {
    const platform::Font f = CachedFont();
    if (f.IsNull() || f.DesignUnitsPerEm() <= 0) return f.DesignDescent() * std::abs(font_.lfHeight) / 1024;
    return int(std::trunc(double(f.DesignDescent()) * f.EmPixels() / f.DesignUnitsPerEm()));
}

int KGdiPlusPainter::GetTextHeight() {
    // Rounded to the nearest pixel, while ascent and descent are cut down, so the two need not add
    // up to the height.
    return int(std::trunc(CachedFont().LineSpacingF() + 0.5));
}

int KGdiPlusPainter::GetAveCharWidth() {
    RectF box;
    // The box is so large that the M cannot wrap. GetTextMetrics does not use this width.
    if (!graphics_ || graphics_->MeasureString(u"M", CachedFont(), RectF{0, 0, 1000000, 1000000}, nullptr,
                                               &box) != platform::Status::Ok)
        return 0;
    return int(std::trunc(box.width + 0.5));
}

BOOL KGdiPlusPainter::GetTextMetrics(TEXTMETRICA* tm) {
    if (!tm) return FALSE;
    *tm = TEXTMETRICA{};
    tm->tmHeight = GetTextHeight();
    tm->tmAscent = GetTextAscent();
    // Two thirds of the font height in whole numbers: for -16, -32 / 3 is -10, giving 10. Fields
    // other than these three keep their initial values.
    tm->tmAveCharWidth = std::abs((2 * font_.lfHeight) / 3);
    return 1;
}

int KGdiPlusPainter::GetClipBox(RECT* r) {
    // Reports the update rectangle, not the clip set on the graphics object.
    if (r) *r = update_;
    return 1;
}

int KGdiPlusPainter::SelectClipRgn(const CRgn* rgn, int mode) {
    // A null region leaves the clip unchanged and still returns 1.
    if (!rgn || !graphics_) return 1;
    CombineMode m = CombineMode::Replace;
    switch (mode) {
        case platform::RGN_AND:
            m = CombineMode::Intersect;
            break;
        case platform::RGN_OR:
            m = CombineMode::Union;
            break;
        case platform::RGN_XOR:
            m = CombineMode::Xor;
            break;
        case platform::RGN_DIFF:
            m = CombineMode::Exclude;
            break;
        default:
            break;
    }
    graphics_->SetClip(*rgn, m);
    return 1;
}

int KGdiPlusPainter::SelectClipRgn(const CRgn* rgn) {
    return SelectClipRgn(rgn, platform::RGN_COPY);
}

int KGdiPlusPainter::DrawDashedFrame(const RECT* r) {
    // 255 includes the 0x1 and 0x10 flag bits, so the dashes have flat caps and the corners are
    // mitred. The null brush leaves the inside unpainted.
    PushPen(1, 1, 0, 255);
    PushNullBrush();
    Rectangle(r);
    PopPen();
    PopBrush();
    return 1;
}

BOOL KGdiPlusPainter::DrawBitmapStretched(CBitmap* bitmap, const RECT* dst) {
    if (!graphics_ || !bitmap || bitmap->IsNull() || !dst) return FALSE;
    return graphics_->DrawImage(*bitmap,
                                RectF{float(dst->left), float(dst->top), float(RectWidth(*dst)),
                                      float(RectHeight(*dst))},
                                RectF{0, 0, float(bitmap->Width()), float(bitmap->Height())}) ==
           platform::Status::Ok;
}

int KGdiPlusPainter::FillRectWithPattern(const RECT* r, CBitmap* pattern, int transparency, DWORD rop) {
    if (!pattern) return 0;
    return FillWithBitmapTiles(graphics_.get(), GetDpi(), r, pattern, transparency, rop, 100, nullptr);
}

void KGdiPlusPainter::DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY, int maxWidth,
                                 int maxHeight) {
    if (!graphics_ || !bitmap || bitmap->IsNull()) return;
    int w = bitmap->Width() - srcX, h = bitmap->Height() - srcY;
    // A negative limit means none. A bitmap 100 wide read from srcX 30 leaves 70, and maxWidth 50
    // cuts that to 50. Source and target get the same size, so nothing is scaled.
    if (maxWidth >= 0 && maxWidth < w) w = maxWidth;
    if (maxHeight >= 0 && maxHeight < h) h = maxHeight;
    if (w <= 0 || h <= 0) return;
    graphics_->DrawImage(*bitmap, RectF{float(x), float(y), float(w), float(h)},
                         RectF{float(srcX), float(srcY), float(w), float(h)});
}

void KGdiPlusPainter::DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY) {
    DrawBitmap(x, y, bitmap, srcX, srcY, -1, -1);
}
void KGdiPlusPainter::DrawBitmap(int x, int y, CBitmap* bitmap) {
    DrawBitmap(x, y, bitmap, 0, 0, -1, -1);
}

// The kind of the bitmap does not count here: its image, or its handle, with the picture attributes.
BOOL KGdiPlusPainter::DrawKBitmap(KBitmap* bitmap, const RECT* dst, const RECT* src, DWORD rop,
                                  int transparency, int colourMode, int brightness, int contrast,
                                  int colour) {
    return bitmap ? bitmap->DrawWithGdiPlus(*this, dst, src, rop, transparency, colourMode, brightness,
                                            contrast, colour)
                  : FALSE;
}

BOOL KGdiPlusPainter::DrawPictureWithAttributes(const platform::Picture* image, const RECT* dst,
                                                const RECT* src, DWORD rop, int transparency, int colourMode,
                                                int brightness, int contrast, int colour) {
    return image ? render::DrawPictureWithAttributes(graphics_.get(), *image, dst, src, rop, transparency, colourMode,
                                                     brightness, contrast, colour)
                 : FALSE;
}

int KGdiPlusPainter::PushNullPen() {
    gpens_.push_back(Saved{Kind::NullPen, pen_, outlineOn_, {}, 0});
    // Only the switch goes off; pen_ keeps its values, and LineTo and DrawLine still stroke with
    // it.
    outlineOn_ = false;
    return 1;
}

int KGdiPlusPainter::PushPen(int style, int width, COLORREF c, int capJoinFlags) {
    gpens_.push_back(Saved{Kind::Pen, pen_, outlineOn_, {}, 0});
    pen_.argb = Argb(c, 0);
    pen_.width = float(width);
    // A style outside 0 to 4 keeps the dash of the pen before it.
    if (style >= 0 && style <= 4) pen_.dash = platform::DashStyle(style);
    const platform::LineCap cap = (capJoinFlags & 0x1) ? platform::LineCap::Flat : platform::LineCap::Round;
    pen_.startCap = pen_.endCap = pen_.dashCap = cap;
    // 0x10 wins when both join flags are set; with neither, joins are round.
    pen_.join = (capJoinFlags & 0x10)   ? platform::LineJoin::Miter
                : (capJoinFlags & 0x20) ? platform::LineJoin::Bevel
                                        : platform::LineJoin::Round;
    outlineOn_ = true;
    return 1;
}

void KGdiPlusPainter::PopPen() {
    // The pen comes back whole, with the outline switch it had.
    if (gpens_.empty()) return;
    const Saved s = std::move(gpens_.back());
    gpens_.pop_back();
    pen_ = s.pen;
    outlineOn_ = s.outlineOn;
}

int KGdiPlusPainter::PushNullBrush() {
    gbrushes_.push_back(Saved{fillOn_ ? Kind::BrushOn : Kind::BrushOff, {}, false, {}, fillArgb_});
    fillOn_ = false;
    return 1;
}

BOOL KGdiPlusPainter::PushBrushARGB(int alpha, int red, int green, int blue) {
    gbrushes_.push_back(Saved{fillOn_ ? Kind::BrushOn : Kind::BrushOff, {}, false, {}, fillArgb_});
    fillArgb_ = platform::MakeArgb(alpha, red, green, blue);
    fillOn_ = true;
    return 1;
}

int KGdiPlusPainter::PushSolidBrush(COLORREF c, int transparency) {
    return PushBrushARGB(255 - (transparency & 0xFF), GetRValue(c), GetGValue(c), GetBValue(c));
}

void KGdiPlusPainter::PopBrush() {
    // A pop without a push is ignored, here and for pens and clips.
    if (gbrushes_.empty()) return;
    const Saved s = std::move(gbrushes_.back());
    gbrushes_.pop_back();
    fillOn_ = s.kind != Kind::BrushOff;
    // With the fill off the colour is not brought back; no fill reads it until the switch comes on
    // again with a colour of its own.
    if (fillOn_) fillArgb_ = s.fillArgb;
}

BOOL KGdiPlusPainter::SelectFontIndirect(LOGFONTA* lf, int) {
    if (!lf) return FALSE;
    // Keeps a copy; the font itself is fetched from the cache when text is measured or drawn.
    font_ = *lf;
    return 1;
}

void KGdiPlusPainter::ReleaseFont() {}  // no font is ever pushed

void KGdiPlusPainter::PushCurrentClip() {
    if (graphics_) gclips_.push_back(Saved{Kind::Clip, {}, false, graphics_->GetClip(), 0});
}

void KGdiPlusPainter::PopCurrentClip() {
    if (gclips_.empty()) return;
    const Saved s = std::move(gclips_.back());
    gclips_.pop_back();
    // The saved region is the whole earlier clip, so it must replace the current one; intersecting
    // would keep any narrowing made since the push.
    if (graphics_) graphics_->SetClip(s.clip, CombineMode::Replace);
}

BOOL KGdiPlusPainter::GetTextExtent(const char16_t* text, int count, SIZE* size) {
    if (!graphics_ || !size) return FALSE;
    RectF box;
    // The empty layout rectangle sets no wrapping width, and format_ makes trailing spaces count.
    if (graphics_->MeasureString(Text(text, count), CachedFont(), RectF{}, &format_, &box) !=
        platform::Status::Ok)
        return FALSE;
    *size = {int(std::trunc(box.width + 0.5)), int(std::trunc(box.height + 0.5))};
    return TRUE;
}

BOOL KGdiPlusPainter::GetTextPrefixExtents(const char16_t* text, int count, int* widths) {
    if (!graphics_ || !text || !widths) return FALSE;
    // If prefixes cannot be measured here, the base painter's method takes over.
    if (graphics_->MeasurePrefixes(Text(text, count), CachedFont(), &format_, measured_) != platform::Status::Ok)
        return KPainter::GetTextPrefixExtents(text, count, widths);
    for (int i = 0; i < count; ++i) widths[i] = int(std::trunc(measured_[size_t(i)] + 0.5));
    return TRUE;
}

BOOL KGdiPlusPainter::GetTextExtent(const docmodel::KWString* text, SIZE* size) {
    return text && GetTextExtent(text->GetBuffer(), text->GetLength(), size);
}

BOOL KGdiPlusPainter::MeasureTextInBox(const char16_t* text, int count, const RECT* box, SIZE* size) {
    // The box's four values are read as x, y, width and height.
    if (!graphics_ || !size || !box) return FALSE;
    RectF out;
    // A box of {10, 20, 200, 50} is thus 200 wide and 50 high, not 190 by 30. No format is passed,
    // so trailing spaces are not asked for as in GetTextExtent.
    const RectF layout{float(box->left), float(box->top), float(box->right), float(box->bottom)};
    if (graphics_->MeasureString(Text(text, count), CachedFont(), layout, nullptr, &out) !=
        platform::Status::Ok)
        return FALSE;
    *size = {int(std::trunc(out.width + 0.5)), int(std::trunc(out.height + 0.5))};
    return TRUE;
}

BOOL KGdiPlusPainter::TextOut(int x, int y, const char16_t* text, int count) {
    // The top left of the text lies at (x, y); nothing wraps.
    if (graphics_)
        graphics_->DrawString(Text(text, count), CachedFont(), RectF{float(x), float(y), 0, 0}, &format_,
                              GBrush::Solid(textArgb_));
    return 1;
}

// Here box holds edges, unlike in MeasureTextInBox. Taking absolute sizes lets a reversed
// rectangle through, still placed from its left and top.
BOOL KGdiPlusPainter::DrawTextInBox(const char16_t* text, int count, const RECT* box, int alignment) {
    if (!text || !box) return FALSE;
    platform::StringFormat f;
    f.align = alignment == 1   ? platform::StringAlignment::Center
              : alignment == 2 ? platform::StringAlignment::Far
                               : platform::StringAlignment::Near;
    if (graphics_)
        graphics_->DrawString(
            Text(text, count), CachedFont(),
            RectF{float(box->left), float(box->top), float(std::abs(RectWidth(*box))),
                  float(std::abs(RectHeight(*box)))},
            &f, GBrush::Solid(textArgb_));
    return 1;
}

int KGdiPlusPainter::DrawTextWithPositions(const char16_t* text, int count, int x, int y, const RECT*,
                                           int firstIndex, const KCharPositions* positions, int zoomPercent,
                                           BOOL) {
    if (count < 1) return 0;
    if (!positions) return TextOut(x, y, text, count);
    auto scale = [&](int i) { return ScaledPosition(*positions, firstIndex + i, zoomPercent); };
    // Glyph origins on the baseline at y.
    std::vector<PointF> origins(static_cast<size_t>(count));
    // Positions are taken relative to the first character drawn, so that one lands at x. Scaled
    // positions 40 and 52 with x 100 give 100 and 112.
    const int base = scale(0);
    for (int i = 0; i < count; ++i) origins[size_t(i)] = PointF{float(scale(i) + x - base), float(y)};
    if (graphics_)
        graphics_->DrawDriverString(Text(text, count), CachedFont(), GBrush::Solid(textArgb_),
                                    origins.data());
    return 1;
}

void KGdiPlusPainter::ConvertPreviewPoint(POINT* p) {
    const SIZE w1 = extents_[2], v1 = extents_[3];
    // A zero extent would mean dividing by zero, so the point then stays as it is. With w1.cx 200
    // and v1.cx 100, x 50 becomes 100.
    if (!p || !v1.cx || !v1.cy) return;
    p->x = p->x * w1.cx / v1.cx;
    p->y = p->y * w1.cy / v1.cy;
}

void KGdiPlusPainter::PrinterToScreenPoint(POINT* p) {
    const SIZE v2 = extents_[0], w2 = extents_[1], w1 = extents_[2], v1 = extents_[3];
    // The products are 64-bit because they can exceed an int, and half the divisor is added to
    // round to nearest. With x 7, w2.cx 10, v1.cx 3 and dx 20, (210 + 10) / 20 gives 11, where 210
    // / 20 alone would be cut to 10.
    const int64_t dx = int64_t(v2.cx) * w1.cx, dy = int64_t(v2.cy) * w1.cy;
    if (!p || !dx || !dy) return;
    p->x = int((int64_t(p->x) * w2.cx * v1.cx + dx / 2) / dx);
    p->y = int((int64_t(p->y) * w2.cy * v1.cy + dy / 2) / dy);
}

int KGdiPlusPainter::GetDpi() {
    if (!graphics_) return GetScreenLogPixelsY(FALSE, nullptr);
    // A positive override beats the graphics object's own resolution; InitGraphics sets it back to
    // 0.
    if (resolutionOverride_ > 0) return resolutionOverride_;
    return int(graphics_->DpiX());
}

void KGdiPlusPainter::AttachDC(CDC* dc, BOOL skipPrepare) {
    // Attaching works only while there is no graphics object, so an output in use must be released
    // first.
    if (graphics_ || !dc) return;
    if (!skipPrepare) PrepareDC(dc);
    dc_ = dc;
    outDc_ = dc;
    graphics_ = std::make_unique<platform::Graphics>(*dc);
    InitGraphics(skipPrepare);
}

CDC* KGdiPlusPainter::ReleaseOutput() {
    // The graphics object goes first, before the DC under it is handed back or dropped. An
    // attached DC is returned to the caller and not deleted; otherwise the painter's own DC is
    // freed and the result is null. A second call returns null.
    graphics_.reset();
    if (dc_ && outDc_) {
        CDC* dc = dc_;
        dc_ = nullptr;
        outDc_ = nullptr;
        return dc;
    }
    outDc_ = nullptr;
    attrDc_.reset();
    return nullptr;
}

void KGdiPlusPainter::SetAntiAlias(BOOL on) {
    if (graphics_) graphics_->SetAntiAlias(on != 0);
}

}  // namespace render
