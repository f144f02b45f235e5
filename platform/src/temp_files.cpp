#include "platform/temp_files.h"

namespace platform {

TemporaryFiles::TemporaryFiles(std::filesystem::path folder) {
    if (!folder.empty()) folder_ = std::move(folder);
}

std::filesystem::path TemporaryFiles::Folder() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!folder_) folder_ = PrepareTempFolder(TempEnvironment::FromProcess());
    return *folder_;
}

std::optional<UniqueFile> TemporaryFiles::Create(std::string_view pattern, std::string_view suffix) {
    const std::filesystem::path folder = Folder();
    if (folder.empty()) return std::nullopt;
    return CreateIn(folder, pattern, suffix);
}

std::optional<UniqueFile> TemporaryFiles::CreateIn(const std::filesystem::path& folder, std::string_view pattern,
                                                   std::string_view suffix) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto at = numbers_.find(pattern);
    if (at == numbers_.end()) at = numbers_.emplace(std::string(pattern), 0).first;
    return CreateUniqueFile(folder, pattern, at->second, suffix);
}

int TemporaryFiles::NextNumber(std::string_view kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto at = numbers_.find(kind);
    if (at == numbers_.end()) at = numbers_.emplace(std::string(kind), 0).first;
    return ++at->second;
}

}  // namespace platform
