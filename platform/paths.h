#pragma once
// Path policy: the system's files and data name paths the Windows way ("Shared\SlideTemplate",
// "C:\tmp\dout.txt", any case). These turn such text into native paths.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class PathPolicy {
  public:
    PathPolicy(std::filesystem::path programFolder, std::filesystem::path tempFolder);

    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    const std::filesystem::path& TempFolder() const { return tempFolder_; }

    // Lexical form: backslashes and slashes separate components, so native paths pass unchanged; a
    // drive ("C:\", "d:/") stands for the root "/", except that its "tmp" or "temp" folder stands for
    // the program's temporary folder; "C:name" is relative. Network and device paths ("\\server\share",
    // "\\?\...") give an empty path, as does a drive's temporary folder while there is no temporary
    // folder. Relative paths stay relative.
    std::filesystem::path ToNative(std::u16string_view text) const;
    // The same for text in the ANSI code page.
    std::filesystem::path ToNativeAnsi(std::string_view text) const;

    // ToNative, then every component that does not exist as written is looked up in its folder
    // without regard to ASCII case (see FindIgnoringCase).
    std::filesystem::path Resolve(std::u16string_view text) const;
    std::filesystem::path ResolveAnsi(std::string_view text) const;

    // A data file named relative to the program folder ("basic.mas", "Button\x.clp").
    std::filesystem::path DataFile(std::u16string_view relative) const;

  private:
    std::filesystem::path programFolder_;
    std::filesystem::path tempFolder_;
};

// `path` with each component that does not exist as written replaced by the entry of its folder that
// matches it ignoring ASCII case (the first in name order when several do). From the first component
// that matches nothing on, the rest stays as written, so a path to be created keeps its new names.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& path);

// A native path as the system's UTF-16 text (separators stay '/').
std::u16string PathToText(const std::filesystem::path& path);

// The folder of the running executable.
std::filesystem::path RunningProgramFolder();

// The user's own data of the program (files it writes beside the settings, which the package's
// folders do not take): $XDG_DATA_HOME/Tob/PemoraViewer, ~/.local/share by default. Not created here.
std::filesystem::path UserDataFolder();

}  // namespace platform
