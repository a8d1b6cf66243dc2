// Controlled sources in the polynomial form ("e1 out 0 poly(2) a 0 b 0 p0 p1 ...")
// become internal behavioural cards ("b§e1 out 0 v=p0+p1*v(a)+...") whose value is
// the polynomial written out in the standard coefficient order: the constant,
// the first-degree terms, then all products of two, three ... variables.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// The behavioural card text for an E, F, G or H card in the POLY form (a new
// sized block the caller owns), or null when the card is not in that form. The
// text itself is never changed. `origin` is the card's: the texts of protected
// library cards are kept out of error messages.
wchar_t* ExpandPolySource(SolverGlobalsCommon& g, const wchar_t* text, std::int32_t origin = 0);

// The dimension N of "poly(N)" or "poly N" at the cursor (which moves past it
// when it is read); 0 when the text holds no dimension in an accepted form. The
// form without parentheses needs three more words, the third starting with a
// digit or '.', else "poly" is a node name.
int ReadPolyDimension(const wchar_t** cursor, std::int32_t origin = 0);
// A controlling voltage "v(a)" or "v(a,b)" from "(a,b)" or "a b"; null when the
// parenthesised form holds a second comma. The result lives in the state until
// the next call.
const wchar_t* ReadPolyVoltageVariable(SolverGlobalsCommon& g, const wchar_t** cursor,
                                       std::int32_t origin = 0);
// A controlling current "i(vx)" from "vx", "i(vx)" or "(vx)"; blanks inside
// parentheses are dropped. The result lives in the state until the next call.
const wchar_t* ReadPolyCurrentVariable(SolverGlobalsCommon& g, const wchar_t** cursor);
// "zeroth", "first", "second", "third", then "4th", "5th" ...; the result lives
// in the state until the next call.
const wchar_t* OrdinalText(SolverGlobalsCommon& g, int n);
// In place: '(', ')', ',', '<' and '>' outside curly braces become blanks. A '}'
// that closes no brace raises.
void BlankNodeDelimiters(wchar_t* text);
// A null or empty coefficient, or one that reads as the number 0 (scale
// suffixes not read). Brace expressions and texts that are no number are not zero.
bool IsZeroCoefficient(const wchar_t* text);
// Whether the product text is only repetitions of the variable text, separated
// by any mix of '*' and blanks; true for an empty product.
bool IsPowerOf(std::wstring_view variable, std::wstring_view product);
// Index of the first of the `count` products that is a power of the variable; -1 when none.
std::ptrdiff_t FindPowerProduct(std::wstring_view variable, const std::wstring* products, std::size_t count);

} // namespace tarvex
