// The parallel load of the MOSFET levels 1, 2 and 3, written once over the
// level's instance class and its channel equations. Included by each level's
// load source only, which supplies the channel as a class with
//   static R Current(model, instance, lvbs, lvgs, lvds, vt, nvt): the channel
//     at (lvbs, lvgs, lvds >= 0) in its own orientation; it leaves gm, gds,
//     gmbs, region, von and vdsat (times the type) in the instance and returns
//     the channel current;
//   kJunctionsAtNvt: the bulk junctions' thermal voltage carries the emission
//     coefficient n (else only their limiting does);
//   kClamped: the drain current and the equivalent channel current are held
//     within +-1e300 so that a runaway iterate stamps finite values.
//
// Each worker evaluates its share of the instances at the present iterate:
// terminal voltages by mode (limited on ordinary iterations), bulk junction
// currents that continue as a straight line of slope gmax, the channel, the
// junction and intrinsic charges and, in a transient, their companion
// currents; then it queues the stamps, times the multiplier m, in its deferred
// list, leaving out ground rows and columns. Voltages are in n-channel polarity
// (times the model's type); the instance keeps per-device conductances and
// currents for the other slots. The load allocates nothing and takes no lock of
// its own.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/paired_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvex {

// Holds a value within +-1e300.
template <class R> R MosClamp(R x) {
    return std::max(std::min(x, R(1e300)), R(-1e300));
}

namespace mos_load {

// Worst case of one instance: 20 transient, 20 resistive and 8 gate and bulk
// resistance additions, paired two to a stamp.
constexpr std::size_t kMostStampsPerMos = 24;

// Reports the instance as not converged; only the thread that raises the count
// from zero names it, so the record has one writer.
template <class I, class T = typename I::Number> void MarkNotConverged(CKTcircuit<T>* circuit, const I& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, ModelTypeIndex<typename I::Model>::value);
}

template <class R> struct Voltages { R vbs = 0, vgs = 0, vds = 0; };

// The controlling voltages of the mode; on ordinary iterations and predictions
// they are limited against the last iterate's (state 0) values.
template <class I, class T = typename I::Number>
Voltages<RealOf<T>> ChooseVoltages(CKTcircuit<T>* circuit, const typename I::Model& model,
                                       I& here, std::uint8_t* limited, RealOf<T> nvt) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::size_t st = static_cast<std::size_t>(here.states);
    Voltages<R> v;

    const bool iterate = (mode & (MODEINITFLOAT | MODEINITSMSIG | MODEINITTRAN | MODEINITPRED)) ||
                         ((mode & MODEINITFIX) && !here.Off());
    if (!iterate) {
        if ((mode & MODEINITJCT) && !here.Off()) {
            v.vds = type * here.icVDS;
            v.vgs = type * here.icVGS;
            v.vbs = type * here.icVBS;
            const bool uicAlone = (mode & (MODEUIC | MODEDCTRANCURVE | MODEDCOP | MODETRAN)) == MODEUIC;
            if (v.vds == R(0) && v.vgs == R(0) && v.vbs == R(0) && !uicAlone) {
                const R factor = static_cast<R>(circuit->sourceFactor);
                v.vbs = -factor;
                v.vgs = type * here.tVto * factor;
                v.vds = 0;
            }
        }
        return v;
    }

    if (mode & (MODEINITTRAN | MODEINITPRED)) {
        const R x = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        s0[st + kMosVbs] = s1[st + kMosVbs];
        s0[st + kMosVgs] = s1[st + kMosVgs];
        s0[st + kMosVds] = s1[st + kMosVds];
        s0[st + kMosVbd] = s1[st + kMosVbs] - s1[st + kMosVds];
        const auto predict = [&](std::size_t k) { return (R(1) + x) * s1[st + k] - x * s2[st + k]; };
        v.vbs = predict(kMosVbs);
        v.vgs = predict(kMosVgs);
        v.vds = predict(kMosVds);
    } else {
        const std::vector<R>& old = circuit->CKTrhsOld;
        const auto V = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
        v.vbs = type * (V(here.BNode()) - V(here.SNodePrime()));
        v.vgs = type * (V(here.GNode()) - V(here.SNodePrime()));
        v.vds = type * (V(here.DNodePrime()) - V(here.SNodePrime()));
    }

    const R vgsOld = s0[st + kMosVgs];
    const R vdsOld = s0[st + kMosVds];
    const R von = type * here.von;
    R vgd = v.vgs - v.vds;
    if (vdsOld >= R(0)) {
        v.vgs = DEVfetlim<T>(limited, v.vgs, vgsOld, von);
        v.vds = DEVlimvds<T>(limited, v.vgs - vgd, vdsOld);
    } else {
        vgd = DEVfetlim<T>(limited, vgd, vgsOld - vdsOld, von);
        v.vds = -DEVlimvds<T>(limited, -(v.vgs - vgd), -vdsOld);
        v.vgs = vgd + v.vds;
    }
    if (v.vds >= R(0)) {
        v.vbs = DEVpnjlim<T>(limited, v.vbs, s0[st + kMosVbs], nvt, here.sourceVcrit);
    } else {
        const R vbd = DEVpnjlim<T>(limited, v.vbs - v.vds, s0[st + kMosVbd], nvt, here.drainVcrit);
        v.vbs = vbd + v.vds;
    }
    return v;
}

