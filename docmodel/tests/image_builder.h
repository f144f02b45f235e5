/*
 * Every wider setter ends in u8, whose at() throws std::out_of_range for an offset past the end,
 * and each setter returns the image so that calls chain.
 */
#pragma once
// Builds a byte image by placing little-endian values at their positions.
#include <cstdint>
#include <span>
#include <vector>

struct Image {
    std::vector<uint8_t> bytes;
    explicit Image(size_t n) : bytes(n, 0) {}
    Image& u8(size_t off, uint8_t v) {
        bytes.at(off) = v;
        return *this;
    }
    Image& u16(size_t off, uint16_t v) {
        u8(off, static_cast<uint8_t>(v));
        return u8(off + 1, static_cast<uint8_t>(v >> 8));
    }
    Image& u32(size_t off, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) u8(off + i, static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Image& i32(size_t off, int32_t v) { return u32(off, static_cast<uint32_t>(v)); }
    // Views bytes without copying, so the Image must outlive the span.
    std::span<const uint8_t> span() const { return bytes; }
};
