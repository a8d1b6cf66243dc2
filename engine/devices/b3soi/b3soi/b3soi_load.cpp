// The B3SOI parallel load. Each worker evaluates its share of the instances in
// full: the controlling voltages by analysis state (node voltages limited to
// 3 V a step, the body bias to 0.2 V, the temperature rise to 5 K), the
// orientation of drain and source, then the equations of the SOI transistor
// in the oriented frame - device temperature, body potential of the fully
// depleted modes, threshold, drain current, junction, bipolar, GIDL,
// tunnelling, impact-ionisation and body-contact currents, and the terminal
// charges - written over dual numbers so that each terminal current and charge
// carries its exact derivatives. The stamps are the Newton companion of the
// terminal currents with the integrated charges' currents (and of the
// dissipated power on the temperature node); the small-signal pass keeps the
// derivatives for the AC load. With the gate resistance's mid gate the
// overlap charges follow the mid gate's voltage: they are carried apart from
// the other charges, with the gate's derivative standing for the mid gate's,
// and stamped into the mid gate's column.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/scaffold/dual_number.h"
#include "engine/devices/scaffold/fet_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace tarvex {

namespace {

constexpr double kLdEpsSi = 1.03594e-10;
constexpr double kLdCharge = 1.60219e-19;
constexpr double kLdBoltzmann = 8.617087e-5;
constexpr double kLdMaxExp = 2.688117142e43;
constexpr double kLdMinExp = 3.720075976e-44;
// Entries one instance may add to the deferred list (values are paired; the
// mid gate's overlap rows take the last eight).
constexpr std::size_t kMostStampsPerB3soi = 80;

// State slots (relative to the instance's first).
enum B3soiState : std::size_t {
    kStVbd = 0, kStVbs = 1, kStVgs = 2, kStVds = 3, kStVes = 4, kStVps = 5,
    kStVg = 6, kStVd = 7, kStVs = 8, kStVp = 9, kStVe = 10, kStDelTemp = 11,
    kStQb = 12, kStQg = 14, kStQd = 16, kStQe = 18, kStQth = 23,
    kStVges = 25, kStVgms = 26, kStVge = 27, kStVgm = 28, kStQgmid = 29,
};

// The quantities the equations are differentiated by: the gate, drain, body,
// substrate and body contact voltages against the source, and the temperature
// rise. Every quotient multiplies by the divisor's reciprocal.
enum B3soiVar : std::size_t { kSoiVg = 0, kSoiVd = 1, kSoiVb = 2, kSoiVe = 3, kSoiVp = 4, kSoiVt = 5 };
inline constexpr std::size_t kSoiVarCount = 6;
template <class R>
using B3soiDual = Dual<R, kSoiVarCount,
                       DualDivision{.valueByReciprocal = true,
                                    .slopesByReciprocal = true,
                                    .byConstantReciprocal = true,
                                    .ofConstantReciprocal = true}>;
template <class R> using D = B3soiDual<R>;

// The guarded exponential: continued linearly above 100, held at its floor below -100.
template <class R> D<R> Dexp(const D<R>& x) {
    if (x.v > R(100)) return x.Chain(R(kLdMaxExp) * (R(1) + x.v - R(100)), R(kLdMaxExp));
    if (x.v < R(-100)) return D<R>(R(kLdMinExp));
    return exp(x);
}
template <class R> D<R> GuardedExp(const D<R>& x) {
    if (x.v > R(100)) return D<R>(R(kLdMaxExp));
    if (x.v < R(-100)) return D<R>(R(kLdMinExp));
    return exp(x);
}
// exp(x)(1 + 2 exp(x)), or the floor of the exponential below -100.
template <class R> D<R> ShortChannel(const D<R>& x) {
    if (!(x.v > R(-100))) return D<R>(R(kLdMinExp));
    const D<R> e = exp(x);
    return e * (R(1) + R(2) * e);
}
// 1 + x, bounded below smoothly from the break point -0.9 on.
template <class R> D<R> OnePlusFloored(const D<R>& x) {
    return x >= R(-0.9) ? R(1) + x : (R(0.8) + x) / (R(17) + R(20) * x);
}

// The voltages an evaluation starts from, in the n-channel sense.
template <class R> struct SoiBias {
    R vbs = 0, vgs = 0, vds = 0, ves = 0, vps = 0, deltemp = 0, vges = 0, vgms = 0;
    R vg = 0, vd = 0, vs = 0, vp = 0, ve = 0, vge = 0, vgm = 0;
};

// new, limited to `step` from old; a value that is not a number becomes 0.
template <class R> R SoiLimit(R value, R old, R step, bool& limited) {
    if (std::isnan(value) || std::isnan(old)) {
        value = 0;
        limited = true;
    }
    if (std::fabs(value - old) > step) {
        value = value > old ? old + step : old - step;
        limited = true;
    }
    return value;
}

template <class T>
SoiBias<typename T::Real> B3soiChooseBias(CKTcircuit<T>* circuit, const B3SOImodel<T>& model,
                                          B3SOIinstance<T>& here, bool& limited) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const std::vector<R>& x = circuit->CKTrhsOld;
    const auto at = [&](B3soiNode n) { return x[static_cast<std::size_t>(here.Node(n))]; };
    SoiBias<R> v;
    const auto nodesFromSolution = [&] {
        v.vg = at(kSoiG);
        v.vd = at(kSoiDP);
        v.vs = at(kSoiSP);
        v.vp = at(kSoiP);
        v.ve = at(kSoiE);
        v.vge = at(kSoiGE);
        v.vgm = at(kSoiGM);
    };
    const auto fromState = [&](const std::vector<R>& s) {
        v.vbs = here.Has(kSoiGivenVbsusr) ? here.vbsusr : s[st + kStVbs];
        v.vgs = s[st + kStVgs];
        v.ves = s[st + kStVes];
        v.vps = s[st + kStVps];
        v.vds = s[st + kStVds];
        v.deltemp = s[st + kStDelTemp];
        v.vges = s[st + kStVges];
        v.vgms = s[st + kStVgms];
        nodesFromSolution();
    };
    bool limit = false;
    switch (FetChooseBiasStart(mode, here.off != 0)) {
    case FetBiasStart::SmallSignal:
        fromState(s0);
        break;
    case FetBiasStart::InitTran:
        fromState(circuit->states[1]);
        break;
    case FetBiasStart::Junction:
        v.vds = type * here.icVDS;
        v.vgs = v.vges = v.vgms = type * here.icVGS;
        v.ves = type * here.icVES;
        v.vbs = type * here.icVBS;
        v.vps = type * here.icVPS;
        here.phi = here.pParam->phi;
        if (v.vds == R(0) && v.vgs == R(0) && v.vbs == R(0) && FetJunctionDefaultsApply(mode)) {
            v = SoiBias<R>{};
            v.vgs = v.vges = v.vgms = type * R(0.1) + here.pParam->vth0;
        }
        break;
    case FetBiasStart::Off:
        break;
    case FetBiasStart::Predict: {
        const std::vector<R>& s1 = circuit->states[1];
        const std::vector<R>& s2 = circuit->states[2];
        const R xf = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        for (std::size_t k = kStVbs; k <= kStDelTemp; ++k) s0[st + k] = s1[st + k];
        for (std::size_t k = kStVges; k <= kStVgm; ++k) s0[st + k] = s1[st + k];
        s0[st + kStVbd] = s1[st + kStVbs] - s1[st + kStVds];
        const auto p = [&](std::size_t k) { return (R(1) + xf) * s1[st + k] - xf * s2[st + k]; };
        v.vbs = p(kStVbs);
        v.vgs = p(kStVgs);
        v.ves = p(kStVes);
        v.vps = p(kStVps);
        v.vds = p(kStVds);
        v.vges = p(kStVges);
        v.vgms = p(kStVgms);
        v.deltemp = p(kStDelTemp);
        v.ve = p(kStVe);
        v.vs = v.ve - type * v.ves;
        v.vg = type * v.vgs + v.vs;
        v.vd = type * v.vds + v.vs;
        v.vp = type * v.vps + v.vs;
        v.vge = type * v.vges + v.vs;
        v.vgm = type * v.vgms + v.vs;
        if (model.shmod == 1 && here.rth0 != R(0))
            here.phi = R(2) * here.vtm * std::log(here.pParam->nch / here.ni);
        limit = true;
        break;
    }
    case FetBiasStart::Solution: {
        const auto lim = [&](B3soiNode n, std::size_t slot) {
            return SoiLimit(at(n), s0[st + slot], R(3), limited);
        };
        v.vg = lim(kSoiG, kStVg);
        v.vd = lim(kSoiDP, kStVd);
        v.vs = lim(kSoiSP, kStVs);
        v.vp = lim(kSoiP, kStVp);
        v.ve = lim(kSoiE, kStVe);
        v.vge = lim(kSoiGE, kStVge);
        v.vgm = lim(kSoiGM, kStVgm);
        v.vbs = type * (at(kSoiB) - at(kSoiSP));
        v.vps = type * (v.vp - v.vs);
        v.vgs = type * (v.vg - v.vs);
        v.ves = type * (v.ve - v.vs);
        v.vds = type * (v.vd - v.vs);
        v.vges = type * (v.vge - v.vs);
        v.vgms = type * (v.vgm - v.vs);
        v.deltemp = at(kSoiTemp);
        limit = true;
        break;
    }
    }
    if (limit) {
        const R t0 = s0[st + kStVds] >= R(0) ? s0[st + kStVbs] : s0[st + kStVbd];
        if (v.vds >= R(0)) {
            v.vbs = SoiLimit(v.vbs, t0, R(0.2), limited);
        } else {
            const R vbd = SoiLimit(v.vbs - v.vds, t0, R(0.2), limited);
            v.vbs = vbd + v.vds;
        }
        v.deltemp = SoiLimit(v.deltemp, s0[st + kStDelTemp], R(5), limited);
    }
    return v;
}

