// The pieces of the classic SPICE3 four-terminal MOSFET companion model that the
// level 6 and EKV loads share: a bulk junction's diode current (exponent capped
// at 690), its depletion charge and capacitance (with the straight-line
// continuation above fc·pb), the junctions' zero-bias capacitances with the
// forward-bias coefficients of that continuation, and the 13 stamp pairs of a channel between d' and s' with
// series conductances to d and s, junction diodes to b and gate charges to g,
// d', s' and b; and, over the state slots both devices keep alike (below),
// where an evaluation's controlling voltages come from, the start of a load
// (bias point, bulk junctions, orientation) and the gate charges with their
// companion models. Voltages are in the n-channel sense; `type`
// turns the currents back into circuit polarity.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/registry/mos_terminal_elements.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_setup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class R> struct FetJunctionState {
    R g, i; // conductance (with gmin) and current
};

// The diode from the bulk to one side of the channel at voltage v.
template <class R> FetJunctionState<R> FetBulkJunction(R v, R isat, R vt, R gmin) {
    if (v <= R(0)) return {isat / vt + gmin, isat * v / vt};
    const R e = std::exp(std::min(v / vt, R(690)));
    return {isat * e / vt + gmin, isat * (e - R(1))};
}

// a^-m, as 1/sqrt(a) when m is exactly one half.
template <class R> R FetGradingPower(R a, R m) {
    return m == R(0.5) ? R(1) / std::sqrt(a) : std::exp(-m * std::log(a));
}

template <class R> struct FetJunctionCharge {
    R q, cap;
};

// Bottom (czb, mj) and sidewall (czbsw, mjsw) depletion charge of a junction at
// voltage v; f2 f3 f4 continue it above depCap.
template <class R>
FetJunctionCharge<R> FetDepletionCharge(R v, R czb, R czbsw, R pb, R mj, R mjsw, R depCap, R f2, R f3, R f4) {
    if (czb == R(0) && czbsw == R(0)) return {R(0), R(0)};
    if (v < depCap) {
        const R a = R(1) - v / pb;
        const R s = FetGradingPower(a, mj);
        const R ssw = mj == mjsw ? s : FetGradingPower(a, mjsw);
        return {pb * (czb * (R(1) - a * s) / (R(1) - mj) + czbsw * (R(1) - a * ssw) / (R(1) - mjsw)),
                czb * s + czbsw * ssw};
    }
    return {f4 + v * (f2 + v * f3 / R(2)), f2 + f3 * v};
}

template <class R> struct FetForwardCoefficients {
    R f2, f3, f4;
};

// The straight-line continuation of the depletion charge above depCap = fc·pb.
template <class R>
FetForwardCoefficients<R> FetForwardBias(R czb, R czbsw, R fc, R mj, R mjsw, R pb, R depCap) {
    const R a = R(1) - fc;
    const R s = std::exp(-mj * std::log(a));
    const R ssw = std::exp(-mjsw * std::log(a));
    FetForwardCoefficients<R> c;
    c.f2 = czb * (R(1) - fc * (R(1) + mj)) * s / a + czbsw * (R(1) - fc * (R(1) + mjsw)) * ssw / a;
    c.f3 = czb * mj * s / a / pb + czbsw * mjsw * ssw / a / pb;
    c.f4 = czb * pb * (R(1) - a * s) / (R(1) - mj) + czbsw * pb * (R(1) - a * ssw) / (R(1) - mjsw) -
           (c.f3 / R(2)) * depCap * depCap - depCap * c.f2;
    return c;
}

