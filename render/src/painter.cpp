/*
 * Draws through a device context that is either a caller's or the painter's own: dc_ is the one in
 * use, and ownedDc_ is set while the painter made it. Drawing calls pass on to dc_ and come back
 * with a neutral result when there is none. Pens, brushes and clips go on stacks that keep what
 * each selection replaced, so pushes and pops must pair up. The font is kept apart from the
 * stacks, with a key that lets a repeated request return early. ReleaseOutput restores the font
 * and lets go of the DC; the client painter hands its window DC back to the view after that.
 */
#include "render/painter.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "platform/metafile.h"
#include "render/kbitmap.h"

namespace render {

namespace {

// A null pointer or a count of 0 or less gives an empty view, so a negative count does not mean
// text up to its terminator, as it does in DrawText.
std::u16string_view Text(const char16_t* text, int count) {
    return text && count > 0 ? std::u16string_view(text, size_t(count)) : std::u16string_view();
}

}  // namespace

KPainter::KPainter() = default;

// There is no DC yet at this point, so SelectBitmapOnce makes an owned one and remembers the
// bitmap it replaces.
KPainter::KPainter(CBitmap* bitmap) {
    SelectBitmapOnce(bitmap);
}

// Virtual dispatch stops at the class being constructed, so the qualified names spell out which
// versions run. ownedDc_ stays empty, which marks the DC as the caller's.
KPainter::KPainter(CDC* dc, BOOL skipPrepare) {
    if (!skipPrepare) KPainter::PrepareDC(dc);
    dc_ = dc;
    KPainter::InitAttachedDC();
}

KPainter::~KPainter() {
    // Only the painter's own objects go: entries left on the stacks are not restored.
    KPainter::ReleaseOutput();
}

int KPainter::GetPainterKind() {
    return kPainterGdi;
}

// The stretch mode is set on the DC itself and the replaced one is not recorded, so a caller that
// needs its own mode must set it again.
void KPainter::InitAttachedDC() {
    if (!dc_) return;
    preview_ = FALSE;  // no print-preview DCs exist on this platform
    dc_->SetStretchBltMode(platform::HALFTONE);
}

void KPainter::PrepareDC(CDC*) {}
CDC* KPainter::GetHdc() {
    return dc_;
}

// Refuses while a DC is in use, borrowed or owned. The reference DC is not consulted, and
// InitAttachedDC is not run, so the new DC keeps its default stretch mode.
BOOL KPainter::CreateMemoryDC(CDC*) {
    if (dc_) return FALSE;
    ownedDc_ = std::make_unique<CDC>();
    dc_ = ownedDc_.get();
    return TRUE;
}

BOOL KPainter::AttachCompatibleDC(CDC* reference) {
    return CreateMemoryDC(reference);
}

BOOL KPainter::DeleteDC() {
    // Only a DC the painter made is deleted; a caller's DC stays with its owner.
    if (!ownedDc_) return FALSE;
    // Undoes SelectBitmapOnce before the DC goes. Clearing previousBitmap_ matters too: while it
    // is set, SelectBitmapOnce would not put a bitmap into the next DC.
    if (previousBitmap_) ownedDc_->SelectBitmap(*previousBitmap_);
    previousBitmap_.reset();
    ownedDc_.reset();
    dc_ = nullptr;
    return TRUE;
}

BOOL KPainter::IsPrinting() {
    return dc_ && dc_->IsPrinting();
}
int KPainter::GetLevel() {
    return 1;
}
BOOL KPainter::IsPreviewDC() {
    return preview_;
}
BOOL KPainter::CanUseRasterOps() {
    return TRUE;
}

// LineTo starts at the DC's current position, so that is set first. The result is 1 whether or not
// a line was drawn.
int KPainter::DrawLine(const POINT* from, const POINT* to) {
    if (dc_ && from && to) {
        dc_->MoveTo(from->x, from->y);
        dc_->LineTo(to->x, to->y);
    }
    return 1;
}

// The last argument, where DrawPatternFill passes its alpha, has no effect here.
void KPainter::FillSolidRect(const RECT* r, COLORREF c, int) {
    if (dc_ && r) dc_->FillSolidRect(*r, c);
}

// Width and height become edges: x 10 with w 5 fills from 10 to 15.
void KPainter::FillSolidRect(int x, int y, int w, int h, COLORREF c, int) {
    if (dc_) dc_->FillSolidRect({x, y, x + w, y + h}, c);
}

void KPainter::FillRect(const RECT* r, const CBrush* brush) {
    if (dc_ && r && brush) dc_->FillRect(*r, *brush);
}

// A null source painter becomes a null source DC, which suits raster operations that read no
// source.
BOOL KPainter::BitBltFrom(int x, int y, int w, int h, KPainter* src, int sx, int sy, DWORD rop) {
    if (!dc_) return FALSE;
    return dc_->BitBlt(x, y, w, h, src ? src->GetHdc() : nullptr, sx, sy, rop);
}

BOOL KPainter::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return dc_ && dc_->BitBlt(x, y, w, h, src, sx, sy, rop);
}