// The terminal currents of one evaluation in the oriented frame (into the
// device at the oriented drain, gate, body, body contact; the oriented
// source takes the rest) and the power the temperature node receives.
template <class R> struct SoiCurrents {
    D<R> drain, gate, body, contact, sub, heat;
    // The bias-dependent gate resistance's conductance (gate-resistance modes 2 and 3).
    D<R> gcrg;
    // The charges (with `charges`): gate, oriented drain, body, substrate.
    D<R> qg, qd, qb, qe;
    // With the mid gate, its overlap charges (their gate derivative is the mid
    // gate's): on the mid gate, the oriented drain and the substrate.
    D<R> og, od, oe;
};

template <class R> struct SoiThreshold {
    D<R> vth, xdep, theta0;
};

// What the charges take from the current equations, in the oriented frame.
template <class R> struct SoiChargeInputs {
    D<R> Vgs, Vds, Vbs, Ves, vgsEff, vbseff, vth, vgst, vgstNVt, expArg, vgsteff, n, vtm, abulk0, phi, sqrtPhi,
        vfbb, xdep0, vbi, t3, temp, diffS, diffD;
};

// Everything the equations take from the instance and the size-dependent set.
template <class T> struct SoiEval {
    using R = typename T::Real;
    const B3SOImodel<T>& model;
    B3SOIinstance<T>& here;
    const b3soiSizeDependParam<T>& p;
    R type;
    bool heat;

    // The threshold voltage for the body bias vb; with `extension`, the bulk
    // term continues linearly where vbsh exceeds the clamped vb.
    SoiThreshold<R> Threshold(const D<R>& vb, const D<R>* vbsh, const D<R>& phi, const D<R>& sqrtPhi,
                              const D<R>& xdep0, const D<R>& vbi, const D<R>& vds, const D<R>& t3) const {
        const auto lengthFactor = [](const D<R>& x) {
            const D<R> one = R(1) + x;
            return x < R(-0.5) ? (R(1) + R(3) * x) / (R(3) + R(8) * x) : one;
        };
        const D<R> t1 = lengthFactor(p.dvt2 * vb);
        const D<R> t1w = lengthFactor(p.dvt2w * vb);
        const D<R> sqrtPhis = sqrt(phi - vb);
        const D<R> xdep = xdep0 * sqrtPhis / sqrtPhi;
        const D<R> sqrtXdep = sqrt(xdep);
        const D<R> lt1 = model.factor1 * sqrtXdep * t1;
        const D<R> ltw = model.factor1 * sqrtXdep * t1w;
        const D<R> theta0 = ShortChannel(R(-0.5) * p.dvt1 * p.leff / lt1);
        const D<R> thetavth = p.dvt0 * theta0;
        if (vbsh) here.thetavth = thetavth.v;
        const D<R> deltVth = thetavth * (vbi - phi);
        const D<R> t2 = ShortChannel(R(-0.5) * p.dvt1w * p.weff * p.leff / ltw);
        const D<R> deltVthw = p.dvt0w * t2 * (vbi - phi);
        const D<R> lateral = p.k1eff * (std::sqrt(R(1) + p.nlx / p.leff) - R(1)) * sqrtPhi;
        const D<R> tempTerm = (p.kt1 + p.kt1l / p.leff + p.kt2 * vb) * t3;
        const D<R> narrow = (p.k3 + p.k3b * vb) * model.tox * phi / (p.weff + p.w0);
        D<R> eta = p.eta0 + p.etab * vb;
        if (eta < R(1e-4)) eta = (R(2e-4) - eta) / (R(3) - R(2e4) * eta);
        const D<R> dibl = eta * p.theta0vb0 * vds;
        D<R> bulk = sqrtPhis - sqrtPhi;
        if (vbsh) bulk -= R(2.2361) / sqrtPhi * (*vbsh - vb);
        bulk = p.k1eff * bulk - p.k2 * vb;
        return {type * p.vth0 + bulk - deltVth - deltVthw + narrow + lateral + tempTerm - dibl, xdep, theta0};
    }

    // The terminal charges: intrinsic (charge model 2 or 3), back gate,
    // junction sidewall and diffusion, source/drain to substrate, overlap.
    // `vgm`: the mid gate's voltage, which the overlap charges then follow.
    void Charges(const SoiChargeInputs<R>& in, bool reverse, const D<R>* vgm, SoiCurrents<R>& out) const {
        using Dr = D<R>;
        const R eps = R(kLdEpsSi);
        const bool body = here.soimod != 2;
        Dr qgate, qbody, qdrn, qsub;
        Dr qbf;
        R cbb = 0, cbd = 0, cbg = 0;
        if (model.xpart >= R(0) && (model.capmod == 2 || model.capmod == 3)) {
            const R wl = p.weffCV / here.nseg;
            const R coxWL = model.cox * (wl * p.leffCV + here.agbcp);
            const R coxWLb = model.fbody * model.cox * (wl * p.leffCVb + here.agbcp);
            Dr vgsteffCV = in.vgsteff;
            if (in.vgstNVt.v > R(-100) && in.vgstNVt.v < R(100)) {
                const Dr t10 = in.n * p.noff * in.vtm;
                const Dr e = in.expArg > R(100) ? exp((in.vgst - p.voff) / (in.n * in.vtm)) : exp(in.vgstNVt);
                vgsteffCV = t10 * log(R(1) + e * e * exp(-p.delvt / t10));
            }
            Dr qe1;
            if (body) {
                const R cboxWL = p.kb1 * model.fbody * model.cbox * (wl * p.leffCVbg + here.aebcp);
                qe1 = cboxWL * (in.Ves - in.vfbb - in.Vbs);
            }
            const auto depletion = [&](const Dr& vfbeff, const Dr& vfb, const Dr& c, Dr& qac0, Dr& qsub0) {
                const Dr t3 = in.vgsEff - vfbeff - in.vbseff - vgsteffCV;
                const R t0 = R(0.5) * p.k1eff;
                if (p.k1eff != R(0)) {
                    const Dr t1 = t3.v < R(0) ? t0 + t3 / p.k1eff : sqrt(t0 * t0 + t3);
                    qsub0 = c * p.k1eff * (t1 - t0);
                }
                qac0 = c * (vfbeff - vfb);
            };
            const auto flatBand = [&](const Dr& vfb, R k) {
                const Dr v3 = vfb - in.vgsEff + in.vbseff - R(k);
                const Dr t0 = vfb.v > R(0) ? sqrt(v3 * v3 + R(4) * k * vfb) : sqrt(v3 * v3 - R(4) * k * vfb);
                return vfb - R(0.5) * (v3 + t0);
            };
            // The partition of the inversion charge for a gate drive vg.
            struct Inversion {
                Dr qinv, qbulk, qsrc;
            };
            const auto invert = [&](const Dr& vg, R ci, const Dr& ciD, const Dr& cb, bool model3) {
                const Dr abulkCV = in.abulk0 * p.abulkCVfactor;
                const Dr vdsatCV = vg / abulkCV;
                const Dr v4 = vdsatCV - in.Vds - R(0.02);
                const Dr vdseffCV = vdsatCV - R(0.5) * (v4 + sqrt(v4 * v4 + R(0.08) * vdsatCV));
                const Dr t0 = abulkCV * vdseffCV;
                const Dr t1 = R(12) * (vg - R(0.5) * t0 + R(1e-20));
                Inversion r;
                const Dr c = model3 ? ciD : Dr(ci);
                r.qinv = c * (vg - R(0.5) * t0 + t0 * t0 / t1);
                if (body) r.qbulk = cb * (R(1) - abulkCV) * (R(0.5) * vdseffCV - t0 * vdseffCV / t1);
                const bool wide = std::is_same_v<R, double>;
                const R above = wide ? R(0.5) : R(0.500000000000001);
                const R below = wide ? R(0.5) : R(0.499999999999999);
                if (model.xpart > above) {
                    r.qsrc = -c * (R(0.5) * vg + R(0.25) * t0 - t0 * t0 / (R(2) * t1));
                } else if (model.xpart < below) {
                    const Dr t1s = t1 / R(12);
                    r.qsrc = -(R(0.5) * c / (t1s * t1s)) *
                             (vg * (R(2) * t0 * t0 / R(3) + vg * (vg - R(4) * t0 / R(3))) -
                              R(2) * t0 * t0 * t0 / R(15));
                } else {
                    r.qsrc = model3 ? R(-0.5) * r.qinv : R(-0.5) * (r.qinv + r.qbulk);
                }
                return r;
            };
            Dr qac0, qsub0;
            Inversion inv;
            if (model.capmod == 2) {
                if (body) {
                    const Dr vfb = in.vth - in.phi - p.k1eff * sqrt(in.phi - in.vbseff) + p.delvt;
                    depletion(flatBand(vfb, R(0.08)), vfb, Dr(coxWLb), qac0, qsub0);
                }
                inv = invert(vgsteffCV, coxWL, Dr(coxWL), Dr(coxWLb), false);
                qgate = inv.qinv + qac0 + qsub0;
            } else {
                const R toxe = model.tox - model.dtoxcv;
                const R coxe = R(3.453133e-11) / toxe;
                const R coxWL3 = coxWL * model.tox / toxe, coxWLb3 = coxWLb * model.tox / toxe;
                Dr vfbzb(p.vfbzb);
                if (heat)
                    vfbzb = Threshold(Dr(), nullptr, in.phi, in.sqrtPhi, in.xdep0, in.vbi, Dr(), in.t3).vth - in.phi -
                            p.k1eff * in.sqrtPhi;
                const Dr vfb = vfbzb + p.delvt;
                const auto effective = [&](const Dr& tcen) {
                    const Dr ccen = eps / tcen;
                    return ccen * coxe / (ccen + coxe) / coxe;
                };
                if (body) {
                    const Dr x = p.acde * (in.vgsEff - in.vbseff - vfb) / (R(1e8) * toxe);
                    Dr tcen;
                    if (x.v > R(-100) && x.v < R(100))
                        tcen = p.ldeb * exp(x);
                    else
                        tcen = Dr(p.ldeb * (x.v < R(0) ? R(kLdMinExp) : R(kLdMaxExp)));
                    const Dr t1 = p.ldeb - tcen - R(0.001) * toxe;
                    tcen = p.ldeb - R(0.5) * (t1 + sqrt(t1 * t1 + R(0.004) * toxe * p.ldeb));
                    depletion(flatBand(vfb, R(0.02)), vfb, coxWLb3 * effective(tcen), qac0, qsub0);
                }
                const Dr deltaPhi =
                    p.k1eff > R(0)
                        ? in.vtm * log(R(1) + vgsteffCV * (vgsteffCV + R(2) * p.k1eff * p.sqrtPhi) /
                                                  (p.moin * p.k1eff * p.k1eff * in.vtm))
                        : in.vtm * log(R(1) + vgsteffCV * (vgsteffCV + p.sqrtPhi) / (R(0.25) * p.moin * in.vtm));
                const Dr t3 = R(4) * (in.vth - vfb - in.phi);
                const Dr t3s = R(0.5) * (t3 + sqrt(t3 * t3 + R(1e-4)));
                const Dr tcen = R(1.9e-9) / (R(1) + PowOverBase((vgsteffCV + t3s) / (R(2e8) * toxe), R(0.7)));
                const Dr ratio = effective(tcen);
                inv = invert(vgsteffCV - deltaPhi, 0, coxWL3 * ratio, coxWLb3 * ratio, true);
                qgate = inv.qinv + qac0 + qsub0 - inv.qbulk;
            }
            qbody = inv.qbulk - qac0 - qsub0 - qe1;
            qsub = qe1;
            qdrn = -(qgate + inv.qsrc + qbody + qsub);
            here.qinv = -inv.qinv.v;
            qbf = -(qac0 + qsub0);
            cbb = qbody.d[kSoiVb];
            cbd = qbody.d[kSoiVd];
            cbg = qbody.d[kSoiVg];
        }

        // Junction sidewall and diffusion charges.
        R qjsV = 0, qjdV = 0;
        if (body) {
            const Dr dT = in.temp - model.tnom;
            const Dr pb = model.pbswg - model.tpbswg * dT;
            const R wsCV = reverse ? p.wdiodCV : p.wdiosCV, wdCV = reverse ? p.wdiosCV : p.wdiodCV;
            const Dr scale = model.cjswg * model.tsi / R(1e-7) * (R(1) + model.tcjswg * dT);
            const R mj = model.mjswg;
            const auto shape = [&](const Dr& v) {
                const Dr vc = v.v < R(0.9) * pb.v ? v : R(0.9) * pb;
                const Dr t = R(1) - vc / pb;
                Dr q = pb * (R(1) - PowOverBase(t, R(1) - mj)) / (R(1) - mj);
                if (v.v > R(0.9) * pb.v) q += PowOverBase(t, -mj) * (v - R(0.9) * pb);
                return q;
            };
            const Dr qjs = wsCV * scale * shape(in.Vbs) + model.tt * in.diffS;
            const Dr qjd = wdCV * scale * shape(in.Vbs - in.Vds) + model.tt * in.diffD;
            qbody += qjs + qjd;
            qdrn -= qjd;
            qjsV = qjs.v;
            qjdV = qjd.v;
        }

        // Terminal-frame voltages of the overlap and substrate charges.
        const Dr vgsT = reverse ? in.Vgs - in.Vds : in.Vgs;
        const Dr vdsT = reverse ? -in.Vds : in.Vds;
        const Dr vesT = reverse ? in.Ves - in.Vds : in.Ves;
        const auto overlap = [&](const Dr& v, R cgxo, R w, R cgxl, R& cap) {
            const Dr t0 = v + R(0.02);
            const Dr t1 = sqrt(t0 * t0 + R(0.08));
            const Dr t2 = R(0.5) * (t0 - t1);
            const R t3 = w * cgxl;
            const Dr t4 = sqrt(R(1) - R(4) * t2 / p.ckappa);
            cap = (cgxo + t3 - t3 * (R(1) - R(1) / t4) * (R(0.5) - R(0.5) * t0 / t1)).v;
            return (cgxo + t3) * v - t3 * (t2 + R(0.5) * p.ckappa * (t4 - R(1)));
        };
        const Dr vovT = vgm ? (reverse ? *vgm - in.Vds : *vgm) : vgsT;
        const Dr qgdo = overlap(vovT - vdsT, p.cgdo, p.wdiodCV, p.cgdl, here.cgdo);
        const Dr qgso = overlap(vovT, p.cgso, p.wdiosCV, p.cgsl, here.cgso);
        const Dr qgeo = p.cgeo * (vovT - vesT);
        // Source and drain plates against the substrate, in node voltages.
        const bool sameType = (p.nsub > R(0) && type > R(0)) || (p.nsub < R(0) && type < R(0));
        const auto plate = [&](const Dr& vx, R cbox, R cmin, R c2, R c3, R c4, R csw) {
            Dr q;
            if (model.csdmin == R(0)) {
                q = cbox * vx;
            } else {
                // The regions run upwards for a film doped like the channel, downwards otherwise.
                const auto in1 = [&](R edge) { return sameType ? vx.v < edge : vx.v > edge; };
                if (in1(p.vsdth)) {
                    q = (vx - p.vsdth) * cmin;
                } else if (in1(p.sdt1)) {
                    const Dr x = vx - p.vsdth;
                    q = x * (cmin - c2 * x * x / R(3));
                } else if (in1(p.vsdfb)) {
                    const Dr x = vx - p.vsdfb;
                    q = cbox * vx + c4 + c3 * x * x * x / R(3);
                } else {
                    q = cbox * vx + c4;
                }
            }
            return q + csw * vx;
        };
        // Node-voltage differences from the n-channel ones: vs - ve = -type ves.
        const Dr vse = -type * vesT, vde = type * (vdsT - vesT);
        const Dr qse = type * plate(vse, here.csbox, here.csmin, here.st2, here.st3, here.st4, here.csesw);
        const Dr qde = type * plate(vde, here.cdbox, here.cdmin, here.dt2, here.dt3, here.dt4, here.cdesw);

        // Onto the oriented nodes: the terminal drain is the oriented drain in
        // forward mode, the oriented source (the rest) in reverse mode.
        const Dr og = qgdo + qgso + qgeo, od = reverse ? -qgso : -qgdo, oe = -qgeo;
        out.qg = qgate;
        out.qb = qbody;
        out.qe = qsub - qse - qde;
        out.qd = qdrn + (reverse ? qse : qde);
        if (vgm) {
            out.og = og;
            out.od = od;
            out.oe = oe;
        } else {
            out.qg += og;
            out.qd += od;
            out.qe += oe;
        }
        here.qbf = qbf.v;
        here.cbb = cbb;
        here.cbd = cbd;
        here.cbg = cbg;
        here.qjs = qjsV;
        here.qjd = qjdV;
    }

    SoiCurrents<R> Run(R vgsIn, R vdsIn, R vbsIn, R vesIn, R vpsIn, R vgmsIn, R deltemp, R temperature,
                       bool reverse, bool charges) const {
        using Dr = D<R>;
        const Dr Vgs = Dr::Variable(vgsIn, kSoiVg), Vds = Dr::Variable(vdsIn, kSoiVd);
        Dr Vbs = Dr::Variable(vbsIn, kSoiVb);
        const Dr Ves = Dr::Variable(vesIn, kSoiVe), Vps = Dr::Variable(vpsIn, kSoiVp);
        const Dr dT = heat ? Dr::Variable(deltemp, kSoiVt) : Dr(deltemp);
        const R eps = R(kLdEpsSi), q = R(kLdCharge);
        const R wdios = reverse ? p.wdiod : p.wdios;
        const R wdiod = reverse ? p.wdios : p.wdiod;

        // Device temperature and the values that follow it.
        const Dr temp = dT + temperature;
        const Dr tempRatio = temp / model.tnom;
        const Dr t3 = tempRatio - R(1);
        Dr vtm(model.vtm), vbi(p.vbi), vfbb(p.vfbb), phi(p.phi), sqrtPhi(p.sqrtPhi), xdep0(p.Xdep0);
        Dr jbjt(p.jbjt), jdif(p.jdif), jrec(p.jrec), jtun(p.jtun), ahli(p.ahli0);
        Dr u0temp(p.u0temp), vsattemp(p.vsattemp), rds0(p.rds0), ua(p.ua), ub(p.ub), uc(p.uc);
        if (heat) {
            vtm = R(kLdBoltzmann) * temp;
            const Dr eg = R(1.16) - R(7.02e-4) * temp * temp / (temp + R(1108));
            const Dr ni = R(1.45e10) * temp * sqrt(temp) * R(1.9230584e-4) * exp(R(21.5565981) - eg / (R(2) * vtm));
            vbi = vtm * log(R(1e20) * p.nch / (ni * ni));
            vfbb = p.nsub > R(0) ? -type * vtm * std::log(p.nch / p.nsub)
                                 : -type * vtm * log(-p.nch * p.nsub / (ni * ni));
            phi = Dr(here.phi);
            sqrtPhi = Dr(std::sqrt(here.phi));
            xdep0 = Dr(std::sqrt(R(2) * eps / (q * p.nch * R(1e6))) * std::sqrt(here.phi));
            here.vtm = vtm.v;
            here.ni = ni.v;
            const Dr t4 = R(1.115) / vtm * t3;
            const Dr ebjt = Dexp(p.xbjt * t4 / p.ndiode);
            jbjt = p.isbjt * ebjt;
            jdif = p.xbjt == p.xdif ? p.isdif * ebjt : p.isdif * Dexp(p.xdif * t4 / p.ndiode);
            jrec = p.isrec * Dexp(p.xrec * t4 / p.nrecf0);
            jtun = p.istun * Dexp(p.xtun * t3);
            ahli = p.ahli * ebjt;
            u0temp = p.u0 * PowOverBase(tempRatio, p.ute);
            vsattemp = p.vsat - p.at * t3;
            rds0 = (p.rdsw + p.prt * t3) / p.rds0denom;
            ua = p.uatemp + p.ua1 * t3;
            ub = p.ubtemp + p.ub1 * t3;
            uc = p.uctemp + p.uc1 * t3;
        }

        // Poly-gate depletion.
        Dr vgsEff = Vgs;
        if ((p.ngate > R(1e18)) && (p.ngate < R(1e25)) && Vgs.v > (p.vfb + phi.v)) {
            const R t1 = R(1.6597727086e-23) * p.ngate / (model.cox * model.cox);
            const Dr t4 = sqrt(R(1) + R(2) * (Vgs - p.vfb - phi) / t1);
            const Dr t2 = t1 * (t4 - R(1));
            const Dr vpoly = R(0.5) * t2 * t2 / t1;
            const Dr t7 = R(1.12) - vpoly - R(0.05);
            const Dr t6 = sqrt(t7 * t7 + R(0.224));
            vgsEff = Vgs - (R(1.12) - R(0.5) * (t7 + t6));
        }

        // Body potential of the fully depleted modes.
        Dr vbsmos = Vbs;
        if (here.soimod != 0) {
            const R ldvbd = std::exp(-model.dvbd1 * p.leff / p.litl);
            const R ldk2b = std::exp(-model.dk2b * p.leff / p.litl);
            const R dvbd = model.dvbd0 * (std::sqrt(ldvbd) + R(2) * ldvbd);
            const R k = (model.k1b - model.k2b * (std::sqrt(ldk2b) + R(2) * ldk2b)) / (R(1) + model.csi / model.cbox);
            const R qsiOverCsi = p.qsi / model.csi;
            const auto zeroField = [&](const Dr& vbs0t, const Dr& vb) {
                const Dr d = vbs0t - vb - R(0.005);
                const Dr h = R(0.5) * (d + sqrt(d * d + R(2.5e-5)));
                return vb - R(0.5) * h * (h * model.csi / p.qsi);
            };
            Dr vbs0t = phi - R(0.5) * qsiOverCsi + model.vbsa + dvbd * (vbi - phi);
            Dr vbs0 = vbs0t / (R(1) + model.cbox / model.csi) + k * (Ves - vfbb);
            vbs0 = zeroField(vbs0t, vbs0);
            const Dr dd = (phi - R(0.02)) - vbs0 - R(0.005);
            vbs0 = (phi - R(0.02)) - R(0.5) * (dd + sqrt(dd * dd + R(0.02)));
            const Dr vthfd = Threshold(vbs0, nullptr, phi, sqrtPhi, xdep0, vbi, Vds, t3).vth;
            const Dr nv = model.nofffd * vtm;
            const Dr s1 = nv * log(R(1) + Dexp((vthfd - vgsEff - model.vofffd) / nv));
            const Dr vgfd = nv * log(R(1) + Dexp((vgsEff - vthfd - model.vofffd) / nv));
            const Dr phifd = phi + vtm * log(R(1) + vgfd * (vgfd + R(2) * p.k1eff * sqrt(phi)) /
                                                        (model.moinfd * p.k1eff * vtm * vtm));
            const R cs = R(1) / (R(1) / model.cbox + R(1) / model.csi);
            vbs0t = phifd - model.cox / (model.cox + cs) * s1 - R(0.5) * qsiOverCsi + model.vbsa +
                    dvbd * (vbi - phi);
            vbs0 = vbs0t / (R(1) + model.cbox / model.csi) + k * (Ves - vfbb);
            const Dr vb0 = vbs0 + R(0.02);
            if (here.soimod == 2) {
                Vbs = vb0;
                vbsmos = vb0;
            } else {
                const Dr d = Vbs - vb0 - R(0.01);
                vbsmos = vb0 + R(0.5) * (d + sqrt(d * d + R(1e-4)));
            }
            vbsmos = zeroField(vbs0t, vbsmos);
        }
        const Dr Vbd = Vbs - Vds;

        // Body-bias clamps.
        const Dr c0 = vbsmos + R(5) - R(0.001);
        const Dr vbsc = R(-5) + R(0.5) * (c0 + sqrt(c0 * c0 + R(0.02)));
        const Dr c1 = R(1.5) - vbsc - R(0.002);
        const Dr vbsh = R(1.5) - R(0.5) * (c1 + sqrt(c1 * c1 + R(0.012)));
        const Dr e0 = R(0.95) * phi;
        const Dr e1 = e0 - vbsh - R(0.002);
        const Dr vbseff = e0 - R(0.5) * (e1 + sqrt(e1 * e1 + R(0.008) * e0));
        here.vbseff = vbseff.v;

        const SoiThreshold<R> th = Threshold(vbseff, &vbsh, phi, sqrtPhi, xdep0, vbi, Vds, t3);
        const Dr& vth = th.vth;
        here.von = vth.v;
        here.nstar = model.vtm / q * (model.cox + eps / th.xdep.v + p.cit);

        // Subthreshold swing and effective gate drive.
        const Dr tmp4 = (p.nfactor * eps / th.xdep + (p.cdsc + p.cdscb * vbseff + p.cdscd * Vds) * th.theta0 + p.cit) /
                        model.cox;
        const Dr n = tmp4 >= R(-0.5) ? R(1) + tmp4 : (R(1) + R(3) * tmp4) / (R(3) + R(8) * tmp4);
        const Dr vgst = vgsEff - vth;
        const Dr t10 = R(2) * n * vtm;
        const Dr vgstNVt = vgst / t10;
        const Dr expArg = (R(2) * p.voff - vgst) / t10;
        Dr vgsteff;
        if (vgstNVt > R(100))
            vgsteff = vgst;
        else if (expArg > R(100))
            vgsteff = vtm * p.cdep0 / model.cox * exp((vgst - p.voff) / (n * vtm));
        else
            vgsteff = t10 * log(R(1) + exp(vgstNVt)) / (R(1) + t10 * model.cox / (vtm * p.cdep0) * exp(expArg));
        here.vgsteff = vgsteff.v;

        // Effective width, series resistance, bulk charge.
        const Dr sqrtPhis = sqrt(phi - vbseff);
        Dr weff = p.weff - (R(2) - here.nbc) * (p.dwg * vgsteff + p.dwb * (sqrtPhis - sqrtPhi));
        if (weff < R(2e-8)) weff = R(2e-8) * (R(4e-8) - weff) / (R(6e-8) - R(2) * weff);
        const Dr r0 = p.prwg * vgsteff + p.prwb * (sqrtPhis - sqrtPhi);
        const Dr rds = r0 >= R(-0.9) ? rds0 * (R(1) + r0) : rds0 * (R(0.8) + r0) / (R(17) + R(20) * r0);
        here.rds = rds.v;
        Dr abulk0(R(1)), abulk(R(1));
        if (p.a0 != R(0)) {
            const Dr k10 = p.keta * vbsh;
            const Dr t11 = k10 >= R(-0.9) ? R(1) / (R(1) + k10) : (R(17) + R(20) * k10) / (R(0.8) + k10);
            const Dr t13 = vbsh * t11 / (phi + p.ketas);
            const Dr t14 = t13 < R(0.96) ? R(1) / sqrt(R(1) - t13)
                                         : (R(6.00167) - R(6.26044) * t13) / (R(1) - R(1.043406) * t13);
            const Dr t1 = R(0.5) * p.k1eff / sqrt(phi + p.ketas) * t14;
            const Dr t9 = sqrt(p.xj * th.xdep);
            const Dr t5 = p.leff / (p.leff + R(2) * t9);
            const Dr t2 = p.a0 * t5;
            const R t4 = p.b0 / (p.weff + p.b1);
            abulk0 = R(1) + t1 * (t2 + t4);
            abulk = abulk0 - t1 * p.ags * p.a0 * t5 * t5 * t5 * vgsteff;
            if (abulk0 < R(0.01)) abulk0 = (R(0.02) - abulk0) / (R(3) - R(200) * abulk0);
            if (abulk < R(0.01)) abulk = (R(0.02) - abulk) / (R(3) - R(200) * abulk);
        }
        here.abulk = abulk.v;

        // Mobility.
        const Dr m0 = vgsteff + R(2) * vth;
        Dr m5;
        if (model.mobmod == 1)
            m5 = m0 / model.tox * (ua + uc * vbseff + ub * m0 / model.tox);
        else if (model.mobmod == 2)
            m5 = vgsteff / model.tox * (ua + uc * vbseff + ub * vgsteff / model.tox);
        else
            m5 = m0 / model.tox * (ua + ub * m0 / model.tox) * (R(1) + uc * vbseff);
        const Dr denomi = m5 >= R(-0.8) ? R(1) + m5 : (R(0.6) + m5) / (R(7) + R(10) * m5);
        const Dr ueff = u0temp / denomi;
        here.ueff = ueff.v;
        const Dr esat = R(2) * vsattemp / ueff;
        const Dr esatL = esat * p.leff;

        // Saturation parameter and voltage.
        Dr lambda(p.a2);
        if (p.a1 > R(0)) {
            const R l0 = R(1) - p.a2;
            const Dr l1 = l0 - p.a1 * vgsteff - R(0.0001);
            lambda = p.a2 + l0 - R(0.5) * (l1 + sqrt(l1 * l1 + R(0.0004) * l0));
        } else if (p.a1 < R(0)) {
            const Dr l1 = p.a2 + p.a1 * vgsteff - R(0.0001);
            lambda = R(0.5) * (l1 + sqrt(l1 * l1 + R(0.0004) * p.a2));
        }
        const Dr vgst2Vtm = vgsteff + R(2) * vtm;
        here.AbovVgst2Vtm = abulk.v / vgst2Vtm.v;
        const Dr wvCoxRds = weff * vsattemp * model.cox * rds;
        Dr vdsat;
        if (rds.v == R(0) && lambda.v == R(1)) {
            vdsat = esatL * vgst2Vtm / (abulk * esatL + vgst2Vtm);
        } else {
            const Dr s9 = abulk * wvCoxRds;
            const Dr s7 = vgst2Vtm * s9;
            const Dr s6 = vgst2Vtm * wvCoxRds;
            const Dr s0 = R(2) * abulk * (s9 - R(1) + R(1) / lambda);
            const Dr s1 = vgst2Vtm * (R(2) / lambda - R(1)) + abulk * esatL + R(3) * s7;
            const Dr s2 = vgst2Vtm * (esatL + R(2) * s6);
            const Dr s3 = sqrt(s1 * s1 - R(2) * s0 * s2);
            vdsat = (s1 - s3) / s0;
        }
        here.vdsat = vdsat.v;
        const Dr v1 = vdsat - Vds - p.delta;
        const Dr v2 = sqrt(v1 * v1 + R(4) * p.delta * vdsat);
        Dr vdseff = vdsat - R(0.5) * (v1 + v2);
        if (vdseff.v > Vds.v) vdseff = Vds;
        here.vdseff = vdseff.v;
        const Dr diffVds = Vds - vdseff;

        // Output resistance.
        const Dr vaclm = p.pclm > R(0) && diffVds.v > R(1e-10)
                             ? p.leff * (abulk + vgsteff / esatL) * diffVds / (p.pclm * abulk * p.litl)
                             : Dr(R(kLdMaxExp));
        Dr vadibl{R(kLdMaxExp)};
        if (p.thetaRout > R(0)) {
            vadibl = (vgst2Vtm - vgst2Vtm * abulk * vdsat / (vgst2Vtm + abulk * vdsat)) / p.thetaRout;
            const Dr t7 = p.pdiblcb * vbseff;
            vadibl = t7 >= R(-0.9) ? vadibl / (R(1) + t7) : vadibl * (R(17) + R(20) * t7) / (R(0.8) + t7);
        }
        const Dr t9 = p.pvag / esatL * vgsteff;
        const Dr tv = t9 > R(-0.9) ? R(1) + t9 : (R(0.8) + t9) / (R(17) + R(20) * t9);
        const Dr a4 = R(1) - R(0.5) * abulk * vdsat / vgst2Vtm;
        const Dr vasat = (esatL + vdsat + R(2) * wvCoxRds * vgsteff * a4) / (R(2) / lambda - R(1) + wvCoxRds * abulk);
        const Dr va = vasat + tv * vaclm * vadibl / (vaclm + vadibl);

        // Drain current.
        const Dr beta = ueff * model.cox * weff / p.leff;
        const Dr fgche1 = vgsteff * (R(1) - R(0.5) * vdseff * abulk / vgst2Vtm);
        const Dr fgche2 = R(1) + vdseff / esatL;
        const Dr gche = beta * fgche1 / fgche2;
        const Dr idl = gche * vdseff / (R(1) + gche * rds);
        const Dr ids = idl * (R(1) + diffVds / va) / here.nseg;
        here.ids = ids.v;
        here.qinv = -model.cox * p.weff * p.leff * vgsteff.v * (R(1) - R(0.5) * abulk.v * vdseff.v / vgst2Vtm.v);

        // Body and gate currents.
        const bool body = here.soimod != 2;
        Dr idgidl, isgidl, ibs, ibd, ic, igb, iii, ibp;
        Dr e2ns, e2nd, diffS, diffD;
        if (body) {
            if (p.agidl > R(0) && p.bgidl > R(0)) {
                const R g0 = R(3) * model.tox;
                const auto gidl = [&](const Dr& t1, R w) {
                    if (t1.v <= R(0)) return Dr();
                    const Dr t2 = p.bgidl / t1;
                    return t2.v < R(100) ? w * p.agidl * t1 * exp(-t2) : w * p.agidl * R(kLdMinExp) * t1;
                };
                idgidl = gidl((Vds - vgsEff - p.ngidl) / g0, wdiod);
                isgidl = gidl((-vgsEff - p.ngidl) / g0, wdios);
            }
            const R wsTsi = wdios * model.tsi, wdTsi = wdiod * model.tsi;
            const Dr expVbs = Dexp(Vbs / (vtm * p.ndiode));
            const Dr expVbd = Dexp(Vbd / (vtm * p.ndiode));
            if (jdif.v != R(0)) {
                ibs += wsTsi * jdif * (expVbs - R(1));
                ibd += wdTsi * jdif * (expVbd - R(1));
            }
            if (jrec.v != R(0)) {
                const Dr nvtmf = R(0.026) * p.nrecf0 * (R(1) + p.ntrecf * (tempRatio - R(1)));
                const Dr nvtmr = R(0.026) * p.nrecr0 * (R(1) + p.ntrecr * (tempRatio - R(1)));
                const auto rec = [&](const Dr& v) {
                    const Dr fwd = Dexp(v / nvtmf);
                    const Dr rev = p.vrec0 - v.v < R(1e-3) ? -exp(R(-1000) * p.vrec0 * v / nvtmr)
                                                            : -Dexp(-v / nvtmr * p.vrec0 / (p.vrec0 - v));
                    return jrec * (fwd + rev);
                };
                ibs += wsTsi * rec(Vbs);
                ibd += wdTsi * rec(Vbd);
            }
            const R wTsi = p.weff / here.nseg * model.tsi;
            const Dr ien = wTsi * jbjt * p.lratio;
            const auto hli = [&](const Dr& ex, Dr& e2) {
                e2 = ahli * (ex - R(1));
                if (e2.v >= R(1e-5)) return R(1) / sqrt(R(1) + e2);
                e2 = Dr();
                return Dr(R(1));
            };
            const Dr ehlis = hli(expVbs, e2ns);
            const Dr ehlid = hli(expVbd, e2nd);
            Dr itunD;
            if (jbjt.v != R(0)) {
                const Dr wDif = wTsi * jbjt * p.lratiodif;
                diffS = wDif * (expVbs - R(1)) * ehlis;
                diffD = wDif * (expVbd - R(1)) * ehlid;
                ibs += ien * (R(1) - p.arfabjt) * (expVbs - R(1)) * ehlis;
                const Dr ibd3 = ien * (R(1) - p.arfabjt) * (expVbd - R(1)) * ehlid;
                ibd += ibd3;
                itunD += ibd3;
                if (here.bjtoff != 1 && Vds.v != R(0)) {
                    const Dr k0 = R(1) + (Vbs + Vbd) / p.vearly;
                    const Dr kbjt = R(0.5) * (k0 + sqrt(k0 * k0 + R(4) * (e2ns + e2nd)));
                    const Dr invK = kbjt < R(0.1) ? Dr(R(10)) : R(1) / kbjt;
                    ic = p.arfabjt * ien * (expVbs - expVbd) * invK;
                }
            }
            if (jtun.v != R(0)) {
                const R nvtm2 = R(0.026) * p.ntun;
                const auto tun = [&](const Dr& v) {
                    return p.vtun0 - v.v < R(1e-3) ? jtun * (R(1) - exp(R(-1000) * p.vtun0 * v / nvtm2))
                                                    : jtun * (R(1) - Dexp(-v / nvtm2 * p.vtun0 / (p.vtun0 - v)));
                };
                ibs += wsTsi * tun(Vbs);
                const Dr ibd4 = wdTsi * tun(Vbd);
                ibd += ibd4;
                itunD += ibd4;
            }
            here.itun = -itunD.v;
        } else {
            here.itun = 0;
        }

        // Oxide voltages of the gate currents.
        const Dr vgb = vgsEff - Vbs;
        const R vfbG = type * p.vth0 - phi.v - p.k1eff * sqrtPhi.v;
        Dr vox, voxacc;
        if (model.igbmod != 0 || model.igcmod != 0) {
            const Dr vfb = type * p.vth0 - phi - p.k1eff * sqrtPhi;
            const Dr w3 = vfb - vgsEff + Vbs - R(0.02);
            const Dr w0 = vfb.v <= R(0) ? sqrt(w3 * w3 - R(0.08) * vfb) : sqrt(w3 * w3 + R(0.08) * vfb);
            const Dr vfbeff = vfb - R(0.5) * (w3 + w0);
            voxacc = vfb - vfbeff;
            if (voxacc.v < R(0)) voxacc = Dr();
            if (p.k1eff != R(0)) {
                const Dr w = vgsEff - vfbeff - vbseff - vgsteff;
                const Dr td = w.v < R(0) ? w / p.k1eff
                                         : R(0.5) * p.k1eff * (sqrt(R(1) + R(4) * w / (p.k1eff * p.k1eff)) - R(1));
                vox = vgsEff - td * td - Vbs - vfb;
            }
        }
        Dr igcs, igcd, igs, igd;
        if (model.igcmod != 0) {
            const Dr c0v = vtm * p.nigc;
            const Dr vxNVt = (vgsEff - type * p.vth0) / c0v;
            Dr vaux;
            if (vxNVt > R(100))
                vaux = vgsEff - type * p.vth0;
            else if (!(vxNVt < R(-100)))
                vaux = c0v * log(R(1) + exp(vxNVt));
            const Dr c5 = GuardedExp(p.Bechvb * (p.aigc + (p.aigc * p.cigc - p.bigc) * vox - p.bigc * p.cigc * vox * vox));
            const Dr igc = p.Aechvb * vgsEff * vaux * c5;
            const Dr c7 = -p.pigcd * Vds;
            const Dr c8 = c7 * c7 + R(2e-4);
            const Dr c9 = GuardedExp(c7);
            igcs = igc * (c9 - R(1) + R(1e-4) - c7) / c8;
            igcd = igc * (c7 * c9 - c9 + R(1) + R(1e-4)) / c8;
            const auto edge = [&](const Dr& v) {
                const Dr ve = sqrt((v - p.vfbsd) * (v - p.vfbsd) + R(1e-4));
                return p.AechvbEdge * v * ve *
                       GuardedExp(p.BechvbEdge * (p.aigsd + (p.aigsd * p.cigsd - p.bigsd) * ve - p.bigsd * p.cigsd * ve * ve));
            };
            igs = edge(Vgs);
            igd = edge(Vgs - Vds);
        }
        if (model.igbmod != 0 && body) {
            const R pre = p.weff * p.leff * p.oxideRatio / here.nseg;
            const auto soft = [&](const Dr& v) {
                const Dr s1 = model.voxh - v - model.deltavox;
                return model.voxh - R(0.5) * (s1 + sqrt(s1 * s1 + R(4) * model.deltavox * model.voxh));
            };
            const auto ratio = [&](const Dr& voxeff, R vgbx) {
                if (vgbx == R(0)) return Dr(R(1));
                const Dr r = R(1) - voxeff / vgbx;
                return r < R(0.01) ? Dr(R(0.01)) : r;
            };
            if (vgb.v >= R(0)) {
                const Dr voxeff = soft(vox);
                const Dr vaux = model.vevb * log(R(1) + Dexp((voxeff - model.ebg) / model.vevb));
                igb = R(3.7622e-7) * pre * vgb * vaux *
                      Dexp(R(-3.1051e10) * model.toxqm * (p.alphagb1 - p.betagb1 * voxeff) / ratio(voxeff, model.vgb1));
            } else {
                const Dr voxeff = soft(voxacc);
                const Dr vaux = model.vecb * log(R(1) + Dexp((vfbG - vgb) / model.vecb));
                igb = R(4.9758e-7) * pre * vgb * vaux *
                      Dexp(R(-2.357e10) * model.toxqm * (p.alphagb2 - p.betagb2 * voxeff) / ratio(voxeff, model.vgb2));
            }
        }

        // Impact ionisation.
        if (p.alpha0 > R(0) && body) {
            const Dr vdsatii0 = p.vdsatii0 * (R(1) + model.tii * (tempRatio - R(1))) - p.lii / p.leff;
            const R i1 = p.sii0 * p.esatii * p.leff / (R(1) + p.esatii * p.leff);
            const Dr step = i1 * (p.sii2 + R(1) / (R(1) + p.sii1 * vgsteff)) / (R(1) + p.siid * Vds);
            const Dr vdiff = Vds - (vdsatii0 + step);
            Dr i0 = p.beta2 + p.beta1 * vdiff + p.beta0 * vdiff * vdiff;
            if (i0 < R(1e-5)) i0 = Dr(R(1e-5));
            Dr ratio;
            if (vdiff.v > R(0) && i0.v < vdiff.v / R(100))
                ratio = Dr(p.alpha0 * R(kLdMaxExp));
            else if (vdiff.v < R(0) && i0.v < -vdiff.v / R(100))
                ratio = Dr(p.alpha0 * R(kLdMinExp));
            else
                ratio = p.alpha0 * exp(vdiff / i0);
            if (ratio > R(10)) ratio = Dr(R(10));
            iii = ratio * (ids + p.fbjtii * ic);
        }

        // Body contact.
        if (body && here.bodyMod == 1) {
            R g;
            if (p.rbody < R(1e-3))
                g = here.rbodyext <= R(1e-3) ? R(1000) : R(1) / here.rbodyext;
            else
                g = R(1) / (p.rbody + here.rbodyext);
            ibp = g * (Vbs - Vps);
        }

        here.igidl = idgidl.v;
        here.igs = igs.v;
        here.igcs = igcs.v;
        here.igd = igd.v;
        here.igcd = igcd.v;
        here.ic = ic.v;
        here.ibs = ibs.v;
        here.ibd = ibd.v;
        here.iii = iii.v;
        here.ig = igb.v;
        here.gigg = igb.d[kSoiVg];
        here.gigd = igb.d[kSoiVd];
        here.gigb = igb.d[kSoiVb];
        here.ibp = ibp.v;

        // What the convergence test predicts from.
        const Dr cdrain = ids + ic;
        const Dr jd = ibd - iii - idgidl;
        const Dr js = ibs - isgidl;
        const auto equivalent = [&](const Dr& x) {
            R c = x.v - x.d[kSoiVg] * vgsIn - x.d[kSoiVd] * vdsIn - x.d[kSoiVb] * vbsIn - x.d[kSoiVe] * vesIn -
                  x.d[kSoiVp] * vpsIn;
            if (heat) c -= x.d[kSoiVt] * deltemp;
            return c;
        };
        here.cdrain = cdrain.v;
        here.gm = cdrain.d[kSoiVg];
        here.gds = cdrain.d[kSoiVd];
        here.gmbs = cdrain.d[kSoiVb];
        here.cd = cdrain.v - ibd.v + iii.v + idgidl.v;
        here.cb = ibs.v + ibd.v + ibp.v - iii.v - idgidl.v - isgidl.v - igb.v;
        here.gjdb = jd.d[kSoiVb];
        here.gjsb = js.d[kSoiVb];
        here.cjd = equivalent(jd);
        here.cjs = equivalent(js);

        SoiCurrents<R> out;
        if (here.rgatemod >= 2) {
            const D<R> g = p.xrcrg1 * (p.xrcrg2 * model.vtm * beta + ids);
            // Mode 2 puts it in series with the electrode's own conductance;
            // mode 3 has the electrode's between the external and the mid gate.
            out.gcrg = here.rgatemod == 2 ? here.grgeltd * g / (here.grgeltd + g) : g;
        }
        if (charges) {
            const SoiChargeInputs<R> in{Vgs, Vds, Vbs, Ves, vgsEff, vbseff, vth, vgst, vgstNVt, expArg, vgsteff,
                                        n, vtm, abulk0, phi, sqrtPhi, vfbb, xdep0, vbi, t3, temp, diffS, diffD};
            const Dr vgm = Dr::Variable(vgmsIn, kSoiVg);
            Charges(in, reverse, here.rgatemod == 3 ? &vgm : nullptr, out);
        }
        out.drain = cdrain - ibd + iii + idgidl - igcd - igd;
        out.gate = igb + igcs + igcd + igs + igd;
        out.body = ibs + ibd + ibp - iii - idgidl - isgidl - igb;
        out.contact = -ibp;
        if (heat) out.heat = ids * Vds;
        return out;
    }
};

