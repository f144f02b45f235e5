#pragma once
// The text container: an editor together with the defaults of the stored text form, through which an
// object's text is loaded, placed, laid out, drawn and read. One hidden container, its text context's,
// is shared by every drawing of object texts; a borrower takes it, loads one object's text, uses it and
// gives it back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/kwstring.h"
#include "docmodel/fwd.h"
#include "geometry/fwd.h"
#include "render/fwd.h"
#include "richtext/object_text.h"
#include "richtext/text_edit.h"

class QWidget;

namespace richtext {

class ZTextContainer {
  public:
    ZTextContainer(QWidget* parent, docmodel::CVelmarDoc* drawingDoc);
    ~ZTextContainer();
    ZTextContainer(const ZTextContainer&) = delete;
    ZTextContainer& operator=(const ZTextContainer&) = delete;

    void SetOwner(docmodel::CVelmarDoc* doc) { drawingDoc_ = doc; }
    docmodel::CVelmarDoc* owner() const { return drawingDoc_; }
    ZTextEdit& editor() { return editor_; }

    // Sizes the editor to the rectangle (at (0, 0) with `client`, else where it stands) and wraps at
    // `width100`, the rectangle's width at 100 %; with setTextRect the placement becomes the rectangle.
    void PlaceEditor(const RECT& rect, const int* width100, bool client, bool setTextRect);
    // Paints the text into the editor's client rectangle moved by (dx, dy).
    void Draw(render::KPainter* painter, int dx, int dy, bool blackAndWhite);
    void RefreshEditor(bool on);
    void SetZoom(int zoom) { editor_.SetZoomPercent(zoom); }
    int GetViewOption() const;
    void SetViewOption(int value);
    void SetViewFlags(uint32_t flags);
    int ResetEditorLinks() { return editor_.ResetLinks(); }
    // The prompt flag of the text at (0, 0): 1 while it shows a placeholder's default text.
    int GetTextDocMode() const;
    ZTextDoc* SetTextDocMode(int value);
    void SetEditMode(int kind) { editor_.styleSync = kind; }
    void SetLayoutOption(int value) { editor_.layoutOption = value; }
    bool SaveXml(std::string& out) const;

    // Stored-form defaults: stored face codes are mapped through the document when above 0.
    int fontMapping = 0;

    // The object text lent to the editor (the editor holds its document without owning it).
    ZObjectText* lent = nullptr;

  private:
    docmodel::CVelmarDoc* drawingDoc_ = nullptr;
    ZTextEdit editor_;
};

// The object's text flags word: its inset flags (0x02 keep the width, 0x04 follow the text's size, 0x10
// size it after the next layout); 0 without a frame record.
uint16_t ObjectTextFlags(const docmodel::ObjectRecord& obj);
// Whether the object's text breaks at its frame's width: all but a text that sizes its object to itself
// without keeping the width, which grows to its lines instead, and a text marked to keep its lines whole.
bool ObjectTextWraps(const docmodel::ObjectRecord& obj);
// A borrow of the hidden container for the document: its text engine's context's, or, for a document
// without a text engine, a container made for this borrow. Empty without a document. The borrow ends
// (ReleaseSharedTextContainer) at Release or when it goes.
class SharedTextBorrow {
  public:
    explicit SharedTextBorrow(docmodel::CVelmarDoc* doc);
    ~SharedTextBorrow();
    SharedTextBorrow(const SharedTextBorrow&) = delete;
    SharedTextBorrow& operator=(const SharedTextBorrow&) = delete;
    ZTextContainer* get() const { return container_; }
    ZTextContainer* operator->() const { return container_; }
    explicit operator bool() const { return container_ != nullptr; }
    void Release();

  private:
    std::unique_ptr<ZTextContainer> own_;
    ZTextContainer* container_ = nullptr;
    bool borrowed_ = false;
};
// Ends a borrow: the text goes back to its object and the editor forgets the document.
void ReleaseSharedTextContainer(ZTextContainer* container);

// Puts the container's editor over a document rectangle of the view: its window moves to the
// rectangle on the device less the scroll offset (hidden while it moves when asked and shown), the
// placement is the moved rectangle and the text wraps at the rectangle's width at 100 %; a hidden editor
// is laid out again. 1, or 0 without container or offset.
int PlaceTextEditor(const geometry::CVelmarDraw& view, const RECT& rect, ZTextContainer* container,
                    const POINT* scrollOffset, bool hideWhileMoving);

// Loads the object's text into the container; false for none or blanks only.
bool LoadObjectText(docmodel::ObjectRecord& obj, bool nonTextBox, ZTextContainer& container, int styleKind);
// Makes the stored text (XML or plain) the object's live text and attaches it to the editor.
void LoadTextIntoContainer(docmodel::ObjectRecord& obj, bool useObjectStyle, ZTextContainer& container,
                           std::string_view stored, int styleKind);
void SetTextViewMode(docmodel::ObjectRecord& obj, ZTextContainer& container, int cellIndex);
// Loads the object's text for editing, laid out at once; a prompt gives way to an empty text in its
// look. True when the text is empty.
bool ReloadObjectTextForEditing(docmodel::ObjectRecord& obj, bool nonTextBox, ZTextContainer& container,
                                int styleKind);
// Writes the look of the edited text's first character back into the object (a table's cell by its
// index); false when a piece is missing.
bool StoreTextStyleIntoObject(docmodel::ObjectRecord& obj, ZTextEdit& editor, int cellIndex);
// Replaces the first paragraph's text by `text` in the style block's look; false when a piece is missing.
bool FillContainerWithText(ZTextContainer& container, const docmodel::KWString& text, const ZParagFormat* format,
                           const docmodel::TextAttribute& style, const ZTextColour* colour);
ZTextEditParag* AppendRunToParagraph(ZTextEdit* editor, ZTextEditParag* p, ZCharFormat* format, const docmodel::KWString& text);
// Appends a run (line feeds split paragraphs); the last paragraph, null without a paragraph.
ZTextEditParag* AppendTextRun(ZTextContainer& container, ZTextEditParag* p, const ZParagFormat& format,
                              const ZCharAttrib& attrib, const ZTextColour& colour, const docmodel::KWString& text,
                              bool newParagraph, bool applyFormat);
// Face, size (tenths truncated to points) and style bits of a text style entry.
void SetCharAttribFromObjectStyle(ZCharAttrib& attrib, const docmodel::TextStyleRecord& style);
// The object's text becomes the trimmed bytes; true when they are not empty.
bool LoadObjectTextFromString(docmodel::ObjectRecord& obj, std::string_view text);
// Gives the object a live text (or, with null, none: what it held is freed); 1.
int SetObjectTextRecord(docmodel::ObjectRecord& obj, std::unique_ptr<ZObjectText> text);
// Frees the object's text; true when there was one.
bool ReleaseObjectText(docmodel::ObjectRecord& obj);
// Takes the first line out of `rest`; false when both are empty.
bool SplitFirstLine(docmodel::KWString& rest, docmodel::KWString& line);

}  // namespace richtext
