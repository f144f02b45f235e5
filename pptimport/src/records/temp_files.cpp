#include "pptimport/src/records/temp_files.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/files.h"
#include "platform/tempdir.h"

namespace pptimport {

bool CreateFolderPath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return platform::CreateFolders(native);
}

std::string PictureFolder() {
    return platform::PreparePrivateSubfolder(platform::TempEnvironment::FromProcess(), "PEMORA/BinData").string();
}

std::optional<std::string> WriteUniquePictureFile(const std::string& ext, std::span<const uint8_t> bytes) {
    // One running number for the whole process, so that names never repeat between imports.
    static std::mutex mutex;
    static int counter = 0;
    const std::string folder = PictureFolder();
    if (folder.empty() || ext.find_first_of("/\\") != std::string::npos) return std::nullopt;
    std::optional<platform::UniqueFile> file;
    {
        std::lock_guard<std::mutex> lock(mutex);
        file = platform::CreateUniqueFile(folder, "EMB%04d", counter, "." + ext);
    }
    if (!file) return std::nullopt;
    int error = 0;
    const size_t done = platform::WriteFile(file->fd, bytes, error);
    const bool closed = platform::CloseFile(file->fd);
    if (!closed || done != bytes.size()) {
        std::error_code ec;
        std::filesystem::remove(file->path, ec);
        return std::nullopt;
    }
    return file->path.string();
}

}  // namespace pptimport
