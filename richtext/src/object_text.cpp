// Object texts on slides: stored bytes become a live text document, laid out at the width of the
// object's text frame and painted into it at the drawing's zoom.
#include "richtext/object_text.h"
#include "richtext/object_text_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "docmodel/attrib_blocks.h"
#include "docmodel/char_format.h"
#include "docmodel/object_ops.h"
#include "geometry/color.h"
#include "geometry/objecthit.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "render/gdipluspainter.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/strings.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"
#include "render/draw_context.h"
#include "render/object_drawing.h"
#include "render/painter.h"
#include "render/seams.h"
#include "richtext/doc_text.h"
#include "richtext/text_container.h"
#include "richtext/text_storage.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace richtext {

namespace {

// Document units per inch; layout pixels are at the screen's 96 per inch and 100 %.
constexpr int64_t kUnitsPerInch = 16384;
constexpr int64_t kLayoutDpi = 96;

int ToLayoutPixels(int32_t units) { return static_cast<int>(int64_t{units} * kLayoutDpi / kUnitsPerInch); }

// A text frame of the box itself: its insets when it has a frame record, else the default ones.
RECT TextBoxFrame(docmodel::ObjectRecord& obj) {
    const auto* box = obj.as<docmodel::TextBoxData>();
    const RECT r = geometry::GetObjectRect(obj);
    if (box && box->frame) return geometry::ApplyInsets(r, box->frame->insets);
    return geometry::ApplyInsets(r, geometry::DefaultInsets());
}

RECT Moved(RECT r, int32_t dx, int32_t dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

ZObjectText::ZObjectText(docmodel::CVelmarDoc* drawingDoc, const docmodel::ObjectRecord* owner)
    : pool_(std::make_unique<ZCharFormatPool>()),
      formatter_(std::make_unique<ZTextEditFormatterBreakWords>(pool_.get())) {
    // The pool is the text's own, as pages may outlive the document's engine when the document goes;
    // it reads faces through the document's working table.
    if (drawingDoc) pool_->SetFontTable(FontTableOf(*drawingDoc));
    doc_ = std::make_unique<ZTextDoc>(drawingDoc, pool_.get(), formatter_.get(), owner);
    view_.flags = 0x2;
    view_.dpi = static_cast<int32_t>(kLayoutDpi);
}

// The document goes before the pool its characters hold references in.
ZObjectText::~ZObjectText() { doc_.reset(); }

// A placeholder's text is stored against its placeholder's text style.
StoredTextStyle ZObjectText::StoredStyle() const {
    const docmodel::ObjectRecord* owner = doc_->owner();
    return StoredTextStyle{owner ? owner->placeholderKind : 0, page_};
}

bool ZObjectText::SaveXml(std::string& out) const {
    out = SaveStoredText(*doc_, StoredStyle(), &view_);
    return true;
}

void ZObjectText::Load(std::string_view stored, int fontMapping, docmodel::PageRecord* page) {
    page_ = page;
    cache_.Clear();
    LoadStoredText(*doc_, stored, &cache_, &view_, fontMapping, StoredStyle());
    cache_.Reset();
}

int ZObjectText::Layout(KPainter* painter, int width) {
    width = std::max(width, 1);
    if (view_.wrapWidth != width) {
        view_.wrapWidth = width;
        cache_.Clear();
    }
    cache_.area = RECT{0, 0, width, 0};
    cache_.Reset();
    doc_->FormatAll(painter, &cache_, &view_, 0);
    int height = 0;
    for (ZTextEditParag* p = doc_->first(); p; p = p->next()) {
        const RECT r = cache_.ParagRect(p);
        height += r.bottom - r.top;
    }
    return height;
}

docmodel::TextBody* ObjectTextBody(docmodel::ObjectRecord& obj) {
    if (auto* box = obj.as<docmodel::TextBoxData>()) return &box->text;
    if (auto* text = obj.as<docmodel::TextData>()) return &text->text;
    if (obj.textLayout) return &obj.textLayout->text;
    return nullptr;
}

const docmodel::TextBody* ObjectTextBody(const docmodel::ObjectRecord& obj) {
    return ObjectTextBody(const_cast<docmodel::ObjectRecord&>(obj));
}

std::unique_ptr<ZObjectText> LoadObjectText(docmodel::CVelmarDoc* doc, const docmodel::ObjectRecord& obj) {
    const docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return nullptr;
    auto text = std::make_unique<ZObjectText>(doc, &obj);
    if (body->isLive()) {
        std::string xml;
        body->live->SaveXml(xml);
        // Read against the styles it was written against.
        const auto* from = dynamic_cast<const ZObjectText*>(body->live.get());
        text->Load(xml, 0, from ? from->page() : nullptr);
    } else {
        const size_t n = body->length >= 0 ? std::min(body->bytes.size(), size_t(body->length)) : body->bytes.size();
        text->Load(std::string_view(reinterpret_cast<const char*>(body->bytes.data()), n));
    }
    return text;
}

int GetObjectPlainText(docmodel::CVelmarDoc& doc, const docmodel::ObjectRecord& objIn, std::u16string& out,
                       int maxChars) {
    out.clear();
    auto& obj = const_cast<docmodel::ObjectRecord&>(objIn);
    const docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return 0;
    SharedTextBorrow c(&doc);
    if (!c) return 0;
    if (LoadObjectText(obj, obj.kind != docmodel::kTextBox, *c.get(), -1) && c->GetTextDocMode() != 1)
        out = std::u16string(c->editor().GetAllTextW(false).View());
    c.Release();
    if (maxChars > 0) {
        // A title is its first line, unless that line is all but empty.
        const size_t lf = out.find(u'\n');
        if (lf != std::u16string::npos && lf > 1) out.resize(lf);
        if (out.size() > size_t(maxChars)) out.resize(size_t(maxChars));
    }
    return static_cast<int>(out.size());
}

void CharAttribFromTextAttribute(ZCharAttrib& attrib, const docmodel::TextAttribute& attr) {
    attrib.SetFaceCode(attr.fontSet);
    attrib.SetFlags(static_cast<uint16_t>(attr.flags & 0xFF));
    if (attr.size > 0) attrib.SetPointSize(attr.size / 10);
}

uint32_t CharMergeMask(uint32_t changes) {
    static constexpr std::pair<uint32_t, uint32_t> kBits[] = {
        {0x4000, 0x100},  {0x8000, 0x01},   {0x10000, 0x04},  {0x20000, 0x02},  {0x80000, 0x08},
        {0x100000, 0x10}, {0x200000, 0x20}, {0x400000, 0x40}, {0xF000000, 0x80},
    };
    uint32_t merge = 0;
    for (const auto& [change, bit] : kBits)
        if (changes & change) merge |= bit;
    return merge;
}

namespace {

const docmodel::TextAttribute* ObjectCharAttribute(const docmodel::ObjectRecord& obj) {
    if (const auto* box = obj.as<docmodel::TextBoxData>()) return box->attr ? &*box->attr : nullptr;
    return obj.textLayout ? &obj.textLayout->attr : nullptr;
}

std::optional<ZTextColour> ObjectTextColour(const docmodel::ObjectRecord& obj) {
    if (const auto* box = obj.as<docmodel::TextBoxData>()) return TextColourOf(docmodel::GetFillBaseColor(box->fill));
    if (obj.textLayout) return TextColourOf(obj.textLayout->color);
    return std::nullopt;
}

// The object's own format given to all of its live text; true when something was applied.
bool ApplyObjectFormat(ZObjectText& live, const docmodel::ObjectRecord& obj, uint32_t changes) {
    bool changed = false;
    ZTextDoc& doc = live.doc();
    ZCharFormatPool* pool = doc.pool();
    if (!pool || !pool->GetDefault()) return false;
    const docmodel::TextAttribute* attr = ObjectCharAttribute(obj);
    uint32_t merge = attr ? CharMergeMask(changes) : 0;
    if (attr && attr->size <= 0) merge &= ~uint32_t{0x100};
    if (merge) {
        ZCharAttrib a = pool->GetDefault()->GetAttrib();
        CharAttribFromTextAttribute(a, *attr);
        ZCharFormat* f = pool->Acquire(a, pool->GetDefault()->GetColour(), 0);
        doc.ApplyCharFormatAll(f, merge, &live.cache(), &live.view());
        f->Release();
        changed = true;
    }
    if (changes & 0x40000000)
        if (const std::optional<ZTextColour> colour = ObjectTextColour(obj)) {
            doc.ApplyColourAll(*colour, &live.cache(), &live.view());
            changed = true;
        }
    if (changed) {
        live.cache().Clear();
        live.cache().Reset();
    }
    return changed;
}

}  // namespace

// The paragraph bits of a change taken from the object's own paragraph block: its flag word, gaps and
// bullet fields, and bullets turned on (0x0040) or off (0x0080).
bool ApplyObjectParagraphs(ZObjectText& live, const docmodel::ObjectRecord& obj, uint32_t changes) {
    ZTextDoc& doc = live.doc();
    ParagraphBlock block;
    if (!doc.first() || !GetParagraphBlock(obj, block)) return false;
    ZParagFormat f = ZParagFormat::FromBytes(block);
    uint32_t mask = changes & (kPfFlags | kPfLineGap | kPfTopGap | kPfBottomGap | kPfBulletGroup);
    if ((changes & 0x0001) && (changes & 0x00C0)) {
        if (changes & 0x0080) {
            f.bulletType = kBulletNone;
        } else if (f.bulletType == kBulletNone) {
            f.bulletType = kBulletSymbol;
        }
        mask |= kPfBulletType;
    }
    mask &= ~uint32_t{kPfIndentPair};
    if (!mask) return false;
    doc.ApplyParagFormat(f, mask, doc.first(), doc.last(), &live.cache(), &live.view());
    return true;
}

int LayoutObjectText(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, uint32_t changes, bool, int, POINT) {
    docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return 0;
    if (!body->isLive()) {
        std::unique_ptr<ZObjectText> text = LoadObjectText(&doc, obj);
        if (!text) return 0;
        body->bytes.clear();
        body->live = std::move(text);
        body->length = -1;
    }
    if (auto* live = dynamic_cast<ZObjectText*>(body->live.get()); live && changes) {
        const bool paragraphs = ApplyObjectParagraphs(*live, obj, changes);
        // A relayout or refresh request, or any applied change, lays the text out afresh.
        if (!ApplyObjectFormat(*live, obj, changes) && (paragraphs || (changes & 0x30000000))) {
            live->cache().Clear();
            live->cache().Reset();
        }
    }
    return 1;
}

namespace {

// Read against the styles of the page the object is on.
void MakeLive(docmodel::CVelmarDoc& doc, docmodel::PageRecord& page, docmodel::ObjectRecord& obj, int fontMapping) {
    if (docmodel::TextBody* body = ObjectTextBody(obj); body && !body->empty() && !body->isLive()) {
        auto text = std::make_unique<ZObjectText>(&doc, &obj);
        const size_t n = body->length >= 0 ? std::min(body->bytes.size(), size_t(body->length)) : body->bytes.size();
        text->Load(std::string_view(reinterpret_cast<const char*>(body->bytes.data()), n), fontMapping, &page);
        body->clear();
        body->live = std::move(text);
        body->length = -1;
    }
    if (auto* table = obj.as<docmodel::TableData>())
        for (auto& cell : table->cells)
            if (cell.content) MakeLive(doc, page, *cell.content, fontMapping);
}

}  // namespace

void LayoutObjectTexts(docmodel::CVelmarDoc& doc, int fontMapping) {
    for (docmodel::PageSet* set : {&doc.slides(), &doc.masters()})
        for (auto& page : set->pages)
            if (page)
                for (docmodel::ObjectRecord* obj : docmodel::PreOrder(*page)) MakeLive(doc, *page, *obj, fontMapping);
}

int32_t LaidOutTextHeight(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& textBox) {
    if (!LayoutObjectText(doc, textBox, 0, false, -1, POINT{})) return 0;
    docmodel::TextBody* body = ObjectTextBody(textBox);
    auto* live = body && body->isLive() ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr;
    if (!live) return 0;
    const RECT outer = geometry::GetObjectRect(textBox);
    const RECT inner = TextBoxFrame(textBox);
    platform::Bitmap scratch(1, 1);
    platform::DeviceContext dc(scratch);
    KGdiPlusPainter painter(&dc, TRUE);
    // Laid out as the slide lays it out at 100 %: layout pixels of 96 to the inch.
    live->view().zoom = 100;
    const int64_t pixels = live->Layout(&painter, ToLayoutPixels(inner.right - inner.left));
    painter.ReleaseOutput();
    const int64_t insets = (int64_t{outer.bottom} - outer.top) - (int64_t{inner.bottom} - inner.top);
    return static_cast<int32_t>(std::clamp<int64_t>(pixels * kUnitsPerInch / kLayoutDpi + insets, 0, INT32_MAX / 2));
}

int ApplyParagraphFormatToText(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj,
                               const std::array<uint8_t, 40>& change) {
    if (!LayoutObjectText(doc, obj, 0, false, -1, POINT{})) return 0;
    docmodel::TextBody* body = ObjectTextBody(obj);
    auto* live = body && body->isLive() ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr;
    if (!live || !live->doc().first()) return 0;
    const uint32_t mask = static_cast<uint32_t>(change[0] | change[1] << 8) & 0x3F1E;
    const ZParagFormat f = ZParagFormat::FromBytes(change);
    live->doc().ApplyParagFormat(f, mask, live->doc().first(), live->doc().last(), &live->cache(), &live->view());
    live->cache().Clear();
    live->cache().Reset();
    return 1;
}

std::u16string GetPlaceholderDefaultText(int kind, bool notSlideMode) {
    auto field = [](std::u16string_view name) { return u"<*" + std::u16string(name) + u"*>"; };
    auto string = [](uint32_t id) { return std::u16string(platform::LoadString(id)); };
    if (!notSlideMode) {
        switch (kind) {
            case 1:
            case 3: return string(5033);
            case 2: return string(5034);
            case 4: return string(5035);
            default: return {};
        }
    }
    switch (kind) {
        case 1: return string(5023);
        case 2: return string(5024);
        case 3: return string(5025);
        case 4:
        case 13: return string(5026);
        case 5: return field(u"Header");
        case 6: return field(u"Footer");
        case 7: return field(u"DateTime");
        case 8: return field(u"SlideNumber");
        case 9: return field(u"CompanyName");
        case 10: return field(u"UserName");
        case 12: return u"노트 마스터 슬라이드 이미지";
        case 14: return u"유인물 본문";
        default: return {};
    }
}

void LoadPromptText(ZObjectText& text, std::u16string_view prompt) {
    text.Load("");
    text.doc().SetPlainText(docmodel::KWString(prompt), &text.cache(), &text.view());
    int level = 0;
    for (ZTextEditParag* p = text.doc().first(); p; p = p->next()) {
        ZParagFormat f = p->format();
        f.level = std::min(level++, ZTextDoc::kLevels - 1);
        p->SetFormatRecordRaw(f);
    }
    text.cache().Reset();
}

namespace {

constexpr uint32_t kNoPromptOutput = render::kDrawShow | render::kDrawPrinter | render::kDrawInTable;

bool NotSlideMode(const render::DrawContext& ctx) {
    if (ctx.flags & render::kDrawNotSlideMode) return true;
    if (ctx.pageMode) return ctx.pageMode != 1;
    return ctx.document && ctx.document->GetPageMode() != 1;
}

// The style block of a text style entry.
docmodel::TextAttribute StyleBlockOf(const docmodel::TextStyleRecord& s) {
    docmodel::TextAttribute a;
    a.size = static_cast<int16_t>(s.size);
    a.flags = s.value146;
    a.fontSet = s.fontIndex;
    return a;
}

// The prompt an empty placeholder shows, built in the container's editor from the placeholder's text
// styles: line k at indent level k, with the attributes of level k and the colour of level 0.
std::unique_ptr<ZObjectText> BuildPrompt(docmodel::ObjectRecord& obj, ZTextContainer& c, const render::DrawContext& ctx) {
    docmodel::CVelmarDoc* doc = c.owner();
    if (!doc || obj.placeholderKind == 0) return nullptr;
    const bool notSlideMode = NotSlideMode(ctx);
    const std::u16string text = GetPlaceholderDefaultText(obj.placeholderKind, notSlideMode);
    int subtitle = 0;
    const docmodel::TextStyleRecord* level0 =
        doc->FindStyleEntry(obj.placeholderKind, 0, false, nullptr, false, subtitle);
    if (text.empty()) return nullptr;
    // A document without text styles still shows its prompts, in the default look.
    docmodel::TextStyleRecord style0;
    if (level0) {
        style0 = *level0;
    } else {
        style0.size = 180;
        style0.para226 = 9;
        style0.para232[5] = 100;
    }
    auto prompt = std::make_unique<ZObjectText>(doc, &obj);
    c.editor().AttachObject(std::make_unique<ZTextViewObject>(&prompt->doc()), 0, 0, false, false, false);
    c.lent = prompt.get();
    if (!notSlideMode) {
        c.SetTextDocMode(1);
        c.SetEditMode(obj.placeholderKind);
    } else {
        c.SetTextDocMode(0);
    }
    ZParagFormat format = StyleParagFormat(style0);
    // A page without page form keeps the object's own paragraph look.
    if (ctx.flags & render::kDrawNoPageForm) InitParagFormat(format);
    const ZTextColour colour = TextColourOf(docmodel::GetFillBaseColor(style0.fillB));
    docmodel::KWString rest{std::u16string_view(text)}, line;
    SplitFirstLine(rest, line);
    FillContainerWithText(c, line, &format, StyleBlockOf(style0), &colour);
    ZCharAttrib attrib;
    SetCharAttribFromObjectStyle(attrib, style0);
    ZTextEditParag* last = prompt->doc().first();
    for (int level = 1; last && (!rest.IsEmpty() || level == 1); ++level) {
        if (rest.IsEmpty()) break;
        SplitFirstLine(rest, line);
        if (const docmodel::TextStyleRecord* s =
                level0 ? doc->FindStyleEntry(obj.placeholderKind, level, false, nullptr, false, subtitle) : nullptr)
            SetCharAttribFromObjectStyle(attrib, *s);
        last = AppendTextRun(c, last, format, attrib, colour, line, true, false);
        if (last)
            last->SetIndentLevel(std::min(level, ZTextDoc::kLevels - 1), c.editor().GetFormatCache(0, 0),
                                 &c.editor().view()->settings);
    }
    c.editor().ClearDirty();
    c.editor().keepLayouts = false;
    return prompt;
}

}  // namespace

COLORREF ShadowTextColour(const render::DrawContext& ctx) {
    const COLORREF c = render::ColorRefOf(ctx.overrideColour);
    if (ctx.flags & render::kDrawNonColour) {
        const int level = (GetGValue(c) + (GetRValue(c) + GetBValue(c)) / 2) / 2;
        return RGB(static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level));
    }
    // Ten steps darker; a shadow darker than that is black rather than wrapping round to light.
    geometry::PackedHls hls = geometry::RgbToHls(c);
    hls.lightness = static_cast<uint8_t>(hls.lightness > 10 ? hls.lightness - 10 : 0);
    return geometry::HlsToRgb(hls);
}

bool PrepareObjectText(KPainter*, docmodel::ObjectRecord& obj, bool attachedText, const RECT& device,
                       const RECT& at100, ZTextContainer* container, int zoom, bool borrow,
                       render::DrawContext& ctx, int& changed, int styleKind, int& prompt,
                       std::unique_ptr<ZObjectText>& promptText) {
    changed = prompt = 0;
    SharedTextBorrow borrowed(borrow ? ctx.document : nullptr);
    ZTextContainer* c = borrow ? borrowed.get() : container;
    if (!c) return false;
    c->ResetEditorLinks();
    if (!c->owner()) c->SetOwner(ctx.document);
    if (LoadObjectText(obj, attachedText, *c, styleKind)) {
        if (c->GetTextDocMode() == 1) {
            if (ctx.flags & kNoPromptOutput) return false;
            changed = 1;
        }
    } else {
        // Attached text shows no prompt.
        if (attachedText || obj.placeholderKind == 0 || (ctx.flags & kNoPromptOutput)) return false;
        promptText = BuildPrompt(obj, *c, ctx);
        if (!promptText) return false;
        changed = prompt = 1;
    }
    RECT placed = device;
    placed.left += ctx.originX;
    placed.right += ctx.originX;
    placed.top += ctx.originY;
    placed.bottom += ctx.originY;
    const int width100 = at100.right - at100.left;
    c->PlaceEditor(placed, &width100, true, true);
    (void)zoom;
    return true;
}

int TakeTextFromEditor(docmodel::ObjectRecord& obj, ZObjectText& text) {
    RECT* box = nullptr;
    RECT frame{};
    uint16_t insetFlags = 0;
    if (auto* data = obj.as<docmodel::TextBoxData>()) {
        if (!data->frame) data->frame.emplace();
        box = &data->frame->textBox;
        frame = TextBoxFrame(obj);
        insetFlags = data->frame->insets.flags;
    } else if (obj.textLayout) {
        box = &obj.textLayout->laidOut;
        frame = geometry::GetTextFrameRect(obj);
        insetFlags = obj.textLayout->insets.flags;
    }
    const ZTextEditParag* first = text.doc().first();
    if (!box || !first) return 0;
    int width = 0, height = 0;
    for (const ZTextEditParag* p = first; p; p = p->next()) {
        const RECT r = text.cache().ParagRect(p);
        width = std::max<int>(width, r.right - r.left);
        height += r.bottom - r.top;
    }
    auto toUnits = [](int px) { return static_cast<int32_t>(int64_t{px} * kUnitsPerInch / kLayoutDpi); };
    const bool empty = text.doc().GetTextLength(nullptr, false) == 0;
    // A frame whose margins exceed its object is inverted, and its signed size keeps a centred text
    // centred on the object; a flipped object's frame counts by its magnitude.
    const RECT outer = geometry::GetObjectRect(obj);
    const auto span = [](int32_t from, int32_t to, int32_t a, int32_t b) { return to >= from ? b - a : a - b; };
    *box = docmodel::PlaceLaidOutText(span(outer.left, outer.right, frame.left, frame.right),
                                      span(outer.top, outer.bottom, frame.top, frame.bottom),
                                      toUnits(width), toUnits(height), first->format().flags, insetFlags, empty);
    return 1;
}

// The insets whose pending fit the text's next layout applies, if any.
docmodel::InsetBlock* PendingFitInsets(docmodel::ObjectRecord& obj) {
    docmodel::InsetBlock* insets = nullptr;
    if (auto* box = obj.as<docmodel::TextBoxData>()) {
        if (box->frame) insets = &box->frame->insets;
    } else if (obj.textLayout && !obj.textLayout->text.empty()) {
        insets = &obj.textLayout->insets;
    }
    return insets && (insets->flags & 0x10) ? insets : nullptr;
}

void ApplyPendingTextAutoSize(docmodel::ObjectRecord& obj, ZObjectText& text) {
    docmodel::InsetBlock* insets = PendingFitInsets(obj);
    if (!insets) return;
    if (insets->flags & 0x04) {
        TakeTextFromEditor(obj, text);
        geometry::FitObjectToText(obj);
    }
    insets->flags = static_cast<uint16_t>(insets->flags & ~0x10);
}

bool MakeObjectRegion(docmodel::ObjectRecord& objIn, platform::Region& out, docmodel::CVelmarDoc* doc,
                      const geometry::CVelmarDraw& draw, POINT point, uint32_t hitMode,
                      docmodel::ObjectRecord** hit) {
    docmodel::ObjectRecord* target = &objIn;
    if (objIn.kind == docmodel::kGroup) {
        if (!doc) return false;
        if (const docmodel::ObjectChain* members = docmodel::GroupMembers(objIn))
            for (const docmodel::ObjectPtr& m : *members) {
                if (!m) continue;
                const bool isHit = m->kind == docmodel::kGroup
                                       ? geometry::HitTestGroup(*doc, draw, m.get(), point, hitMode) != nullptr
                                       : geometry::HitTestObject(*doc, draw, *m, point, hitMode) != 0;
                if (isHit) target = m.get();
            }
    }
    if (hit) *hit = target;
    RECT extent{}, frame{};
    if (auto* box = target->as<docmodel::TextBoxData>()) {
        if (!box->frame) return false;
        extent = box->frame->textBox;
        frame = TextBoxFrame(*target);
    } else if (target->textLayout) {
        extent = target->textLayout->laidOut;
        frame = geometry::GetTextFrameRect(*target);
    } else {
        return false;
    }
    draw.DocToDeviceRect(frame);
    const int l = draw.DocToDevice(extent.left), t = draw.DocToDevice(extent.top);
    const int r = draw.DocToDevice(extent.right), b = draw.DocToDevice(extent.bottom);
    const double hw = (frame.right - frame.left) / 2, hh = (frame.bottom - frame.top) / 2;
    std::array<POINT, 4> corners{};
    const double xs[4] = {l - hw, r - hw, r - hw, l - hw}, ys[4] = {t - hh, t - hh, b - hh, b - hh};
    const int rotation = target->transform ? target->transform->rotation : 0;
    // Any turn moves the region, whichever way it goes.
    const double a = rotation * 0.0017453288888888891;
    for (size_t i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        if (rotation != 0) {
            const double nx = x * std::cos(a) + y * std::sin(a) + 0.5, ny = y * std::cos(a) - x * std::sin(a) + 0.5;
            x = static_cast<int>(nx);
            y = static_cast<int>(ny);
        }
        corners[i] = POINT{static_cast<int32_t>(x + hw) + frame.left, static_cast<int32_t>(y + hh) + frame.top};
    }
    out = platform::Region::Polygon(corners.data(), 4, 1);
    return true;
}

namespace {

// Lays a text out in its frame, carrying out a pending fit to it, and paints it unless `paint` is off.
void LayOutTextInFrame(KPainter& p, docmodel::ObjectRecord& obj, RECT frame, render::DrawContext& ctx,
                       std::vector<CSlideObjectAction>* links, bool paint) {
    if (!ctx.draw || !ObjectTextBody(obj)) return;
    if (frame.right < frame.left) std::swap(frame.left, frame.right);
    if (frame.bottom < frame.top) std::swap(frame.top, frame.bottom);
    const bool attached = obj.kind != docmodel::kTextBox && obj.kind != docmodel::kText;
    RECT device = frame;
    ctx.draw->DocToDeviceRect(device);
    const RECT at100{0, 0, ToLayoutPixels(frame.right - frame.left), 0};
    int changed = 0, prompt = 0;
    std::unique_ptr<ZObjectText> promptText, loaded;
    ZObjectText* live = nullptr;
    SharedTextBorrow borrowed(ctx.document);
    ZTextContainer* c = borrowed.get();
    if (c) {
        if (PrepareObjectText(&p, obj, attached, device, at100, c, 100, false, ctx, changed, -1, prompt, promptText))
            live = c->lent;
    } else if (docmodel::TextBody* body = ObjectTextBody(obj); body && !body->empty()) {
        // Without a document there is no container to borrow: the text is read for this drawing.
        live = body->isLive() ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr;
        if (!live) {
            loaded = LoadObjectText(nullptr, obj);
            live = loaded.get();
        }
    }
    if (!live) return;
    const int width = at100.right;
    // The zoom that takes layout pixels to the device: the device width of one inch against 96.
    const double inch = ctx.draw->DocToDeviceF(static_cast<int32_t>(kUnitsPerInch));
    ZTextViewSettings& view = live->view();
    // A text that sizes its object to itself without keeping the width keeps its lines whole.
    const uint32_t wrapFlag = ObjectTextWraps(obj) ? 0x2 : 0;
    if ((view.flags & 0x2) != wrapFlag) {
        view.flags = (view.flags & ~uint32_t{0x2}) | wrapFlag;
        live->cache().Clear();
    }
    view.zoom = std::max(1, static_cast<int>(inch * 100.0 / kLayoutDpi + 0.5));
    view.dpi = GetScreenLogPixelsY(FALSE, nullptr);
    // The text lies on its object's colour, as colour output shows it (a palette colour through the
    // document palette); shadow and emboss copies take their colours from it.
    if (ctx.document) {
        render::DrawContext colourOutput;
        colourOutput.draw = ctx.draw;
        colourOutput.document = ctx.document;
        view.background = view.defaultBackground = render::ResolveColorRef(
            ctx.document->ResolveObjectColour(obj, nullptr), &colourOutput, render::kUsageText);
    }
    view.colourOverride = (ctx.flags & render::kDrawOverride) ? 1 : 0;
    if (view.colourOverride) view.overrideColour = ShadowTextColour(ctx);
    view.blackText = (ctx.flags & render::kDrawNonColour) && !(ctx.flags & render::kDrawGreyscale) ? 1 : 0;
    view.scheme = ctx.scheme;
    // Field codes show their values while drawn; the codes come back whatever the paint did.
    std::vector<CMetaStringData> fields;
    view.pageFields = ctx.pageFields;
    live->doc().ExpandFields(&live->cache(), &view, fields);
    view.pageFields = nullptr;
    live->Layout(&p, width);
    if (!prompt) ApplyPendingTextAutoSize(obj, *live);
    if (paint) live->doc().Paint(&p, device, nullptr, 0, 0, &live->cache(), &view);
    if (links && paint)
        for (ZTextEditParag* para = live->doc().first(); para; para = para->next())
            para->CollectLinkRegions(*links, &live->cache(), &view);
    live->doc().RestoreFields(&live->cache(), &view, fields);
    if (!fields.empty()) live->Layout(&p, width);
    view.colourOverride = 0;
    view.scheme = nullptr;
}

}  // namespace

void DrawTextInFrame(KPainter& p, docmodel::ObjectRecord& obj, RECT frame, render::DrawContext& ctx,
                     std::vector<CSlideObjectAction>* links) {
    LayOutTextInFrame(p, obj, frame, ctx, links, true);
}

bool TextLinksNeedLayout(docmodel::ObjectRecord& obj) {
    const docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return false;
    if (PendingFitInsets(obj)) return true;
    if (body->isLive()) {
        auto* live = dynamic_cast<ZObjectText*>(body->live.get());
        return !live || live->doc().links().count() > 0;
    }
    // A stored text's links come only from its link sets.
    const std::string_view stored(reinterpret_cast<const char*>(body->bytes.data()), body->bytes.size());
    return stored.find("HLS") != std::string_view::npos;
}

int CollectObjectTextLinks(KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx,
                           std::vector<CSlideObjectAction>& out) {
    const docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return 0;
    const size_t before = out.size();
    DrawTextInFrame(p, obj, obj.kind == docmodel::kTextBox ? TextBoxFrame(obj) : geometry::GetObjectRect(obj), ctx, &out);
    return static_cast<int>(out.size() - before);
}

void DrawTextBoxObject(KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy,
                       int, int) {
    // A box still to be fitted to its text is fitted before anything of it is drawn: else its frame,
    // and the shadow pass drawn first of all, keep the size it had before.
    const auto* box = obj.as<docmodel::TextBoxData>();
    if (box && box->frame && (box->frame->insets.flags & 0x14) == 0x14)
        LayOutTextInFrame(p, obj, Moved(TextBoxFrame(obj), dx, dy), ctx, nullptr, false);
    render::DrawTextBoxFrame(p, obj, ctx, dx, dy);
    DrawTextInFrame(p, obj, Moved(TextBoxFrame(obj), dx, dy), ctx);
}

namespace {

// The line cut into pieces that fit `width`, at blanks where there are any (a word longer than the
// width is cut where it no longer fits), so that no part of a long line is drawn outside its box.
std::vector<std::u16string_view> WrapPlainLine(KPainter& p, std::u16string_view line, int width) {
    std::vector<std::u16string_view> out;
    const auto fits = [&](std::u16string_view s) {
        SIZE size{};
        p.GetTextExtent(s.data(), static_cast<int>(s.size()), &size);
        return size.cx <= width;
    };
    while (!line.empty() && width > 0 && !fits(line)) {
        size_t cut = 0, lastBlank = 0;
        for (size_t n = 1; n <= line.size() && fits(line.substr(0, n)); ++n) {
            cut = n;
            if (line[n - 1] == u' ') lastBlank = n;
        }
        if (lastBlank > 0) cut = lastBlank;
        cut = std::max<size_t>(cut, 1);
        out.push_back(line.substr(0, cut));
        line.remove_prefix(cut);
        while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
    }
    out.push_back(line);
    return out;
}

}  // namespace

int DrawPlainTextLines(KPainter& p, const std::string& faceAnsi, int sizeTenths, std::u16string_view text,
                       const RECT& rect, int pitch, UINT flags, bool draw, bool wrap) {
    const int pixels = static_cast<int>(p.GetDpi() * sizeTenths / 720.0 + 0.5);
    p.SelectFont(faceAnsi.c_str(), -pixels, 0, 100, 100, 0, 0);
    std::vector<std::u16string_view> shown;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(u'\n', start), text.size());
        const std::u16string_view line = text.substr(start, end - start);
        if (wrap)
            for (std::u16string_view piece : WrapPlainLine(p, line, rect.right - rect.left)) shown.push_back(piece);
        else
            shown.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    const int lines = static_cast<int>(shown.size());
    const int total = lines * pitch;
    const int height = rect.bottom - rect.top;
    int top = rect.top;
    if (flags & 4) top += (height - total - pixels + pitch) / 2;
    else if (flags & 8) top += height - total - pixels + pitch;
    for (std::u16string_view line : shown) {
        const RECT measureBox{rect.left, 0, rect.right, 100000};
        SIZE size{};
        p.MeasureTextInBox(line.data(), static_cast<int>(line.size()), &measureBox, &size);
        const RECT box{rect.left, top, rect.right, top + size.cy};
        if (draw && !line.empty()) p.DrawTextInBox(line.data(), static_cast<int>(line.size()), &box, static_cast<int>(flags));
        // Each line starts a little below the one before.
        top = box.bottom + 4;
    }
    p.ReleaseFont();
    return lines;
}

