/*
 * Turns numeric shape codes into shape classes and collects the properties, picture, vertices,
 * memo and text that belong to a shape. An ObjectItem builds its drawObject from its own code, and
 * GroupObject links items into a tree, combines values over its members and maps child rectangles
 * into its anchor. Several drawObject setters do nothing unless the shape has the class they
 * serve, so callers can offer data without checking first. Text box records are walked in file
 * order, building on the text held so far.
 */
#include "pptimport/ppt_shapes.h"

#include <cmath>
#include <limits>

#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/atoms.h"
#include "pptimport/src/record_cursor.h"

namespace pptimport {

// The first entry with the id wins. Property 385 falls back to 0xFFFFFF, but only when the set
// holds other entries; an empty set finds nothing, so a caller can still look elsewhere.
bool CParameterSet::FindValue(uint16_t id, uint32_t& value) const {
    if (entries_.empty()) return false;
    for (const auto& e : entries_)
        if (e.Id() == id) {
            value = e.value;
            return true;
        }
    if (id == 385) {
        value = 0xFFFFFF;
        return true;
    }
    return false;
}

// Single codes are matched before the ranges, and whatever neither step claims is Common: 35
// becomes a Connector, while 14 and 100 fall between the ranges and end as Common.
ShapeClass ShapeClassForCode(int32_t c) {
    auto in = [c](int a, int b) { return c >= a && c <= b; };
    switch (c) {
        case 1:
        case 3:
        case 109:
        case 120:
        case 176:
            return ShapeClass::StandardSupport;
        case 20:
            return ShapeClass::Line;
        case 75:
            return ShapeClass::PictureFrame;
        case 202:
            return ShapeClass::TextBox;
        case kGroupCode:
            return ShapeClass::Group;
        case kMemoCode:
            return ShapeClass::Memo;
        case 2560:
        case 2624:
        case 2688:
        case 2752:
            return ShapeClass::PolyLine;
        default:
            break;
    }
    if (in(32, 40)) return ShapeClass::Connector;
    if (in(189, 200)) return ShapeClass::ActionButton;
    if (c == 2 || in(4, 13) || c == 15 || c == 16 || c == 19 || in(21, 23) || in(41, 74) || in(76, 99) ||
        in(101, 108) || in(110, 119) || in(121, 135) || in(177, 188))
        return ShapeClass::Shape;
    return ShapeClass::Common;
}

drawObject::drawObject(ShapeClass cls, int32_t code) : class_(cls), code_(code) {}

// The class alone decides the kind, except for StandardSupport, where the code picks it: 109 gives
// 2 and 120 gives 4.
int32_t drawObject::GetShapeKind() const {
    switch (class_) {
        case ShapeClass::Group:
            return 0;
        case ShapeClass::Line:
            return 1;
        case ShapeClass::StandardSupport:
            if (code_ == 1 || code_ == 109) return 2;
            if (code_ == 2 || code_ == 176) return 3;
            if (code_ == 3 || code_ == 120) return 4;
            return 41;
        case ShapeClass::PictureFrame:
            return 6;
        case ShapeClass::TextBox:
            return 7;
        case ShapeClass::PolyLine:
            return 9;
        case ShapeClass::Connector:
            return 13;
        case ShapeClass::ActionButton:
            return 16;
        case ShapeClass::Shape:
            return 18;
        case ShapeClass::Memo:
            return 19;
        case ShapeClass::Common:
            return 41;
    }
    return 41;
}

// The fields this reader keeps so far; the rest of the table stays in the parameter set.
void drawObject::SetProperty(const OptEntry& e) {
    const uint16_t id = e.Id();
    if (id >= 327 && id <= 336) {
        // Ids 327 to 336 fill ten slots in order, so 330 lands in adjust_[3].
        adjust_[id - 327] = static_cast<int32_t>(e.value);
        return;
    }
    switch (id) {
        case 133:
            textWrap_ = e.value;
            break;
        case 134:
            textScale_ = e.value;
            break;
        case 260:
            if (class_ == ShapeClass::PictureFrame) pictureIndex_ = e.value;
            break;
        case 389:
            fillCrMod_ = e.value;
            break;
        case 390:
            fillBlip_ = e.value;
            break;
        case 459:
            lineWidth_ = static_cast<int32_t>(e.value);
            break;
        case 512:
            shadowType_ = static_cast<int32_t>(e.value);
            break;
        case 831:
            // The whole value is reduced to one flag, so the separate bits cannot be got back from
            // it.
            shapeBoolProps_ = e.value != 0;
            break;
        default:
            break;
    }
}

void drawObject::SetComplexData(std::u16string name) {
    if (class_ == ShapeClass::PictureFrame) pictureName_ = std::move(name);
}

void drawObject::ResolvePicture(const CPowerPointReader& reader) {
    if (class_ != ShapeClass::PictureFrame) return;
    // The old path is dropped first, so that an index of 0 or a failed lookup leaves the shape
    // without a path instead of with a stale one. The index must have been set through SetProperty
    // before this call.
    picturePath_.reset();
    if (pictureIndex_ == 0) return;
    if (const std::string* p = reader.GetPictureFilePath(static_cast<int32_t>(pictureIndex_)))
        picturePath_ = *p;
}

void drawObject::SetVertices(uint32_t count, std::span<const uint8_t> data) {
    // The first vertex list accepted is kept and later ones are ignored.
    if (class_ != ShapeClass::PolyLine || !vertices_.empty()) return;
    // Each vertex takes four bytes. The product is made in 64 bits because a count of 0x40000000
    // would wrap to 0 in 32 bits and pass the test.
    if (uint64_t(count) * 4 > data.size()) return;
    vertices_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) vertices_.push_back({I16At(data, 4 * i), I16At(data, 4 * i + 2)});
    const size_t rest = data.size() - size_t(count) * 4;
    // Bytes after the vertices are kept only when there are at least 12: three vertices in 24
    // bytes leave exactly 12, while 20 bytes leave 8, which are dropped.
    if (rest >= 12) segmentInfo_.assign(data.begin() + long(count) * 4, data.end());
}

