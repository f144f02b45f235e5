#pragma once
// Error codes of the storage layer (byte streams, compound files, storages). Each object keeps the
// first error it meets; a code with the top bit set is a warning and counts as no error.
#include <cstdint>

namespace pptimport {

constexpr uint32_t kErrNone = 0;
constexpr uint32_t kErrGeneral = 0x20D;        // general I/O failure
constexpr uint32_t kErrSeek = 0x212;           // seek failed
constexpr uint32_t kErrNotFound = 0x302;       // no such storage or stream (or file)
constexpr uint32_t kErrAccessDenied = 0x507;   // access denied
constexpr uint32_t kErrDiskFull = 0x909;       // disk full
constexpr uint32_t kErrOutOfMemory = 0x911;    // out of memory
constexpr uint32_t kErrPageRead = 0xB0F;       // page cannot be read
constexpr uint32_t kErrWrite = 0xC10;          // write failed
constexpr uint32_t kErrWrongFormat = 0xF15;    // not a compound file, damaged chain or directory
constexpr uint32_t kErrCannotCreate = 0x1019;  // entry cannot be created or inserted

constexpr bool IsWarning(uint32_t code) {
    return (code & 0x80000000u) != 0;
}
constexpr bool IsError(uint32_t code) {
    return code != 0 && !IsWarning(code);
}

// What an object hands upward: the low 30 bits of an error, nothing for a warning.
constexpr uint32_t PassedError(uint32_t code) {
    return IsWarning(code) ? 0 : (code & 0x3FFFFFFFu);
}

}  // namespace pptimport