// Current and conductance of one bulk junction at v. Above the voltage where
// the exponential's slope reaches gmax the current goes on as a straight line
// of that slope, so that no iterate overflows; the conductance includes gmin,
// the current does not (the stamps add gmin as a plain conductance).
template <class R>
void JunctionCurrent(R satCur, R v, R nvt, R gmin, R gmax, MosJunctionMemo<R>& memo, R& current, R& conductance) {
    if (!(satCur > R(0))) return;
    const R x = v / nvt;
    // Plain equality: exp takes +0 and -0 alike (a p-channel source junction
    // sits at -0 while iterating and at +0 when predicted).
    if (!(x == memo.expArg)) {
        memo.expArg = x;
        memo.e = std::exp(x);
    }
    const R e = memo.e;
    conductance = satCur * e / nvt + gmin;
    if (conductance > gmax) {
        const R vlim = nvt * std::log(nvt * (gmax - gmin) / satCur);
        conductance = gmax;
        current = satCur * (std::exp(vlim / nvt) - R(1)) + (gmax - gmin) * (v - vlim);
    } else {
        current = satCur * (e - R(1));
    }
}

// Charge and capacitance of one bulk junction (depletion and transit-time
// parts); sidewall and bottom grading as the model gives them.
template <class I, class T = typename I::Number>
void JunctionCharge(const typename I::Model& model, const I& here, MosJunctionMemo<RealOf<T>>& memo, RealOf<T> v,
                    RealOf<T> current, RealOf<T> conductance, RealOf<T> czb, RealOf<T> czbsw, RealOf<T> f2,
                    RealOf<T> f3, RealOf<T> f4, RealOf<T>& charge, RealOf<T>& capacitance) {
    using R = RealOf<T>;
    const R tt = model.tt;
    if (v < here.tDepCap) {
        const R pb = here.tBulkPot;
        const R a = R(1) - v / pb; // never -0, so equal keys are the same number
        if (!(a == memo.a && model.mj == memo.mj && model.mjsw == memo.mjsw)) {
            const auto power = [a](R exponent) {
                return exponent == R(0.5) ? R(1) / std::sqrt(a) : std::exp(-exponent * std::log(a));
            };
            const auto integral = [a](R x, R ax) {
                return std::fabs(R(1) - x) > R(1e-5) ? (R(1) - a * ax) / (R(1) - x) : -std::log(a);
            };
            memo.a = a;
            memo.mj = model.mj;
            memo.mjsw = model.mjsw;
            memo.s = power(model.mj);
            memo.ssw = power(model.mjsw);
            memo.integral = integral(model.mj, memo.s);
            memo.integralSw = integral(model.mjsw, memo.ssw);
        }
        charge = tt * current + pb * (czb * memo.integral + czbsw * memo.integralSw);
        capacitance = tt * conductance + czb * memo.s + czbsw * memo.ssw;
    } else {
        charge = tt * current + f4 + v * (f2 + v * f3 * R(0.5));
        capacitance = tt * conductance + f2 + f3 * v;
    }
}

