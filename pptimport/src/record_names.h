/*
 * Maps record types and drawing property ids to names for tracing.
 */
#pragma once
#include <cstddef>
#include <cstdint>

namespace pptimport {

const char* GetRecordName(uint32_t type);
const char* GetEscherPropertyName(uint32_t id);
size_t RecordNameCount();
size_t PropertyNameCount();

}  // namespace pptimport
