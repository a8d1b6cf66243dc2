// Card field tokenizers. Only the token itself is copied; the cleaning steps
// work on views so that the per-field cost stays at one small copy.
#include "engine/core/card_tokens.h"
#include "engine/core/sized_alloc.h"

#include <cstring>
#include <cwchar>

namespace tarvex {

namespace {

// Splits card text into fields. A scan skips leading delimiters, takes the run up to the next
// delimiter and moves the cursor over the separators behind it, so repeated calls walk the card
// and give an empty token at its end. The raw token is then unwrapped from parentheses and square
// brackets, by narrowing a view or in place on a fresh copy. On unmatched input the view form
// drops a lone leading bracket, the in-place form keeps it. Value tokens are not unwrapped; number
// syntax ends them.
bool IsCardDelimiter(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'(' || c == L')' || c == L',' || c == L'=';
}

// Parentheses are left for the next call, which skips them as leading delimiters. Without
// skipAssign, "a = 5" leaves the cursor on '=', where the caller can still see it; with it, the
// cursor lands on '5'.
bool IsAfterTokenSkip(wchar_t c, bool skipAssign) {
    if (c == L' ' || c == L'\t') return true;
    return skipAssign && (c == L',' || c == L'=');
}

wchar_t* DupView(std::wstring_view v) {
    wchar_t* p = SizedWcalloc(v.size() + 1);
    // An empty view may carry a null pointer, so it is kept from wmemcpy; the result is still a
    // block holding the terminator.
    if (!v.empty()) std::wmemcpy(p, v.data(), v.size());
    p[v.size()] = 0;
    return p;
}

// The raw token at the cursor (delimiters before it skipped, nothing cleaned);
// the cursor ends after the separators that follow it.
inline std::wstring_view ScanCardToken(const wchar_t** cursor, bool skipAssign) {
    const wchar_t* p = *cursor;
    while (*p && IsCardDelimiter(*p))
        ++p;
    const wchar_t* start = p;
    while (*p && !IsCardDelimiter(*p))
        ++p;
    const std::wstring_view token(start, static_cast<std::size_t>(p - start));
    while (*p && IsAfterTokenSkip(*p, skipAssign))
        ++p;
    *cursor = p;
    return token;
}

// Trims white space at both ends of a NUL-terminated text in place; returns its new length.
std::size_t TrimInPlace(wchar_t* text) {
    std::size_t n = std::wcslen(text);
    while (n > 0 && IsCardWhite(text[n - 1]))
        --n;
    text[n] = 0;
    std::size_t lead = 0;
    while (lead < n && IsCardWhite(text[lead]))
        ++lead;
    // The count includes the terminator: "  ab " gives n = 4 and lead = 2, so three characters
    // move and 2 is returned.
    if (lead) std::wmemmove(text, text + lead, n - lead + 1);
    return n - lead;
}

} // namespace

std::wstring_view TrimSpanWhite(std::wstring_view v) {
    while (!v.empty() && IsCardWhite(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && IsCardWhite(v.back()))
        v.remove_suffix(1);
    return v;
}

std::wstring_view StripSpanParens(std::wstring_view v) {
    v = TrimSpanWhite(v);
    // The leading '(' alone decides, so "((x)" becomes "x" and "a)" stays as it is. Each round
    // drops at least one character, which ends the loop.
    while (!v.empty() && v.front() == L'(') {
        v.remove_prefix(1);
        if (!v.empty() && v.back() == L')') v.remove_suffix(1);
        v = TrimSpanWhite(v);
    }
    return v;
}

std::wstring_view StripSpanBrackets(std::wstring_view v, std::uint8_t* bracketed) {
    if (bracketed) *bracketed = 0;
    v = StripSpanParens(v);
    if (!v.empty() && v.front() == L'[') {
        if (v.size() > 1 && v.back() == L']') {
            // The inner call has no flag to report to; the outermost pair sets it, so "[[a]]"
            // gives "a" with 1.
            v = StripSpanBrackets(v.substr(1, v.size() - 2), nullptr);
            if (bracketed) *bracketed = 1;
        } else {
            v.remove_prefix(1);
        }
    }
    return v;
}

void StripEnclosingParens(wchar_t* text) {
    std::size_t n = TrimInPlace(text);
    while (n >= 2 && text[0] == L'(' && text[n - 1] == L')') {
        text[n - 1] = 0;
        std::wmemmove(text, text + 1, n - 1);
        n = TrimInPlace(text);
    }
}

std::uint8_t StripSquareBrackets(wchar_t* text) {
    if (!text) return 0;
    TrimInPlace(text);
    StripEnclosingParens(text);
    std::size_t n = std::wcslen(text);
    if (n >= 2 && text[0] == L'[' && text[n - 1] == L']') {
        text[n - 1] = 0;
        std::wmemmove(text, text + 1, n - 1);
        StripSquareBrackets(text);
        StripEnclosingParens(text);
        return 1;
    }
    return 0;
}

void NextCardTokenView(std::wstring* out, std::wstring_view* cursor, bool skipAssign,
                       std::uint8_t* bracketed) {
    std::wstring_view& v = *cursor;
    std::size_t i = 0;
    while (i < v.size() && v[i] != 0 && IsCardDelimiter(v[i]))
        ++i;
    std::size_t start = i;
    while (i < v.size() && v[i] != 0 && !IsCardDelimiter(v[i]))
        ++i;
    std::wstring_view token = v.substr(start, i - start);
    while (i < v.size() && v[i] != 0 && IsAfterTokenSkip(v[i], skipAssign))
        ++i;
    v.remove_prefix(i);
    token = StripSpanBrackets(token, bracketed);
    out->assign(token.data(), token.size());
}

void NextCardToken(std::wstring* out, const wchar_t** cursor, bool skipAssign, std::uint8_t* bracketed) {
    const std::wstring_view token = StripSpanBrackets(ScanCardToken(cursor, skipAssign), bracketed);
    out->assign(token.data(), token.size());
}

std::uint8_t NextCardTokenAlloc(const wchar_t** cursor, wchar_t** out, bool skipAssign) {
    wchar_t* token = DupView(ScanCardToken(cursor, skipAssign));
    *out = token;
    // Cleaning shifts the text to the front of its block, so *out stays the start of the
    // allocation.
    return StripSquareBrackets(token);
}

void NextValueToken(const wchar_t** cursor, wchar_t** out, bool skipAssign) {
    const wchar_t* p = *cursor;
    // One '+' among the leading delimiters is dropped: "= +5" gives "5", while "++5" gives "+5".
    bool plusSkipped = false;
    for (;;) {
        if (*p && IsCardDelimiter(*p)) {
            ++p;
        } else if (*p == L'+' && !plusSkipped) {
            plusSkipped = true;
            ++p;
        } else {
            break;
        }
    }
    const wchar_t* start = p;
    if (*p == L'"' || *p == L'\'') {
        // A quoted value runs through its closing quote (or to the end of the text).
        const wchar_t quote = *p++;
        while (*p && *p != quote)
            ++p;
        if (*p == quote) ++p;
    } else {
        // A sign is taken at the start or right after the exponent letter and ends the token
        // elsewhere: "1e-3*2" passes states 1, 2, 3, 3 and stops at '*', "2-3" stops at '-' in
        // state 1.
        int s = 0; // 0 start, 1 in a number, 2 after the exponent letter, 3 elsewhere
        for (;; ++p) {
            const wchar_t c = *p;
            if (c == 0 || c == L' ' || c == L'\t' || c == L'(' || c == L')' || c == L'*' || c == L',' ||
                c == L'/' || c == L'=' || c == L'^')
                break;
            if (c == L'+' || c == L'-' || c == 0x2212) {
                if (s == 1 || s == 3) break;
                ++s;
            } else if (c == L'.' || (c >= L'0' && c <= L'9')) {
                s = (s == 0 || s == 1) ? 1 : 3;
            } else {
                s = (s == 1 && (c == L'e' || c == L'E')) ? 2 : 3;
            }
        }
        // Only '*', '/' or '^' can stop the loop at its start, since the leading loop took the
        // other stop characters and a first sign is accepted. Without this step the cursor would
        // never pass the operator.
        if (p == start && *p) ++p; // an operator is a token of its own
    }
    *out = DupView(std::wstring_view(start, static_cast<std::size_t>(p - start)));
    while (*p && IsAfterTokenSkip(*p, skipAssign))
        ++p;
    *cursor = p;
}

} // namespace tarvex