int KPainter::SetStretchBltMode(int mode) {
    return dc_ ? dc_->SetStretchBltMode(mode) : 0;
}
BOOL KPainter::Polygon(const POINT* pts, int count) {
    return dc_ && dc_->Polygon(pts, count);
}
BOOL KPainter::Polyline(const POINT* pts, int count) {
    return dc_ && dc_->Polyline(pts, count);
}
BOOL KPainter::PolyPolygon(const POINT* pts, const int* counts, int polygons) {
    return dc_ && dc_->PolyPolygon(pts, counts, polygons);
}

BOOL KPainter::FillClosedBezier(const POINT* pts, int count) {
    // Exactly four segments from the first 13 points; the outline is not drawn.
    if (!dc_ || !pts || count < 13) return FALSE;
    dc_->BeginPath();
    dc_->MoveTo(pts[0].x, pts[0].y);
    // i takes 1, 4, 7 and 10. Each group is two control points and an end point, and its curve
    // starts where the one before ended.
    for (int i = 1; i < 13; i += 3) dc_->PolyBezierTo(pts + i, 3);
    dc_->EndPath();
    dc_->FillPath();
    return TRUE;
}

int KPainter::ReservedOp(int, int, int) {
    return 0;
}
BOOL KPainter::Ellipse(const RECT* r) {
    return r && Ellipse(r->left, r->top, r->right, r->bottom);
}
BOOL KPainter::Ellipse(int l, int t, int r, int b) {
    return dc_ && dc_->Ellipse(l, t, r, b);
}
int KPainter::SetPolyFillMode(int mode) {
    return dc_ ? dc_->SetPolyFillMode(mode) : 0;
}
POINT KPainter::MoveTo(int x, int y) {
    return dc_ ? dc_->MoveTo(x, y) : POINT{};
}

POINT KPainter::LineTo(int x, int y) {
    // The BOOL result of the line read as a point: (1, 0) on success.
    const BOOL ok = dc_ && dc_->LineTo(x, y);
    // ok is 0 or 1, so y is 0 and a failed line reads as (0, 0). Neither value is a position,
    // unlike the result of MoveTo.
    return POINT{int(int16_t(ok & 0xFFFF)), int(int16_t((uint32_t(ok) >> 16) & 0xFFFF))};
}

BOOL KPainter::Rectangle(const RECT* r) {
    return r && Rectangle(r->left, r->top, r->right, r->bottom);
}
BOOL KPainter::Rectangle(int l, int t, int r, int b) {
    return dc_ && dc_->Rectangle(l, t, r, b);
}

int KPainter::DrawText(const std::string& text, RECT* r, UINT format) {
    return DrawText(text.data(), int(text.size()), r, format);
}

