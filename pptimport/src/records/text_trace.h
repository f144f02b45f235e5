#pragma once
// Formatted lines of the import trace for the text readers; nothing happens without a trace (null).
#include <cstdint>

namespace pptimport {

class TraceLog;

[[gnu::format(printf, 2, 3)]] void TraceF(TraceLog* trace, const char* format, ...);
// "label:(decimal)[0xhex]".
void TraceValue(TraceLog* trace, const char* label, uint32_t value);

}  // namespace pptimport
