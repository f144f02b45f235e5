#pragma once
// Pictures of the older Macintosh picture format that hold one pixel map: the map as a bitmap file,
// which the document model draws (it reads no such picture itself).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pptimport {

// A 24-bit bitmap file of the first pixel map of a version 2 picture, or none when the picture holds
// none, or holds drawing other than header, clip, comments and colours before it.
std::optional<std::vector<uint8_t>> PictBitmapAsBmp(std::span<const uint8_t> pict);

}  // namespace pptimport
