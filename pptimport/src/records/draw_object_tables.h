#pragma once
// Property-id tables of the imported shapes.
#include <cstdint>

#include "pptimport/draw_object.h"

namespace pptimport {

enum class Store : uint8_t {
    Raw,
    Bool,           // 0 or 1
    Or,             // ORed into the field
    Transparency,   // an opacity stored as transparency in per cent
    FillBackColor,  // raw, and the colour modification when it names the fill colour
};

struct PropertySlot {
    uint16_t id;
    uint32_t ShapeProperties::*field;
    Store store;
};

struct PictureSlot {
    uint16_t id;
    uint32_t PictureProperties::*field;
};

const PropertySlot* FindPropertySlot(uint16_t id);
const PictureSlot* FindPictureSlot(uint16_t id);
// The first five adjust values of a shape code; false when the code has none (all stay 0).
bool DefaultAdjustValues(int32_t code, int32_t out[5]);

}  // namespace pptimport
