#pragma once
// The program's numbered string table (its Korean user-interface texts). Texts are UTF-16, the form text
// takes inside the system; a number without an entry gives an empty text.
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct StringEntry {
    uint32_t id;
    std::u16string_view text;
};

// The text of string `id`, or an empty view. The view points at static storage.
std::u16string_view LoadString(uint32_t id);

// The whole table, sorted by number.
std::span<const StringEntry> StringTable();

// First string of the object-kind display names: kind k is named by string kObjectKindNameBase + k.
constexpr uint32_t kObjectKindNameBase = 6030;

// First string of the show's context menu: the item at position p is named by string kShowMenuTexts + p
// (separators have none).
constexpr uint32_t kShowMenuTexts = 14200;

}  // namespace platform
