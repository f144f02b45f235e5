#pragma once
// What the painters need of neighbouring parts of the system, in the narrowest form: the screen's
// resolution as the shell keeps it, the picture objects that draw themselves, and the per-character
// position records of laid-out text.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace platform {
class DeviceContext;
}
namespace render {

class KPainter;
struct DrawContext;
}

// LOGPIXELSY of the given DC, or of the screen when none is given. The value is remembered: without
// refresh a remembered value is returned without asking; every query stores its answer.
int GetScreenLogPixelsY(BOOL refresh, platform::DeviceContext* dc);

// Character positions of laid-out text keyed by character index; null when a key has no record.
class KCharPositions {
  public:
    virtual ~KCharPositions() = default;
    virtual const int* PositionOf(int key) const = 0;
};

// Pictures replayed by the metafile player: the record bytes of an enhanced metafile, or of a Windows
// metafile with or without its placeable head; the owner keeps them for the call.
struct EnhMetafile {
    std::span<const uint8_t> bytes;
};
struct WinMetafile {
    std::span<const uint8_t> bytes;
};

namespace render {

// Object text drawing, which the rich-text engine provides. Unset, a text box (and a text frame in
// outline drawing) draws its fill and border and no text, and texts and attached texts draw nothing.
struct ObjectTextSeams {
    // Kind 15, with the dispatch's argument and -1.
    std::function<void(KPainter&, docmodel::ObjectRecord&, DrawContext&, int32_t dx, int32_t dy, int argument,
                       int part)>
        drawTextBoxObject;
    // Kind 9.
    std::function<void(KPainter&, docmodel::ObjectRecord&, DrawContext&, int32_t dx, int32_t dy)> drawTextObject;
    // The text attached to any object, into its text frame (document units, already moved).
    std::function<void(KPainter&, docmodel::ObjectRecord&, const RECT& frame, DrawContext&)> drawAttachedText;
    // Outline drawing of text boxes and texts.
    std::function<void(KPainter&, docmodel::ObjectRecord&, DrawContext&, int32_t dx, int32_t dy)>
        drawTextFrameObject;
    std::function<void(KPainter&, docmodel::ObjectRecord&, DrawContext&, int32_t dx, int32_t dy)> drawSimpleText;
    // Plain lines (split at LF) from the area's top-left, one every `pitch` pixels, in a face of
    // `sizeTenths` tenths of a point at the painter's resolution; nothing is drawn past the area.
    std::function<void(KPainter&, const std::u16string& text, const RECT& area, const char* faceAnsi,
                       int sizeTenths, int pitch)>
        drawPlainTextLines;
    // Applies a paragraph change record (its first u16 the mask of the fields) to the paragraph block
    // of a text box or of an object's attached text; with relayout the text takes it and is laid out
    // again. 1 when the block changed.
    std::function<int(docmodel::CVelmarDoc&, docmodel::ObjectRecord&, const std::array<uint8_t, 40>& change,
                      bool relayout)>
        applyParagraphChange;
};

}  // namespace render
