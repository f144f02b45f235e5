#pragma once
// What the document model reads of the application environment: default records for new documents
// and objects, the user texts of a new summary, the working font entries, the running object number.
// The application environment fills it in the engine's context at start-up (docmodel/context.h).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "docmodel/page_record.h"
#include "docmodel/fwd.h"

namespace docmodel {

struct DocEnvironment {
    LineRecord defaultLine1;  // the default line
    LineRecord defaultLine2;  // the editor's current line
    FillRecord defaultFill;
    ColorRecord defaultColor;
    uint16_t defaultColorTail = 0;  // the two bytes after the colour in its 16-byte value
    TextAttribute defaultTextAttr;
    // Values copied into a cleared document's view and grid settings: four u16, two i32, two u16 and
    // a 20-byte block.
    std::array<uint16_t, 4> viewWords{};
    std::array<int32_t, 2> viewLongs{};
    std::array<uint16_t, 2> viewTailWords{};
    std::array<uint8_t, 20> viewBlock{};
    int16_t dimension = 1;
    std::u16string userName, userCompany, userDepartment, userFurther;
    std::array<std::u16string, 2> fontEntries;  // entry texts of the working font entries; empty: none
    // Field names and values the user defined, added to every page's fields.
    std::vector<std::pair<std::u16string, std::u16string>> userFields;
    // The date field codes the settings know (a set's prefix and a 1-based pattern number); empty
    // means every code of the built-in pattern sets.
    std::vector<std::u16string> dateFieldCodes;
    int32_t screenDpi = 96;
    // The page properties given to a document's first page (a 10 x 7.5 inch screen page until the
    // shell loads its settings).
    PageProperties defaultPage = [] {
        PageProperties p;
        p.width = 163840;
        p.height = 122880;
        return p;
    }();
};

}  // namespace docmodel
