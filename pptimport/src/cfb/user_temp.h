#pragma once
// Spill files of the storage layer in the program's private temporary folder.
#include <filesystem>
#include <optional>

namespace pptimport::detail {

// The program's private temporary folder; empty when none could be made.
std::filesystem::path UserTempFolder();

// Creates a new empty file "~%07d.Tmp" (mode 0600) there, counting `counter` up past names that
// exist. Empty when no file could be made.
std::optional<std::filesystem::path> CreateSpillFile(int& counter);

}  // namespace pptimport::detail