int KPainter::DrawText(const char* text, int count, RECT* r, UINT format) {
    if (!dc_ || !text) return 0;
    // A negative count takes the text up to its null terminator. The count is in bytes of the
    // encoded text, not in characters, because the conversion to UTF-16 comes after it.
    const size_t n = count < 0 ? std::strlen(text) : size_t(count);
    return dc_->DrawText(platform::ToUtf16(std::string_view(text, n)), r, format);
}

BOOL KPainter::FillRgn(const CRgn* rgn, COLORREF c, int) {
    return dc_ && rgn && dc_->FillRgn(*rgn, CBrush::Solid(c));
}

int KPainter::DrawLine(int x1, int y1, int x2, int y2) {
    if (dc_) {
        dc_->MoveTo(x1, y1);
        dc_->LineTo(x2, y2);
    }
    return 1;
}

int KPainter::SetBkMode(int mode) {
    return dc_ ? dc_->SetBkMode(mode) : 0;
}
// Without a DC the answer is CLR_INVALID, since 0 would read as black, a real colour.
COLORREF KPainter::SetTextColor(COLORREF c) {
    return dc_ ? dc_->SetTextColor(c) : platform::CLR_INVALID;
}
UINT KPainter::SetTextAlign(UINT flags) {
    return dc_ ? dc_->SetTextAlign(flags) : 0;
}
int KPainter::SetROP2(int mode) {
    return dc_ ? dc_->SetROP2(mode) : 0;
}
int KPainter::GetROP2() {
    return dc_ ? dc_->GetROP2() : 0;
}

BOOL KPainter::LPtoDP(POINT* pts, int count) {
    if (!dc_ || !pts) return FALSE;
    dc_->LPtoDP(pts, count);
    return TRUE;
}

void KPainter::LPtoDP(SIZE* size) {
    if (!dc_ || !size) return;
    // A size is mapped as the distance between two points, so a shifted origin cancels out and a
    // flipped axis loses its sign: mapped points (10, 20) and (110, -30) give 100 by 50.
    POINT p[2] = {{0, 0}, {size->cx, size->cy}};
    dc_->LPtoDP(p, 2);
    *size = {std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y)};
}

BOOL KPainter::LPtoDP(RECT* r) {
    if (!dc_ || !r) return FALSE;
    // The mapped corners are written back unsorted, so a mapping that flips the vertical axis
    // leaves top greater than bottom.
    POINT p[2] = {{r->left, r->top}, {r->right, r->bottom}};
    dc_->LPtoDP(p, 2);
    *r = {p[0].x, p[0].y, p[1].x, p[1].y};
    return TRUE;
}

int KPainter::SetMapMode(int mode) {
    return dc_ ? dc_->SetMapMode(mode) : 0;
}
int KPainter::SaveDC() {
    return dc_ ? dc_->SaveDC() : 0;
}
BOOL KPainter::RestoreDC(int saved) {
    return dc_ && dc_->RestoreDC(saved);
}
int KPainter::GetDeviceCaps(int index) {
    return dc_ ? dc_->GetDeviceCaps(index) : 0;
}
POINT KPainter::GetWindowOrg() {
    return dc_ ? dc_->GetWindowOrg() : POINT{};
}
POINT KPainter::SetWindowOrg(int x, int y) {
    return dc_ ? dc_->SetWindowOrg(x, y) : POINT{};
}
POINT KPainter::GetViewportOrg() {
    return dc_ ? dc_->GetViewportOrg() : POINT{};
}
POINT KPainter::SetViewportOrg(int x, int y) {
    return dc_ ? dc_->SetViewportOrg(x, y) : POINT{};
}
SIZE KPainter::SetViewportExt(int cx, int cy) {
    return dc_ ? dc_->SetViewportExt(cx, cy) : SIZE{};
}
// TRUE when every record was read; a damaged picture draws what it can and reports FALSE.
BOOL KPainter::PlayEnhMetaFile(const EnhMetafile* mf, const RECT* r) {
    if (!dc_ || !mf || !r) return FALSE;
    const platform::MetafileStats s = platform::PlayEnhMetafile(*dc_, mf->bytes, *r);
    // A picture without records is not damaged, yet it also reports FALSE because nothing was
    // drawn.
    return !s.damaged && s.records > 0;
}
// No target rectangle is passed, so placement is left to the picture and the DC's mapping, which
// the caller must have set up.
BOOL KPainter::PlayMetaFile(const WinMetafile* mf) {
    if (!dc_ || !mf) return FALSE;
    const platform::MetafileStats s = platform::PlayWinMetafile(*dc_, mf->bytes);
    return !s.damaged && s.records > 0;
}
BOOL KPainter::GetTextMetrics(TEXTMETRICA* tm) {
    return dc_ && dc_->GetTextMetrics(tm);
}
// RGN_ERROR means that r holds no usable box; DrawPatternFill tests for it before reading the
// rectangle.
int KPainter::GetClipBox(RECT* r) {
    return dc_ ? dc_->GetClipBox(r) : platform::RGN_ERROR;
}
int KPainter::SelectClipRgn(const CRgn* rgn, int mode) {
    return dc_ ? dc_->SelectClipRgn(rgn, mode) : platform::RGN_ERROR;
}
int KPainter::SelectClipRgn(const CRgn* rgn) {
    return SelectClipRgn(rgn, platform::RGN_COPY);
}

