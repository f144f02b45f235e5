#pragma once
// zlib inflation of embedded storages and compressed pictures, with a bound on what it may produce.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pptimport {

// The most output allowed for `inputSize` compressed bytes: zlib cannot expand by much more than
// 1032 to 1, and a stored size, when there is one, is an upper bound as well.
size_t InflateLimit(size_t inputSize, std::optional<uint32_t> declared);

// Inflates a whole zlib stream. Succeeds only when the end of the compressed data is reached within
// `limit` bytes of output; pending output is drained even when the input is used up. `reached`, when
// given, receives the bytes produced before the end or the failure.
bool InflateBytes(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out, size_t* reached = nullptr);

}  // namespace pptimport
