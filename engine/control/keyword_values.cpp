// Keyword searches and the value after a keyword.
#include "engine/control/keyword_values.h"

#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"

#include <cwchar>

namespace tarvex {

namespace {

// What may stand on either side of a keyword.
bool IsKeywordBoundary(wchar_t c) {
    return IsCardWhite(c) || c == L'(' || c == L')' || c == L'{' || c == L'}' || c == L'=' || c == L',';
}

// What lies between a keyword and its value, and ends an unquoted value.
bool IsValueSeparator(wchar_t c) {
    return IsCardWhite(c) || c == L'(' || c == L')' || c == L'=' || c == L',';
}

} // namespace

const wchar_t* FindNoCaseOutsideBraces(const wchar_t* text, const wchar_t* key) {
    if (!text || !key || !*key) return nullptr;
    const wchar_t first = ToUpperLatin1(key[0]);
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'{') {
            p = FindClosingBracket(p);
            if (!p) return nullptr;
            continue;
        }
        if (ToUpperLatin1(*p) == first && StartsWithNoCase(key, p)) return p;
    }
    return nullptr;
}

const wchar_t* FindKeyword(const wchar_t* text, const wchar_t* key) {
    if (!text || !key || !*key) return nullptr;
    const std::size_t n = std::wcslen(key);
    for (const wchar_t* p = FindNoCaseOutsideBraces(text, key); p; p = FindNoCaseOutsideBraces(p + 1, key)) {
        const wchar_t* after = p + n;
        const bool startsWord = p == text || IsKeywordBoundary(p[-1]);
        const bool endsWord = *after == 0 || IsKeywordBoundary(*after);
        if (startsWord && endsWord) return after;
    }
    return nullptr;
}

bool GetKeywordValue(const wchar_t* key, const wchar_t* text, std::wstring& out) {
    out.clear();
    const wchar_t* p = FindKeyword(text, key);
    if (!p) return false;
    while (*p && IsValueSeparator(*p))
        ++p;
    const wchar_t* end = nullptr;
    if (*p == L'\'') {
        if (const wchar_t* q = std::wcschr(p + 1, L'\'')) end = q + 1;
    } else if (*p == L'{') {
        if (const wchar_t* q = FindClosingBracket(p)) end = q + 1;
    }
    if (!end) {
        // Plain values, and marks without a partner, run to the next separator.
        end = p;
        while (*end && !IsValueSeparator(*end))
            ++end;
    }
    out.assign(p, end);
    return !out.empty();
}

std::wstring GetKeywordValueText(const wchar_t* key, const wchar_t* text) {
    std::wstring value;
    GetKeywordValue(key, text, value);
    return value;
}

} // namespace tarvex