// The intrinsic charges by the shared charge model. In reverse mode the source
// acts as the drain, and the outputs for its "drain" are those of the physical
// source. Without an oxide capacitance every charge and capacitance is zero.
template <class R> struct Charges {
    MosCharges<R> c;                        // gate, bulk and drain charges and capacitances
    R qs = 0, csgb = 0, cssb = 0, csdb = 0; // the source's, in reverse mode
};
template <class R> inline constexpr Charges<R> kNoCharges{};

template <class I, class T = typename I::Number>
Charges<RealOf<T>> IntrinsicCharges(const typename I::Model& model, const I& here, bool forward,
                                        RealOf<T> vbs, RealOf<T> vgs, RealOf<T> vds) {
    using R = RealOf<T>;
    Charges<R> q;
    if (here.oxideCap == R(0)) return q;
    if (forward) {
        MOSqcharge(vds, vbs, vgs, here.oxideCap, model.k1, here.tPhi, q.c);
        return q;
    }
    MosCharges<R> r;
    MOSqcharge(-vds, vbs - vds, vgs - vds, here.oxideCap, model.k1, here.tPhi, r);
    q.c.qg = r.qg;
    q.c.qb = r.qb;
    q.qs = r.qd;
    q.c.cggb = r.cggb;
    q.c.cgsb = r.cgdb;
    q.c.cgdb = r.cgsb;
    q.c.cbgb = r.cbgb;
    q.c.cbsb = r.cbdb;
    q.c.cbdb = r.cbsb;
    q.csgb = r.cdgb;
    q.cssb = r.cddb;
    q.csdb = r.cdsb;
    return q;
}

// The companion conductances of all charges (intrinsic, overlap and junction)
// at the first integration coefficient ag0; the overlap charges join the
// terminal charges qg, qb, qd (the drain's from conservation in reverse mode).
template <class I, class T = typename I::Number>
MosCompanion<RealOf<T>> Companion(const I& here, const Charges<RealOf<T>>& q, bool forward,
                                  RealOf<T> ag0, RealOf<T> capbs, RealOf<T> capbd, RealOf<T> vgs,
                                  RealOf<T> vgd, RealOf<T> vgb, RealOf<T>& qg, RealOf<T>& qb, RealOf<T>& qd) {
    using R = RealOf<T>;
    const MosCharges<R>& c = q.c;
    const R cgso = here.cgsOverlap, cgdo = here.cgdOverlap, cgbo = here.cgbOverlap;
    MosCompanion<R> g;
    qg = c.qg;
    qb = c.qb;
    g.ggg = ag0 * (c.cggb + cgdo + cgso + cgbo);
    g.ggd = ag0 * (c.cgdb - cgdo);
    g.ggs = ag0 * (c.cgsb - cgso);
    g.gbg = ag0 * (c.cbgb - cgbo);
    g.gbd = ag0 * (c.cbdb - capbd);
    g.gbs = ag0 * (c.cbsb - capbs);
    qg += cgdo * vgd + cgso * vgs + cgbo * vgb;
    qb -= cgbo * vgb;
    if (forward) {
        g.gdg = ag0 * (c.cdgb - cgdo);
        g.gdd = ag0 * (capbd + c.cddb + cgdo);
        g.gds = ag0 * c.cdsb;
        g.gsg = -ag0 * (c.cggb + c.cbgb + c.cdgb + cgso);
        g.gsd = -ag0 * (c.cgdb + c.cbdb + c.cddb);
        g.gss = ag0 * (capbs + cgso - (c.cgsb + c.cbsb + c.cdsb));
        qd = c.qd - cgdo * vgd;
    } else {
        g.gsg = ag0 * (q.csgb - cgso);
        g.gss = ag0 * (cgso + capbs + q.cssb);
        g.gsd = ag0 * q.csdb;
        g.gdg = -ag0 * (cgdo + c.cggb + c.cbgb + q.csgb);
        g.gds = -ag0 * (c.cgsb + c.cbsb + q.cssb);
        g.gdd = ag0 * (capbd + cgdo - (c.cgdb + c.cbdb + q.csdb));
        const R qs = q.qs - cgso * vgs;
        qd = -(qg + qb + qs);
    }
    return g;
}

