#pragma once
// The program's per-user temporary folder and files made safely inside it.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// Where the temporary folder may go; by default read from the process environment.
struct TempEnvironment {
    std::string runtimeDir;  // $XDG_RUNTIME_DIR, empty when unset
    std::string tmpDir;      // $TMPDIR, empty when unset (then /tmp)
    uid_t uid = 0;

    static TempEnvironment FromProcess();
};

// The program's temporary folder: "Pemora" in the user's runtime folder when that is usable, else
// "Pemora-<uid>" in the temporary folder. It is made with mode 0700 when missing. An existing entry that
// is a symbolic link, not a folder, not owned by the user or open to other users is never used; then
// (and when nothing can be made) a fresh folder "Pemora-<uid>-XXXXXX" is made instead. Empty only when
// no folder at all can be made.
std::filesystem::path PrepareTempFolder(const TempEnvironment& env);

// True when `folder` is a real folder (not a link) owned by `uid` that only its owner can enter.
bool IsPrivateFolder(const std::filesystem::path& folder, uid_t uid);

// True when `folder` is a real folder (not a link) that belongs to the user running the program.
bool IsOwnFolder(const std::filesystem::path& folder);

// Makes every missing folder of `path` with mode 0700. Each one that exists already must be a real
// folder, not a link; false when one is not or cannot be made.
bool CreateFolders(const std::filesystem::path& path);

// The folder `relative` inside the program's temporary folder, its missing folders made as
// CreateFolders does, and checked to be private to the user; empty when it cannot be had so.
std::filesystem::path PreparePrivateSubfolder(const TempEnvironment& env, const std::filesystem::path& relative);

struct UniqueFile {
    std::filesystem::path path;
    FileDescriptor fd;  // open for reading and writing, mode 0600
};

// Makes a new file in `folder` named by `pattern` with one integer conversion ("%d", "%5d", "%05d" or
// "%.5d"; "%%" is a percent sign) formatted with `counter`, then `suffix` (such as ".wav"). The counter
// is raised by one for every name tried, so a caller's running number keeps counting. A name that
// already exists is never opened or replaced: the next number is tried, up to `attempts` names.
// Empty when the pattern is not of that form, the suffix holds a path separator, or no name is free.
std::optional<UniqueFile> CreateUniqueFile(const std::filesystem::path& folder, std::string_view pattern,
                                           int& counter, std::string_view suffix = {}, int attempts = 10000);

// The file name `pattern` gives for `value` (same forms as above); empty for a malformed pattern.
std::optional<std::string> FormatCounterName(std::string_view pattern, int value);

}  // namespace platform
