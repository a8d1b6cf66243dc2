// Pure value functions of the built-in function table. Products marked as one
// fused multiply-add use std::fma so that both number types round them once.
#include "engine/expr/value_functions.h"

#include "engine/core/math_constants.h"

#include <cmath>
#include <limits>

namespace tarvex {

namespace {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

// Two joints derive from this number: the point where GuardedExp turns into its tangent and,
// through exp(-L), the point where the Binary64T logarithms do. Changing it moves both.
constexpr double kStoredL = 54.7548999590509;
constexpr double kStoredE = 3.059023205018258e-07;
// Used in the extended branches of the logarithms and their derivatives only. The Binary64T
// branches switch at GuardConstants::m instead.
constexpr double kExtendedLogFloor = 1e-100;

} // namespace

// The constants are computed once in double precision from the two stored
// numbers, each from them alone (so the order in which the members are
// initialised does not matter), and both number types hold the same values.
template <class T> const RealOf<T> GuardConstants<T>::L = static_cast<RealOf<T>>(kStoredL);
// Both the value and the slope of exp at L, which is why one constant is enough for the tangent in
// GuardedExp and for _dExp.
template <class T> const RealOf<T> GuardConstants<T>::E = static_cast<RealOf<T>>(std::exp(kStoredL));
template <class T> const RealOf<T> GuardConstants<T>::m = static_cast<RealOf<T>>(std::exp(-kStoredL));
// Taken as the logarithm of the rounded m instead of as -L, so the tangent in PTln starts from
// what std::log gives at m.
template <class T>
const RealOf<T> GuardConstants<T>::logm = static_cast<RealOf<T>>(std::log(std::exp(-kStoredL)));
// The slope of log at m, used by PTln below the joint and returned there by PTlogDer; the two have
// to stay equal.
template <class T>
const RealOf<T> GuardConstants<T>::invm = static_cast<RealOf<T>>(1.0 / std::exp(-kStoredL));
template <class T> const RealOf<T> GuardConstants<T>::e = static_cast<RealOf<T>>(kStoredE);
// lo and hi lie symmetrically about zero, each a distance e inside the poles of atanh at -1 and 1.
template <class T> const RealOf<T> GuardConstants<T>::lo = static_cast<RealOf<T>>(kStoredE - 1.0);
template <class T> const RealOf<T> GuardConstants<T>::hi = static_cast<RealOf<T>>(1.0 - kStoredE);
// The value of atanh at hi. As atanh is odd, -A serves at lo.
template <class T> const RealOf<T> GuardConstants<T>::A = static_cast<RealOf<T>>(std::atanh(1.0 - kStoredE));
// The slope of atanh at lo, 1 / (1 - lo * lo). The square drops the sign, so the same slope holds
// at hi; it is close to 1 / (2e), about 1.63e6.
template <class T>
const RealOf<T> GuardConstants<T>::S = static_cast<RealOf<T>>(1.0 /
                                                              (1.0 - (kStoredE - 1.0) * (kStoredE - 1.0)));

// The member definitions are in this source file, so each number type has to be instantiated here
// for other sources to link against them.
template struct GuardConstants<B64>;
template struct GuardConstants<B80>;

// Converting a NaN or an out-of-range floating value to an integer is undefined in C++, so these
// cases are settled before the cast: NaN gives 0 and the rest saturate. NaN has to be tested on
// its own, because it fails both range comparisons and would reach the cast.
std::int64_t TruncateToInt64(long double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0L) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0L) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

