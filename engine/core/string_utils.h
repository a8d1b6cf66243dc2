// Wide-character text services of the engine: Latin-1 case folding and
// comparisons, tokenizers, bracket matching, classifiers and the display names
// of hierarchical saved quantities.
#pragma once

#include <cstddef>

namespace tarvex {

// A-Z, U+00C0-U+00D6 and U+00D8-U+00DE move up by 32; everything else unchanged.
inline wchar_t ToLowerLatin1(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) return c + 32;
    return c;
}
// a-z, U+00E0-U+00F6 and U+00F8-U+00FE move down by 32; everything else unchanged.
inline wchar_t ToUpperLatin1(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE)) return c - 32;
    return c;
}

bool EqualsNoCaseSV(const wchar_t* a, std::size_t n, const wchar_t* b, std::size_t m);

} // namespace tarvex
