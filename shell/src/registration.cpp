/*
 * Makes the viewer the user's default program for the native file type, by the freedesktop
 * conventions, unless the editor already holds that place. The check goes from the user's default
 * list to the desktop entry named there and takes the program out of its Exec value. Registration
 * writes the type definition if it differs, then the viewer's entry, then the default list, each
 * through a temporary file. The folders are gathered from the environment once and passed along to
 * the other steps.
 */
#include "shell/registration.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

// The file type's definition, the same file the package installs.
constexpr char kMimeDefinition[] =
#include "shell_mime_definition.inc"
    ;

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(" \t\r") - a + 1));
}

fs::path EnvPath(const char* name, const fs::path& fallback) {
    const char* v = std::getenv(name);
    // Only an absolute path is taken from the environment; an unset, empty or relative value gives
    // the fallback.
    return v && *v == '/' ? fs::path(v) : fallback;
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives no value, which callers can tell from an empty file.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const fs::path& p, const std::string& text) {
    std::error_code ec;
    // The error is not looked at here, since without the folder the open below fails and reports
    // it.
    fs::create_directories(p.parent_path(), ec);
    // Written beside the target, so the rename stays within one folder and replaces the old file
    // in one step; a failed write leaves the old file as it was.
    const fs::path temp = p.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The flush brings out write errors that buffering would otherwise hold back until the
        // stream closes, when nobody asks for them.
        if (!out || !(out << text) || !out.flush()) return false;
    }
    fs::rename(temp, p, ec);
    return !ec;
}

// The value of `key` in group `group` of a key file.
std::optional<std::string> KeyFileValue(const std::string& text, std::string_view group, std::string_view key) {
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t[0] == '[') {
            // Any other header ends the group. Lines before the first header belong to no group
            // and cannot match.
            inGroup = t == "[" + std::string(group) + "]";
            continue;
        }
        // Splits at the first "=", so the value may contain more of them. The first matching line
        // wins.
        const size_t eq = t.find('=');
        if (inGroup && eq != std::string::npos && Trim(std::string_view(t).substr(0, eq)) == key)
            return Trim(std::string_view(t).substr(eq + 1));
    }
    return std::nullopt;
}

// A desktop entry's file by its id, in the data folders in order.
std::optional<fs::path> FindDesktopEntry(const DesktopFolders& folders, const std::string& id) {
    // An id is a bare file name here; one with a slash could lead out of the applications folders.
    if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
    // The user's own data folder is searched first, so an entry there hides a system one with the
    // same id.
    std::vector<fs::path> dirs{folders.dataHome};
    dirs.insert(dirs.end(), folders.dataDirs.begin(), folders.dataDirs.end());
    std::error_code ec;
    for (const fs::path& d : dirs) {
        const fs::path p = d / "applications" / id;
        // With an error code, a folder that is missing or cannot be read counts as no match
        // instead of throwing.
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

bool IsRunnableFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// An existing program by a path, or by a bare name on PATH.
bool ProgramExists(const std::string& program) {
    if (program.find('/') != std::string::npos) return IsRunnableFile(program);
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && IsRunnableFile(fs::path(dir) / program)) return true;
    return false;
}

// A path as a plain string value of a desktop entry: only the value's own escapes.
std::string EscapeStringValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Quotes a program for an Exec value.
std::string QuoteExecArgument(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    // The value itself escapes its backslashes once more.
    std::string escaped;
    // The two layers add up: /a$b is quoted as "/a\$b" and stored as "/a\\$b", and a backslash in
    // the path ends up as four. ExecProgram takes the layers off in the opposite order.
    for (char c : out) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// mimeapps.list with the type's default set to the viewer, every other line kept.
std::string WithViewerDefault(const std::string& text) {
    const std::string entry = std::string(kNativeMimeType) + "=" + std::string(kViewerDesktopEntry) + ";";
    std::istringstream lines(text);
    std::string line, out;
    bool inGroup = false, written = false, groupSeen = false;
    while (std::getline(lines, line)) {
        const std::string t = Trim(line);
        if (!t.empty() && t[0] == '[') {
            // The group ends without a line for the type, so the entry is added at its end, before
            // the next header is copied.
            if (inGroup && !written) out += entry + "\n", written = true;
            inGroup = t == "[Default Applications]";
            groupSeen = groupSeen || inGroup;
        } else if (inGroup) {
            const size_t eq = t.find('=');
            if (eq != std::string::npos && Trim(std::string_view(t).substr(0, eq)) == kNativeMimeType) {
                // The first line for the type is replaced where it stands and further ones in the
                // group are dropped, so a single default remains.
                if (!written) out += entry + "\n", written = true;
                continue;
            }
        }
        out += line + "\n";
    }
    // The same as at a header, for a group that runs to the end of the text.
    if (inGroup && !written) out += entry + "\n", written = true;
    // Without the group it is added at the end. An empty text, as from a missing file, becomes
    // just the header and the entry.
    if (!groupSeen) out += "[Default Applications]\n" + entry + "\n";
    return out;
}

}  // namespace

DesktopFolders UserDesktopFolders() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the root folder, so the paths below are still built
    // from something.
    const fs::path h = home && *home ? fs::path(home) : fs::path("/");
    DesktopFolders f;
    f.dataHome = EnvPath("XDG_DATA_HOME", h / ".local/share");
    f.configHome = EnvPath("XDG_CONFIG_HOME", h / ".config");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    std::string d;
    while (std::getline(list, d, ':'))
        if (!d.empty() && d[0] == '/') f.dataDirs.emplace_back(d);
    return f;
}

