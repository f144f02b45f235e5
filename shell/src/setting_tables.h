#pragma once
// The integer settings: name, width, default and range, in the order they are read and written.
#include <cstdint>
#include <span>

#include "shell/app_environment.h"

namespace shell::detail {

enum class Range : uint8_t {
    None,
    ElseDefault,  // outside lo..hi the default
    ElseZero,     // outside lo..hi 0
    Clamp,        // below lo lo, above hi hi
};

enum Flags : uint8_t {
    kWide = 0,
    kNarrow = 1,     // a 16-bit field
    kReadOnly = 2,   // read, never written
    kWriteOnly = 4,  // written, never read
};

struct IntSetting {
    const char* name;
    int32_t IntSettings::*field;
    int32_t def;
    uint8_t flags = kWide;
    Range range = Range::None;
    int32_t lo = 0, hi = 0;
};

// First block: read at start-up before the data files; written first at exit.
std::span<const IntSetting> FirstBlock();
// The tool block's integers before the records, in order (read with the tool settings).
std::span<const IntSetting> ToolBlock();
// The dialog values read and written after the current records.
std::span<const IntSetting> DialogBlock();

int32_t ApplyRange(const IntSetting& s, int32_t value);

}  // namespace shell::detail
