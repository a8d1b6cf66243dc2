// The quoted-word reader of the parameter value reader.
#include "engine/core/raise_format.h"
#include "engine/netlist/elements/param_value_reader.h"

namespace tarvex {

namespace {

bool IsWordSeparator(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'(' || c == L')' || c == L',' || c == L'=';
}

} // namespace

std::wstring_view ReadQuotedWord(const wchar_t** cursor, bool skipSeparators) {
    const wchar_t* p = *cursor;
    while (*p && IsWordSeparator(*p))
        ++p;
    std::wstring_view word;
    if (*p == L'"' || *p == L'\'') {
        const wchar_t quote = *p;
        const wchar_t* start = p + 1;
        const wchar_t* end = start;
        while (*end && *end != quote)
            ++end;
        if (!*end) RaiseTarvexErrorArgs(L"Unterminated quoted string in {:s}\n", std::wstring_view(p));
        word = std::wstring_view(start, static_cast<std::size_t>(end - start));
        p = end + 1;
    } else {
        const wchar_t* start = p;
        while (*p && !IsWordSeparator(*p))
            ++p;
        word = std::wstring_view(start, static_cast<std::size_t>(p - start));
    }
    while (*p == L' ' || *p == L'\t' || (skipSeparators && (*p == L'=' || *p == L',')))
        ++p;
    *cursor = p;
    return word;
}

} // namespace tarvex
