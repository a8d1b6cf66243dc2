// The quoted-word reader of the parameter value reader.
#include "engine/core/raise_format.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/elements/param_value_reader.h"

namespace tarvex {

// Cuts one word out of card text without copying it: the result is a view that holds only while
// that text is kept unchanged, and the cursor moves only once the word is complete.
std::wstring_view ReadQuotedWord(const wchar_t** cursor, bool skipSeparators) {
    const wchar_t* p = SkipCardFieldDelimiters(*cursor);
    std::wstring_view word;
    // Only the same character closes the quote, so "it's" in double quotes keeps its apostrophe.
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
        while (*p && !IsCardFieldDelimiter(*p))
            ++p;
        word = std::wstring_view(start, static_cast<std::size_t>(p - start));
    }
    *cursor = SkipCardFieldTrailer(p, skipSeparators);
    return word;
}

} // namespace tarvex
