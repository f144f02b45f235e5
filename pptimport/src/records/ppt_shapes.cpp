#include "pptimport/ppt_shapes.h"

#include <cmath>
#include <limits>

#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/atoms.h"
#include "pptimport/src/records/record_cursor.h"

namespace pptimport {

int32_t ObjectItem::GetMaxLineWidth(int32_t value) const {
    return shape_ ? std::max(value, shape_->GetLineWidth()) : value;
}

const std::string* ObjectItem::GetPictureRef() const {
    return shape_ ? shape_->GetPictureFileName() : nullptr;
}

void ObjectItem::CreateDrawObject() {
    shape_ = CreateShapeObject(code);
    shape_->SetOwner(this);
}

const std::string* DrawingObject::GetPictureRef() const {
    return child_ ? child_->GetPictureRef() : nullptr;
}

ObjectItem* DrawingObject::GetOrCreateGroup(int32_t c) {
    if (child_) return nullptr;
    if (c == kGroupCode)
        child_ = std::make_unique<GroupObject>(nullptr);
    else
        child_ = std::make_unique<ObjectItem>();
    return child_.get();
}

int32_t GroupObject::GetMaxLineWidth(int32_t value) const {
    int32_t v = ObjectItem::GetMaxLineWidth(value);
    for (const auto& m : members_) v = m->GetMaxLineWidth(v);
    return v;
}

ObjectItem* GroupObject::GetOrCreateGroup(int32_t c) {
    (void)c;
    // A leaf hands the request to its group.
    if (code != kGroupCode) return parent_ ? parent_->GetOrCreateGroup(c) : nullptr;
    members_.push_back(std::make_unique<GroupObject>(this));
    return members_.back().get();
}

namespace {
// anchorLo + (anchorHi - anchorLo) * (v - groupLo) / (groupHi - groupLo), truncated toward zero. A
// group space of no extent maps everything onto the anchor's start.
int32_t MapAxis(int32_t v, int32_t groupLo, int32_t groupHi, int32_t anchorLo, int32_t anchorHi) {
    if (groupHi == groupLo) return anchorLo;
    const double q = (double(anchorHi) - anchorLo) * (double(v) - groupLo) / (double(groupHi) - groupLo);
    const double r = std::trunc(q) + anchorLo;
    if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}
}  // namespace

void GroupObject::MapChildRect(RECT& r) const {
    if (!hasGroupRect_) return;
    const RECT& g = groupRect_;
    // A group turned by a quarter stores its anchor turned, as a single shape does: its members lie in
    // the swapped rectangle, which the turn then brings back onto the anchor.
    const drawObject* self = GetDrawObject();
    const RECT a = self ? SwapRectForRotation(anchor_, NormalizeAngle(self->GetRotation())) : anchor_;
    r.left = MapAxis(r.left, g.left, g.right, a.left, a.right);
    r.right = MapAxis(r.right, g.left, g.right, a.left, a.right);
    r.top = MapAxis(r.top, g.top, g.bottom, a.top, a.bottom);
    r.bottom = MapAxis(r.bottom, g.top, g.bottom, a.top, a.bottom);
}

}  // namespace pptimport
