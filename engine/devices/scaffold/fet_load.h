// The load prologue the four-terminal MOSFETs share, written to inline into
// each device's load: the pass over a worker's share of the instances with its
// deferred stamps (and the convergence test's pass with its tolerances and
// the naming of the instance in trouble), where an evaluation's bias starts
// from (state, initial
// conditions, prediction or the solution), the predictor, the gate and drain
// voltage limiting, and the orientation of the channel and substrate-current
// conductances and of the charge partition by the instance's mode (forward:
// drain and source as drawn; reverse: exchanged). Voltages are in the
// n-channel sense.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/scaffold/device_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// Charges are evaluated in transient and small-signal passes and in the
// transient's operating point from initial conditions.
inline bool FetChargesNeeded(std::uint32_t mode) {
    return (mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || ((mode & MODETRANOP) && (mode & MODEUIC));
}

// The worker's share of the instances (StampEachInstance), each loaded by
// kLoadOne(stamps, circuit, model, instance, charges) with room for
// `mostStamps` records; an instance with m = 0 stands for no device and is
// passed over.
template <class M, class I, auto kLoadOne, class T>
inline void FetLoadPass(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker,
                        std::size_t mostStamps) {
    const bool charges = FetChargesNeeded(circuit->mode);
    StampEachInstance<M>(
        pairs, circuit, worker, StampRoom{mostStamps, mostStamps},
        [circuit, charges](DeferredStamps<T>& stamps, const M& model, I& here) {
            kLoadOne(stamps, circuit, model, here, charges);
        },
        &WithoutMultiplier<I>);
}

// The worker's share of the convergence test: moved(model, instance) tells
// whether a current predicted from the last evaluation's conductances is
// outside the tolerances. The pass reads no solution vector itself: each
// device's moved() takes its voltages from the vector its own test names (the
// test runs after the solve, before the vectors are exchanged, so `rhs` holds
// the new solution and `CKTrhsOld` the one the load was evaluated at). An
// instance with m = 0 (never loaded), or one held off at the fixed-point stage
// (loaded at zero bias whatever the solution), is passed over; the first that
// moved is counted and ends the pass, as does a count another thread raised.
template <class M, class I, class T, class Moved>
inline void FetConvergencePass(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                               SolverWorker<T>* worker, std::int32_t type, Moved moved) {
    TestEachInstance<M>(pairs, circuit, worker, [&](const M& model, const I& here) {
        if (here.m == typename T::Real(0)) return false;
        if (here.off != 0 && (circuit->mode & MODEINITFIX)) return false;
        if (!moved(model, here)) return false;
        MarkNotConverged(circuit, here, type);
        return true;
    });
}

// The convergence tolerance of a current: |hat - now| against reltol times the
// larger magnitude plus abstol, reached (at or beyond) or exceeded.
template <class R> struct FetTolerance {
    R reltol, abstol;

    template <class T>
    explicit FetTolerance(const CKTcircuit<T>* circuit)
        : reltol(static_cast<R>(circuit->CKTreltol)), abstol(static_cast<R>(circuit->CKTabstol)) {}
    FetTolerance(R relative, R absolute) : reltol(relative), abstol(absolute) {}

    bool Reached(R hat, R now) const {
        return std::fabs(hat - now) >= reltol * std::max(std::fabs(hat), std::fabs(now)) + abstol;
    }
    bool Exceeded(R hat, R now) const {
        return std::fabs(hat - now) > reltol * std::max(std::fabs(hat), std::fabs(now)) + abstol;
    }
};

// Where a four-terminal FET keeps its last evaluation's vbd, vbs, vgs and vds
// among its states.
struct FetBiasSlots {
    std::size_t vbd, vbs, vgs, vds;
};

// The oriented bias at the solution x the caller names (n-channel sense, type
// +1 or -1) and its change since the last evaluation, whose voltages sit at
// `state` + slots: what the convergence tests predict their currents from.
template <class R> struct FetBiasChange {
    R vbs, vgs, vds, vbd, vgd;
    R delvbs, delvbd, delvgs, delvds, delvgd;
};

template <class R>
inline FetBiasChange<R> FetBiasChangeSince(const std::vector<R>& x, const R* state, R type, std::int32_t sourcePrime,
                                           std::int32_t bulk, std::int32_t gate, std::int32_t drainPrime,
                                           FetBiasSlots slots) {
    const auto at = [&](std::int32_t node) { return x[static_cast<std::size_t>(node)]; };
    FetBiasChange<R> d;
    const R vsp = at(sourcePrime);
    d.vbs = type * (at(bulk) - vsp);
    d.vgs = type * (at(gate) - vsp);
    d.vds = type * (at(drainPrime) - vsp);
    d.vbd = d.vbs - d.vds;
    d.vgd = d.vgs - d.vds;
    d.delvbs = d.vbs - state[slots.vbs];
    d.delvbd = d.vbd - state[slots.vbd];
    d.delvgs = d.vgs - state[slots.vgs];
    d.delvds = d.vds - state[slots.vds];
    d.delvgd = d.vgd - (state[slots.vgs] - state[slots.vds]);
    return d;
}

// The convergence pass of a FET whose drain current cd, junction currents cbd,
// cbs and conductances gm, gds, gmbs, gbd, gbs predict the currents at the new
// solution in the classic way (no substrate current). It reads the new
// solution `rhs`: against the bias the load used (`CKTrhsOld`, limited into
// the state) the prediction could only differ where limiting acted, which the
// load already counts, so the test would never fail on its own.
template <class M, class I, class T>
inline void FetClassicConvergencePass(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                                      SolverWorker<T>* worker, std::int32_t type, FetBiasSlots slots) {
    using R = typename T::Real;
    const FetTolerance<R> tol(circuit);
    const std::vector<R>& x = circuit->rhs;
    const std::vector<R>& s0 = circuit->states[0];
    FetConvergencePass<M, I>(pairs, circuit, worker, type, [&](const M& model, const I& here) {
        const FetBiasChange<R> d =
            FetBiasChangeSince(x, &s0[static_cast<std::size_t>(here.states)], static_cast<R>(model.type),
                               here.SNodePrime(), here.BNode(), here.GNode(), here.DNodePrime(), slots);
        const R cdhat = here.mode >= 0 ? here.cd - here.gbd * d.delvbd + here.gmbs * d.delvbs +
                                             here.gm * d.delvgs + here.gds * d.delvds
                                       : here.cd - (here.gbd - here.gmbs) * d.delvbd - here.gm * d.delvgd +
                                             here.gds * d.delvds;
        const R cbhat = here.cbs + here.cbd + here.gbd * d.delvbd + here.gbs * d.delvbs;
        return tol.Reached(cdhat, here.cd) || tol.Exceeded(cbhat, here.cbs + here.cbd);
    });
}

// Where an evaluation's controlling voltages come from.
enum class FetBiasStart : std::uint8_t {
    SmallSignal, // state 0: the operating point of the small-signal pass
    InitTran,    // state 1: the first transient step
    Junction,    // the initial conditions (or the junction defaults)
    Off,         // all zero: an instance marked off
    Predict,     // the predictor over the last two steps, then limited
    Solution,    // the last solution, then limited
};

inline FetBiasStart FetChooseBiasStart(std::uint32_t mode, bool off) {
    if (mode & MODEINITSMSIG) return FetBiasStart::SmallSignal;
    if (mode & MODEINITTRAN) return FetBiasStart::InitTran;
    if ((mode & MODEINITJCT) && !off) return FetBiasStart::Junction;
    if ((mode & (MODEINITJCT | MODEINITFIX)) && off) return FetBiasStart::Off;
    if (mode & MODEINITPRED) return FetBiasStart::Predict;
    return FetBiasStart::Solution;
}

// Initial conditions that are all zero take the junction defaults (a gate just
// above threshold, 0.1 V on the drain) except in a transient from them.
inline bool FetJunctionDefaultsApply(std::uint32_t mode) {
    return (mode & (MODETRAN | MODEAC | MODEDCOP | MODEDCTRANCURVE | MODEUIC)) != MODEUIC;
}

// The predicted value of state slot k from the last two steps; state 0 takes
// the last step's value of it.
template <class T> class FetPredictor {
public:
    using R = typename T::Real;
    FetPredictor(CKTcircuit<T>* circuit, std::size_t first)
        : m_s0(circuit->states[0]), m_s1(circuit->states[1]), m_s2(circuit->states[2]), m_first(first),
          m_x(static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1])) {}

    R operator()(std::size_t k) const {
        m_s0[m_first + k] = m_s1[m_first + k];
        return (R(1) + m_x) * m_s1[m_first + k] - m_x * m_s2[m_first + k];
    }

