// The numeric helpers of the Mextram transistor: exponentials kept finite (capped,
// or continued by their tangent), powers with sign rules, smooth maxima and minima
// that keep every quantity continuously differentiable, the two-sided Newton-step
// limiter of a junction voltage, and the capped diode current and normalised
// carrier densities of the load. The smooth functions and the capped exponentials
// take a plain number or a MexDual, whose derivatives they carry exactly.
//
// SafeExp caps e^x above x = 87.4237 at the value it has there, so that it never
// falls as x grows (a cap below that value would make the function jump down).
#pragma once

#include "engine/devices/scaffold/dual_number.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// A value with its derivatives by N controlling voltages. A quotient by a value
// or by a constant multiplies by the divisor's reciprocal; a constant over a
// value divides.
template <class R, std::size_t N>
using MexDual =
    Dual<R, N,
         DualDivision{.valueByReciprocal = true, .slopesByReciprocal = true, .byConstantReciprocal = true}>;

inline constexpr double kMexExpLimit = 87.4237;
inline constexpr double kMexExpAtLimit = 9.281763482814504e37; // e^87.4237

template <class R> R SafeExp(R x) {
    return x > R(kMexExpLimit) ? R(kMexExpAtLimit) : std::exp(x);
}
// SafeExp of a gradient value, whose slope is taken equal to its value (also above the cap).
template <class R, std::size_t N> MexDual<R, N> SafeExp(const MexDual<R, N>& x) {
    const R e = SafeExp(x.v);
    return x.Chain(e, e);
}

template <class R> R SignedPow(R b, R e) {
    if (b > R(0)) return e == R(0.5) ? std::sqrt(b) : std::pow(b, e);
    if (b < R(0)) {
        const R r = std::pow(-b, e);
        if (std::floor(e) != e) return r;
        const bool odd = e >= R(0) ? e - R(2) * std::floor(e / R(2)) != R(0) : e + R(2) * std::floor(-e / R(2)) != R(0);
        return odd ? -r : r;
    }
    return e == R(0) ? R(1) : R(0);
}
// b^e of a gradient base with a constant exponent; 0 with zero slope where the base is 0.
template <class R, std::size_t N> MexDual<R, N> SignedPow(const MexDual<R, N>& b, R e) {
    if (b.v == R(0)) return MexDual<R, N>(SignedPow(b.v, e));
    const R p = SignedPow(b.v, e);
    return b.Chain(p, e * p / b.v);
}

// e^x continued by its tangent above 87.4237.
template <class D> D ExtendedExp(const D& x) {
    using R = decltype(ValueOf(x));
    using std::exp;
    if (ValueOf(x) > R(kMexExpLimit)) {
        const R e = R(kMexExpAtLimit);
        if constexpr (std::is_same_v<D, R>)
            return e * (R(1) + x - R(kMexExpLimit));
        else
            return x.Chain(e * (R(1) + x.v - R(kMexExpLimit)), e);
    }
    return exp(x);
}

// e^x replaced by its tangent where it would exceed M (or x exceeds 708).
template <class D, class R> D TangentExp(const D& x, R M) {
    const R xv = ValueOf(x);
    const R e = xv > R(708) ? R(0) : std::exp(xv);
    if (xv > R(708) || e > M) {
        const R lnM = std::log(M);
        if constexpr (std::is_same_v<D, R>)
            return M * (R(1) + x - lnM);
        else
            return x.Chain(M * (R(1) + xv - lnM), M);
    }
    if constexpr (std::is_same_v<D, R>)
        return e;
    else
        return x.Chain(e, e);
}

// x0 + a ln(1 + e^((x - x0)/a)), a smooth maximum of x and x0 of width a, evaluated with a
// non-positive exponent.
template <class D, class W, class R> D SmoothMaxLog(const D& x, R x0, const W& a) {
    using std::exp;
    using std::log;
    if (ValueOf(x) < x0) {
        const D u = (x - x0) / a;
        return x0 + a * log(R(1) + exp(u));
    }
    const D u = (x0 - x) / a;
    return x + a * log(R(1) + exp(u));
}
// x - a ln(1 + e^((x - x0)/a)), the matching smooth minimum.
template <class D, class W, class R> D SmoothMinLog(const D& x, R x0, const W& a) {
    using std::exp;
    using std::log;
    if (ValueOf(x) < x0) {
        const D u = (x - x0) / a;
        return x - a * log(R(1) + exp(u));
    }
    const D u = (x0 - x) / a;
    return x0 - a * log(R(1) + exp(u));
}
// The slope d/dx of SmoothMinLog at x (as a value that carries its own derivatives).
template <class D, class W, class R> D SmoothMinLogSlope(const D& x, R x0, const W& a) {
    using std::exp;
    if (ValueOf(x) < x0) {
        const D e = exp((x - x0) / a);
        return R(1) / (R(1) + e);
    }
    const D e = exp((x0 - x) / a);
    return e / (R(1) + e);
}