std::string ExecProgram(std::string_view exec) {
    // The value's own escapes first (\s \n \t \r \\), then the argument quoting.
    std::string value;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char n = exec[++i];
            value += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
            if (n != 's' && n != 'n' && n != 't' && n != 'r' && n != '\\') value.insert(value.size() - 1, "\\");
        } else {
            value += exec[i];
        }
    }
    size_t i = value.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    std::string program;
    if (value[i] == '"') {
        // Inside quotes a backslash stands for the sign after it, so an escaped quote does not end
        // the name. What follows the closing quote, such as %f, is left out.
        for (++i; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            program += value[i];
        }
        if (i >= value.size()) return {};  // no closing quote
    } else {
        while (i < value.size() && value[i] != ' ' && value[i] != '\t') program += value[i++];
    }
    return program;
}

// Follows the chain from the list to the program. It gives no value as soon as a link is absent:
// the list, the line for the type, the entry's file, its Exec line or a program in it.
std::optional<std::string> DefaultHandlerProgram(const DesktopFolders& folders) {
    const std::optional<std::string> list = ReadFile(folders.configHome / "mimeapps.list");
    if (!list) return std::nullopt;
    const std::optional<std::string> ids = KeyFileValue(*list, "Default Applications", kNativeMimeType);
    if (!ids) return std::nullopt;
    // The value may name several entries separated by ";", of which only the first is considered.
    // Without a ";" the whole value is the id.
    const std::string id = Trim(std::string_view(*ids).substr(0, ids->find(';')));
    const std::optional<fs::path> entry = FindDesktopEntry(folders, id);
    if (!entry) return std::nullopt;
    const std::optional<std::string> text = ReadFile(*entry);
    const std::optional<std::string> exec = text ? KeyFileValue(*text, "Desktop Entry", "Exec") : std::nullopt;
    if (!exec) return std::nullopt;
    std::string program = ExecProgram(*exec);
    if (program.empty()) return std::nullopt;
    return program;
}

bool EditorOwnsFileType(const DesktopFolders& folders) {
    const std::optional<std::string> program = DefaultHandlerProgram(folders);
    // Only the file name is compared, in lower case, so the folder does not matter. The program
    // must also exist, or an entry left behind by a removed editor would keep the viewer from
    // being registered.
    return program && Lower(fs::path(*program).filename().string()) == "pemora" && ProgramExists(*program);
}

bool RegisterViewer(const DesktopFolders& folders, const fs::path& viewer, const ToolRunner& run) {
    const fs::path mimeFolder = folders.dataHome / "mime";
    const fs::path package = mimeFolder / "packages" / "pemora-viewer.xml";
    // A missing file gives no value, which differs from the definition and so counts as a change.
    const bool typeChanged = ReadFile(package) != std::optional<std::string>(kMimeDefinition);
    if (typeChanged && !WriteFile(package, kMimeDefinition)) return false;
    // TryExec: once the program is removed, desktops pass over the entry left in the user's folder
    // instead of offering a program that is gone.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Pemora Viewer\nName[ko]=토브렐 슬라이드 뷰어\n"
                              "TryExec=" + EscapeStringValue(viewer.string()) + "\n"
                              "Exec=" + QuoteExecArgument(viewer.string()) + " %f\nIcon=pemora-viewer\n"
                              "Terminal=false\nNoDisplay=true\nMimeType=" + std::string(kNativeMimeType) + ";\n";
    // Written before the default list, which refers to it by name; if this fails, the list is not
    // touched.
    if (!WriteFile(folders.dataHome / "applications" / kViewerDesktopEntry, entry)) return false;
    const fs::path list = folders.configHome / "mimeapps.list";
    if (!WriteFile(list, WithViewerDefault(ReadFile(list).value_or(std::string())))) return false;
    // Needed only after a new definition, and run once the files are in place. An empty runner
    // skips it, and its outcome does not change the result.
    if (typeChanged && run) run("update-mime-database", {mimeFolder.string()});
    return true;
}

void CheckShellRegistration(const DesktopFolders& folders, const fs::path& viewer, const ToolRunner& run) {
    if (EditorOwnsFileType(folders)) return;
    RegisterViewer(folders, viewer, run);
}

}  // namespace shell
