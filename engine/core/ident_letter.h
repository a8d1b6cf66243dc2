// The identifier-letter rule shared by the expression tokenizer, the deck
// number reader and the waveform expressions.
#pragma once

namespace tarvex {

// A-Z, a-z, '$', '_', U+00B0, U+00B5, U+00C0-U+00D6, U+00D8-U+00F6,
// U+00F8-U+00FF and every code above U+00FF.
inline bool IsExprIdentLetter(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'$' || c == L'_') return true;
    if (c == 0xB0 || c == 0xB5) return true;
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8) return true;
    return false;
}

} // namespace tarvex
