/*
 * Gives the local date as year-month-day without leading zeros; digits and hyphens widen one by
 * one to UTF-16.
 */
#include "docmodel/doc_hooks.h"

#include <string>

#include "platform/services.h"

namespace docmodel {

std::u16string TodayString() {
    const platform::CalendarTime now = platform::Services::Current().Time().LocalNow();
    const std::string text =
        std::to_string(now.year) + "-" + std::to_string(now.month) + "-" + std::to_string(now.day);
    return std::u16string(text.begin(), text.end());
}

}  // namespace docmodel