// (x + sqrt(x^2 + 4 eps^2))/2 in scaled forms that neither overflow nor cancel.
template <class D, class R> D SmoothMaxHyp(const D& x, R eps) {
    using std::sqrt;
    const R t = R(2) * eps;
    const R xv = ValueOf(x);
    if (xv >= R(0)) {
        if (t > xv) {
            const D s = x / t;
            return x + eps / (s + sqrt(R(1) + s * s));
        }
        const D r = t / x;
        return x + r * eps / (R(1) + sqrt(R(1) + r * r));
    }
    if (t > -xv) {
        const D s = x / t;
        return eps / (sqrt(R(1) + s * s) - s);
    }
    // -(x/2) (sqrt(1 + r^2) - 1) with r = t/x, written without the cancellation (x r = 2 eps).
    const D r = t / x;
    return -eps * r / (sqrt(R(1) + r * r) + R(1));
}
template <class D> D SmoothMaxHypFixed(const D& x) {
    using R = decltype(ValueOf(x));
    return SmoothMaxHyp(x, R(0.05));
}

// The two-sided logarithmic step limiter of one junction voltage (vhigh the forward
// threshold, vlow the reverse one); sets *check when it changes the voltage. A forward
// step that crosses the threshold by more than two scales, and any step that lands
// below the lower limit, is compressed logarithmically; the lower limit moves below an
// old voltage that lies under vlow, so a voltage that does not move is never changed
// and an iteration can settle beyond either threshold.
template <class R> R MEXjunctionLimit(std::uint8_t* check, R vt, R vnew, R vold, R vlow, R vhigh) {
    const R delta = vnew - vold;
    const R low = vold < vlow ? vlow - R(1.5) * (vlow - vold) : vlow;
    R arg = 0, result = vnew;
    bool limited = false;
    if (vnew > vhigh) {
        if (delta > R(2) * vt) {
            if (vold >= vhigh - R(2) * vt) {
                arg = (delta - R(2) * vt) / vt;
                result = vold + R(2) * vt + vt * std::log1p(arg);
            } else {
                arg = (vnew - vhigh) / vt;
                result = vhigh + vt * std::log1p(arg);
            }
            limited = true;
        }
    } else if (vnew < low) {
        // Below the lower limit the step is compressed from the limit on the wider
        // scale w. The limit never lies above vold, so the second form only guards
        // a caller that passes a limit above the old voltage.
        const R w = vt * std::fabs(low / vhigh);
        if (delta < R(2) * w) {
            if (vold >= low - R(2) * w) {
                arg = std::fabs(vnew - low) / w;
                result = low - w * std::log1p(arg);
            } else {
                arg = (R(2) * w - delta) / w;
                result = vold + R(2) * w - w * std::log1p(arg);
            }
            limited = true;
        }
    }
    if (!limited || !(arg > R(0))) return vnew;
    *check = 1;
    return result;
}

// Is (e^(V/Vt) - 1) with its conductance capped at gmax (continued along a line of that slope).
template <class D, class R> D MEXdiodeCurrent(R gmax, R Is, const D& V, R Vt) {
    if (!(Is > R(0))) return D(R(0));
    const R u = ValueOf(V) / Vt;
    R value = 0, slope = 0;
    bool capped = u > R(700);
    if (!capped) {
        const R e = std::exp(u);
        slope = Is * e / Vt;
        if (slope <= gmax)
            value = Is * (e - R(1));
        else
            capped = true;
    }
    if (capped) {
        const R v0 = Vt * std::log(gmax * Vt / Is);
        slope = gmax;
        value = Is * (std::exp(v0 / Vt) - R(1)) + gmax * (ValueOf(V) - v0);
    }
    if constexpr (std::is_same_v<D, R>)
        return value;
    else
        return V.Chain(value, slope);
}

} // namespace tarvex
