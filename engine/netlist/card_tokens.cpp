// Token clean-up of card texts. White space here is U+0009-U+000D, the blank
// and U+2028.
#include "engine/netlist/card_tokens.h"

#include <cwchar>

namespace tarvex {

namespace {

bool IsCardSpace(wchar_t c) {
    return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028;
}

void Trim(const wchar_t*& b, const wchar_t*& e) {
    while (b < e && IsCardSpace(*b))
        ++b;
    while (e > b && IsCardSpace(e[-1]))
        --e;
}

void StripEnclosingParens(const wchar_t*& b, const wchar_t*& e) {
    // The length test keeps a lone '(' from counting as both ends of a pair.
    while (e - b >= 2 && *b == L'(' && e[-1] == L')') {
        ++b;
        --e;
        Trim(b, e);
    }
}

} // namespace

std::uint8_t StripSquareBrackets(wchar_t* text) {
    const wchar_t* b = text;
    const wchar_t* e = text + std::wcslen(text);
    Trim(b, e);
    StripEnclosingParens(b, e);
    std::uint8_t removed = 0;
    // "([ (x) ])" loses its outer parentheses, then the brackets, then the blanks and inner
    // parentheses, which leaves "x" and a result of 1.
    while (e - b >= 2 && *b == L'[' && e[-1] == L']') {
        ++b;
        --e;
        Trim(b, e);
        StripEnclosingParens(b, e);
        removed = 1;
    }
    const std::size_t n = static_cast<std::size_t>(e - b);
    // The kept part overlaps its destination, hence the move; it is never longer than the text
    // was, so the terminator fits.
    std::wmemmove(text, b, n);
    text[n] = 0;
    return removed;
}

} // namespace tarvex
