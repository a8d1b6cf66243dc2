// The one text cursor of the engine: blank tests, blank skipping, word and token
// readers over card texts, the card field readers and bracket matching. Every
// piece of the engine that splits card or command text into words reads it here.
//
// Conventions.
// - A cursor is a `const wchar_t**` into a 0-terminated text. A reader skips what
//   it skips before its word, takes the word, and leaves the cursor right after
//   the word, or after the separators that follow it where that is stated.
//   No reader moves past the terminating 0.
// - View forms (suffix SV) work on a `std::wstring_view`: taken by reference, the
//   view is shortened past the word like a cursor; taken by value, the changed
//   view is returned. They never read outside the view.
// - Index forms (suffix At) take a text and a position and return a position;
//   N forms take a pointer and a length and stay within that length.
// - What a reader returns: View is a view into the text (valid while the text
//   is); Static is a buffer owned by the function that the next call of the same
//   function overwrites (simulation thread only); Copy is a new sized block the
//   caller frees with SizedFree; a `std::wstring` out-parameter receives a copy.
// - Blanks: "card white" is U+0009 to U+000D, blank and U+2028 (the line separator
//   the editor inserts) and is what words are split at unless a reader says
//   otherwise. "ASCII white" leaves U+2028 out; "blanks and tabs" are only ' ' and
//   '\t', the separators of element card fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// Blank tests and blank skipping.

inline bool IsCardWhite(wchar_t c) {
    return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028;
}
inline bool IsAsciiWhite(wchar_t c) {
    return (c >= 9 && c <= 13) || c == L' ';
}
inline bool IsBlankOrTab(wchar_t c) {
    return c == L' ' || c == L'\t';
}
// Card white, '(', ')' and ',': what separates the words of a node or argument list.
inline bool IsTokenDelimiter(wchar_t c) {
    return IsCardWhite(c) || c == L'(' || c == L')' || c == L',';
}

// What ends a field of an element or control card: blank, tab, '(', ')', ',' and '='.
inline bool IsCardFieldDelimiter(wchar_t c) {
    return IsBlankOrTab(c) || c == L'(' || c == L')' || c == L',' || c == L'=';
}

// Each returns the first position (or the rest of the view) that is not blank.
const wchar_t* SkipCardWhite(const wchar_t* p);
std::size_t SkipCardWhiteAt(std::wstring_view text, std::size_t i);
std::wstring_view SkipCardWhiteSV(std::wstring_view view);
const wchar_t* SkipAsciiWhite(const wchar_t* p);
const wchar_t* SkipBlanksTabs(const wchar_t* p);
std::size_t SkipBlanksTabsAt(std::wstring_view text, std::size_t i);
std::wstring_view SkipBlanksTabsSV(std::wstring_view view);
const wchar_t* SkipCardFieldDelimiters(const wchar_t* p);
// What the card field readers skip after a field: blanks and tabs, with
// skipAssign also ',' and '='.
const wchar_t* SkipCardFieldTrailer(const wchar_t* p, bool skipAssign);

// Words: runs between card white.

// Skips card white and takes the word up to the next card white; the cursor
// stays right after the word. An empty word when there is none.
std::wstring_view NextWordView(const wchar_t** cursor);
const wchar_t* NextWordStatic(const wchar_t** cursor);
std::wstring_view NextWordSV(std::wstring_view& view);
// Skips ASCII white and '=', takes the word up to ASCII white, '=' or the end;
// the cursor stays right after it. U+2028 belongs to the word here.
std::wstring_view NextAssignWordView(const wchar_t** cursor);
const wchar_t* NextAssignWord(std::wstring& buffer, const wchar_t** cursor);
// Whether some word read by NextAssignWordView from the text is exactly "laplace".
bool HasLaplaceWord(const wchar_t* text);

// Tokens: words with their own separators.

