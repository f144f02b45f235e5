#pragma once
// Reader of packed device-independent bitmaps: an info header (40 bytes or longer, or the 12-byte core
// form), optional bit-field masks, a colour table and the pixel rows. Everything is bounds-checked.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct DibImage {
    int width = 0;
    int height = 0;  // rows, always positive
    int bitCount = 0;
    bool hasAlpha = false;         // 32-bit image with an alpha mask
    bool bottomUp = true;          // rows were stored bottom-up (source rows then count from the bottom)
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top-down rows of `width`
};

// Parses a header, colour table and pixels from one buffer.
std::optional<DibImage> ParsePackedDib(std::span<const uint8_t> packed);
// Parses a header (with masks and colour table) from one buffer and the rows from another, as a
// caller of StretchDIBits passes them.
std::optional<DibImage> ParseDib(std::span<const uint8_t> header, std::span<const uint8_t> bits);

}  // namespace platform
