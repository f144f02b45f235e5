#pragma once
// The record every object renderer receives for one drawing pass, and the colour resolution that turns
// a stored colour record into the colour drawn under colour, greyscale and black-and-white output.
#include <cstdint>
#include <memory>
#include <span>

#include "docmodel/records.h"
#include "geometry/fwd.h"
#include "types/wintypes.h"

namespace docmodel {
class WStringPairList;
struct ColourScheme;
}
namespace platform {
class Window;
}

namespace render {

struct RenderContext;

enum DrawFlag : uint32_t {
    kDrawSites = 0x1,
    kDrawPrinterRelease = 0x2,
    kDrawPageBitmap = 0x8,
    kDrawOverride = 0x80,  // lines, fills and text take the override (shadow) colour
    kDrawPrinter = 0x100,
    kDrawPartial = 0x200,
    kDrawShow = 0x400,
    kDrawSkipListed = 0x800,
    kDrawNotifyOnce = 0x1000,
    kDrawInterruptible = 0x2000,
    kDrawCounting = 0x4000,
    kDrawBackground = 0x10000,
    kDrawNonColour = 0x20000,
    kDrawMasterPass = 0x40000,
    kDrawNotSlideMode = 0x80000,
    kDrawShowRepaint = 0x100000,
    kDrawOutsideClip = 0x200000,
    kDrawInTable = 0x400000,
    kDrawShadowPass = 0x800000,
    kDrawThumbnail = 0x1000000,
    kDrawNoMarkOutlines = 0x2000000,
    kDrawGreyscale = 0x4000000,  // with kDrawNonColour: grey rather than black and white
    kDrawPageBitmapText = 0x10000000,
    kDrawNoPageForm = 0x20000000,
    kDrawOverlay = 0x40000000,
    kDrawFreshLayouts = 0x80000000,
};

// Usage codes of ResolveColour.
enum ColourUsage : int { kUsageShadow = 1, kUsageLine = 2, kUsageFill = 3, kUsageText = 4 };

struct DrawContext {
    uint16_t displayFlags = 0;  // bit 0: wireframe
    int16_t showSites = 0;
    int16_t gradientStep = 0;
    uint16_t displayOption = 0;
    int32_t stopRequested = 0;
    int32_t reserved1 = 0;
    platform::Window* notifyWindow = nullptr;
    platform::Window* progressWindow = nullptr;
    uint16_t reserved2 = 0;
    uint16_t objectState = 0;
    uint32_t flags = kDrawSites | kDrawBackground;
    int32_t scale = 1;
    RECT shapeInnerRect{};
    int32_t useShapeInnerRect = 0;
    int32_t originX = 0, originY = 0;
    int32_t slideIndex = 0;
    docmodel::ColorRecord overrideColour;
    docmodel::CVelmarDoc* document = nullptr;
    // The document's unit mapper and clip rectangle; its palette table is the document palette.
    geometry::CVelmarDraw* draw = nullptr;
    int32_t transparentCount = 0;
    int32_t reserved3[4] = {};
    // Array cells drawn so far in this pass: nested arrays share one budget, so no grid multiplies out.
    int32_t arrayCellsDrawn = 0;
    // The page being drawn, as DrawPage gives it: the fields its texts show (null: the document's),
    // the running numbers of the objects the skip-listed pass leaves out, and its mode (0: the
    // document's).
    const docmodel::WStringPairList* pageFields = nullptr;
    std::span<const int32_t> skipObjects;
    int32_t pageMode = 0;
    // The colour scheme the page's marked text colours follow (its own, else its master's); null:
    // none, marked colours keep their stored values.
    const docmodel::ColourScheme* scheme = nullptr;
    // The drawing's shared implementations, as the view, show or printer that made the context holds
    // them; null until asked, then a bare one of the context's own.
    mutable std::shared_ptr<RenderContext> render;
    RenderContext& Render() const;
};

inline bool IsNonColour(const DrawContext* ctx) {
    return ctx && (ctx->flags & kDrawNonColour);
}
inline bool IsBlackAndWhite(const DrawContext* ctx) {
    return ctx && (ctx->flags & (kDrawNonColour | kDrawGreyscale)) == kDrawNonColour;
}

// The resolved RGB of a colour record for a usage; a null context means colour output without a
// document palette.
COLORREF ResolveColorRef(const docmodel::ColorRecord& colour, const DrawContext* ctx, int usage);
inline COLORREF ColorRefOf(const docmodel::ColorRecord& c) {
    return RGB(c.entry.red, c.entry.green, c.entry.blue);
}

// Converts a record in place for non-colour output; 1 when it was taken from the program palette.
// The program has no palette of its own yet, so the stored colour is always the one converted.
int MakeGreyColour(docmodel::ColorRecord& colour, bool blackAndWhite);

// The document palette is the drawing base's palette table.
bool GetPaletteEntry(const geometry::CVelmarDraw& draw, int index, docmodel::ColorRecord& out);
void ResolvePaletteColour(const geometry::CVelmarDraw& draw, docmodel::ColorRecord& colour);
void ResolveFillColours(const geometry::CVelmarDraw& draw, docmodel::FillRecord& fill);
void ResolveFillPalette(const geometry::CVelmarDraw& draw, docmodel::FillRecord& fill);
// Converts every colour of a fill (gradient stops included) with MakeGreyColour.
void MakeGreyFill(docmodel::FillRecord& fill, bool blackAndWhite);

void LightenColour(docmodel::ColorRecord& colour, int amount);
void LightenFillColours(docmodel::FillRecord& fill, int amount);

}  // namespace render
