#pragma once
// Text-format changes that the selection commands hand to the document, and the document's operation
// that applies them (a service of the model that the editing layer only calls).
#include <cstdint>
#include <functional>

#include "docmodel/records.h"

namespace editing {

// A two-word text-format record: what it changes and the bits it sets.
struct TextFormatChange {
    uint32_t kind = 0;
    uint32_t bits = 0;
};

struct TextFormatSeams {
    // Applies the change to the object's text; the number of changes made.
    std::function<int(docmodel::ObjectRecord& object, const TextFormatChange& change)> setObjectTextFormat;
};
TextFormatSeams& TextFormats();

}  // namespace editing
