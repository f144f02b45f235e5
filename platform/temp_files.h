#pragma once
// The temporary-file service: the running numbers of the names that must not repeat within the
// program (temporary files, generated entry names), shared by everyone the program's engine hands it
// to, so that two imports or two storages never pick the same name. Safe to use from worker threads.
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tempdir.h"

namespace platform {

class TemporaryFiles {
  public:
    // Files go to `folder` unless a call names its own; empty: the program's private temporary folder
    // as the process environment gives it (PrepareTempFolder), found on first use.
    explicit TemporaryFiles(std::filesystem::path folder = {});
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    // The folder files go to by default; empty when none could be had.
    std::filesystem::path Folder();
    // A new file named by `pattern` (see CreateUniqueFile) with the next number of that pattern, then
    // `suffix`; a name that exists already is passed over, never opened. Empty when no file can be made.
    std::optional<UniqueFile> Create(std::string_view pattern, std::string_view suffix = {});
    std::optional<UniqueFile> CreateIn(const std::filesystem::path& folder, std::string_view pattern,
                                       std::string_view suffix = {});
    // The next number (from 1) of names of `kind` that are not files.
    int NextNumber(std::string_view kind);

  private:
    std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    // The number each pattern or kind goes on from.
    std::map<std::string, int, std::less<>> numbers_;
};

}  // namespace platform