private:
    std::vector<R>& m_s0;
    const std::vector<R>& m_s1;
    const std::vector<R>& m_s2;
    std::size_t m_first;
    R m_x;
};

// Limits the gate and drain voltages of a new iterate against the last one
// (vgsOld, vdsOld), through the gate-drain voltage when the last one ran in
// reverse.
template <class T>
inline void FetLimitGateDrain(std::uint8_t* check, typename T::Real& vgs, typename T::Real& vds,
                              typename T::Real vgsOld, typename T::Real vdsOld, typename T::Real von) {
    using R = typename T::Real;
    R vgd = vgs - vds;
    if (vdsOld >= R(0)) {
        vgs = DEVfetlim<T>(check, vgs, vgsOld, von);
        vds = DEVlimvds<T>(check, vgs - vgd, vdsOld);
    } else {
        vgd = DEVfetlim<T>(check, vgd, vgsOld - vdsOld, von);
        vds = -DEVlimvds<T>(check, -(vgs - vgd), -vdsOld);
        vgs = vgd + vds;
    }
}

// The channel's transconductances by mode: Gm and Gmbs in the drawn frame, and
// the sums that the drain-prime (reverse) or source-prime (forward) diagonal takes.
template <class R> struct FetChannelTerms { R Gm, Gmbs, FwdSum, RevSum; };

