#include "platform/clipboard_formats.h"

#include <string>
#include <vector>

namespace platform {

unsigned RegisterClipboardFormat(std::string_view name) {
    static std::vector<std::string> names;
    if (name.empty()) return 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return 0xC000u + static_cast<unsigned>(i);
    names.emplace_back(name);
    return 0xC000u + static_cast<unsigned>(names.size() - 1);
}

}  // namespace platform
