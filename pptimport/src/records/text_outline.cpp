// Slide-list texts that no shape shows (a placeholder removed from the slide keeps its text there).
#include <set>

#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/text_model.h"

namespace pptimport {
namespace {

// The item's own shape is looked at before its children, so an index held by a group itself counts
// as placed too. A negative index means the shape refers to no outline text.
void CollectOutlineIndexes(const ObjectItem* item, int depth, std::set<int32_t>& out) {
    if (!item || depth > 256) return;
    if (const drawObject* shape = item->GetDrawObject(); shape && shape->OutlineIndex() >= 0)
        out.insert(shape->OutlineIndex());
    if (item->IsGroup()) {
        const auto* g = static_cast<const GroupObject*>(item);
        for (int32_t i = 0; i < g->GetChildCount(); ++i)
            CollectOutlineIndexes(g->GetChild(i), depth + 1, out);
    }
}

}  // namespace

// If the list holds texts 0, 1 and 2 and shapes refer to 0 and 2, only text 1 is returned. The
// pointers belong to the reader's text store.
std::vector<const CTextboxStr*> UnplacedOutlineTexts(const CPptDrawObjectCtrl& page) {
    std::set<int32_t> placed;
    for (int32_t i = 0; i < page.GetObjectCount(); ++i) CollectOutlineIndexes(page.GetObjectAt(i), 0, placed);
    std::vector<const CTextboxStr*> out;
    for (const CTextboxStr* t : page.Reader().Texts().TextsOf(page.GetPersistRef()))
        if (t->hasText && !placed.count(t->index)) out.push_back(t);
    return out;
}

}  // namespace pptimport