// The 32-bit counterpart with the same rules. SafePow relies on the saturation: an exponent beyond
// the range comes back changed and so does not compare equal to itself.
std::int32_t TruncateToInt32(long double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// Halves go away from zero: 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3. Adding
// 0.5 to a negative value before truncating would turn -2.5 into -2.
std::int64_t RoundToNearestInt(double x) {
    return TruncateToInt64(x < 0 ? x - 0.5 : x + 0.5);
}

template <class T> RealOf<T> PTabs(RealOf<T> x) {
    return std::fabs(x);
}

// Outside [-1, 1] the result is that of the nearer end, pi or 0, instead of NaN. A NaN argument
// fails both tests and goes on to std::acos.
template <class T> RealOf<T> PTacos(RealOf<T> x) {
    if (x < -1) return static_cast<RealOf<T>>(kPi);
    if (x > 1) return 0;
    return std::acos(x);
}

template <class T> RealOf<T> PTacosh(RealOf<T> x) {
    // The fused x * x - 1 rounds once, which keeps the digits that a separately rounded square
    // would lose when x is just above 1.
    if (x > 1) return std::log(x + std::sqrt(std::fma(x, x, RealOf<T>(-1))));
    if (x <= 1) return 0;
    return x; // NaN
}

template <class T> RealOf<T> PTasin(RealOf<T> x) {
    if (x < -1) return static_cast<RealOf<T>>(-kHalfPi);
    if (x > 1) return static_cast<RealOf<T>>(kHalfPi);
    return std::asin(x);
}

template <class T> RealOf<T> PTasinh(RealOf<T> x) {
    return std::log(x + std::sqrt(std::fma(x, x, RealOf<T>(1))));
}

template <class T> RealOf<T> PTatan(RealOf<T> x) {
    return std::atan(x);
}

// Beyond lo and hi the curve continues along its tangent, so value and slope stay continuous and
// the poles are never reached. At x = 1 the line adds e * S, about 0.5, to A, about 7.85, and
// gives about 8.35. PTdatanh is the matching derivative.
template <class T> RealOf<T> PTatanh(RealOf<T> x) {
    using C = GuardConstants<T>;
    if (x < C::lo) return std::fma(x - C::lo, C::S, -C::A);
    if (x > C::hi) return std::fma(x - C::hi, C::S, C::A);
    return std::atanh(x);
}

template <class T> RealOf<T> PTcos(RealOf<T> x) {
    return std::cos(x);
}
template <class T> RealOf<T> PTcosh(RealOf<T> x) {
    return std::cosh(x);
}
// Without the guard of GuardedExp: large arguments overflow to infinity.
template <class T> RealOf<T> PTexp(RealOf<T> x) {
    return std::exp(x);
}

// Above L the growth is linear, with value and slope continuous at the joint: x = L + 1 gives 2 *
// E where exp would give about 2.718 * E.
template <class T> RealOf<T> GuardedExp(RealOf<T> x) {
    using C = GuardConstants<T>;
    if (x < C::L) return std::exp(x);
    return (x - C::L + 1) * C::E; // the tangent at L; NaN takes this branch too
}

// The derivative of GuardedExp, constant from L on because the function is a straight line there.
// A NaN fails the comparison and gives E, not NaN.
template <class T> RealOf<T> _dExp(RealOf<T> x) {
    using C = GuardConstants<T>;
    return x < C::L ? std::exp(x) : C::E;
}

template <class T> RealOf<T> GuardedSinh(RealOf<T> x) {
    using C = GuardConstants<T>;
    // Outside the band at least one of the two exponentials is on its tangent, so the result grows
    // linearly. NaN fails the band test and comes back through GuardedExp.
    if (-C::L < x && x < C::L) return std::sinh(x);
    return (GuardedExp<T>(x) - GuardedExp<T>(-x)) / 2;
}

template <class T> RealOf<T> GuardedCosh(RealOf<T> x) {
    using C = GuardConstants<T>;
    if (-C::L < x && x < C::L) return std::cosh(x);
    return (GuardedExp<T>(x) + GuardedExp<T>(-x)) / 2;
}

// Binary64T continues log along its tangent below m; Binary80T floors its argument at 1e-100.
template <class T> RealOf<T> PTln(RealOf<T> x) {
    using R = RealOf<T>;
    if constexpr (T::kExtended) {
        const R floor = static_cast<R>(kExtendedLogFloor);
        // Zero and negative arguments give the logarithm of the floor, about -230.26. NaN is not
        // below the floor, so it reaches std::log.
        return std::log(x < floor ? floor : x);
    } else {
        using C = GuardConstants<T>;
        if (x > C::m) return std::log(x);
        // The tangent stays finite at zero and below: x = 0 gives logm - 1, about -55.75, and the
        // value keeps falling as x goes negative, so the slope never vanishes.
        return std::fma(x - C::m, C::invm, C::logm);
    }
}

template <class T> RealOf<T> PTlog10(RealOf<T> x) {
    using R = RealOf<T>;
    if constexpr (T::kExtended) {
        const R floor = static_cast<R>(kExtendedLogFloor);
        return std::log10(x < floor ? floor : x);
    } else {
        // Scaling PTln carries its tangent below m over to base 10.
        return PTln<T>(x) * static_cast<R>(kLog10E);
    }
}

template <class T> RealOf<T> PTlogDer(RealOf<T> x) {
    using R = RealOf<T>;
    if constexpr (T::kExtended) {
        // Below the floor the value of PTln is constant, hence the zero slope. At the floor itself
        // the slope is already 1 / x.
        return x < static_cast<R>(kExtendedLogFloor) ? R(0) : R(1) / x;
    } else {
        using C = GuardConstants<T>;
        return x > C::m ? R(1) / x : C::invm;
    }
}

// PTlogDer scaled by log10(e), with the same joints, so that it stays the derivative of PTlog10 in
// both number types.
template <class T> RealOf<T> PTlog10Der(RealOf<T> x) {
    using R = RealOf<T>;
    if constexpr (T::kExtended) {
        return x < static_cast<R>(kExtendedLogFloor) ? R(0) : static_cast<R>(kLog10E) / x;
    } else {
        using C = GuardConstants<T>;
        return (x > C::m ? R(1) / x : C::invm) * static_cast<R>(kLog10E);
    }
}

// Both zeros and NaN fail the two comparisons and give 0.
template <class T> RealOf<T> PTsgn(RealOf<T> x) {
    if (x < 0) return -1;
    if (x > 0) return 1;
    return 0;
}

template <class T> RealOf<T> PTsin(RealOf<T> x) {
    return std::sin(x);
}
template <class T> RealOf<T> PTsinh(RealOf<T> x) {
    return std::sinh(x);
}
// Negative arguments and NaN give 0.
template <class T> RealOf<T> PTsqrt(RealOf<T> x) {
    return x > 0 ? std::sqrt(x) : RealOf<T>(0);
}
// Zero at x = 0 as well, where the true slope is infinite, and for negative x, where PTsqrt is
// constant.
template <class T> RealOf<T> PTdsqrt(RealOf<T> x) {
    return x > 0 ? RealOf<T>(0.5) / std::sqrt(x) : RealOf<T>(0);
}
template <class T> RealOf<T> PTtan(RealOf<T> x) {
    return std::tan(x);
}
template <class T> RealOf<T> PTtanh(RealOf<T> x) {
    return std::tanh(x);
}

template <class T> RealOf<T> PTdtanh(RealOf<T> x) {
    // The limit keeps c * c within double range: cosh(350) is about 5e151 and its square about
    // 2.5e303. Beyond it the true slope is too small to matter and 0 is returned, as it is for
    // NaN.
    if (-350 < x && x < 350) {
        const RealOf<T> c = std::cosh(x);
        return RealOf<T>(1) / (c * c);
    }
    return 0;
}

template <class T> RealOf<T> PTdatanh(RealOf<T> x) {
    using C = GuardConstants<T>;
    // Clamping the argument gives the constant slope of the straight parts of PTatanh: at x = 2
    // the result is that at hi, which is S up to rounding.
    const RealOf<T> c = x < C::lo ? C::lo : (x > C::hi ? C::hi : x);
    return RealOf<T>(1) / (1 - c * c);
}

// The step is strict: x = 0 still gives 0.
template <class T> RealOf<T> PTustep(RealOf<T> x) {
    return x > 0 ? 1 : 0;
}
template <class T> RealOf<T> PTbuf(RealOf<T> x) {
    return x > RealOf<T>(0.5) ? 1 : 0;
}
// The complement of PTbuf: exactly 0.5 counts as low and gives 1 here, and so does NaN.
template <class T> RealOf<T> PTinv(RealOf<T> x) {
    return x > RealOf<T>(0.5) ? 0 : 1;
}
template <class T> RealOf<T> PTuramp(RealOf<T> x) {
    return x < 0 ? RealOf<T>(0) : x;
}
template <class T> RealOf<T> PTuminus(RealOf<T> x) {
    return -x;
}
template <class T> RealOf<T> PTuplus(RealOf<T> x) {
    return x;
}
template <class T> RealOf<T> PTsquare(RealOf<T> x) {
    return x * x;
}
// Truncates toward zero by way of a 64-bit integer, so -2.7 gives -2, NaN gives 0 and magnitudes
// beyond the integer range saturate.
template <class T> RealOf<T> PTint(RealOf<T> x) {
    return static_cast<RealOf<T>>(TruncateToInt64(x));
}

// The same half-away-from-zero rule as RoundToNearestInt, but the 0.5 is added in the function's
// own number type, so Binary80T keeps its extra digits.
template <class T> RealOf<T> PTround(RealOf<T> x) {
    return static_cast<RealOf<T>>(TruncateToInt64(x < 0 ? x - RealOf<T>(0.5) : x + RealOf<T>(0.5)));
}

// Stays in floating point, so values beyond the 64-bit range and NaN are not altered as they are
// in PTint.
template <class T> RealOf<T> PTfloor(RealOf<T> x) {
    return std::floor(x);
}
template <class T> RealOf<T> PTceil(RealOf<T> x) {
    return std::ceil(x);
}

// The logarithm needs a positive argument, so a negative x is mirrored: -8 gives -exp(log(8) / 3),
// about -2. Zero and NaN are returned as they are.
template <class T> RealOf<T> RealCbrt(RealOf<T> x) {
    if (x > 0) return std::exp(std::log(x) / 3);
    if (x < 0) return -std::exp(std::log(-x) / 3);
    return x;
}

// A comparison with NaN is false, so b is returned when either argument is NaN: (NaN, 3) gives 3
// but (3, NaN) gives NaN. PTmax behaves the same way.
template <class T> RealOf<T> PTmin(RealOf<T> a, RealOf<T> b) {
    return a < b ? a : b;
}
template <class T> RealOf<T> PTmax(RealOf<T> a, RealOf<T> b) {
    return a > b ? a : b;
}
template <class T> RealOf<T> PTatan2(RealOf<T> y, RealOf<T> x) {
    return std::atan2(y, x);
}

// Computes (x * dy - y * dx) / (x * x + y * y) through the ratio r = y / x, without forming the
// sum of squares. For y = 1, x = 2, dy = 1, dx = 0: r = 0.5 and 1 / 1.25 / 2 = 0.4, which is 2 /
// 5.
template <class T> RealOf<T> PTatan2Der(RealOf<T> y, RealOf<T> x, RealOf<T> dy, RealOf<T> dx) {
    if (x != 0) {
        const RealOf<T> r = y / x;
        return std::fma(-r, dx, dy) / std::fma(r, r, RealOf<T>(1)) / x;
    }
    // With x = 0 the quotient reduces to -dx / y; at the origin, where no derivative exists, the
    // result is 0.
    return y == 0 ? RealOf<T>(0) : -dx / y;
}

// The order of the tests sets the special cases. An exponent of 0 gives 1 for every base, 0 and
// NaN included. A base that is not positive needs an integer exponent within the 32-bit range:
// (-2, 3) gives -8, while (-2, 0.5) gives 0 instead of NaN.
template <class T> RealOf<T> SafePow(RealOf<T> a, RealOf<T> b) {
    if (b == 0) return 1;
    if (a > 0) return std::pow(a, b);
    if (static_cast<RealOf<T>>(TruncateToInt32(b)) == b) return std::pow(a, b);
    return 0;
}

// The number types differ at a zero base with a negative fractional exponent: for (0, -0.5)
// Binary80T gets 0 from SafePow, while Binary64T gets infinity from std::pow.
template <class T> RealOf<T> PTpwr(RealOf<T> a, RealOf<T> b) {
    if constexpr (T::kExtended) {
        return SafePow<T>(std::fabs(a), b);
    } else {
        if (b == 0) return 1;
        return std::pow(std::fabs(a), b);
    }
}

// The power of the magnitude with the sign of a, so (-8, 2) gives -64. With a negative base and b
// = 0 the types differ: Binary80T gives -1, and Binary64T gives 1 because it tests b first.
template <class T> RealOf<T> PTpwrs(RealOf<T> a, RealOf<T> b) {
    if constexpr (T::kExtended) {
        if (a < 0) return b == 0 ? RealOf<T>(-1) : -std::pow(-a, b);
        return SafePow<T>(a, b);
    } else {
        if (b == 0) return 1;
        if (a < 0) return -std::pow(-a, b);
        return std::pow(a, b);
    }
}

template <class T> RealOf<T> PThypot(RealOf<T> a, RealOf<T> b) {
    return std::sqrt(std::fma(a, a, b * b));
}

// The bounds may come in either order: x = 7 with a = 5, b = 1 is limited to 5. A NaN x fails both
// comparisons and is returned.
template <class T> RealOf<T> PTlimit(RealOf<T> x, RealOf<T> a, RealOf<T> b) {
    const RealOf<T> lo = a > b ? b : a;
    const RealOf<T> hi = a > b ? a : b;
    const RealOf<T> r = lo > x ? lo : x;
    return r > hi ? hi : r;
}

// Takes the same six arguments as PTlimDer6 but ignores the derivatives of the bounds, so outside
// the range the result is 0. The bounds themselves count as inside.
template <class T>
RealOf<T> PTlimDer4(RealOf<T> x, RealOf<T> a, RealOf<T> b, RealOf<T> dx, RealOf<T>, RealOf<T>) {
    const RealOf<T> lo = a < b ? a : b;
    const RealOf<T> hi = a < b ? b : a;
    return (lo <= x && x <= hi) ? dx : RealOf<T>(0);
}

template <class T>
RealOf<T> PTlimDer6(RealOf<T> x, RealOf<T> a, RealOf<T> b, RealOf<T> dx, RealOf<T> da, RealOf<T> db) {
    const RealOf<T> lo = a > b ? b : a;
    const RealOf<T> hi = a > b ? a : b;
    if (lo <= x && x <= hi) return dx;
    // Outside the range the result follows the derivative of the bound in force. With a = 5, b = 1
    // and x = 0 the lower bound is b, so db is returned.
    if (x < lo) return a > b ? db : da;
    return a > b ? da : db;
}

// Both values are computed before the call, so the condition only selects. Exactly 0.5 and NaN
// select b.
template <class T> RealOf<T> PTif(RealOf<T> c, RealOf<T> a, RealOf<T> b) {
    return c > RealOf<T>(0.5) ? a : b;
}

// Passes x up to the knee at pos - z, then approaches pos exponentially; value and slope 1 match
// at the knee. With pos = 5 and z = 1, x = 4 gives 4 and x = 5 gives 5 - exp(-1), about 4.63. With
// z = 0 the quotient is minus infinity above pos, the exponential 0 and the result a hard limit at
// pos.
template <class T> RealOf<T> PTuplim(RealOf<T> x, RealOf<T> pos, RealOf<T> z) {
    if (x <= pos - z) return x;
    return std::fma(-z, std::exp((pos - z - x) / z), pos);
}

// The mirror image of PTuplim with its knee at neg + z: for neg = 1 and z = 1, x = 1 gives 1 +
// exp(-1), about 1.37.
template <class T> RealOf<T> PTdnlim(RealOf<T> x, RealOf<T> neg, RealOf<T> z) {
    if (x >= neg + z) return x;
    return std::fma(z, std::exp((x - (neg + z)) / z), neg);
}

// Explicit instantiations of the one-argument functions. The template bodies are in this source
// file, so a function added above also needs a line here, or callers elsewhere fail to link.
#define TARVEX_VALUE_FUNCTIONS_1(T)                                                                          \
    template RealOf<T> PTabs<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTacos<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTacosh<T>(RealOf<T>);                                                                \
    template RealOf<T> PTasin<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTasinh<T>(RealOf<T>);                                                                \
    template RealOf<T> PTatan<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTatanh<T>(RealOf<T>);                                                                \
    template RealOf<T> PTcos<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTcosh<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTexp<T>(RealOf<T>);                                                                  \
    template RealOf<T> GuardedExp<T>(RealOf<T>);                                                             \
    template RealOf<T> _dExp<T>(RealOf<T>);                                                                  \
    template RealOf<T> GuardedSinh<T>(RealOf<T>);                                                            \
    template RealOf<T> GuardedCosh<T>(RealOf<T>);                                                            \
    template RealOf<T> PTln<T>(RealOf<T>);                                                                   \
    template RealOf<T> PTlog10<T>(RealOf<T>);                                                                \
    template RealOf<T> PTlogDer<T>(RealOf<T>);                                                               \
    template RealOf<T> PTlog10Der<T>(RealOf<T>);                                                             \
    template RealOf<T> PTsgn<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTsin<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTsinh<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTsqrt<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTdsqrt<T>(RealOf<T>);                                                                \
    template RealOf<T> PTtan<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTtanh<T>(RealOf<T>);                                                                 \
    template RealOf<T> PTdtanh<T>(RealOf<T>);                                                                \
    template RealOf<T> PTdatanh<T>(RealOf<T>);                                                               \
    template RealOf<T> PTustep<T>(RealOf<T>);                                                                \
    template RealOf<T> PTbuf<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTinv<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTuramp<T>(RealOf<T>);                                                                \
    template RealOf<T> PTuminus<T>(RealOf<T>);                                                               \
    template RealOf<T> PTuplus<T>(RealOf<T>);                                                                \
    template RealOf<T> PTsquare<T>(RealOf<T>);                                                               \
    template RealOf<T> PTint<T>(RealOf<T>);                                                                  \
    template RealOf<T> PTround<T>(RealOf<T>);                                                                \
    template RealOf<T> PTfloor<T>(RealOf<T>);                                                                \
    template RealOf<T> PTceil<T>(RealOf<T>);                                                                 \
    template RealOf<T> RealCbrt<T>(RealOf<T>);

// The same for the functions of two to six arguments; each parameter list has to match its
// definition.
#define TARVEX_VALUE_FUNCTIONS_N(T)                                                                          \
    template RealOf<T> PTmin<T>(RealOf<T>, RealOf<T>);                                                       \
    template RealOf<T> PTmax<T>(RealOf<T>, RealOf<T>);                                                       \
    template RealOf<T> PTatan2<T>(RealOf<T>, RealOf<T>);                                                     \
    template RealOf<T> PTatan2Der<T>(RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>);                            \
    template RealOf<T> SafePow<T>(RealOf<T>, RealOf<T>);                                                     \
    template RealOf<T> PTpwr<T>(RealOf<T>, RealOf<T>);                                                       \
    template RealOf<T> PTpwrs<T>(RealOf<T>, RealOf<T>);                                                      \
    template RealOf<T> PThypot<T>(RealOf<T>, RealOf<T>);                                                     \
    template RealOf<T> PTlimit<T>(RealOf<T>, RealOf<T>, RealOf<T>);                                          \
    template RealOf<T> PTlimDer4<T>(RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>);       \
    template RealOf<T> PTlimDer6<T>(RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>);       \
    template RealOf<T> PTif<T>(RealOf<T>, RealOf<T>, RealOf<T>);                                             \
    template RealOf<T> PTuplim<T>(RealOf<T>, RealOf<T>, RealOf<T>);                                          \
    template RealOf<T> PTdnlim<T>(RealOf<T>, RealOf<T>, RealOf<T>);

// Expanded after the definitions, since an explicit instantiation needs the template body to be
// visible. Both lists are needed for both number types.
TARVEX_VALUE_FUNCTIONS_1(B64)
TARVEX_VALUE_FUNCTIONS_1(B80)
TARVEX_VALUE_FUNCTIONS_N(B64)
TARVEX_VALUE_FUNCTIONS_N(B80)

} // namespace tarvex