void DrawTextPlaceholderBox(KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!ctx.draw) return;
    RECT r = Moved(geometry::GetObjectRect(obj), dx, dy);
    ctx.draw->DocToDeviceRect(r);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const auto* text = obj.as<docmodel::TextData>();
    const COLORREF colour = text ? render::ColorRefOf(docmodel::GetFillBaseColor(text->fill)) : 0;
    p.PushPen(platform::PS_SOLID, 1, colour, 0);
    p.PushNullBrush();
    p.Rectangle(&r);
    p.PopPen();
    p.PopBrush();
}

void DrawTextObject(KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* data = obj.as<docmodel::TextData>();
    if (!data || !ctx.draw) return;
    const docmodel::TextBody& body = data->text;
    if (body.isLive()) {
        // A simple text made live by the engine draws as rich text.
        DrawTextInFrame(p, obj, Moved(geometry::GetObjectRect(obj), dx, dy), ctx);
        return;
    }
    if (body.length <= 0 || body.bytes.empty()) return;
    // The face of the style block, or the default face at 12 points.
    std::string face = platform::FromUtf16(u"굴림", platform::CodePage::Ansi);
    int tenths = 120;
    if (data->attr) {
        if (data->attr->size > 0) tenths = data->attr->size;
        if (ctx.document)
            if (docmodel::DocTextServices* services = ctx.document->textServices()) {
                const std::string utf8 = services->FacesOf(0, data->attr->fontSet)[0];
                if (!utf8.empty())
                    face = platform::FromUtf16(platform::ToUtf16(utf8, platform::CodePage::Utf8), platform::CodePage::Ansi);
            }
    }
    const int pixels = static_cast<int>(p.GetDeviceCaps(platform::LOGPIXELSY) * tenths / 720.0 + 0.5);
    RECT rect = Moved(geometry::GetObjectRect(obj), dx, dy);
    ctx.draw->DocToDeviceRect(rect);
    if (pixels < 4) {
        DrawTextPlaceholderBox(p, obj, ctx, dx, dy);
        return;
    }
    const COLORREF colour = (ctx.flags & render::kDrawOverride) ? ShadowTextColour(ctx)
                                                                : render::ColorRefOf(docmodel::GetFillBaseColor(data->fill));
    p.SetBkMode(1);
    p.SetTextColor(colour);
    const size_t n = std::min(body.bytes.size(), static_cast<size_t>(body.length));
    std::u16string text = DecodeStoredPlainText(std::string_view(reinterpret_cast<const char*>(body.bytes.data()), n));
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    std::erase(text, u'\r');
    DrawPlainTextLines(p, face, tenths, text, rect, static_cast<int>(pixels * 1.1), 0, true);
}

void DrawAttachedText(KPainter& p, docmodel::ObjectRecord& obj, const RECT& frame, render::DrawContext& ctx) {
    DrawTextInFrame(p, obj, frame, ctx);
}

}  // namespace richtext