// The charges' companion stamps of a transient step (ten right-hand-side and
// matrix values times m; the bulk column follows from the other three).
template <class P, class I, class T = typename I::Number>
void StampCharges(P& p, CKTcircuit<T>* circuit, const typename I::Model& model,
                  const I& here, const MosCompanion<RealOf<T>>& c, RealOf<T> vgb, RealOf<T> vbd,
                  RealOf<T> vbs) {
    using R = RealOf<T>;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& rhs = circuit->rhs;
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R type = static_cast<R>(model.type);
    const R m = here.m;
    const std::int32_t g = here.GNode(), b = here.BNode(), dp = here.DNodePrime(), sp = here.SNodePrime();
    NIintegrateState(circuit, here.states + kMosQb);
    NIintegrateState(circuit, here.states + kMosQg);
    NIintegrateState(circuit, here.states + kMosQd);
    const R ceqg = type * (s0[st + kMosCqg] - c.ggg * vgb + c.ggd * vbd + c.ggs * vbs);
    const R ceqb = type * (s0[st + kMosCqb] - c.gbg * vgb + c.gbd * vbd + c.gbs * vbs);
    const R ceqd = type * (s0[st + kMosCqd] - c.gdg * vgb + c.gdd * vbd + c.gds * vbs);
    p.Rhs(rhs, g, -m * ceqg);
    p.Rhs(rhs, b, -m * ceqb);
    p.Rhs(rhs, dp, -m * ceqd);
    p.Rhs(rhs, sp, m * (ceqg + ceqb + ceqd));
    p.M(g, g, here.GgPtr, m * c.ggg);
    p.M(b, b, here.BbPtr, -m * (c.gbg + c.gbd + c.gbs));
    p.M(dp, dp, here.DPdpPtr, m * c.gdd);
    p.M(sp, sp, here.SPspPtr, m * c.gss);
    p.M(g, b, here.GbPtr, -m * (c.ggg + c.ggd + c.ggs));
    p.M(b, g, here.BgPtr, m * c.gbg);
    p.M(b, dp, here.BdpPtr, m * c.gbd);
    p.M(b, sp, here.BspPtr, m * c.gbs);
    p.M(dp, g, here.DPgPtr, m * c.gdg);
    p.M(sp, g, here.SPgPtr, m * c.gsg);
    p.M(dp, b, here.DPbPtr, -m * (c.gdg + c.gdd + c.gds));
    p.M(dp, sp, here.DPspPtr, m * c.gds);
    p.M(sp, b, here.SPbPtr, -m * (c.gsg + c.gsd + c.gss));
    p.M(sp, dp, here.SPdpPtr, m * c.gsd);
    p.M(g, dp, here.GdpPtr, m * c.ggd);
    p.M(g, sp, here.GspPtr, m * c.ggs);
}