// The zero-bias capacitances of the drain and source junctions (a given cbd or
// cbs, else cj times the area; cjsw times the perimeter) and the coefficients of
// their forward-bias continuation, from the instance's temperature-scaled values.
template <class I, class M>
void FetClassicJunctionCapacitances(I& here, const M& model, bool cbdGiven, bool cbsGiven, bool cjGiven,
                                    bool cjswGiven) {
    using R = typename I::Real;
    here.czbd = cbdGiven ? here.tCbd : cjGiven ? here.tCj * here.ad : R(0);
    here.czbdsw = cjswGiven ? here.tCjsw * here.pd : R(0);
    here.czbs = cbsGiven ? here.tCbs : cjGiven ? here.tCj * here.as : R(0);
    here.czbssw = cjswGiven ? here.tCjsw * here.ps : R(0);
    const FetForwardCoefficients<R> fd =
        FetForwardBias(here.czbd, here.czbdsw, model.fc, model.mj, model.mjsw, here.tBulkPot, here.tDepCap);
    const FetForwardCoefficients<R> fs =
        FetForwardBias(here.czbs, here.czbssw, model.fc, model.mj, model.mjsw, here.tBulkPot, here.tDepCap);
    here.f2d = fd.f2, here.f3d = fd.f3, here.f4d = fd.f4;
    here.f2s = fs.f2, here.f3s = fs.f3, here.f4s = fs.f4;
}

// One evaluation's companion values, per device (before the multiplier).
template <class R> struct FetClassicCompanion {
    bool forward;
    R type;
    R gdpr, gspr, gm, gds, gmbs, gbd, gbs;
    R gcgs, gcgd, gcgb, ceqgs, ceqgd, ceqgb;
    R cdreq, ceqbs, ceqbd;
};

struct FetClassicNodes {
    std::int32_t d, g, s, b, dp, sp;
};

// The 13 stamp pairs, times m; an entry in a ground row or column is left out.
template <class T>
void FetStampClassicCompanion(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit,
                              const MosTerminalElements<typename T::Real>& e, const FetClassicNodes& n,
                              const FetClassicCompanion<typename T::Real>& c, typename T::Real m) {
    using R = typename T::Real;
    std::vector<R>& rhs = circuit->rhs;
    const auto at = [&](std::int32_t node) { return &rhs[static_cast<std::size_t>(node)]; };
    const bool ld = n.d != 0, lg = n.g != 0, ls = n.s != 0, lb = n.b != 0, ldp = n.dp != 0, lsp = n.sp != 0;
    const R xnrm = c.forward ? R(1) : R(0), xrev = c.forward ? R(0) : R(1);
    const R p = c.type;
    stamps.AddIf(lg, at(n.g), -m * p * (c.ceqgs + c.ceqgb + c.ceqgd), lb, at(n.b),
                 m * (p * c.ceqgb - c.ceqbs - c.ceqbd));
    stamps.AddIf(ldp, at(n.dp), m * (c.ceqbd - c.cdreq + p * c.ceqgd), lsp, at(n.sp),
                 m * (c.cdreq + c.ceqbs + p * c.ceqgs));
    stamps.AddIf(ld, e.DdPtr, m * c.gdpr, lg, e.GgPtr, m * (c.gcgd + c.gcgs + c.gcgb));
    stamps.AddIf(ls, e.SsPtr, m * c.gspr, lb, e.BbPtr, m * (c.gbs + c.gbd + c.gcgb));
    stamps.AddIf(ldp, e.DPdpPtr, m * (c.gdpr + c.gds + c.gbd + xrev * (c.gm + c.gmbs) + c.gcgd), lsp, e.SPspPtr,
                 m * (c.gspr + c.gds + c.gbs + xnrm * (c.gm + c.gmbs) + c.gcgs));
    stamps.AddIf(ld && ldp, e.DdpPtr, -m * c.gdpr, lg && lb, e.GbPtr, -m * c.gcgb);
    stamps.AddIf(lg && ldp, e.GdpPtr, -m * c.gcgd, lg && lsp, e.GspPtr, -m * c.gcgs);
    stamps.AddIf(ls && lsp, e.SspPtr, -m * c.gspr, lb && lg, e.BgPtr, -m * c.gcgb);
    stamps.AddIf(lb && ldp, e.BdpPtr, -m * c.gbd, lb && lsp, e.BspPtr, -m * c.gbs);
    stamps.AddIf(ldp && ld, e.DPdPtr, -m * c.gdpr, ldp && lg, e.DPgPtr, m * ((xnrm - xrev) * c.gm - c.gcgd));
    stamps.AddIf(ldp && lb, e.DPbPtr, m * (-c.gbd + (xnrm - xrev) * c.gmbs), ldp && lsp, e.DPspPtr,
                 m * (-c.gds - xnrm * (c.gm + c.gmbs)));
    stamps.AddIf(lsp && lg, e.SPgPtr, m * (-(xnrm - xrev) * c.gm - c.gcgs), lsp && ls, e.SPsPtr, -m * c.gspr);
    stamps.AddIf(lsp && lb, e.SPbPtr, m * (-c.gbs - (xnrm - xrev) * c.gmbs), lsp && ldp, e.SPdpPtr,
                 m * (-c.gds - xrev * (c.gm + c.gmbs)));
}

