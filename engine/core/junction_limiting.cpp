// Newton-step limiters and Meyer capacitances. Everything is computed in the
// number type's own precision (long double for extended precision).
#include "engine/core/junction_limiting.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

template <class R> R Limited(std::uint8_t* check, R vnew, R result) {
    if (result != vnew) *check = 1;
    return result;
}

} // namespace

template <class T> RealOf<T> DEVlimvds(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold) {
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
    return Limited(check, vnew, result);
}

template <class T> RealOf<T> DEVfetlim(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold, RealOf<T> vto) {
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
    return Limited(check, vnew, result);
}

template <class T>
RealOf<T> DEVpnjlim(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold, RealOf<T> vt, RealOf<T> vcrit) {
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
    return Limited(check, vnew, result);
}

template <class T>
void DEVqmeyer(RealOf<T>* capgs, RealOf<T>* capgd, RealOf<T>* capgb, RealOf<T> vgs, RealOf<T> vgd,
               RealOf<T> von, RealOf<T> vdsat, RealOf<T> phi, RealOf<T> cox) {
    using R = RealOf<T>;
    const R vgst = vgs - von;
    const R third = cox / R(3);
    if (vgst <= -phi) {
        // Accumulation: the gate sees the bulk only.
        *capgs = 0;
        *capgd = 0;
        *capgb = cox / R(2);
    } else if (vgst <= -phi / R(2)) {
        // Depletion.
        *capgs = 0;
        *capgd = 0;
        *capgb = -vgst * cox / (R(2) * phi);
    } else if (vgst <= R(0)) {
        // Weak inversion: the channel starts to shield the bulk.
        *capgs = third + vgst * cox / (R(1.5) * phi);
        *capgd = 0;
        *capgb = -vgst * cox / (R(2) * phi);
    } else {
        const R vds = vgs - vgd;
        *capgb = 0;
        if (vds >= vdsat) {
            // Saturation: the drain end of the channel is pinched off.
            *capgs = third;
            *capgd = 0;
        } else {
            const R vddif = R(2) * vdsat - vds;
            const R vddif1 = vdsat - vds;
            const R vddif2 = vddif * vddif;
            *capgs = (R(1) - vddif1 * vddif1 / vddif2) * third;
            *capgd = (R(1) - vdsat * vdsat / vddif2) * third;
        }
    }
}

#define TARVEX_JUNCTION_LIMITING(T)                                                                          \
    template RealOf<T> DEVlimvds<T>(std::uint8_t*, RealOf<T>, RealOf<T>);                                    \
    template RealOf<T> DEVfetlim<T>(std::uint8_t*, RealOf<T>, RealOf<T>, RealOf<T>);                         \
    template RealOf<T> DEVpnjlim<T>(std::uint8_t*, RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>);              \
    template void DEVqmeyer<T>(RealOf<T>*, RealOf<T>*, RealOf<T>*, RealOf<T>, RealOf<T>, RealOf<T>,          \
                               RealOf<T>, RealOf<T>, RealOf<T>);
TARVEX_JUNCTION_LIMITING(solver_traits::Binary64T)
TARVEX_JUNCTION_LIMITING(solver_traits::Binary80T)

} // namespace tarvex