// The channel, the bulk junctions and the series resistances, times m. The
// shunt and gmin conduct between the prime nodes but do not enter the
// equivalent current; a junction without saturation current carries nothing,
// not even gmin.
template <bool kClamped, class P, class I, class T = typename I::Number>
void StampConductances(P& p, CKTcircuit<T>* circuit, const typename I::Model& model,
                       const I& here, RealOf<T> cdrain, RealOf<T> vbs, RealOf<T> vgs,
                       RealOf<T> vds) {
    using R = RealOf<T>;
    std::vector<R>& rhs = circuit->rhs;
    const bool forward = here.mode > 0;
    const R type = static_cast<R>(model.type);
    const R m = here.m;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R vbd = vbs - vds, vgd = vgs - vds;
    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    const R xnrm = forward ? R(1) : R(0);
    const R xrev = forward ? R(0) : R(1);
    const R gD = here.drainConductance, gS = here.sourceConductance;
    const R gdsTotal = here.gds + model.gds0 + gmin;
    R cdreq = forward ? type * (cdrain - here.gds * vds - here.gm * vgs - here.gmbs * vbs)
                      : -type * (cdrain + here.gds * vds - here.gm * vgd - here.gmbs * vbd);
    if constexpr (kClamped) cdreq = MosClamp(cdreq);
    const R gminBs = here.sourceSatCur > R(0) ? gmin : R(0);
    const R gminBd = here.drainSatCur > R(0) ? gmin : R(0);
    const R ceqbs = type * (here.cbs - (here.gbs - gminBs) * vbs);
    const R ceqbd = type * (here.cbd - (here.gbd - gminBd) * vbd);
    const R gmSum = here.gm + here.gmbs;
    const R sign = xnrm - xrev;
    p.Rhs(rhs, b, -m * (ceqbs + ceqbd));
    p.Rhs(rhs, dp, m * (ceqbd - cdreq));
    p.Rhs(rhs, sp, m * (ceqbs + cdreq));
    p.M(d, d, here.DdPtr, m * gD);
    p.M(s, s, here.SsPtr, m * gS);
    p.M(b, b, here.BbPtr, m * (here.gbs + here.gbd));
    p.M(dp, dp, here.DPdpPtr, m * (gdsTotal + gD + here.gbd + xrev * gmSum));
    p.M(sp, sp, here.SPspPtr, m * (gdsTotal + gS + here.gbs + xnrm * gmSum));
    p.M(d, dp, here.DdpPtr, -m * gD);
    p.M(s, sp, here.SspPtr, -m * gS);
    p.M(b, dp, here.BdpPtr, -m * here.gbd);
    p.M(b, sp, here.BspPtr, -m * here.gbs);
    p.M(dp, d, here.DPdPtr, -m * gD);
    p.M(dp, g, here.DPgPtr, m * sign * here.gm);
    p.M(dp, b, here.DPbPtr, m * (sign * here.gmbs - here.gbd));
    p.M(dp, sp, here.DPspPtr, -m * (gdsTotal + xnrm * gmSum));
    p.M(sp, g, here.SPgPtr, -m * sign * here.gm);
    p.M(sp, s, here.SPsPtr, -m * gS);
    p.M(sp, b, here.SPbPtr, -m * (here.gbs + sign * here.gmbs));
    p.M(sp, dp, here.SPdpPtr, -m * (gdsTotal + xrev * gmSum));

    const R gG = m * here.gateConductance;
    if (gG != R(0)) {
        const std::int32_t gx = here.GNodeExt();
        p.M(gx, gx, here.GXgxPtr, gG);
        p.M(g, g, here.GgPtr, gG);
        p.M(gx, g, here.GXgPtr, -gG);
        p.M(g, gx, here.GgxPtr, -gG);
    }
    const R gB = m * here.bulkConductance;
    if (gB != R(0)) {
        const std::int32_t bx = here.BNodeExt();
        p.M(bx, bx, here.BXbxPtr, gB);
        p.M(b, b, here.BbPtr, gB);
        p.M(bx, b, here.BXbPtr, -gB);
        p.M(b, bx, here.BbxPtr, -gB);
    }
}

