#pragma once
// Text-format changes that the selection commands hand to the document (and, while a text is edited,
// to its editor).
#include <cstdint>
#include <optional>

#include "docmodel/fwd.h"
#include "richtext/paragraph.h"

namespace editing {

// A two-word text-format record: what it changes and the bits it sets. While a text is edited the
// same record is a paragraph change: `kind` the members (2 the flags word, 4, 8 and 0x10 the line,
// top and bottom gaps, 0x3F00 the bullet), `bits` the flags word, and `paragraph` the other members
// when it carries them.
struct TextFormatChange {
    uint32_t kind = 0;
    uint32_t bits = 0;
    std::optional<richtext::ZParagFormat> paragraph;
};

}  // namespace editing
