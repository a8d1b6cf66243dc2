// Numbers as the waveform views show them: an SI prefix letter chosen for a
// range of values and the engineering text of one value with its unit.
#pragma once

#include <string>

namespace tarvex {

class InterfaceVars;

// The letter of micro: 'u' with the LvsMode setting, else U+00B5 (also for null settings).
wchar_t MicroLetter(const InterfaceVars* settings);

// The prefix for m = max(|a|, |b|): 'f' below 1e-12, 'p' below 1e-9, 'n' below
// 1e-6, micro below 1e-3 ('u' with the LvsMode setting, else U+00B5), 'm'
// below 1, a blank below 1e3, 'K', 'M', 'G', 'T' below 1e6, 1e9, 1e12, 1e15,
// otherwise 0 (none). `settings` may be null (micro sign).
wchar_t ChooseSIPrefix(const InterfaceVars* settings, double a, double b);

// Writes `value` into out (64 characters, always terminated) and returns out.
// digits -1 prints "%.8g", digits >= 0 that many decimals; digits below -1
// first rounds to min(1 - digits, 16) significant digits. The value is scaled
// by `prefix` ('m', 'u' or U+00B5, 'n', 'p', 'f', 'K', 'M', 'G', 'T'; a blank
// or an unknown letter leaves it unscaled and writes no letter); prefix 0
// chooses by magnitude as ChooseSIPrefix. A text of 21 characters or more is
// printed again with "%g". The letter follows the number, then the unit when
// its first character is neither a blank nor the end.
wchar_t* FormatEngNumber(const InterfaceVars* settings, const wchar_t* unit, wchar_t* out, wchar_t prefix,
                         int digits, double value);

// The "%g" text of value scaled with an engineering suffix: "0" for 0; below
// 1e-12 "f", below 1e-9 "p", below 1e-6 "n", below 1e-3 micro (as MicroLetter),
// below 1 "m", below 1e3 none, below 1e6 "K", below 1e9 "Meg", below 1e12 "G",
// otherwise "T".
std::wstring FormatValueWithSuffix(double value, const InterfaceVars* settings);

} // namespace tarvex
