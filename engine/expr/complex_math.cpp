// Complex arithmetic. The unit phasor of t is (cos t, sin t); x times it is the
// complex product (x, 0) * (cos t, sin t), skipped when t is exactly 0.
#include "engine/expr/complex_math.h"

#include "engine/core/math_constants.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/value_functions.h"

#include <cmath>

namespace tarvex {

namespace {

// Returns x times e^(it). The exit at t equal to 0 also keeps an infinite x usable: the product
// would form infinity * 0 in the imaginary part and turn it into NaN, while here it stays (inf,
// 0). A t of -0 compares equal to 0 and takes the same exit.
template <class T> ComplexValue<T> Scaled(RealOf<T> x, RealOf<T> t) {
    if (t == 0) return {x, 0};
    return ComplexMultiply<T>({x, 0}, {std::cos(t), std::sin(t)});
}

} // namespace

template <class T> ComplexValue<T> ComplexAdd(const ComplexValue<T>& a, const ComplexValue<T>& b) {
    return {a.re + b.re, a.im + b.im};
}

template <class T> ComplexValue<T> ComplexSubtract(const ComplexValue<T>& a, const ComplexValue<T>& b) {
    return {a.re - b.re, a.im - b.im};
}

// In each part one product is rounded and the other enters the fused multiply-add exactly. (1, 2)
// * (3, 4) gives 3 - 8 = -5 and 6 + 4 = 10.
template <class T> ComplexValue<T> ComplexMultiply(const ComplexValue<T>& a, const ComplexValue<T>& b) {
    return {std::fma(a.re, b.re, -(a.im * b.im)), std::fma(a.im, b.re, a.re * b.im)};
}

// Divides through by the larger part of b, so the ratio r stays within -1 to 1 and b.re^2 +
// b.im^2, which could overflow or underflow, is never formed. For (1, 2) / (3, 4) the second form
// runs: r = 0.75, d = 0.75 * 3 + 4 = 6.25, and the result is (2.75 / 6.25, 0.5 / 6.25) = (0.44,
// 0.08). A divisor of exactly 0 takes the first form, where r is 0 / 0 and both parts become NaN.
template <class T> ComplexValue<T> ComplexDivide(const ComplexValue<T>& a, const ComplexValue<T>& b) {
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const RealOf<T> r = b.im / b.re;
        const RealOf<T> d = std::fma(r, b.im, b.re);
        return {std::fma(r, a.im, a.re) / d, std::fma(-r, a.re, a.im) / d};
    }
    const RealOf<T> r = b.re / b.im;
    const RealOf<T> d = std::fma(r, b.re, b.im);
    return {std::fma(a.re, r, a.im) / d, std::fma(a.im, r, -a.re) / d};
}

template <class T>
ComplexValue<T> ComplexArithmetic(std::int32_t kind, const ComplexValue<T>& a, const ComplexValue<T>& b) {
    switch (kind) {
    case PT_PLUS:
        return ComplexAdd(a, b);
    case PT_MINUS:
        return ComplexSubtract(a, b);
    case PT_TIMES:
        return ComplexMultiply(a, b);
    // Any kind other than the three above divides, so a caller has to rule out non-arithmetic
    // kinds first.
    default:
        return ComplexDivide(a, b);
    }
}

// The modulus is the larger part times sqrt(1 + r^2) with r at most 1, which avoids squaring large
// parts. (3, 4) gives r = 0.75 and 4 * 1.25 = 5. The modulus is returned as a complex number with
// imaginary part 0, so the function has the same signature as the other unary ones.
template <class T> ComplexValue<T> ComplexAbs(const ComplexValue<T>& z) {
    const RealOf<T> p = std::fabs(z.re);
    const RealOf<T> q = std::fabs(z.im);
    // These two exits give an exact result on the axes and keep 0 / 0 out of the ratio when both
    // parts are 0.
    if (p == 0) return {q, 0};
    if (q == 0) return {p, 0};
    if (p > q) {
        const RealOf<T> r = q / p;
        return {p * std::sqrt(std::fma(r, r, RealOf<T>(1))), 0};
    }
    const RealOf<T> r = p / q;
    return {q * std::sqrt(std::fma(r, r, RealOf<T>(1))), 0};
}

