// Object texts on slides: stored bytes become a live text document, laid out at the width of the
// object's text frame and painted into it at the drawing's zoom.
#include "richtext/object_text.h"

#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/strings.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"
#include "render/draw_context.h"
#include "render/object_drawing.h"
#include "render/painter.h"
#include "render/seams.h"
#include "richtext/doc_text.h"
#include "richtext/text_storage.h"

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

bool ZObjectText::SaveXml(std::string& out) const {
    out = SaveStoredText(*doc_);
    return true;
}

void ZObjectText::Load(std::string_view stored) {
    cache_.Clear();
    LoadStoredText(*doc_, stored, &cache_, &view_);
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
        text->Load(xml);
    } else {
        const size_t n = body->length >= 0 ? std::min(body->bytes.size(), size_t(body->length)) : body->bytes.size();
        text->Load(std::string_view(reinterpret_cast<const char*>(body->bytes.data()), n));
    }
    return text;
}

int GetObjectPlainText(docmodel::CVelmarDoc& doc, const docmodel::ObjectRecord& obj, std::u16string& out,
                       int maxChars) {
    out.clear();
    const docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return 0;
    auto* live = body->isLive() ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr;
    std::unique_ptr<ZObjectText> loaded;
    if (!live) {
        loaded = LoadObjectText(&doc, obj);
        live = loaded.get();
    }
    if (!live) return 0;
    for (const ZTextEditParag* p = live->doc().first(); p; p = p->next()) {
        if (p != live->doc().first()) out += u'\n';
        out += p->chars().GetAllText();
    }
    if (maxChars >= 0 && out.size() > size_t(maxChars)) out.resize(size_t(maxChars));
    return static_cast<int>(out.size());
}

int LayoutObjectText(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, uint32_t, bool, int, POINT) {
    docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body || body->empty()) return 0;
    if (!body->isLive()) {
        std::unique_ptr<ZObjectText> text = LoadObjectText(&doc, obj);
        if (!text) return 0;
        body->bytes.clear();
        body->live = std::move(text);
        body->length = -1;
    }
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
    text.doc().SetPlainText(KWString(prompt), &text.cache(), &text.view());
    int level = 0;
    for (ZTextEditParag* p = text.doc().first(); p; p = p->next()) {
        ZParagFormat f = p->format();
        f.level = std::min(level++, ZTextDoc::kLevels - 1);
        p->SetFormatRecordRaw(f);
    }
    text.cache().Reset();
}

namespace {

// The prompt an empty placeholder text box shows on screen; null when it shows none.
std::unique_ptr<ZObjectText> PromptFor(docmodel::ObjectRecord& obj, const render::DrawContext& ctx) {
    if (obj.kind != docmodel::kTextBox || obj.placeholderKind == 0) return nullptr;
    if (ctx.flags & (render::kDrawShow | render::kDrawPrinter | render::kDrawInTable)) return nullptr;
    const bool notSlideMode = (ctx.flags & render::kDrawNotSlideMode) || (ctx.document && ctx.document->GetPageMode() != 1);
    const std::u16string prompt = GetPlaceholderDefaultText(obj.placeholderKind, notSlideMode);
    if (prompt.empty()) return nullptr;
    auto text = std::make_unique<ZObjectText>(ctx.document, &obj);
    LoadPromptText(*text, prompt);
    text->doc().virtualValue = notSlideMode ? 0 : 1;
    return text;
}

}  // namespace

void DrawTextInFrame(KPainter& p, docmodel::ObjectRecord& obj, RECT frame, render::DrawContext& ctx,
                     std::vector<CSlideObjectAction>* links) {
    if (!ctx.draw) return;
    docmodel::TextBody* body = ObjectTextBody(obj);
    if (!body) return;
    ZObjectText* live = body->isLive() ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr;
    std::unique_ptr<ZObjectText> loaded;
    if (!live) {
        loaded = body->empty() ? PromptFor(obj, ctx) : LoadObjectText(ctx.document, obj);
        live = loaded.get();
    }
    if (!live) return;
    if (frame.right < frame.left) std::swap(frame.left, frame.right);
    if (frame.bottom < frame.top) std::swap(frame.top, frame.bottom);
    const int width = ToLayoutPixels(frame.right - frame.left);
    RECT device = frame;
    ctx.draw->DocToDeviceRect(device);
    // The zoom that takes layout pixels to the device: the device width of one inch against 96.
    const double inch = ctx.draw->DocToDeviceF(static_cast<int32_t>(kUnitsPerInch));
    ZTextViewSettings& view = live->view();
    view.zoom = std::max(1, static_cast<int>(inch * 100.0 / kLayoutDpi + 0.5));
    view.dpi = GetScreenLogPixelsY(FALSE, nullptr);
    view.colourOverride = (ctx.flags & render::kDrawOverride) ? 1 : 0;
    if (view.colourOverride) view.overrideColour = render::ColorRefOf(ctx.overrideColour);
    view.blackText = (ctx.flags & render::kDrawNonColour) && !(ctx.flags & render::kDrawGreyscale) ? 1 : 0;
    // Field codes show their values while drawn; the codes come back whatever the paint did.
    std::vector<CMetaStringData> fields;
    live->doc().ExpandFields(&live->cache(), &view, fields);
    live->Layout(&p, width);
    live->doc().Paint(&p, device, nullptr, 0, 0, &live->cache(), &view);
    if (links)
        for (ZTextEditParag* para = live->doc().first(); para; para = para->next())
            para->CollectLinkRegions(*links, &live->cache(), &view);
    live->doc().RestoreFields(&live->cache(), &view, fields);
    if (!fields.empty()) live->Layout(&p, width);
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
    render::DrawTextBoxFrame(p, obj, ctx, dx, dy);
    DrawTextInFrame(p, obj, Moved(TextBoxFrame(obj), dx, dy), ctx);
}

void DrawTextObject(KPainter& p, docmodel::ObjectRecord& obj, render::DrawContext& ctx, int32_t dx, int32_t dy) {
    DrawTextInFrame(p, obj, Moved(geometry::GetObjectRect(obj), dx, dy), ctx);
}

void DrawAttachedText(KPainter& p, docmodel::ObjectRecord& obj, const RECT& frame, render::DrawContext& ctx) {
    DrawTextInFrame(p, obj, frame, ctx);
}

}  // namespace richtext
