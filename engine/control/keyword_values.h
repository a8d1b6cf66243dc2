// Keyword searches over card texts: a keyword found without regard to case and
// outside {...} groups, standing as a word of its own, and the value written
// after it. Used by the control cards (.net) and the measurement statements.
#pragma once

#include <string>

namespace tarvex {

// The first occurrence of `key` in `text`, ignoring case, that is not inside a
// {...} group; null when there is none, or when a '{' has no partner first.
const wchar_t* FindNoCaseOutsideBraces(const wchar_t* text, const wchar_t* key);

// Such an occurrence with the start or end of the text or one of
// '(', ')', '{', '}', '=', ',' and white space on both sides. Returns the
// position just after the key, or null.
const wchar_t* FindKeyword(const wchar_t* text, const wchar_t* key);

// The value after the keyword, past '(', ')', '=', ',' and white space: a '...'
// or {...} text with its marks, otherwise the text up to the next of those
// separators. True when the value is not empty.
bool GetKeywordValue(const wchar_t* key, const wchar_t* text, std::wstring& out);

// The same value; empty when the keyword or its value is absent.
std::wstring GetKeywordValueText(const wchar_t* key, const wchar_t* text);

} // namespace tarvex
