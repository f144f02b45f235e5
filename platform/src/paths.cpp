/*
 * Turns paths written in the drive-letter, backslash style into native ones, and finds files whose
 * names differ from the stored ones only in ASCII case. Text is first translated by syntax alone
 * in ToNative; Resolve and DataFile then pass the result to FindIgnoringCase, which looks at the
 * disk. An empty path means the text has no native form, and callers hand it on unchanged. The
 * program and temp folders are fixed at construction, and the last functions find folders from the
 * environment and the running process.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Only A to Z fold, so bytes of multi-byte UTF-8 characters must match exactly: "É" and "é" stay
// different names.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

fs::path Utf8Path(std::u16string_view text) {
    return fs::path(platform::FromUtf16(text, CodePage::Utf8));
}

// Splits at either separator, dropping empty components.
std::vector<std::u16string_view> Components(std::u16string_view text) {
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end of the text counts as one more separator, so the last component is stored
        // without a special case after the loop.
        if (i == text.size() || IsSeparator(text[i])) {
            if (i > start) parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool IsTempName(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded) c = FoldAscii(c);
    return folded == u"tmp" || folded == u"temp";
}

// Several entries may differ only in case; the lowest in byte order wins, so "README" beats
// "Readme" whatever order the folder is listed in.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (const auto& entry : it) {
        std::string candidate = entry.path().filename().string();
        if (EqualIgnoringAsciiCase(candidate, name) && (!best || candidate < *best))
            best = std::move(candidate);
    }
    return best;
}

}  // namespace

PathPolicy::PathPolicy(fs::path programFolder, fs::path tempFolder)
    : programFolder_(std::move(programFolder)), tempFolder_(std::move(tempFolder)) {}

fs::path PathPolicy::ToNative(std::u16string_view text) const {
    // A name with two leading separators (a network share) has no native form.
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) return {};
    const bool drive = text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':';
    // The letter itself is dropped: "D:\Data\a.txt" becomes "/Data/a.txt", and "D:a.txt" becomes
    // the relative "a.txt".
    if (drive) text.remove_prefix(2);
    const bool rooted = !text.empty() && IsSeparator(text[0]);
    std::vector<std::u16string_view> parts = Components(text);
    fs::path base;
    if (rooted) {
        base = "/";
        // Only a drive's folder: a native "/tmp/..." path (the command line's) stays what it is.
        if (drive && !parts.empty() && IsTempName(parts.front())) {
            // The old systems' shared "C:\tmp" becomes our private folder, never a world-writable one.
            if (tempFolder_.empty()) return {};
            // The first component is replaced, not kept below the new base: "C:\TEMP\x.prn"
            // becomes x.prn directly in tempFolder_.
            base = tempFolder_;
            parts.erase(parts.begin());
        }
    }
    for (auto part : parts) base /= Utf8Path(part);
    return base;
}

fs::path PathPolicy::ToNativeAnsi(std::string_view text) const {
    return ToNative(ToUtf16(text));
}

fs::path PathPolicy::Resolve(std::u16string_view text) const {
    fs::path p = ToNative(text);
    return p.empty() ? p : FindIgnoringCase(p);
}

fs::path PathPolicy::ResolveAnsi(std::string_view text) const {
    return Resolve(ToUtf16(text));
}

fs::path PathPolicy::DataFile(std::u16string_view relative) const {
    fs::path rel = ToNative(relative);
    if (rel.empty()) return rel;
    // Only relative names hang below the program folder; a rooted name keeps its own place.
    return FindIgnoringCase(rel.is_absolute() ? rel : programFolder_ / rel);
}

fs::path FindIgnoringCase(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is returned as written.
    if (path.empty() || fs::exists(fs::symlink_status(path, ec))) return path;
    fs::path current = path.root_path();
    bool matching = true;
    for (const auto& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty()) continue;
        // Each component is tried as written before the folder is searched, so an exact name beats
        // one that differs in case.
        if (matching && name != "." && name != ".." && !fs::exists(fs::symlink_status(current / part, ec))) {
            if (auto found = FindEntry(current, name)) {
                current /= *found;
                continue;
            }
            // Below a missing component nothing can be matched, so the rest is added as written.
            // With only "/data" on disk, "/Data/New/a.txt" gives "/data/New/a.txt", which still
            // serves for a file about to be created.
            matching = false;
        }
        current /= part;
    }
    return current;
}

std::u16string PathToText(const fs::path& path) {
    return ToUtf16(path.string(), CodePage::Utf8);
}

fs::path UserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative value is ignored, as the result must not depend on the current folder.
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    return base / "Tob" / "PemoraViewer";
}

fs::path RunningProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Falls back to the current folder, or to an empty path if that can't be read either.
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

}  // namespace platform
