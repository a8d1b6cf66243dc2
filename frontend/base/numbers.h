// Numbers as the front end reads them: SPICE-style values with scale suffixes
// ("4.7k", "10meg", "3mil"), the waveform side's variant of that reader, small
// numeric comparisons, the value of a keyword in a model text, and the syntax
// check of attribute expressions (tokens and precedence only; nothing is
// evaluated). Nothing here depends on the C locale.
#pragma once

#include <cstdint>

namespace tarvex {

class InterfaceVars;

// The number at the start of the text times its scale suffix; U+2212 reads as
// '-'; 0 for a null text or no number. With accept3K4 the digits after a scale
// letter (or any letter, or '%') are further decimals: "3k4" is 3400, "4R7" 4.7.
double ParseSINumber(const wchar_t* text, bool accept3K4);
// The same with the setting of the shared settings (the Control Panel's checkbox).
double ParseSINumber(const InterfaceVars& vars, const wchar_t* text);
// The waveform side's reader: a capital 'M' is mega unless "mil" follows, a
// small 'm' milli unless "meg" or "mil" follows; no digits after the suffix.
double ParseSINumberPlot(const wchar_t* text);
// Sort comparator for descending order of the numbers read by ParseSINumberPlot:
// 1 when a's number is smaller than b's, -1 when larger, 0 when equal.
int CompareSIDescending(const wchar_t* a, const wchar_t* b);

// atof and atoi of the text read in the C locale; 0 for null or no number.
double WideAtof(const wchar_t* text);
int WideAtoi(const wchar_t* text);
// As WideAtof and WideAtoi with U+2212 read as '-'; no suffixes.
double WideToDouble(const wchar_t* text);
int WideToInt(const wchar_t* text);

double ToDecibel(double x);
double FromDecibel(double decibel);
// -1, 0 or 1 by the sign of a - b.
int CompareDoubles(double a, double b);
// a and b not 0 and a * 1.00001 < b * 0.99999.
bool LessWithTolerance(double a, double b);
// |a - b| / max(|a|, |b|) > 1e-6.
bool DiffersRelatively(double a, double b);
bool IsFiniteNumber(double x);
// The y at x on the line through (x0, y0) and (x1, y1).
double InterpolateBetweenPoints(double x0, double y0, double x1, double y1, double x);
// The smaller of the physical memory and the memory the system can still hand out, in bytes.
double AvailableMemoryBytes();

// The value after a keyword in a model text such as "D(Is=1e-14 Rs=0.5)": the
// key must stand as a whole word (any case; after the start, a blank, '(' or
// ')'; before a blank, '=' or U+2028); blanks and '=' after it are skipped and
// the value runs to the end, a blank, ')' or U+2028, each '_' read as a blank.
// Null for a null or empty text or key or when the key is absent; "" for an
// empty value. The text lives in a per-thread buffer.
const wchar_t* ModelAttributeValue(const wchar_t* text, const wchar_t* key);

// Null when the text is a well-formed expression, else the text "error".
const wchar_t* CheckExpression(const wchar_t* text, bool accept3K4);
bool IsWellFormedExpression(const wchar_t* text, bool accept3K4);
bool IsWellFormedExpression(const InterfaceVars& vars, const wchar_t* text);

} // namespace tarvex