// This and the three measures below ask for the metrics afresh, so they follow the font selected
// at that moment. They give 0 when there are no metrics.
int KPainter::GetTextAscent() {
    TEXTMETRICA tm;
    return GetTextMetrics(&tm) ? tm.tmAscent : 0;
}
int KPainter::GetTextDescent() {
    TEXTMETRICA tm;
    return GetTextMetrics(&tm) ? tm.tmDescent : 0;
}
int KPainter::GetTextHeight() {
    TEXTMETRICA tm;
    return GetTextMetrics(&tm) ? tm.tmHeight : 0;
}
int KPainter::GetAveCharWidth() {
    TEXTMETRICA tm;
    return GetTextMetrics(&tm) ? tm.tmAveCharWidth : 0;
}

int KPainter::DrawDashedFrame(const RECT* r) {
    if (!dc_ || !r) return 1;
    // The null brush keeps the inside untouched, and the transparent mode keeps the gaps between
    // dashes from being filled with the background colour. All three settings are put back
    // directly, without using the stacks.
    const platform::Pen pen = dc_->SelectPen(platform::Pen{platform::PS_DASH, 1, 0});
    const CBrush brush = dc_->SelectBrush(CBrush::Null());
    const int bk = dc_->SetBkMode(platform::TRANSPARENT);
    dc_->Rectangle(r->left, r->top, r->right, r->bottom);
    dc_->SetBkMode(bk);
    dc_->SelectPen(pen);
    dc_->SelectBrush(brush);
    return 1;
}

BOOL KPainter::DrawBitmapStretched(CBitmap* bitmap, const RECT* dst) {
    if (!dc_ || !bitmap || bitmap->IsNull() || !dst) return FALSE;
    // The source DC lives for this call only, and the whole bitmap from (0, 0) is stretched over
    // dst.
    CDC src(*bitmap);
    return dc_->StretchBlt(dst->left, dst->top, SaturatedInt(RectWidth(*dst)), SaturatedInt(RectHeight(*dst)), &src, 0, 0,
                           bitmap->Width(), bitmap->Height(), platform::SRCCOPY);
}

int KPainter::FillRectWithPattern(const RECT* r, CBitmap* pattern, int, DWORD rop) {
    if (!dc_ || !r || !pattern) return 1;
    // PatBlt paints with the selected brush, so the pattern must be selected before it and the old
    // brush put back after it. rop decides how the pattern combines with what is already there.
    const CBrush prev = dc_->SelectBrush(CBrush::Pattern(*pattern));
    dc_->PatBlt(r->left, r->top, SaturatedInt(RectWidth(*r)), SaturatedInt(RectHeight(*r)), rop);
    dc_->SelectBrush(prev);
    return 1;
}

