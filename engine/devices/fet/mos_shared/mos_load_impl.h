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
//     within +-1e300 so that a runaway iterate stamps finite values;
//   kDrainJunctionFromReadVds: in reverse operation the bulk-drain voltage the
//     junction limiting starts from is vbs less vds as it was read, before vds
//     itself was limited (else less the limited vds).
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

#include "engine/core/force_inline.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/paired_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/cpu_clones.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/libm_quiet.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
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

template <class R> struct Voltages { R vbs = 0, vgs = 0, vds = 0; };

// The controlling voltages of the mode; on ordinary iterations and predictions
// they are limited against the last iterate's (state 0) values.
template <bool kDrainJunctionFromReadVds, class I, class T = typename I::Number>
TARVEX_FORCE_INLINE inline Voltages<RealOf<T>> ChooseVoltages(CKTcircuit<T>* circuit,
                                                              const typename I::Model& model, I& here,
                                                              std::uint8_t* limited, RealOf<T> nvt) {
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
    const R vdsRead = v.vds;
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
        const R vbdRead = v.vbs - (kDrainJunctionFromReadVds ? vdsRead : v.vds);
        const R vbd = DEVpnjlim<T>(limited, vbdRead, s0[st + kMosVbd], nvt, here.drainVcrit);
        v.vbs = vbd + v.vds;
    }
    return v;
}

// Whether a junction at x = v / nvt lies so deep in reverse that its current
// is -satCur and its conductance gmin to the last bit: below x = -(p + 4) ln 2,
// p the precision in bits, e = exp(x) is under 2^-(p+3), so e - 1 rounds to -1;
// and satCur * e / nvt, which grows with e, is then below satCur * 2^-(p+3) / nvt,
// which is asked to stay under half a unit in the last place of gmin.
template <class R> TARVEX_FORCE_INLINE inline bool DeepInReverse(R satCur, R x, R nvt, R gmin, R gmax) {
    constexpr int kBits = std::numeric_limits<R>::digits;
    constexpr R kLn2 = R(0.693147180559945309417232121458176568L);
    constexpr R kArg = -(kBits + 4) * kLn2;
    constexpr R kEpsilon = std::numeric_limits<R>::epsilon(); // 2^-(p-1)
    constexpr R kExpBound = kEpsilon / 16;                    // 2^-(p+3)
    constexpr R kHalfUnit = kEpsilon / 4;                     // 2^-(p+1): of gmin, from below
    return x < kArg && nvt > R(0) && !(gmin > gmax) && satCur * kExpBound / nvt < gmin * kHalfUnit;
}

// Current and conductance of one bulk junction at v. Above the voltage where
// the exponential's slope reaches gmax the current goes on as a straight line
// of that slope, so that no iterate overflows; the conductance includes gmin,
// the current does not (the stamps add gmin as a plain conductance).
template <class R>
TARVEX_FORCE_INLINE inline void JunctionCurrent(R satCur, R v, R nvt, R gmin, R gmax,
                                                MosJunctionMemo<R>& memo, R& current, R& conductance) {
    if (!(satCur > R(0))) return;
    // Plain equality: the quotient, exp and slope take +0 and -0 alike (a
    // p-channel source junction sits at -0 while iterating and at +0 when
    // predicted).
    const bool same = v == memo.v;
    const R x = same ? memo.x : v / nvt;
    if (DeepInReverse(satCur, x, nvt, gmin, gmax)) {
        current = -satCur;
        conductance = gmin;
        return;
    }
    if (!same) {
        memo.v = v;
        memo.x = x;
        memo.e = ExpQuiet(x);
        memo.slope = satCur * memo.e / nvt;
    }
    const R e = memo.e;
    conductance = memo.slope + gmin;
    if (conductance > gmax) {
        const R vlim = nvt * LogQuiet(nvt * (gmax - gmin) / satCur);
        conductance = gmax;
        current = satCur * (ExpQuiet(vlim / nvt) - R(1)) + (gmax - gmin) * (v - vlim);
    } else {
        current = satCur * (e - R(1));
    }
}

