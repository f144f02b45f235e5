#pragma once
#include <cstddef>
#include <cstdint>

namespace pptimport {

const char* GetRecordName(uint32_t type);
const char* GetEscherPropertyName(uint32_t id);
size_t RecordNameCount();
size_t PropertyNameCount();

}  // namespace pptimport

#include <span>

namespace pptimport {

struct RecordHeader;
class TraceLog;

// Lines of an import's trace; nothing happens without one (`trace` null).
void TracePrintf(TraceLog* trace, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TraceRecordHeader(TraceLog* trace, const RecordHeader& h);
// Traces a whole record (its 8-byte head and body): the children of document, slide and master
// records one by one, every other body as hex.
void DumpRecord(TraceLog* trace, std::span<const uint8_t> record);

}  // namespace pptimport
