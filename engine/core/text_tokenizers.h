// Tokenizers over wide-text cursors and string views, view trimming helpers and
// bracket matching. The cursor forms advance the cursor past the token (and, where
// stated, the separators after it); forms returning `const wchar_t*` hand out a
// function-local buffer that the next call of the same function overwrites
// (simulation thread only).
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvex {

// Token ending at white space, U+2028 or ',' when outside parentheses ("(" and ")"
// belong to the token; inside them nothing ends it); then white space, ',' and
// U+2028 are skipped. Null at the end of the text; "" for a ',' that stands first.
const wchar_t* NextTokenStatic(const wchar_t** cursor);
// The same token as a view into the text; at the end a view with null data.
std::wstring_view NextTokenView(const wchar_t** cursor);
// The same token as a sized block that the caller frees; null at the end.
wchar_t* NextTokenCopy(const wchar_t** cursor);
// Words between white space, '(', ')', ',' and U+2028, which are skipped on both sides; null at the end.
const wchar_t* NextDelimitedToken(const wchar_t** cursor);
// Words between white space, '(', ')', ',', '<', '>' and U+2028; "" at the end.
const wchar_t* NextNodeToken(const wchar_t** cursor);
// Words between white space, '=' and U+2028; "" at the end.
const wchar_t* NextParamToken(const wchar_t** cursor);
// A word after white space, ending at white space, ';' or U+2028; "" at the end.
const wchar_t* NextKeywordToken(const wchar_t** cursor);
// The next ';'-separated statement, trimmed, empty ones skipped; null at the end.
const wchar_t* NextStatement(const wchar_t** cursor);

// View forms: the view is shortened past the token and the separators after it.
std::wstring_view NextTokenSV(std::wstring_view& view);
std::wstring_view NextDelimitedTokenSV(std::wstring_view& view);

std::wstring_view SkipCharsSV(std::wstring_view view, std::wstring_view set);
std::wstring_view TrimRightSV(std::wstring_view view, std::wstring_view set);
std::wstring_view PrefixBeforeAnyOfSV(std::wstring_view view, std::wstring_view set);
std::wstring_view AfterLastOfSV(std::wstring_view view, std::wstring_view set);
// White space and U+2028 trimmed at both ends, then one enclosing "[" "]" pair dropped.
std::wstring_view TrimUnbracketSV(std::wstring_view view);

// Index of the bracket that closes the one at text[0] (one of "{([<"). Raises
// "Missing closing ..." when there is none, and internal error 39 for an empty
// text or one that does not start with an opening bracket.
std::size_t FindMatchingBracket(const wchar_t* text, std::size_t n);

} // namespace tarvex
