#pragma once
// Names of the painters, views and draw context, for headers that pass them by pointer or reference
// only.

namespace render {

class KPainter;
class KGdiPlusPainter;
class KClientPainter;
class KBitmap;
class StrokeList;
class CVelmarView;
struct DrawContext;
struct RenderContext;

}  // namespace render
