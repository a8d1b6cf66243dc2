// The characters of a parameter name in a deck expression, as the netlist finds
// names before any evaluation: the dependency scan of the parameter table and
// the bracing of a card's bare value.
#pragma once

namespace tarvex {

// a-z, '$', '_', U+00DF, the Latin-1 small letters and every code above U+00FF.
inline bool IsParamNameStart(wchar_t c) {
    return (c >= L'a' && c <= L'z') || c == L'$' || c == L'_' || c == 0xDF || (c >= 0xE0 && c <= 0xF6) ||
           (c >= 0xF8 && c <= 0xFF) || c > 0xFF;
}
// A start character, a digit, '#', '.', ':', '@', '\' or U+00A7.
inline bool IsParamNameChar(wchar_t c) {
    return IsParamNameStart(c) || (c >= L'0' && c <= L'9') || c == L'#' || c == L'.' || c == L':' ||
           c == L'@' || c == L'\\' || c == 0xA7;
}

} // namespace tarvex
