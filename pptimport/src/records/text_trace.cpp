#include "pptimport/src/records/text_trace.h"

#include <cstdarg>
#include <cstdio>

#include "pptimport/src/records/import_trace.h"

namespace pptimport {

void TraceF(TraceLog* t, const char* format, ...) {
    if (!t) return;
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    t->Line(buf);
}

void TraceValue(TraceLog* trace, const char* label, uint32_t value) {
    if (trace) trace->WriteValue(label, value);
}

}  // namespace pptimport