// The angle is in radians from -pi to pi. The sign of a zero imaginary part counts: (-1, 0) gives
// pi and (-1, -0) gives -pi.
template <class T> ComplexValue<T> ComplexArg(const ComplexValue<T>& z) {
    return {std::atan2(z.im, z.re), 0};
}

template <class T> ComplexValue<T> ComplexExp(const ComplexValue<T>& z) {
    return Scaled<T>(std::exp(z.re), z.im);
}

// Only the magnitude goes through GuardedExp; the phase is handled as in ComplexExp.
template <class T> ComplexValue<T> ComplexGuardedExp(const ComplexValue<T>& z) {
    return Scaled<T>(GuardedExp<T>(z.re), z.im);
}

// Uses (e^(iz) - e^(-iz)) / 2i. Dividing (x, y) by i gives (y, -x), which is why the imaginary
// parts of w1 and w2 make the real result and the real parts, in reversed order, the imaginary
// one. For (0, 1), w1 is 0.3679 and w2 is 2.7183, giving (0, 1.1752).
template <class T> ComplexValue<T> ComplexSin(const ComplexValue<T>& z) {
    if (z.im == 0) return {std::sin(z.re), 0};
    const ComplexValue<T> w1 = Scaled<T>(std::exp(-z.im), z.re); // e^(iz)
    const ComplexValue<T> w2 = Scaled<T>(std::exp(z.im), -z.re); // e^(-iz)
    return {(w1.im - w2.im) / 2, (w2.re - w1.re) / 2};
}

template <class T> ComplexValue<T> ComplexCos(const ComplexValue<T>& z) {
    if (z.im == 0) return {std::cos(z.re), 0};
    const ComplexValue<T> w1 = Scaled<T>(std::exp(-z.im), z.re);
    const ComplexValue<T> w2 = Scaled<T>(std::exp(z.im), -z.re);
    return {(w1.re + w2.re) / 2, (w1.im + w2.im) / 2};
}

template <class T> ComplexValue<T> ComplexTan(const ComplexValue<T>& z) {
    if (z.im == 0) return {std::tan(z.re), 0};
    return ComplexDivide(ComplexSin(z), ComplexCos(z));
}

template <class T> ComplexValue<T> ComplexSinh(const ComplexValue<T>& z) {
    // Near 0 the difference of two nearly equal exponentials would lose digits, so a real argument
    // goes to the library function.
    if (z.im == 0) return {std::sinh(z.re), 0};
    const ComplexValue<T> w1 = Scaled<T>(std::exp(z.re), z.im);   // e^z
    const ComplexValue<T> w2 = Scaled<T>(std::exp(-z.re), -z.im); // e^(-z)
    return {(w1.re - w2.re) / 2, (w1.im - w2.im) / 2};
}

template <class T> ComplexValue<T> ComplexCosh(const ComplexValue<T>& z) {
    if (z.im == 0) return {std::cosh(z.re), 0};
    const ComplexValue<T> w1 = Scaled<T>(std::exp(z.re), z.im);
    const ComplexValue<T> w2 = Scaled<T>(std::exp(-z.re), -z.im);
    return {(w1.re + w2.re) / 2, (w1.im + w2.im) / 2};
}

template <class T> ComplexValue<T> ComplexTanh(const ComplexValue<T>& z) {
    // For a large real argument sinh and cosh both overflow and their quotient would be NaN;
    // std::tanh gives 1 or -1 there.
    if (z.im == 0) return {std::tanh(z.re), 0};
    return ComplexDivide(ComplexSinh(z), ComplexCosh(z));
}

