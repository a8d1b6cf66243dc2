// The current law of the second switch model. g = exp(a atan(xi) + b), xi =
// (vc - vt)/vh, moves between 1/(ilimit roff) and 1/(ilimit ron); the current
// from N2 to N1 is ilimit tanh(g u), or, one-way, ilimit tanh(g (u - vser))
// above vser and 0 below. With epsilon > 0 the one-way branch starts
// quadratically over epsilon and joins the tanh at its knee k, where current
// and slope are continuous: sinh(2 g (epsilon - k)) = g epsilon, found by
// Newton's method only when g has changed since the last evaluation.
#include "engine/devices/special/sw2/sw2_device.h"

#include <cmath>

namespace tarvex {

namespace {

template <class R> R Sw2Knee(R g, R e) {
    R k = e / R(2);
    R next = k;
    for (int iteration = 0; iteration < 10; ++iteration) {
        R y = g * (e - k);
        R from = k;
        if (iteration == 0 && y > R(100)) {
            from = e - R(100) / g;
            y = 100;
        }
        if (y < R(-100)) y = -100;
        next = from + (std::sinh(R(2) * y) - g * e) / (R(2) * g * std::cosh(R(2) * y));
        if (next >= e) next = (e + from) / R(2);
        if (next <= R(0)) next = from / R(2);
        if (std::fabs(from - next) / (std::fabs(from) + std::fabs(next)) < R(5e-15)) break;
        k = next;
    }
    return next;
}

template <class R> R SechSquared(R x) {
    const R c = std::cosh(x);
    return R(1) / (c * c);
}

} // namespace

template <class T>
Sw2Current<typename T::Real> SW2current(const SW2model<T>& model, SW2instance<T>& here, typename T::Real vc,
                                        typename T::Real u) {
    using R = typename T::Real;
    const R limit = model.ilimit;
    const R e = model.epsilon;
    const R s = model.vser;
    const R xi = (vc - model.vt) / model.vh;
    const R spread = model.vh * (R(1) + xi * xi);
    const R g = std::exp(model.logSlope * std::atan(xi) + model.logMid);
    Sw2Current<R> out;
    if (e > R(0)) {
        if (s >= u) {
            here.gFactor = 0;
            return out;
        }
        const R k = g != here.gFactor ? Sw2Knee(g, e) : here.knee;
        here.gFactor = g;
        here.knee = k;
        const R dg = model.logSlope * g / spread;
        const R w = u - s;
        const R y = g * (e - k);
        if (w < e) {
            const R t = std::tanh(y);
            out.i = limit * t * w * w / (e * e);
            out.gd = R(2) * w * limit * t / (e * e);
            out.gm = w * w * dg * limit * SechSquared(y) / (R(2) * e * std::cosh(R(2) * y));
        } else {
            const R z = w - k;
            const R sech2 = SechSquared(g * z);
            out.i = limit * std::tanh(g * z);
            out.gd = g * limit * sech2;
            out.gm = dg * limit * sech2 * (z - (e - k) + e / (R(2) * std::cosh(R(2) * y)));
        }
        return out;
    }
    const bool symmetric = s <= R(0) && !model.Has(kSw2Oneway);
    if (!symmetric && s >= u) {
        here.gFactor = 0;
        return out;
    }
    const R w = symmetric ? u : u - s;
    out.i = limit * std::tanh(g * w);
    out.gd = g * limit * SechSquared(g * w);
    out.gm = model.logSlope * out.gd * w / spread;
    here.gFactor = g;
    return out;
}

#define TARVEX_SW2_CURRENT(T)                                                                                \
    template Sw2Current<typename T::Real> SW2current<T>(const SW2model<T>&, SW2instance<T>&, typename T::Real, \
                                                        typename T::Real);
TARVEX_SW2_CURRENT(solver_traits::Binary64T)
TARVEX_SW2_CURRENT(solver_traits::Binary80T)
#undef TARVEX_SW2_CURRENT

} // namespace tarvex
