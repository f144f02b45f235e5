#include "platform/settings.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace platform {

namespace {

QString KeyOf(std::string_view section, std::string_view name) {
    return QString::fromUtf8(section.data(), qsizetype(section.size())) + u'/' +
           QString::fromUtf8(name.data(), qsizetype(name.size()));
}

}  // namespace

struct IniSettingsStore::Impl {
    QSettings settings;
    explicit Impl(const QString& file) : settings(file, QSettings::IniFormat) {}
    Impl() : settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tob"), QStringLiteral("PemoraViewer")) {}

    bool Writable() { return settings.isWritable(); }
};

IniSettingsStore::IniSettingsStore() : impl_(std::make_unique<Impl>()) {}

IniSettingsStore::IniSettingsStore(const std::filesystem::path& file)
    : impl_(std::make_unique<Impl>(QString::fromStdString(file.string()))) {}

IniSettingsStore::~IniSettingsStore() {
    Flush();
}

std::optional<SettingValue> IniSettingsStore::Read(std::string_view section, std::string_view name) {
    const QVariant v = impl_->settings.value(KeyOf(section, name));
    if (!v.isValid()) return std::nullopt;
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // A text with commas comes back from the INI form as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',').toStdString();
    if (!v.canConvert<QString>()) return std::nullopt;
    return v.toString().toStdString();
}

bool IniSettingsStore::Write(std::string_view section, std::string_view name, const SettingValue& value) {
    if (!impl_->Writable()) return false;
    const QString key = KeyOf(section, name);
    if (const auto* n = std::get_if<uint32_t>(&value))
        impl_->settings.setValue(key, QVariant::fromValue(quint32(*n)));
    else if (const auto* s = std::get_if<std::string>(&value))
        impl_->settings.setValue(key, QString::fromUtf8(s->data(), qsizetype(s->size())));
    else {
        const auto& b = std::get<std::vector<uint8_t>>(value);
        impl_->settings.setValue(key, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
    }
    return true;
}

bool IniSettingsStore::Remove(std::string_view section, std::string_view name) {
    if (!impl_->Writable()) return false;
    impl_->settings.remove(KeyOf(section, name));
    return true;
}

bool IniSettingsStore::Flush() {
    impl_->settings.sync();
    return impl_->settings.status() == QSettings::NoError;
}

std::filesystem::path IniSettingsStore::FilePath() const {
    return std::filesystem::path(impl_->settings.fileName().toStdString());
}

std::string MemorySettingsStore::Key(std::string_view section, std::string_view name) {
    std::string key(section);
    key += '/';
    key += name;
    return key;
}

std::optional<SettingValue> MemorySettingsStore::Read(std::string_view section, std::string_view name) {
    const auto it = values_.find(Key(section, name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemorySettingsStore::Write(std::string_view section, std::string_view name, const SettingValue& value) {
    if (readOnly_) return false;
    values_[Key(section, name)] = value;
    return true;
}

bool MemorySettingsStore::Remove(std::string_view section, std::string_view name) {
    if (readOnly_) return false;
    values_.erase(Key(section, name));
    return true;
}

}  // namespace platform
