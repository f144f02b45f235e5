#pragma once
// The desktop's file-type registration of native presentations: checked at every start and repaired
// for the user when the type's default program is not the presentation editor. Registered programs
// are only tested to exist, never run.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

constexpr std::string_view kNativeMimeType = "application/x-pemora-document";
constexpr std::string_view kViewerDesktopEntry = "pemora-viewer.desktop";

struct DesktopFolders {
    std::filesystem::path dataHome;    // $XDG_DATA_HOME
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME
    std::vector<std::filesystem::path> dataDirs;  // $XDG_DATA_DIRS
};
// The user's folders by the XDG rules (HOME-based defaults).
DesktopFolders UserDesktopFolders();

// The program of a desktop entry's Exec value, unquoted and unescaped by the entry quoting rules;
// empty when there is none.
std::string ExecProgram(std::string_view exec);

// The program that the type's default handler runs, when there is a handler with an Exec line.
std::optional<std::string> DefaultHandlerProgram(const DesktopFolders& folders);

// True when the default handler is the editor "pemora" (any case) and that program exists.
bool EditorOwnsFileType(const DesktopFolders& folders);

// Runs a tool with its arguments (no shell) and waits; false when it could not run.
using ToolRunner = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

// Writes the type definition, the viewer's desktop entry (Exec `viewer` %f) and the default in
// mimeapps.list, then updates the user's MIME database. False when a file could not be written.
bool RegisterViewer(const DesktopFolders& folders, const std::filesystem::path& viewer, const ToolRunner& run);

// The start-up check: leaves an editor's registration alone, else registers the viewer.
void CheckShellRegistration(const DesktopFolders& folders, const std::filesystem::path& viewer,
                            const ToolRunner& run);

}  // namespace shell