// Token ending at card white or ',' when outside parentheses ("(" and ")" belong
// to the token; inside them nothing ends it); card white is skipped before it,
// card white and ',' after it. At the end: Static and Copy give null, View a
// view with null data. "" for a ',' that stands first.
std::wstring_view NextTokenView(const wchar_t** cursor);
const wchar_t* NextTokenStatic(const wchar_t** cursor);
wchar_t* NextTokenCopy(const wchar_t** cursor);
std::wstring_view NextTokenSV(std::wstring_view& view);
// Words between token delimiters, which are skipped on both sides; null at the end.
const wchar_t* NextDelimitedTokenStatic(const wchar_t** cursor);
std::wstring_view NextDelimitedTokenSV(std::wstring_view& view);
// Words between token delimiters, '<' and '>'; the cursor stays after the word; "" at the end.
const wchar_t* NextNodeTokenStatic(const wchar_t** cursor);
// Words between card white and '='; the cursor stays after the word; "" at the end.
const wchar_t* NextParamTokenStatic(const wchar_t** cursor);
// A word after card white, ending at card white or ';'; the cursor stays after it; "" at the end.
const wchar_t* NextKeywordTokenStatic(const wchar_t** cursor);
// The next ';'-separated statement, trimmed, empty ones skipped; the cursor ends
// after the ';' and blanks that follow it. Null at the end.
const wchar_t* NextStatementStatic(const wchar_t** cursor);

// Card fields: element and control card readers.

// Skips " \t(),=", takes the token up to the next of them, then skips blanks and
// tabs (with skipAssign also ',' and '='). The token is cleaned by StripBracketsSV;
// `bracketed` (may be null) tells whether "[...]" was removed.
void NextCardToken(std::wstring* out, const wchar_t** cursor, bool skipAssign, std::uint8_t* bracketed);
void NextCardTokenSV(std::wstring* out, std::wstring_view& view, bool skipAssign, std::uint8_t* bracketed);
// The same token copied into a new sized block and cleaned by StripSquareBrackets,
// whose result is returned.
std::uint8_t NextCardTokenCopy(const wchar_t** cursor, wchar_t** out, bool skipAssign);
// The token of a numeric value ("1e-3" of "1e-3*2", "2" of "2-3"); an operator
// is a token of its own. `out` receives a new sized block.
void NextValueTokenCopy(const wchar_t** cursor, wchar_t** out, bool skipAssign);

// In place: trims, removes enclosing "(...)" pairs, then one "[...]" pair with
// the inside cleaned again; returns 1 when brackets were removed. Unmatched
// leading '(' and '[' stay.
std::uint8_t StripSquareBrackets(wchar_t* text);
// In place: while the text begins with '(' and ends with ')', removes both and trims.
void StripEnclosingParens(wchar_t* text);

// View helpers.

// Card white trimmed at both ends.
std::wstring_view TrimCardWhiteSV(std::wstring_view view);
// Trims and removes a leading '(' (and a trailing ')' with it), repeatedly.
std::wstring_view StripParensSV(std::wstring_view view);
// StripParensSV, then "[...]" removed with the inside cleaned again (bracketed
// set to 1); a lone leading '[' is dropped.
std::wstring_view StripBracketsSV(std::wstring_view view, std::uint8_t* bracketed);
// Card white trimmed at both ends, then one enclosing "[" "]" pair dropped.
std::wstring_view TrimUnbracketSV(std::wstring_view view);
std::wstring_view SkipCharsSV(std::wstring_view view, std::wstring_view set);
std::wstring_view TrimRightSV(std::wstring_view view, std::wstring_view set);
std::wstring_view PrefixBeforeAnyOfSV(std::wstring_view view, std::wstring_view set);
std::wstring_view AfterLastOfSV(std::wstring_view view, std::wstring_view set);

// Brackets.

// p holds an opening bracket of the pair list "{}()[]<>"; returns the position
// of the bracket that closes it, counting nesting of the same pair only.
// Reaching the end of the text raises "Missing closing '{:c}' in \"{:s}\"".
// A character outside the list raises internal error 39, '>' internal error 40.
const wchar_t* MatchClosingBracket(const wchar_t* p);
// The same without the missing-bracket error: null when the bracket is not closed.
const wchar_t* FindClosingBracket(const wchar_t* p);
// Index of the bracket that closes the one at text[0] (one of "{([<"), searched
// within the first n characters only. Raises "Missing closing ..." when there is
// none, and internal error 39 for a null or empty text or one that does not
// start with an opening bracket.
std::size_t MatchClosingBracketN(const wchar_t* text, std::size_t n);
// The closing partner of '{', '(', '[' or '<'; 0 for any other character.
wchar_t ClosingBracketOf(wchar_t open);

} // namespace tarvex
