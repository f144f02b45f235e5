#pragma once
// The property record that changes the selected objects' attributes at once, and picture cropping.
#include <array>
#include <cstdint>
#include <optional>

#include "docmodel/fwd.h"
#include "geometry/tableedit.h"
#include "render/velmar_view.h"
#include "richtext/font_tables.h"
#include "richtext/paragraph.h"

namespace editing {

enum PropertyMask : uint32_t {
    kPropTextFormat = 0x1,  // the character format of the text block, as `textChanges` selects
    kPropParagraph = 0x2,   // a paragraph change (per cell for tables)
    kPropFont = 0x4,        // a font set, as `fontRequest` selects
    kPropLine = 0x10,
    kPropLineAndFill = 0x20,  // the line record and the fill
    kPropStyle = 0x40,        // the style block: a fill given to the text
    kPropCrop = 0x100,
    kPropSize = 0x400,
    kPropPosition = 0x800,
    kPropTransform = 0x1000,
    kPropTableLayout = 0x80,  // a table's cell layout value, and its cell borders when given
    kPropColour = 0x200,      // the colour of every line block, through groups, arrays and cells
    kPropPictureDisplay = 0x2000,
    kPropCellAlignment = 0x4000,  // the paragraph flags word of texts and cell texts
    kPropCellAlignment2 = 0x8000,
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
    std::optional<docmodel::FillRecord> style;  // the style block of 0x40
    // The shadow every change with a mask gives objects that can carry one; one without offsets
    // removes it, none leaves it as it is.
    std::optional<docmodel::ShadowRecord> shadow;
    render::ObjectPlacement size, position;
    int rotation = 0;
    // Crop margins in picture pixels: left, right, top, bottom, each only when given.
    std::array<bool, 4> cropGiven{};
    std::array<int32_t, 4> crop{};
    // The character format: the size (tenths of a point) and style bits of `textAttr` that the change
    // bits select (0x4000 size, 0x8000 bold, 0x10000 underline, 0x20000 italic, 0x80000 shadow,
    // 0x100000 superscript, 0x200000 subscript, 0x400000 emboss).
    docmodel::TextAttribute textAttr;
    uint32_t textChanges = 0;
    // The font set and which of its values apply (the editor's font request bits).
    richtext::ZFontFaceSet font;
    uint32_t fontRequest = 0;
    // The paragraph members (2 flags, 4, 8 and 0x10 the gaps, 0x3F00 the bullet) and their values.
    uint16_t paragraphMembers = 0;
    richtext::ZParagFormat paragraph;
    uint16_t tableLayout = 0;
    std::optional<geometry::TableBorderSet> cellBorders;  // its lines stay the caller's
    docmodel::ColorRecord colour;
    std::optional<uint8_t> alpha;  // also the transparency byte of each colour when given
    // Colour mode, brightness and contrast, as mask bits 1, 2 and 4 select.
    std::array<uint8_t, 3> pictureDisplay{};
    uint8_t pictureDisplayMask = 0;
    std::array<uint16_t, 2> cellAlignment{};
    // Movies and sounds: how often they play (0 without end).
    int32_t playCount = 0;
};

// Limits the given margins (left, right, top, bottom) so that at least 5 pixels of a width x height
// picture remain between opposite margins: first each against the size, then each against the other.
void ClampCropMargins(int width, int height, const std::array<bool, 4>& given, std::array<int32_t, 4>& margins);

}  // namespace editing
