#pragma once
// Object texts: an object's stored text read into a live text document, laid out, drawn into its text
// frame, and read back as plain text or as its storage form.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/text_services.h"
#include "geometry/fwd.h"
#include "richtext/paragraph.h"
#include "richtext/text_doc.h"
#include "richtext/text_storage.h"

namespace platform {
class Region;
}
namespace render {

class KPainter;
struct DrawContext;
}

namespace richtext {

// The live text of an object: its document with the layout it was last given.
class ZObjectText final : public docmodel::ZTextContainer {
  public:
    ZObjectText(docmodel::CVelmarDoc* drawingDoc, const docmodel::ObjectRecord* owner);
    ~ZObjectText() override;
    bool SaveXml(std::string& out) const override;
    // Reads against the text styles of `page` (null: the drawing document's current page), which
    // SaveXml then writes against.
    void Load(std::string_view stored, int fontMapping = 0, docmodel::PageRecord* page = nullptr);
    docmodel::PageRecord* page() const { return page_; }
    // Lays the text out wrapping at `width` layout pixels; the laid-out height.
    int Layout(render::KPainter* painter, int width);
    ZTextDoc& doc() { return *doc_; }
    ZTextFormatCache& cache() { return cache_; }
    ZTextViewSettings& view() { return view_; }

  private:
    StoredTextStyle StoredStyle() const;

