// Text-style tables with their fallback from slide to master to document, the built-in default
// styles, placeholders and the plain texts of slides.
#include <algorithm>
#include <set>

#include "docmodel/designs.h"
#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"

namespace docmodel {

namespace {

constexpr size_t kMaxStyleEntries = 28672;

void Put16(std::array<uint8_t, 308>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::array<uint8_t, 308>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Outline text with alignment 1 or 2 and no shape-fit word gets the fit word the engine expects.
TextStyleRecord* FixUp(TextStyleRecord* style) {
    if (style && (style->para232[0] == 1 || style->para232[0] == 2) && style->para232[6] == 0)
        style->para232[6] = 1;
    return style;
}

bool IsTitleKind(int kind) { return kind == 1 || kind == 3; }
bool IsBodyKind(int kind) { return kind == 2 || kind == 4 || (kind >= 12 && kind <= 14); }

}  // namespace

uint16_t CVelmarDoc::AddStyleEntry(TextStyleTable& table, uint16_t kind, uint16_t level,
                                   const TextStyleRecord* style) {
    const size_t count = table.entries.size();
    if (count >= kMaxStyleEntries) return kNoStyle;
    if (count >= table.capacity) table.capacity = static_cast<uint16_t>((count + 16) / 16 * 16);
    table.entries.emplace_back(style ? *style : TextStyleRecord{});
    table.entries.back().textKind = kind;
    table.entries.back().level = level;
    return static_cast<uint16_t>(count);
}

TextStyleRecord* CVelmarDoc::FindStyleEntryInTable(TextStyleTable& table, int kind, int level, bool exact) {
    TextStyleRecord* first = nullptr;
    TextStyleRecord* below = nullptr;
    for (auto& e : table.entries) {
        if (e.textKind != kind) continue;
        if (e.level == level) return &e;
        if (!first) first = &e;
        if (e.level > 0 && e.level < level && (!below || e.level > below->level)) below = &e;
    }
    if (exact) return nullptr;
    return below ? below : first;
}

TextStyleRecord* CVelmarDoc::FindStyleEntryIn(PageRecord* page, int kind, int level, bool exact) {
    return FindStyleEntryInTable(page ? page->textStyles : defaultStyles_, kind, level, exact);
}

TextStyleRecord* CVelmarDoc::FindStyleEntry(int kind, int level, bool exact, PageRecord* page, bool noFallback,
                                            int& subtitleUsed) {
    if (!page) page = currentPage_;
    if (page) {
        if (TextStyleRecord* found = FindStyleEntryInTable(page->textStyles, kind, level, exact)) return FixUp(found);
        if (noFallback) return nullptr;
    }
    // Up the chain of masters; masters that name each other (only a damaged file has them) are
    // searched once each.
    std::set<const PageRecord*> searched{page};
    int asked = kind;
    for (PageRecord* p = page; p;) {
        PageRecord* master = p->props.master ? masters_.at(p->props.master - 1) : nullptr;
        if (!master || searched.count(master)) break;
        searched.insert(master);
        if (p->masterKind != 1 && IsTitlePageForm(p->pageForm) &&
            master->masterKind == 2) {
            if (asked == 1) {
                asked = 3;
            } else if (asked == 2) {
                asked = 4;
                subtitleUsed = 1;
            }
        }
        if (TextStyleRecord* found = FindStyleEntryInTable(master->textStyles, asked, level, exact))
            return FixUp(found);
        p = master;
    }
    // The deepest master falls back to the document with the kind it was asked for, then each page
    // above it with its own.
    TextStyleRecord* found = FindStyleEntryInTable(defaultStyles_, asked, level, exact);
    if (!found && asked != kind) found = FindStyleEntryInTable(defaultStyles_, kind, level, exact);
    return FixUp(found);
}

TextStyleRecord* CVelmarDoc::FindStyleEntryLevel2(int kind, int n) {
    int subtitle = 0;
    return FindStyleEntry(kind, n + 100, false, nullptr, false, subtitle);
}

int CVelmarDoc::StoreStyleEntry(PageRecord* page, int kind, int level, const TextStyleRecord& style, bool add) {
    TextStyleTable& table = page ? page->textStyles : defaultStyles_;
    if (TextStyleRecord* e = FindStyleEntryInTable(table, kind, level, true)) {
        *e = style;
        e->textKind = static_cast<uint16_t>(kind);
        e->level = static_cast<uint16_t>(level);
        return 1;
    }
    if (!add) return 0;
    return AddStyleEntry(table, static_cast<uint16_t>(kind), static_cast<uint16_t>(level), &style) == kNoStyle ? 0
                                                                                                             : 1;
}

int CVelmarDoc::SetStyleEntryData(int kind, int level, const TextStyleRecord& style) {
    PageRecord* page = currentPage_;
    PageRecord* master = page && page->props.master ? masters_.at(page->props.master - 1) : nullptr;
    for (PageRecord* p : {page, master})
        if (p && FindStyleEntryInTable(p->textStyles, kind, level, true))
            return StoreStyleEntry(p, kind, level, style, false);
    if (FindStyleEntryInTable(defaultStyles_, kind, level, true))
        return StoreStyleEntry(nullptr, kind, level, style, false);
    return 0;
}

uint16_t CVelmarDoc::AddDefaultStyleEntry(int kind, int level, const TextStyleRecord* style) {
    return AddStyleEntry(defaultStyles_, static_cast<uint16_t>(kind), static_cast<uint16_t>(level), style);
}

void CVelmarDoc::ClearStyleEntries(PageRecord* page) { (page ? page->textStyles : defaultStyles_) = TextStyleTable{}; }

void CVelmarDoc::SetDefaultTextStyles() {
    for (auto& master : masters_.pages)
        if (master->masterKind & 3) {
            BuildDefaultTextStyles(master.get());
            break;
        }
    BuildDefaultTextStyles(nullptr);
}

void CVelmarDoc::BuildDefaultTextStyles(PageRecord* page) {
    const uint16_t font = text_ ? static_cast<uint16_t>(std::max(0, text_->AddFaces({"굴림", "굴림", ""}))) : 0;
    TextStyleTable& table = page ? page->textStyles : defaultStyles_;
    table = TextStyleTable{};
    auto add = [&](int kind, int level, uint16_t size, int colour, uint16_t w226) {
        TextStyleRecord style;
        InitTextStyleRecord(style, font, size, 0, colour, 0);
        SetTextStyleParagraph(style, kind == 4 && page ? 1 : 0, 0, 100, w226, 10, 0, 0, 0);
        if (kind == 4 && page) {
            Put16(style.plain, 34, 1);
            Put32(style.plain, 36, 6 * level);
            Put32(style.plain, 40, 6 * level + 5);
        }
        AddStyleEntry(table, static_cast<uint16_t>(kind), static_cast<uint16_t>(level), &style);
    };
    if (page) {
        add(1, 0, 440, 1, 36);
        add(2, 0, 320, 2, 36);
        add(3, 0, 440, 1, 36);
        const uint16_t sizes[] = {320, 280, 240, 200, 200};
        for (int n = 0; n < 5; ++n) add(4, n, sizes[n], 2, 8);
        for (int n = 0; n < 5; ++n) add(13, n, 120, 1, 8);
        return;
    }
    add(0, 0, 180, 2, 9);
    for (int kind : {5, 6, 7, 8}) add(kind, 0, 120, 2, 36);
    for (int kind : {9, 10}) add(kind, 0, 160, 2, 36);
}

ObjectRecord* CVelmarDoc::FindTitlePlaceholder(const PageRecord& page) {
    ObjectRecord* last = nullptr;
    for (const auto& obj : page.objects) {
        if (!IsTitleKind(obj->placeholderKind)) continue;
        if (obj->kind == kTextBox) return obj.get();
        last = obj.get();
    }
    return last;
}

int CVelmarDoc::CollectBodyPlaceholders(const PageRecord& page, std::vector<ObjectRecord*>& out) {
    out.clear();
    for (const auto& obj : page.objects)
        if (IsBodyKind(obj->placeholderKind)) out.push_back(obj.get());
    return static_cast<int>(out.size());
}

ObjectRecord* FindPlaceholderInPage(const PageRecord& page, int placeholderKind, int objectKind) {
    for (const auto& obj : page.objects)
        if (obj->placeholderKind == placeholderKind && obj->kind == objectKind) return obj.get();
    return nullptr;
}

ObjectRecord* CVelmarDoc::FindMasterPlaceholder(int placeholderKind, int objectKind) {
    const PageRecord* slide = slides_.at(slides_.current);
    const PageRecord* master = slide && slide->props.master ? masters_.at(slide->props.master - 1) : nullptr;
    if (!master) return nullptr;
    if (ObjectRecord* found = FindPlaceholderInPage(*master, placeholderKind, objectKind)) return found;
    static constexpr int kPartner[] = {0, 3, 4, 1, 2};
    if (placeholderKind < 1 || placeholderKind > 4) return nullptr;
    return FindPlaceholderInPage(*master, kPartner[placeholderKind], objectKind);
}

int CVelmarDoc::FindMasterPlaceholderRect(int slide, int placeholderKind, RECT& rect, SIZE& size) {
    const PageRecord* page = slides_.at(slide);
    const PageRecord* master = page && page->props.master ? masters_.at(page->props.master - 1) : nullptr;
    if (!master) return 0;
    for (const auto& obj : master->objects) {
        if (obj->placeholderKind != placeholderKind || !IsBodyKind(placeholderKind)) continue;
        const RECT& f = obj->frame;
        rect = {std::min(f.left, f.right), std::min(f.top, f.bottom), std::max(f.left, f.right),
                std::max(f.top, f.bottom)};
        size = {master->props.width, master->props.height};
        return 1;
    }
    return 0;
}

int CVelmarDoc::GetSlideTitle(int slide, std::u16string& text, bool whole) {
    text.clear();
    const PageRecord* page = slides_.at(slide);
    const ObjectRecord* title = page ? FindTitlePlaceholder(*page) : nullptr;
    if (const auto& plain = context_->hooks.objectPlainText; title && plain) plain(*this, *title, text, whole ? -1 : 32);
    return 0;
}

int CVelmarDoc::GetSlideTitleText(int slide, std::string& text, bool whole) {
    std::u16string wide;
    const int result = GetSlideTitle(slide, wide, whole);
    text = platform::FromUtf16(wide);
    return result;
}

void CVelmarDoc::GetSlideBodyTexts(int slide, std::vector<std::u16string>& list, int) {
    list.clear();
    const PageRecord* page = slides_.at(slide);
    const auto& plain = context_->hooks.objectPlainText;
    if (!page || !plain) return;
    std::vector<ObjectRecord*> bodies;
    CollectBodyPlaceholders(*page, bodies);
    for (const ObjectRecord* obj : bodies) {
        std::u16string text;
        plain(*this, *obj, text, -1);
        if (text.size() > 1) list.push_back(std::move(text));
    }
}

int IsTitleOrBodyKind(int kind) { return kind >= 1 && kind <= 4 ? 1 : 0; }
int IsKeptTextKind(int kind) { return (kind >= 1 && kind <= 4) || (kind >= 12 && kind <= 14) ? 1 : 0; }

int CVelmarDoc::PlaceholderFontIndex(int placeholderKind) {
    int subtitle = 0;
    const TextStyleRecord* style = FindStyleEntry(placeholderKind, 0, false, nullptr, false, subtitle);
    return style ? style->fontIndex : -1;
}

}  // namespace docmodel
