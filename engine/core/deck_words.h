// Word readers shared across the netlist reader and the expression engine, and
// the bracket matcher. Blanks are U+0009 to U+000D, U+0020 and U+2028.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {


// Skips blanks and copies the next word into one buffer owned by the function
// (overwritten by the next call; simulation thread only); the cursor moves past
// the word. An empty text when there is no word.
const wchar_t* NextWordStatic(const wchar_t** cursor);
// The same scan without a copy: the word as a view into the text.
std::wstring_view NextWordView(const wchar_t** cursor);
// Skips white space and '=' characters, then copies characters up to white
// space, '=' or the end into `buffer` and returns it.
const wchar_t* NextAssignWord(std::wstring& buffer, const wchar_t** cursor);
std::wstring_view NextAssignWordView(const wchar_t** cursor);
// Whether some word read by NextAssignWordView from the text is exactly "laplace".
bool HasLaplaceWord(const wchar_t* text);

// p holds an opening bracket of the pair list "{}()[]<>"; returns the position
// of the bracket that closes it, counting nesting of the same pair only.
// Reaching the end of the text raises "Missing closing '{:c}' in \"{:s}\"".
const wchar_t* MatchClosingBracket(const wchar_t* p);
// The same without the error: null when the bracket is not closed.
const wchar_t* FindClosingBracket(const wchar_t* p);
// The closing partner of '{', '(', '[' or '<'; 0 for any other character.
wchar_t ClosingBracketOf(wchar_t open);

} // namespace tarvex