// Collects one instance's additions and hands them to the deferred list in pairs.
template <class T> class SoiStampBuffer {
public:
    using R = typename T::Real;
    explicit SoiStampBuffer(DeferredStamps<T>& stamps) : m_stamps(stamps) {}
    void Add(R* target, R value) {
        if (!target) return;
        m_target[m_count] = target;
        m_value[m_count] = value;
        if (++m_count == kSize) Flush();
    }
    void Flush() {
        std::size_t k = 0;
        for (; k + 1 < m_count; k += 2) m_stamps.Add(m_target[k], m_value[k], m_target[k + 1], m_value[k + 1]);
        if (k < m_count) m_stamps.Add(m_target[k], m_value[k]);
        m_count = 0;
    }

private:
    static constexpr std::size_t kSize = 2 * kMostStampsPerB3soi;
    DeferredStamps<T>& m_stamps;
    std::array<R*, kSize> m_target{};
    std::array<R, kSize> m_value{};
    std::size_t m_count = 0;
};

// Local node indices of the companion stamps.
enum SoiLocal : std::size_t { kLg = 0, kLdp, kLsp, kLb, kLe, kLp, kLt, kLge, kLocalCount };

// The instance's nodes by local index, and its element of each (row, column)
// pair of them (null where set-up made none, or where either node is ground).
// The gate resistance's far end kLge is the external gate, or the mid gate in mode 3.
template <class T> struct SoiStampMap {
    using R = typename T::Real;
    using E = B3soiElements<R>;
    B3SOIinstance<T>& here;
    std::int32_t nodeOf[kLocalCount];
    std::size_t od, os;
    R type;
    bool heat;

    SoiStampMap(B3SOIinstance<T>& h, R t, bool hot)
        : here(h),
          nodeOf{h.Node(kSoiG), h.Node(kSoiDP), h.Node(kSoiSP), h.Node(kSoiB), h.Node(kSoiE), h.Node(kSoiP),
                 h.Node(kSoiTemp), h.Node(h.rgatemod == 3 ? kSoiGM : kSoiGE)},
          od(h.mode < 0 ? kLsp : kLdp), os(h.mode < 0 ? kLdp : kLsp), type(t), heat(hot) {}

    R* Element(std::size_t row, std::size_t col) const {
        static constexpr R* E::*kNo = nullptr;
        static constexpr R* E::*table[kLocalCount][kLocalCount] = {
            {&E::GgPtr, &E::GdpPtr, &E::GspPtr, &E::GbPtr, &E::GePtr, kNo, &E::GtempPtr, &E::GgePtr},
            {&E::DPgPtr, &E::DPdpPtr, &E::DPspPtr, &E::DPbPtr, &E::DPePtr, kNo, &E::DPtempPtr, kNo},
            {&E::SPgPtr, &E::SPdpPtr, &E::SPspPtr, &E::SPbPtr, &E::SPePtr, kNo, &E::SPtempPtr, kNo},
            {&E::BgPtr, &E::BdpPtr, &E::BspPtr, &E::BbPtr, &E::BePtr, &E::BpPtr, &E::BtempPtr, kNo},
            {&E::EgPtr, &E::EdpPtr, &E::EspPtr, &E::EbPtr, &E::EePtr, kNo, &E::EtempPtr, kNo},
            {kNo, kNo, kNo, &E::PbPtr, kNo, &E::PpPtr, kNo, kNo},
            {&E::TempgPtr, &E::TempdpPtr, &E::TempspPtr, &E::TempbPtr, &E::TempePtr, kNo, &E::TemptempPtr, kNo},
            {&E::GEgPtr, &E::GEdpPtr, &E::GEspPtr, &E::GEbPtr, kNo, kNo, kNo, &E::GEgePtr},
        };
        // The mid gate's row, and its column in the rows its overlap charges reach.
        static constexpr R* E::*midRow[kLocalCount] = {&E::GMgPtr, &E::GMdpPtr, &E::GMspPtr, &E::GMbPtr,
                                                       &E::GMePtr, kNo,         kNo,         &E::GMgmPtr};
        static constexpr R* E::*midColumn[kLocalCount] = {&E::GgmPtr, &E::DPgmPtr, &E::SPgmPtr, kNo,
                                                          &E::EgmPtr, kNo,          kNo,          &E::GMgmPtr};
        if (nodeOf[row] == 0 || nodeOf[col] == 0) return nullptr;
        R* E::*e = table[row][col];
        if (here.rgatemod == 3 && row == kLge) e = midRow[col];
        else if (here.rgatemod == 3 && col == kLge) e = midColumn[row];
        return e ? here.*e : nullptr;
    }
    // The oriented row's derivatives as matrix entries: add(element, value).
    // Device rows carry currents in the n-channel sense, so their conductances
    // to node voltages need no sign (the polarity enters twice) and their
    // temperature column takes it once; the temperature row is the other way
    // round. The source column is the negative sum of the voltage columns.
    // `dGe`: the derivative by the voltage of the gate resistance's far end;
    // `gate`: the node the gate derivative belongs to.
    template <class Add>
    void Row(std::size_t row, const std::array<R, kSoiVarCount>& d, Add add, R dGe = R(0),
             std::size_t gate = kLg) const {
        const std::size_t varNode[5] = {gate, od, kLb, kLe, kLp};
        const bool thermal = row == kLt;
        const R scale = thermal ? type : R(1);
        R sum = dGe;
        if (dGe != R(0)) add(Element(row, kLge), scale * dGe);
        for (std::size_t k = 0; k < 5; ++k) {
            if (d[k] == R(0)) continue;
            add(Element(row, varNode[k]), scale * d[k]);
            sum += d[k];
        }
        if (sum != R(0)) add(Element(row, os), -scale * sum);
        if (heat && d[kSoiVt] != R(0)) add(Element(row, kLt), (thermal ? R(1) : type) * d[kSoiVt]);
    }
};

