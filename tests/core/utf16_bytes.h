// Text as the bytes of a UTF-16 little-endian file, for the readers of such files.
#pragma once

#include <string>

namespace tarvex::test_support {

inline std::string Utf16Le(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

// Latin-1 text: each character is one unit.
inline std::string Utf16Le(const std::string& latin1) {
    std::string out;
    for (char c : latin1) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

} // namespace tarvex::test_support
