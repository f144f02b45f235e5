// The text container and the bridge between objects and the editor: loading an object's stored text
// into a live text the object keeps, filling prompt texts, and the shared hidden container.
#include "richtext/text_container.h"

#include <algorithm>
#include <cstring>

#include "docmodel/attrib_blocks.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"
#include "render/gdipluspainter.h"
#include "richtext/context.h"
#include "richtext/doc_text.h"
#include "richtext/paragraph.h"
#include "richtext/text_storage.h"

using docmodel::KWString;

namespace richtext {

namespace {

constexpr uint32_t kChildStyle = 0x40000000;
// SetCharFormat takes this mask as "replace the whole format" and not as a set of parts to merge.
constexpr uint32_t kWholeFormat = 0x5FF;

// A fixed set, so the result does not depend on the locale, and bytes above 0x7F are no problem as
// they would be for isspace with a signed char.
bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimBytes(std::string_view s) {
    while (!s.empty() && IsBlankByte(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlankByte(s.back())) s.remove_suffix(1);
    return s;
}

// A negative length means that all bytes count; otherwise the smaller of length and the real size
// is used, so a length that is too large cannot read past the end. The view borrows from the body
// and ends with it.
std::string_view BodyBytes(const docmodel::TextBody& body) {
    const size_t n = body.length >= 0 ? std::min(body.bytes.size(), size_t(body.length)) : body.bytes.size();
    return std::string_view(reinterpret_cast<const char*>(body.bytes.data()), n);
}

}  // namespace

// A text box keeps its flags in its frame and other objects in their text layout; if that part is
// absent the answer is 0.
uint16_t ObjectTextFlags(const docmodel::ObjectRecord& obj) {
    if (const auto* box = obj.as<docmodel::TextBoxData>()) return box->frame ? box->frame->insets.flags : 0;
    if (obj.textLayout) return obj.textLayout->insets.flags;
    return 0;
}

// The no-wrap bit wins over the rest. Otherwise text wraps unless 0x04 is set without 0x02: flags
// 0 and 6 wrap, 4 does not.
bool ObjectTextWraps(const docmodel::ObjectRecord& obj) {
    const uint16_t flags = ObjectTextFlags(obj);
    if (flags & docmodel::InsetBlock::kNoWrap) return false;
    return !(flags & 0x04) || (flags & 0x02);
}

// Packs the record into 14 bytes, with paletteIndex and plain low byte first. ColourRecordOf reads
// the same positions back, so the two must change together.
ZTextColour TextColourOf(const docmodel::ColorRecord& c) {
    ZTextColour t;
    t.b = {c.entry.red,       c.entry.green,   c.entry.blue,    c.entry.fourth,  c.entry.kind,
           c.entry.marker,    static_cast<uint8_t>(c.entry.paletteIndex & 0xFF),
           static_cast<uint8_t>(c.entry.paletteIndex >> 8), c.detail[0], c.detail[1], c.detail[2], c.detail[3],
           static_cast<uint8_t>(c.plain & 0xFF), static_cast<uint8_t>(c.plain >> 8)};
    return t;
}

// Lays the style's fields out as the byte record that FromBytes reads, so the offsets live in one
// format. The words of para232 start at 8 and the colour at 22, which leaves room for seven words;
// more would be overwritten by the colour.
ZParagFormat StyleParagFormat(const docmodel::TextStyleRecord& s) {
    std::array<uint8_t, ZParagFormat::kSize> b{};
    auto put16 = [&](size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(2, s.para226);
    put16(4, static_cast<uint16_t>(static_cast<uint32_t>(s.para228) & 0xFFFF));
    put16(6, static_cast<uint16_t>(static_cast<uint32_t>(s.para228) >> 16));
    for (size_t i = 0; i < s.para232.size(); ++i) put16(8 + 2 * i, s.para232[i]);
    const ZTextColour c = TextColourOf(s.color246);
    std::copy(c.b.begin(), c.b.end(), b.begin() + 22);
    return ZParagFormat::FromBytes(b);
}

// The reverse of TextColourOf, byte for byte.
docmodel::ColorRecord ColourRecordOf(const ZTextColour& t) {
    docmodel::ColorRecord c;
    c.entry.red = t.b[0], c.entry.green = t.b[1], c.entry.blue = t.b[2], c.entry.fourth = t.b[3];
    c.entry.kind = t.b[4];
    c.entry.marker = t.b[5];
    c.entry.paletteIndex = static_cast<uint16_t>(t.b[6] | t.b[7] << 8);
    c.detail = {t.b[8], t.b[9], t.b[10], t.b[11]};
    c.plain = static_cast<uint16_t>(t.b[12] | t.b[13] << 8);
    return c;
}

// The reverse of StyleParagFormat: the format is packed by ToBytes and its words are copied back
// to the style fields by offset.
void SetStyleParagFormat(docmodel::TextStyleRecord& s, const ZParagFormat& f) {
    const std::array<uint8_t, ZParagFormat::kSize> b = f.ToBytes();
    auto get16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
    s.para226 = get16(2);
    s.para228 = static_cast<int32_t>(static_cast<uint32_t>(get16(4)) | static_cast<uint32_t>(get16(6)) << 16);
    for (size_t i = 0; i < s.para232.size(); ++i) s.para232[i] = get16(8 + 2 * i);
    ZTextColour c;
    std::copy(b.begin() + 22, b.begin() + 36, c.b.begin());
    s.color246 = ColourRecordOf(c);
}

// Sets or clears just the six listed bits; other flags in attrib keep their values. A size of 125
// tenths becomes 12 points.
void SetCharAttribFromObjectStyle(ZCharAttrib& attrib, const docmodel::TextStyleRecord& style) {
    attrib.SetFaceCode(style.fontIndex);
    // Tenths truncated to whole points, as every other style size is read.
    attrib.SetPointSize(style.size / 10);
    const uint16_t bits = style.value146;
    for (const uint16_t bit : {kAttrBold, kAttrItalic, kAttrUnderline, kAttrShadow, kAttrSuper, kAttrSub})
        attrib.SetFlag(bit, (bits & bit) != 0);
}

// Container.

ZTextContainer::ZTextContainer(QWidget* parent, docmodel::CVelmarDoc* drawingDoc)
    : drawingDoc_(drawingDoc), editor_(parent, kChildStyle, false) {
    // A drawing document without a text context, or no document at all, leaves the editor's undo
    // seams as they were built.
    if (const TextContext* context = TextContextOf(drawingDoc)) editor_.undoSeams = context->undo;
    editor_.styleSync = 0;
    editor_.styleSyncDirty = 0;
}

ZTextContainer::~ZTextContainer() {
    // The attached document can belong to an object's live text, so the editor has to let go of it
    // before the editor itself is destroyed.
    editor_.DetachDocument();
    lent = nullptr;
}

// With client on, the window is put at 0, 0 in the size of rect. With it off, the window keeps its
// present corner and takes only the size. The text rectangle is rect in the first case and the
// moved window rectangle in the second, or rect itself when there is no window.
void ZTextContainer::PlaceEditor(const RECT& rect, const int* width100, bool client, bool setTextRect) {
    if (!editor_.view()) return;
    platform::EditWindow* w = editor_.window();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    RECT moved = rect;
    if (w) {
        const RECT at = w->WindowRect();
        moved = client ? RECT{0, 0, width, height} : RECT{at.left, at.top, at.left + width, at.top + height};
        w->Move(moved, false);
    }
    if (setTextRect) {
        RECT r = client ? rect : moved;
        // A rectangle with its sides swapped is reduced to zero width at its right edge.
        if (r.left > r.right) r.left = r.right;
        editor_.placement = r;
    } else {
        editor_.placement = RECT{};
    }
    if (width100) editor_.view()->settings.wrapWidth = *width100;
    // A visible editor keeps its text width; the new one is given only while it is hidden.
    if (!editor_.IsVisible()) editor_.SetTextWidth(width);
}

int PlaceTextEditor(const geometry::CVelmarDraw& view, const RECT& rect, ZTextContainer* container,
                    const POINT* scrollOffset, bool hideWhileMoving) {
    if (!container || !scrollOffset) return 0;
    // Two rectangles are needed: the one at 100 percent gives the wrap width, so line breaks do
    // not depend on zoom, and the device one gives the window's place on screen.
    RECT at100 = rect, device = rect;
    view.DocToScreenRect100(at100);
    view.DocToDeviceRect(device);
    geometry::NormalizeRect(at100);
    geometry::NormalizeRect(device);
    ZTextEdit& editor = container->editor();
    platform::EditWindow* w = editor.window();
    // Read before the window is hidden below, because the relayout at the end depends on whether
    // it was visible on entry.
    const bool wasVisible = w && w->IsVisible();
    const bool hide = hideWhileMoving && wasVisible;
    if (hide) w->Show(false);
    const RECT moved{device.left - scrollOffset->x, device.top - scrollOffset->y, device.right - scrollOffset->x,
                     device.bottom - scrollOffset->y};
    // The window must be moved before PlaceEditor runs: that call passes client as false and so
    // takes its corner from where the window stands.
    if (w) w->Move(moved, false);
    if (hide) w->Show(true);
    const int width100 = at100.right - at100.left;
    container->PlaceEditor(moved, &width100, false, true);
    if (!wasVisible) editor.RelayoutAndInvalidate(true, nullptr, true);
    return 1;
}

void ZTextContainer::Draw(render::KPainter* painter, int dx, int dy, bool blackAndWhite) {
    ZTextView* view = editor_.view();
    ZTextViewObject* object = editor_.GetViewObject(0, 0);
    if (!view || !object || !object->doc() || !painter) return;
    if (blackAndWhite) view->settings.blackText = 1;
    // Without a window the size is zero and the paint rectangle is empty, though Paint is still
    // called.
    const SIZE client = editor_.window() ? editor_.window()->ClientSize() : SIZE{};
    const RECT r{dx, dy, dx + client.cx, dy + client.cy};
    object->doc()->Paint(painter, r, nullptr, editor_.placement.left, editor_.placement.top, &object->cache,
                         &view->settings);
    // The colour override lasts for one draw; a caller that wants it again must set it before the
    // next.
    view->settings.colourOverride = 0;
}

void ZTextContainer::RefreshEditor(bool on) {
    // Passing false does nothing at all, which is how SharedTextBorrow calls it.
    if (!on) return;
    platform::EditWindow* w = editor_.window();
    if (!w) return;
    auto dc = w->ClientDC();
    render::KGdiPlusPainter painter(dc.get(), TRUE);
    editor_.AutoSize(&painter, w->IsVisible());
    // The painter draws on the window's DC, so it lets go of its output before the window is
    // invalidated and focused, and before the DC itself goes away.
    painter.ReleaseOutput();
    w->Invalidate(nullptr, true);
    w->SetFocus();
}

int ZTextContainer::GetViewOption() const { return editor_.view() ? editor_.view()->settings.styleEdit : 0; }

void ZTextContainer::SetViewOption(int value) {
    if (editor_.view()) editor_.view()->settings.styleEdit = value;
}

void ZTextContainer::SetViewFlags(uint32_t flags) {
    if (!editor_.view()) return;
    editor_.view()->settings.flags = flags;
    // The zoom is set to the value it already has, after the flags are stored, so that whatever
    // the zoom step works out is based on the new flags.
    editor_.SetZoomPercent(editor_.view()->settings.zoom);
}

// A value of 1 marks the text as a prompt, which ReloadObjectTextForEditing replaces with an empty
// text. No document reads as 0. The cast is there because GetTextDoc is not const.
int ZTextContainer::GetTextDocMode() const {
    const ZTextDoc* doc = const_cast<ZTextEdit&>(editor_).GetTextDoc(0, 0);
    return doc ? doc->virtualValue : 0;
}

ZTextDoc* ZTextContainer::SetTextDocMode(int value) {
    ZTextDoc* doc = editor_.GetTextDoc(0, 0);
    if (doc) doc->virtualValue = value;
    return doc;
}

// On false the string passed in is left untouched.
bool ZTextContainer::SaveXml(std::string& out) const {
    ZTextEdit& editor = const_cast<ZTextEdit&>(editor_);
    const ZTextDoc* doc = editor.GetTextDoc(0, 0);
    if (!doc) return false;
    out = SaveStoredText(*doc, StoredTextStyle{editor.styleSync, editor.page},
                         editor.view() ? &editor.view()->settings : nullptr);
    return true;
}

// The shared container.

SharedTextBorrow::SharedTextBorrow(docmodel::CVelmarDoc* doc) {
    // With no document nothing is borrowed, container_ is not set here, and Release has nothing to
    // do.
    if (!doc) return;
    if (TextContext* context = TextContextOf(doc)) {
        container_ = &context->SharedContainer();
    } else {
        // A document without a text context gets a private container, which this borrow owns and
        // keeps until it is destroyed, even after Release.
        own_ = std::make_unique<ZTextContainer>(nullptr, nullptr);
        container_ = own_.get();
    }
    borrowed_ = true;
    container_->SetOwner(doc);
    if (container_->editor().window()) container_->editor().window()->Show(false);
    container_->RefreshEditor(false);
}

SharedTextBorrow::~SharedTextBorrow() {
    Release();
}

// Clearing borrowed_ makes a second call harmless, so the destructor can run after an explicit
// Release.
void SharedTextBorrow::Release() {
    if (borrowed_) ReleaseSharedTextContainer(container_);
    borrowed_ = false;
}

void ReleaseSharedTextContainer(ZTextContainer* container) {
    if (!container) return;
    // The object keeps its live text: the editor lets go of the document first, then the record of
    // whose text was lent and the editor's links are cleared.
    container->editor().DetachDocument();
    container->lent = nullptr;
    container->ResetEditorLinks();
}

// Objects and their texts.

namespace {

// Attaches a live text the object keeps: the editor holds its document without owning it.
void AttachLive(ZTextContainer& c, ZObjectText& live, bool relayout) {
    // The view object points at the document inside live, so live must stay in place for as long
    // as it is attached. Replacing an object's live text therefore needs the editor's links reset
    // first, as LoadTextIntoContainer does.
    auto object = std::make_unique<ZTextViewObject>(&live.doc());
    c.editor().AttachObject(std::move(object), 0, c.editor().styleSync, relayout, false, false);
    c.lent = &live;
}

// Null covers three cases: no text body, a body that holds only stored bytes, and a live text of
// another class.
ZObjectText* LiveText(docmodel::ObjectRecord& obj) {
    docmodel::TextBody* body = ObjectTextBody(obj);
    return body && body->isLive() ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr;
}

// The default look of an object's plain text: its placeholder's level-0 style when the document has
// one, else the object's own style block.
struct PlainLook {
    ZCharAttrib attrib;
    ZTextColour colour;
    ZParagFormat format;
    // Tells LoadTextIntoContainer that a placeholder style was found, one of the conditions for
    // showing a prompt in an empty text.
    bool fromStyle = false;
};

// A style found for the placeholder wins and returns at once. Otherwise the paragraph format stays
// at its defaults and colour and attributes come from the object. A text box uses its own block
// whatever useObjectStyle says; other objects use theirs only when it is on and they have a text
// layout.
PlainLook LookOf(docmodel::ObjectRecord& obj, docmodel::CVelmarDoc* doc, bool useObjectStyle) {
    PlainLook look;
    InitParagFormat(look.format);
    look.format = ZParagFormat{};
    std::memset(look.colour.b.data(), 0, look.colour.b.size());
    int subtitle = 0;
    if (doc && obj.placeholderKind != 0)
        if (const docmodel::TextStyleRecord* s =
                doc->FindStyleEntry(obj.placeholderKind, 0, false, nullptr, false, subtitle)) {
            SetCharAttribFromObjectStyle(look.attrib, *s);
            look.colour = TextColourOf(docmodel::GetFillBaseColor(s->fillB));
            look.format = StyleParagFormat(*s);
            look.fromStyle = true;
            return look;
        }
    const docmodel::TextAttribute* attr = nullptr;
    if (auto* box = obj.as<docmodel::TextBoxData>()) {
        look.colour = TextColourOf(docmodel::GetFillBaseColor(box->fill));
        if (box->attr) attr = &*box->attr;
    } else if (useObjectStyle && obj.textLayout) {
        look.colour = TextColourOf(obj.textLayout->color);
        attr = &obj.textLayout->attr;
    }
    if (attr) CharAttribFromTextAttribute(look.attrib, *attr);
    return look;
}

}  // namespace

// A negative index means the object's own text, with its own flags; otherwise the text is that of
// a table cell, in mode 1 with fixed flags 6. The cast through int16_t extends the sign, so 0x8000
// becomes 0xFFFF8000.
void SetTextViewMode(docmodel::ObjectRecord& obj, ZTextContainer& c, int cellIndex) {
    ZTextView* view = c.editor().view();
    if (!view) return;
    if (cellIndex < 0) {
        view->settings.mode = 0;
        view->settings.flags = static_cast<uint32_t>(static_cast<int16_t>(ObjectTextFlags(obj)));
    } else {
        view->settings.mode = 1;
        view->settings.flags = 6;
    }
}

// Makes a new live text for the object, attaches it to the editor, then fills it in one of two
// ways: stored XML is loaded with its own formats, while plain text is decoded and given the look
// from LookOf. A negative styleKind stands for the object's own text and 0 or more for a table
// cell.
void LoadTextIntoContainer(docmodel::ObjectRecord& obj, bool useObjectStyle, ZTextContainer& c,
                           std::string_view storedIn, int styleKind) {
    // The bytes may be the object's own, which the live text replaces.
    const std::string kept(storedIn);
    const std::string_view stored(kept);
    docmodel::CVelmarDoc* doc = c.owner();
    auto live = std::make_unique<ZObjectText>(doc, &obj);
    ZObjectText* raw = live.get();
    // ResetEditorLinks would lose the page, so it is saved and put back. The reset has to come
    // before the object's old live text is replaced, since the editor may still be attached to it.
    docmodel::PageRecord* const keptPage = c.editor().page;
    c.ResetEditorLinks();
    c.editor().page = keptPage;
    // The object keeps its live text; the editor only works on it.
    SetObjectTextRecord(obj, std::move(live));
    AttachLive(c, *raw, false);
    // A style kind above 0 takes the place of the object's placeholder kind; 0 and negative values
    // fall back to it.
    c.SetEditMode(styleKind > 0 ? styleKind : obj.placeholderKind);
    c.SetViewOption(0);
    if (styleKind < 0) {
        c.editor().view()->settings.mode = 0;
        c.SetViewFlags(static_cast<uint32_t>(static_cast<int16_t>(ObjectTextFlags(obj))));
    } else {
        c.editor().view()->settings.mode = 1;
        c.SetViewFlags(6);
    }
    // Without a document this is false, so neither the view option nor the prompt text applies.
    const bool notSlideMode = doc && doc->GetPageMode() != 1;
    if (IsStoredXml(stored)) {
        if (notSlideMode) c.SetViewOption(1);
        ZTextViewObject* object = c.editor().GetViewObject(0, 0);
        LoadStoredText(raw->doc(), stored, &object->cache, &c.editor().view()->settings, 0,
                       StoredTextStyle{c.editor().styleSync, c.editor().page});
    } else {
        // Plain text carries no indents of its own, so those of a text loaded earlier must not
        // stay.
        raw->doc().ResetIndentTable();
        const PlainLook look = LookOf(obj, doc, useObjectStyle);
        // As the stored form reads plain text: closing zeros and carriage returns go.
        std::string_view bytes = stored;
        while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
        std::u16string plain = DecodeStoredPlainText(bytes);
        std::erase(plain, u'\r');
        KWString text{std::u16string_view(plain)};
        // A prompt appears only if the text is empty, a placeholder style was found and the
        // document is not in page mode 1.
        if (text.IsEmpty() && look.fromStyle && notSlideMode)
            text = KWString(std::u16string_view(GetPlaceholderDefaultText(obj.placeholderKind, true)));
        // The text goes in first so that the formats applied after it cover the paragraphs it
        // makes.
        c.editor().SetPlainText(text);
        c.editor().SetParagFormatAll(look.format, false);
        c.editor().ApplyColourAll(look.colour);
        c.editor().ApplyAttribAll(look.attrib);
    }
    c.SetZoom(100);
}

// Returns whether there is text to show. A live text is attached again as it stands, without a
// relayout; stored bytes are trimmed and loaded into a new live text. Blank stored text returns
// false and leaves the container alone.
bool LoadObjectText(docmodel::ObjectRecord& obj, bool, ZTextContainer& c, int styleKind) {
    docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body) return false;
    if (ZObjectText* live = LiveText(obj)) {
        c.editor().keepLayouts = true;
        c.editor().styleSync = styleKind > 0 ? styleKind : obj.placeholderKind;
        AttachLive(c, *live, false);
        SetTextViewMode(obj, c, styleKind);
        // An editor placement without width gives no layout worth keeping, so the flag goes off
        // again.
        if (c.editor().placement.right <= c.editor().placement.left) c.editor().keepLayouts = false;
        return live->doc().GetTextLength(nullptr, false) > 0;
    }
    // A copy, because loading replaces the body that these bytes lie in.
    const std::string stored(TrimBytes(BodyBytes(*body)));
    if (stored.empty()) return false;
    LoadTextIntoContainer(obj, true, c, stored, styleKind);
    return true;
}

// Prepares the object's text for typing. The result is true when the text is empty or there is
// nothing to work on, and false when real text is present.
bool ReloadObjectTextForEditing(docmodel::ObjectRecord& obj, bool nonTextBox, ZTextContainer& c, int styleKind) {
    docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body) return true;
    if (ZObjectText* live = LiveText(obj)) {
        c.editor().styleSync = styleKind > 0 ? styleKind : obj.placeholderKind;
        // Asks for a relayout, unlike LoadObjectText, which attaches the same text with its
        // layouts kept.
        AttachLive(c, *live, true);
        SetTextViewMode(obj, c, styleKind);
    } else {
        const std::string stored(TrimBytes(BodyBytes(*body)));
        if (!stored.empty()) LoadTextIntoContainer(obj, true, c, stored, styleKind);
        (void)nonTextBox;
    }
    ZTextDoc* doc = c.editor().GetTextDoc(0, 0);
    ZTextFormatCache* cache = c.editor().GetFormatCache(0, 0);
    if (!doc || !cache) return true;
    if (doc->virtualValue == 1 && doc->first()) {
        // A prompt gives way to an empty text in the prompt's look.
        const ZParagFormat format = doc->first()->format();
        const ZParagChar* first = doc->first()->GetChar(0);
        ZCharFormat* look = first && first->format ? first->format : doc->first()->paragFormat();
        // Attribute and colour are copied by value, as is the paragraph format above, because
        // Reset drops the characters whose format they come from.
        const ZCharAttrib attrib = look ? look->GetAttrib() : ZCharAttrib();
        const ZTextColour colour = look ? look->GetColour() : ZTextColour();
        doc->Reset();
        // The layout records go by paragraph index and would otherwise describe the prompt's
        // paragraphs.
        cache->Reset();
        ZCharFormat* pooled = doc->pool() ? doc->pool()->Acquire(attrib, colour, 0) : nullptr;
        // An empty paragraph has no characters to carry a look, so it is put on the paragraph
        // itself and typed text can take it up.
        if (doc->first() && pooled) doc->first()->SetParagFormat(pooled);
        c.editor().SetParagFormatAll(format, false);
        if (pooled) c.editor().ApplyCharFormatAll(pooled, 0x5FF);
        // From here on the text counts as the user's own and no longer as a prompt.
        doc->virtualValue = 0;
    }
    return doc->GetTextLength(nullptr, false) == 0;
}

// Copies the look of the first character into the object's own style block, or into the cell's
// object for a table. False means nothing was stored: a bad cell index, a text without characters,
// or an object with nowhere to put the style.
bool StoreTextStyleIntoObject(docmodel::ObjectRecord& objIn, ZTextEdit& editor, int cellIndex) {
    docmodel::ObjectRecord* obj = &objIn;
    if (objIn.kind == docmodel::kTable) {
        auto* table = objIn.as<docmodel::TableData>();
        // The index is checked against the grid and against the real number of cells, since the
        // two are kept separately, and the cell must have content.
        if (!table || cellIndex < 0 || cellIndex >= table->rows * table->columns ||
            static_cast<size_t>(cellIndex) >= table->cells.size() || !table->cells[size_t(cellIndex)].content)
            return false;
        obj = table->cells[size_t(cellIndex)].content.get();
    }
    ZTextDoc* doc = editor.GetTextDoc(0, 0);
    const ZTextEditParag* p = doc ? doc->first() : nullptr;
    const ZParagChar* ch = p ? p->GetChar(0) : nullptr;
    if (!ch || !ch->format) return false;
    const ZCharAttrib& a = ch->format->GetAttrib();
    docmodel::TextAttribute style;
    // The block stores tenths of a point: 12 points become 120.
    style.size = static_cast<int16_t>(a.GetPointSize() * 10);
    style.widthPercent = static_cast<uint16_t>(a.widthRatio());
    // Every bit but strike-out is stored.
    style.flags = static_cast<uint16_t>(a.GetFlags() & (kAttrBold | kAttrItalic | kAttrUnderline | kAttrShadow |
                                                        kAttrSuper | kAttrSub | kAttrEmboss));
    style.fontSet = static_cast<uint16_t>(a.faceCode() & 0xFFFF);
    const ZTextColour& c = ch->format->GetColour();
    auto colourInto = [&](docmodel::ColorRecord& out) {
        out.entry.red = c.b[0], out.entry.green = c.b[1], out.entry.blue = c.b[2];
        // A kind of 0 is stored as 1, so the record never gets a zero kind from here.
        out.entry.kind = c.b[4] ? c.b[4] : 1;
        out.entry.marker = c.b[5];
        out.entry.paletteIndex = static_cast<uint16_t>(c.b[6] | c.b[7] << 8);
    };
    if (auto* box = obj->as<docmodel::TextBoxData>()) {
        box->attr = style;
        // The text colour record keeps its transparency.
        if (auto* solid = std::get_if<docmodel::SolidFill>(&box->fill.body)) colourInto(solid->color);
        return true;
    }
    // This kind of object takes the attributes but not the colour.
    if (auto* simple = obj->as<docmodel::TextData>()) {
        simple->attr = style;
        return true;
    }
    if (!obj->textLayout) return false;
    obj->textLayout->attr = style;
    colourInto(obj->textLayout->color);
    return true;
}

// Empties the first paragraph and writes the text there in one look. Without a format it uses line
// gap 10, bullet size 100 and flags 9; without a colour, an otherwise default colour of kind 1.
bool FillContainerWithText(ZTextContainer& c, const KWString& text, const ZParagFormat* format,
                           const docmodel::TextAttribute& style, const ZTextColour* colour) {
    ZCharAttrib attrib;
    attrib.SetPointSize(style.size / 10);
    attrib.SetFaceCode(style.fontSet);
    attrib.SetFlags(style.flags);
    ZTextColour c0;
    if (colour) {
        c0 = *colour;
    } else {
        c0.b[4] = 1;
    }
    ZParagFormat pf;
    if (format) {
        pf = *format;
    } else {
        InitParagFormat(pf);
        pf.flags = 9;
        pf.lineGap = 10;
        pf.bulletSize = 100;
    }
    ZTextEdit& e = c.editor();
    ZTextDoc* doc = e.GetTextDoc(0, 0);
    ZTextFormatCache* cache = e.GetFormatCache(0, 0);
    ZTextEditParag* p = doc ? doc->first() : nullptr;
    ZCharFormat* f = doc && doc->pool() ? doc->pool()->Acquire(attrib, c0, 0) : nullptr;
    // Checked before anything is removed, so a false result leaves the container's text as it was.
    // An empty text counts as a failure too.
    if (!p || p->doc() != doc || !f || text.IsEmpty() || !cache) return false;
    // Clears the first paragraph only; later ones keep their characters. The style check is off
    // because the paragraph is about to be refilled.
    p->DeleteChars(0, p->GetCharCount(), cache, &e.view()->settings, false);
    e.SetParagFormatAll(pf, false);
    e.ApplyColourAll(c0);
    e.ApplyAttribAll(attrib);
    AppendRunToParagraph(&e, p, f, text);
    if (format) p->SetFormat(*format, cache, &e.view()->settings, 0);
    return true;
}

ZTextEditParag* AppendRunToParagraph(ZTextEdit* editor, ZTextEditParag* p, ZCharFormat* format, const KWString& text) {
    if (!editor || !p || !editor->view()) return p;
    ZTextFormatCache* cache = editor->GetFormatCache(0, 0);
    const int n = p->AppendText(text, cache, &editor->view()->settings);
    p->SetCharFormat(0, n, format, cache, &editor->view()->settings, kWholeFormat, 0);
    return p;
}

// Appends text to p, splitting it at line feeds into new paragraphs with the same format. It
// returns the paragraph written last, so a caller can pass the result back in as p for the next
// run.
ZTextEditParag* AppendTextRun(ZTextContainer& c, ZTextEditParag* p, const ZParagFormat& format,
                              const ZCharAttrib& attrib, const ZTextColour& colour, const KWString& text,
                              bool newParagraph, bool applyFormat) {
    if (!p || !c.editor().view()) return nullptr;
    ZTextDoc* doc = p->doc();
    ZTextFormatCache* cache = c.editor().GetFormatCache(0, 0);
    ZTextViewSettings* view = &c.editor().view()->settings;
    if (newParagraph) {
        p = doc->NewParag(p, p->next(), true);
        p->SetFormat(format, cache, view, 0);
    } else if (applyFormat) {
        p->SetFormat(format, cache, view, 0);
    }
    ZCharFormat* f = doc->pool() ? doc->pool()->Acquire(attrib, colour, 0) : nullptr;
    if (!f) return p;
    int at = p->GetCharCount();
    // A count of 0 touches no characters and sets only the paragraph's own format, so the look is
    // in place even if the text turns out to be empty.
    p->SetCharFormat(at, 0, f, cache, view, kWholeFormat, 0);
    if (text.IsEmpty()) return p;
    // A bullet colour of model 0x80 is replaced by the colour of the run, so the bullet is drawn
    // like its text.
    if (format.bulletColour.model() == 0x80) {
        ZParagFormat follow = p->format();
        follow.bulletColour = colour;
        p->SetFormat(follow, cache, view, 0);
    }
    std::u16string_view rest = text.View();
    while (true) {
        const size_t lf = rest.find(u'\n');
        // When no line feed is left, lf is npos and the piece is the whole rest.
        const std::u16string_view piece = rest.substr(0, lf);
        if (piece.empty()) {
            // An empty piece still sets the look of its paragraph, so a blank line gets the height
            // of this format.
            p->SetCharFormat(at, 0, f, cache, view, kWholeFormat, 0);
        } else {
            const int n = p->AppendText(KWString(piece), cache, view);
            p->SetCharFormat(at, n, f, cache, view, kWholeFormat, 0);
            // Uses the number of characters really stored, which can be less than the piece when
            // the paragraph is full.
            at += n;
        }
        if (lf == std::u16string_view::npos) break;
        rest.remove_prefix(lf + 1);
        // A closing line feed adds no paragraph: "a\nb\n" fills two. One in the middle does count:
        // "a\n\nb" fills three, the second of them empty.
        if (rest.empty()) break;
        p = doc->NewParag(p, p->next(), true);
        p->SetFormat(format, cache, view, 0);
        at = 0;
    }
    return p;
}

// Stores the trimmed text as plain bytes and drops any live text. The bytes are cleared before the
// new ones are copied, so text must not be a view of the same body. For objects other than text
// boxes and plain text objects, a blank text removes the whole text layout, insets included.
bool LoadObjectTextFromString(docmodel::ObjectRecord& obj, std::string_view text) {
    text = TrimBytes(text);
    auto fill = [&](docmodel::TextBody& body) {
        body.clear();
        body.bytes.assign(text.begin(), text.end());
        body.length = static_cast<int32_t>(text.size());
    };
    if (auto* box = obj.as<docmodel::TextBoxData>()) {
        fill(box->text);
    } else if (auto* simple = obj.as<docmodel::TextData>()) {
        fill(simple->text);
    } else if (!text.empty()) {
        if (!obj.textLayout) obj.textLayout.emplace();
        fill(obj.textLayout->text);
    } else {
        obj.textLayout.reset();
    }
    return !text.empty();
}

// Hands the live text over to the object. Every path returns 1, so the result does not say whether
// the text was kept: a plain text object does not take one, and the text passed in is then freed
// on return.
int SetObjectTextRecord(docmodel::ObjectRecord& obj, std::unique_ptr<ZObjectText> text) {
    if (obj.as<docmodel::TextData>()) return 1;
    auto store = [&](docmodel::TextBody& body) {
        body.clear();
        if (!text) return;
        // -1 goes with a live text, as there are no stored bytes to count, and BodyBytes reads it
        // as "no limit".
        body.length = -1;
        body.live = std::move(text);
    };
    if (auto* box = obj.as<docmodel::TextBoxData>()) {
        // A null text frees what the box held rather than dropping it.
        store(box->text);
        return 1;
    }
    // A null text removes the layout. An empty live text is kept only if the object already has a
    // layout; it does not create one.
    if (!text || text->doc().GetTextLength(nullptr, false) == 0) {
        if (!text || !obj.textLayout) {
            obj.textLayout.reset();
            return 1;
        }
    }
    if (!obj.textLayout) obj.textLayout.emplace();
    store(obj.textLayout->text);
    return 1;
}

// Clears the text but keeps the frame or layout around it. The result tells whether there was
// something to clear.
bool ReleaseObjectText(docmodel::ObjectRecord& obj) {
    docmodel::TextBody* body = nullptr;
    if (auto* box = obj.as<docmodel::TextBoxData>()) body = &box->text;
    else if (obj.textLayout) body = &obj.textLayout->text;
    if (!body) return false;
    // A length other than 0 counts as well, such as the -1 of a live text. It must be read before
    // clear.
    const bool had = !body->empty() || body->length != 0;
    body->clear();
    return had;
}

// Moves the first line out of rest: "a\nb\nc" gives "a" and leaves "b\nc". False comes back only
// when rest was already empty, so it can drive a loop. A blank line is still a line: "\n" gives an
// empty one with true, and the next call ends the loop.
bool SplitFirstLine(KWString& rest, KWString& line) {
    // A copy, because rest is overwritten while its parts are still being cut out.
    const std::u16string all(rest.View());
    const size_t lf = all.find(u'\n');
    if (lf == std::u16string::npos) {
        line = rest;
        rest = KWString();
        return !line.IsEmpty();
    }
    line = KWString(std::u16string_view(all).substr(0, lf));
    rest = KWString(std::u16string_view(all).substr(lf + 1));
    return true;
}

}  // namespace richtext