int KPainter::PushNullPen() {
    if (!dc_) return 1;
    // SelectPen returns the pen it replaced, so building the entry also makes the selection.
    // PopPen needs just that replaced pen; the type and the numbers describe the new one.
    History h{EntryType::NullPen, dc_->SelectPen(platform::Pen::Null()), {}, false, {}, {0, 0, 0}};
    pens_.push_back(std::move(h));
    return 1;
}

int KPainter::PushPen(int style, int width, COLORREF c, int) {
    // Cap and join flags only shape the GDI+ painter's pens.
    if (!dc_) return 1;
    // The numbers are kept as style, colour, width, which is not the order of the parameters.
    History h{EntryType::Pen,        dc_->SelectPen(platform::Pen{style, width, c}), {}, false, {},
              {style, int(c), width}};
    pens_.push_back(std::move(h));
    return 1;
}

int KPainter::PushNullBrush() {
    if (!dc_) return 1;
    History h{EntryType::NullBrush, {}, dc_->SelectBrush(CBrush::Null()), false, {}, {0, 0, 0}};
    brushes_.push_back(std::move(h));
    return 1;
}

// Each channel keeps its low eight bits, so 256 becomes 0 and -1 becomes 255.
BOOL KPainter::PushBrushARGB(int alpha, int red, int green, int blue) {
    return PushSolidBrush(RGB(uint8_t(red), uint8_t(green), uint8_t(blue)), alpha & 0xFF);
}

// The second argument, an alpha in the callers, is ignored: the brush is opaque.
int KPainter::PushSolidBrush(COLORREF c, int) {
    if (!dc_) return 1;
    History h{EntryType::SolidBrush, {}, dc_->SelectBrush(CBrush::Solid(c)), false, {}, {int(c), 0, 0}};
    brushes_.push_back(std::move(h));
    return 1;
}

BOOL KPainter::SelectFontIndirect(LOGFONTA* lf, int widthPercent) {
    if (!dc_ || !lf) return FALSE;
    platform::Font font = platform::Font::FromLogFont(*lf);
    // Any other width takes two fonts: the first is made to be measured, the second with the
    // wanted width. An average width of 7 at 50 percent gives 3, as the division drops the
    // fraction. The caller's lf is changed by this.
    if (widthPercent != 100) {
        // The width is a share of the natural font's average character width.
        lf->lfWidth = widthPercent * font.Metrics().tmAveCharWidth / 100;
        font = platform::Font::FromLogFont(*lf);
    }
    // A second selection without a release keeps the DC's own font as the one to restore.
    platform::Font replaced = dc_->SelectFont(font);
    if (!fontSelected_) previousFont_ = std::move(replaced);
    fontSelected_ = true;
    return TRUE;
}

BOOL KPainter::SelectFont(const char* face, int size, int styleFlags, int zoomPercent, int widthPercent,
                          int escapement, int dpi) {
    const char* const faceText = face ? face : "";
    // The same font again (most runs of a text): compared without making a key.
    if (fontKey_.size != 0 && fontKey_.size == size && fontKey_.styleFlags == uint16_t(styleFlags) &&
        fontKey_.zoomPercent == zoomPercent && fontKey_.widthPercent == widthPercent &&
        fontKey_.escapement == escapement && fontKey_.face == faceText)
        return TRUE;
    const std::string faceName = faceText;
    FontKey key{faceName, size, uint16_t(styleFlags), zoomPercent, widthPercent, escapement};
    ReleaseGdiFont();
    if (dpi == 0) dpi = GetDpi();
    // A positive size is in points, and 7200 is 72 points per inch times 100 percent: 10 points at
    // 100 percent and 96 dpi give -13.33, cut to -13, where the minus sign asks for character
    // height. A negative size is scaled by the zoom alone and comes out positive, as a cell
    // height: -20 at 150 percent gives 30.
    double height = size < 0 ? -size * zoomPercent * 0.01 : -(double(size) * zoomPercent * dpi / 7200.0);
    LONG lfHeight = LONG(std::trunc(height));
    // A height of 0 would ask for a default size, so tiny text gets a height of one unit instead.
    if (lfHeight == 0) lfHeight = -1;
    LOGFONTA lf;
    lf.lfHeight = lfHeight;
    lf.lfEscapement = escapement;
    lf.lfWeight = (styleFlags & 0x8) ? 700 : 0;
    lf.lfItalic = (styleFlags & 0x1) ? 1 : 0;
    lf.lfUnderline = (styleFlags & 0x2) ? 1 : 0;
    lf.lfStrikeOut = (styleFlags & 0x4) ? 1 : 0;
    lf.lfCharSet = 1;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x30;
    static const std::string defaultFace = platform::FromUtf16(u"굴림");  // converted once: fonts change often
    platform::SetFaceName(lf, faceName.empty() ? defaultFace.c_str() : faceName.c_str());
    if (!SelectFontIndirect(&lf, widthPercent)) return FALSE;
    // Stored after the selection has worked. ReleaseGdiFont above has cleared the old key, so a
    // failure leaves none behind and the next request tries again instead of returning early.
    fontKey_ = std::move(key);
    return TRUE;
}

