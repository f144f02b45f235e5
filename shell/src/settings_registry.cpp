#include "shell/settings_registry.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/settings.h"

namespace shell {

namespace {

// A decimal text as a 32-bit value (negative, or unsigned up to 2^32 - 1 as DWORDs are stored).
bool ParseNumber(std::string_view text, int32_t& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return false;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

// The longest prefix of at most `limit` bytes that does not end inside a UTF-8 sequence.
size_t CutOnCharacter(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

int32_t RegReadInt(platform::SettingsStore& store, std::string_view section, std::string_view name, int32_t def) {
    const auto value = store.Read(section, name);
    if (!value) return def;
    if (const auto* n = std::get_if<uint32_t>(&*value)) return static_cast<int32_t>(*n);
    if (const auto* b = std::get_if<std::vector<uint8_t>>(&*value)) {
        if (b->size() > 4) return def;
        uint32_t v = 0;
        for (size_t i = 0; i < b->size(); ++i) v |= uint32_t((*b)[i]) << (8 * i);
        return static_cast<int32_t>(v);
    }
    int32_t parsed = 0;
    return ParseNumber(std::get<std::string>(*value), parsed) ? parsed : def;
}

void RegWriteInt(platform::SettingsStore& store, std::string_view section, std::string_view name, int32_t value) {
    store.Write(section, name, static_cast<uint32_t>(value));
}

int RegReadString(platform::SettingsStore& store, std::string_view section, std::string_view name,
                  std::string& target, std::string_view def) {
    const auto value = store.Read(section, name);
    std::string text;
    if (!value)
        text = def;
    else if (const auto* s = std::get_if<std::string>(&*value))
        text = *s;
    else if (const auto* n = std::get_if<uint32_t>(&*value))
        text = std::to_string(static_cast<int32_t>(*n));
    else {
        const auto& b = std::get<std::vector<uint8_t>>(*value);
        text.assign(b.begin(), std::find(b.begin(), b.end(), uint8_t(0)));
    }
    // A stored text ends at its first zero, as the buffer's reader sees it.
    text.resize(std::min(text.size(), text.find('\0')));
    text.resize(CutOnCharacter(text, kSettingTextBuffer - 1));
    target = std::move(text);
    return static_cast<int>(target.size());
}

void RegWriteString(platform::SettingsStore& store, std::string_view section, std::string_view name,
                    std::string_view text) {
    store.Write(section, name, std::string(text));
}

bool RegReadBinary(platform::SettingsStore& store, std::string_view section, std::string_view name,
                   std::span<uint8_t> buffer) {
    const auto value = store.Read(section, name);
    if (!value) return false;
    const auto* b = std::get_if<std::vector<uint8_t>>(&*value);
    if (!b || b->size() > buffer.size()) return false;
    std::copy(b->begin(), b->end(), buffer.begin());
    return true;
}

bool RegWriteBinary(platform::SettingsStore& store, std::string_view section, std::string_view name,
                    std::span<const uint8_t> data) {
    return store.Write(section, name, std::vector<uint8_t>(data.begin(), data.end()));
}

void RegDeleteSettingValue(platform::SettingsStore& store, std::string_view section, std::string_view name) {
    store.Remove(section, name);
}

}  // namespace shell
