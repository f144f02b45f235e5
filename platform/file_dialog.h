#pragma once
// The modal open dialog: any file may be chosen, and a typed name that does not exist comes back too,
// so that the caller can try it with other extensions.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileFilter {
    std::u16string name;      // shown as it stands; a trailing "(...)" shows the patterns
    std::u16string patterns;  // "*.pmx;*.ppt"
};

// `path` gives the starting name and receives the choice; false when cancelled. `defaultSuffix` is
// added to a typed name without one.
bool ShowOpenFileDialog(std::u16string& path, std::u16string_view title, const std::vector<FileFilter>& filters,
                        std::u16string_view defaultSuffix);

// The filter text the dialog is given: the patterns (";" apart) inside the name's trailing
// parentheses, blank apart, or appended in parentheses.
std::u16string QtFilterText(const FileFilter& filter);

}  // namespace platform
