#pragma once
// What the drawing of one engine shares: the implementations the higher layers give the painters and
// the page view (object texts, cell texts, the editing layer, design templates), the anti-aliased
// painters' fonts and the program pictures the renderers keep. The engine makes one
// and hands it to the views, shows, printers and draw contexts it makes; a draw context or view given
// none holds a bare one of its own, which draws no text and has no editing layer.
#include <memory>

#include "render/gdiplusfontcache.h"
#include "render/kbitmap.h"
#include "render/seams.h"
#include "render/table_drawing.h"
#include "render/velmar_view.h"

namespace render {

struct RenderContext {
    ObjectTextSeams text;
    TableDrawSeams table;
    ViewEditingSeams editing;
    PageTemplateSeams templates;

    // The fonts of the painters given this context, made at the first text one draws. Emptied before
    // the font service stops (the engine's drop does that).
    ZGdiplusFontCache& Fonts();
    void ClearFonts();

    // The program's pictures drawn for objects (clip art, sound and video icons) and the strips of a
    // table under edit: loaded at first use and kept; one that cannot be loaded is looked for again.
    struct ProgramPictures {
        std::unique_ptr<KBitmap> clipArt, audio, video, tableStrip;
    };
    ProgramPictures pictures;

  private:
    std::unique_ptr<ZGdiplusFontCache> fonts_;
};

}  // namespace render
