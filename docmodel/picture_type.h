#pragma once
// The picture kind of a path: the base library's file type, and 21 for Windows and enhanced metafiles.
#include <string_view>

namespace docmodel {

int GetPictureType(std::string_view path);

}  // namespace docmodel
