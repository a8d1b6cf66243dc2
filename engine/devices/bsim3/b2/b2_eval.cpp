// The BSIM2 channel and charges at one bias point (vds >= 0, n-channel sense):
// bias limits, surface potential and threshold, the effective gate drive
// through subthreshold, a cubic transition and strong inversion, mobility
// degradation, saturation voltage, the bias-dependent beta, the drain current
// with impact ionisation, and the gate, bulk and drain charges (the drain
// takes 40 % of the saturated channel charge). The derivatives are exact: each
// quantity carries its partial derivatives by vgs, vds and vbs along.
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/scaffold/fet_load.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// A value with its partial derivatives by vgs, vds and vbs.
template <class R> struct D3 {
    R v = 0, g = 0, d = 0, b = 0;

    D3() = default;
    D3(R value) : v(value) {} // NOLINT: constants enter the expressions as they stand
    D3(R value, R dg, R dd, R db) : v(value), g(dg), d(dd), b(db) {}

    friend D3 operator+(const D3& x, const D3& y) { return {x.v + y.v, x.g + y.g, x.d + y.d, x.b + y.b}; }
    friend D3 operator-(const D3& x, const D3& y) { return {x.v - y.v, x.g - y.g, x.d - y.d, x.b - y.b}; }
    friend D3 operator-(const D3& x) { return {-x.v, -x.g, -x.d, -x.b}; }
    friend D3 operator*(const D3& x, const D3& y) {
        return {x.v * y.v, x.g * y.v + x.v * y.g, x.d * y.v + x.v * y.d, x.b * y.v + x.v * y.b};
    }
    friend D3 operator/(const D3& x, const D3& y) {
        const R q = x.v / y.v;
        return {q, (x.g - q * y.g) / y.v, (x.d - q * y.d) / y.v, (x.b - q * y.b) / y.v};
    }
    // f(x) with f' at x.
    D3 Chain(R f, R slope) const { return {f, slope * g, slope * d, slope * b}; }
};

template <class R> D3<R> Sqrt(const D3<R>& x) {
    const R s = std::sqrt(x.v);
    return x.Chain(s, R(0.5) / s);
}
template <class R> D3<R> Exp(const D3<R>& x) {
    const R e = std::exp(x.v);
    return x.Chain(e, e);
}
template <class R> D3<R> Tanh(const D3<R>& x) {
    const R t = std::tanh(x.v);
    return x.Chain(t, R(1) - t * t);
}
// The larger (smaller) of x and a constant floor (ceiling): at the bound a constant.
template <class R> D3<R> AtLeast(const D3<R>& x, R floor) { return x.v > floor ? x : D3<R>(floor); }
template <class R> D3<R> AtMost(const D3<R>& x, R ceiling) { return x.v < ceiling ? x : D3<R>(ceiling); }

template <class R> struct B2Mobility {
    D3<R> uvert, kk, vdsat;
};

// Mobility degradation and saturation voltage at gate drive vg.
template <class R>
B2Mobility<R> B2Saturation(const D3<R>& vg, const D3<R>& aa, const D3<R>& ua, const D3<R>& ub, const D3<R>& u1s) {
    B2Mobility<R> m;
    m.uvert = AtLeast(D3<R>(R(1)) + vg * (ua + ub * vg), R(0.2));
    const D3<R> vc = u1s * vg / (aa * m.uvert);
    // 1 + 2 vc < 0 only with negative u1 coefficients: the root is held at 0 there.
    const D3<R> root = Sqrt(AtLeast(D3<R>(R(1)) + R(2) * vc, R(0)));
    m.kk = R(0.5) * (D3<R>(R(1)) + vc + root);
    m.vdsat = vg / (aa * Sqrt(m.kk));
    return m;
}

} // namespace

