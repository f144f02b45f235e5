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
// "W:%s,H:%s -> W:%s,H:%s" of the old and new sizes, without unit.
std::u16string SizeChangeText(int32_t w0, int32_t h0, int32_t w1, int32_t h1, uint16_t unitWord);
// ASCII text as the status texts carry it.
std::u16string Widen(const std::string& text);

}  // namespace editing