BOOL KPainter::GetTextExtent(const char16_t* text, int count, SIZE* size) {
    if (!dc_ || !size) return FALSE;
    *size = dc_->GetTextExtent(Text(text, count));
    return TRUE;
}

BOOL KPainter::GetTextPrefixExtents(const char16_t* text, int count, int* widths) {
    if (!text || !widths) return FALSE;
    // Each prefix is measured whole, so widths[i] is the DC's own width for the first i + 1
    // characters and not a sum of single widths. widths must have room for count entries, and the
    // work grows with the square of count.
    for (int i = 0; i < count; ++i) {
        SIZE s{};
        if (!GetTextExtent(text, i + 1, &s)) return FALSE;
        widths[i] = s.cx;
    }
    return TRUE;
}

BOOL KPainter::GetTextExtent(const docmodel::KWString* text, SIZE* size) {
    return text && GetTextExtent(text->GetBuffer(), text->GetLength(), size);
}

// The box plays no part: the size is that of the text as one run.
BOOL KPainter::MeasureTextInBox(const char16_t* text, int count, const RECT*, SIZE* size) {
    return GetTextExtent(text, count, size);
}

// An extra pop on an empty stack does nothing. The entry is removed even without a DC, so the
// depth still follows the pushes and pops.
void KPainter::PopBrush() {
    if (brushes_.empty()) return;
    History h = std::move(brushes_.back());
    brushes_.pop_back();
    if (dc_) dc_->SelectBrush(h.previousBrush);
}

void KPainter::PopPen() {
    if (pens_.empty()) return;
    History h = std::move(pens_.back());
    pens_.pop_back();
    if (dc_) dc_->SelectPen(h.previousPen);
}

// Has to run while dc_ is still the DC that holds the font, because this is where the earlier font
// is selected back. Clearing the key makes the next SelectFont build its font again.
void KPainter::ReleaseGdiFont() {
    if (fontSelected_ && dc_) dc_->SelectFont(previousFont_);
    fontSelected_ = false;
    previousFont_ = {};
    fontKey_ = {};
}

void KPainter::ReleaseFont() {
    ReleaseGdiFont();
}

void KPainter::PushCurrentClip() {
    // The clip itself is kept, so that a clip of any shape, or none, comes back as it was.
    if (!dc_) return;
    // Whether there was a clip is kept apart from the region, because an empty region hides all
    // drawing while no clip hides none.
    History h{EntryType::Clip, {}, {}, dc_->HasClip(), dc_->HasClip() ? dc_->GetClipRegion() : CRgn(),
              {0, 0, 0}};
    clips_.push_back(std::move(h));
}

void KPainter::PopCurrentClip() {
    if (clips_.empty()) return;
    History h = std::move(clips_.back());
    clips_.pop_back();
    // Copying a null region removes the clip, which brings back a state that had none.
    if (dc_) SelectClipRgn(h.hadClip ? &h.clip : nullptr, platform::RGN_COPY);
}

