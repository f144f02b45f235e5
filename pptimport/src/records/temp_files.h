#pragma once
// Files that the import writes for pictures: a private per-user folder, unique names, no clobbering.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {
class TemporaryFiles;
}

namespace pptimport {

// Creates every missing folder of the path; "/" and "\" both separate folders.
bool CreateFolderPath(const std::string& path);

// The folder the picture files go to, "PEMORA/BinData" inside the per-user temporary folder (made
// with mode 0700 and checked to be ours); empty when it cannot be made.
std::string PictureFolder();

// Writes the bytes to a new file "EMB%04d.<ext>" in the picture folder. The number is the next of
// `files`, shared by every import given the same; a name that exists already is never opened, the
// next number is tried.
std::optional<std::string> WriteUniquePictureFile(platform::TemporaryFiles& files, const std::string& ext,
                                                  std::span<const uint8_t> bytes);

}  // namespace pptimport
