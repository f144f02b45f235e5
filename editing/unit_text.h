#pragma once
// Lengths and positions as the status texts show them, in the document's unit.
#include <cstdint>
#include <string>

namespace editing {

// The unit word: low 4 bits 1 cm, 2 mm, 4 point, anything else inch; 0x10 four decimals.
double UnitFactor(uint16_t unitWord);
std::string GetUnitName(uint16_t unitWord);
std::string FormatLength(int32_t length, uint16_t unitWord, bool withUnit);
// A position relative to the ruler origin, without unit.
std::string FormatPos(int32_t position, int32_t rulerOrigin, uint16_t unitWord);

}  // namespace editing
