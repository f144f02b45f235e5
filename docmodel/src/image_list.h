#pragma once
// The image-list record (binary item kind 17) that the reader makes from an older picture object, and
// its writers into an archive.
#include <array>
#include <cstdint>
#include <vector>

#include "base/karchive.h"

namespace docmodel {

struct ImageListBitmapHeader {  // the 40-byte bitmap info header
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};

struct ImageListEntry {
    ImageListBitmapHeader header;
    uint16_t paletteCount = 0;
    uint16_t value = 0;
    std::vector<uint32_t> palette;  // RGBQUAD entries as 32-bit values
    std::vector<uint8_t> pixels;    // rows padded to 32 bits
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint32_t, 4> values{};

    // Bytes of pixel rows the header announces (0 for a negative size).
    int64_t PixelBytes() const;
};

struct ImageListRecord {
    uint16_t kind = 17;
    uint16_t imageCount = 0;
    uint32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    uint16_t paletteCount = 0;
    std::vector<uint32_t> palette;
    std::vector<ImageListEntry> entries;
};

// From the bitmap header through the four values; returns the bytes written.
int WriteImageListEntryHead(base::KArchive& ar, const ImageListEntry& entry);
// The whole record; counts are written as they stand and the palettes and rows they announce follow,
// zero-filled where the record holds fewer. Returns the bytes written.
int WriteImageListRecord(base::KArchive& ar, const ImageListRecord& record);
// Frees the palettes and pixel rows; the counts stay.
void FreeImageListRecord(ImageListRecord& record);

}  // namespace docmodel
