// Clean-up of card tokens: enclosing parentheses and square brackets.
#pragma once

#include <cstdint>

namespace tarvex {

// In place: trims white space, removes enclosing '(' ')' pairs, then, while the
// text is enclosed in '[' ']', removes that pair and cleans the inside again.
// Returns 1 when a '[' ']' pair was removed.
std::uint8_t StripSquareBrackets(wchar_t* text);

} // namespace tarvex
