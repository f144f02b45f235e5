#include "user_temp.h"

#include "platform/services.h"
#include "platform/tempdir.h"

namespace pptimport::detail {

std::filesystem::path UserTempFolder() {
    return platform::Services::Current().TempFolder();
}

std::optional<std::filesystem::path> CreateSpillFile(int& counter) {
    std::filesystem::path folder = UserTempFolder();
    if (folder.empty()) return std::nullopt;
    auto file = platform::CreateUniqueFile(folder, "~%07d", counter, ".Tmp");
    if (!file) return std::nullopt;
    // The name is ours now; the file stream opens it again by path.
    return file->path;
}

}  // namespace pptimport::detail
