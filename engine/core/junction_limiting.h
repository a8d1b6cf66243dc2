// Newton-step limiting of the controlling voltages of semiconductor loads, and
// the Meyer gate capacitances of the simple MOSFET models. Each limiter returns
// the limited voltage and sets *check to 1 exactly when that differs from vnew;
// it never clears *check, so one byte collects every limit of a load. Volts and
// farads; the number type's own precision throughout.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/core/solver_traits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarvex {

namespace limiting_detail {

template <class R> inline R Limited(std::uint8_t* check, R vnew, R result) {
    if (result != vnew) *check = 1;
    return result;
}

} // namespace limiting_detail

// The limiters are defined here so that the loads' inner loops inline them.

// Drain-source voltage: steps are capped around the 3.5 V knee.
template <class T> inline RealOf<T> DEVlimvds(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold) {
    using R = RealOf<T>;
    R result = vnew;
    if (vold >= R(3.5)) {
        if (vnew > vold)
            result = std::min(vnew, R(3) * vold + R(2));
        else if (vnew < R(3.5))
            result = std::max(vnew, R(2));
    } else {
        if (vnew > vold)
            result = std::min(vnew, R(4));
        else
            result = std::max(vnew, R(-0.5));
    }
    return limiting_detail::Limited(check, vnew, result);
}

// Gate voltage of a FET with threshold vto: steps are capped by the distance from
// threshold, and a device that is off is not switched far on in one step.
template <class T> inline RealOf<T> DEVfetlim(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold, RealOf<T> vto) {
    using R = RealOf<T>;
    const R vtsthi = std::abs(R(2) * (vold - vto)) + R(2);
    const R vtstlo = vtsthi / R(2) + R(2);
    const R vtox = vto + R(3.5);
    const R delv = vnew - vold;
    R result = vnew;
    if (vold >= vto) {
        if (vold >= vtox) {
            // Fully on: falling steps may not leave the on region in one go.
            if (delv <= R(0)) {
                if (vnew >= vtox) {
                    if (-delv > vtstlo) result = vold - vtstlo;
                } else {
                    result = std::max(vnew, vto + R(2));
                }
            } else if (delv >= vtsthi) {
                result = vold + vtsthi;
            }
        } else if (delv <= R(0)) {
            result = std::max(vnew, vto - R(0.5));
        } else {
            result = std::min(vnew, vto + R(4));
        }
    } else if (delv <= R(0)) {
        if (-delv > vtsthi) result = vold - vtsthi;
    } else {
        // Off: a rising step stops just past threshold.
        const R vtemp = vto + R(0.5);
        if (vnew > vtemp)
            result = vtemp;
        else if (delv > vtstlo)
            result = vold + vtstlo;
    }
    return limiting_detail::Limited(check, vnew, result);
}

// Junction voltage: a forward step past the critical voltage vcrit is made
// logarithmic in the thermal voltage vt; very large steps are cut to 500 V. The
// extended-precision form does not limit reverse steps logarithmically.
template <class T>
TARVEX_FORCE_INLINE inline RealOf<T> DEVpnjlim(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold,
                                               RealOf<T> vt, RealOf<T> vcrit) {
    using R = RealOf<T>;
    const R d = vnew - vold;
    // vcrit <= 0 (or not a number) switches limiting off.
    if (!(vcrit > R(0))) return vnew;
    const R fiveVt = R(5) * vt;
    const R knee = R(0.6L) * vcrit;
    R result = vnew;
    if constexpr (!T::kExtended) {
        if (std::abs(d) <= fiveVt) return vnew;
        if (vnew > knee) {
            const R base = std::max(knee, vold);
            const R arg = (vnew - base - fiveVt) / vt;
            if (arg > R(0)) result = fiveVt + base + vt * std::log(R(1) + arg);
        } else if (vold > vcrit) {
            const R arg = (vold - vnew - fiveVt) / vt;
            if (arg > R(0)) result = vold - vt * std::log(R(1) + arg) - fiveVt;
        } else if (d > R(500)) {
            result = vold + R(500);
        } else if (d < R(-500)) {
            result = vold - R(500);
        }
    } else {
        if (d > fiveVt && vnew > knee) {
            const R base = std::max(knee, vold);
            const R arg = (vnew - base - fiveVt) / vt;
            if (arg > R(0)) result = fiveVt + base + vt * std::log(R(1) + arg);
        } else if (d > R(500)) {
            result = vold + R(500);
        } else if (d < R(-500)) {
            result = vold - R(500);
        }
    }
    return limiting_detail::Limited(check, vnew, result);
}

// Meyer's gate-source, gate-drain and gate-bulk capacitances (halves of the
// totals, as the charge model splits them) for oxide capacitance cox, turn-on
// voltage von, saturation voltage vdsat and surface potential phi.
template <class T>
void DEVqmeyer(RealOf<T>* capgs, RealOf<T>* capgd, RealOf<T>* capgb, RealOf<T> vgs, RealOf<T> vgd,
               RealOf<T> von, RealOf<T> vdsat, RealOf<T> phi, RealOf<T> cox);

} // namespace tarvex
