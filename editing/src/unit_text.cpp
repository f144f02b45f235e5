/*
 * Turns document lengths and positions into status text: the length is scaled by UnitFactor,
 * printed, and widened for the layer's texts, positions being taken from the ruler origin first.
 * Scale and unit name are chosen separately from the same low four bits, so both switches must
 * keep the same cases.
 */
#include "editing/src/unit_text.h"

#include "editing/editing_layer.h"
#include "geometry/objectgeometry.h"

namespace editing {

// All factors rest on 16384 document units to the inch: a length of 16384 gives 1 inch, 2.54 cm,
// 25.4 mm or 72 points.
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

// Copies each byte to one UTF-16 unit without decoding, so the input must be ASCII.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string SizeChangeText(int32_t w0, int32_t h0, int32_t w1, int32_t h1, uint16_t unitWord) {
    const auto size = [unitWord](int32_t w, int32_t h) {
        return "W:" + FormatLength(w, unitWord, false) + ",H:" + FormatLength(h, unitWord, false);
    };
    return Widen(size(w0, h0) + " -> " + size(w1, h1));
}

std::u16string EditingLayer::FormatPosX(int32_t x) const {
    return Widen(FormatPos(x, rulerOrigin.x, unitWord));
}

std::u16string EditingLayer::FormatPosY(int32_t y) const {
    return Widen(FormatPos(y, rulerOrigin.y, unitWord));
}

std::u16string EditingLayer::FormatSize(int32_t length) const {
    return Widen(FormatLength(length, unitWord, false));
}

}  // namespace editing
