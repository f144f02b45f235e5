#pragma once
// The object the transforms work on, over a document object record: rotations, flips and moves
// reach the record itself, with its members, and each change ends in its geometry update.
#include <memory>
#include <vector>

#include "docmodel/records.h"
#include "geometry/objecttransform.h"

namespace geometry {

class DocumentObject final : public TransformableObject {
  public:
    explicit DocumentObject(docmodel::ObjectRecord& obj) : obj_(obj) {}

    int Kind() const override { return obj_.kind; }
    RECT GetObjectRectEx() const override;
    POINT GetObjectCenter() const override;
    RECT Frame() const override { return obj_.frame; }
    std::optional<ObjectTransform>& Transform() override { return obj_.transform; }
    // Honours the object's move locks, as every move of a document object does.
    void OffsetObject(int32_t dx, int32_t dy) override;
    // With its attached connectors; a group's members are updated by the transforms themselves.
    void UpdateObjectGeometry() override;
    // The adapters stay valid until the next call.
    std::vector<TransformableObject*> Members() override;
    TransformableObject* ArrayChild() override;

  private:
    docmodel::ObjectRecord& obj_;
    std::vector<std::unique_ptr<DocumentObject>> members_;
    std::unique_ptr<DocumentObject> child_;
};

}  // namespace geometry
