#include <algorithm>
#include <array>

#include "setup/launchers.h"

namespace setup {
namespace {

constexpr uint32_t kNumberLimit = 0xFFFF;

std::array<uint32_t, 4> Numbers(const FixedVersion& v) {
    return {v.ms >> 16, v.ms & 0xFFFF, v.ls >> 16, v.ls & 0xFFFF};
}

}  // namespace

uint32_t GetWindowsVersionClass(const std::optional<platform::SystemVersion>& version) {
    if (!version) return kOtherSystem;
    const platform::SystemVersion& v = *version;
    if (v.platform == platform::SystemPlatform::Windows9x && v.major == 4) {
        const uint32_t build = v.build & 0xFFFF;
        if (v.minor < 10) return kWindows95;
        if (v.minor == 10) {
            if (build <= 1997) return kOtherSystem;
            return build <= 2221 ? kWindows98 : kWindows98SecondEdition;
        }
        return v.minor >= 90 ? kWindowsMe : kOtherSystem;
    }
    if (v.platform == platform::SystemPlatform::WindowsNt) {
        if (v.major == 4) return kWindowsNt4;
        if (v.major == 5 && v.minor == 0) return kWindows2000;
        if (v.major == 5 && v.minor == 1) return kWindowsXp;
    }
    return kOtherSystem;
}

FixedVersion ParseVersionText(std::string_view text) {
    std::array<uint32_t, 4> parts{};
    size_t index = 0;
    for (char c : text) {
        if (c == '.') {
            if (++index == parts.size()) break;
        } else if (c >= '0' && c <= '9') {
            parts[index] = std::min<uint32_t>(parts[index] * 10 + static_cast<uint32_t>(c - '0'), kNumberLimit);
        } else {
            break;
        }
    }
    return {parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]};
}

int CompareVersionString(const FixedVersion& version, std::string_view text) {
    const auto mine = Numbers(version);
    const auto theirs = Numbers(ParseVersionText(text));
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i] != theirs[i]) return mine[i] > theirs[i] ? 1 : -1;
    }
    return 0;
}

std::optional<FixedVersion> GetFileFixedVersion(platform::InstallerService& service,
                                                const std::filesystem::path& file) {
    const std::optional<std::string> text = service.ProgramVersion(file);
    if (!text) return std::nullopt;
    return ParseVersionText(*text);
}

}  // namespace setup
