#pragma once
// Path helpers for paths in either form: Windows-style ("C:\dir\file.pmx", "Shared\SlideTemplate") and
// Linux-style ("/usr/share/pemora/file.pmx"). Both "\" and "/" separate folders; a drive name ("C:")
// counts as a folder.
#include <string_view>

#include "base/kstring.h"

namespace base {

// Keeps the folder part: everything before the last separator; a root folder ("/", "C:\") keeps its
// separator; a path without a folder becomes empty.
void SetPurePathname(KString& path);
// Keeps the file name: everything after the last separator (or drive name).
void SetPureFilename(KString& path);
// Removes the extension and its dot from the file name; folders are kept.
void SetFileNameOnly(KString& path);
// The folder, one separator and the name. The separator is the one the folder already uses (its last
// one); a folder without any takes "\" when it is a drive name and "/" otherwise. No separator is
// doubled; an empty folder gives the name alone. The name is not rewritten.
KString AddPathToName(std::string_view folder, std::string_view name);
// The extension of the file name without its dot (empty when there is none); TRUE when not empty.
BOOL GetFileExtension(std::string_view path, KString& extension);
// Replaces the extension of the file name (adds one when there is none); an empty extension removes
// it. The new extension may be given with or without its dot.
void ChangeFileExtension(KString& path, std::string_view extension);

// Media type of a file by its extension (case ignored): 2 BMP, 4 JPEG, 5 GIF, 7 TGA, 8 PCX, 9 TIFF,
// 12 PNG, 30 wave sound, 31 other sound (MIDI, MP3, WMA); -1 for any other extension.
int GetPictureFileType(std::string_view path);

}  // namespace base
