#pragma once
// The imported shapes and the shape tree of one page.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pptimport/draw_object.h"
#include "pptimport/ppt_text.h"
#include "types/wintypes.h"

namespace pptimport {

class CPowerPointReader;
class CPptDrawObjectCtrl;
class ObjectItem;
class RecordCursor;

// An item of the shape tree. A top-level object is a DrawingObject holding one child item: a plain
// ObjectItem for a simple shape, a GroupObject for a group, whose members are GroupObject nodes.
class ObjectItem {
  public:
    virtual ~ObjectItem() = default;
    virtual bool IsGroup() const { return false; }
    virtual int32_t GetMaxLineWidth(int32_t value) const;
    virtual const std::string* GetPictureRef() const;
    virtual class GroupObject* GetParentGroup() const { return nullptr; }
    virtual ObjectItem* GetOrCreateGroup(int32_t code) {
        (void)code;
        return nullptr;
    }
    virtual void SetChildAnchor(const RECT&) {}
    virtual void SetGroupRect(const RECT&) {}
    virtual void MapChildRect(RECT&) const {}

    // The shape's kind, 41 when there is no shape.
    int32_t GetObjectKind() const { return shape_ ? shape_->GetShapeKind() : 41; }
    drawObject* GetDrawObject() const { return shape_.get(); }
    void CreateDrawObject();

    int32_t code = -1;
    uint32_t shapeFlags = 0;
    uint32_t shapeId = 0;

  protected:
    std::unique_ptr<drawObject> shape_;
};

class DrawingObject : public ObjectItem {
  public:
    const std::string* GetPictureRef() const override;
    ObjectItem* GetOrCreateGroup(int32_t code) override;
    ObjectItem* Child() const { return child_.get(); }

  private:
    std::unique_ptr<ObjectItem> child_;
};

class GroupObject : public ObjectItem {
  public:
    explicit GroupObject(GroupObject* parent) : parent_(parent) {}
    bool IsGroup() const override { return true; }
    int32_t GetMaxLineWidth(int32_t value) const override;
    GroupObject* GetParentGroup() const override { return parent_; }
    ObjectItem* GetOrCreateGroup(int32_t code) override;
    void SetChildAnchor(const RECT& r) override { anchor_ = r; }
    void SetGroupRect(const RECT& r) override { groupRect_ = r, hasGroupRect_ = true; }
    void MapChildRect(RECT& r) const override;

    GroupObject* GetChild(int32_t n) const {
        return n >= 0 && n < GetChildCount() ? members_[static_cast<size_t>(n)].get() : nullptr;
    }
    int32_t GetChildCount() const { return static_cast<int32_t>(members_.size()); }
    const RECT& Anchor() const { return anchor_; }

  private:
    RECT groupRect_{};
    RECT anchor_{};
    GroupObject* parent_;
    std::vector<std::unique_ptr<GroupObject>> members_;
    bool hasGroupRect_ = false;
};

// Shape codes of the tree with a meaning of their own.
constexpr int32_t kGroupCode = 513;
constexpr int32_t kMemoCode = 528;
constexpr int32_t kPictureFrameCode = 75;

}  // namespace pptimport
