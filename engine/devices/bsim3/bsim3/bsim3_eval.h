// What the BSIM3 load hands between its channel and charge evaluations: a
// value carried with its derivatives by the three controlling voltages (gate,
// drain and bulk to source, in the forward frame of the instance's mode) and
// the quantities of the channel evaluation that the charge model reuses.
// Only the BSIM3 evaluation files include this header.
#pragma once

#include "engine/devices/bsim3/bsim3/bsim3_records.h"

#include <cmath>

namespace tarvex {

// A value and its derivatives by Vgs, Vds and Vbs.
template <class R> struct B3Val {
    R v = 0, g = 0, d = 0, b = 0;

    B3Val() = default;
    B3Val(R value) : v(value) {} // a constant
    B3Val(R value, R dg, R dd, R db) : v(value), g(dg), d(dd), b(db) {}

    B3Val& operator+=(const B3Val& o) {
        v += o.v;
        g += o.g;
        d += o.d;
        b += o.b;
        return *this;
    }
    B3Val& operator-=(const B3Val& o) {
        v -= o.v;
        g -= o.g;
        d -= o.d;
        b -= o.b;
        return *this;
    }
    B3Val& operator*=(R k) {
        v *= k;
        g *= k;
        d *= k;
        b *= k;
        return *this;
    }
};

template <class R> B3Val<R> operator-(const B3Val<R>& a) {
    return {-a.v, -a.g, -a.d, -a.b};
}
template <class R> B3Val<R> operator+(const B3Val<R>& a, const B3Val<R>& c) {
    return {a.v + c.v, a.g + c.g, a.d + c.d, a.b + c.b};
}
template <class R> B3Val<R> operator-(const B3Val<R>& a, const B3Val<R>& c) {
    return {a.v - c.v, a.g - c.g, a.d - c.d, a.b - c.b};
}
template <class R> B3Val<R> operator+(const B3Val<R>& a, R k) {
    return {a.v + k, a.g, a.d, a.b};
}
template <class R> B3Val<R> operator+(R k, const B3Val<R>& a) {
    return {a.v + k, a.g, a.d, a.b};
}
template <class R> B3Val<R> operator-(const B3Val<R>& a, R k) {
    return {a.v - k, a.g, a.d, a.b};
}
template <class R> B3Val<R> operator-(R k, const B3Val<R>& a) {
    return {k - a.v, -a.g, -a.d, -a.b};
}
template <class R> B3Val<R> operator*(const B3Val<R>& a, R k) {
    return {a.v * k, a.g * k, a.d * k, a.b * k};
}
template <class R> B3Val<R> operator*(R k, const B3Val<R>& a) {
    return {a.v * k, a.g * k, a.d * k, a.b * k};
}
template <class R> B3Val<R> operator*(const B3Val<R>& a, const B3Val<R>& c) {
    return {a.v * c.v, a.g * c.v + a.v * c.g, a.d * c.v + a.v * c.d, a.b * c.v + a.v * c.b};
}
template <class R> B3Val<R> operator/(const B3Val<R>& a, R k) {
    return a * (R(1) / k);
}
template <class R> B3Val<R> operator/(const B3Val<R>& a, const B3Val<R>& c) {
    const R q = a.v / c.v;
    const R r = R(1) / c.v;
    return {q, (a.g - q * c.g) * r, (a.d - q * c.d) * r, (a.b - q * c.b) * r};
}
template <class R> B3Val<R> operator/(R k, const B3Val<R>& c) {
    const R q = k / c.v;
    const R s = -q / c.v;
    return {q, s * c.g, s * c.d, s * c.b};
}
// f(a) with f'(a) = slope.
template <class R> B3Val<R> B3Chain(const B3Val<R>& a, R value, R slope) {
    return {value, slope * a.g, slope * a.d, slope * a.b};
}
template <class R> B3Val<R> B3Sqrt(const B3Val<R>& a) {
    const R s = std::sqrt(a.v);
    return B3Chain(a, s, R(0.5) / s);
}
template <class R> B3Val<R> B3Exp(const B3Val<R>& a) {
    const R e = std::exp(a.v);
    return B3Chain(a, e, e);
}
template <class R> B3Val<R> B3Log(const B3Val<R>& a) {
    return B3Chain(a, std::log(a.v), R(1) / a.v);
}

// The channel evaluation's quantities that the charge model reads.
template <class R> struct B3Channel {
    R vds = 0, vbs = 0;
    B3Val<R> vbseff, phis, sqrtPhis, vth, vgsEff, vgst, n, vgsteff, abulk0, abulk;
};

// The channel and substrate currents at (vds >= 0, vgs, vbs) of the forward
// frame; leaves on the instance what Part of the load's readers need.
template <class T>
B3Channel<typename T::Real> Bsim3Channel(const BSIM3model<T>& model, BSIM3instance<T>& here,
                                         typename T::Real vds, typename T::Real vgs, typename T::Real vbs,
                                         typename T::Real temp);

// The intrinsic charges and capacitances of the model's capmod (xpart < 0:
// none), left on the instance; `charges` false clears them.
template <class T>
void Bsim3IntrinsicCharges(const BSIM3model<T>& model, BSIM3instance<T>& here,
                           const B3Channel<typename T::Real>& c, bool charges);

// Junction charge and capacitance of one side at v (with the tt term).
template <class T>
void Bsim3JunctionCharge(const BSIM3model<T>& model, typename T::Real area, typename T::Real perimeter,
                         typename T::Real weff, typename T::Real v, typename T::Real current,
                         typename T::Real conductance, typename T::Real& charge,
                         typename T::Real& capacitance);

// Bias-dependent overlap capacitance and charge of one side at vgx.
template <class R> struct B3Overlap { R c = 0, q = 0; };
template <class T>
B3Overlap<typename T::Real> Bsim3Overlap(const BSIM3model<T>& model, typename T::Real vgx,
                                         typename T::Real cgxo, typename T::Real cgxl,
                                         typename T::Real weffCV, typename T::Real ckappa);

} // namespace tarvex
