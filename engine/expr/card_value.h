// The deck-notation number reader shared by card readers and the expression
// tokenizer: signs, digits, fraction, exponent and SPICE scale letters (k, meg,
// u, mil, % ...), with the optional 3K4 notation where a scale letter stands in
// for the decimal point. Values are computed in the number type's real.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

class InterfaceVars;

// Reads one number at *cursor. On success *error is 0 and the cursor is left
// after the number, its scale letter and any unit letters; on failure *error is
// 1 and 0 is returned. With colonStop a ':' right after the integer digits ends
// the number. tokenMode reads the next card token first.
template <class T>
RealOf<T> ParseCardValue(ExprState<T>& g, const wchar_t** cursor, int* error, bool tokenMode,
                         bool colonStop);
// The same reader for callers that hold only the shared state (it needs no more
// than the 3K4 setting); the value is read in binary64.
double ParseCardValue(const InterfaceVars& vars, const wchar_t** cursor, int* error, bool tokenMode,
                      bool colonStop);

// sign < 0 negates; the mantissa is scaled by 10^exponent.
template <class T> RealOf<T> ScalePowerOfTen(int sign, int exponent, RealOf<T> mantissa);

} // namespace tarvex
