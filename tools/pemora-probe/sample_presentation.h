#pragma once
#include <cstdint>
#include <vector>

namespace probe {

// The bytes of the sample presentation.
std::vector<uint8_t> SamplePresentation();

}  // namespace probe
