#pragma once
// Small helpers of the shell used across the program: path macros, separators, the screen's
// resolution, the current file time and the one colour that stands for a fill.
#include <cstdint>
#include <string>
#include <string_view>

#include "docmodel/fwd.h"
#include "platform/fwd.h"

namespace shell {

// Copies `source` replacing each "${name}" by that name's value ("Tob", "App", "Temp", "AppData",
// "SysData", "SysExt", "ResExt", ignoring case); every value is empty. An unknown name gives nothing;
// a "${" without its "}" ends the copy. ANSI text: a double-byte character is never split.
std::string ExpandPathMacros(std::string_view source);

// Appends a backslash unless the path ends in one. Returns the position of the last backslash before,
// or npos (an empty path stays empty).
size_t AddTrailingBackslash(std::string& path);

// 100-nanosecond intervals since 1601-01-01 UTC, by `clock`.
uint64_t GetCurrentFileTime(platform::Clock& clock);

// Solid, hatch and gradient fills give their first colour, a pattern fill its catalogue item's colour,
// every other fill white.
docmodel::ColorRecord GetFillBaseColor(const docmodel::FillRecord& fill);

}  // namespace shell
