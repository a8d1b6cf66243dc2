// The value functions of the built-in function table that need no solver state:
// library functions, the guarded forms that keep Newton iterations finite (the
// exponential continued along its tangent above L, the logarithm below its floor,
// atanh beyond +-(1 - e), clamped inverse trigonometric functions), powers,
// steps, rounding, selection and limits. Every function is pure and allocates
// nothing; where the extended type has its own rule (ln, log10, their
// derivatives, pwr, pwrs) the Binary80T instantiation follows it.
#pragma once

#include "engine/core/solver_traits.h"

#include <cstdint>

namespace tarvex {

// The constants of the guarded functions, computed once per number type from the
// stored L and e: E = exp(L); m = exp(-L) is the logarithm floor; lo, hi = -+(1 - e)
// bound atanh, A = atanh(hi), S = 1 / (1 - lo*lo) its slope there.
template <class T> struct GuardConstants {
    using Real = RealOf<T>;
    static const Real L, E, m, logm, invm, e, lo, hi, A, S;
};

// x + 0.5 (x - 0.5 for x < 0) truncated to a signed 64-bit integer, saturating.
std::int64_t RoundToNearestInt(double x);
// Truncation toward zero to a signed 64-bit (32-bit) integer, saturating; NaN gives 0.
std::int64_t TruncateToInt64(long double x);
std::int32_t TruncateToInt32(long double x);

template <class T> RealOf<T> PTabs(RealOf<T> x);
template <class T> RealOf<T> PTacos(RealOf<T> x);
template <class T> RealOf<T> PTacosh(RealOf<T> x);
template <class T> RealOf<T> PTasin(RealOf<T> x);
template <class T> RealOf<T> PTasinh(RealOf<T> x);
template <class T> RealOf<T> PTatan(RealOf<T> x);
template <class T> RealOf<T> PTatanh(RealOf<T> x);
template <class T> RealOf<T> PTcos(RealOf<T> x);
template <class T> RealOf<T> PTcosh(RealOf<T> x);
template <class T> RealOf<T> PTexp(RealOf<T> x);
template <class T> RealOf<T> GuardedExp(RealOf<T> x); // the row "_exp"
template <class T> RealOf<T> _dExp(RealOf<T> x);
template <class T> RealOf<T> GuardedSinh(RealOf<T> x);
template <class T> RealOf<T> GuardedCosh(RealOf<T> x);
template <class T> RealOf<T> PTln(RealOf<T> x);
template <class T> RealOf<T> PTlog10(RealOf<T> x);
template <class T> RealOf<T> PTlogDer(RealOf<T> x);
template <class T> RealOf<T> PTlog10Der(RealOf<T> x);
template <class T> RealOf<T> PTsgn(RealOf<T> x);
template <class T> RealOf<T> PTsin(RealOf<T> x);
template <class T> RealOf<T> PTsinh(RealOf<T> x);
template <class T> RealOf<T> PTsqrt(RealOf<T> x);
template <class T> RealOf<T> PTdsqrt(RealOf<T> x);
template <class T> RealOf<T> PTtan(RealOf<T> x);
template <class T> RealOf<T> PTtanh(RealOf<T> x);
template <class T> RealOf<T> PTdtanh(RealOf<T> x);
template <class T> RealOf<T> PTdatanh(RealOf<T> x);
template <class T> RealOf<T> PTustep(RealOf<T> x);
template <class T> RealOf<T> PTbuf(RealOf<T> x);
template <class T> RealOf<T> PTinv(RealOf<T> x); // also "!" and "~"
template <class T> RealOf<T> PTuramp(RealOf<T> x);
template <class T> RealOf<T> PTuminus(RealOf<T> x);
template <class T> RealOf<T> PTuplus(RealOf<T> x);
template <class T> RealOf<T> PTsquare(RealOf<T> x);
template <class T> RealOf<T> PTint(RealOf<T> x);
template <class T> RealOf<T> PTround(RealOf<T> x);
template <class T> RealOf<T> PTfloor(RealOf<T> x);
template <class T> RealOf<T> PTceil(RealOf<T> x);
// The cube root through exp and log, odd in x (deck cbrt, real complex cbrt).
template <class T> RealOf<T> RealCbrt(RealOf<T> x);
template <class T> RealOf<T> PTmin(RealOf<T> a, RealOf<T> b);
template <class T> RealOf<T> PTmax(RealOf<T> a, RealOf<T> b);
template <class T> RealOf<T> PTatan2(RealOf<T> y, RealOf<T> x);
template <class T> RealOf<T> PTatan2Der(RealOf<T> y, RealOf<T> x, RealOf<T> dy, RealOf<T> dx);
template <class T> RealOf<T> SafePow(RealOf<T> a, RealOf<T> b); // the row "pow"
template <class T> RealOf<T> PTpwr(RealOf<T> a, RealOf<T> b);
template <class T> RealOf<T> PTpwrs(RealOf<T> a, RealOf<T> b);
template <class T> RealOf<T> PThypot(RealOf<T> a, RealOf<T> b);
template <class T> RealOf<T> PTlimit(RealOf<T> x, RealOf<T> a, RealOf<T> b);
template <class T>
RealOf<T> PTlimDer4(RealOf<T> x, RealOf<T> a, RealOf<T> b, RealOf<T> dx, RealOf<T> unused5,
                    RealOf<T> unused6);
template <class T>
RealOf<T> PTlimDer6(RealOf<T> x, RealOf<T> a, RealOf<T> b, RealOf<T> dx, RealOf<T> da, RealOf<T> db);
template <class T> RealOf<T> PTif(RealOf<T> c, RealOf<T> a, RealOf<T> b);
template <class T> RealOf<T> PTuplim(RealOf<T> x, RealOf<T> pos, RealOf<T> z);
template <class T> RealOf<T> PTdnlim(RealOf<T> x, RealOf<T> neg, RealOf<T> z);

} // namespace tarvex