template <class R> inline FetChannelTerms<R> FetOrientChannel(bool forward, R gm, R gmbs) {
    if (forward) return {gm, gmbs, gm + gmbs, R(0)};
    const R Gm = -gm, Gmbs = -gmbs;
    return {Gm, Gmbs, R(0), -(Gm + Gmbs)};
}

// The substrate current's conductances by mode: it flows from the drain in
// forward mode and from the source in reverse.
template <class R> struct FetBodyCurrentTerms {
    R gbbdp, gbbsp, gbdpg, gbdpdp, gbdpb, gbdpsp, gbspg, gbspdp, gbspb, gbspsp;
};

// The terms of the side the substrate current flows from (drain in forward
// mode) into the bulk: its row by the gate, its own node, the bulk and the
// other side, and the bulk row by the two sides.
template <class R>
inline void FetBodyCurrentSide(R gbds, R gbgs, R gbbs, R& bulkFrom, R& bulkOther, R& g, R& own, R& b,
                               R& other) {
    bulkFrom = -gbds;
    bulkOther = gbds + gbgs + gbbs;
    g = gbgs;
    own = gbds;
    b = gbbs;
    other = -(g + own + b);
}

template <class R> inline FetBodyCurrentTerms<R> FetOrientBodyCurrent(bool forward, R gbds, R gbgs, R gbbs) {
    FetBodyCurrentTerms<R> t{};
    if (forward)
        FetBodyCurrentSide(gbds, gbgs, gbbs, t.gbbdp, t.gbbsp, t.gbdpg, t.gbdpdp, t.gbdpb, t.gbdpsp);
    else
        FetBodyCurrentSide(gbds, gbgs, gbbs, t.gbbsp, t.gbbdp, t.gbspg, t.gbspsp, t.gbspb, t.gbspdp);
    return t;
}

