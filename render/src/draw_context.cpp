/*
 * Turns stored colour records into the colours that reach the painter. ResolveColorRef is the
 * read-only route: it applies the black-and-white, greyscale or palette rules and returns a
 * COLORREF. The other colour functions rewrite records in place, with ForFillColours walking the
 * colours of whichever fill variant is held, so palette lookup and grey conversion share one
 * traversal. Greying drops the palette marker, so a lookup has to come first if the palette's
 * colours are to count.
 */
#include "render/draw_context.h"

#include <algorithm>

#include "geometry/velmardraw.h"
#include "render/context.h"
#include "render/pattern_fill.h"

namespace render {

using docmodel::ColorRecord;
using docmodel::FillRecord;

ZGdiplusFontCache& RenderContext::Fonts() {
    if (!fonts_) fonts_ = std::make_unique<ZGdiplusFontCache>();
    return *fonts_;
}

void RenderContext::ClearFonts() {
    // Clearing does not create a cache; one that was never asked for stays absent.
    if (fonts_) fonts_->Clear();
}

RenderContext& DrawContext::Render() const {
    if (!render) render = std::make_shared<RenderContext>();
    return *render;
}

namespace {

int GreyOf(const docmodel::ColorEntry& e) {
    return (59 * e.red + 30 * e.green + 11 * e.blue) / 100;
}

// Every colour record of a fill; a motif pattern's two colours are read from and written back into
// its leading bytes.
template <class F>
void ForFillColours(FillRecord& fill, F&& f) {
    if (auto* s = std::get_if<docmodel::SolidFill>(&fill.body)) f(s->color);
    if (auto* t = std::get_if<docmodel::TwoColorFill>(&fill.body)) {
        f(t->first);
        f(t->second);
    }
    if (auto* g = std::get_if<docmodel::GradientFill>(&fill.body)) {
        f(g->first);
        f(g->second);
    }
    if (auto* p = std::get_if<docmodel::PatternFill>(&fill.body)) {
        f(p->foreground);
        f(p->background);
    }
    if (auto* m = std::get_if<docmodel::PictureFill>(&fill.body)) {
        MotifPattern motif = ReadMotif(*m);
        f(motif.motif);
        f(motif.background);
        WriteMotif(*m, motif);
    }
}

}  // namespace

COLORREF ResolveColorRef(const ColorRecord& colour, const DrawContext* ctx, int usage) {
    if (IsNonColour(ctx)) {
        // Pure black and white sends fills to white and the other usages to black, so lines and
        // text stand out from the areas they lie on.
        if (!(ctx->flags & kDrawGreyscale)) return usage == kUsageFill ? RGB(255, 255, 255) : RGB(0, 0, 0);
        if (usage == kUsageLine || usage == kUsageText) return RGB(0, 0, 0);
        const auto g = static_cast<uint8_t>(GreyOf(colour.entry));
        return RGB(g, g, g);
    }
    // An index outside the table falls through to the record's own bytes.
    if (ctx && ctx->draw && colour.entry.marker == docmodel::kPaletteMarker && !(ctx->flags & kDrawOverride)) {
        ColorRecord entry;
        if (GetPaletteEntry(*ctx->draw, static_cast<int16_t>(colour.entry.paletteIndex), entry))
            return ColorRefOf(entry);
    }
    return ColorRefOf(colour);
}

// Writes one grey value to all three channels. With blackAndWhite the cut is strict: a grey of 128
// gives 0 and 129 gives 255.
int MakeGreyColour(ColorRecord& colour, bool blackAndWhite) {
    const int g = GreyOf(colour.entry);
    const auto v = static_cast<uint8_t>(blackAndWhite ? (g > 128 ? 255 : 0) : g);
    colour.entry.red = colour.entry.green = colour.entry.blue = v;
    // The record now holds its grey directly: a later palette lookup must not undo the conversion.
    if (colour.entry.marker == docmodel::kPaletteMarker) colour.entry.marker = 0;
    return 0;
}

bool GetPaletteEntry(const geometry::CVelmarDraw& draw, int index, ColorRecord& out) {
    const auto table = draw.paletteTable();
    // out is written only on success, so callers can keep their own colour when the index is out
    // of range.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return false;
    out = table[static_cast<size_t>(index)];
    return true;
}

void ResolvePaletteColour(const geometry::CVelmarDraw& draw, ColorRecord& colour) {
    if (colour.entry.marker != docmodel::kPaletteMarker) return;
    ColorRecord entry;
    if (!GetPaletteEntry(draw, static_cast<int16_t>(colour.entry.paletteIndex), entry)) return;
    // Marker and index stay, so the record still follows the palette and can be resolved again.
    colour.entry.red = entry.entry.red;
    colour.entry.green = entry.entry.green;
    colour.entry.blue = entry.entry.blue;
}

void ResolveFillColours(const geometry::CVelmarDraw& draw, FillRecord& fill) {
    ForFillColours(fill, [&](ColorRecord& c) { ResolvePaletteColour(draw, c); });
}

void ResolveFillPalette(const geometry::CVelmarDraw& draw, FillRecord& fill) {
    // std::get throws if the variant held disagrees with type(), so the two must match.
    const int type = fill.type();
    if (type == 1) {
        ResolvePaletteColour(draw, std::get<docmodel::SolidFill>(fill.body).color);
    } else if (type >= 2 && type <= 5) {
        ResolveFillColours(draw, fill);
    }
}

void MakeGreyFill(FillRecord& fill, bool blackAndWhite) {
    ForFillColours(fill, [&](ColorRecord& c) { MakeGreyColour(c, blackAndWhite); });
    // Stops are bare entries that ForFillColours does not reach, so each is wrapped in a temporary
    // record, converted and copied back.
    if (auto* g = std::get_if<docmodel::GradientFill>(&fill.body); g && g->stops) {
        for (int k = 0; k < g->usedStops(); ++k) {
            ColorRecord c;
            c.entry = g->stops->colors[static_cast<size_t>(k)];
            MakeGreyColour(c, blackAndWhite);
            g->stops->colors[static_cast<size_t>(k)] = c.entry;
        }
    }
}

// Moves each channel towards white by amount/255 of its remaining distance. With amount 100, a
// channel of 155 gains 100 * 100 / 255 + 0.5, cut to 39, and becomes 194; 255 stays 255.
void LightenColour(ColorRecord& colour, int amount) {
    const auto lift = [&](uint8_t& c) {
        const float t = float(amount) * float(255 - c) * (1.0f / 255.0f) + 0.5f;
        c = static_cast<uint8_t>(std::clamp(c + static_cast<int>(t), 0, 255));
    };
    lift(colour.entry.red);
    lift(colour.entry.green);
    lift(colour.entry.blue);
    colour.entry.kind = 1;
    // Without this, ResolveColorRef could fetch the palette colour again and lose the lightening.
    colour.entry.marker = 0;
    colour.entry.paletteIndex = 0;
}

void LightenFillColours(FillRecord& fill, int amount) {
    const int type = fill.type();
    if (type == 1) LightenColour(std::get<docmodel::SolidFill>(fill.body).color, amount);
    if (type == 2) {
        LightenColour(std::get<docmodel::TwoColorFill>(fill.body).first, amount);
        LightenColour(std::get<docmodel::TwoColorFill>(fill.body).second, amount);
    }
    if (type == 3) {
        LightenColour(std::get<docmodel::GradientFill>(fill.body).first, amount);
        LightenColour(std::get<docmodel::GradientFill>(fill.body).second, amount);
    }
}

}  // namespace render
