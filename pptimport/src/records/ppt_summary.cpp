/*
 * Flattens a page's tree of drawing objects into a shape count, a shape list and a list of texts.
 * These three share one depth-first walk that hands each leaf to a callback and goes through
 * groups without reporting the groups themselves. The sound test stands apart and looks only at
 * one shape's interactions.
 */
#include "pptimport/ppt_summary.h"

namespace pptimport {
namespace {

template <typename Visit>
void ForEachShape(const ObjectItem* item, int depth, Visit&& visit) {
    // The depth limit bounds the recursion; whatever is nested deeper is left out without an
    // error.
    if (!item || depth > 256) return;
    // Both tests are needed: a GroupObject whose code is not kGroupCode is a leaf and must be
    // visited.
    if (item->IsGroup() && item->code == kGroupCode) {
        const auto* g = static_cast<const GroupObject*>(item);
        for (int32_t i = 0; i < g->GetChildCount(); ++i) ForEachShape(g->GetChild(i), depth + 1, visit);
        return;
    }
    visit(*item);
}

// Paragraph breaks as "\n", without a break at the end.
std::u16string ProbeText(std::u16string t) {
    // "a\rb\r\r" becomes "a\nb".
    for (char16_t& c : t)
        if (c == u'\r') c = u'\n';
    while (!t.empty() && t.back() == u'\n') t.pop_back();
    return t;
}

}  // namespace

int32_t CountShapes(const CPptDrawObjectCtrl& page) {
    int32_t n = 0;
    for (int32_t i = 0; i < page.GetObjectCount(); ++i)
        ForEachShape(page.GetObjectAt(i), 0, [&](auto&) { ++n; });
    return n;
}

// The pointers are borrowed from the page's objects and must not outlive them.
std::vector<const ObjectItem*> PageShapes(const CPptDrawObjectCtrl& page) {
    std::vector<const ObjectItem*> out;
    for (int32_t i = 0; i < page.GetObjectCount(); ++i)
        ForEachShape(page.GetObjectAt(i), 0, [&](const ObjectItem& item) { out.push_back(&item); });
    return out;
}

bool PlaysSound(const drawObject& shape) {
    for (const Interaction& i : shape.ShapeInteractions())
        if (i.soundId != 0 || i.action == kActionMedia) return true;
    return false;
}

std::vector<std::u16string> PageTexts(const CPptDrawObjectCtrl& page) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < page.GetObjectCount(); ++i)
        ForEachShape(page.GetObjectAt(i), 0, [&](const ObjectItem& item) {
            const drawObject* shape = item.GetDrawObject();
            const CTextboxStr* text = shape ? shape->GetText() : nullptr;
            if (!text || !text->hasText) return;
            out.push_back(ProbeText(text->text));
        });
    for (const CTextboxStr* t : UnplacedOutlineTexts(page)) out.push_back(ProbeText(t->text));
    return out;
}

}  // namespace pptimport
