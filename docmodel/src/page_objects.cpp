#include "docmodel/page_objects.h"

#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"

namespace docmodel {

namespace {

bool IsAnimatedPicture(const ObjectRecord& obj) {
    const auto* pic = obj.as<PictureData>();
    return pic && obj.kind == kPicture && pic->frameCount > 1 && (pic->flags & 0x10000000u);
}

// Group members count only when usable. Nesting in a file is bounded by its reader; the depth bound
// only keeps a chain built in memory safe.
void CollectIn(const ObjectChain& chain, std::vector<ObjectRecord*>& out, bool membersOnly, int depth) {
    for (const auto& owned : chain) {
        ObjectRecord* obj = owned.get();
        if (!obj || (membersOnly && !IsObjectUsable(*obj))) continue;
        if (const ObjectChain* members = GroupMembers(*obj)) {
            if (depth < 64) CollectIn(*members, out, true, depth + 1);
        } else if (IsAnimatedPicture(*obj)) {
            out.push_back(obj);
        }
    }
}

}  // namespace

ObjectRecord* NewObjectOnPage(CVelmarDoc& doc, PageRecord& page) {
    ObjectPtr obj = CreateDrawObject(page.currentLayer);
    ObjectRecord* raw = obj.get();
    if (!obj || !doc.AppendObject(page, std::move(obj))) return nullptr;
    return raw;
}

int CopyPageObjects(CVelmarDoc& doc, PageRecord& destination, const PageRecord& source,
                    std::vector<ObjectRecord*>* out) {
    if (out) out->clear();
    if (source.objects.empty()) return 0;
    if (out) out->reserve(source.objects.size());
    // Snapshot first: copying a page onto itself must not walk its own copies.
    std::vector<const ObjectRecord*> from;
    for (const auto& o : source.objects)
        if (o) from.push_back(o.get());
    int copied = 0;
    for (const ObjectRecord* src : from) {
        // The copy is finished before it is appended, so a refused or failed copy leaves no blank record.
        ObjectPtr copy = CreateDrawObject(destination.currentLayer);
        if (!copy || !CopyDrawObject(*copy, *src)) continue;
        ObjectRecord* raw = copy.get();
        if (!doc.AppendObject(destination, std::move(copy))) continue;
        if (out) out->push_back(raw);
        ++copied;
    }
    return copied;
}

int DeletePageObjects(PageRecord& page) {
    const int n = page.objectCount();
    page.objects.clear();
    return n;
}

int GetObjectsBounds(const PageRecord& page, RECT& out) {
    int n = 0;
    for (const auto& o : page.objects) {
        if (!o) continue;
        const RECT& f = o->frame;
        if (n++ == 0) {
            out = f;
        } else {
            out.left = std::min(out.left, f.left);
            out.top = std::min(out.top, f.top);
            out.right = std::max(out.right, f.right);
            out.bottom = std::max(out.bottom, f.bottom);
        }
    }
    return n;
}

uint32_t GetFrameDelay(CVelmarDoc& doc, const ObjectRecord& picture, int n) {
    const auto* pic = picture.as<PictureData>();
    if (!pic || n < 0) return 0;
    if (pic->frames) return static_cast<size_t>(n) < pic->frames->size() ? (*pic->frames)[static_cast<size_t>(n)].delay : 0;
    if (pic->frameCount > 0 && n >= pic->frameCount) return 0;
    CVelmarCacheItem* item = doc.GetBinCache().FindItem(pic->itemNumber);
    return item ? static_cast<uint32_t>(std::max(0, item->GetFrameValue(n))) : 0;
}

int CollectAnimatedPictures(CVelmarDoc& doc, int n, std::vector<ObjectRecord*>& out) {
    out.clear();
    PageRecord* slide = doc.slides().at(n);
    if (!slide) return 0;
    const int m = slide->props.master;
    if (m >= 1 && m <= doc.masters().count())
        if (PageRecord* master = doc.GetMasterPage1(m)) CollectIn(master->objects, out, false, 0);
    CollectIn(slide->objects, out, false, 0);
    return static_cast<int>(out.size());
}

}  // namespace docmodel
