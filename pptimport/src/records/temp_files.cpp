/*
 * Stores picture bytes under unique names in a private temporary folder and creates folder paths.
 * The writer gets the folder first, then has a new file created in it, and returns the path only
 * after the write and the close have both succeeded.
 */
#include "pptimport/src/records/temp_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "platform/temp_files.h"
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

std::optional<std::string> WriteUniquePictureFile(platform::TemporaryFiles& files, const std::string& ext,
                                                  std::span<const uint8_t> bytes) {
    const std::string folder = PictureFolder();
    // A separator in the extension would make the name point into another folder.
    if (folder.empty() || ext.find_first_of("/\\") != std::string::npos) return std::nullopt;
    std::optional<platform::UniqueFile> file = files.CreateIn(folder, "EMB%04d", "." + ext);
    if (!file) return std::nullopt;
    int error = 0;
    const size_t done = platform::WriteFile(file->fd, bytes, error);
    const bool closed = platform::CloseFile(file->fd);
    // A write error may surface only at close, so both results count, and an incomplete file is
    // removed.
    if (!closed || done != bytes.size()) {
        std::error_code ec;
        std::filesystem::remove(file->path, ec);
        return std::nullopt;
    }
    return file->path.string();
}

}  // namespace pptimport