// The oriented rows an evaluation stamps, in the order of SoiRows.
enum SoiRow : std::size_t { kRowD = 0, kRowG, kRowB, kRowE, kRowP, kRowS, kRowT, kRowGe, kRowCount };

template <class T> std::size_t SoiRowNode(const SoiStampMap<T>& map, std::size_t row) {
    constexpr std::size_t fixed[kRowCount] = {0, kLg, kLb, kLe, kLp, 0, kLt, kLge};
    return row == kRowD ? map.od : row == kRowS ? map.os : fixed[row];
}

// The conductances (series, gate resistance, the small ties of gate and body)
// that do not depend on the bias: add(element, value).
template <class T, class Add>
void SoiFixedConductances(const SoiStampMap<T>& map, const B3SOIinstance<T>& here, typename T::Real gmin,
                          Add add) {
    using R = typename T::Real;
    const auto series = [&](B3soiNode outer, std::size_t inner, R g, R* oo, R* oi, R* io) {
        if (g == R(0) || here.Node(outer) == map.nodeOf[inner]) return;
        const bool live = here.Node(outer) != 0;
        if (live) add(oo, g);
        if (live && map.nodeOf[inner] != 0) {
            add(oi, -g);
            add(io, -g);
        }
        add(map.Element(inner, inner), g);
    };
    series(kSoiD, kLdp, here.drainConductance, here.DdPtr, here.DdpPtr, here.DPdPtr);
    series(kSoiS, kLsp, here.sourceConductance, here.SsPtr, here.SspPtr, here.SPsPtr);
    const auto tie = [&](std::size_t a, std::size_t b) {
        add(map.Element(a, a), gmin);
        add(map.Element(b, b), gmin);
        add(map.Element(a, b), -gmin);
        add(map.Element(b, a), -gmin);
    };
    tie(kLg, kLdp);
    tie(kLb, kLsp);
    if (here.rgatemod == 1) {
        // A grounded electrode has no row of its own, but the inner gate still sees its conductance.
        const R g = here.grgeltd;
        if (here.Node(kSoiGE) != 0) {
            add(here.GEgePtr, g);
            add(here.GEgPtr, -g);
            add(here.GgePtr, -g);
        }
        add(map.Element(kLg, kLg), g);
    }
    if (here.rgatemod == 3) {
        const R g = here.grgeltd;
        if (here.Node(kSoiGE) != 0) {
            add(here.GEgePtr, g);
            add(here.GEgmPtr, -g);
            add(here.GMgePtr, -g);
        }
        add(map.Element(kLge, kLge), g);
    }
}