BOOL KPainter::TextOut(int x, int y, const char16_t* text, int count) {
    return dc_ && dc_->TextOut(x, y, Text(text, count));
}

// Only the box's top left corner is used; the text is not wrapped or aligned within it.
BOOL KPainter::DrawTextInBox(const char16_t* text, int count, const RECT* box, int) {
    if (!box) return FALSE;
    return dc_ && dc_->TextOut(box->left, box->top, Text(text, count));
}

// Takes one of three ways: plain text goes out unclipped with the font's own spacing, text with
// positions gets explicit advances, and the rest is clipped with the font's own spacing. The
// result is 1 in each case.
int KPainter::DrawTextWithPositions(const char16_t* text, int count, int x, int y, const RECT* clip,
                                    int firstIndex, const KCharPositions* positions, int zoomPercent,
                                    BOOL plain) {
    if (!dc_) return 1;
    if (plain) {
        dc_->TextOut(x, y, Text(text, count));
        return 1;
    }
    if (positions && count > 0) {
        // Advances from the scaled positions; the last character advances by nothing.
        auto scale = [&](int i) { return ScaledPosition(*positions, firstIndex + i, zoomPercent); };
        std::vector<int> advances(size_t(count), 0);
        // Differences of scaled positions keep rounding errors from adding up: positions 0, 15 and
        // 30 at 50 percent scale to 0, 7 and 15, so the advances are 7 and 8 and still sum to 15.
        for (int i = 0; i + 1 < count; ++i) advances[size_t(i)] = scale(i + 1) - scale(i);
        // Positioned runs stand on the baseline at y, as in the graphics painter.
        const UINT align = dc_->SetTextAlign(platform::TA_BASELINE);
        dc_->ExtTextOut(x, y, platform::ETO_CLIPPED, clip, Text(text, count), advances.data());
        dc_->SetTextAlign(align);
        return 1;
    }
    dc_->ExtTextOut(x, y, platform::ETO_CLIPPED, clip, Text(text, count), nullptr);
    return 1;
}

// A missing position counts as 0. The product is made unsigned so that an overflow wraps instead
// of being undefined, and the cast back keeps the sign: -150 at 50 percent gives -75. Fractions
// are cut toward zero.
int KPainter::ScaledPosition(const KCharPositions& positions, int key, int zoomPercent) {
    const int* v = positions.PositionOf(key);
    const int32_t product = int32_t(uint32_t(v ? *v : 0) * uint32_t(zoomPercent));
    return int(std::trunc(product * 0.01));
}

void KPainter::ConvertPreviewPoint(POINT*) {}
void KPainter::PrinterToScreenPoint(POINT*) {}  // only print-preview DCs convert, and there are none

// The vertical resolution is used because SelectFont turns it into a height. Without a DC the
// screen's value stands in.
int KPainter::GetDpi() {
    return dc_ ? dc_->GetDeviceCaps(platform::LOGPIXELSY) : GetScreenLogPixelsY(FALSE, nullptr);
}

void KPainter::EnsureDC() {
    if (dc_) return;
    ownedDc_ = std::make_unique<CDC>();
    dc_ = ownedDc_.get();
}

// An owned DC is destroyed here, while a borrowed one is merely let go. Pops and font releases
// meant for the old DC belong before this call, since afterwards they act on the new one.
void KPainter::AttachDC(CDC* dc, BOOL skipPrepare) {
    if (!skipPrepare) PrepareDC(dc);
    dc_ = dc;
    ownedDc_.reset();
    InitAttachedDC();
}

// The first bitmap stays: later calls select nothing and return the same original. The pointer
// leads into previousBitmap_, so it holds until DeleteDC or ReleaseOutput clears that.
const CBitmap* KPainter::SelectBitmapOnce(CBitmap* bitmap) {
    if (!dc_) EnsureDC();
    if (previousBitmap_) return &*previousBitmap_;
    previousBitmap_ = dc_->SelectBitmap(bitmap ? *bitmap : CBitmap());
    return &*previousBitmap_;
}

