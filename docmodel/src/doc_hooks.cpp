#include "docmodel/doc_hooks.h"

#include <ctime>

namespace docmodel {

namespace {
std::u16string LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    std::string text = "2003-1-1";
    if (localtime_r(&now, &tm))
        text = std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" +
               std::to_string(tm.tm_mday);
    return std::u16string(text.begin(), text.end());
}
}  // namespace

DocHooks& Hooks() {
    static DocHooks hooks{
        [](int, int, int32_t&, int32_t&) { return false; },
        [] { return LocalDate(); },
        {},
        {},
        {},
        [](CVelmarDoc&, int) { return -1; },
        [](CVelmarDoc&) { return uint16_t{0}; },
    };
    return hooks;
}

}  // namespace docmodel
