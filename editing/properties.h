#pragma once
// The property record that changes the selected objects' attributes at once, and picture cropping.
#include <array>
#include <cstdint>
#include <optional>

#include "docmodel/records.h"
#include "render/velmar_view.h"

namespace editing {

enum PropertyMask : uint32_t {
    kPropLine = 0x10,
    kPropLineAndFill = 0x20,  // the line record and the fill
    kPropStyle = 0x40,        // the shadow (none removes it)
    kPropCrop = 0x100,
    kPropSize = 0x400,
    kPropPosition = 0x800,
    kPropTransform = 0x1000,
};

struct PropertyRecord {
    uint32_t mask = 0;
    // The object kind the record was made for; 0x8000 also gives a connector its kind.
    uint16_t kind = 0;
    int16_t connectorKind = 0;
    int16_t polygonCorners = 0, polygonMode = 0;
    int16_t startAngle = 0, endAngle = 3600, arcStyle = 0;  // tenths of a degree
    int16_t arrayRows = 0, arrayColumns = 0;
    int32_t arraySpacingX = 0, arraySpacingY = 0;
    docmodel::LineRecord line;
    std::optional<docmodel::FillRecord> fill;
    std::optional<docmodel::ShadowRecord> shadow;
    render::ObjectPlacement size, position;
    int rotation = 0;
    // Crop margins in picture pixels: left, right, top, bottom, each only when given.
    std::array<bool, 4> cropGiven{};
    std::array<int32_t, 4> crop{};
};

// Limits the given margins (left, right, top, bottom) so that at least 5 pixels of a width x height
// picture remain between opposite margins: first each against the size, then each against the other.
void ClampCropMargins(int width, int height, const std::array<bool, 4>& given, std::array<int32_t, 4>& margins);

}  // namespace editing
