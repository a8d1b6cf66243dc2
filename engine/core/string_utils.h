// Wide-character text services of the engine: Latin-1 case folding and
// comparisons, in-place trims, and small classifiers (delimiters, ground names,
// analysis cards, inductor parameter names). Every case-insensitive test folds
// with ToLowerLatin1, so results never depend on the process locale.
#pragma once

#include "engine/core/text_cursor.h" // IsCardWhite, IsTokenDelimiter

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

class InterfaceVars;

// A-Z, U+00C0-U+00D6 and U+00D8-U+00DE move up by 32; everything else unchanged.
inline wchar_t ToLowerLatin1(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) return c + 32;
    return c;
}
// a-z, U+00E0-U+00F6 and U+00F8-U+00FE move down by 32; everything else unchanged.
inline wchar_t ToUpperLatin1(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE)) return c - 32;
    return c;
}

// Terminated texts; a null pointer reads as an empty text.
bool EqualsNoCase(const wchar_t* a, const wchar_t* b);
bool EqualsNoCaseSV(const wchar_t* a, std::size_t n, const wchar_t* b, std::size_t m);
inline bool EqualsNoCaseSV(std::wstring_view a, std::wstring_view b) {
    return EqualsNoCaseSV(a.data(), a.size(), b.data(), b.size());
}
// False for a null text; true for an empty (or null) prefix.
bool StartsWithCStr(const wchar_t* prefix, const wchar_t* text);
bool StartsWithSV(const wchar_t* prefix, std::size_t n, const wchar_t* text, std::size_t m);
bool StartsWithNoCase(const wchar_t* prefix, const wchar_t* text);
bool StartsWithNoCaseSV(const wchar_t* prefix, std::size_t n, const wchar_t* text, std::size_t m);
// First case-insensitive occurrence of needle in text; null for a null or empty text or needle.
const wchar_t* wcsistr(const wchar_t* text, const wchar_t* needle);
// ASCII-folding substring search over 8-bit texts; an empty needle matches at the start.
const char* StrCaseStrNarrow(const char* text, const char* needle);

void ToUpperWString(std::wstring& out, const wchar_t* text, std::size_t n);
// Copies source with its terminator, upper-cased; the destination must be large enough.
void ToUpperCopy(wchar_t* destination, const wchar_t* source);
void ToUpperInPlace(wchar_t* text);
void ToLowerInPlace(wchar_t* text);

// Blank, '+', '/', '-', '*', '%', '=', '(', ')', '{', '}', ',', '&', '|', '^', tab, newline, form feed and 0.
inline bool IsExprDelimiter(wchar_t ch) {
    return ch == 0 || std::wstring_view(L" +/-*%=(){},&|^\t\n\f").find(ch) != std::wstring_view::npos;
}
inline bool IsNodeDelimiter(wchar_t ch) {
    return ch == L'(' || ch == L')' || ch == L',' || ch == L'<' || ch == L'>';
}

// Trailing then leading white space and U+2028 removed (the rest moves down); null is left alone.
void TrimWhitespaceInPlace(wchar_t* text);
void TrimRightInPlace(wchar_t* text);
// The text after a '+' that follows leading white space; null otherwise.
const wchar_t* ContinuationText(const wchar_t* text);
// The later of the last '\\' and the last '/'; null when neither occurs.
const wchar_t* LastPathSeparator(const wchar_t* path);

// "0", "GND" in any case (unless the QRC flow refuses it), or in the QRC flow
// with acceptAnyGndInQRCsim any name containing GND in any case.
bool IsGroundNodeName(const InterfaceVars& vars, std::wstring_view name);
// 1 ac, 2 dc, 3 noise, 4 op, 5 tran, 6 tf, 7 fra, 0 anything else.
int GetAnalysisCardType(const wchar_t* card);

bool InductorParamNameExact(const wchar_t* name);
bool IsInductorParam(const wchar_t* text, std::size_t n);

// Decimal digits (at least one) between the first '(' and the ')' after it.
// False when a bracket is missing, a non-digit stands between them, or the
// number does not fit 64 bits.
bool ParseParenNumber(const wchar_t* text, std::uint64_t& value);
// Automatic net names such as V(N001) or I(X1:NC_01).
bool IsNumberedNetName(const wchar_t* name);

struct NamedValue {
    double value;
    std::wstring name;
    NamedValue* next;
};
// Prepends {value, copy of name, old head} to the list.
void PushNamedValue(NamedValue*& head, const wchar_t* name, double value);
void FreeNamedValueList(NamedValue*& head);

} // namespace tarvex