template <class T> ComplexValue<T> ComplexSqrt(const ComplexValue<T>& z) {
    using R = RealOf<T>;
    if (z.im == 0) {
        // A zero imaginary part of either sign ends here, so a negative real always gets the
        // positive imaginary root: -4 gives (0, 2).
        if (z.re >= 0) return {std::sqrt(z.re), 0};
        return {0, std::sqrt(-z.re)};
    }
    const R r = ComplexAbs(z).re;
    // Halving the angle puts it between -pi/2 and pi/2, which selects the root on the right half
    // plane. (3, 4) has modulus 5 and h = 0.4636, giving (2, 1).
    const R h = std::atan2(z.im, z.re) / 2;
    // The cosine of a rounded half pi is a tiny nonzero number, so the real part is set to an
    // exact 0 here.
    if (h == static_cast<R>(kHalfPi)) return {0, std::sqrt(r)};
    const R s = std::sqrt(r);
    return {s * std::cos(h), s * std::sin(h)};
}

template <class T> ComplexValue<T> ComplexCbrt(const ComplexValue<T>& z) {
    using R = RealOf<T>;
    // A real argument keeps a real result, even a negative one. Just above the negative axis the
    // polar form below applies instead: -8 with a tiny positive imaginary part gives about (1,
    // 1.732).
    if (z.im == 0) return {RealCbrt<T>(z.re), 0};
    const R rho = std::exp(std::log(ComplexAbs(z).re) / 3);
    const R h = std::atan2(z.im, z.re) * static_cast<R>(0.3333333333333333);
    if (h == static_cast<R>(kHalfPi)) return {0, rho};
    return {rho * std::cos(h), rho * std::sin(h)};
}

template <class T> ComplexValue<T> ComplexLog(const ComplexValue<T>& z) {
    // Negative reals must not come here, since std::log would give NaN; they take the general
    // form, where -1 gives (0, pi). Zero does come here and gives minus infinity.
    if (z.im == 0 && z.re >= 0) return {std::log(z.re), 0};
    return {std::log(ComplexAbs(z).re), std::atan2(z.im, z.re)};
}

template <class T> ComplexValue<T> ComplexLog10(const ComplexValue<T>& z) {
    const ComplexValue<T> l = ComplexLog(z);
    const RealOf<T> f = static_cast<RealOf<T>>(kLog10E);
    return {l.re * f, l.im * f};
}

// The real part is the decibel value of the modulus, 20 for a modulus of 10. The imaginary part is
// the angle scaled by the same factors, not an angle in radians.
template <class T> ComplexValue<T> ComplexDecibel(const ComplexValue<T>& z) {
    const ComplexValue<T> l = ComplexLog10(z);
    return {l.re * 20, l.im * 20};
}

// Computes 10^(z/20) as exp(z/20 * ln 10): 40 gives w = 2, p = 4.605 and the result 100.
template <class T> ComplexValue<T> ComplexFromDecibel(const ComplexValue<T>& z) {
    const ComplexValue<T> w = ComplexDivide<T>(z, {20, 0});
    const ComplexValue<T> p = ComplexMultiply(w, ComplexLog<T>({10, 0}));
    return Scaled<T>(std::exp(p.re), p.im);
}

// Off the real axis this is log(z + sqrt(z^2 + 1)), with q holding z^2 + 1: real part re^2 - im^2
// + 1, imaginary part 2 * re * im.
template <class T> ComplexValue<T> ComplexAsinh(const ComplexValue<T>& z) {
    using R = RealOf<T>;
    if (z.im == 0) return {PTasinh<T>(z.re), 0};
    const ComplexValue<T> q{std::fma(z.re, z.re, std::fma(-z.im, z.im, R(1))), 2 * z.re * z.im};
    return ComplexLog(ComplexAdd(z, ComplexSqrt(q)));
}

// Uses log(z + sqrt(z^2 - 1)). A real argument below 1 needs the complex form because the root
// turns imaginary: 0.5 gives q = (-0.75, 0), the sum (0.5, 0.866) and the result (0, 1.0472).
template <class T> ComplexValue<T> ComplexAcosh(const ComplexValue<T>& z) {
    using R = RealOf<T>;
    if (z.im == 0 && z.re >= 1) return {std::log(z.re + std::sqrt(std::fma(z.re, z.re, R(-1)))), 0};
    const ComplexValue<T> q{std::fma(z.re, z.re, std::fma(-z.im, z.im, R(-1))), 2 * z.re * z.im};
    return ComplexLog(ComplexAdd(z, ComplexSqrt(q)));
}