bool drawObject::AddShapeInteraction(const Interaction& i) {
    // A shape holds at most two interactions; false tells the caller that a further one was not
    // stored.
    if (interactions_.size() >= 2) return false;
    interactions_.push_back(i);
    return true;
}

void drawObject::SetMemoString(uint16_t instance, std::u16string s) {
    if (class_ == ShapeClass::Memo && instance < 3) memo_[instance] = std::move(s);
}

void drawObject::SetMemoWords(std::span<const uint8_t> body) {
    if (class_ != ShapeClass::Memo) return;
    // Each call replaces the earlier words. At most eight are kept, and a tail shorter than four
    // bytes is dropped.
    memoWords_.clear();
    for (size_t off = 0; off + 4 <= body.size() && memoWords_.size() < 8; off += 4)
        memoWords_.push_back(U32At(body, off));
}

// The shape's own text box: the text atoms are taken as they come; a reference to an outline text
// takes that text from the page's slide list.
void drawObject::SetClientTextbox(std::span<const uint8_t> body, CPptDrawObjectCtrl& page, int32_t) {
    WalkTextbox(RecordCursor(body), page);
}

// Order matters here: a type or text atom creates text_, or an outline reference fills it, and
// style, kind and interaction records that come before that are dropped.
void drawObject::WalkTextbox(RecordCursor c, CPptDrawObjectCtrl& page) {
    while (auto r = c.Next()) {
        const Bytes b = r->body;
        switch (r->header.type) {
            case 3998:  // outline text reference: the text comes from the page's slide list
                // The same outline text can be referenced many times and is copied each time, so
                // the reader is charged for its size first. If the lookup or the charge fails,
                // text_ stays as it was.
                if (const CTextboxStr* t = page.GetTextbox(I32At(b, 0));
                    t && page.Reader().ChargeTextCopy(t->text.size() + t->styleTextProp.size()))
                    text_ = *t;
                // Taken whether or not the reference was resolved, so a pending extension does not
                // wait for a later, unrelated text box.
                if (auto ext = page.Reader().TakePendingTextExtension()) textExtensions_ = std::move(*ext);
                break;
            case 3999:
                if (!text_) text_.emplace();
                // A body too short for the type gives -1, for which UpdateTextKind leaves the kind
                // unchanged.
                text_->textType = I32At(b, 0, -1);
                text_->UpdateTextKind();
                text_->masterStyle = page.FindStyle(text_->textType, false);
                break;
            case 4000:
                if (!text_) text_.emplace();
                // Whichever of the two text atoms comes first supplies the text, since SetText and
                // SetText8 both refuse once one is set.
                text_->SetText(b);
                break;
            case 4008:
                if (!text_) text_.emplace();
                text_->SetText8(b);
                break;
            case 4001:
                if (text_) text_->styleTextProp.assign(b.begin(), b.end());
                break;
            case 4002:
                if (text_ && !b.empty()) text_->baseTextProp.assign(b.begin(), b.end());
                break;
            case 4056:
                // This and the three cases below override the kind derived from the text type; a
                // later type atom with a type that UpdateTextKind knows would replace it again.
                if (text_) text_->textKind = 8;
                break;
            case 4088:
                if (text_) text_->textKind = 7;
                break;
            case 4089:
                if (text_) text_->textKind = 5;
                break;
            case 4090:
                if (text_) text_->textKind = 6;
                break;
            case 4082:  // interactive information: its atoms count as the text box's own
                // The depth test bounds the recursion when records are nested inside one another.
                if (!c.TooDeep()) WalkTextbox(c.Child(*r), page);
                break;
            case 4083:
                if (text_ && U8At(b, 8) != 0) text_->AddInteraction(ReadInteraction(b));
                break;
            case 4063:
                // A range is accepted only while an interaction is waiting for one, so it must
                // follow the record that added the interaction.
                if (text_) text_->AddInteractionRange(I32At(b, 0), I32At(b, 4));
                break;
            default:
                break;
        }
    }
}