template <class T>
void B2evaluate(const B2model<T>& model, const B2instance<T>& here, std::uint32_t mode, typename T::Real vdsIn,
                typename T::Real vbsIn, typename T::Real vgsIn, Bsim12Eval<typename T::Real>& out) {
    using R = typename T::Real;
    using D = D3<R>;
    const bsim2SizeDependParam<T>& p = *here.pParam;
    const R vtm = model.vtm;

    const D vbs(std::max(vbsIn, model.vbb2), 0, 0, 1);
    const D vgs(std::min(vgsIn, model.vgg2), 1, 0, 0);
    const D vds(std::min(vdsIn, model.vdd2), 0, 1, 0);

    D phisb, t1s;
    if (vbs.v <= R(0)) {
        phisb = D(p.phi) - vbs;
        t1s = Sqrt(phisb);
    } else {
        phisb = D(p.phi * p.phi) / (D(p.phi) + vbs);
        t1s = D(p.phis3) / (D(p.phi) + R(0.5) * vbs);
    }
    const D eta = D(p.eta0) + p.etaB * vbs;
    const D vth = D(p.vfb + p.phi) + p.k1 * t1s - p.k2 * phisb - eta * vds;
    const D gfac = D(R(1)) - D(R(1)) / (D(R(1.744)) + R(0.8364) * phisb);
    const D aa = D(R(1)) + R(0.5) * p.k1 * gfac / t1s;
    const D x = vgs - vth;

    D vgeff, expSub, expVds;
    const bool sub = x.v <= p.vglow;
    if (x.v >= p.vghigh || p.n0 == R(0)) {
        vgeff = x;
    } else {
        const D vof = D(p.vof0) + p.vofB * vbs + p.vofD * vds;
        const D n = D(p.n0) + p.nB / t1s + p.nD * vds;
        expVds = Exp(AtLeast(-vds / vtm, R(-30)));
        const D root = Sqrt(R(2) * aa * AtLeast(D(R(1)) - expVds, R(1e-18)));
        if (sub) {
            expSub = Exp(R(0.5) * vof + AtLeast(x / (R(2) * n * vtm), R(-30)));
            vgeff = vtm * root * expSub;
        } else {
            // Cubic Hermite in x from (vglow, gL, gL / (2 n vtm)) to (vghigh, vghigh, 1).
            const D gl = vtm * root * Exp(R(0.5) * vof + AtLeast(D(p.vglow) / (R(2) * n * vtm), R(-30)));
            const D slope = gl / (R(2) * n * vtm);
            const R h = p.vghigh - p.vglow;
            const D t = (x - p.vglow) / h;
            const D t2 = t * t, t3 = t2 * t;
            vgeff = (R(2) * t3 - R(3) * t2 + R(1)) * gl + (t3 - R(2) * t2 + t) * (h * slope) +
                    (R(-2) * t3 + R(3) * t2) * p.vghigh + (t3 - t2) * h;
        }
    }

    D ids(0);
    R vdsat = 0;
    B2Mobility<R> mob;
    const D ua = D(p.ua0) + p.uaB * vbs, ub = D(p.ub0) + p.ubB * vbs, u1s = D(p.u10) + p.u1B * vbs;
    if (vgeff.v > R(0)) {
        mob = B2Saturation(vgeff, aa, ua, ub, u1s);
        mob.vdsat = AtLeast(mob.vdsat, R(1e-18));
        vdsat = mob.vdsat.v;
        const D bv0 = D(p.beta0) + p.beta0B * vbs, bvs = D(p.betas0) + p.betasB * vbs;
        const D bv2 = D(p.beta20) + p.beta2B * vbs + p.beta2G * vgs;
        const D bv3 = D(p.beta30) + p.beta3B * vbs + p.beta3G * vgs;
        const D bv4 = D(p.beta40) + p.beta4B * vbs + p.beta4G * vgs;
        const R vdd = model.P(kB2Vdd);
        const D beta = bv0 + (bvs - bv0 - vdd * (bv3 - vdd * bv4)) * Tanh(AtMost(bv2 * vds / mob.vdsat, R(30))) +
                       vds * (bv3 - bv4 * vds);
        const bool saturated = vds.v > mob.vdsat.v;
        if (!sub) {
            if (!saturated) {
                const D r = vds / mob.vdsat - R(1);
                const D u1 = u1s * (D(R(1)) - p.u1D * r * r);
                const D utot = AtLeast(mob.uvert + u1 * vds, R(0.5));
                ids = beta * vds * (vgeff - R(0.5) * aa * vds) / utot;
            } else {
                ids = R(0.5) * beta * vgeff * vgeff / (aa * mob.kk * mob.uvert);
            }
        } else if (p.n0 != R(0)) {
            ids = beta * (vtm * vtm) * expSub * expSub * (D(R(1)) - expVds);
        }
        if (saturated && p.ai0 != R(0)) {
            const D ai = D(p.ai0) + p.aiB * vbs, bi = D(p.bi0) + p.biB * vbs;
            ids = ids * (D(R(1)) + ai * Exp(-AtMost(bi / (vds - mob.vdsat), R(30))));
        }
    }
    out.gm = ids.g;
    out.gds = std::max(ids.d, R(1e-20));
    out.gmbs = ids.b;
    out.ids = std::max(ids.v, R(1e-50));
    out.von = vth.v;
    out.vdsat = vdsat;

    out.qg = out.qb = out.qd = 0;
    out.cggb = out.cgdb = out.cgsb = out.cbgb = out.cbdb = out.cbsb = out.cdgb = out.cddb = out.cdsb = 0;
    if (!FetChargesNeeded(mode)) return;
    const R cox = p.coxWL;
    const D vbsEff = vbs.v < R(0) ? vbs : D(p.phi) - phisb;
    const D vgfb = vgs - vbsEff - p.vfb;
    D qg, qb, qd(0);
    if (vgfb.v <= R(0)) {
        qg = cox * vgfb;
        qb = -qg;
    } else if (x.v <= R(0)) {
        const D r = vgfb / (vgfb - x);
        qg = cox * vgfb * (D(R(1)) - r + r * r / R(3));
        qb = -qg;
    } else {
        const D vdsatC = x.v >= p.vghigh ? mob.vdsat : B2Saturation(x, aa, ua, ub, u1s).vdsat;
        out.vdsat = vdsatC.v;
        qb = -(cox / R(3)) * (vgfb - x);
        if (vds.v >= vdsatC.v) {
            qg = (R(2) / R(3)) * cox * x + (cox / R(3)) * (vgfb - x);
            qd = R(-0.4) * (R(2) / R(3)) * cox * x;
        } else {
            const D a = vds / vdsatC;
            const D pp = D(R(1)) / (D(R(2)) - a), q = (D(R(1)) - a) / (D(R(2)) - a), w = x * (D(R(1)) - a);
            qg = (R(2) / R(3)) * cox * (x * (D(R(2)) - a) - w * pp) + (cox / R(3)) * (vgfb - x);
            qd = -(cox / R(3)) * (w * q + R(0.2) * w + R(0.8) * x + R(0.2) * pp * q * (w - x));
        }
    }
    // Capacitances against the bulk: the gate and drain columns are the
    // derivatives by vgs and vds, the source column closes the sum.
    const auto caps = [](const D& q, R& cg, R& cd, R& cs) {
        cg = q.g;
        cd = q.d;
        cs = -(q.g + q.d + q.b);
    };
    out.qg = qg.v;
    out.qb = qb.v;
    out.qd = qd.v;
    caps(qg, out.cggb, out.cgdb, out.cgsb);
    caps(qb, out.cbgb, out.cbdb, out.cbsb);
    caps(qd, out.cdgb, out.cddb, out.cdsb);
}

#define TARVEX_B2_EVAL(T)                                                                                    \
    template void B2evaluate<T>(const B2model<T>&, const B2instance<T>&, std::uint32_t, typename T::Real,     \
                                typename T::Real, typename T::Real, Bsim12Eval<typename T::Real>&);
TARVEX_B2_EVAL(solver_traits::Binary64T)
TARVEX_B2_EVAL(solver_traits::Binary80T)
#undef TARVEX_B2_EVAL

} // namespace tarvex
