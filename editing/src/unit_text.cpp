#include "editing/unit_text.h"

#include "geometry/objectgeometry.h"

namespace editing {

double UnitFactor(uint16_t unitWord) {
    switch (unitWord & 0x0F) {
        case 1:
            return 0.000155029296875;
        case 2:
            return 0.00155029296875;
        case 4:
            return 0.00439453125;
        default:
            return 0.00006103515625;
    }
}

std::string GetUnitName(uint16_t unitWord) {
    switch (unitWord & 0x0F) {
        case 1:
            return "cm";
        case 2:
            return "mm";
        case 4:
            return "point";
        default:
            return "inch";
    }
}

std::string FormatLength(int32_t length, uint16_t unitWord, bool withUnit) {
    std::string text = geometry::FormatFixedPoint(length * UnitFactor(unitWord), unitWord & 0x10);
    if (withUnit) text += GetUnitName(unitWord);
    return text;
}

std::string FormatPos(int32_t position, int32_t rulerOrigin, uint16_t unitWord) {
    return FormatLength(static_cast<int32_t>(int64_t{position} - rulerOrigin), unitWord, false);
}

}  // namespace editing
