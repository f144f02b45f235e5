#pragma once
// Services that later subsystems give the document model: the paper-size table, the colour that stands
// for a fill, moving and resizing an object, the default font set and an object's plain text. Each has
// a least working default (or, for the optional ones, none) until the engine fills in the real one; a
// document reads them from its context (docmodel/context.h).
#include <cstdint>
#include <functional>
#include <string>

#include "docmodel/records.h"

namespace docmodel {

class CVelmarDoc;
struct PageRecord;

struct DocHooks {
    // Width and height of a paper code (orientation 1 swaps them); false for an unknown code, which
    // leaves the outputs alone. Default: no code is known.
    std::function<bool(int code, int orientation, int32_t& width, int32_t& height)> paperSize =
        [](int, int, int32_t&, int32_t&) { return false; };
    // The one colour that stands for a fill of any type, as the renderer reckons it. Unset: the
    // model's own approximation (GetFillColour).
    std::function<bool(const FillRecord& fill, ColorRecord& out)> fillSolidColour;
    // Moves the edges of an object's frame by the given amounts, resizing it with its points.
    // Unset: objects keep their places when a page is resized.
    std::function<void(ObjectRecord& obj, const RECT& edgeChange)> moveResizeObject;
    // The font-set index the document gives the font set with an empty face name.
    std::function<uint16_t(CVelmarDoc& doc)> defaultFontSet = [](CVelmarDoc&) { return uint16_t{0}; };
    // The plain text of a text-bearing object, at most maxChars units (-1 the whole text); the number
    // of units, 0 without text. Unset: objects have no plain text.
    std::function<int(CVelmarDoc& doc, const ObjectRecord& obj, std::u16string& out, int maxChars)>
        objectPlainText;
};

// Today's local date as "year-month-day" without leading zeros.
std::u16string TodayString();

}  // namespace docmodel