template <class T> ComplexValue<T> ComplexAtanh(const ComplexValue<T>& z) {
    // Beyond 1 in size the quotient (1 + z) / (1 - z) is negative and its logarithm complex: 2
    // gives -3, so the real part is ln 3 / 2 = 0.5493 and the imaginary part is half pi in size.
    if (z.im == 0 && std::fabs(z.re) <= 1) return {PTatanh<T>(z.re), 0};
    const ComplexValue<T> one{1, 0};
    const ComplexValue<T> l = ComplexLog(ComplexDivide(ComplexAdd(one, z), ComplexSubtract(one, z)));
    return {l.re / 2, l.im / 2};
}

template <class T> ComplexValue<T> ComplexAsin(const ComplexValue<T>& z) {
    if (z.im == 0 && std::fabs(z.re) <= 1) return {std::asin(z.re), 0};
    // asin z = -i asinh(iz): the argument is turned to (-im, re) and the result (x, y) back to (y,
    // -x). A real 2 passes (-0, 2), gets (1.317, 1.5708) and returns (1.5708, -1.317).
    const ComplexValue<T> a = ComplexAsinh<T>({-z.im, z.re});
    return {a.im, -a.re};
}

template <class T> ComplexValue<T> ComplexAcos(const ComplexValue<T>& z) {
    if (z.im == 0 && std::fabs(z.re) <= 1) return {std::acos(z.re), 0};
    // acos z = -i acosh z, so only the result is turned: 2 gives acosh (1.317, 0) and returns (0,
    // -1.317).
    const ComplexValue<T> a = ComplexAcosh(z);
    return {a.im, -a.re};
}

template <class T> ComplexValue<T> ComplexAtan(const ComplexValue<T>& z) {
    if (z.im == 0) return {std::atan(z.re), 0};
    // The same turn as in ComplexAsin, applied to atanh. Every real argument has a real
    // arctangent, so the exit above needs no range test.
    const ComplexValue<T> a = ComplexAtanh<T>({-z.im, z.re});
    return {a.im, -a.re};
}

template <class T> ComplexValue<T> ComplexPlus(const ComplexValue<T>& z) {
    return z;
}
// A zero part changes sign too, which moves a value across the cut of ComplexArg and ComplexLog:
// (1, 0) becomes (-1, -0), whose angle is -pi.
template <class T> ComplexValue<T> ComplexNegate(const ComplexValue<T>& z) {
    return {-z.re, -z.im};
}

template <class T> ComplexValue<T> ComplexSquare(const ComplexValue<T>& z) {
    return {std::fma(z.re, z.re, -(z.im * z.im)), 2 * z.re * z.im};
}

// The exponent is the first argument and the base the second. An exponent of 0 gives 1 for every
// base, 0 and NaN included.
template <class T> ComplexValue<T> ComplexPow(const ComplexValue<T>& exponent, const ComplexValue<T>& base) {
    if (exponent.re == 0 && exponent.im == 0) return {1, 0};
    const std::int64_t k = TruncateToInt32(exponent.re);
    // The comparison admits only real exponents that survived truncation unchanged; 2.5 truncates
    // to 2, differs and goes to the logarithm form. Repeated multiplication keeps small whole
    // powers free of logarithm and angle rounding.
    if (exponent.im == 0 && static_cast<RealOf<T>>(k) == exponent.re) {
        // The base itself is the first factor, so an exponent of 3 or -3 needs 2 products. k is 64
        // bits wide so that negating the lowest 32-bit value cannot overflow.
        const std::int64_t products = (k >= 1 ? k : -k) - 1;
        const bool finiteBase = std::isfinite(base.re) && std::isfinite(base.im);
        ComplexValue<T> p = base;
        for (std::int64_t i = 0; i < products; ++i) {
            // The loop runs once per unit of the exponent, so stopping at a value that can no
            // longer change matters for exponents in the millions.
            p = ComplexMultiply(p, base);
            // Zero times a finite base and NaN in both parts stay as they are.
            if ((p.re == 0 && p.im == 0 && finiteBase) || (std::isnan(p.re) && std::isnan(p.im))) break;
        }
        // A negative exponent inverts the finished product: 2 to the power -2 gives 4, then 0.25.
        return k >= 1 ? p : ComplexDivide<T>({1, 0}, p);
    }
    // General case, exp(exponent * log(base)). For -4 to the power 0.5 the logarithm is (1.386,
    // 3.1416), w is (0.693, 1.5708) and the result is about (0, 2).
    const ComplexValue<T> w = ComplexMultiply(exponent, ComplexLog(base));
    return Scaled<T>(std::exp(w.re), w.im);
}