void KPainter::DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY, int maxWidth, int maxHeight) {
    if (!dc_ || !bitmap || bitmap->IsNull()) return;
    CDC src(*bitmap);
    // Starts from what lies right of and below the source corner, then applies the limits; a
    // negative limit means none, which is what the shorter overloads pass. A bitmap 100 wide with
    // srcX 30 has 70 left, and maxWidth 50 cuts that to 50.
    int w = bitmap->Width() - srcX, h = bitmap->Height() - srcY;
    if (maxWidth >= 0 && maxWidth < w) w = maxWidth;
    if (maxHeight >= 0 && maxHeight < h) h = maxHeight;
    dc_->BitBlt(x, y, w, h, &src, srcX, srcY, platform::SRCCOPY);
}

void KPainter::DrawBitmap(int x, int y, CBitmap* bitmap, int srcX, int srcY) {
    DrawBitmap(x, y, bitmap, srcX, srcY, -1, -1);
}
void KPainter::DrawBitmap(int x, int y, CBitmap* bitmap) {
    DrawBitmap(x, y, bitmap, 0, 0, -1, -1);
}

// The font goes first, as restoring it needs dc_. An owned DC is then destroyed and the result is
// null, while a borrowed DC is returned to the caller. A second call finds nothing left to do,
// which happens when a KClientPainter is destroyed and both destructors run.
CDC* KPainter::ReleaseOutput() {
    ReleaseGdiFont();
    if (ownedDc_) {
        if (previousBitmap_) ownedDc_->SelectBitmap(*previousBitmap_);
        previousBitmap_.reset();
        ownedDc_.reset();
        dc_ = nullptr;
        return nullptr;
    }
    return std::exchange(dc_, nullptr);
}

BOOL KPainter::DrawKBitmapAt(KBitmap* bitmap, int x, int y, DWORD rop, int transparency) {
    if (!bitmap) return FALSE;
    const SIZE size = bitmap->GetSize();
    // The target takes the bitmap's own size, so nothing is scaled.
    const RECT dst{x, y, x + size.cx, y + size.cy};
    return DrawKBitmap(bitmap, &dst, nullptr, rop, transparency, 0, 0, 0, -1);
}

// The rule of the bitmap's kind; the GDI painter draws opaque and has no picture attributes.
BOOL KPainter::DrawKBitmap(KBitmap* bitmap, const RECT* dst, const RECT* src, DWORD rop, int, int, int, int,
                           int) {
    if (!bitmap || !dst || !dc_) return FALSE;
    const SIZE size = bitmap->GetSize();
    // A null src stands for the whole bitmap.
    return bitmap->DrawWithGdi(*dc_, *dst, src ? *src : RECT{0, 0, size.cx, size.cy}, rop);
}

void KPainter::SetAntiAlias(BOOL) {}

BOOL KPainter::DrawPictureWithAttributes(const platform::Picture*, const RECT*, const RECT*, DWORD, int, int,
                                         int, int, int) {
    return TRUE;
}

// The viewport moves by minus the scroll position, so callers draw at scroll-independent
// coordinates: scrolled down by 200, a point at y 250 appears at 50. Without a view or a window DC
// the painter stays without output and its drawing calls do nothing.
KClientPainter::KClientPainter(KScrollView* view) : view_(view) {
    if (!view_) return;
    windowDc_ = view_->GetDC();
    if (!windowDc_) return;
    const POINT scroll = view_->GetScrollPosition();
    windowDc_->SetViewportOrg(-scroll.x, -scroll.y);
    AttachDC(windowDc_, TRUE);
}

KClientPainter::~KClientPainter() {
    // Must come before ReleaseDC: it takes the painter's font out of the DC and clears dc_, so the
    // base destructor that runs next does not touch a DC already given back.
    ReleaseOutput();
    if (view_ && windowDc_) view_->ReleaseDC(windowDc_);
    windowDc_ = nullptr;
}

int KClientPainter::GetPainterKind() {
    return kPainterClient;
}

}  // namespace render
