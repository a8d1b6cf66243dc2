// Word tests and the probe rewrite that the control-card readers share. Card
// texts reach them lower-cased, so every word is compared exactly.
#pragma once

#include <string_view>

namespace tarvex {

class Card;

// A flag row of the transient table: uic, skipbp, startup, steady, nodiscard, step.
bool IsTranFlagKeyword(std::wstring_view word);
// A flag row of the .fra card's words: uic, skipbp, startup.
bool IsTranFlagKeywordShort(std::wstring_view word);
// A real row of the .fra card's words: tstart, tstop, tstep, dtmax.
bool IsTranValueKeyword(std::wstring_view word);

// After card white: an optional sign (+, - or U+2212), an optional '.', then a digit.
bool IsNumberStart(const wchar_t* text);
// After card white: "list" followed by card white ("list" at the very end does not count).
bool StartsWithListKeyword(const wchar_t* text);

// Rewrites in place the probe at the start of `text` (after blanks and tabs):
// v[a] becomes v(a) when the text holds no '('; in v([a],[b]) the square
// brackets are blanked and the blanks inside the parentheses removed. Other
// text is left alone. A bracket that is not closed raises
// "Missing closing '{:c}' in \"{:s}\"" (naming no text for a protected card).
void NormalizeBracketProbe(wchar_t* text, const Card* card);

} // namespace tarvex
