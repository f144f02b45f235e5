/*
 * Stateless helpers over byte-string paths, the clock and fill records. Macro expansion walks the
 * text by whole characters, so that the second byte of a double-byte character is not taken for
 * syntax, and looks each name up without regard to case. The fill helper reduces a record to one
 * colour by testing which alternative its variant holds.
 */
#include "shell/src/path_tools.h"

#include <array>
#include <cctype>

#include "docmodel/catalogues.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace shell {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The macro names; their values are all empty, so a known name and an unknown one expand alike.
constexpr std::array<std::string_view, 7> kMacroNames = {"Tob", "App", "Temp", "AppData", "SysData", "SysExt", "ResExt"};

std::string_view MacroValue(std::string_view name) {
    for (std::string_view known : kMacroNames)
        if (SameIgnoringCase(name, known)) return {};
    return {};
}

}  // namespace

std::string ExpandPathMacros(std::string_view source) {
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        const auto c = static_cast<uint8_t>(source[i]);
        // A "$" without a "{" right after it, also one at the very end, falls through and is
        // copied as an ordinary byte.
        if (c == '$' && i + 1 < source.size() && source[i + 1] == '{') {
            // The name runs to the next "}" that is not the trail byte of a double-byte character.
            size_t j = i + 2;
            while (j < source.size() && source[j] != '}')
                j += platform::IsDbcsLeadByte(static_cast<uint8_t>(source[j])) && j + 1 < source.size() ? 2 : 1;
            if (j >= source.size()) break;
            // For "${Temp}" at i = 0, j is 6: the name is the 4 bytes from 2, and the copy goes on
            // at 7.
            out += MacroValue(source.substr(i + 2, j - i - 2));
            i = j + 1;
            continue;
        }
        if (platform::IsDbcsLeadByte(c)) {
            // A lead byte at the very end has no pair to keep.
            if (i + 1 >= source.size()) break;
            out.append(source.substr(i, 2));
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
        ++i;
    }
    return out;
}

size_t AddTrailingBackslash(std::string& path) {
    if (path.empty()) return std::string::npos;
    // Taken before the append, so the result does not count the backslash added below: "a\b"
    // returns 1 and becomes "a\b\", while "a\" returns 1 and stays as it is.
    const size_t last = path.rfind('\\');
    if (path.back() != '\\') path += '\\';
    return last;
}

uint64_t GetCurrentFileTime(platform::Clock& clock) {
    return clock.Now();
}

docmodel::ColorRecord GetFillBaseColor(const docmodel::FillRecord& fill) {
    using namespace docmodel;
    if (const auto* s = std::get_if<SolidFill>(&fill.body)) return s->color;
    if (const auto* h = std::get_if<TwoColorFill>(&fill.body)) return h->first;
    if (const auto* g = std::get_if<GradientFill>(&fill.body)) return g->first;
    ColorRecord out;
    if (std::holds_alternative<PatternFill>(fill.body)) {
        if (CataloguePatternColour(fill, out)) return out;
        // Starts again from a fresh record, so nothing a failed look-up may have left in it goes
        // out with the white.
        out = ColorRecord{};
    }
    out.entry.red = out.entry.green = out.entry.blue = 255;
    return out;
}

}  // namespace shell
