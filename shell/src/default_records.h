#pragma once
// The default content of the stored records, built from their byte layouts.
#include <array>
#include <cstdint>

#include "docmodel/records.h"

namespace shell::detail {

docmodel::LineRecord DefaultPen();
docmodel::FillRecord DefaultBrush();
docmodel::FillRecord DefaultHatch();
docmodel::FillRecord DefaultGradient();
docmodel::FillRecord DefaultPattern();
docmodel::FillRecord DefaultVectorPattern();
// A solid fill of a plain colour (no palette marker).
docmodel::FillRecord SolidOf(uint8_t r, uint8_t g, uint8_t b);
docmodel::ColorRecord PlainColour(uint8_t r, uint8_t g, uint8_t b);
std::array<int16_t, 20> DefaultToolValues();

}  // namespace shell::detail
