#pragma once
// Spill files of the storage layer in the program's private temporary folder.
#include <filesystem>
#include <optional>

namespace platform {
class TemporaryFiles;
}

namespace pptimport::detail {

// Creates a new empty file "~%07d.Tmp" (mode 0600) in the folder of `files`, with its next number
// past names that exist. Empty when no file could be made.
std::optional<std::filesystem::path> CreateSpillFile(platform::TemporaryFiles& files);

}  // namespace pptimport::detail
