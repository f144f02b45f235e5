#include "docmodel/records.h"

#include <algorithm>

namespace docmodel {

namespace {
ObjectPtr CloneOwned(const ObjectPtr& p) {
    return p ? std::make_unique<ObjectRecord>(*p) : nullptr;
}
}  // namespace

int GradientFill::usedStops() const {
    if (!stops) return 0;
    return std::clamp<int>(stopCount, 0, kMaxGradientStops);
}

uint16_t FillRecord::type() const {
    if (const auto* o = std::get_if<OtherFill>(&body)) return o->type;
    return static_cast<uint16_t>(body.index());
}

FillRecord FillRecord::OfType(uint16_t type) {
    FillRecord f;
    switch (type) {
        case 0:
            f.body = NoFill{};
            break;
        case 1:
            f.body = SolidFill{};
            break;
        case 2:
            f.body = TwoColorFill{};
            break;
        case 3:
            f.body = GradientFill{};
            break;
        case 4:
            f.body = PatternFill{};
            break;
        case 5:
            f.body = PictureFill{};
            break;
        default: {
            OtherFill o;
            o.type = type;
            f.body = o;
        }
    }
    return f;
}

TextBody::TextBody(const TextBody& other) {
    *this = other;
}

TextBody& TextBody::operator=(const TextBody& other) {
    if (this == &other) return *this;
    live.reset();
    bytes.clear();
    length = 0;
    if (other.isLive()) {
        std::string xml;
        if (other.live->SaveXml(xml) && !xml.empty()) {
            bytes.assign(xml.begin(), xml.end());
            length = static_cast<int32_t>(bytes.size());
        }
    } else {
        bytes = other.bytes;
        length = other.length == -1 ? 0 : other.length;
    }
    return *this;
}

void TextBody::clear() {
    live.reset();
    bytes.clear();
    length = 0;
}

TableCell::TableCell(const TableCell& other)
    : rect(other.rect),
      fill(other.fill),
      lines(other.lines),
      content(CloneOwned(other.content)),
      flags(other.flags) {}
TableCell& TableCell::operator=(const TableCell& other) {
    if (this != &other) *this = TableCell(other);
    return *this;
}
TableCell::~TableCell() = default;

GroupData::GroupData(const GroupData& other) : flagWord(other.flagWord), mainPart(other.mainPart) {
    members.reserve(other.members.size());
    for (const auto& m : other.members)
        if (m) members.push_back(std::make_unique<ObjectRecord>(*m));
}
GroupData& GroupData::operator=(const GroupData& other) {
    if (this != &other) *this = GroupData(other);
    return *this;
}
GroupData::~GroupData() = default;

ArrayData::ArrayData(const ArrayData& other)
    : templ(CloneOwned(other.templ)), grid(other.grid), cellsLeft(other.cellsLeft) {}
ArrayData& ArrayData::operator=(const ArrayData& other) {
    if (this != &other) *this = ArrayData(other);
    return *this;
}
ArrayData::~ArrayData() = default;

ActionButtonData::ActionButtonData(const ActionButtonData& other)
    : inner(CloneOwned(other.inner)), state(other.state) {}
ActionButtonData& ActionButtonData::operator=(const ActionButtonData& other) {
    if (this != &other) *this = ActionButtonData(other);
    return *this;
}
ActionButtonData::~ActionButtonData() = default;

KindData MakeKindData(uint16_t kind) {
    switch (kind) {
        case 1:
            return LineData{};
        case 2:
            return RectData{};
        case 3:
        case 4:
            return EllipseData{};
        case 6:
            return PathData{};
        case 7:
            return PolygonData{};
        case 8:
            return PictureData{};
        case 9:
            return TextData{};
        case 10:
            return GroupData{};
        case 12:
            return ArrayData{};
        case 15:
            return TextBoxData{};
        case 16:
            return DimensionData{};
        case 17:
            return ConnectorData{};
        case 18:
            return TableData{};
        case 20:
            return ActionButtonData{};
        case 21:
        case 22:
            return MediaData{};
        case 24:
            return PresetData{};
        case 25:
            return OleData{};
        case 26:
            return UnitsData{};
        default:
            return std::monostate{};
    }
}

void ObjectRecord::setKind(uint16_t k) {
    if (k != kind) areaPlain.fill(0);  // stored bytes of another kind mean nothing to this one
    kind = k;
    data = MakeKindData(k);
}

FillRecord* ObjectFill(ObjectRecord& obj) {
    return std::visit(
        [](auto& d) -> FillRecord* {
            if constexpr (requires { d.fill; }) {
                if constexpr (std::is_same_v<std::decay_t<decltype(d.fill)>, FillRecord>) return &d.fill;
            }
            return nullptr;
        },
        obj.data);
}

const FillRecord* ObjectFill(const ObjectRecord& obj) {
    return ObjectFill(const_cast<ObjectRecord&>(obj));
}

LineRecord* ObjectLine(ObjectRecord& obj) {
    return std::visit(
        [](auto& d) -> LineRecord* {
            if constexpr (requires { d.line; }) return &d.line;
            return nullptr;
        },
        obj.data);
}

ObjectChain* GroupMembers(ObjectRecord& obj) {
    auto* g = obj.as<GroupData>();
    return g ? &g->members : nullptr;
}
const ObjectChain* GroupMembers(const ObjectRecord& obj) {
    auto* g = obj.as<GroupData>();
    return g ? &g->members : nullptr;
}

}  // namespace docmodel
