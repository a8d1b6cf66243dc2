// The EKV static model and intrinsic gate capacitances. The pinch-off voltage
// follows the effective gate voltage (smoothed at accumulation) through the
// body factor with its short- and narrow-channel corrections; the forward and
// reverse normalised currents of the pinch-off voltage against source and
// drain give the drain current with velocity saturation, channel-length
// modulation and mobility reduction, and the impact-ionization current. Every
// quantity is carried with its derivatives by VG, VS and VD (bulk-referenced),
// so the conductances and capacitances are the chain rule through each step;
// where the model departs from the exact derivative (the pinch-off length's
// delta-V and the impact ionization) the departure is written out.
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/scaffold/dual_number.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace tarvex {

template <class R> EkvNormalised<R> EKVinterpolate(R v) {
    const R x = v / R(2);
    if (x > R(20)) return {x * x, x, x};
    if (x > R(-18)) {
        const R e = std::exp(x);
        const R s = std::log(e + R(1));
        return {s * s, s, e * s / (e + R(1))};
    }
    const R s = std::exp(x) + R(1e-32);
    return {s * s, s, s * s};
}

template <class R> EkvNormalised<R> EKVchargeInverse(R v) {
    R q;
    if (v > R(-15)) {
        // A start within a few per cent, then two Newton steps on 2 q + ln q = v
        // (the first for the reciprocal charge).
        const R y = v > R(-0.35) ? R(2) / (v + R(1.3) - std::log(v + R(1.6))) : std::exp(-v) + R(1.55);
        const R y1 = (y + R(2)) / (v + R(1) + std::log(y));
        q = (v + R(1) + std::log(y1)) / (y1 + R(2));
    } else {
        q = v > R(-23) ? R(1) / (std::exp(-v) + R(2)) : std::exp(v) + R(1e-64);
    }
    const R i = q * (q + R(1));
    return {i, std::sqrt(i), q};
}

namespace {

// A value with its derivatives by VG, VS and VD (indices kEkvdG, kEkvdS, kEkvdD);
// every quotient divides each component.
enum EkvPartial : std::size_t { kEkvdG = 0, kEkvdS = 1, kEkvdD = 2 };
template <class R> using EkvDual = Dual<R, 3>;

constexpr double kEkvEpsSilicon = 1.03594314e-10; // F/m

template <class T> struct EkvConstants {
    using R = typename T::Real;
    R vt, phi, gamma, eps, leff, weff;

    EkvConstants(const EKVmodel<T>& model, const EKVinstance<T>& here)
        : vt(here.temp * R(physical::kBoltzmannOverCharge)), phi(here.tPhi), gamma(model.gamma),
          eps(R(kEkvEpsSilicon) / model.cox), leff(here.l + model.dl), weff(here.w + model.dw) {}
};

// F of the model's relation (ekvint) at v, with its derivative.
template <class T>
EkvDual<typename T::Real> EkvF(const EKVmodel<T>& model, const EkvDual<typename T::Real>& v) {
    using R = typename T::Real;
    const EkvNormalised<R> f = model.ekvint != R(0) ? EKVinterpolate(v.v) : EKVchargeInverse(v.v);
    return v.Chain(f.f, f.slope);
}

template <class R> struct EkvPinchOff { EkvDual<R> vgEff, gammaP, vp; };

// VG'' from VG', the body factor gamma' with its corrections and the pinch-off voltage.
template <class T>
EkvPinchOff<typename T::Real>
EkvPinch(const EKVmodel<T>& model, const EkvConstants<T>& c, const EkvDual<typename T::Real>& vgPrime,
         const EkvDual<typename T::Real>& vs, const EkvDual<typename T::Real>& vd) {
    using R = typename T::Real;
    using D = EkvDual<R>;
    const R vt = c.vt, phi = c.phi, gamma = c.gamma;
    const D vgEff = R(0.5) * (vgPrime + sqrt(vgPrime * vgPrime + R(32) * vt * vt));
    const D vp0 = vgEff - phi - gamma * (sqrt(vgEff + gamma * gamma / R(4)) - gamma / R(2));
    const auto smoothed = [&](const D& v) {
        const D a = v + phi;
        return R(0.5) * (a + sqrt(a * a + R(16) * vt * vt));
    };
    const D gamma0 = gamma - c.eps * (model.leta / c.leff) * (sqrt(smoothed(vs)) + sqrt(smoothed(vd))) +
                     R(3) * c.eps * (model.weta / c.weff) * sqrt(vp0 + phi + R(0.1) * vt);
    const D gammaP = R(0.5) * (gamma0 + sqrt(gamma0 * gamma0 + R(0.1) * vt));
    const D vp = vgEff - phi - gammaP * (sqrt(vgEff + gammaP * gammaP / R(4)) - gammaP / R(2));
    return {vgEff, gammaP, vp};
}

// The capacitances of the gate charge -(QI + QB) at the pinch-off values and
// normalised currents given (with their derivatives).
template <class T>
void EkvCapsFromCharge(const EKVmodel<T>& model, const EkvConstants<T>& c,
                       const EkvPinchOff<typename T::Real>& p, const EkvDual<typename T::Real>& vgPrime,
                       const EkvDual<typename T::Real>& ifwd, const EkvDual<typename T::Real>& irev,
                       typename T::Real& c1, typename T::Real& c2, typename T::Real& c3) {
    using R = typename T::Real;
    using D = EkvDual<R>;
    const R vt = c.vt, phi = c.phi;
    const R cox = model.cox * c.weff * c.leff;
    const D& vp = p.vp;
    const D nqc = R(1) + p.gammaP / (R(2) * sqrt(vp / R(2) + phi));
    const D xf = sqrt(R(0.25) + ifwd), xr = sqrt(R(0.25) + irev);
    const D qi = -cox * vt * nqc * ((R(4) / R(3)) * (xf * xf + xf * xr + xr * xr) / (xf + xr) - R(1));
    const D qb =
        -cox * p.gammaP * sqrt(vp + phi + R(1e-6)) - ((nqc - R(1)) / nqc) * qi + cox * (p.vgEff - vgPrime);
    const D qg = -(qi + qb);
    c1 = -qg.d[kEkvdS];
    c2 = -qg.d[kEkvdD];
    c3 = qg.d[kEkvdG] - c1 - c2;
}

} // namespace

template <class T>
void EKVevaluate(EKVinstance<T>& here, const EKVmodel<T>& model, typename T::Real& von, typename T::Real& vdsat,
                 typename T::Real vds, typename T::Real vbs, typename T::Real vgs,
                 std::array<typename T::Real, 3>* caps) {
    using R = typename T::Real;
    using D = EkvDual<R>;
    const EkvConstants<T> c(model, here);
    const R vt = c.vt, phi = c.phi, gamma = c.gamma;
    const R vc = here.tUcrit * c.leff;
    const R lc = std::sqrt(c.eps * model.xj);
    const R eta = model.type == -1 ? R(1) / R(3) : R(0.5);
    const R vto = static_cast<R>(model.type) * here.tVto;
    const D vg(vgs - vbs, 1, 0, 0), vs(-vbs, 0, 1, 0), vd(vds - vbs, 0, 0, 1);

    // Reverse short-channel effect.
    R dvr = 0;
    const R rsc = R(2) * model.q0 / model.cox;
    if (rsc != R(0)) {
        const R xi = R(0.28) * (c.leff / model.lk - R(0.1));
        const R den = R(1) + R(0.5) * (xi + std::sqrt(xi * xi + R(0.001936)));
        dvr = rsc / (den * den);
    }
    const D vgPrime = vg - vto - dvr + phi + gamma * std::sqrt(phi);
    const EkvPinchOff<R> p = EkvPinch(model, c, vgPrime, vs, vd);
    const D& vp = p.vp;

    const D ifwd = EkvF(model, (vp - vs) / vt);
    const D irev = EkvF(model, (vp - vd) / vt);
    const D sqrtIf = sqrt(ifwd);
    const D vdss = vc * (sqrt(R(0.25) + vt * sqrtIf / vc) - R(0.5));
    // delta-V^2 = 16 vt^2 (lambda (sqrt(if) - VDSS/vt) + 1/64); its slope is
    // taken one factor vt short, as the model gives it.
    const D h = sqrtIf - vdss / vt;
    const R lambda = model.lambda;
    const D dv2(R(16) * vt * vt * (lambda * h.v + R(1) / R(64)), R(16) * lambda * vt * h.d[kEkvdG],
                R(16) * lambda * vt * h.d[kEkvdS], R(16) * lambda * vt * h.d[kEkvdD]);
    const D vdsHalf = (vd - vs) / R(2);
    const D vip = sqrt(vdss * vdss + dv2) - sqrt((vdsHalf - vdss) * (vdsHalf - vdss) + dv2);
    const D vdssPrime = vc * (sqrt(R(0.25) + vt * (sqrtIf - R(0.75) * log(ifwd)) / vc) - R(0.5)) +
                        vt * (std::log(vc / (R(2) * vt)) - R(1));
    const D irevSat = EkvF(model, (vp - vdsHalf - vs - sqrt(vdssPrime * vdssPrime + dv2) +
                                   sqrt((vdsHalf - vdssPrime) * (vdsHalf - vdssPrime) + dv2)) /
                                      vt);
    // Channel-length modulation and the equivalent length.
    const R ucrit = here.tUcrit;
    const D dl = lambda * lc * log(R(1) + (vdsHalf - vip) / (lc * ucrit));
    const D lPrime = c.leff - dl + (vdsHalf + vip) / ucrit;
    const D leq = R(0.5) * (lPrime + sqrt(lPrime * lPrime + R(0.01) * c.leff * c.leff));
    // Inversion charge and mobility reduction.
    const D xf = sqrt(R(0.25) + ifwd), xr = sqrt(R(0.25) + irev);
    const D sq = sqrt(vp + phi + R(1e-6));
    const D nq = R(1) + gamma / (R(2) * sq);
    const D qi = -nq * vt * ((R(4) / R(3)) * (xf * xf + xf * xr + xr * xr) / (xf + xr) - R(1));
    D beta;
    if (model.e0 != R(0)) {
        const R e = model.e0 * c.eps;
        const D qb = -gamma * sq - (gamma / (gamma + R(2) * sq)) * qi;
        const D m = qb + eta * qi;
        beta = here.tKp * c.weff * (R(1) + gamma * std::sqrt(phi) / e) /
               (leq * (R(1) + (m.v < R(0) ? -m : m) / e));
    } else {
        beta =
            here.tKp * c.weff / (leq * (R(1) + model.theta * R(0.5) * (vp + sqrt(vp * vp + R(2) * vt * vt))));
    }
    const D ns = R(1) + gamma / (R(2) * sqrt(vp + phi + R(4) * vt));
    const D ids = R(2) * ns * beta * vt * vt * (ifwd - irevSat);

    R gm = ids.d[kEkvdG], gds = ids.d[kEkvdD], gms = -ids.d[kEkvdS], isub = 0;
    const R vib = vds - R(2) * model.ibn * vdss.v;
    const R ibaRatio = model.iba / here.tIbb;
    if (vib > R(0) && ibaRatio > R(0)) {
        // isub = K ids; its conductances as the model gives them.
        const R k = ibaRatio * vib * std::exp(-here.tIbb * lc / vib);
        const R a = (R(1) + here.tIbb * lc / vib) * ids.v / vib;
        isub = k * ids.v;
        gds = gds + k * (gds + a * (R(1) - model.ibn * vdss.d[kEkvdD]));
        gm = gm + k * (gm - a * model.ibn * vdss.d[kEkvdG]);
        gms = gms + k * (gms - a * model.ibn * vdss.d[kEkvdS]);
    }
    here.cd = ids.v + isub;
    here.isub = isub;
    here.vp = vp.v;
    here.ifwd = ifwd.v;
    here.irev = irev.v;
    here.vgEff = p.vgEff.v;
    here.vgPrime = vgPrime.v;
    here.gm = gm;
    here.gds = gds;
    here.gms = gms;
    here.gmbs = gms - gm - gds;
    von = vgs - ns.v * (vp.v - vs.v);
    vdsat = vdss.v;
    // The gate capacitances at the same voltages from the same values.
    if (caps) EkvCapsFromCharge(model, c, p, vgPrime, ifwd, irev, (*caps)[0], (*caps)[1], (*caps)[2]);
}

template <class T>
void EKVgateCaps(const EKVmodel<T>& model, const EKVinstance<T>& here, typename T::Real& c1,
                 typename T::Real& c2, typename T::Real& c3, typename T::Real vds, typename T::Real vbs) {
    using R = typename T::Real;
    using D = EkvDual<R>;
    const EkvConstants<T> c(model, here);
    // VG' moves with VG alone.
    const D vgPrime(here.vgPrime, 1, 0, 0), vs(-vbs, 0, 1, 0), vd(vds - vbs, 0, 0, 1);
    const EkvPinchOff<R> p = EkvPinch(model, c, vgPrime, vs, vd);
    const D ifwd = EkvF(model, (p.vp - vs) / c.vt);
    const D irevArg = (p.vp - vd) / c.vt;
    const EkvNormalised<R> fr = model.ekvint != R(0) ? EKVinterpolate(irevArg.v) : EKVchargeInverse(irevArg.v);
    EkvCapsFromCharge(model, c, p, vgPrime, ifwd, irevArg.Chain(here.irev, fr.slope), c1, c2, c3);
}

#define TARVEX_EKV_EVAL(T)                                                                                   \
    template EkvNormalised<T::Real> EKVinterpolate<T::Real>(T::Real);                                       \
    template EkvNormalised<T::Real> EKVchargeInverse<T::Real>(T::Real);                                     \
    template void EKVevaluate<T>(EKVinstance<T>&, const EKVmodel<T>&, T::Real&, T::Real&, T::Real, T::Real,   \
                                 T::Real, std::array<T::Real, 3>*);                                          \
    template void EKVgateCaps<T>(const EKVmodel<T>&, const EKVinstance<T>&, T::Real&, T::Real&, T::Real&,     \
                                 T::Real, T::Real);
TARVEX_EKV_EVAL(solver_traits::Binary64T)
TARVEX_EKV_EVAL(solver_traits::Binary80T)
#undef TARVEX_EKV_EVAL

} // namespace tarvex
