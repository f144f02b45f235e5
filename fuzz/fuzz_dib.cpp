// Feeds arbitrary bytes to the DIB reader, whole and split into header and rows, and draws what it
// accepts.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dc.h"
#include "platform/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    (void)platform::ParsePackedDib(bytes);
    if (size < 2) return 0;
    const size_t split = std::min<size_t>(size, data[0] + 40u);
    platform::Bitmap target(8, 8);
    platform::DeviceContext dc(target);
    dc.StretchDIBits(0, 0, 8, 8, 0, 0, data[1] % 8 + 1, data[1] / 32 + 1, bytes.subspan(split),
                     bytes.first(split), platform::SRCCOPY);
    return 0;
}
