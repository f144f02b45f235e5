#include "pptimport/src/records/text_trace.h"

#include <cstdarg>
#include <cstdio>

#include "pptimport/src/records/import_trace.h"

namespace pptimport {

void TraceF(const char* format, ...) {
    TraceLog* t = CurrentTrace();
    if (!t) return;
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    t->Line(buf);
}

void TraceValue(const char* label, uint32_t value) {
    if (TraceLog* t = CurrentTrace()) t->WriteValue(label, value);
}

}  // namespace pptimport