template <class T>
void B3soiLoadOne(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const B3SOImodel<T>& model,
                  B3SOIinstance<T>& here, bool charges) {
    using R = typename T::Real;
    const R type = static_cast<R>(model.type);
    const bool heat = model.shmod == 1 && here.rth0 != R(0);
    const std::uint32_t mode = circuit->mode;
    // A negative debug runs the charge model for inspection without integrating it.
    const bool chargeModel = charges || here.debug < 0;
    const bool integrate = chargeModel && here.debug >= 0;
    bool limited = false;
    const SoiBias<R> v = B3soiChooseBias(circuit, model, here, limited);

    const bool reverse = v.vds < R(0);
    here.mode = reverse ? -1 : 1;
    const R vbd = v.vbs - v.vds;
    const R ov[5] = {reverse ? v.vgs - v.vds : v.vgs, reverse ? -v.vds : v.vds, reverse ? vbd : v.vbs,
                     reverse ? v.ves - v.vds : v.ves, reverse ? v.vps - v.vds : v.vps};
    // The gate resistance's far end: the external gate (mode 2) or the mid gate (mode 3).
    const bool midGate = here.rgatemod == 3, gateResistance = here.rgatemod >= 2;
    const R vfs = midGate ? v.vgms : v.vges;
    const R vgesO = reverse ? vfs - v.vds : vfs;
    // The oriented voltages the mid gate's overlap charges follow.
    const R ovm[5] = {vgesO, ov[1], ov[2], ov[3], ov[4]};
    const SoiEval<T> eval{model, here, *here.pParam, type, heat};
    SoiCurrents<R> c = eval.Run(ov[0], ov[1], ov[2], ov[3], ov[4], vgesO, v.deltemp, static_cast<R>(circuit->temp),
                                reverse, chargeModel);

    if (limited && (here.off == 0 || !(mode & MODEINITFIX))) circuit->nonConvergence.fetch_add(1);
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    s0[st + kStVg] = v.vg;
    s0[st + kStVd] = v.vd;
    s0[st + kStVs] = v.vs;
    s0[st + kStVp] = v.vp;
    s0[st + kStVe] = v.ve;
    s0[st + kStVbs] = v.vbs;
    s0[st + kStVgs] = v.vgs;
    s0[st + kStVds] = v.vds;
    s0[st + kStVes] = v.ves;
    s0[st + kStVps] = v.vps;
    s0[st + kStDelTemp] = v.deltemp;
    s0[st + kStVge] = v.vge;
    s0[st + kStVgm] = v.vgm;
    s0[st + kStVges] = v.vges;
    s0[st + kStVbd] = vbd;
    s0[st + kStVgms] = v.vgms;

    // The charge source row is the negative sum of the others.
    const B3soiDual<R> qs = -(c.qg + c.qd + c.qb + c.qe);
    const B3soiDual<R> os = -(c.og + c.od + c.oe);
    const R pcth = heat ? here.pParam->cth : R(0);
    B3soiDual<R> heatRow = -c.heat;
    if (heat) {
        // Heat flows out through the thermal resistance; the channel's power comes in.
        heatRow.v += v.deltemp / here.pParam->rth;
        heatRow.d[kSoiVt] += R(1) / here.pParam->rth;
    }
    B3soiDual<R> rows[kRowCount] = {c.drain, c.gate,        c.body,
                                    c.sub,   c.contact,     -(c.drain + c.gate + c.body + c.contact + c.sub),
                                    heatRow, B3soiDual<R>()};
    // The gate resistance's current from its far end to the gate, gcrg
    // (vges - vgs) or gcrg (vgms - vgs); its conductance's bias dependence
    // through the gate, drain and body voltages, and through the substrate's
    // where the far end's row has an element for it (the mid gate's), not
    // the temperature's. Its far end's column is +-gcrg.
    const R gcrg = gateResistance ? c.gcrg.v : R(0);
    here.gcrg = gcrg;
    if (gateResistance) {
        const R t0 = vfs - v.vgs;
        B3soiDual<R> ige(gcrg * t0);
        for (std::size_t k : {kSoiVg, kSoiVd, kSoiVb}) ige.d[k] = t0 * c.gcrg.d[k];
        if (midGate) ige.d[kSoiVe] = t0 * c.gcrg.d[kSoiVe];
        ige.d[kSoiVg] -= gcrg;
        rows[kRowGe] = ige;
        rows[kRowG] -= ige;
    }
    // The mid gate's overlap charges' rows (drain, source, substrate, mid gate).
    B3soiDual<R> mid[kRowCount];
    const auto geColumn = [&](std::size_t r) { return r == kRowGe ? gcrg : r == kRowG ? -gcrg : R(0); };
    if (integrate) {
        std::size_t slots[6] = {kStQb, kStQg, kStQd, kStQe};
        std::size_t count = 4;
        if (heat) slots[count++] = kStQth;
        if (midGate) slots[count++] = kStQgmid;
        s0[st + kStQb] = c.qb.v;
        s0[st + kStQg] = c.qg.v;
        s0[st + kStQd] = reverse ? qs.v + os.v : c.qd.v + c.od.v;
        s0[st + kStQe] = c.qe.v + c.oe.v;
        if (heat) s0[st + kStQth] = pcth * v.deltemp;
        if (midGate) s0[st + kStQgmid] = c.og.v;
        const B3soiDual<R>* om[kRowCount] = {&c.od, nullptr, nullptr, &c.oe, nullptr, &os, nullptr, &c.og};
        if (mode & MODEINITSMSIG) {
            // The small-signal pass keeps the derivatives for the AC load.
            const B3soiDual<R>* q[kRowCount] = {&c.qd, &c.qg, &c.qb, &c.qe, nullptr, &qs, nullptr, nullptr};
            for (std::size_t r = 0; r < kRowCount; ++r) {
                here.acG[r] = rows[r].d;
                here.acC[r] = q[r] ? q[r]->d : std::array<R, kSoiVarCount>{};
                here.acCm[r] = om[r] ? om[r]->d : std::array<R, kSoiVarCount>{};
            }
            here.acC[kRowT][kSoiVt] = pcth;
            return;
        }
        std::vector<R>& s1 = circuit->states[1];
        if (mode & MODEINITTRAN)
            for (std::size_t k = 0; k < count; ++k) s1[st + slots[k]] = s0[st + slots[k]];
        for (std::size_t k = 0; k < count; ++k) NIintegrateState(circuit, static_cast<int>(st + slots[k]));
        if (mode & MODEINITTRAN)
            for (std::size_t k = 0; k < count; ++k) s1[st + slots[k] + 1] = s0[st + slots[k] + 1];
        // Each node's charge current, with the companion's derivatives ag0 dq/dv.
        const R ag0 = static_cast<R>(circuit->CKTag[0]);
        const R cqb = s0[st + kStQb + 1], cqg = s0[st + kStQg + 1], cqd = s0[st + kStQd + 1];
        const R cqe = s0[st + kStQe + 1];
        const R cqgm = midGate ? s0[st + kStQgmid + 1] : R(0);
        const R cqs = -(cqb + cqg + cqd + cqe + cqgm);
        const auto addCharge = [&](B3soiDual<R>& row, const B3soiDual<R>& q, R current) {
            row.v += current;
            for (std::size_t k = 0; k < kSoiVarCount; ++k)
                row.d[k] += ag0 * q.d[k];
        };
        addCharge(rows[kRowD], c.qd, reverse ? cqs : cqd);
        addCharge(rows[kRowS], qs, reverse ? cqd : cqs);
        addCharge(rows[kRowG], c.qg, cqg);
        addCharge(rows[kRowB], c.qb, cqb);
        addCharge(rows[kRowE], c.qe, cqe);
        addCharge(rows[kRowGe], B3soiDual<R>(), cqgm);
        if (midGate)
            for (std::size_t r = 0; r < kRowCount; ++r)
                if (om[r]) addCharge(mid[r], *om[r], R(0));
        if (heat) {
            rows[kRowT].v += s0[st + kStQth + 1];
            rows[kRowT].d[kSoiVt] += ag0 * pcth;
        }
        here.cb += cqb;
        here.cd += reverse ? cqs : cqd;
    } else if (mode & MODEINITSMSIG) {
        for (std::size_t r = 0; r < kRowCount; ++r) {
            here.acG[r] = rows[r].d;
            here.acC[r] = here.acCm[r] = std::array<R, kSoiVarCount>{};
        }
        if (here.debug >= 0) return;
    }

    // Terminal currents (terminal frame) for the probes.
    here.idTerm = type * rows[reverse ? kRowS : kRowD].v;
    here.isTerm = type * rows[reverse ? kRowD : kRowS].v;
    // The mid gate's terminal current is the electrode's, from the node voltages.
    here.igTerm = midGate ? here.grgeltd * (v.vge - v.vgm) : type * rows[here.rgatemod == 2 ? kRowGe : kRowG].v;
    here.ieTerm = type * rows[kRowE].v;
    here.ipTerm = type * rows[kRowP].v;

    const SoiStampMap<T> map(here, type, heat);
    SoiStampBuffer<T> out(stamps);
    const auto add = [&](R* e, R value) { out.Add(e, value); };
    // Each row's companion current: the value less its linear terms. Device
    // rows are in the n-channel sense (their right-hand side takes the
    // polarity), the temperature row is not.
    for (std::size_t r = 0; r < kRowCount; ++r) {
        if ((r == kRowT && !heat) || (r == kRowGe && !gateResistance)) continue;
        const B3soiDual<R>& i = rows[r];
        map.Row(SoiRowNode(map, r), i.d, add, geColumn(r));
        R linear = i.v - geColumn(r) * vgesO;
        for (std::size_t k = 0; k < 5; ++k) linear -= i.d[k] * ov[k];
        if (midGate) {
            map.Row(SoiRowNode(map, r), mid[r].d, add, R(0), kLge);
            for (std::size_t k = 0; k < 5; ++k) linear -= mid[r].d[k] * ovm[k];
        }
        if (heat) linear -= i.d[kSoiVt] * v.deltemp;
        const std::size_t node = SoiRowNode(map, r);
        if (map.nodeOf[node] != 0)
            out.Add(&circuit->rhs[static_cast<std::size_t>(map.nodeOf[node])], (r == kRowT ? R(-1) : -type) * linear);
    }
    SoiFixedConductances(map, here, R(1e-6) * static_cast<R>(circuit->CKTgmin), add);
    if (here.debug != 0) {
        const R values[kSoiDebugCount] = {here.vbseff, std::fabs(here.ids) + R(1e-14), std::fabs(here.ic) + R(1e-14),
                                          std::fabs(here.ibs) + R(1e-14), std::fabs(here.ibd) + R(1e-14),
                                          std::fabs(here.iii) + R(1e-14), here.ig, here.gigg, here.gigd, here.gigb,
                                          here.igidl, here.itun, here.ibp, here.cbb, here.cbd, here.cbg,
                                          here.qbf, here.qjs, here.qjd};
        for (std::size_t k = 0; k < kSoiDebugCount; ++k) {
            const std::int32_t n = here.nodes[kSoiFirstDebug + k];
            out.Add(here.debugPtr[k], R(1));
            out.Add(&circuit->rhs[static_cast<std::size_t>(n)], values[k]);
        }
    }
    out.Flush();
}

} // namespace

