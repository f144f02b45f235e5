#pragma once
// The program's settings functions over the platform's settings store: one value each call, with the
// registry's rules for widths, missing values and record sizes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class SettingsStore;
}

namespace shell {

// Texts are read into a buffer of this size with its terminating zero, so at most one byte less.
constexpr size_t kSettingTextBuffer = 2048;

// A number, or a binary of at most 4 bytes (little-endian); the default for anything else.
int32_t RegReadInt(platform::SettingsStore& store, std::string_view section, std::string_view name, int32_t def);
void RegWriteInt(platform::SettingsStore& store, std::string_view section, std::string_view name, int32_t value);
// The stored text (UTF-8), cut to 2047 bytes on a character boundary; the default when missing.
// Returns the length.
int RegReadString(platform::SettingsStore& store, std::string_view section, std::string_view name,
                  std::string& target, std::string_view def);
void RegWriteString(platform::SettingsStore& store, std::string_view section, std::string_view name,
                    std::string_view text);
// Fills the start of `buffer` with a stored binary no longer than it; false for a missing or longer one
// (the buffer is then untouched).
bool RegReadBinary(platform::SettingsStore& store, std::string_view section, std::string_view name,
                   std::span<uint8_t> buffer);
bool RegWriteBinary(platform::SettingsStore& store, std::string_view section, std::string_view name,
                    std::span<const uint8_t> data);
void RegDeleteSettingValue(platform::SettingsStore& store, std::string_view section, std::string_view name);

}  // namespace shell
