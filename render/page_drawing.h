#pragma once
// The drawing pass of a page: the document's draw context, the current page with its master and
// background, a page's object loop, and a page drawn whole into a new bitmap.
#include <cstdint>
#include <memory>

#include "docmodel/fwd.h"
#include "docmodel/page_record.h"
#include "geometry/fwd.h"
#include "render/draw_context.h"

namespace platform {
class Bitmap;
}

namespace render {

class KPainter;

// The colours a page's palette references take while it is drawn: its own scheme, else its master's.
// Shapes read them from `draw`; texts from the document's active drawing scheme, set here too.
void BindPageScheme(geometry::CVelmarDraw& draw, docmodel::CVelmarDoc& doc, const docmodel::PageRecord* page);
// A context for the current slide; the caller gives it the mapper (ctx.draw).
void InitDrawContext(docmodel::CVelmarDoc& doc, DrawContext& ctx);
// Master page n of kind, drawn under the master-pass flag. Returns 1.
int DrawMasterPage(KPainter& painter, docmodel::CVelmarDoc& doc, DrawContext& ctx, int kind, int n);
void DrawCurrentPage(KPainter& painter, docmodel::CVelmarDoc& doc, DrawContext& ctx);
// 1, or 0 when the stop flag ended the pass.
int DrawPageObjects(KPainter& painter, docmodel::CVelmarDoc& doc, DrawContext& ctx, docmodel::PageRecord& page,
                    docmodel::PageRecord* background);
// Whether the object's running number is in the current page's animation order.
bool IsAnimatedObject(const docmodel::CVelmarDoc& doc, const docmodel::ObjectRecord& object);

// Slide `slide` drawn the way the show draws it, on white, `width` pixels wide with the page's aspect.
// The document's zoom, view origin and current page are restored afterwards. Null for a slide that
// does not exist or a width that is not positive.
std::unique_ptr<platform::Bitmap> RenderSlideToBitmap(docmodel::CVelmarDoc& doc, int slide, int width,
                                                      uint32_t flags);

}  // namespace render
