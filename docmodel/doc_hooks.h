#pragma once
// Services that later subsystems give the document model: the paper-size table, today's date text,
// the page-form catalogue's title test and the base colour of a pattern or picture fill. Each hook
// has a least working default until its owner installs the real one at start-up.
#include <cstdint>
#include <functional>
#include <string>

#include "docmodel/records.h"

namespace docmodel {

struct DocHooks {
    // Width and height of a paper code (orientation 1 swaps them); false for an unknown code, which
    // leaves the outputs alone. Default: no code is known.
    std::function<bool(int code, int orientation, int32_t& width, int32_t& height)> paperSize;
    // Today's local date as "year-month-day" without leading zeros.
    std::function<std::u16string()> todayString;
    // True when a page form is a title layout. Default: no form is known.
    std::function<bool(int pageForm)> isTitlePageForm;
    // The colour that stands for a pattern or picture fill (type 4); false when none is known.
    std::function<bool(const FillRecord& fill, ColorRecord& out)> patternColour;
};

DocHooks& Hooks();

}  // namespace docmodel