// Steps 8 to 12 of the load with the intrinsic charges q.
template <bool kClamped, class P, class I, class T = typename I::Number>
void StoreAndStamp(P& p, CKTcircuit<T>* circuit, const typename I::Model& model, I& here, const Charges<RealOf<T>>& q,
                   RealOf<T> cdrain, RealOf<T> vbs, RealOf<T> vgs, RealOf<T> vds, RealOf<T> capbs,
                   RealOf<T> capbd) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const bool forward = here.mode > 0;
    const R vbd = vbs - vds;
    const R vgd = vgs - vds;
    const R vgb = vgs - vbs;

    // 8. State.
    s0[st + kMosVbs] = vbs;
    s0[st + kMosVbd] = vbd;
    s0[st + kMosVgs] = vgs;
    s0[st + kMosVds] = vds;
    s0[st + kMosCggb] = q.c.cggb;
    s0[st + kMosCgdb] = q.c.cgdb;
    s0[st + kMosCgsb] = q.c.cgsb;
    s0[st + kMosCbgb] = q.c.cbgb;
    s0[st + kMosCbdb] = q.c.cbdb;
    s0[st + kMosCbsb] = q.c.cbsb;
    s0[st + kMosCdgb] = q.c.cdgb;
    s0[st + kMosCddb] = q.c.cddb;
    s0[st + kMosCdsb] = q.c.cdsb;
    s0[st + kMosCsgb] = q.csgb;
    s0[st + kMosCssb] = q.cssb;
    s0[st + kMosCsdb] = q.csdb;
    s0[st + kMosCapbs] = capbs;
    s0[st + kMosCapbd] = capbd;

    // 9. The small-signal pass stores and stamps nothing more.
    if (mode & MODEINITSMSIG) return;

    // 10. Companion conductances and the terminal charges.
    R qg = 0, qb = 0, qd = 0;
    const MosCompanion<R> companion = Companion(here, q, forward, static_cast<R>(circuit->CKTag[0]), capbs,
                                                capbd, vgs, vgd, vgb, qg, qb, qd);
    s0[st + kMosQg] = qg;
    s0[st + kMosQd] = qd - s0[st + kMosQbd];
    s0[st + kMosQb] = s0[st + kMosQbd] + qb + s0[st + kMosQbs];

    // 11, 12. Stamps.
    if ((mode & MODETRAN) && !(mode & MODEINITTRAN))
        StampCharges(p, circuit, model, here, companion, vgb, vbd, vbs);
    StampConductances<kClamped>(p, circuit, model, here, cdrain, vbs, vgs, vds);
}

// The stamps of a load that writes at once (one thread): each live addition
// goes straight to its element, in the order the pairing would hand them on.
template <class T> class DirectStamps {
public:
    using R = RealOf<T>;
    static void M(std::int32_t row, std::int32_t col, R* element, R value) {
        if (row != 0 && col != 0) *element += value;
    }
    static void Rhs(std::vector<R>& rhs, std::int32_t node, R value) {
        if (node != 0) rhs[static_cast<std::size_t>(node)] += value;
    }
};

