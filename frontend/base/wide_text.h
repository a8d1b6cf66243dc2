// The front end's wide-string helpers that the engine core does not already
// provide. The front end uses the engine's DString (engine/core/dstring.h) and
// these core services under their engine names: Latin-1 case folding, prefix and
// substring tests and in-place case changes (engine/core/string_utils.h:
// ToLowerLatin1, ToUpperLatin1, StartsWithCStr, StartsWithNoCase, wcsistr,
// ToLowerInPlace, ToUpperInPlace, TrimRightInPlace, TrimWhitespaceInPlace), and
// the word readers (engine/core/text_cursor.h: NextWordStatic for whitespace
// tokens, NextKeywordTokenStatic for tokens ending at ';', NextNodeTokenStatic for
// tokens between "(),<>", NextStatementStatic for ';'-separated items).
// Blanks are the characters 9-13, the blank and U+2028.
#pragma once

#include "engine/core/dstring.h"

#include <cstdint>

namespace tarvex {

// Index of the first ch in the text; DString::npos when the text is empty or has none.
std::uint32_t FindCharAsText(const DString& text, wchar_t ch);

// U+00B5 and U+03BC give 'u'; every other character ToLowerLatin1.
wchar_t ToLowerMicroAsU(wchar_t ch);
// ToUpperLatin1 of the low 8 bits, as a signed 8-bit value.
signed char ToUpperLatin1Byte(int ch);
// First position of ch in an 8-bit text, both sides compared by ToUpperLatin1Byte;
// null when absent or for a null text.
const char* StrChrNoCaseNarrow(const char* text, int ch);
// '-' and U+2212.
bool IsMinusSign(wchar_t ch);

// Cuts trailing blanks in place and returns the first non-blank character.
wchar_t* TrimWhitespacePtr(wchar_t* text);
// Removes the blanks 9-13 and ' ' at both ends of an 8-bit text, in place.
void TrimNarrow(char* text);

// The text after its leading blanks, preceded by width + (1 when the token
// begins with '-') - (token length) blanks, none when that is below 1; the token
// runs up to the next blank and the rest of the text follows unchanged. The
// result lives in a per-thread buffer overwritten by the next call.
const wchar_t* RightAlignToken(int width, const wchar_t* text);

} // namespace tarvex
