#pragma once
// The per-user temporary folder and exclusive creation of numbered files in it.
#include <filesystem>
#include <optional>

namespace pptimport::detail {

// "Pemora" in the user's runtime folder, else "Pemora-<uid>" in the temporary folder; made with mode
// 0700 and used only when it is a real folder owned by the user and closed to others. Empty when none.
std::filesystem::path UserTempFolder();

// Creates a new empty file "~%07d.Tmp" (mode 0600) in the per-user folder, counting `counter` up past
// names that exist. Empty when no file could be made.
std::optional<std::filesystem::path> CreateSpillFile(int& counter);

}  // namespace pptimport::detail
