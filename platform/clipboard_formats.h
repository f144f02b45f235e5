#pragma once
// Names of private clipboard formats: each name gets one number for the life of the process, from
// 0xC000 up, the same on every registration. No data is exchanged under them here.
#include <string_view>

namespace platform {

unsigned RegisterClipboardFormat(std::string_view name);

}  // namespace platform
