/*
 * Takes file paths apart and joins them as plain text, without touching the disk. Both "\" and "/"
 * count as separators, and a leading drive name such as "C:" ends the folder part when no
 * separator follows. FileNameStart finds where the name begins, and ExtensionDot builds on it for
 * reading and changing extensions. Functions that edit a path in place build the new text first
 * and then assign it, because their view points into the old text.
 */
#include "base/paths.h"

#include <array>
#include <utility>

namespace base {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsDriveName(std::string_view s) {
    return s.size() == 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Index just after the folder part: after the last separator, or after a leading drive name.
// Neither "\" nor "/" can be the second byte of a CP949 character, so a byte scan is safe.
size_t FileNameStart(std::string_view path) {
    size_t sep = path.find_last_of("\\/");
    if (sep != std::string_view::npos) return sep + 1;
    if (path.size() >= 2 && IsDriveName(path.substr(0, 2))) return 2;
    return 0;
}

// Index of the extension's dot within the file name, or npos.
size_t ExtensionDot(std::string_view path) {
    size_t start = FileNameStart(path);
    size_t dot = path.find_last_of('.');
    // The dot has to lie in the file name: in "a.b/c" the last dot is at 1 but the name starts at
    // 4, so there is no extension.
    return dot != std::string_view::npos && dot >= start ? dot : std::string_view::npos;
}

}  // namespace

void SetPurePathname(KString& path) {
    std::string_view p = path;
    size_t sep = p.find_last_of("\\/");
    if (sep == std::string_view::npos) {
        // Without a separator just a drive name can remain: "C:x" becomes "C:" and "x" becomes
        // empty.
        path = IsDriveName(p.substr(0, 2)) ? KString(p.substr(0, 2)) : KString();
        return;
    }
    // The root keeps its separator: "/x" -> "/", "C:\x" -> "C:\".
    bool root = sep == 0 || (sep == 2 && IsDriveName(p.substr(0, 2)));
    path = KString(p.substr(0, root ? sep + 1 : sep));
}

void SetPureFilename(KString& path) {
    std::string_view p = path;
    path = KString(p.substr(FileNameStart(p)));
}

// Removes the extension but keeps the folder, so "a/b.txt" becomes "a/b".
void SetFileNameOnly(KString& path) {
    ChangeFileExtension(path, "");
}

KString AddPathToName(std::string_view folder, std::string_view name) {
    if (folder.empty()) return KString(name);
    size_t sep = folder.find_last_of("\\/");
    // The joint follows the folder's last separator. A bare drive gets '\' and other names without
    // a separator get '/'.
    char separator = sep != std::string_view::npos ? folder[sep] : IsDriveName(folder) ? '\\' : '/';
    std::string out(folder);
    bool folderEnds = IsSeparator(out.back());
    // Keeps the joint to one separator when both sides bring one: "a/" and "/b" give "a/b".
    if (folderEnds && !name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    if (!folderEnds && !(name.size() && IsSeparator(name.front()))) out.push_back(separator);
    out.append(name);
    return KString(std::move(out));
}

// A name ending in a dot has an empty extension and returns FALSE. The output is overwritten in
// either case.
BOOL GetFileExtension(std::string_view path, KString& extension) {
    size_t dot = ExtensionDot(path);
    extension = dot == std::string_view::npos ? KString() : KString(path.substr(dot + 1));
    return extension.IsEmpty() ? FALSE : TRUE;
}

void ChangeFileExtension(KString& path, std::string_view extension) {
    std::string_view p = path;
    size_t dot = ExtensionDot(p);
    std::string out(p.substr(0, dot == std::string_view::npos ? p.size() : dot));
    // ".txt" and "txt" have the same effect. An empty extension, or a lone dot, removes the old
    // one.
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (!extension.empty()) {
        out.push_back('.');
        out.append(extension);
    }
    path = KString(std::move(out));
}

// Looks up the extension without regard to ASCII case, so "A.JPEG" gives 4. Sound extensions are
// in the table too. An unknown or missing extension gives -1.
int GetPictureFileType(std::string_view path) {
    KString ext;
    if (!GetFileExtension(path, ext)) return -1;
    ext.MakeLower();
    // The array size must be changed along with the rows, as one too small does not compile.
    static constexpr std::array<std::pair<std::string_view, int>, 17> kTypes{{
        {"bmp", 2},
        {"dib", 2},
        {"jpg", 4},
        {"jpeg", 4},
        {"jpe", 4},
        {"gif", 5},
        {"tga", 7},
        {"pcx", 8},
        {"tif", 9},
        {"tiff", 9},
        {"png", 12},
        {"wav", 30},
        {"mid", 31},
        {"midi", 31},
        {"rmi", 31},
        {"mp3", 31},
        {"wma", 31},
    }};
    for (const auto& [name, type] : kTypes)
        if (ext == name) return type;
    return -1;
}

}  // namespace base
