// Type numbers to geometry classes, default adjust values, part counts and the shading of groups.
#include <cmath>
#include <initializer_list>

#include "geometry/presetshape.h"
#include "preset_impl.h"

namespace geometry {

using preset::Between;
using preset::In;

PresetClass PresetShapeClass(int type) {
    if (Between(type, 1, 13) || In(type, {15, 55, 56, 58, 59, 60}) || Between(type, 66, 72) ||
        Between(type, 76, 83) || In(type, {89, 90, 92, 94}) || Between(type, 109, 113) ||
        Between(type, 117, 121) || Between(type, 125, 128) || In(type, {176, 177, 182, 187}))
        return PresetClass::kBasic;
    if (In(type, {16, 19, 21, 22, 23, 53, 54, 57, 64, 65, 73, 74, 91, 93}) || Between(type, 84, 88) ||
        Between(type, 95, 99) || Between(type, 101, 105) || In(type, {107, 108}) || Between(type, 114, 116) ||
        Between(type, 122, 124) || Between(type, 129, 135) || Between(type, 183, 186) || type == 188)
        return PresetClass::kGroup;
    if (Between(type, 41, 52) || Between(type, 61, 63) || type == 106 || Between(type, 178, 181))
        return PresetClass::kCallout;
    return PresetClass::kNone;
}

int GetPresetShapeDefaultAdjusts(int type, PresetAdjusts& block) {
    block.fill(0);
    auto set = [&block](std::initializer_list<int32_t> values) {
        int i = 0;
        for (int32_t v : values) block[static_cast<size_t>(i++)] = v;
        return i;
    };
    constexpr int32_t kMinus90 = static_cast<int32_t>(0xFFA60000u);
    constexpr int32_t k180 = 0xB40000;
    if (In(type, {2, 176})) return set({4000});
    if (In(type, {5, 127, 128, 184})) return set({10800});
    if (In(type, {7, 8, 9, 11})) return set({5000});
    if (type == 10) return set({6000});
    if (In(type, {13, 67})) return set({16600, 5500});
    if (In(type, {15, 55})) return set({16000});
    if (type == 16) return set({5500});
    if (type == 19) return set({kMinus90});
    if (In(type, {21, 185, 186})) return set({3600});
    if (In(type, {22, 23, 183})) return set({5400});
    if (In(type, {41, 44, 47, 50})) return set({-8288, 24200, -3600});
    if (In(type, {42, 45, 48, 51})) return set({-10088, 24200, -3600});
    if (In(type, {43, 46, 49, 52})) return set({0, 24200, -7200, 21800, 25000});
    if (type == 53) return set({5400, 2600});
    if (type == 54) return set({5400, 19000});
    if (In(type, {57, 97, 98})) return set({2700});
    if (In(type, {58, 59, 60, 92})) return set({2600});
    if (In(type, {61, 62, 63, 106})) return set({700, 27000, 14400});
    if (In(type, {64, 188})) return set({2800, 10800, 0});
    if (type == 65) return set({18900});
    if (In(type, {66, 68})) return set({5000, 5500});
    if (In(type, {69, 70})) return set({5000, 5000});
    if (type == 76) return set({6500, 8500, 4300});
    if (In(type, {77, 79, 81, 82})) return set({5400, 5000, 3600, 8000});
    if (In(type, {78, 80})) return set({14000, 5000, 18000, 8000});
    if (type == 83) return set({5000, 8000, 2500, 9000});
    if (type == 84) return set({2700});
    if (In(type, {85, 86})) return set({1900});
    if (In(type, {87, 88})) return set({1900, 10800});
    if (In(type, {89, 90})) return set({9300, 18000, 6000});
    if (type == 91) return set({15078, 2900});
    if (type == 93) return set({16200, 5400});
    if (type == 94) return set({16000, 5000});
    if (type == 95) return set({k180, 5400});
    if (type == 96) return set({17600});
    if (type == 99) return set({k180, 0, 5000});
    if (In(type, {102, 105})) return set({13000, 19400, 14400});
    if (In(type, {103, 104})) return set({13000, 19400, 7200});
    if (type == 107) return set({5400, 5400, 18900});
    if (type == 108) return set({5400, 16200, 2700});
    if (In(type, {111, 117, 118, 119, 121})) return set({4320});
    if (type == 112) return set({2590});
    if (type == 113) return set({4270});
    if (type == 177) return set({17280});
    if (Between(type, 178, 181)) return set({-3600, 25000, 19000, 25000});
    if (type == 182) return set({6500, 8500, 6000});
    if (type == 187) return set({8000});
    return 0;
}

CBasicShapeObj::CBasicShapeObj(int type, const std::array<int32_t, 4>& points, const int32_t* adjusts)
    : type_(type), x1_(points[0]), y1_(points[1]), x2_(points[2]), y2_(points[3]) {
    if (adjusts)
        for (size_t i = 0; i < adjust_.size(); ++i) adjust_[i] = adjusts[i];
}

namespace {

preset::Box MakeBox(const CBasicShapeObj& s) {
    // The box is one unit smaller than the span of the points; mirrored points give negative sizes.
    return {int64_t{s.x2()} - s.x1() - 1, int64_t{s.y2()} - s.y1() - 1, s.adjusts()};
}

}  // namespace

int CBasicShapeObj::BuildOutline(int /*part*/, PresetOutline& out) const {
    out = {};
    return preset::BuildBasicOutline(type_, MakeBox(*this), out);
}

bool CBasicGroupShapeObj::HasShadedParts() const {
    return In(type_, {16, 22, 53, 54, 65, 84, 96, 97, 98, 102, 103, 104, 105, 107, 108});
}

int CBasicGroupShapeObj::GetPartCount() const {
    if (type_ == 16) return 3;
    if (In(type_, {22, 65, 102, 103, 104, 105, 132, 133})) return 2;
    if (In(type_, {53, 54, 84, 97, 98, 107, 108})) return 5;
    if (type_ == 96) return 4;
    if (In(type_, {19,  21,  23,  57,  64,  73,  74,  85,  86,  87,  88,  91,  93,  95,  99,  101,
                   114, 115, 116, 122, 123, 124, 129, 130, 131, 134, 135, 183, 184, 185, 186, 188}))
        return 1;
    return 0;
}

int CBasicGroupShapeObj::BuildOutline(int part, PresetOutline& out) const {
    out = {};
    return preset::BuildGroupOutline(type_, part, MakeBox(*this), out);
}

int16_t CBasicGroupShapeObj::GetPartShade(int part) const {
    switch (type_) {
        case 16:
            return part == 1 ? 228 : part == 2 ? -72 : 128;
        case 22:
            return part == 1 ? 228 : 128;
        case 53:
        case 54:
            return part == 3 || part == 4 ? -22 : 128;
        case 65:
            return part == 1 ? 28 : 128;
        case 84: {
            constexpr int16_t kBevel[] = {178, 228, 28, -272};
            return part >= 0 && part < 4 ? kBevel[part] : 128;
        }
        case 96:
            return part == 1 || part == 2 ? 28 : 128;
        case 97:
        case 98:
            return part == 1 || part == 3 ? -22 : 128;
        case 102:
        case 105:
            return part == 0 ? -22 : 128;
        case 103:
        case 104:
            return part == 1 ? -22 : 128;
        case 107:
        case 108:
            return part == 2 || part == 3 ? -22 : 128;
        default:
            return 128;
    }
}

bool CBasicGroupShapeObj::UsesAlternateFill() const {
    return !In(type_, {115, 132, 133});
}

CBasicCalloutShapeObj::CBasicCalloutShapeObj(int type, const std::array<int32_t, 4>& points,
                                             const int32_t* adjusts)
    : CBasicShapeObj(type, points, adjusts) {
    // A right-angled line is vertical when its ends differ in y; its bend then follows the tail's x.
    if (Between(type_, 178, 181) && adjust_[1] != adjust_[3]) adjust_[2] = adjust_[0];
}

bool CBasicCalloutShapeObj::PartHasLine(int part) const {
    return !(part == 0 && (Between(type_, 41, 46) || In(type_, {178, 179})));
}

int CBasicCalloutShapeObj::GetPartCount() const {
    if (Between(type_, 41, 52) || Between(type_, 178, 181)) return 2;
    if (Between(type_, 61, 63)) return 1;
    if (type_ == 106) return 4;
    return 0;
}

int CBasicCalloutShapeObj::BuildOutline(int part, PresetOutline& out) const {
    out = {};
    return preset::BuildCalloutOutline(type_, part, MakeBox(*this), out);
}

std::unique_ptr<CBasicShapeObj> CVelmarBasicShape::CreateGeometry(int type,
                                                                  const std::array<int32_t, 4>& points,
                                                                  const int32_t* adjusts) {
    switch (PresetShapeClass(type)) {
        case PresetClass::kBasic:
            return std::make_unique<CBasicShapeObj>(type, points, adjusts);
        case PresetClass::kGroup:
            return std::make_unique<CBasicGroupShapeObj>(type, points, adjusts);
        case PresetClass::kCallout:
            return std::make_unique<CBasicCalloutShapeObj>(type, points, adjusts);
        case PresetClass::kNone:
            break;
    }
    return nullptr;
}

std::vector<PresetOutline> BuildPresetOutlines(const CBasicShapeObj& shape) {
    std::vector<PresetOutline> parts;
    // Every class stops past its last part; the bound only guards against a table that never ends.
    for (int i = 0; i < 16; ++i) {
        PresetOutline o;
        if (shape.BuildOutline(i, o) <= kPartNone) break;
        parts.push_back(std::move(o));
        if (shape.GetPartCount() <= 1) break;
    }
    return parts;
}

int PresetMainPart(int type) {
    if (type == 102 || type == 105) return 1;
    if (type == 84) return 4;
    return 0;
}

int16_t PresetPartShadeWord(int type, int part, int16_t shade, uint16_t fillType, uint16_t patternFlags,
                            int16_t current) {
    const bool unchanged = (In(type, {53, 54}) && (part == 1 || part == 2)) ||
                           (In(type, {97, 98}) && (part == 2 || part == 4)) ||
                           (In(type, {107, 108}) && (part == 1 || part == 4));
    if (fillType == 1 || fillType == 3 || fillType == 5) return unchanged ? kShadeUnchanged : shade;
    if (fillType != 4) return current;
    if (unchanged) return kShadeUnchanged;
    if ((patternFlags & 0x4) && !(patternFlags & 0x2)) return shade;
    // The pattern column: lighter sides of the cube, can and bevel; 333 wherever the solid column
    // shades the part.
    switch (type) {
        case 16:
            return part == 1 ? 382 : part == 2 ? 333 : 128;
        case 22:
            return part == 1 ? 382 : 128;
        case 84: {
            constexpr int16_t kBevel[] = {382, 382, 333, 281};
            return part >= 0 && part < 4 ? kBevel[part] : 128;
        }
        default:
            return shade == 128 ? 128 : 333;
    }
}

CornerRounding PresetCornerRounding(int32_t adjust0, const RECT& box) {
    const int64_t r = preset::T(double(adjust0) * 2000 / 21600);
    const int64_t bh = std::abs(int64_t{box.bottom} - box.top), bw = std::abs(int64_t{box.right} - box.left);
    // Half up; a box without width or height has no ratio and takes no rounding on the other axis.
    auto ratio = [](int64_t v, int64_t num, int64_t den) -> int64_t {
        if (den == 0) return 0;
        return preset::T(std::floor(double(v) * double(num) / double(den) + 0.5));
    };
    auto word = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    if (bh < bw) return {word(r), word(ratio(r, bh, bw))};
    return {word(ratio(r, bw, bh)), word(r)};
}

int32_t GetVectorAngle(double dx, double dy) {
    if (dx == 0) {
        if (dy > 0) return 900;
        if (dy < 0) return 2700;
        return -1;
    }
    double a = std::atan(dy / dx) * 572.9579143313326;
    if (dx < 0) a += 1800;
    if (a < 0) a += 3600;
    return TruncToInt(a);
}

}  // namespace geometry