// Finds the table row by function pointer and prefers its complex form. A null f skips the search
// and ends in the internal error, as does a function missing from the table or one with a state
// opcode.
template <class T>
ComplexValue<T> ApplyComplexFunction(ExprState<T>& g, ValueFunctionPtr f, RealOf<T> re, RealOf<T> im) {
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    const FunctionTableRow<T>* row = nullptr;
    for (int i = 0; i < kFunctionTableRows && f; ++i) {
        if (rows[i].function == f) {
            row = &rows[i];
            break;
        }
    }
    // row is dereferenced straight after this, so the code depends on the call not returning.
    if (!row || IsStateOpcode(row->opcode)) RaiseInternalError(128);
    if (row->complexFunction) return row->complexFunction({re, im});
    // Without a complex form the real function gets the real part alone; im is dropped, further
    // arguments are 0 and the result is real.
    const RealOf<T> args[6] = {re, 0, 0, 0, 0, 0};
    return {CallValueFunction<T>(f, row->nargs, row->needsContext != 0, g, nullptr, args), 0};
}

// The templates are defined in this source file, so other units can link only to what is
// instantiated here. A new unary function needs its own line in the list below.
#define TARVEX_COMPLEX_UNARY(T, F) template ComplexValue<T> F(const ComplexValue<T>&);
#define TARVEX_COMPLEX_MATH(T)                                                                               \
    template ComplexValue<T> ComplexAdd(const ComplexValue<T>&, const ComplexValue<T>&);                     \
    template ComplexValue<T> ComplexSubtract(const ComplexValue<T>&, const ComplexValue<T>&);                \
    template ComplexValue<T> ComplexMultiply(const ComplexValue<T>&, const ComplexValue<T>&);                \
    template ComplexValue<T> ComplexDivide(const ComplexValue<T>&, const ComplexValue<T>&);                  \
    template ComplexValue<T> ComplexPow(const ComplexValue<T>&, const ComplexValue<T>&);                     \
    template ComplexValue<T> ComplexArithmetic(std::int32_t, const ComplexValue<T>&,                         \
                                               const ComplexValue<T>&);                                      \
    template ComplexValue<T> ApplyComplexFunction(ExprState<T>&, ValueFunctionPtr, RealOf<T>,            \
                                                  RealOf<T>);                                                \
    TARVEX_COMPLEX_UNARY(T, ComplexAbs)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexArg)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexExp)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexGuardedExp)                                                               \
    TARVEX_COMPLEX_UNARY(T, ComplexSin)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexCos)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexTan)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexSinh)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexCosh)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexTanh)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexSqrt)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexCbrt)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexLog)                                                                      \
    TARVEX_COMPLEX_UNARY(T, ComplexLog10)                                                                    \
    TARVEX_COMPLEX_UNARY(T, ComplexDecibel)                                                                  \
    TARVEX_COMPLEX_UNARY(T, ComplexFromDecibel)                                                              \
    TARVEX_COMPLEX_UNARY(T, ComplexAsinh)                                                                    \
    TARVEX_COMPLEX_UNARY(T, ComplexAcosh)                                                                    \
    TARVEX_COMPLEX_UNARY(T, ComplexAtanh)                                                                    \
    TARVEX_COMPLEX_UNARY(T, ComplexAsin)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexAcos)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexAtan)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexPlus)                                                                     \
    TARVEX_COMPLEX_UNARY(T, ComplexNegate)                                                                   \
    TARVEX_COMPLEX_UNARY(T, ComplexSquare)

TARVEX_COMPLEX_MATH(solver_traits::Binary64T)
TARVEX_COMPLEX_MATH(solver_traits::Binary80T)

} // namespace tarvex
