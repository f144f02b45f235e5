/*
 * Asks the base library for the picture type and, when it gives -1, falls back to the lower-cased
 * extension: wmf and emf yield 21.
 */
#include "docmodel/picture_type.h"

#include "base/kstring.h"
#include "base/paths.h"

namespace docmodel {

using base::GetFileExtension;
using base::GetPictureFileType;
using base::KString;

int GetPictureType(std::string_view path) {
    const int type = GetPictureFileType(path);
    if (type != -1) return type;
    KString ext;
    GetFileExtension(path, ext);
    ext.MakeLower();
    return ext.Compare("wmf") == 0 || ext.Compare("emf") == 0 ? 21 : -1;
}

}  // namespace docmodel