// The intrinsic capacitances (d charge of the first node / d voltage of the
// second, drawn frame) that the charge partition needs.
template <class R> struct FetIntrinsicCaps { R cggb, cgdb, cgsb, cbgb, cbdb, cbsb, cdgb, cddb, cdsb; };

// The capacitances of the intrinsic nodes g, d', s', b with the overlaps
// (cgdo, cgso, cgbo) and junctions (capbd, capbs), rows by the columns g, d',
// s' (a bulk column follows from a row's sum), oriented by mode and times
// `scale`: ag0 for a transient's companion conductances, omega for the
// small-signal susceptances.
template <class R> struct FetCapacitanceRows { R gg, gd, gs, dg, dd, ds, sg, sd, ss, bg, bd, bs; };

template <class R>
inline FetCapacitanceRows<R> FetCapacitances(bool forward, const FetIntrinsicCaps<R>& c, R cgdo, R cgso,
                                             R cgbo, R capbd, R capbs, R scale) {
    const R gg = (c.cggb + cgdo + cgso + cgbo) * scale, bg = (c.cbgb - cgbo) * scale;
    if (forward)
        return {gg,
                (c.cgdb - cgdo) * scale,
                (c.cgsb - cgso) * scale,
                (c.cdgb - cgdo) * scale,
                (c.cddb + capbd + cgdo) * scale,
                c.cdsb * scale,
                -(c.cggb + c.cbgb + c.cdgb + cgso) * scale,
                -(c.cgdb + c.cbdb + c.cddb) * scale,
                (capbs + cgso - (c.cgsb + c.cbsb + c.cdsb)) * scale,
                bg,
                (c.cbdb - capbd) * scale,
                (c.cbsb - capbs) * scale};
    return {gg,
            (c.cgsb - cgdo) * scale,
            (c.cgdb - cgso) * scale,
            -(c.cggb + c.cbgb + c.cdgb + cgdo) * scale,
            (capbd + cgdo - (c.cgsb + c.cbsb + c.cdsb)) * scale,
            -(c.cgdb + c.cbdb + c.cddb) * scale,
            (c.cdgb - cgso) * scale,
            c.cdsb * scale,
            (c.cddb + capbs + cgso) * scale,
            bg,
            (c.cbsb - capbd) * scale,
            (c.cbdb - capbs) * scale};
}

// The share of the channel charge the drain and source take (dxpart + sxpart
// = 1) and its derivatives by the terminal voltages, oriented by mode.
template <class R> struct FetChargePartition {
    R dxpart, sxpart;
    R ddxpart_dVd, ddxpart_dVg, ddxpart_dVs, ddxpart_dVb;
    R dsxpart_dVd, dsxpart_dVg, dsxpart_dVs, dsxpart_dVb;
};

// The partition of the charge-deficit model: the drain's share is qdrn/qcheq
// (with its derivatives), or fixed by xpart while the channel charge is below
// 1e-5 of the oxide's (coxWL).
template <class R>
inline FetChargePartition<R> FetPartitionCharge(bool forward, R qcheq, R qdrn, R coxWL, R xpart,
                                                const FetIntrinsicCaps<R>& c) {
    R f, fd = 0, fg = 0, fs = 0, fb = 0;
    if (std::fabs(qcheq) <= R(1e-5) * coxWL) {
        f = xpart < R(0.5) ? R(0.4) : xpart > R(0.5) ? R(0) : R(0.5);
    } else {
        f = qdrn / qcheq;
        const auto slope = [&](R a, R b) { return (a - f * (a + b)) / qcheq; };
        fd = slope(c.cddb, -(c.cgdb + c.cddb + c.cbdb));
        fg = slope(c.cdgb, -(c.cggb + c.cdgb + c.cbgb));
        fs = slope(c.cdsb, -(c.cgsb + c.cdsb + c.cbsb));
        fb = -(fd + fg + fs);
    }
    if (forward) return {f, R(1) - f, fd, fg, fs, fb, -fd, -fg, -fs, -fb};
    return {R(1) - f, f, -fs, -fg, -fd, -fb, fs, fg, fd, fb};
}

} // namespace tarvex
