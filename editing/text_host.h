#pragma once
// The in-place text host of a page view: the live text of the object under edit, with the state of
// the editor placed over it. The view reaches the editor only through this interface.
#include <functional>
#include <memory>
#include <vector>

#include "docmodel/fwd.h"
#include "richtext/fwd.h"
#include "types/wintypes.h"

class QWidget;
namespace richtext {
struct TextPos;
struct ZTextUndoEntry;
}  // namespace richtext

namespace editing {

class TextEditHost {
  public:
    virtual ~TextEditHost() = default;
    // The window the editor is made in as a child (the page view's window); none makes it a window of
    // its own. Given before the first Attach.
    virtual void SetParentWindow(QWidget* parent) = 0;
    // Takes the text of the object (of its cell's text box for a table cell); false when it has none
    // to give.
    virtual bool Attach(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& textOwner) = 0;
    virtual void Detach() = 0;
    virtual bool Attached() const = 0;
    // Whether the editor is shown and takes input.
    virtual bool Active() const = 0;
    virtual void Show(bool shown) = 0;
    // True when the edited text holds no character.
    virtual bool Empty() const = 0;
    // Places the editor over a device rectangle at a zoom (per cent).
    virtual void Place(const RECT& deviceRect, int zoomPercent) = 0;
    virtual RECT PlacedRect() const = 0;
    virtual void SetBackColour(COLORREF colour) = 0;
    virtual void DeleteSelection() = 0;
    // The editor's view flags (the text's frame flags word); the text is laid out again.
    virtual void SetViewFlags(uint16_t flags) = 0;
    // Writes the edited text back into the object it was taken from.
    virtual void StoreInto(docmodel::ObjectRecord& textOwner) = 0;
    // The editor window, once made; null for a host without one.
    virtual richtext::ZTextEdit* editorWindow() { return nullptr; }
};

class EditingLayer;

// Makes the host of a view at its first edit; null when none can be made (then nothing is edited).
using TextHostMaker = std::function<std::unique_ptr<TextEditHost>()>;
// The host over a text container: its editor window edits the object's live text in place.
std::unique_ptr<TextEditHost> MakeContainerTextHost();

// The editor knows its page view only as an opaque host view: the layer that opened it.
richtext::ZTextHostView* AsTextHostView(EditingLayer& layer);
EditingLayer& LayerOfTextHostView(richtext::ZTextHostView& view);

// The editor's text undo in its least form: each step is recorded as a table-cell batch of the objects
// it covers, over the edited text's rectangle.
void RecordEditorTextStep(richtext::ZTextHostView& view, const std::vector<richtext::ZTextUndoEntry>& entries,
                          const richtext::TextPos& caret, int kind);
// The recorder keeps no step, so the editor finds none to undo or redo (0).
int NoEditorTextStep(richtext::ZTextHostView& view);

}  // namespace editing
