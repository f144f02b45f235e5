#pragma once
// Text-format changes that the selection commands hand to the document, and the document's operation
// that applies them (a service of the model that the editing layer only calls).
#include <cstdint>
#include <functional>
#include <optional>

#include "docmodel/records.h"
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

struct TextFormatSeams {
    // Applies the change to the object's text; the number of changes made.
    std::function<int(docmodel::ObjectRecord& object, const TextFormatChange& change)> setObjectTextFormat;
};
TextFormatSeams& TextFormats();

}  // namespace editing
