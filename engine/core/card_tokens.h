// Field readers of the element and control cards: tokens delimited by blanks,
// tabs, parentheses, commas and '=', numeric value tokens, and the bracket
// strippers that unwrap "(x)" and "[node]" forms. A view is a (pointer, length)
// pair; a cursor is advanced past the token and the separators after it.
#pragma once

#include "engine/core/string_utils.h" // IsCardWhite

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// Skips " \t(),=", takes the token up to the next of them, then skips blanks and
// tabs (with skipAssign also ',' and '='). The token is cleaned by
// StripSpanBrackets; `bracketed` (may be null) tells whether "[...]" was removed.
void NextCardToken(std::wstring* out, const wchar_t** cursor, bool skipAssign, std::uint8_t* bracketed);
void NextCardTokenView(std::wstring* out, std::wstring_view* cursor, bool skipAssign,
                       std::uint8_t* bracketed);
// The same token copied into a new sized block and cleaned by StripSquareBrackets,
// whose result is returned.
std::uint8_t NextCardTokenAlloc(const wchar_t** cursor, wchar_t** out, bool skipAssign);
// The token of a numeric value ("1e-3" of "1e-3*2", "2" of "2-3"); an operator
// is a token of its own. `out` receives a new sized block.
void NextValueToken(const wchar_t** cursor, wchar_t** out, bool skipAssign);

// In place: trims, removes enclosing "(...)" pairs, then one "[...]" pair with
// the inside cleaned again; returns 1 when brackets were removed. Unmatched
// leading '(' and '[' stay.
std::uint8_t StripSquareBrackets(wchar_t* text);
// In place: while the text begins with '(' and ends with ')', removes both and trims.
void StripEnclosingParens(wchar_t* text);

std::wstring_view TrimSpanWhite(std::wstring_view v);
// Trims and removes a leading '(' (and a trailing ')' with it), repeatedly.
std::wstring_view StripSpanParens(std::wstring_view v);
// StripSpanParens, then "[...]" removed with the inside cleaned again (bracketed
// set to 1); a lone leading '[' is dropped.
std::wstring_view StripSpanBrackets(std::wstring_view v, std::uint8_t* bracketed);

} // namespace tarvex
