#pragma once
// A metafile taken from a binary item: the record bytes of an enhanced or a Windows metafile, handed
// to whoever plays it. Owning one is owning the "handle".
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace docmodel {

struct MetafileBits {
    enum class Kind { Enhanced, Windows };
    Kind kind = Kind::Enhanced;
    std::vector<uint8_t> bits;  // a Windows metafile without its placeable head
};

// An enhanced metafile (signature at byte 40), a placeable Windows metafile (its 22-byte head is
// skipped) or a plain Windows metafile (type 1, header size 9); null for anything else, and for blocks
// too short to hold the head their form needs.
std::unique_ptr<MetafileBits> MakeMetafileFromBytes(std::span<const uint8_t> bytes);

}  // namespace docmodel