template <class T>
void B3SOIload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    FetLoadPass<B3SOImodel<T>, B3SOIinstance<T>, B3soiLoadOne<T>>(pairs, circuit, worker, kMostStampsPerB3soi);
}

// The small-signal admittances the operating point's evaluation kept: each
// conductance g and capacitance c of the load's rows as g + j omega c.
template <class T> void B3SOIacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& m = static_cast<const B3SOImodel<T>&>(*model);
    auto& here = static_cast<B3SOIinstance<T>&>(*instance);
    const R type = static_cast<R>(m.type);
    const bool heat = m.shmod == 1 && here.rth0 != R(0);
    const R omega = static_cast<R>(circuit->CKTomega);
    const SoiStampMap<T> map(here, type, heat);
    const auto real = [](R* e, R value) {
        if (e) e[0] += value;
    };
    const auto imag = [](R* e, R value) {
        if (e) e[1] += value;
    };
    const R gcrg = here.rgatemod >= 2 ? here.gcrg : R(0);
    const auto scaled = [omega](std::array<R, kSoiVarCount> c) {
        for (R& x : c) x *= omega;
        return c;
    };
    for (std::size_t r = 0; r < kRowCount; ++r) {
        if ((r == kRowT && !heat) || (r == kRowGe && here.rgatemod < 2)) continue;
        map.Row(SoiRowNode(map, r), here.acG[r], real, r == kRowGe ? gcrg : r == kRowG ? -gcrg : R(0));
        map.Row(SoiRowNode(map, r), scaled(here.acC[r]), imag);
        if (here.rgatemod == 3) map.Row(SoiRowNode(map, r), scaled(here.acCm[r]), imag, R(0), kLge);
    }
    SoiFixedConductances(map, here, R(1e-6) * static_cast<R>(circuit->CKTgmin), real);
}

#define TARVEX_B3SOI_LOAD(T)                                                                              \
    template void B3SOIload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);        \
    template void B3SOIacLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);
TARVEX_B3SOI_LOAD(solver_traits::Binary64T)
TARVEX_B3SOI_LOAD(solver_traits::Binary80T)
#undef TARVEX_B3SOI_LOAD

} // namespace tarvex