// One instance's load, stamping through p (PairedStamps or DirectStamps).
template <class Channel, class P, class I, class T = typename I::Number>
void LoadInstance(P& p, CKTcircuit<T>* circuit, const typename I::Model& model, I& here) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R gmax = static_cast<R>(circuit->CKTgmax);
    const R vt = here.temp * R(physical::kBoltzmannOverCharge);
    const R nvt = vt * model.n;

    // 1. Voltages.
    std::uint8_t limited = 0;
    const Voltages<R> v = ChooseVoltages(circuit, model, here, &limited, nvt);
    const R vbs = v.vbs, vgs = v.vgs, vds = v.vds;
    const R vbd = vbs - vds;
    const R vgd = vgs - vds;

    // 2. Bulk junctions.
    const R jvt = Channel::kJunctionsAtNvt ? nvt : vt;
    JunctionCurrent(here.sourceSatCur, vbs, jvt, gmin, gmax, here.bsMemo, here.cbs, here.gbs);
    JunctionCurrent(here.drainSatCur, vbd, jvt, gmin, gmax, here.bdMemo, here.cbd, here.gbd);

    // 3, 4. Mode and drain current.
    here.mode = vds >= R(0) ? 1 : -1;
    const bool forward = here.mode > 0;
    const R cdrain = forward ? Channel::Current(model, here, vbs, vgs, vds, vt, nvt)
                             : Channel::Current(model, here, vbd, vgd, -vds, vt, nvt);
    here.cd = static_cast<R>(here.mode) * cdrain - here.cbd;
    if constexpr (Channel::kClamped) here.cd = MosClamp(here.cd);

    // 5. Junction charges.
    R capbs = 0, capbd = 0;
    if (mode & (MODETRAN | MODETRANOP | MODEINITSMSIG)) {
        R q = 0;
        if (here.bsCharged)
            JunctionCharge(model, here, here.bsMemo, vbs, here.cbs, here.gbs, here.czbs, here.czbssw, here.f2s, here.f3s,
                           here.f4s, q, capbs);
        s0[st + kMosQbs] = here.bsCharged ? q : R(0);
        q = 0;
        if (here.bdCharged)
            JunctionCharge(model, here, here.bdMemo, vbd, here.cbd, here.gbd, here.czbd, here.czbdsw, here.f2d, here.f3d,
                           here.f4d, q, capbd);
        s0[st + kMosQbd] = here.bdCharged ? q : R(0);
    }

    // 6. Non-convergence.
    if (limited && !(here.Off() && (mode & (MODEINITFIX | MODEINITSMSIG)))) MarkNotConverged(circuit, here);

    // 7. Intrinsic charges; without an oxide capacitance the zeros are read
    // from a constant instead of being written out for every instance.
    const auto finish = [&](const Charges<R>& q) {
        StoreAndStamp<Channel::kClamped>(p, circuit, model, here, q, cdrain, vbs, vgs, vds, capbs, capbd);
    };
    if (here.oxideCap == R(0))
        finish(kNoCharges<R>);
    else
        finish(IntrinsicCharges(model, here, forward, vbs, vgs, vds));
}

template <class Channel, class I>
void Load(const std::vector<DevicePair>* pairs, CKTcircuit<typename I::Number>* circuit,
          SolverWorker<typename I::Number>* worker) {
    using T = typename I::Number;
    using R = RealOf<T>;
    DeferredStamps<T> stamps(*worker, *circuit->owner, kMostStampsPerMos);
    const auto [first, last] = WorkerPairRange(*worker, pairs->size());
    if (stamps.Direct()) {
        DirectStamps<T> p;
        for (std::size_t i = first; i < last; ++i) {
            if (i + 1 < last) PrefetchRecord(static_cast<const I*>((*pairs)[i + 1].instance));
            const auto& model = static_cast<const typename I::Model&>(*(*pairs)[i].model);
            auto& here = static_cast<I&>(*(*pairs)[i].instance);
            if (here.m == R(0)) continue;
            LoadInstance<Channel>(p, circuit, model, here);
        }
        return;
    }
    for (std::size_t i = first; i < last; ++i) {
        if (i + 1 < last) PrefetchRecord(static_cast<const I*>((*pairs)[i + 1].instance));
        const auto& model = static_cast<const typename I::Model&>(*(*pairs)[i].model);
        auto& here = static_cast<I&>(*(*pairs)[i].instance);
        if (here.m == R(0)) continue;
        stamps.BeginInstance(kMostStampsPerMos);
        PairedStamps<T> p(stamps);
        LoadInstance<Channel>(p, circuit, model, here);
    }
}

} // namespace mos_load

} // namespace tarvex
