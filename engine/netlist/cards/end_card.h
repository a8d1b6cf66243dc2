// The test for a deck's ".end" card, shared by the deck reader and the element-card dispatcher.
#pragma once

#include "engine/core/string_utils.h"

namespace tarvex {

// ".end" in any case followed by NUL, tab or blank.
inline bool IsEndCard(const wchar_t* text) {
    if (!text || text[0] != L'.') return false;
    for (int i = 1; i < 4; ++i)
        if (text[i] == 0 || ToLowerLatin1(text[i]) != L"end"[i - 1]) return false;
    return text[4] == 0 || text[4] == L'\t' || text[4] == L' ';
}

} // namespace tarvex