int32_t ObjectItem::GetMaxLineWidth(int32_t value) const {
    return shape_ ? std::max(value, shape_->GetLineWidth()) : value;
}

const std::string* ObjectItem::GetPictureRef() const {
    return shape_ ? shape_->GetPictureFileName() : nullptr;
}

void ObjectItem::CreateDrawObject() {
    // The item's code must be set before this call, because it fixes the class for the life of the
    // drawObject. Calling again discards the earlier shape with its contents.
    shape_ = std::make_unique<drawObject>(ShapeClassForCode(code), code);
    shape_->SetOwner(this);
}

const std::string* DrawingObject::GetPictureRef() const {
    return child_ ? child_->GetPictureRef() : nullptr;
}

ObjectItem* DrawingObject::GetOrCreateGroup(int32_t c) {
    // Only one child is ever made; a second request gets null and leaves the first in place.
    if (child_) return nullptr;
    if (c == kGroupCode)
        child_ = std::make_unique<GroupObject>(nullptr);
    else
        child_ = std::make_unique<ObjectItem>();
    return child_.get();
}

int32_t GroupObject::GetMaxLineWidth(int32_t value) const {
    // Starts from the group's own shape and passes the running maximum through each member, so
    // nested groups are covered too.
    int32_t v = ObjectItem::GetMaxLineWidth(value);
    for (const auto& m : members_) v = m->GetMaxLineWidth(v);
    return v;
}

ObjectItem* GroupObject::GetOrCreateGroup(int32_t c) {
    (void)c;
    // A leaf hands the request to its group.
    if (code != kGroupCode) return parent_ ? parent_->GetOrCreateGroup(c) : nullptr;
    // Each member is made as a GroupObject whatever was asked for; its own code later decides
    // whether it keeps requests or passes them up. The caller must therefore set that code before
    // asking the member for children. The returned pointer survives growth of the vector, which
    // moves only the owning pointers.
    members_.push_back(std::make_unique<GroupObject>(this));
    return members_.back().get();
}

namespace {
// anchorLo + (anchorHi - anchorLo) * (v - groupLo) / (groupHi - groupLo), truncated toward zero. A
// group space of no extent maps everything onto the anchor's start.
int32_t MapAxis(int32_t v, int32_t groupLo, int32_t groupHi, int32_t anchorLo, int32_t anchorHi) {
    if (groupHi == groupLo) return anchorLo;
    // Worked in double because the product of two 32-bit spans can overflow an integer. With a
    // group of 0 to 200 and an anchor of 100 to 400, v = 50 gives 300 * 50 / 200 = 75, so the
    // result is 175.
    const double q = (double(anchorHi) - anchorLo) * (double(v) - groupLo) / (double(groupHi) - groupLo);
    const double r = std::trunc(q) + anchorLo;
    // The result is clamped before the cast, since converting a double outside the integer's range
    // is undefined.
    if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}
}  // namespace

// Takes a rectangle from the group's own coordinates to those of its anchor, in place. Without a
// group rectangle it stays unchanged. Edges are mapped one by one, so a flipped group space gives
// swapped edges.
void GroupObject::MapChildRect(RECT& r) const {
    if (!hasGroupRect_) return;
    const RECT& g = groupRect_;
    const RECT& a = anchor_;
    r.left = MapAxis(r.left, g.left, g.right, a.left, a.right);
    r.right = MapAxis(r.right, g.left, g.right, a.left, a.right);
    r.top = MapAxis(r.top, g.top, g.bottom, a.top, a.bottom);
    r.bottom = MapAxis(r.bottom, g.top, g.bottom, a.top, a.bottom);
}

}  // namespace pptimport