// The state slots from an instance's first: the controlling voltages, then
// per gate charge its capacitance (half the total for Meyer's), charge and
// current, then the junction charges and currents.
enum FetClassicState : std::uint32_t {
    kFcVbd = 0,
    kFcVbs = 1,
    kFcVgs = 2,
    kFcVds = 3,
    kFcCapgs = 4,
    kFcQgs = 5,
    kFcCqgs = 6,
    kFcCapgd = 7,
    kFcQgd = 8,
    kFcCqgd = 9,
    kFcCapgb = 10,
    kFcQgb = 11,
    kFcCqgb = 12,
    kFcQbd = 13,
    kFcCqbd = 14,
    kFcQbs = 15,
    kFcCqbs = 16,
    kFcStateCount = 17,
};

template <class R> struct FetClassicBias {
    R vbs = 0, vgs = 0, vds = 0;
};

// The controlling voltages: on an iterate (predicted, or from the solution)
// limited against the last evaluation's; at the start of an operating point
// the initial conditions, or the threshold on the gate with the bulk at -1 V
// when there are none (no source stepping scales them); zero for an instance
// held off. Nothing counts as not converged but a limited voltage.
template <class T, class I>
FetClassicBias<typename T::Real> FetClassicChooseBias(CKTcircuit<T>* circuit, typename T::Real type, I& here,
                                                      typename T::Real vt, std::uint8_t* check) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    const bool off = here.off != 0;
    FetClassicBias<R> v;
    if ((mode & (MODEINITFLOAT | MODEINITSMSIG | MODEINITTRAN | MODEINITPRED)) ||
        ((mode & MODEINITFIX) && !off)) {
        if (mode & (MODEINITPRED | MODEINITTRAN)) {
            const FetPredictor<T> predict(circuit, st);
            v.vbs = predict(kFcVbs);
            v.vgs = predict(kFcVgs);
            v.vds = predict(kFcVds);
            s0[st + kFcVbd] = s1[st + kFcVbs] - s1[st + kFcVds];
        } else {
            const std::vector<R>& x = circuit->CKTrhsOld;
            const auto at = [&](std::int32_t node) { return x[static_cast<std::size_t>(node)]; };
            const R vsp = at(here.SNodePrime());
            v.vbs = type * (at(here.BNode()) - vsp);
            v.vgs = type * (at(here.GNode()) - vsp);
            v.vds = type * (at(here.DNodePrime()) - vsp);
        }
        const R vdsOld = v.vds;
        FetLimitGateDrain<T>(check, v.vgs, v.vds, s0[st + kFcVgs], s0[st + kFcVds], type * here.von);
        if (v.vds >= R(0)) {
            v.vbs = DEVpnjlim<T>(check, v.vbs, s0[st + kFcVbs], vt, here.sourceVcrit);
        } else {
            const R vbd = DEVpnjlim<T>(check, v.vbs - vdsOld, s0[st + kFcVbd], vt, here.drainVcrit);
            v.vbs = vbd + v.vds;
        }
        return v;
    }
    if ((mode & MODEINITJCT) && !off) {
        v = {type * here.icVBS, type * here.icVGS, type * here.icVDS};
        if (v.vbs == R(0) && v.vgs == R(0) && v.vds == R(0) && FetJunctionDefaultsApply(mode))
            v = {R(-1), type * here.tVto, R(0)};
    }
    return v;
}

