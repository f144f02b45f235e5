#include "slideshow/action_regions.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "docmodel/records.h"
#include "platform/codepage.h"
#include "platform/services.h"

namespace slideshow {

CSlideObjectAction::CSlideObjectAction(const platform::Region* rgn, const docmodel::ActionEntry* action,
                                       docmodel::ObjectRecord* obj)
    : object(obj) {
    if (rgn) {
        region = *rgn;
        box = rgn->Box();
    }
    if (!action) return;
    trigger = action->event;
    kind = action->kind;
    parameter = action->parameter;
    auto upToZero = [](const std::u16string& s) {
        const size_t end = std::min<size_t>(s.find(u'\0'), 256);
        return s.substr(0, end);
    };
    text = upToZero(action->target);
    soundId = action->media.kind;
    if (action->media.path) soundFile = upToZero(*action->media.path);
    soundItem = static_cast<uint16_t>(action->media.itemId);
}

bool CSlideObjectAction::HitTest(POINT p) const {
    if (region) return region->Contains(p.x, p.y);
    return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
}

namespace {

std::string Trimmed(std::u16string_view text) {
    std::string s = platform::FromUtf16(text, platform::CodePage::Utf8);
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@' || c == '+';
}

}  // namespace

std::optional<std::string> WebAddressOf(std::u16string_view text) {
    std::string s = Trimmed(text);
    if (StartsWithNoCase(s, "www.")) s = "http://" + s;
    const bool web = StartsWithNoCase(s, "http://") || StartsWithNoCase(s, "https://");
    if (!web) return std::nullopt;
    const size_t host = s.find("://") + 3;
    if (host >= s.size() || s[host] == '/') return std::nullopt;
    // Spaces and controls never reach the handler as they stand.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    return s;
}

std::optional<std::string> MailAddressOf(std::u16string_view text) {
    std::string s = Trimmed(text);
    if (StartsWithNoCase(s, "mailto:")) s.erase(0, 7);
    s = s.substr(0, s.find('?'));
    if (s.empty()) return std::nullopt;
    std::string out = "mailto:";
    for (unsigned char c : s) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool IsProgramFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    using fs::perms;
    if ((st.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none)
        return true;
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Windows programs and scripts, and what a desktop would start rather than show.
    static const std::array<const char*, 27> programs{
        ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".vbs", ".vbe", ".js",  ".jse", ".wsf", ".wsh", ".msi", ".msc",
        ".hta", ".cpl", ".ps1", ".lnk", ".reg", ".desktop", ".sh", ".py", ".pl", ".rb", ".jar", ".appimage", ".run"};
    for (const char* p : programs)
        if (ext == p) return true;
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    const auto n = in.gcount();
    if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
    return n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

CStopWatch::CStopWatch(platform::Services& services) : services_(services), text_(u"00:00:00") {}

void CStopWatch::Start() {
    elapsed_ = 0;
    startTick_ = services_.Time().TickCount();
    running_ = true;
}

bool CStopWatch::Tick() {
    if (!running_) return false;
    const uint32_t seconds = TickDiff(services_.Time().TickCount(), startTick_) / 1000;
    if (seconds == elapsed_) return false;
    elapsed_ = seconds;
    FormatTime(text_);
    return true;
}

void CStopWatch::SetElapsed(uint32_t seconds) {
    elapsed_ = seconds;
    FormatTime(text_);
}

void CStopWatch::FormatTime(std::u16string& out) const {
    const uint64_t s = static_cast<uint64_t>(base_) + elapsed_;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>((s % 3600) / 60), static_cast<unsigned long long>(s % 60));
    out.clear();
    for (const char* p = buf; *p; ++p) out.push_back(static_cast<char16_t>(*p));
}

}  // namespace slideshow
