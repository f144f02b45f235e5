// Our own picture decoders (TGA, PCX, packed DIB head) and PNG and JPEG header reads on arbitrary bytes;
// the first byte picks one.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            (void)platform::DecodeTga(bytes);
            break;
        case 1:
            (void)platform::DecodePcx(bytes);
            break;
        case 2:
            (void)platform::DecodePackedDib(bytes);
            break;
        default:
            (void)platform::HeaderPictureSize(bytes);
            break;
    }
    return 0;
}
