#pragma once
// What the object renderers share inside the library.
#include <algorithm>
#include <cstdint>

#include "docmodel/records.h"
#include "render/draw_context.h"


namespace render {

class KPainter;

inline int32_t AddClamped(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}
inline RECT MovedRect(const RECT& r, int32_t dx, int32_t dy) {
    return {AddClamped(r.left, dx), AddClamped(r.top, dy), AddClamped(r.right, dx), AddClamped(r.bottom, dy)};
}

// The shadow's colour: the colour record that opens the shadow record's plain bytes at 12. A palette
// colour carries the palette's red, green and blue, since the shadow pass draws the stored ones.
docmodel::ColorRecord ShadowColour(const docmodel::ShadowRecord& shadow, const DrawContext& ctx);

// A text box's fill and border, without its text.
void DrawTextBoxFrame(KPainter& painter, docmodel::ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
// Clip-art, sound and movie icons in outline drawing.
void DrawIconOf(KPainter& painter, docmodel::ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
// The outline of every kind that has one, in a black 1-pixel pen.
void DrawOutlineWireframe(KPainter& painter, docmodel::ObjectRecord& object, DrawContext& ctx, int32_t dx,
                          int32_t dy);

}  // namespace render
