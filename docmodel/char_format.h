#pragma once
// Character formats as the text engine stores them, the attribute sets a selection accumulates, and
// the document's side of laying out and formatting an object's text.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace docmodel {

class CVelmarDoc;

// The 20-byte character format: size in tenths of a point, style bits, language-font index.
struct CharFormat {
    uint16_t size = 0;
    std::array<uint8_t, 4> plain2{};
    uint16_t style = 0;  // 0x01, 0x02, 0x08, 0x10, 0x20, 0x40, 0x80
    uint16_t fontIndex = 0;
    std::array<uint8_t, 10> plain10{};
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// Valid and mixed mask bits of an attribute set.
enum TextAttributeMask : uint32_t {
    kAttrFace1 = 0x1000000,  // language bit 8
    kAttrFace2 = 0x2000000,  // language bit 1
    kAttrFace3 = 0x4000000,  // language bit 2
    kAttrSize = 0x4000,
};

// Attributes of a run of text, or of a selection accumulated from several formats.
struct TextAttributeSet {
    std::array<std::u16string, 3> faces;  // for language bits 8, 1 and 2
    uint16_t size = 0;
    uint16_t style = 0;
    uint32_t valid = 0;
    uint32_t mixed = 0;
};

// Style bits of character formats and style blocks, the same as the text engine's attribute bits.
enum TextStyleBit : uint16_t {
    kStyleItalic = 0x01,
    kStyleUnderline = 0x02,
    kStyleBold = 0x08,
};

// Each style bit with its mask bit.
inline constexpr std::array<std::pair<uint16_t, uint32_t>, 7> kStyleMaskBits = {{
    {0x08, 0x8000}, {0x01, 0x20000}, {0x02, 0x10000}, {0x10, 0x80000},
    {0x40, 0x200000}, {0x20, 0x100000}, {0x80, 0x400000}}};
// The language bits of the three faces.
inline constexpr std::array<uint32_t, 3> kFaceLanguageBits = {8, 1, 2};

// Services of the rich-text engine that lays an object's text out in a hidden text container. Unset:
// no container can be made, and nothing is laid out.
struct ObjectTextSeams {
    std::function<int(CVelmarDoc& doc, ObjectRecord& obj, uint32_t changes, bool storeAlways, int caretOffset,
                      POINT point)>
        layoutObjectText;
    // Applies a paragraph change (a 40-byte paragraph block whose first word masks its fields) to
    // every paragraph of the object's text; 1 when applied.
    std::function<int(CVelmarDoc& doc, ObjectRecord& obj, const std::array<uint8_t, 40>& change)>
        applyParagraphChange;
};

// Where laid-out text of textWidth x textHeight sits in a frame of frameWidth x frameHeight, all in
// document units: vertically at the top (paragraph flag 0x08, or an empty editor), else at the bottom,
// or centred with 0x20; horizontally at the left when the inset flags keep the width (0x02) or the
// paragraph names no alignment (0x04, 0x02), else at the right, or centred with 0x04.
RECT PlaceLaidOutText(int32_t frameWidth, int32_t frameHeight, int32_t textWidth, int32_t textHeight,
                      uint16_t paragraphFlags, uint16_t insetFlags, bool editorEmpty);

// Inset changes.
// The default insets: 2.5 mm left and right, 1.3 mm top and bottom, in document units.
InsetBlock DefaultInsetsChange();

}  // namespace docmodel
