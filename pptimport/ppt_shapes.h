#pragma once
// The imported shapes and the shape tree of one page.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/wintypes.h"
#include "pptimport/ppt_text.h"

namespace pptimport {

class CPowerPointReader;
class CPptDrawObjectCtrl;
class ObjectItem;
class RecordCursor;

// One property of a shape's property table: id word (low 14 bits the id) and value.
struct OptEntry {
    uint16_t idWord = 0;
    uint32_t value = 0;
    uint16_t Id() const { return idWord & 0x3FFF; }
};

class CParameterSet {
  public:
    void SetTable(std::vector<OptEntry> entries) { entries_ = std::move(entries); }
    // The first entry with that id; the fill colour (385) reads as white when absent.
    bool FindValue(uint16_t id, uint32_t& value) const;
    const std::vector<OptEntry>& Entries() const { return entries_; }

  private:
    std::vector<OptEntry> entries_;
};

// The class a shape code selects; the shape classes themselves grow with the shape conversion.
enum class ShapeClass {
    Common,
    Group,
    Line,
    StandardSupport,
    PictureFrame,
    TextBox,
    PolyLine,
    Connector,
    ActionButton,
    Shape,
    Memo,
};
ShapeClass ShapeClassForCode(int32_t code);

// One imported shape with the values the conversion reads.
class drawObject {
  public:
    drawObject(ShapeClass cls, int32_t code);

    ShapeClass Class() const { return class_; }
    int32_t GetShapeKind() const;
    ObjectItem* Owner() const { return owner_; }
    void SetOwner(ObjectItem* owner) { owner_ = owner; }

    void SetParameterTable(std::vector<OptEntry> entries) { params_.SetTable(std::move(entries)); }
    const CParameterSet& GetParameterSet() const { return params_; }
    void SetProperty(const OptEntry& e);
    void ResetTextWrap() { textWrap_ = 0, textScale_ = 0; }

    void SetAnchorRect(const RECT& r) { anchor_ = r; }
    const RECT& GetAnchorRect() const { return anchor_; }

    void SetClientTextbox(std::span<const uint8_t> body, CPptDrawObjectCtrl& page, int32_t persistRef);
    const CTextboxStr* GetText() const { return text_ ? &*text_ : nullptr; }

    void SetComplexData(std::u16string name);
    const std::u16string* GetPictureName() const { return pictureName_ ? &*pictureName_ : nullptr; }
    void ResolvePicture(const CPowerPointReader& reader);
    const std::string* GetPictureFileName() const { return picturePath_ ? &*picturePath_ : nullptr; }
    void SetVertices(uint32_t count, std::span<const uint8_t> data);
    const std::vector<POINT>& Vertices() const { return vertices_; }

    bool AddShapeInteraction(const Interaction& i);
    const std::vector<Interaction>& ShapeInteractions() const { return interactions_; }
    void SetOleObjectId(uint32_t id) { oleObjectId_ = id; }
    uint32_t OleObjectId() const { return oleObjectId_; }

    void SetMemoString(uint16_t instance, std::u16string s);
    void SetMemoWords(std::span<const uint8_t> body);
    const std::u16string& MemoString(int n) const { return memo_[static_cast<size_t>(n) % 3]; }

    void SetTextExtensions(TextExtensionList list) { textExtensions_ = std::move(list); }
    const TextExtensionList& TextExtensions() const { return textExtensions_; }

    int32_t GetLineWidth() const { return lineWidth_; }
    int32_t GetShadowType() const { return shadowType_; }
    void SetShadowType(int32_t t) { shadowType_ = t; }
    uint32_t HasShapeBoolProps() const { return shapeBoolProps_; }
    uint32_t GetFillCrMod() const { return fillCrMod_; }
    uint32_t GetFillBlipIndex() const { return fillBlip_; }
    int32_t GetAdjustValue(int n) const { return adjust_[static_cast<size_t>(n) % 10]; }

  private:
    void WalkTextbox(RecordCursor c, CPptDrawObjectCtrl& page);

    ShapeClass class_;
    int32_t code_;
    ObjectItem* owner_ = nullptr;
    CParameterSet params_;
    RECT anchor_{};
    std::optional<CTextboxStr> text_;
    std::optional<std::u16string> pictureName_;
    std::optional<std::string> picturePath_;
    uint32_t pictureIndex_ = 0;
    std::vector<POINT> vertices_;
    std::vector<uint8_t> segmentInfo_;
    std::vector<Interaction> interactions_;
    uint32_t oleObjectId_ = 0;
    std::u16string memo_[3];  // author, text, initials
    std::vector<uint32_t> memoWords_;
    TextExtensionList textExtensions_;
    int32_t lineWidth_ = 9525;
    int32_t shadowType_ = 6;
    uint32_t textWrap_ = 0;
    uint32_t textScale_ = 0;
    uint32_t shapeBoolProps_ = 0;
    uint32_t fillCrMod_ = 0;
    uint32_t fillBlip_ = 0;
    int32_t adjust_[10] = {};
};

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
