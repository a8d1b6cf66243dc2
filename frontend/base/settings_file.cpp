/*
 * Parses INI text into a map of keys to unquoted strings and converts a string to a boolean,
 * double or unsigned number only when it is asked for. Reading a file goes through FromText, and
 * the typed getters go through Text and then the matching conversion function. A missing key and a
 * value of the wrong kind both come back as nullopt, which lets a caller keep its own default.
 */
#include "frontend/base/settings_file.h"

#include "frontend/base/start_up_state.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <system_error>

namespace tarvex {

namespace {

// The result is a view into the caller's text and lives only as long as that does. Dropping '\r'
// here lets files with CRLF line ends read the same.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A code point as UTF-8, the way the values are compared.
void AppendUtf8(std::string& out, unsigned code) {
    // The code comes from at most four hex digits, so three bytes are enough. For example 0xE9
    // takes the middle branch and becomes C3 A9.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// A value as the settings store writes it: plain text, or text in double quotes
// with backslash escapes (what it does for text with separators or blanks at
// its ends). Only the escapes that store writes are undone.
std::string UnquotedValue(std::string_view text) {
    // Text without an opening quote is kept as it stands, backslashes included.
    if (text.empty() || text.front() != '"') return std::string(text);
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') break;
        // A backslash that is the last character has nothing to escape and is kept as a plain
        // character.
        if (c != '\\' || i + 1 == text.size()) {
            out.push_back(c);
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'x': {
            unsigned code = 0;
            int digits = 0;
            // Takes up to four hex digits and stops at the first other character: \x41g gives 'A',
            // and the 'g' is then read as ordinary text.
            while (digits < 4 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0)
                code = code * 16 + static_cast<unsigned>(HexDigit(text[++i])), ++digits;
            AppendUtf8(out, code);
            break;
        }
        default: out.push_back(e); break;
        }
    }
    return out;
}

} // namespace

std::filesystem::path UserSettingsFile() { return XdgFolder("XDG_CONFIG_HOME", ".config") / "Tarvex" / "Tarvex.conf"; }

std::optional<double> SettingDoubleFromText(std::string_view text) {
    text = Trimmed(text);
    std::string_view number = text;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    // from_chars ignores the locale but does not accept a leading '+', hence the strip above. The
    // end check below demands that the whole text is used, so "1.5x" is not a number.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (!number.empty() && error == std::errc() && end == number.data() + number.size()) return value;
    // Only "true" and "false" can still match here, since the number form has just failed.
    if (const std::optional<bool> flag = SettingBoolFromText(text)) return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<bool> SettingBoolFromText(std::string_view text) {
    text = Trimmed(text);
    // strcasecmp needs a terminated string, which a view does not promise.
    const std::string word(text);
    if (::strcasecmp(word.c_str(), "true") == 0) return true;
    if (::strcasecmp(word.c_str(), "false") == 0) return false;
    std::string_view number = text;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (!number.empty() && error == std::errc() && end == number.data() + number.size()) return value != 0;
    return std::nullopt;
}

std::optional<std::uint32_t> SettingUInt32FromText(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int base = 10;
    // from_chars does not skip a "0x" prefix itself, so it is removed once the base is chosen:
    // "0x1F" is 31 and "010" is 8. A lone "0" fails both size tests and stays decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    std::uint32_t value = 0;
    // A minus sign, a digit outside the base ("08") or a value above 4294967295 gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

SavedSettings SavedSettings::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An unreadable file yields an empty map, so each lookup finds nothing.
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromText(text);
}

SavedSettings SavedSettings::FromText(std::string_view text) {
    SavedSettings out;
    bool general = true; // keys before any group line belong to no group
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The last line may lack its newline; the rest then becomes empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other group switches storing off until a later [General] line switches it on
            // again.
            general = Trimmed(line.substr(1, line.find(']') - 1)) == "General";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!general || equals == std::string_view::npos) continue;
        // The split is at the first '=', so a value may contain more of them. A key that occurs
        // twice keeps its last value.
        out.m_values[std::string(Trimmed(line.substr(0, equals)))] = UnquotedValue(Trimmed(line.substr(equals + 1)));
    }
    return out;
}

std::optional<std::string> SavedSettings::Text(const std::string& key) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

std::optional<bool> SavedSettings::Bool(const std::string& key) const {
    const std::optional<std::string> text = Text(key);
    return text ? SettingBoolFromText(*text) : std::nullopt;
}

std::optional<double> SavedSettings::Double(const std::string& key) const {
    const std::optional<std::string> text = Text(key);
    return text ? SettingDoubleFromText(*text) : std::nullopt;
}

std::optional<std::uint32_t> SavedSettings::UInt32(const std::string& key) const {
    const std::optional<std::string> text = Text(key);
    return text ? SettingUInt32FromText(*text) : std::nullopt;
}

} // namespace tarvex
