/*
 * Recognises metafile bytes by their headers and copies them into a new object marked as enhanced
 * or Windows. Bytes that fit no known header give null.
 */
#include "docmodel/metafile_bits.h"

namespace docmodel {

namespace {

constexpr uint32_t kEnhancedSignature = 0x464D4520;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kEnhancedHeadSize = 88;
constexpr size_t kPlaceableHeadSize = 22;
constexpr size_t kWindowsHeadSize = 18;

// Reads little-endian bytes one by one, so alignment does not matter. There is no bounds check:
// callers test the size first.
uint32_t U32At(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16At(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

std::unique_ptr<MetafileBits> Make(MetafileBits::Kind kind, std::span<const uint8_t> bits) {
    auto m = std::make_unique<MetafileBits>();
    m->kind = kind;
    m->bits.assign(bits.begin(), bits.end());
    return m;
}

}  // namespace

std::unique_ptr<MetafileBits> MakeMetafileFromBytes(std::span<const uint8_t> b) {
    if (b.size() >= kEnhancedHeadSize && U32At(b, 40) == kEnhancedSignature)
        return Make(MetafileBits::Kind::Enhanced, b);
    // The placeable header is cut off, so the stored bits start at the Windows header, just as
    // they do for a file without it.
    if (b.size() >= kPlaceableHeadSize + kWindowsHeadSize && U32At(b, 0) == kPlaceableKey)
        return Make(MetafileBits::Kind::Windows, b.subspan(kPlaceableHeadSize));
    if (b.size() >= kWindowsHeadSize && U16At(b, 0) == 1 && U16At(b, 2) == 9)
        return Make(MetafileBits::Kind::Windows, b);
    return nullptr;
}

}  // namespace docmodel
