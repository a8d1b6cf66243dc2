// Character and name tests shared by the waveform expressions and the views
// that read expressions: which characters continue a name, whether a bracket
// follows, and the shapes of device quantities and two-port parameters.
#pragma once

#include <cstddef>

namespace tarvex {

// Letters and digits, '#', '$', '.', ':', '@', '\', '_', U+00A7, the Latin-1
// letters U+00C0-U+00D6, U+00D8-U+00F6, U+00F8-U+00FF and every code above U+00FF.
bool IsExprNameChar(wchar_t c);
// The first character after characters 9 to 13, blanks and U+2028 is '(' or '{'.
bool IsFollowedByParen(const wchar_t* text);
// I or i, then one of "ABCDEGSX678OPN" in either case, then '(' (Ib(Q1), Ix(U1:IN)).
bool IsDeviceCurrentName(const wchar_t* text);
// Begins, in any case, with "vce(", "vbe(", "vsd(", "vgd(", "vbd(", "v1(", "v2(",
// "vint1(" or "vint2(".
bool IsDeviceVoltageName(const wchar_t* text);
// text[0, length) begins with S, Z, Y or H (either case), two digits each 1 or 2
// and '(' (S21(), Z11()), or with "Zin(", "Zout(", "Yin(" or "Yout(" (any case).
bool IsNetParamName(const wchar_t* text, std::size_t length);

} // namespace tarvex