// The gate charges from the capacitances in state 0 (to which the overlaps
// cgso, cgdo, cgbo are added): the sum with the last step's in a transient,
// twice the present value at the transient's operating point and in the
// small-signal pass; the charges predicted at the first step and with the
// predictor, integrated from the last step's in a transient, the capacitance
// times the voltage otherwise; the companion conductances and currents in a
// transient past its first step (zero otherwise).
template <class T>
void FetClassicGateCharges(CKTcircuit<T>* circuit, std::size_t st, typename T::Real vgs, typename T::Real vgd,
                           typename T::Real vgb, typename T::Real cgso, typename T::Real cgdo,
                           typename T::Real cgbo, FetClassicCompanion<typename T::Real>& k) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    R capgs, capgd, capgb;
    if (mode & (MODETRANOP | MODEINITSMSIG)) {
        capgs = R(2) * s0[st + kFcCapgs] + cgso;
        capgd = R(2) * s0[st + kFcCapgd] + cgdo;
        capgb = R(2) * s0[st + kFcCapgb] + cgbo;
    } else {
        capgs = s0[st + kFcCapgs] + s1[st + kFcCapgs] + cgso;
        capgd = s0[st + kFcCapgd] + s1[st + kFcCapgd] + cgdo;
        capgb = s0[st + kFcCapgb] + s1[st + kFcCapgb] + cgbo;
    }
    if (mode & (MODEINITPRED | MODEINITTRAN)) {
        const R x = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        for (const std::uint32_t q : {kFcQgs, kFcQgd, kFcQgb})
            s0[st + q] = (R(1) + x) * s1[st + q] - x * s2[st + q];
    } else if (mode & MODETRAN) {
        s0[st + kFcQgs] = (vgs - s1[st + kFcVgs]) * capgs + s1[st + kFcQgs];
        s0[st + kFcQgd] = (vgd - (s1[st + kFcVgs] - s1[st + kFcVds])) * capgd + s1[st + kFcQgd];
        s0[st + kFcQgb] = (vgb - (s1[st + kFcVgs] - s1[st + kFcVbs])) * capgb + s1[st + kFcQgb];
    } else {
        s0[st + kFcQgs] = vgs * capgs;
        s0[st + kFcQgd] = vgd * capgd;
        s0[st + kFcQgb] = vgb * capgb;
    }
    if (!(mode & MODETRAN) || (mode & MODEINITTRAN)) return;
    const R ag0 = static_cast<R>(circuit->CKTag[0]);
    const auto integrate = [&](R cap, std::uint32_t q, R v, R& gc, R& ceq) {
        if (cap == R(0)) s0[st + q + 1] = 0;
        NIintegrate(circuit, &gc, &ceq, cap, static_cast<int>(st + q));
        ceq = ceq - gc * v + ag0 * s0[st + q];
    };
    integrate(capgs, kFcQgs, vgs, k.gcgs, k.ceqgs);
    integrate(capgd, kFcQgd, vgd, k.gcgd, k.ceqgd);
    integrate(capgb, kFcQgb, vgb, k.gcgb, k.ceqgb);
}

// The drain and source prime nodes (behind rd and rs, or the sheet resistance
// with nrd and nrs squares) and the matrix elements of the four terminals.
template <class T, class M, class I>
void FetClassicSeriesNodes(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const M& model, I& here) {
    using R = typename T::Real;
    FetInternalNode(circuit, here, 4, model.rd != R(0) || (model.rsh != R(0) && here.nrd != R(0)), here.DNode(),
                    L"drain");
    FetInternalNode(circuit, here, 5, model.rs != R(0) || (model.rsh != R(0) && here.nrs != R(0)), here.SNode(),
                    L"source");
    SetUpMosTerminalElements(matrix,
                             MosTerminalNodes{here.DNode(), here.GNode(), here.SNode(), here.BNode(),
                                              here.DNodePrime(), here.SNodePrime()},
                             here);
}

