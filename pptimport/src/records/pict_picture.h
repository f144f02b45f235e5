#pragma once
// Macintosh pictures (QuickDraw drawing records) as the bitmaps they show: the picture service reads no
// such pictures, while those that presentations hold are mostly scanned or plotted bitmaps and charts
// with a few lines, frames and labels drawn over them.
#include <cstdint>
#include <optional>
#include <vector>

#include "pptimport/src/records/record_cursor.h"

namespace pptimport {

// A 24-bit bitmap file of a version 2 picture, drawn at its frame on white: its bitmaps, lines,
// rectangles, round shapes, polygons and text (in the platform's fonts). Nothing when the bytes are no
// such picture, when it draws no bitmap and only rectangles and lines, or when its frame is empty or
// too large.
std::optional<std::vector<uint8_t>> PictBitmapFile(Bytes pict);

}  // namespace pptimport
