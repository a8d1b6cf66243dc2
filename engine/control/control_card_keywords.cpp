// Word tests and the probe rewrite of the control-card readers.
#include "engine/control/control_card_keywords.h"

#include "engine/analysis/analysis_params.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"

#include <cwchar>

namespace tarvex {

namespace {

template <std::size_t N>
bool HasRow(const ParameterRow (&rows)[N], std::wstring_view word, std::uint32_t typeBit) {
    // A row counts only when its type shares a bit with typeBit, so a word listed under another
    // type is refused.
    for (const ParameterRow& row : rows)
        if ((row.valueType & typeBit) != 0 && word == row.name) return true;
    return false;
}

} // namespace

bool IsTranFlagKeyword(std::wstring_view word) {
    return HasRow(TRANanalysisParams, word, kParamFlag);
}

bool IsTranFlagKeywordShort(std::wstring_view word) {
    return HasRow(TRANcardParams, word, kParamFlag);
}

bool IsTranValueKeyword(std::wstring_view word) {
    return HasRow(TRANcardParams, word, kParamReal);
}

bool IsNumberStart(const wchar_t* text) {
    const wchar_t* p = SkipCardWhite(text);
    // At most one sign and one point are passed over, so "-.5" counts as a number while "+-5" and
    // a lone "." do not.
    if (*p == L'+' || *p == L'-' || *p == 0x2212) ++p;
    if (*p == L'.') ++p;
    return *p >= L'0' && *p <= L'9';
}

bool StartsWithListKeyword(const wchar_t* text) {
    const wchar_t* p = SkipCardWhite(text);
    // The tests stop at the first mismatch, so a shorter text is not read past its terminator.
    return p[0] == L'l' && p[1] == L'i' && p[2] == L's' && p[3] == L't' && p[4] != 0 && IsCardWhite(p[4]);
}

void NormalizeBracketProbe(wchar_t* text, const Card* card) {
    wchar_t* s = text;
    while (*s == L' ' || *s == L'\t')
        ++s;
    if (s[0] != L'v') return;
    if (s[1] == L'[') {
        if (std::wcschr(s, L'(')) return;
        // The match is found before anything is written, so an unclosed bracket raises with the
        // text still intact.
        wchar_t* close = const_cast<wchar_t*>(MatchClosingBracketIn(s + 1, card));
        s[1] = L'(';
        *close = L')';
        return;
    }
    if (s[1] != L'(' || s[2] != L'[') return;
    wchar_t* q = s + 2;
    // For v([a],[b]) this loop leaves "v( a , b )", which the squeeze below turns into "v(a,b)".
    while (*q && *q != L')') {
        if (*q == L'[') {
            wchar_t* close = const_cast<wchar_t*>(MatchClosingBracketIn(q, card));
            *q = L' ';
            *close = L' ';
            q = close + 1;
        } else {
            ++q;
        }
    }
    // Squeeze the blanks out of the parentheses; the text only gets shorter.
    wchar_t* w = s + 2;
    const wchar_t* r = s + 2;
    for (; *r && *r != L')'; ++r)
        if (*r != L' ' && *r != L'\t') *w++ = *r;
    // Moves the tail down, terminator included; w never passes r, so the overlapping copy stays in
    // order.
    while ((*w++ = *r++) != 0) {
    }
}

} // namespace tarvex
