#pragma once
// Formatted lines of the import trace for the text readers; nothing happens while no trace runs.
#include <cstdint>

namespace pptimport {

[[gnu::format(printf, 1, 2)]] void TraceF(const char* format, ...);
// "label:(decimal)[0xhex]".
void TraceValue(const char* label, uint32_t value);

}  // namespace pptimport
