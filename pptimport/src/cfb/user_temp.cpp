#include "user_temp.h"

#include "platform/temp_files.h"

namespace pptimport::detail {

std::optional<std::filesystem::path> CreateSpillFile(platform::TemporaryFiles& files) {
    auto file = files.Create("~%07d", ".Tmp");
    if (!file) return std::nullopt;
    // The name is ours now; the file stream opens it again by path.
    return file->path;
}

}  // namespace pptimport::detail
