// Complex arithmetic of AC evaluation: the four operations, the complex forms
// of the function-table rows, powers, and ApplyComplexFunction, which applies
// any row to a complex argument. Nothing here checks for zero divisors or
// non-finite arguments (IEEE results pass through) and nothing allocates; a
// real argument (imaginary part exactly 0) takes the real library path.
#pragma once

#include "engine/expr/complex_value.h"
#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/value_function.h"

#include <cstdint>

namespace tarvex {

template <class T> ComplexValue<T> ComplexAdd(const ComplexValue<T>& a, const ComplexValue<T>& b);
template <class T> ComplexValue<T> ComplexSubtract(const ComplexValue<T>& a, const ComplexValue<T>& b);
template <class T> ComplexValue<T> ComplexMultiply(const ComplexValue<T>& a, const ComplexValue<T>& b);
// a / b by Smith's scaling with the larger part of the divisor.
template <class T> ComplexValue<T> ComplexDivide(const ComplexValue<T>& a, const ComplexValue<T>& b);

// a op b for the arithmetic operator of a parse-node kind: PT_PLUS, PT_MINUS,
// PT_TIMES, and the division for any other kind.
template <class T>
ComplexValue<T> ComplexArithmetic(std::int32_t kind, const ComplexValue<T>& a, const ComplexValue<T>& b);

// (|z|, 0), scaled so that huge parts do not overflow.
template <class T> ComplexValue<T> ComplexAbs(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexArg(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexExp(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexGuardedExp(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexSin(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexCos(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexTan(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexSinh(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexCosh(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexTanh(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexSqrt(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexCbrt(const ComplexValue<T>& z);
// Principal logarithm; log 0 is (-inf, 0).
template <class T> ComplexValue<T> ComplexLog(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexLog10(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexDecibel(const ComplexValue<T>& z);     // 20 log10 z
template <class T> ComplexValue<T> ComplexFromDecibel(const ComplexValue<T>& z); // 10^(z/20)
template <class T> ComplexValue<T> ComplexAsinh(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexAcosh(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexAtanh(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexAsin(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexAcos(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexAtan(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexPlus(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexNegate(const ComplexValue<T>& z);
template <class T> ComplexValue<T> ComplexSquare(const ComplexValue<T>& z);
// base^exponent; integral real exponents by repeated products.
template <class T> ComplexValue<T> ComplexPow(const ComplexValue<T>& exponent, const ComplexValue<T>& base);

// Applies the function-table row whose value function is f to (re, im): the
// row's complex form, or f on the real part with imaginary result 0. A function
// no row holds, and the state rows, raise internal error 128.
template <class T>
ComplexValue<T> ApplyComplexFunction(ExprState<T>& g, ValueFunctionPtr f, RealOf<T> re, RealOf<T> im);

} // namespace tarvex
