#pragma once
// TGA and PCX pictures: saving a device-independent bitmap in either format and decoding their bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace docmodel {

// A device-independent bitmap handed over for saving; owned by the caller, emptied by FreeDibRecord.
struct DibRecord {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;         // 1, 4, 8 or 24
    std::vector<uint8_t> colourTable;  // 4 bytes an entry: blue, green, red, 0
    uint16_t colourCount = 0;
    uint16_t rowStride = 0;  // set only when the pixels were converted; else the rows are 32-bit padded
    uint16_t bitsPerPixelAgain = 0;
    uint32_t dataSize = 0;
    std::vector<uint8_t> pixels;  // bottom-up rows
};

void FreeDibRecord(DibRecord& record);

// Kind 7 writes TGA, kind 8 PCX; any other kind answers 0 without writing. Neither format has a
// quality setting, so `quality` changes nothing. 1 on success.
int SaveDibAsImageFile(std::string_view path, const DibRecord& dib, int kind, int quality);
// Kind 7 decodes TGA, kind 8 PCX; nothing for other kinds and for bytes that do not decode.
std::optional<platform::Picture> DecodeImageBytesToBitmap(std::span<const uint8_t> bytes, int kind);

}  // namespace docmodel
