/*
 * Stores typed settings as text in an INI file through QSettings. The scalar getters share
 * StoredText and leave parsing to the rules in settings_file.h, while setters and Remove change
 * the store and then call Changed, which syncs the file unless a Batch is open. A Batch must end
 * before its Settings object does, since it holds a reference to it.
 */
#include "platform/settings.h"

#include "frontend/base/settings_file.h"

#include <QSettings>
#include <QString>
#include <QStringList>

namespace tarvex::platform {

namespace {

QString Key(const std::string& key) { return QString::fromStdString(key); }

// Values are kept as plain text in the C locale, readable and the same whatever
// the stored kind was; the batch program reads the same text by the same rules
// (frontend/base/settings_file.h).
std::optional<std::string> StoredText(const QSettings& store, const std::string& key) {
    if (!store.contains(Key(key))) return std::nullopt;
    return store.value(Key(key)).toString().trimmed().toStdString();
}

} // namespace

std::filesystem::path DefaultSettingsFile() { return UserSettingsFile(); }

Settings::Settings() : Settings(DefaultSettingsFile()) {}

Settings::Settings(const std::filesystem::path& file)
    : m_file(file), m_store(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat)) {}

// Defined here, where QSettings is a complete type, as unique_ptr needs to delete it.
Settings::~Settings() = default;

bool Settings::Contains(const std::string& key) const { return m_store->contains(Key(key)); }

std::optional<bool> Settings::Bool(const std::string& key) const {
    const std::optional<std::string> text = StoredText(*m_store, key);
    return text ? SettingBoolFromText(*text) : std::nullopt;
}

std::optional<double> Settings::Double(const std::string& key) const {
    const std::optional<std::string> text = StoredText(*m_store, key);
    return text ? SettingDoubleFromText(*text) : std::nullopt;
}

std::optional<std::uint32_t> Settings::UInt32(const std::string& key) const {
    const std::optional<std::string> text = StoredText(*m_store, key);
    return text ? SettingUInt32FromText(*text) : std::nullopt;
}

std::vector<std::wstring> Settings::StringList(const std::string& key) const {
    std::vector<std::wstring> out;
    // An absent key gives an empty list, so only Contains can tell that it is absent.
    for (const QString& item : m_store->value(Key(key)).toStringList()) out.push_back(item.toStdWString());
    return out;
}

void Settings::SetBool(const std::string& key, bool value) {
    m_store->setValue(Key(key), value ? QStringLiteral("true") : QStringLiteral("false"));
    Changed();
}

void Settings::SetDouble(const std::string& key, double value) {
    // Seventeen significant digits bring back exactly the same double; 0.1 is stored as
    // 0.10000000000000001.
    m_store->setValue(Key(key), QString::number(value, 'g', 17));
    Changed();
}

void Settings::SetUInt32(const std::string& key, std::uint32_t value) {
    m_store->setValue(Key(key), QString::number(value));
    Changed();
}

void Settings::SetStringList(const std::string& key, const std::vector<std::wstring>& values) {
    QStringList list;
    for (const std::wstring& v : values) list.append(QString::fromStdWString(v));
    m_store->setValue(Key(key), list);
    Changed();
}

void Settings::Remove(const std::string& key) {
    // QSettings also removes the keys below this one: removing "a" takes "a/b" with it.
    m_store->remove(Key(key));
    Changed();
}

void Settings::Changed() {
    if (m_batchDepth > 0) return;
    m_store->sync();
    // The flag is never set back to true, so one failure stays visible after later writes that
    // succeed.
    if (m_store->status() != QSettings::NoError) m_writesSucceed = false;
}

// Batches are counted, so they may nest; an inner one ending leaves the depth above 0 and writes
// nothing.
Settings::Batch::Batch(Settings& settings) : m_settings(settings) { ++m_settings.m_batchDepth; }

Settings::Batch::~Batch() {
    // The count drops before the call because Changed returns early while it is above 0.
    if (--m_settings.m_batchDepth == 0) m_settings.Changed();
}

} // namespace tarvex::platform
