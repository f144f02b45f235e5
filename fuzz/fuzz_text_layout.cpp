// Lays out and paints texts whose paragraph formats, tab tables, characters and looks come from
// arbitrary bytes, as stored texts and pasted fragments may carry them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/painter.h"
#include "richtext/text_doc.h"

namespace {

// Fixed metrics, no output: layout and painting arithmetic only.
class FixedPainter : public render::KPainter {
  public:
    // Each character is 7 wide whatever it is, so line breaks depend on counts and not on
    // installed fonts: 3 characters measure 21 by 12. The height has to agree with the ascent of
    // 10 plus the descent of 2 below.
    BOOL GetTextExtent(const char16_t*, int count, SIZE* s) override {
        *s = SIZE{7 * count, 12};
        return TRUE;
    }
    int GetTextAscent() override { return 10; }
    int GetTextDescent() override { return 2; }
    int GetTextHeight() override { return 12; }
    BOOL SelectFont(const char*, int, int, int, int, int, int) override { return TRUE; }
    void ReleaseFont() override {}
    int DrawTextWithPositions(const char16_t*, int, int, int, const RECT*, int, const KCharPositions* pos,
                              int zoom, BOOL) override {
        // Position scaling is the one piece of arithmetic kept from drawing; pos may be null and
        // is then skipped.
        if (pos) (void)ScaledPosition(*pos, 0, zoom);
        return 1;
    }
};

struct Reader {
    std::span<const uint8_t> b;
    size_t at = 0;
    // Zero past the end, so a text cut off anywhere still yields a complete set of values.
    uint8_t U8() { return at < b.size() ? b[at++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    std::span<const uint8_t> Take(size_t n) {
        // Clamped to what is left, so the span may be shorter than asked for, or empty.
        n = std::min(n, b.size() - at);
        auto s = b.subspan(at, n);
        at += n;
        return s;
    }
    bool End() const { return at >= b.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace richtext;
    Reader r{std::span<const uint8_t>(data, size)};
    // Declared before the formatter and the document, which are given its address, so it is
    // destroyed after both.
    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter(&pool);
    ZTextDoc doc(nullptr, &pool, &formatter, nullptr);
    ZTextFormatCache cache;
    ZTextViewSettings view;
    view.flags = r.U8();
    view.mode = r.U8() % 3;
    view.outline = r.U8() & 1;
    // The cast lets the wrap width be negative; the zoom below runs from 10 to 520.
    view.wrapWidth = static_cast<int16_t>(r.U16());
    view.zoom = 10 + r.U8() * 2;
    doc.tabSize = static_cast<int8_t>(r.U8());
    std::vector<UserTab> tabs(r.U8() % 24);
    for (UserTab& t : tabs) t = UserTab{static_cast<int16_t>(r.U16()), static_cast<int8_t>(r.U8())};
    doc.SetUserTabs(tabs);
    cache.area = RECT{0, 0, view.wrapWidth, 0};
    ZTextEditParag* p = doc.first();
    // The first round fills the paragraph the document already has, later ones append after it. An
    // empty input skips the loop and lays out the untouched document.
    for (int n = 0; !r.End() && n < 64; ++n) {
        if (n) p = doc.NewParag(p, nullptr, false);
        const ZParagFormat f = ZParagFormat::FromBytes(r.Take(ZParagFormat::kSize));
        p->SetFormat(f, &cache, &view, 0);
        // Has to follow SetFormat, or that call would replace the raw record.
        p->SetFormatRecordRaw(f);  // out-of-range fields as stored
        // At most 511 code units, taken as they come, so zeros and unpaired surrogates occur.
        const size_t count = r.U16() % 512;
        std::u16string text;
        for (size_t i = 0; i < count && !r.End(); ++i) text += static_cast<char16_t>(r.U16());
        p->InsertText(0, docmodel::KWString(std::u16string_view(text)), &cache, &view);
        ZCharAttrib a;
        a.SetFlags(r.U8());
        // 0 to 399.9 points.
        a.SetPointSizeTenths(r.U16() % 4000);
        ZCharFormat* look = pool.Acquire(a, ZTextColour::FromRgb(r.U8(), 0, 0), r.U8() & 1);
        // The two position values are not tied to the text length, so they may lie beyond the
        // paragraph's end.
        p->SetCharFormat(r.U8(), r.U16(), look, &cache, &view, r.U8() & 1 ? 0x05FF : 0x01, 0);
        // Gives back the reference Acquire returned, once the paragraph has been given the look.
        look->Release();
    }
    FixedPainter painter;
    cache.Reset();
    // The edits above passed no painter; this is the first layout with one, and painting follows
    // it.
    doc.FormatAll(&painter, &cache, &view, 0);
    cache.SetSelection(doc.first(), 0, 0, 3);
    doc.Paint(&painter, RECT{0, 0, 500, 500}, nullptr, 3, 4, &cache, &view);
    for (ZTextEditParag* q = doc.first(); q; q = q->next()) {
        q->Paint(&painter, nullptr, true, 0, &cache, &view, nullptr);
        std::vector<CSlideObjectAction> regions;
        q->CollectLinkRegions(regions, &cache, &view);
    }
    std::vector<CMetaStringData> fields;
    doc.ExpandFields(&cache, &view, fields);
    // Takes the list that ExpandFields filled, so the two calls must stay in this order with the
    // same list.
    doc.RestoreFields(&cache, &view, fields);
    return 0;
}
