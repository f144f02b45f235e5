// Which objects of the current page may be picked, and stepping through them.
#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"

namespace docmodel {

int CVelmarDoc::IsObjectPickable(ObjectRecord& obj) {
    if (obj.kind == kUnits) return 0;
    const PageRecord* page = currentPage_;
    if (!page) return 1;
    if (obj.layer >= page->layerCount) obj.layer = 0;
    const uint16_t flags = obj.layer < kMaxLayers ? page->layers[obj.layer].flags : 0;
    return flags & 0x11 ? 0 : 1;
}

int CVelmarDoc::FindObjectsInRect(const RECT& rect, std::vector<ObjectRecord*>& out, bool inside, int max) {
    out.clear();
    if (!currentPage_) return 0;
    for (auto& obj : currentPage_->objects) {
        if (static_cast<int>(out.size()) >= max) break;
        if (!IsObjectPickable(*obj)) continue;
        const RECT& f = obj->frame;
        const RECT b{std::min(f.left, f.right), std::min(f.top, f.bottom), std::max(f.left, f.right),
                     std::max(f.top, f.bottom)};
        const bool take = inside ? b.left >= rect.left && b.top >= rect.top && b.right <= rect.right &&
                                       b.bottom <= rect.bottom
                                 : b.left <= rect.right && b.right >= rect.left && b.top <= rect.bottom &&
                                       b.bottom >= rect.top;
        if (take) out.push_back(obj.get());
    }
    return static_cast<int>(out.size());
}

int CVelmarDoc::GetNextObject(ObjectRecord*& out, const ObjectRecord* obj) {
    out = nullptr;
    if (!currentPage_ || currentPage_->objects.empty()) return 0;
    ObjectChain& chain = currentPage_->objects;
    size_t from = 0;
    if (obj) {
        auto it = std::find_if(chain.begin(), chain.end(), [&](const ObjectPtr& p) { return p.get() == obj; });
        if (it == chain.end()) return 0;
        from = static_cast<size_t>(it - chain.begin()) + 1;
    }
    // After obj, then round from the page's start: the first pickable object either way.
    for (size_t n = 0; n < chain.size(); ++n) {
        ObjectRecord* candidate = chain[(from + n) % chain.size()].get();
        if (IsObjectPickable(*candidate)) {
            out = candidate;
            return 1;
        }
    }
    return 0;
}

int CVelmarDoc::GetPrevObject(ObjectRecord*& out, const ObjectRecord* obj) {
    out = nullptr;
    if (!currentPage_ || currentPage_->objects.empty()) return 0;
    ObjectChain& chain = currentPage_->objects;
    if (!obj) {
        out = chain.front().get();
        return 1;
    }
    auto it = std::find_if(chain.begin(), chain.end(), [&](const ObjectPtr& p) { return p.get() == obj; });
    if (it == chain.end()) return 0;
    for (auto back = it; back != chain.begin();) {
        --back;
        if (IsObjectPickable(**back)) {
            out = back->get();
            return 1;
        }
    }
    for (auto back = chain.rbegin(); back != chain.rend(); ++back)
        if (IsObjectPickable(**back)) {
            out = back->get();
            break;
        }
    return 1;
}

}  // namespace docmodel