// Charge and capacitance of one bulk junction (depletion and transit-time
// parts); sidewall and bottom grading as the model gives them.
template <class I, class T = typename I::Number>
TARVEX_FORCE_INLINE inline void
JunctionCharge(const typename I::Model& model, const I& here, MosJunctionMemo<RealOf<T>>& memo, RealOf<T> v,
               RealOf<T> current, RealOf<T> conductance, RealOf<T> czb, RealOf<T> czbsw, RealOf<T> f2,
               RealOf<T> f3, RealOf<T> f4, RealOf<T>& charge, RealOf<T>& capacitance) {
    using R = RealOf<T>;
    const R tt = model.tt;
    if (v < here.tDepCap) {
        const R pb = here.tBulkPot;
        if (!(v == memo.chargeV)) {
            const R a = R(1) - v / pb;
            // One logarithm serves both gradings: a grading of 1/2 takes a
            // square root instead, and one near 1 (whose integral is the
            // logarithm) is not 1/2.
            const R logA = model.mj == R(0.5) && model.mjsw == R(0.5) ? R(0) : LogQuiet(a);
            const auto power = [a, logA](R exponent) {
                return exponent == R(0.5) ? R(1) / std::sqrt(a) : ExpQuiet(-exponent * logA);
            };
            const auto integral = [a, logA](R x, R ax) {
                return std::fabs(R(1) - x) > R(1e-5) ? (R(1) - a * ax) / (R(1) - x) : -logA;
            };
            memo.chargeV = v;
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
TARVEX_FORCE_INLINE inline MosCompanion<RealOf<T>>
Companion(const I& here, const Charges<RealOf<T>>& q, bool forward, RealOf<T> ag0, RealOf<T> capbs,
          RealOf<T> capbd, RealOf<T> vgs, RealOf<T> vgd, RealOf<T> vgb, RealOf<T>& qg, RealOf<T>& qb,
          RealOf<T>& qd) {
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

// The terminals an instance stamps, by their place in the instance's node list
// (d g s b, the gate and bulk outside their resistances, the prime nodes).
template <int K> using MosRole = std::integral_constant<int, K>;
inline constexpr MosRole<0> kAtD{};
inline constexpr MosRole<1> kAtG{};
inline constexpr MosRole<2> kAtS{};
inline constexpr MosRole<3> kAtB{};
inline constexpr MosRole<4> kAtGx{};
inline constexpr MosRole<5> kAtBx{};
inline constexpr MosRole<6> kAtDp{};
inline constexpr MosRole<7> kAtSp{};

template <MosGrounds G> using GroundsTag = std::integral_constant<MosGrounds, G>;

template <class T> struct DirectSink {
    static void Put(RealOf<T>* target, RealOf<T> value) { *target += value; }
};
template <class T> struct PairedSink {
    PairedStamps<T>& paired;
    void Put(RealOf<T>* target, RealOf<T> value) { paired.Put(true, target, value); }
};

// An instance's stamps through a sink, leaving out ground rows and columns; an
// addition that the pattern G knows to be ground costs nothing, not even its value.
template <class T, class Sink, MosGrounds G> class MosStamps {
public:
    using R = RealOf<T>;
    MosStamps(Sink& sink, const std::int32_t* nodes) : m_sink(sink), m_nodes(nodes) {}

    template <int K> TARVEX_FORCE_INLINE bool Live(MosRole<K>) const {
        if constexpr (K == kAtGx.value || K == kAtBx.value || G == MosGrounds::Any)
            return m_nodes[K] != 0;
        else if constexpr (G == MosGrounds::None)
            return true;
        else if constexpr (K == kAtSp.value)
            return m_nodes[K] != 0;
        else
            return !(K == kAtS.value || K == kAtB.value);
    }
    template <int A, int B> TARVEX_FORCE_INLINE void M(MosRole<A> row, MosRole<B> col, R* element, R value) {
        if (Live(row) && Live(col)) m_sink.Put(element, value);
    }
    template <int A> TARVEX_FORCE_INLINE void Rhs(MosRole<A> node, std::vector<R>& rhs, R value) {
        if (Live(node)) m_sink.Put(&rhs[static_cast<std::size_t>(m_nodes[A])], value);
    }

private:
    Sink& m_sink;
    const std::int32_t* m_nodes;
};

// The charges' companion stamps of a transient step (ten right-hand-side and
// matrix values times m; the bulk column follows from the other three). Without
// an oxide the drain's and source's companions to each other are zeros (of the
// zero intrinsic capacitances alone), which leave the sums they would go to as
// they are (see StampConductances): kOxide false leaves them out.
template <bool kUnitM, bool kOxide, class P, class I, class T = typename I::Number>
TARVEX_FORCE_INLINE inline void StampCharges(P& p, CKTcircuit<T>* circuit, const typename I::Model& model,
                                             const I& here, const MosCompanion<RealOf<T>>& c, RealOf<T> vgb,
                                             RealOf<T> vbd, RealOf<T> vbs) {
    using R = RealOf<T>;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& rhs = circuit->rhs;
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R type = static_cast<R>(model.type);
    const R m = kUnitM ? R(1) : here.m;
    // The history taken once: the three updates read it from registers.
    const ChargeHistory<R> history = ChargeHistoryOf(circuit);
    IntegrateCharge(history, st + kMosQb, IntegrateRule::StateOnly);
    IntegrateCharge(history, st + kMosQg, IntegrateRule::StateOnly);
    IntegrateCharge(history, st + kMosQd, IntegrateRule::StateOnly);
    const R ceqg = type * (s0[st + kMosCqg] - c.ggg * vgb + c.ggd * vbd + c.ggs * vbs);
    const R ceqb = type * (s0[st + kMosCqb] - c.gbg * vgb + c.gbd * vbd + c.gbs * vbs);
    const R ceqd = type * (s0[st + kMosCqd] - c.gdg * vgb + c.gdd * vbd + c.gds * vbs);
    p.Rhs(kAtG, rhs, -m * ceqg);
    p.Rhs(kAtB, rhs, -m * ceqb);
    p.Rhs(kAtDp, rhs, -m * ceqd);
    p.Rhs(kAtSp, rhs, m * (ceqg + ceqb + ceqd));
    p.M(kAtG, kAtG, here.GgPtr, m * c.ggg);
    p.M(kAtB, kAtB, here.BbPtr, -m * (c.gbg + c.gbd + c.gbs));
    p.M(kAtDp, kAtDp, here.DPdpPtr, m * c.gdd);
    p.M(kAtSp, kAtSp, here.SPspPtr, m * c.gss);
    p.M(kAtG, kAtB, here.GbPtr, -m * (c.ggg + c.ggd + c.ggs));
    p.M(kAtB, kAtG, here.BgPtr, m * c.gbg);
    p.M(kAtB, kAtDp, here.BdpPtr, m * c.gbd);
    p.M(kAtB, kAtSp, here.BspPtr, m * c.gbs);
    p.M(kAtDp, kAtG, here.DPgPtr, m * c.gdg);
    p.M(kAtSp, kAtG, here.SPgPtr, m * c.gsg);
    p.M(kAtDp, kAtB, here.DPbPtr, -m * (c.gdg + c.gdd + c.gds));
    if constexpr (kOxide) p.M(kAtDp, kAtSp, here.DPspPtr, m * c.gds);
    p.M(kAtSp, kAtB, here.SPbPtr, -m * (c.gsg + c.gsd + c.gss));
    if constexpr (kOxide) p.M(kAtSp, kAtDp, here.SPdpPtr, m * c.gsd);
    p.M(kAtG, kAtDp, here.GdpPtr, m * c.ggd);
    p.M(kAtG, kAtSp, here.GspPtr, m * c.ggs);
}

// The channel, the bulk junctions and the series resistances, times m. The
// shunt and gmin conduct between the prime nodes but do not enter the
// equivalent current; a junction without saturation current carries nothing,
// not even gmin.
template <bool kClamped, bool kUnitM, class P, class I, class T = typename I::Number>
TARVEX_FORCE_INLINE inline void
StampConductances(P& p, CKTcircuit<T>* circuit, const typename I::Model& model, const I& here,
                  RealOf<T> cdrain, RealOf<T> vbs, RealOf<T> vgs, RealOf<T> vds) {
    using R = RealOf<T>;
    std::vector<R>& rhs = circuit->rhs;
    const bool forward = here.mode > 0;
    const R type = static_cast<R>(model.type);
    const R m = kUnitM ? R(1) : here.m;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R vbd = vbs - vds, vgd = vgs - vds;
    const R xnrm = forward ? R(1) : R(0);
    const R xrev = forward ? R(0) : R(1);
    const R gD = here.drainConductance, gS = here.sourceConductance;
    // A terminal without a series resistance adds zeros through its three
    // stamps. Every matrix and right-hand-side value is a sum that starts at +0,
    // which is never -0, and adding a zero of either sign to it leaves its bits:
    // those stamps are left out.
    const bool seriesD = gD != R(0), seriesS = gS != R(0);
    const R gm = here.gm, gds = here.gds, gmbs = here.gmbs, gbd = here.gbd, gbs = here.gbs;
    const R gdsTotal = gds + model.gds0 + gmin;
    R cdreq = forward ? type * (cdrain - gds * vds - gm * vgs - gmbs * vbs)
                      : -type * (cdrain + gds * vds - gm * vgd - gmbs * vbd);
    if constexpr (kClamped) cdreq = MosClamp(cdreq);
    const R gminBs = here.sourceSatCur > R(0) ? gmin : R(0);
    const R gminBd = here.drainSatCur > R(0) ? gmin : R(0);
    const R ceqbs = type * (here.cbs - (gbs - gminBs) * vbs);
    const R ceqbd = type * (here.cbd - (gbd - gminBd) * vbd);
    const R gmSum = gm + gmbs;
    const R sign = xnrm - xrev;
    p.Rhs(kAtB, rhs, -m * (ceqbs + ceqbd));
    p.Rhs(kAtDp, rhs, m * (ceqbd - cdreq));
    p.Rhs(kAtSp, rhs, m * (ceqbs + cdreq));
    if (seriesD) p.M(kAtD, kAtD, here.DdPtr, m * gD);
    if (seriesS) p.M(kAtS, kAtS, here.SsPtr, m * gS);
    p.M(kAtB, kAtB, here.BbPtr, m * (gbs + gbd));
    p.M(kAtDp, kAtDp, here.DPdpPtr, m * (gdsTotal + gD + gbd + xrev * gmSum));
    p.M(kAtSp, kAtSp, here.SPspPtr, m * (gdsTotal + gS + gbs + xnrm * gmSum));
    if (seriesD) p.M(kAtD, kAtDp, here.DdpPtr, -m * gD);
    if (seriesS) p.M(kAtS, kAtSp, here.SspPtr, -m * gS);
    p.M(kAtB, kAtDp, here.BdpPtr, -m * gbd);
    p.M(kAtB, kAtSp, here.BspPtr, -m * gbs);
    if (seriesD) p.M(kAtDp, kAtD, here.DPdPtr, -m * gD);
    p.M(kAtDp, kAtG, here.DPgPtr, m * sign * gm);
    p.M(kAtDp, kAtB, here.DPbPtr, m * (sign * gmbs - gbd));
    p.M(kAtDp, kAtSp, here.DPspPtr, -m * (gdsTotal + xnrm * gmSum));
    p.M(kAtSp, kAtG, here.SPgPtr, -m * sign * gm);
    if (seriesS) p.M(kAtSp, kAtS, here.SPsPtr, -m * gS);
    p.M(kAtSp, kAtB, here.SPbPtr, -m * (gbs + sign * gmbs));
    p.M(kAtSp, kAtDp, here.SPdpPtr, -m * (gdsTotal + xrev * gmSum));

    const R gG = m * here.gateConductance;
    if (gG != R(0)) {
        p.M(kAtGx, kAtGx, here.GXgxPtr, gG);
        p.M(kAtG, kAtG, here.GgPtr, gG);
        p.M(kAtGx, kAtG, here.GXgPtr, -gG);
        p.M(kAtG, kAtGx, here.GgxPtr, -gG);
    }
    const R gB = m * here.bulkConductance;
    if (gB != R(0)) {
        p.M(kAtBx, kAtBx, here.BXbxPtr, gB);
        p.M(kAtB, kAtB, here.BbPtr, gB);
        p.M(kAtBx, kAtB, here.BXbPtr, -gB);
        p.M(kAtB, kAtBx, here.BbxPtr, -gB);
    }
}

// Steps 8 to 12 of the load with the intrinsic charges q, stamping through the
// sink with what the pattern G knows of the instance's grounded terminals;
// kUnitM: the instance's multiplier m is 1, so that no stamp is multiplied by
// it (a product with 1 is its factor to the bit).
template <bool kClamped, MosGrounds G, bool kUnitM, bool kOxide, class Sink, class I,
          class T = typename I::Number>
TARVEX_FORCE_INLINE inline void
StoreAndStamp(Sink& sink, CKTcircuit<T>* circuit, const typename I::Model& model, I& here,
              const Charges<RealOf<T>>& q, RealOf<T> cdrain, RealOf<T> vbs, RealOf<T> vgs, RealOf<T> vds,
              RealOf<T> capbs, RealOf<T> capbd) {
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
    // Without an oxide the intrinsic capacitances are zeros, which their
    // states hold from the temperature pass on (MOSzeroIntrinsicStates).
    if constexpr (kOxide) {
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
    }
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
    MosStamps<T, Sink, G> p(sink, here.nodes.data());
    if ((mode & MODETRAN) && !(mode & MODEINITTRAN))
        StampCharges<kUnitM, kOxide>(p, circuit, model, here, companion, vgb, vbd, vbs);
    StampConductances<kClamped, kUnitM>(p, circuit, model, here, cdrain, vbs, vgs, vds);
}

// One instance's load, stamping through the sink (DirectSink or PairedSink),
// for one kind of instance: the pattern G of its grounded terminals, whether it
// has an oxide capacitance (kOxide) and whether its multiplier is 1 (kUnitM).
// Each kind is a function of its own, with its stamping inlined once: a device
// without oxide then builds its companion with the zeros of its intrinsic
// charges known at compile time, and a unit multiplier costs no products.
// Its scalar code is not packed into vectors, and expressions are not hoisted
// above the branches that use them: the packing of a few states and stamps
// cost more shuffles than it saved, and the hoisted values more spills (each
// operation is the same either way).
template <class Channel, MosGrounds G, bool kOxide, bool kUnitM, class Sink, class I, class T = typename I::Number>
[[gnu::noinline, TARVEX_CPU_CLONES, gnu::optimize("no-tree-slp-vectorize", "no-code-hoisting")]] void
LoadInstance(Sink& sink, CKTcircuit<T>* circuit, const typename I::Model& model, I& here) {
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
    const Voltages<R> v =
        ChooseVoltages<Channel::kDrainJunctionFromReadVds>(circuit, model, here, &limited, nvt);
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
    if (limited && !(here.Off() && (mode & (MODEINITFIX | MODEINITSMSIG))))
        MarkNotConverged(circuit, here, ModelTypeIndex<typename I::Model>::value);

    // 7. Intrinsic charges (without an oxide capacitance all zero); 8-12.
    // State and stamps.
    if constexpr (kOxide) {
        const Charges<R> q = IntrinsicCharges(model, here, forward, vbs, vgs, vds);
        StoreAndStamp<Channel::kClamped, G, kUnitM, kOxide>(sink, circuit, model, here, q, cdrain, vbs, vgs, vds,
                                                            capbs, capbd);
    } else {
        StoreAndStamp<Channel::kClamped, G, kUnitM, kOxide>(sink, circuit, model, here, kNoCharges<R>, cdrain, vbs,
                                                            vgs, vds, capbs, capbd);
    }
}

// The instance's load of its kind. The kind only decides which additions are
// looked at and what is known of their values: the additions, their values and
// their order are the same for every kind, and the most general kind (every
// row and column looked at, the charges computed, a multiplier of any value)
// serves every instance. The kind comes from the instance (loadKind, which the
// temperature pass sets), one switch instead of a test of each of its parts.
// Only a double-precision load straight into the matrix takes the kinds: a load
// into stamp lists spends its time in the lists, and the extended type is not
// worth their compile time.
template <class Channel, class Sink, class I, class T = typename I::Number>
TARVEX_FORCE_INLINE inline void LoadOfKind(Sink& sink, CKTcircuit<T>* circuit, const typename I::Model& model,
                                           I& here) {
    using R = RealOf<T>;
    if constexpr (!std::is_same_v<Sink, DirectSink<T>> || !std::is_same_v<R, double>) {
        LoadInstance<Channel, MosGrounds::Any, true, false>(sink, circuit, model, here);
    } else {
        switch (here.loadKind) {
#define TARVEX_MOS_KIND(K)                                                                                   \
    case K:                                                                                                  \
        LoadInstance<Channel, KindGrounds(K), KindOxide(K), KindUnitM(K)>(sink, circuit, model, here);       \
        break;
            TARVEX_MOS_KIND(0)
            TARVEX_MOS_KIND(1)
            TARVEX_MOS_KIND(2)
            TARVEX_MOS_KIND(3)
            TARVEX_MOS_KIND(4)
            TARVEX_MOS_KIND(5)
            TARVEX_MOS_KIND(6)
            TARVEX_MOS_KIND(7)
            TARVEX_MOS_KIND(8)
            TARVEX_MOS_KIND(9)
            TARVEX_MOS_KIND(10)
            TARVEX_MOS_KIND(11)
#undef TARVEX_MOS_KIND
        default:
            LoadInstance<Channel, MosGrounds::Any, true, false>(sink, circuit, model, here);
            break;
        }
    }
}

template <class Channel, class I>
void Load(const std::vector<DevicePair>* pairs, CKTcircuit<typename I::Number>* circuit,
          SolverWorker<typename I::Number>* worker) {
    using T = typename I::Number;
    using M = typename I::Model;
    // A load on one thread writes every addition at once, without the pairing.
    StampEachInstance<M>(
        pairs, circuit, worker, StampRoom{kMostStampsPerMos, kMostStampsPerMos},
        [circuit](DeferredStamps<T>& stamps, const M& model, I& here) TARVEX_FORCE_INLINE {
            if (stamps.Direct()) {
                DirectSink<T> sink;
                LoadOfKind<Channel>(sink, circuit, model, here);
                return;
            }
            PairedStamps<T> paired(stamps);
            PairedSink<T> sink{paired};
            LoadOfKind<Channel>(sink, circuit, model, here);
        },
        &WithoutMultiplier<I>, PrefetchNextRecord{});
}

} // namespace mos_load

} // namespace tarvex
