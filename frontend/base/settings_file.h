// The user's settings file read without Qt: the batch program takes the saved
// preferences that a run reads from the same INI file the windows keep
// (platform/settings.h writes it through QSettings). The text of a stored value
// is read as a boolean, a number or an unsigned 32-bit number by the same rules
// in both places, so that a value means the same to a batch run and a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

// $XDG_CONFIG_HOME/Tarvex/Tarvex.conf ($XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config), as the environment names it now.
std::filesystem::path UserSettingsFile();

// A stored value's text (blanks around it already dropped) read as a kind:
// none when it is no such value. A boolean is "true" or "false" in any letter
// case, or a number (not 0 is true); a double is a number, or a boolean as 1 or
// 0; an unsigned number may be written in decimal, hex ("0x") or octal (a
// leading 0) and fits 32 bits.
std::optional<bool> SettingBoolFromText(std::string_view text);
std::optional<double> SettingDoubleFromText(std::string_view text);
std::optional<std::uint32_t> SettingUInt32FromText(std::string_view text);

// The keys of the file's general section (the keys outside any group) with
// their values as text. A file that is missing or cannot be read holds none.
class SavedSettings {
public:
    SavedSettings() = default;
    static SavedSettings Read(const std::filesystem::path& file);
    // Reads the text of an INI file.
    static SavedSettings FromText(std::string_view text);

    bool Contains(const std::string& key) const { return m_values.count(key) != 0; }
    std::optional<std::string> Text(const std::string& key) const;
    std::optional<bool> Bool(const std::string& key) const;
    std::optional<double> Double(const std::string& key) const;
    std::optional<std::uint32_t> UInt32(const std::string& key) const;

private:
    std::map<std::string, std::string> m_values;
};

} // namespace tarvex
