// Word readers over card texts and the bracket matcher.
#include "engine/core/deck_words.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"

#include <cwctype>

namespace tarvex {

namespace {

// Reads words from a text through a cursor and finds the bracket that closes a given one. The word
// readers skip separators, return the run that follows and leave the cursor right behind it; an
// empty word means the text has ended. The views point into the caller's text and last as long as
// it does, while the string forms copy into a buffer.
bool IsCSpace(wchar_t c) {
    return c == L' ' || (c >= 9 && c <= 13);
}

// Index of the pair list entry for an opening bracket, after the checks.
std::size_t PairIndex(wchar_t c) {
    static constexpr std::wstring_view kPairs = L"{}()[]<>";
    const std::size_t at = c ? kPairs.find(c) : std::wstring_view::npos;
    if (at == std::wstring_view::npos) RaiseInternalError(39);
    // The last entry has no partner behind it, and FindClosingBracket would read past the list at
    // at + 1.
    if (at == kPairs.size() - 1) RaiseInternalError(40);
    return at;
}

const wchar_t* FindClose(const wchar_t* p, wchar_t open, wchar_t close) {
    int depth = 0;
    // The scan starts on the opening bracket, so depth is 1 after the first step: "(a(b)c)"
    // returns the ')' at index 6. Other bracket kinds are not counted.
    for (const wchar_t* q = p; *q; ++q) {
        if (*q == open) {
            ++depth;
        } else if (*q == close) {
            if (--depth == 0) return q;
        }
    }
    return nullptr;
}

} // namespace

const wchar_t* NextWordStatic(const wchar_t** cursor) {
    // One buffer serves all calls, so the returned pointer holds its word only until the next
    // call.
    static std::wstring buffer;
    std::wstring_view w = NextWordView(cursor);
    buffer.assign(w.data() ? w.data() : L"", w.size());
    return buffer.c_str();
}

std::wstring_view NextWordView(const wchar_t** cursor) {
    const wchar_t* p = *cursor;
    while (*p && IsCardWhite(*p))
        ++p;
    const wchar_t* start = p;
    while (*p && !IsCardWhite(*p))
        ++p;
    *cursor = p;
    return std::wstring_view(start, static_cast<std::size_t>(p - start));
}

const wchar_t* NextAssignWord(std::wstring& buffer, const wchar_t** cursor) {
    std::wstring_view w = NextAssignWordView(cursor);
    buffer.assign(w.data(), w.size());
    return buffer.c_str();
}

std::wstring_view NextAssignWordView(const wchar_t** cursor) {
    const wchar_t* p = *cursor;
    while (*p && (IsCSpace(*p) || *p == L'='))
        ++p;
    const wchar_t* start = p;
    while (*p && !IsCSpace(*p) && *p != L'=')
        ++p;
    *cursor = p;
    return std::wstring_view(start, static_cast<std::size_t>(p - start));
}

bool HasLaplaceWord(const wchar_t* text) {
    if (!text) return false;
    for (;;) {
        // Moves the local copy of the pointer. '=' separates words, so "laplace=x" matches, but
        // the comparison is case-sensitive and takes whole words.
        std::wstring_view w = NextAssignWordView(&text);
        if (w.empty()) return false;
        if (w == L"laplace") return true;
    }
}

const wchar_t* FindClosingBracket(const wchar_t* p) {
    static constexpr std::wstring_view kPairs = L"{}()[]<>";
    const std::size_t at = PairIndex(*p);
    return FindClose(p, kPairs[at], kPairs[at + 1]);
}

const wchar_t* MatchClosingBracket(const wchar_t* p) {
    if (const wchar_t* q = FindClosingBracket(p)) return q;
    RaiseTarvexErrorArgs(L"Missing closing '{:c}' in \"{:s}\"", ClosingBracketOf(*p), std::wstring_view(p));
}

wchar_t ClosingBracketOf(wchar_t open) {
    static constexpr std::wstring_view kPairs = L"{}()[]<>";
    const std::size_t at = kPairs.find(open);
    // Gives NUL instead of an error for a character without a partner, including '>', the last
    // entry.
    return at == std::wstring_view::npos || at + 1 >= kPairs.size() ? L'\0' : kPairs[at + 1];
}

} // namespace tarvex
