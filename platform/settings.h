// Typed settings in one INI file under the XDG config folder
// ($XDG_CONFIG_HOME, else ~/.config, + "/Tarvex/Tarvex.conf"). Every change is
// written to the file before the setter returns, so that a setting survives a
// process that is killed; a Batch groups many changes into one write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

namespace tarvex::platform {

// The settings file as the environment names it now.
std::filesystem::path DefaultSettingsFile();

class Settings {
public:
    Settings(); // DefaultSettingsFile()
    explicit Settings(const std::filesystem::path& file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const std::filesystem::path& File() const { return m_file; }

    bool Contains(const std::string& key) const;
    // The stored value read as the kind asked for; none when the key is absent
    // or its text is no such value.
    std::optional<bool> Bool(const std::string& key) const;
    std::optional<double> Double(const std::string& key) const;
    std::optional<std::uint32_t> UInt32(const std::string& key) const;
    std::vector<std::wstring> StringList(const std::string& key) const;

    void SetBool(const std::string& key, bool value);
    void SetDouble(const std::string& key, double value);
    void SetUInt32(const std::string& key, std::uint32_t value);
    void SetStringList(const std::string& key, const std::vector<std::wstring>& values);
    void Remove(const std::string& key);

    // False once a write of the file failed.
    bool WritesSucceed() const { return m_writesSucceed; }

    // While a Batch lives, changes are kept and written when it ends.
    class Batch {
    public:
        explicit Batch(Settings& settings);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings& m_settings;
    };

private:
    void Changed();

    std::filesystem::path m_file;
    std::unique_ptr<QSettings> m_store;
    int m_batchDepth = 0;
    bool m_writesSucceed = true;
};

} // namespace tarvex::platform