    std::unique_ptr<ZCharFormatPool> pool_;
    std::unique_ptr<ZTextEditFormatter> formatter_;
    std::unique_ptr<ZTextDoc> doc_;
    ZTextFormatCache cache_;
    ZTextViewSettings view_;
    docmodel::PageRecord* page_ = nullptr;
};

// The text body of a text-bearing object (text box, text, or attached text); null for none.
docmodel::TextBody* ObjectTextBody(docmodel::ObjectRecord& obj);
const docmodel::TextBody* ObjectTextBody(const docmodel::ObjectRecord& obj);

// The object's text as a live text; made from its stored bytes when it has no live one.
std::unique_ptr<ZObjectText> LoadObjectText(docmodel::CVelmarDoc* doc, const docmodel::ObjectRecord& obj);
// Paragraphs joined by "\n", at most maxChars units (-1 all); the number of units.
int GetObjectPlainText(docmodel::CVelmarDoc& doc, const docmodel::ObjectRecord& obj, std::u16string& out,
                       int maxChars);
// Makes the stored text live; changes then apply the object's own format to all of it: any of
// 0xFFFC000 the character attributes the bits select from its 20-byte style block, 0x40000000 its text
// colour. 1 when the object holds text.
int LayoutObjectText(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, uint32_t changes, bool storeAlways,
                     int caretOffset, POINT point);

// The character attributes of a 20-byte style block, as the text engine holds them (the style bits
// are the same in both; sizes are tenths truncated to points, none when not positive).
void CharAttribFromTextAttribute(ZCharAttrib& attrib, const docmodel::TextAttribute& attr);
// The engine's merge mask for the character bits of a document change mask: 0x4000 size, 0x8000 bold,
// 0x10000 underline, 0x20000 italic, 0x80000 shadow, 0x100000 superscript, 0x200000 subscript,
// 0x400000 emboss, 0xF000000 faces.
uint32_t CharMergeMask(uint32_t changes);

// A paragraph change (40-byte block, its first word the field mask) applied to every paragraph of the
// object's live text; 1 when applied. The object's own stored block is `ApplyParagraphChange`'s.
int ApplyParagraphFormatToText(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj,
                               const std::array<uint8_t, 40>& change);

// After a native file is read: every object text becomes live once, its face codes mapped with
// fontMapping above 0.
void LayoutObjectTexts(docmodel::CVelmarDoc& doc, int fontMapping);
// The height, in document units, that a text box needs for its text laid out at its frame's width:
// the laid-out lines and the frame's insets. 0 for a box without text.
int32_t LaidOutTextHeight(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& textBox);

// The text an empty placeholder of this kind shows: a prompt in slide mode, the style names or a
// field code outside it; empty when the kind shows none.
std::u16string GetPlaceholderDefaultText(int placeholderKind, bool notSlideMode);
// A prompt text: line k at indent level k.
void LoadPromptText(ZObjectText& text, std::u16string_view prompt);

class ZTextContainer;

// Loads the object's text (or, for an empty placeholder outside show, printer and table output, its
// prompt in the placeholder's text styles, handed out in `promptText`) into the container and places
// the editor on the device rectangle, wrapping at the width `at100` has at 100 %. False when there is
// nothing to draw.
bool PrepareObjectText(render::KPainter* painter, docmodel::ObjectRecord& obj, bool attachedText, const RECT& device,
                       const RECT& at100, ZTextContainer* container, int zoom, bool borrow,
                       render::DrawContext& ctx, int& changed, int styleKind, int& prompt,
                       std::unique_ptr<ZObjectText>& promptText);
// The one colour a shadow pass draws text in: the override colour ten lightness steps darker, or its
// grey in non-colour output.
COLORREF ShadowTextColour(const render::DrawContext& ctx);
// Stores where the laid-out text sits in the object's text frame; 0 without a text record.
int TakeTextFromEditor(docmodel::ObjectRecord& obj, ZObjectText& text);
// An object waiting to follow its text's size is fitted to the laid-out text once.
void ApplyPendingTextAutoSize(docmodel::ObjectRecord& obj, ZObjectText& text);
// The device region covered by the object's laid-out text, turned with the object; a group answers
// for its last member under the point.
bool MakeObjectRegion(docmodel::ObjectRecord& obj, platform::Region& out, docmodel::CVelmarDoc* doc,
                      const geometry::CVelmarDraw& draw, POINT point, uint32_t hitMode,
                      docmodel::ObjectRecord** hit);

// The text colour record of a stored colour, and the paragraph format of a text style entry.
ZTextColour TextColourOf(const docmodel::ColorRecord& c);
ZParagFormat StyleParagFormat(const docmodel::TextStyleRecord& s);
// The reverse of both: a text colour record as a stored colour, and a paragraph format put into a
// text style entry (every field of the 40-byte record).
docmodel::ColorRecord ColourRecordOf(const ZTextColour& c);
void SetStyleParagFormat(docmodel::TextStyleRecord& s, const ZParagFormat& f);

// Drawing into the object's text frame (document units moved by dx, dy).
void DrawTextBoxObject(render::KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy,
                       int argument, int part);
// A simple text: its stored bytes as plain lines in one font, or an outline box below 4 pixels.
void DrawTextObject(render::KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy);
void DrawTextPlaceholderBox(render::KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy);
// Lines split at line feeds from the rectangle's top (flag 4 centred, 8 at the bottom, by `pitch`),
// each measured in its box and the next 4 pixels below it; the number of lines.
// With `wrap`, a line wider than the rectangle breaks at its blanks into further lines.
int DrawPlainTextLines(render::KPainter& p, const std::string& faceAnsi, int sizeTenths, std::u16string_view text,
                       const RECT& rect, int pitch, UINT flags, bool draw, bool wrap = false);
void DrawAttachedText(render::KPainter& p, docmodel::ObjectRecord& obj, const RECT& frame, render::DrawContext& ctx);
// Draws a text into a frame given in document units; with `links`, the boxes of its linked runs as
// drawn are appended there, one per action.
void DrawTextInFrame(render::KPainter& p, docmodel::ObjectRecord& obj, RECT frame, render::DrawContext& ctx,
                     std::vector<CSlideObjectAction>* links = nullptr);
// The boxes of the linked runs of an object's own text (a text box's text frame, else its rectangle)
// as drawn with the context's mapping; the number appended.
int CollectObjectTextLinks(render::KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx,
                           std::vector<CSlideObjectAction>& out);
// Whether CollectObjectTextLinks can find anything or change anything for `obj`: false when its text
// holds no link and waits for no fit to itself, so that its layout can be left out.
bool TextLinksNeedLayout(docmodel::ObjectRecord& obj);

}  // namespace richtext
