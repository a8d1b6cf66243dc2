// Version records of the bundled and the installed library and examples: small
// JSON objects such as {"Lib": "1.2", "Examples": "1.2"}, and the comparison of
// version texts in which runs of digits compare as numbers ("17.10" is newer
// than "17.9").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

// The value of a key of the JSON object in the text: a string's text or a
// number as written. None when the text is not a JSON object, the key is absent
// or its value is neither.
std::optional<std::string> JsonObjectValue(std::string_view json, std::string_view key);
// The same for the JSON file at path; none when the file cannot be read.
std::optional<std::string> ReadVersionRecord(const std::filesystem::path& path, std::string_view key);

// -1, 0 or 1 as a is older than, the same as or newer than b: texts are compared
// character by character, except that runs of digits compare by their value.
int CompareVersionTexts(std::string_view a, std::string_view b);

} // namespace tarvex
