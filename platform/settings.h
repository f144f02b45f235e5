#pragma once
// Settings store: the program's profile as named values in sections, with the three kinds the system
// keeps (integers, texts, byte records). The real store is one INI file per user; tests use the
// in-memory one.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// An INI file cannot tell an integer from a text that looks like one, so a stored number may come
// back as text; readers that want a number parse it.
using SettingValue = std::variant<uint32_t, std::string, std::vector<uint8_t>>;

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // Nothing when the value is missing or the store cannot be read.
    virtual std::optional<SettingValue> Read(std::string_view section, std::string_view name) = 0;
    // False when the store cannot be written (the value is then not kept).
    virtual bool Write(std::string_view section, std::string_view name, const SettingValue& value) = 0;
    virtual bool Remove(std::string_view section, std::string_view name) = 0;
};

// Values in one INI file; texts are UTF-8 in the file. A file or folder that cannot be written keeps
// every write from taking effect; a damaged file reads what can be read.
class IniSettingsStore final : public SettingsStore {
  public:
    // The user's profile of the program: $XDG_CONFIG_HOME/Tob/PemoraViewer.ini.
    IniSettingsStore();
    explicit IniSettingsStore(const std::filesystem::path& file);
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    std::optional<SettingValue> Read(std::string_view section, std::string_view name) override;
    bool Write(std::string_view section, std::string_view name, const SettingValue& value) override;
    bool Remove(std::string_view section, std::string_view name) override;
    // Writes what is pending to the file; false when it could not be written.
    bool Flush();
    std::filesystem::path FilePath() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class MemorySettingsStore final : public SettingsStore {
  public:
    std::optional<SettingValue> Read(std::string_view section, std::string_view name) override;
    bool Write(std::string_view section, std::string_view name, const SettingValue& value) override;
    bool Remove(std::string_view section, std::string_view name) override;
    // A store that refuses every write, as a profile in a read-only folder does.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    const std::map<std::string, SettingValue>& Values() const { return values_; }

  private:
    static std::string Key(std::string_view section, std::string_view name);
    std::map<std::string, SettingValue> values_;
    bool readOnly_ = false;
};

}  // namespace platform
