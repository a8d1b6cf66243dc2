// exp and log of double arguments without the C library's wrapper.
//
// glibc's exported exp and log call the library's own routine and then test
// its result once more, only to set errno (which the routine sets itself). In
// the device loads that wrapper costs a fifth of each call, so where the build
// found the routines' own entries (the "finite" entries that glibc keeps for
// programs linked against its older versions) these call them directly. The
// value comes from the same routine, so every result keeps its bits; elsewhere,
// and for other number types, the standard calls. An exp whose result rounds to
// zero gives that zero at once: the routine reaches it through its underflow
// handler, a call out of line that costs more than a diode's whole breakdown
// term (reverse-biased junctions ask for exp(-2000) at every load).
#pragma once

#include "engine/core/force_inline.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

#if defined(TARVEX_LIBM_FINITE_ENTRIES)
extern "C" double TarvexLibmExpEntry(double) __asm__("__exp_finite");
extern "C" double TarvexLibmLogEntry(double) __asm__("__log_finite");
__asm__(".symver __exp_finite, __exp_finite@" TARVEX_LIBM_FINITE_ENTRIES);
__asm__(".symver __log_finite, __log_finite@" TARVEX_LIBM_FINITE_ENTRIES);
#endif

namespace tarvex {

// Below this the exponential of R rounds to +0: past the smallest subnormal's
// half, with a step of margin.
template <class R>
inline constexpr R kExpZeroBelow =
    R((std::numeric_limits<R>::min_exponent - std::numeric_limits<R>::digits - 2) * std::numbers::ln2_v<long double>);

template <class R> TARVEX_FORCE_INLINE inline R ExpQuiet(R x) {
    if (x < kExpZeroBelow<R>) return R(0);
#if defined(TARVEX_LIBM_FINITE_ENTRIES)
    if constexpr (std::is_same_v<R, double>) return TarvexLibmExpEntry(x);
#endif
    return std::exp(x);
}

template <class R> TARVEX_FORCE_INLINE inline R LogQuiet(R x) {
#if defined(TARVEX_LIBM_FINITE_ENTRIES)
    if constexpr (std::is_same_v<R, double>) return TarvexLibmLogEntry(x);
#endif
    return std::log(x);
}

} // namespace tarvex