// The bulk junctions' depletion charges and capacitances at vbs and vbd; when
// `integrate`, their companion conductances and charging currents join the
// junctions' (and the drain current gives up the drain junction's).
template <class T, class M, class I>
void FetClassicJunctionCharges(CKTcircuit<T>* circuit, const M& model, I& here, typename T::Real vbs,
                               typename T::Real vbd, bool integrate) {
    using R = typename T::Real;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.states;
    const FetJunctionCharge<R> qs = FetDepletionCharge(vbs, here.czbs, here.czbssw, here.tBulkPot, model.mj,
                                                       model.mjsw, here.tDepCap, here.f2s, here.f3s, here.f4s);
    const FetJunctionCharge<R> qd = FetDepletionCharge(vbd, here.czbd, here.czbdsw, here.tBulkPot, model.mj,
                                                       model.mjsw, here.tDepCap, here.f2d, here.f3d, here.f4d);
    s0[st + kFcQbs] = qs.q, here.capbs = qs.cap;
    s0[st + kFcQbd] = qd.q, here.capbd = qd.cap;
    if (!integrate) return;
    R geq;
    NIintegrateGeq(circuit, &geq, static_cast<int>(st + kFcQbd), here.capbd);
    here.gbd += geq;
    here.cbd += s0[st + kFcCqbd];
    here.cd -= s0[st + kFcCqbd];
    NIintegrateGeq(circuit, &geq, static_cast<int>(st + kFcQbs), here.capbs);
    here.gbs += geq;
    here.cbs += s0[st + kFcCqbs];
}

// What a load does first: the controlling voltages of this iteration (chosen
// and limited; `check` is set when a limit changed one), the bulk junctions'
// currents and conductances left on the instance (from saturation currents per
// junction area where the density and both areas are given), and the channel's
// orientation, also left in here.mode.
template <class R> struct FetClassicBiasPoint {
    R vbs, vgs, vds, vbd, vgd, vgb;
    bool forward;
    std::uint8_t check;
};

template <class T, class I>
FetClassicBiasPoint<typename T::Real> FetClassicLoadStart(CKTcircuit<T>* circuit, I& here,
                                                          typename T::Real type, typename T::Real vt,
                                                          typename T::Real gmin) {
    using R = typename T::Real;
    const bool perArea = here.tSatCurDens != R(0) && here.ad != R(0) && here.as != R(0);
    const R drainSatCur = perArea ? here.tSatCurDens * here.ad : here.tSatCur;
    const R sourceSatCur = perArea ? here.tSatCurDens * here.as : here.tSatCur;
    std::uint8_t check = 0;
    const FetClassicBias<R> bias = FetClassicChooseBias(circuit, type, here, vt, &check);
    const R vbs = bias.vbs, vgs = bias.vgs, vds = bias.vds;
    const R vbd = vbs - vds, vgd = vgs - vds, vgb = vgs - vbs;

    const FetJunctionState<R> bs = FetBulkJunction(vbs, sourceSatCur, vt, gmin);
    const FetJunctionState<R> bd = FetBulkJunction(vbd, drainSatCur, vt, gmin);
    here.gbs = bs.g, here.cbs = bs.i, here.gbd = bd.g, here.cbd = bd.i;

    const bool forward = vds >= R(0);
    here.mode = forward ? 1 : -1;
    return {vbs, vgs, vds, vbd, vgd, vgb, forward, check};
}

// The companion's orientation, conductances and junction currents from what the
// load left on the instance; the channel's equivalent current is the load's.
template <class R, class I>
void FetClassicCompanionFromInstance(FetClassicCompanion<R>& k, const I& here, R type, bool forward, R gmin,
                                     R vbs, R vbd) {
    k.forward = forward;
    k.type = type;
    k.gdpr = here.drainConductance, k.gspr = here.sourceConductance;
    k.gm = here.gm, k.gds = here.gds, k.gmbs = here.gmbs, k.gbd = here.gbd, k.gbs = here.gbs;
    k.ceqbs = type * (here.cbs - (here.gbs - gmin) * vbs);
    k.ceqbd = type * (here.cbd - (here.gbd - gmin) * vbd);
}

} // namespace tarvex
