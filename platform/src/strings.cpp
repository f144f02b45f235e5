#include "platform/strings.h"

#include <algorithm>

namespace platform {
namespace {

constexpr StringEntry kTable[] = {
#include "string_table.inc"
};

constexpr bool IsSortedAndUnique() {
    for (size_t i = 1; i < std::size(kTable); ++i)
        if (kTable[i - 1].id >= kTable[i].id) return false;
    return true;
}
static_assert(IsSortedAndUnique(), "string_table.inc must be sorted by number, one entry per number");

}  // namespace

std::u16string_view LoadString(uint32_t id) {
    const auto* it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                                      [](const StringEntry& e, uint32_t v) { return e.id < v; });
    return it != std::end(kTable) && it->id == id ? it->text : std::u16string_view();
}

std::span<const StringEntry> StringTable() {
    return kTable;
}

}  // namespace platform
