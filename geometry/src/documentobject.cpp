#include "geometry/documentobject.h"

#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"

namespace geometry {

RECT DocumentObject::GetObjectRectEx() const {
    return geometry::GetObjectRect(obj_);
}

POINT DocumentObject::GetObjectCenter() const {
    return geometry::GetObjectCenter(obj_);
}

void DocumentObject::OffsetObject(int32_t dx, int32_t dy) {
    POINT delta{dx, dy};
    geometry::OffsetObject(obj_, delta);
}

void DocumentObject::UpdateObjectGeometry() {
    geometry::UpdateObjectGeometry(obj_, true, false);
}

std::vector<TransformableObject*> DocumentObject::Members() {
    members_.clear();
    std::vector<TransformableObject*> out;
    if (docmodel::ObjectChain* chain = docmodel::GroupMembers(obj_))
        for (auto& member : *chain)
            if (member) {
                members_.push_back(std::make_unique<DocumentObject>(*member));
                out.push_back(members_.back().get());
            }
    return out;
}

TransformableObject* DocumentObject::ArrayChild() {
    auto* array = obj_.as<docmodel::ArrayData>();
    if (!array || !array->templ) return nullptr;
    child_ = std::make_unique<DocumentObject>(*array->templ);
    return child_.get();
}

}  // namespace geometry
