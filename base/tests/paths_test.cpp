#include "base/paths.h"

#include <gtest/gtest.h>

using base::AddPathToName;
using base::ChangeFileExtension;
using base::GetFileExtension;
using base::GetPictureFileType;
using base::KString;
using base::SetFileNameOnly;
using base::SetPureFilename;
using base::SetPurePathname;

namespace {

TEST(Paths, FolderFileAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
        const char* ext;
        const char* noExt;
    } cases[] = {
        {"C:\\Docs\\Slides\\show.pmx", "C:\\Docs\\Slides", "show.pmx", "pmx", "C:\\Docs\\Slides\\show"},
        {"C:\\show.PMX", "C:\\", "show.PMX", "PMX", "C:\\show"},
        {"C:show.pmx", "C:", "show.pmx", "pmx", "C:show"},
        {"Shared\\SlideTemplate", "Shared", "SlideTemplate", "", "Shared\\SlideTemplate"},
        {"/usr/share/pemora/a.b.png", "/usr/share/pemora", "a.b.png", "png", "/usr/share/pemora/a.b"},
        {"/file", "/", "file", "", "/file"},
        {"dir.v2\\name", "dir.v2", "name", "", "dir.v2\\name"},
        {"mixed/dir\\x.txt", "mixed/dir", "x.txt", "txt", "mixed/dir\\x"},
        {"name.", "", "name.", "", "name"},
        {"plain", "", "plain", "", "plain"},
        {"", "", "", "", ""},
        {"\xC7\xD1\xB1\xDB\\\xB9\xAE\xBC\xAD.pmx", "\xC7\xD1\xB1\xDB", "\xB9\xAE\xBC\xAD.pmx", "pmx",
         "\xC7\xD1\xB1\xDB\\\xB9\xAE\xBC\xAD"},
    };
    for (const auto& c : cases) {
        KString folder(c.path), file(c.path), noExt(c.path), ext;
        SetPurePathname(folder);
        SetPureFilename(file);
        SetFileNameOnly(noExt);
        GetFileExtension(c.path, ext);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
        EXPECT_EQ(noExt, c.noExt) << c.path;
    }
}

TEST(Paths, AddPathToNameUsesTheFoldersSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\Program\\Shared", "CommonClipart", "C:\\Program\\Shared\\CommonClipart"},
        {"C:\\Program\\", "x.pal", "C:\\Program\\x.pal"},
        {"C:", "x", "C:\\x"},
        {"/opt/pemora", "Icons", "/opt/pemora/Icons"},
        {"/opt/pemora/", "/Icons", "/opt/pemora/Icons"},
        {"/opt/pemora", "Clipart/gif", "/opt/pemora/Clipart/gif"},
        {"Shared", "x", "Shared/x"},
        {"", "x", "x"},
        {"/", "x", "/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddPathToName(c.folder, c.name), c.joined) << c.folder;
}

TEST(Paths, ChangeFileExtension) {
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    } cases[] = {
        {"C:\\a\\b.gif", "png", "C:\\a\\b.png"},
        {"C:\\a.d\\b", "png", "C:\\a.d\\b.png"},
        {"b.gif", ".png", "b.png"},
        {"b.gif", "", "b"},
    };
    for (const auto& c : cases) {
        KString p(c.path);
        ChangeFileExtension(p, c.ext);
        EXPECT_EQ(p, c.result) << c.path;
    }
}

TEST(Paths, PictureFileTypes) {
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"a.bmp", 2},  {"a.JPG", 4},  {"a.jpeg", 4}, {"a.gif", 5},         {"a.tga", 7},  {"a.pcx", 8},
        {"a.tif", 9},  {"a.TIFF", 9}, {"a.png", 12}, {"a.wav", 30},        {"a.mid", 31}, {"a.mp3", 31},
        {"a.wmf", -1}, {"a.txt", -1}, {"png", -1},   {"C:\\x.png\\y", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPictureFileType(c.path), c.type) << c.path;
}

}  // namespace
