// Unit texts of waveform expressions: bracketed factors, "[name]" for exponent
// 1 or "[name,exponent]" (shortest exact form: "-1", "0.5"), as in "[V]",
// "[ohm,-1]", "[V][Hz,-0.5]"; empty means no unit. Normalising combines the
// factors of one name in order of first appearance and drops zero exponents.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// The unit text of a number's suffix ("V" gives "[V]", "Hz" "[Hz]", "ohm",
// "Ohm" and the ohm signs "[ohm]", "S" "[ohm,-1]"); empty for a suffix that is
// no unit this system knows (such as the "i" of an imaginary number).
std::wstring UnitTextFromSuffix(std::wstring_view suffix);
// Factors of the same name combined (exponents within 1e-9 of an integer
// become that integer); empty when nothing is left.
std::wstring NormalizeUnitText(std::wstring_view units);
// Every exponent negated.
std::wstring InvertUnitText(std::wstring_view units);
// Every exponent multiplied by `exponent`; empty for an exponent of 0.
std::wstring RaiseUnitText(std::wstring_view units, double exponent);
// The plain unit of a variable's type word (compared without case): "s" for
// time, "V" for voltages, "A" for currents, "Hz", "°C", "ohm", "ohm-1"; empty
// for transfer functions, two-port parameters and unknown words.
std::wstring DefaultUnitOfType(std::wstring_view typeWord);
// A normalised unit text as a view labels it: "[V]" gives "V", "[V][A,-1]"
// "V/A", "[V,2]" "V^2", "[ohm,-1]" "1/ohm".
std::wstring UnitDisplayText(std::wstring_view units);

} // namespace tarvex
