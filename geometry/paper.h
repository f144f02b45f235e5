#pragma once
// Paper sizes in document units (1/16384 inch) and small text and file utilities.
#include <cstdint>
#include <span>
#include <string>

#include "types/wintypes.h"

namespace geometry {

// A size of the user's own, not held in the paper table.
inline constexpr int kUserPaperCode = 256;

// Portrait size of a paper code; orientation 1 swaps width and height. False (and size unchanged)
// for a code the table does not hold.
bool GetPaperSize(int code, int orientation, SIZE& size);

// Translates the paper numbering of old files into paper codes.
int MapOldPaperCode(uint16_t oldCode);

// "%d-%d-%d" without leading zeros.
std::string FormatDate(int year, int month, int day);
// Today's local date by the platform clock; "2003-1-1" when the local time cannot be read.
std::string GetTodayString();

// False when the path cannot be queried or names a directory.
bool FileExists(const std::string& path);

// Turns every CR and VT into LF in place; returns 1 plus the number of LFs afterwards.
int ReplaceBreaksWithLF(std::span<char16_t> units);

}  // namespace geometry
