// The Gummel-Poon transistor's parallel load. Each worker evaluates its share of
// the instances at the present iterate and queues the linearised companion
// model in its deferred stamp list; elements in a ground row or column are left
// out. Junction voltages are taken in NPN polarity (times the model's type);
// the 27 state entries per instance hold the limited voltages, the charges with
// their currents, the excess-phase current and the epi current. Values that the
// AC load, the probes and the listing read stay in the instance: conductances
// and equivalent currents include the multiplier m, cc and cb are per device.
// The load allocates nothing and takes no lock of its own; its steps are kept
// inside the load of one instance.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/paired_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/force_inline.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_load_math.h"
#include "engine/devices/bipolar/bjt/bjt_nodes.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Worst case of one instance is 34 pairs; its parasitic transistor adds 8, and
// the list is applied first when fewer than 47 entries are free.
constexpr std::size_t kMostStampsPerBjt = 43;
constexpr std::size_t kReserve = 46;

// Reports the instance as not converged; only the thread that raises the count
// from zero names it, so the record has one writer.
template <class T> void MarkNotConverged(CKTcircuit<T>* circuit, const BJTinstance<T>& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kBjtType);
}

// A field that a mode does not set keeps its zero, so an early return from ChooseVoltages also
// puts the remaining junctions at 0 V. vbx and vsubx feed charges alone and no diode; vbx has no
// state entry of its own and is formed again on each load.
template <class T> struct JunctionVoltages {
    using R = RealOf<T>;
    R vbe = 0, vbc = 0, vbcx = 0, vsub = 0, vsubx = 0, vbx = 0;
    std::uint8_t limited = 0;
};

// The junction voltages by mode, limited on ordinary iterations.
template <class T>
JunctionVoltages<T> ChooseVoltages(CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                                   const BJTinstance<T>& here, const BJTnodes& n, RealOf<T> vt) {
    using R = RealOf<T>;
    // The order of the branches matters, since mode bits combine. The small-signal pass, the first
    // transient load, the junction start and a device held off return before any limiting, so
    // limited stays 0 for them. The predictor and the ordinary iteration alone reach the limiter
    // below.
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = here.stateBase;
    const R type = static_cast<R>(model.type);
    const auto V = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
    const bool uicTran = (mode & MODETRAN) && (mode & MODEUIC);
    const bool xcjc2 = model.Given(kBjtXcjc2Given);
    // The extrinsic base-collector charge ends at the external collector when xcjc2 is given and
    // at the quasi node otherwise. StampCompanion makes the same choice for its matrix elements;
    // if the two differed, the charge would be evaluated at one voltage and stamped across
    // another.
    const auto vbxFromSolution = [&] { return type * (V(n.base) - V(xcjc2 ? n.col : n.quasi)); };
    JunctionVoltages<T> v;
    // The voltages of the last load are taken back from state 0 as they are. Limiting them again
    // could move the capacitances away from the operating point they are meant to describe.
    if (mode & MODEINITSMSIG) {
        v.vbe = s0[st + kBjtVbe];
        v.vbc = s0[st + kBjtVbc];
        v.vbcx = s0[st + kBjtVbcx];
        v.vsub = s0[st + kBjtVsub];
        v.vsubx = s0[st + kBjtVsubx];
        v.vbx = vbxFromSolution();
        return v;
    }
    // The first transient load starts from the accepted point in state 1. When the run begins from
    // given initial conditions, vbx follows from them as vbe - vce, and the substrate voltages
    // stay at zero.
    if (mode & MODEINITTRAN) {
        v.vbe = s1[st + kBjtVbe];
        v.vbc = s1[st + kBjtVbc];
        v.vbcx = s1[st + kBjtVbcx];
        if (uicTran) {
            v.vbx = type * (here.icVBE - here.icVCE);
        } else {
            v.vsub = s1[st + kBjtVsub];
            v.vsubx = s1[st + kBjtVsubx];
            v.vbx = vbxFromSolution();
        }
        return v;
    }
    // This must come before the general junction start, which would otherwise replace the initial
    // conditions. For example, icVBE 0.7 and icVCE 5 on an NPN give vbe 0.7 and vbc, vbcx and vbx
    // all -4.3.
    if ((mode & MODETRANOP) && (mode & MODEINITJCT) && (mode & MODEUIC)) {
        v.vbe = type * here.icVBE;
        v.vbc = v.vbcx = v.vbx = type * (here.icVBE - here.icVCE);
        return v;
    }
    // With no solution to go by, a device that is on starts with its base-emitter junction at the
    // critical voltage, scaled by the source factor, and vbcx in reverse; vbc stays 0. A critical
    // voltage of 0.7 and a factor of 0.5 give vbe 0.35. A device marked off starts with all
    // junctions at 0 V.
    if (mode & MODEINITJCT) {
        if (!here.Off()) {
            const R factor = static_cast<R>(circuit->sourceFactor);
            v.vbe = here.tVcritBE * factor;
            v.vbcx = R(-0.5) * here.tVcritBC * factor;
        }
        return v;
    }
    if ((mode & MODEINITFIX) && here.Off()) return v;
    if (mode & MODEINITPRED) {
        // Linear extrapolation through the last two accepted points, with r the ratio of the new
        // step to the previous one. For 0.70 V in state 1, 0.68 V in state 2 and r = 0.5 the
        // prediction is 1.5 x 0.70 - 0.5 x 0.68 = 0.71 V.
        const R r = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        const auto predict = [&](std::size_t k) {
            // Copying the accepted voltage into state 0 gives the limiter below its reference: it
            // compares the prediction with the last accepted point and not with what state 0 held
            // before.
            s0[st + k] = s1[st + k];
            return (R(1) + r) * s1[st + k] - r * s2[st + k];
        };
        v.vbe = predict(kBjtVbe);
        v.vbc = predict(kBjtVbc);
        v.vbcx = predict(kBjtVbcx);
        v.vsub = predict(kBjtVsub);
        v.vsubx = predict(kBjtVsubx);
    } else {
        v.vbe = type * (V(n.basePrime) - V(n.emitPrime));
        v.vbc = type * (V(n.basePrime) - V(n.quasi));
        v.vbcx = type * (V(n.basePrime) - V(n.colPrime));
        // A lateral device has its substrate junction between B' and S, a vertical one between S
        // and a collector node, so the polarity of vsub turns round. StampSubstrate relies on this
        // sign. The lateral form has no external part, and vsubx stays 0.
        if (model.lateral) {
            v.vsub = type * (V(n.basePrime) - V(n.subst));
        } else {
            v.vsub = type * (V(n.subst) - V(n.SubstrateCollector(model.extsub)));
            v.vsubx = type * (V(n.subst) - V(n.col));
        }
    }
    v.vbx = vbxFromSolution();

    std::uint8_t* flag = &v.limited;
    // Both base junctions may be limited twice, once for the ideal diode and once for the leakage
    // diode, whose emission coefficient and critical voltage differ. The second pass takes the
    // result of the first but compares it with the same stored voltage, so the step is held for
    // both exponentials.
    v.vbe = DEVpnjlim<T>(flag, v.vbe, s0[st + kBjtVbe], vt, here.tVcritBE);
    v.vbc = DEVpnjlim<T>(flag, v.vbc, s0[st + kBjtVbc], vt, here.tVcritBC);
    if (here.tIsc > R(0)) v.vbc = DEVpnjlim<T>(flag, v.vbc, s0[st + kBjtVbc], here.tNcVt, here.tVcritBCleak);
    if (here.tIse > R(0)) v.vbe = DEVpnjlim<T>(flag, v.vbe, s0[st + kBjtVbe], here.tNeVt, here.tVcritBEleak);
    if (here.tIss != R(0)) v.vsub = DEVpnjlim<T>(flag, v.vsub, s0[st + kBjtVsub], here.tNsVt, here.tVcritSub);
    // vbcx enters the epi equations alone, so it needs no limiting without rco. vbx and vsubx are
    // not limited at all, as they drive no exponential.
    if (model.rco != R(0)) v.vbcx = DEVpnjlim<T>(flag, v.vbcx, s0[st + kBjtVbcx], vt, here.tVcritBC);
    return v;
}

// The junction currents of one device with their conductances: base-emitter
// (ideal, and the leakage term with the reverse breakdown) and base-collector
// (ideal and leakage).
template <class R> struct JunctionCurrents { R cbe, gbe, cben, gben, cbc, gbc, cbcn, gbcn; };

// All results are scaled by area but not by m; StampCompanion applies m later. The ideal and
// leakage parts stay separate because the ideal ones also set the base charge, are divided by the
// current gains and drive the transit-time charges, while the leakage parts go straight into the
// base and collector currents.
template <class T>
TARVEX_FORCE_INLINE inline JunctionCurrents<RealOf<T>>
JunctionCurrentsAt(const BJTmodel<T>& model, const BJTinstance<T>& here, RealOf<T> vt, RealOf<T> gmax,
                   RealOf<T> vbe, RealOf<T> vbc) {
    using R = RealOf<T>;
    const R area = here.area;
    const auto [cbe, gbe] = BJTclampedDiode(area * here.tIbe, model.nf * vt, vbe, gmax, true);
    R cben = 0, gben = 0;
    if (area * here.tIse != R(0)) {
        const R nv = model.ne * vt;
        const R e = std::exp(vbe / nv);
        cben = area * here.tIse * (e - R(1));
        gben = area * here.tIse * e / nv;
    }
    // The breakdown current runs against the forward current, hence the minus sign, while its
    // conductance adds because the net current still rises with vbe. The slope argument is q / (n
    // k T) in 1/V, about 38.7 for nbvbe = 1 at 300 K.
    if (model.bvbe > R(0)) {
        const auto [ib, gb] =
            BJTbreakdownCurrent(model.bvbe, model.ibvbe,
                                R(junction_temperature::kCharge) /
                                    (model.nbvbe * R(junction_temperature::kBoltzmann) * here.temp),
                                vbe, gmax);
        cben -= ib;
        gben += gb;
    }

    const auto [cbc, gbc] = BJTclampedDiode(area * here.tIbc, model.nr * vt, vbc, gmax, true);
    R cbcn = 0, gbcn = 0;
    if (area * here.tIsc != R(0)) {
        const R nv = model.nc * vt;
        const R e = std::exp(vbc / nv);
        cbcn = area * here.tIsc * (e - R(1));
        gbcn = area * here.tIsc * e / nv;
    }
    return {cbe, gbe, cben, gben, cbc, gbc, cbcn, gbcn};
}

// The forward current delayed by the excess phase (Weil's approximation,
// integrated backward-Euler): the delayed part cc0 and the present part cex with
// its conductance gex; without excess phase cex, gex are cbe, gbe.
template <class R> struct ExcessPhase { R cc0, cex, gex; };

// cc0 and the stored state are already divided by qb; cex and gex are not, and LoadInstance
// divides them. Without a transient or AC mode, or with a zero excess phase, cc0 is 0 and the
// whole current counts as present.
template <class T>
TARVEX_FORCE_INLINE inline ExcessPhase<RealOf<T>> ExcessPhaseOf(CKTcircuit<T>* circuit,
                                                                const BJTmodel<T>& model, std::size_t st,
                                                                RealOf<T> cbe, RealOf<T> gbe, RealOf<T> qb) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    R cc0 = 0, cex = cbe, gex = gbe;
    const R td = model.excessPhase;
    if ((mode & (MODETRAN | MODEAC)) && td != R(0)) {
        std::vector<R>& s0 = circuit->states[0];
        std::vector<R>& s1 = circuit->states[1];
        std::vector<R>& s2 = circuit->states[2];
        const R delta = static_cast<R>(circuit->CKTdelta);
        const R ratio = delta / static_cast<R>(circuit->CKTdeltaOld[1]);
        // With delta equal to td, a2 = 3, a1 = 3 and denom = 7, so 3/7 of the current acts at once
        // and the history supplies the rest. a1 is overwritten in the line after a2, so a2 has to
        // be formed from the plain ratio first.
        R a1 = delta / td;
        const R a2 = R(3) * a1;
        a1 = a2 * a1;
        const R denom = R(1) + a1 + a2;
        const R a3 = a1 / denom;
        // Both history points are set to the present current, as if it had flowed for ever. In a
        // steady state the weights add up to (1 + a2 + a1) / denom = 1, so the delay leaves a
        // constant current unchanged.
        if (mode & MODEINITTRAN) {
            s1[st + kBjtCexbc] = cbe / qb;
            s2[st + kBjtCexbc] = s1[st + kBjtCexbc];
        }
        cc0 = (s1[st + kBjtCexbc] * (R(1) + ratio + a2) - s2[st + kBjtCexbc] * ratio) / denom;
        cex = cbe * a3;
        gex = gbe * a3;
        // The sum of the delayed and the present part becomes the history for the following time
        // steps, once the states have moved on.
        s0[st + kBjtCexbc] = cc0 + cex / qb;
    }
    return {cc0, cex, gex};
}

// The conductance of the base resistance with current crowding (0 without a resistance).
template <class T>
TARVEX_FORCE_INLINE inline RealOf<T> BaseConductance(const BJTmodel<T>& model, const BJTinstance<T>& here,
                                                     RealOf<T> cb, RealOf<T> qb) {
    using R = RealOf<T>;
    // rbpr is the part of the resistance that stays at high current and rbpi the part that
    // shrinks. The result is for one device, without m.
    const R area = here.area;
    const R rbpr = here.tRbm / area;
    const R rbpi = here.tRb / area - rbpr;
    R rx;
    // Without irb the variable part falls with the base charge. With tRb 100, tRbm 10, area 1 and
    // qb 2 the resistance is 10 + 90 / 2 = 55 ohm and the conductance about 0.018 S.
    if (model.irb * area == R(0)) {
        rx = rbpr + rbpi / qb;
    } else {
        // The floor keeps the square root real and the divisors nonzero when the base current is
        // zero or negative. For small z, u is near 3 sqrt(z) and the last term tends to rbpi,
        // giving the full resistance; for large z, u approaches pi/2, the tangent grows without
        // bound and rbpr alone remains.
        const R z = std::max(cb / (model.irb * area), R(1e-9));
        const R u = (std::sqrt(R(1) + R(14.59025) * z) - R(1)) / (R(2.4317) * std::sqrt(z));
        const R t = std::tan(u);
        rx = rbpr + R(3) * rbpi * (t - u) / (u * t * t);
    }
    return rx != R(0) ? R(1) / rx : R(0);
}

// The capacitances of one device at the present voltages; the charges go to
// state 0 and the capacitances also to the instance. geqcb is the transit-time
// charge's derivative in vbc, before integration.
template <class R> struct Capacitances { R capbe, capbc, capbx, capsub, capsubx, capepi, capepix, geqcb; };

template <class T>
TARVEX_FORCE_INLINE inline Capacitances<RealOf<T>>
CapacitancesAt(CKTcircuit<T>* circuit, const BJTmodel<T>& model, BJTinstance<T>& here,
               const JunctionVoltages<T>& v, const JunctionCurrents<RealOf<T>>& j,
               const BJTbaseCharge<RealOf<T>>& q, const BJTepi<RealOf<T>>& epi) {
    using R = RealOf<T>;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.stateBase;
    const R area = here.area;
    const R vbe = v.vbe, vbc = v.vbc;
    const R cbe = j.cbe, gbe = j.gbe;
    const R qb = q.qb;
    R geqcb = 0;
    R cbeq = cbe, gbeq = gbe;
    // Under reverse or zero bias, or without tf, cbeq and gbeq keep the plain diode values and
    // geqcb stays 0, so the diffusion charge then has no slope in vbc.
    if (model.tf != R(0) && vbe > R(0)) {
        R argtf = 0, arg2 = 0, arg3 = 0;
        if (model.xtf != R(0)) {
            argtf = model.xtf;
            if (model.vtfFactor != R(0)) argtf *= std::exp(vbc * model.vtfFactor);
            arg2 = argtf;
            if (model.itf * area != R(0)) {
                // w is the share of the current against the itf knee. The factor 3 - 2w comes from
                // differentiating cbe w^2 with respect to cbe. At cbe = itf x area, w is 0.5, so
                // argtf is a quarter of its former value and arg2 is half of it.
                const R w = cbe / (cbe + model.itf * area);
                argtf = argtf * w * w;
                arg2 = argtf * (R(3) - R(2) * w);
            }
            arg3 = cbe * argtf * model.vtfFactor;
        }
        cbeq = cbe * (R(1) + argtf) / qb;
        // This is the quotient rule on cbe (1 + argtf) / qb, since qb also depends on vbe. geqcb
        // is the same charge differentiated by vbc, through qb and through the vtf exponential;
        // the charge lies across base and emitter but is partly controlled by the collector.
        gbeq = (gbe * (R(1) + arg2) - cbeq * q.dqbdve) / qb;
        geqcb = model.tf * (arg3 - cbeq * q.dqbdvc) / qb;
    }
    const auto be = BJTdepletion(area * here.tCje, here.tVje, model.mje, here.tFcVje, here.tBEdepInt,
                                 model.fcBE1, model.fcBE2, vbe);
    const R capbe = model.tf * gbeq + be.second;
    s0[st + kBjtQbe] = model.tf * cbeq + be.first;
    // The zero-bias capacitance is split by xcjc: 2 pF with xcjc 0.75 puts 1.5 pF inside, at vbc,
    // and 0.5 pF outside, at vbx. Both parts use the same potential, grading and forward-bias
    // constants, and the transit-time charge joins the inner part alone.
    const R czbc = area * here.tCjc;
    const auto bc = BJTdepletion(czbc * model.xcjc, here.tVjc, model.mjc, here.tFcVjc, here.tBCdepInt,
                                 model.fcBC1, model.fcBC2, vbc);
    const R capbc = model.tr * j.gbc + bc.second;
    s0[st + kBjtQbc] = model.tr * j.cbc + bc.first;
    const auto bx = BJTdepletion(czbc * (R(1) - model.xcjc), here.tVjc, model.mjc, here.tFcVjc,
                                 here.tBCdepInt, model.fcBC1, model.fcBC2, v.vbx);
    const R capbx = bx.second;
    s0[st + kBjtQbx] = bx.first;
    const auto sub = BJTsubstrateCharge(area * model.cjs * model.xcjs, model.vjs, model.mjs, v.vsub);
    const R capsub = sub.second;
    s0[st + kBjtQsub] = sub.first;
    R capsubx = 0;
    // The part of the substrate charge at the external collector exists when xcjs was given.
    // Otherwise its state entry is left as it was and the capacitance is 0, which matches the
    // split test in IntegrateCharges.
    if (model.Given(kBjtXcjsGiven)) {
        const auto subx =
            BJTsubstrateCharge(area * model.cjs * (R(1) - model.xcjs), model.vjs, model.mjs, v.vsubx);
        capsubx = subx.second;
        s0[st + kBjtQsubx] = subx.first;
    }
    R capepi = 0, capepix = 0;
    // capepi and capepix are the slopes of the two epi charges in vbc and vbcx. Both need the epi
    // record that LoadInstance fills when rco is set, so without rco the zeros stand and the
    // divisions by kbc and kbcx are not reached.
    if (model.rco != R(0)) {
        const R qco = area * model.qco;
        s0[st + kBjtQepi] = qco * (epi.kbc - R(1) - here.tGamma / R(2));
        s0[st + kBjtQepix] = qco * (epi.kbcx - R(1) - here.tGamma / R(2));
        capepi = epi.pbc * qco * here.tQoverKT / (R(2) * epi.kbc);
        capepix = epi.pbcx * qco * here.tQoverKT / (R(2) * epi.kbcx);
    }
    // The capacitances are kept for one device, without m, unlike the conductances that
    // StampCompanion stores next to them.
    here.capepi = capepi;
    here.capepix = capepix;
    here.capbe = capbe;
    here.capbc = capbc;
    here.capsub = capsub;
    here.capsubx = capsubx;
    here.capbx = capbx;
    return {capbe, capbc, capbx, capsub, capsubx, capepi, capepix, geqcb};
}

// The terminal currents and junction conductances of one device, before the charges'.
template <class R> struct DeviceCurrents { R cc, cb, gpi, gmu; };

// The integrated charges' companions: conductances and, where this load
// integrated them, the charge currents.
template <class R> struct ChargeCompanions {
    R geqcb = 0, gcsub = 0, gcsubx = 0, geqbx = 0, gq1 = 0, gq2 = 0, cqepi = 0, cqepix = 0;
    // The substrate and extrinsic charge currents are read only where this load
    // integrated them: elsewhere their entries may still hold the capacitances
    // of a small-signal pass, which are no currents.
    R cqsub = 0, cqsubx = 0, cqbx = 0;
};

// The charges' integration: the base-emitter and base-collector (and epi)
// charges join the device currents d, the substrate and extrinsic ones stay
// apart.
template <class T>
TARVEX_FORCE_INLINE inline ChargeCompanions<RealOf<T>>
IntegrateCharges(CKTcircuit<T>* circuit, const BJTmodel<T>& model, const BJTinstance<T>& here,
                 const Capacitances<RealOf<T>>& c, DeviceCurrents<RealOf<T>>& d) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.stateBase;
    const int ist = static_cast<int>(st);
    const bool split = model.Given(kBjtXcjsGiven);
    ChargeCompanions<R> k;
    k.geqcb = c.geqcb;
    // An operating point started from initial conditions forms no charge currents: CapacitancesAt
    // has written the charges to state 0 and they stay there as they are.
    if (!((mode & MODETRANOP) && (mode & MODEUIC))) {
        // On the first transient load the previous charges are set equal to the present ones,
        // before any integration. The charge difference is then zero and no false current pulse
        // appears at the start.
        if (mode & MODEINITTRAN) {
            for (const std::size_t s : {kBjtQbe, kBjtQbc, kBjtQbx, kBjtQsub, kBjtQsubx, kBjtQepi, kBjtQepix})
                s1[st + s] = s0[st + s];
        }
        R geqbe = 0, geqbc = 0;
        NIintegrateGeq(circuit, &geqbe, ist + int(kBjtQbe), c.capbe);
        NIintegrateGeq(circuit, &geqbc, ist + int(kBjtQbc), c.capbc);
        if (model.rco != R(0)) {
            NIintegrateGeq(circuit, &k.gq1, ist + int(kBjtQepi), c.capepi);
            NIintegrateGeq(circuit, &k.gq2, ist + int(kBjtQepix), c.capepix);
            // The epi charge currents travel in k and are stamped by StampEpi between their own
            // nodes. They are not added to cc or cb.
            k.cqepi = s0[st + kBjtCqepi];
            k.cqepix = s0[st + kBjtCqepix];
        }
        // The integration coefficient turns the charge slope into a conductance. With backward
        // Euler it is 1 / delta, so 1 pF over a step of 1 ns gives 1 mS.
        k.geqcb *= static_cast<R>(circuit->CKTag[0]);
        d.gpi += geqbe;
        d.gmu += geqbc;
        // Both charge currents enter through the base, and the base-collector one leaves through
        // the collector, so cb gains it and cc loses it. From here on d is no longer the static
        // current, which is why LoadInstance works out the base resistance before this call.
        d.cb += s0[st + kBjtCqbe] + s0[st + kBjtCqbc];
        d.cc -= s0[st + kBjtCqbc];
        // The new charge currents are copied back as well, after integration, because the
        // trapezoidal rule reads the previous current at the next step.
        if (mode & MODEINITTRAN) {
            for (const std::size_t s : {kBjtCqbe, kBjtCqbc, kBjtCqepi, kBjtCqepix})
                s1[st + s] = s0[st + s];
        }
    }
    // The substrate and extrinsic charges are integrated in transient and AC modes alone. In other
    // modes their conductances and currents in k stay zero, and the stamps then add nothing for
    // them.
    if (mode & (MODETRAN | MODEAC)) {
        NIintegrateGeq(circuit, &k.gcsub, ist + int(kBjtQsub), c.capsub);
        if (split) NIintegrateGeq(circuit, &k.gcsubx, ist + int(kBjtQsubx), c.capsubx);
        NIintegrateGeq(circuit, &k.geqbx, ist + int(kBjtQbx), c.capbx);
        if (mode & MODEINITTRAN) {
            for (const std::size_t s : {kBjtCqbx, kBjtCqsub, kBjtCqsubx})
                s1[st + s] = s0[st + s];
        }
        k.cqsub = s0[st + kBjtCqsub];
        k.cqsubx = split ? s0[st + kBjtCqsubx] : R(0);
        k.cqbx = s0[st + kBjtCqbx];
    }
    return k;
}

// The small-signal pass wants the capacitances only: it stamps nothing.
template <class T>
TARVEX_FORCE_INLINE inline void StoreCapacitances(CKTcircuit<T>* circuit, const BJTinstance<T>& here,
                                                  const Capacitances<RealOf<T>>& c) {
    // The entries that hold charge currents in a transient hold capacitances after this pass, and
    // the excess-phase entry holds the vbc slope of the transit-time charge. Code that reads these
    // entries has to know which kind of load wrote them last.
    std::vector<RealOf<T>>& s0 = circuit->states[0];
    const std::size_t st = here.stateBase;
    s0[st + kBjtCqbe] = c.capbe;
    s0[st + kBjtCqbc] = c.capbc;
    s0[st + kBjtCqsub] = c.capsub;
    s0[st + kBjtCqsubx] = c.capsubx;
    s0[st + kBjtCqbx] = c.capbx;
    s0[st + kBjtCexbc] = c.geqcb;
    s0[st + kBjtCqepi] = c.capepi;
    s0[st + kBjtCqepix] = c.capepix;
}

// Base-collector avalanche multiplication of the collector current cc.
template <class T>
TARVEX_FORCE_INLINE inline void StampAvalanche(PairedStamps<T>& p, std::vector<RealOf<T>>& rhs,
                                               const BJTmodel<T>& model, BJTinstance<T>& here,
                                               const BJTnodes& n, RealOf<T> cc, RealOf<T> gm, RealOf<T> go,
                                               RealOf<T> gmu, RealOf<T> vbe, RealOf<T> vbc) {
    using R = RealOf<T>;
    // Multiplication needs a reverse-biased collector junction. The stored values are cleared so
    // that none from an earlier iteration remains in the instance.
    if (vbc >= R(0)) {
        here.ceqav = here.gmav = here.gbcav = 0;
        return;
    }
    const R type = static_cast<R>(model.type);
    const R m = here.m;
    constexpr double kCap = 0.9999999;
    const R x = -vbc / here.tBvcbo;
    // The cap keeps the power below 1 and M finite at and beyond breakdown. With BVcbo 50 V, vbc
    // -25 V and an exponent of 3, x is 0.5 and M = 1 / (1 - 0.125), about 1.14, so some 14 % of cc
    // is added. Above the cap M is constant, so its slope is taken as 0.
    const R xc = std::min(x, R(kCap));
    const R mult = R(1) / (R(1) - std::pow(xc, model.nbvcbo));
    // The slopes of cc (M - 1): g1 = d/dvbe and g2 = -d/dvbc, where cc moves as its
    // companion says (gm + go in vbe, -(go + gmu) in vbc) and M, below the cap, by
    // dM/dvbc = -n x^(n-1) M^2 / BVcbo. Without the steep rise of M near breakdown
    // the Newton iteration loses its way (a sweep into avalanche failed at every
    // point), and the small-signal load, which stamps these slopes, is off.
    const R dmult =
        x <= R(kCap) ? model.nbvcbo * std::pow(xc, model.nbvcbo - R(1)) * mult * mult / here.tBvcbo : R(0);
    const R g2 = (mult - R(1)) * (go + gmu) + cc * dmult;
    const R g1 = (gm + go) * (mult - R(1));
    // The companion current is the value at this iterate minus its linear part: the slope in vbe
    // is g1 and the slope in vbc is -g2, hence the signs.
    const R iav = type * (cc * (mult - R(1)) + g2 * vbc - g1 * vbe);
    here.gmav = m * g1;
    here.gbcav = m * g2;
    here.ceqav = m * iav;
    // The current flows from the quasi node into B', so the second row is the negative of the
    // first. Each row adds up to zero, which keeps the stamp independent of the choice of
    // reference node.
    p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, here.gmav - here.gbcav);
    p.M(n.quasi, n.emitPrime, here.quasiEmitPrimePtr, -here.gmav);
    p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, here.gbcav - here.gmav);
    p.M(n.basePrime, n.emitPrime, here.basePrimeEmitPrimePtr, here.gmav);
    p.M(n.quasi, n.quasi, here.quasiQuasiPtr, here.gbcav);
    p.M(n.basePrime, n.quasi, here.basePrimeQuasiPtr, -here.gbcav);
    p.Rhs(rhs, n.quasi, -here.ceqav);
    p.Rhs(rhs, n.basePrime, here.ceqav);
}

// The substrate junction: its diode (isub, gdsub) and charge, between S and B'
// (lateral) or the collector node the substrate connects to; with xcjs, the
// part of the charge at the external collector.
template <class T>
TARVEX_FORCE_INLINE inline void
StampSubstrate(PairedStamps<T>& p, std::vector<RealOf<T>>& rhs, const BJTmodel<T>& model,
               BJTinstance<T>& here, const BJTnodes& n, RealOf<T> gmin, RealOf<T> isub, RealOf<T> gdsub,
               const JunctionVoltages<T>& v, const ChargeCompanions<RealOf<T>>& k) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    const R m = here.m;
    const R vsub = v.vsub, vsubx = v.vsubx;
    // gmin is added to the conductance without m, and it has no term in ceqsub: a linear
    // conductance through the origin needs no companion current.
    here.ceqsub = m * type * ((isub - gdsub * vsub) + k.cqsub - k.gcsub * vsub);
    here.gsub = gmin + m * (gdsub + k.gcsub);
    const R ceq = here.ceqsub, g = here.gsub;
    // vsub is taken from B' to S here, so the current leaves B' and enters S. In the vertical case
    // below it leaves S, and the right-hand sides change sign with it. substConSubstPtr and
    // substSubstConPtr belong to whichever node the substrate junction ends at.
    if (model.lateral) {
        p.Rhs(rhs, n.basePrime, -ceq);
        p.Rhs(rhs, n.subst, ceq);
        p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, g);
        p.M(n.subst, n.subst, here.substSubstPtr, g);
        p.M(n.basePrime, n.subst, here.substConSubstPtr, -g);
        p.M(n.subst, n.basePrime, here.substSubstConPtr, -g);
        return;
    }
    // The node x and the diagonal element chosen below must follow the same extsub value: 0 is the
    // quasi node, 1 the inner collector and any other value the external collector.
    const std::int32_t x = n.SubstrateCollector(model.extsub);
    p.Rhs(rhs, x, ceq);
    p.Rhs(rhs, n.subst, -ceq);
    p.M(x, x,
        model.extsub == 0   ? here.quasiQuasiPtr
        : model.extsub == 1 ? here.colPrimeColPrimePtr
                            : here.colColPtr,
        g);
    p.M(n.subst, n.subst, here.substSubstPtr, g);
    p.M(x, n.subst, here.substConSubstPtr, -g);
    p.M(n.subst, x, here.substSubstConPtr, -g);
    // The external part is a pure charge, with neither a diode nor gmin, always at the external
    // collector whatever extsub says.
    if (model.Given(kBjtXcjsGiven)) {
        here.ceqsubx = m * type * (k.cqsubx - k.gcsubx * vsubx);
        here.gsubx = m * k.gcsubx;
        const R cx = here.ceqsubx, gxs = here.gsubx;
        p.Rhs(rhs, n.col, cx);
        p.Rhs(rhs, n.subst, -cx);
        p.M(n.col, n.col, here.colColPtr, gxs);
        p.M(n.subst, n.subst, here.substSubstPtr, gxs);
        p.M(n.col, n.subst, here.colSubstPtr, -gxs);
        p.M(n.subst, n.col, here.substColPtr, -gxs);
    }
}

// The epi resistance with a gmin conductance in parallel, and its charges.
template <class T>
TARVEX_FORCE_INLINE inline void StampEpi(PairedStamps<T>& p, std::vector<RealOf<T>>& rhs,
                                         const BJTmodel<T>& model, BJTinstance<T>& here, const BJTnodes& n,
                                         RealOf<T> gmin, const BJTepi<RealOf<T>>& epi,
                                         const JunctionVoltages<T>& v, const ChargeCompanions<RealOf<T>>& k) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    const R m = here.m;
    const R vbc = v.vbc, vbcx = v.vbcx;
    // The epi current runs from C' to the quasi node and depends on both vbc and vbcx, so each
    // voltage has its own conductance and both are subtracted from the companion current.
    here.ceqepi = m * type * (epi.iepi - epi.giepi * vbc - epi.giepix * vbcx);
    here.gepi = m * epi.giepi;
    here.gepix = m * epi.giepix;
    const R gi = here.gepi, gix = here.gepix;
    p.Rhs(rhs, n.colPrime, -here.ceqepi);
    p.Rhs(rhs, n.quasi, here.ceqepi);
    // In terms of nodes, B' takes gi + gix, C' takes -gix and the quasi node -gi, with gmin lying
    // between C' and the quasi node. The first row therefore adds up to zero, and the quasi row is
    // its negative.
    p.M(n.colPrime, n.basePrime, here.colPrimeBasePrimePtr, gi + gix);
    p.M(n.colPrime, n.colPrime, here.colPrimeColPrimePtr, gmin - gix);
    p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, -(gi + gix));
    p.M(n.quasi, n.colPrime, here.quasiColPrimePtr, gix - gmin);
    p.M(n.quasi, n.quasi, here.quasiQuasiPtr, gi + gmin);
    p.M(n.colPrime, n.quasi, here.colPrimeQuasiPtr, -(gi + gmin));
    // Without qco there are no charges to stamp. Otherwise one charge lies between B' and the
    // quasi node, driven by vbc, and the other between B' and C', driven by vbcx.
    if (model.qco == R(0)) return;
    here.ceqqepi = m * type * (k.cqepi - k.gq1 * vbc);
    here.gqepi = m * k.gq1;
    here.ceqqepix = m * type * (k.cqepix - k.gq2 * vbcx);
    here.gqepix = m * k.gq2;
    p.Rhs(rhs, n.quasi, here.ceqqepi);
    p.Rhs(rhs, n.basePrime, -here.ceqqepi);
    p.M(n.quasi, n.quasi, here.quasiQuasiPtr, here.gqepi);
    p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, here.gqepi);
    p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, -here.gqepi);
    p.M(n.basePrime, n.quasi, here.basePrimeQuasiPtr, -here.gqepi);
    p.Rhs(rhs, n.colPrime, here.ceqqepix);
    p.Rhs(rhs, n.basePrime, -here.ceqqepix);
    p.M(n.colPrime, n.colPrime, here.colPrimeColPrimePtr, here.gqepix);
    p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, here.gqepix);
    p.M(n.colPrime, n.basePrime, here.colPrimeBasePrimePtr, -here.gqepix);
    p.M(n.basePrime, n.colPrime, here.basePrimeColPrimePtr, -here.gqepix);
}

// The main companion model, collector resistance first, times m; then what the
// AC load, the probes and the listing read.
template <class T>
TARVEX_FORCE_INLINE inline void
StampCompanion(PairedStamps<T>& p, std::vector<RealOf<T>>& rhs, const BJTmodel<T>& model,
               BJTinstance<T>& here, const BJTnodes& n, RealOf<T> gmin, const JunctionVoltages<T>& v,
               const DeviceCurrents<RealOf<T>>& d, const ChargeCompanions<RealOf<T>>& k, RealOf<T> gm,
               RealOf<T> go, RealOf<T> gx) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    const R area = here.area;
    const R m = here.m;
    const R vbe = v.vbe, vbc = v.vbc, vbx = v.vbx;
    const R cc = d.cc, cb = d.cb;
    R gpi = d.gpi, gmu = d.gmu;
    R geqbx = k.geqbx, geqcb = k.geqcb;
    R gepr = area * here.tGe;
    // The collector conductance carries m from the start and is stamped before the scaling block,
    // so it must not be scaled there again; the emitter conductance gets its m in that block.
    const R gcpr = area * m * here.tGc;
    R ceqbx = type * (k.cqbx - geqbx * vbx);
    // The equivalent currents are formed while currents and conductances are still per device,
    // then all are scaled once. The terms in go and geqcb appear because the collector current and
    // the transit-time charge also follow vbc.
    R ceqbe = type * (cc + cb - vbe * (gm + go + gpi) + vbc * (go - geqcb));
    R ceqbc = type * (-cc + vbe * (gm + go) - vbc * (gmu + go));
    p.M(n.col, n.col, here.colColPtr, gcpr);
    p.M(n.colPrime, n.colPrime, here.colPrimeColPrimePtr, gcpr);
    p.M(n.colPrime, n.col, here.colPrimeColPtr, -gcpr);
    p.M(n.col, n.colPrime, here.colColPrimePtr, -gcpr);
    if (m != R(1)) {
        ceqbx *= m;
        ceqbc *= m;
        ceqbe *= m;
        gepr *= m;
        geqbx *= m;
        geqcb *= m;
        gm *= m;
        gmu *= m;
        go *= m;
        gpi *= m;
        gx *= m;
    }
    // gmin is added after the scaling, so an instance with m = 10 gets the same gmin across each
    // junction as one with m = 1.
    const R gpiT = gpi + gmin;
    const R gmuT = gmu + gmin;
    // The four elements of the extrinsic charge follow the node picked here, the same one
    // ChooseVoltages used for vbx.
    const bool xcjc2 = model.Given(kBjtXcjc2Given);
    const std::int32_t y = xcjc2 ? n.col : n.quasi;
    R* const yy = xcjc2 ? here.colColPtr : here.quasiQuasiPtr;
    R* const by = xcjc2 ? here.baseColPtr : here.baseQuasiPtr;
    R* const yb = xcjc2 ? here.colBasePtr : here.quasiBasePtr;
    p.Rhs(rhs, n.base, -ceqbx);
    p.Rhs(rhs, n.quasi, ceqbc);
    p.Rhs(rhs, y, ceqbx);
    p.M(y, y, yy, geqbx);
    p.M(n.base, y, by, -geqbx);
    p.M(y, n.base, yb, -geqbx);
    p.Rhs(rhs, n.basePrime, -(ceqbe + ceqbc));
    p.Rhs(rhs, n.emitPrime, ceqbe);
    p.M(n.base, n.base, here.baseBasePtr, gx + geqbx);
    p.M(n.emit, n.emit, here.emitEmitPtr, gepr);
    p.M(n.quasi, n.quasi, here.quasiQuasiPtr, go + gmuT);
    p.M(n.basePrime, n.basePrime, here.basePrimeBasePrimePtr, gx + gpiT + gmuT + geqcb);
    p.M(n.emitPrime, n.emitPrime, here.emitPrimeEmitPrimePtr, gpiT + gepr + gm + go);
    p.M(n.base, n.basePrime, here.baseBasePrimePtr, -gx);
    p.M(n.basePrime, n.base, here.basePrimeBasePtr, -gx);
    p.M(n.emit, n.emitPrime, here.emitEmitPrimePtr, -gepr);
    p.M(n.emitPrime, n.emit, here.emitPrimeEmitPtr, -gepr);
    p.M(n.quasi, n.basePrime, here.quasiBasePrimePtr, gm - gmuT);
    p.M(n.quasi, n.emitPrime, here.quasiEmitPrimePtr, -(gm + go));
    // geqcb appears in the B' and E' rows but in the columns of B' and the quasi node: the charge
    // current flows from base to emitter while vbc controls it. This makes the matrix unsymmetric.
    p.M(n.basePrime, n.quasi, here.basePrimeQuasiPtr, -(gmuT + geqcb));
    p.M(n.basePrime, n.emitPrime, here.basePrimeEmitPrimePtr, -gpiT);
    p.M(n.emitPrime, n.quasi, here.emitPrimeQuasiPtr, geqcb - go);
    p.M(n.emitPrime, n.basePrime, here.emitPrimeBasePrimePtr, -(gpiT + gm + geqcb));
    // The avalanche, substrate and epi stamps share this p and do not flush it themselves. This
    // call therefore has to come after them and after the last entry above.
    p.Flush();

    // These values include m, and gpi and gmu include gmin as well. cc and cb below are for one
    // device and contain the charge currents when this load integrated them.
    here.ceqbx = ceqbx;
    here.ceqbc = ceqbc;
    here.ceqbe = ceqbe;
    here.gepr = gepr;
    here.geqbx = geqbx;
    here.geqcb = geqcb;
    here.gm = gm;
    here.go = go;
    here.gx = gx;
    here.gpi = gpiT;
    here.gmu = gmuT;
    here.cc = cc;
    here.cb = cb;
}

// One instance: the junction voltages, the device's currents, charges and
// their integration, the state, then the avalanche, substrate, epi and main
// companion stamps, and the parasitic substrate transistor.
template <class T>
void LoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const BJTmodel<T>& model,
                  BJTinstance<T>& here) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.stateBase;
    const BJTnodes n = BJTnodesOf(here);
    const R gmax = static_cast<R>(circuit->CKTgmax);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R area = here.area;

    here.limited = 0;
    // The thermal voltage follows the instance's own temperature, about 25.9 mV at 300.15 K.
    const R vt = here.temp * R(junction_temperature::kBoltzmannOverCharge);
    const JunctionVoltages<T> v = ChooseVoltages(circuit, model, here, n, vt);
    here.limited = v.limited;
    const R vbe = v.vbe, vbc = v.vbc, vbcx = v.vbcx, vsub = v.vsub, vsubx = v.vsubx;

    const JunctionCurrents<R> j = JunctionCurrentsAt(model, here, vt, gmax, vbe, vbc);
    // The junction currents already include area, so the inverse knee currents are divided by it:
    // with area 2 the knee lies at twice the current.
    const BJTbaseCharge<R> q = BJTbaseChargeOf(here.tInvIkf / area, model.invIkr / area, here.tInvVaf,
                                               here.tInvVar, model.nk, j.cbe, j.gbe, j.cbc, j.gbc, vbe, vbc);
    const R qb = q.qb;
    const ExcessPhase<R> x = ExcessPhaseOf(circuit, model, st, j.cbe, j.gbe, qb);

    // Without excess phase cc is (cbe - cbc) / qb less the base-collector recombination and
    // leakage terms, which appear again in cb with the opposite sign. The fields are cc, cb, gpi
    // and gmu, in that order.
    DeviceCurrents<R> d{x.cc0 + (x.cex - j.cbc) / qb - j.cbc / here.tBR - j.cbcn,
                        j.cbe / here.tBF + j.cben + j.cbc / here.tBR + j.cbcn, j.gbe / here.tBF + j.gben,
                        j.gbc / here.tBR + j.gbcn};
    const R gx = BaseConductance(model, here, d.cb, qb);

    R isub = 0, gdsub = 0;
    if (here.tIss != R(0)) {
        const auto diode = BJTclampedDiode(here.tIss, here.tNsVt, vsub, gmax, false);
        isub = diode.first;
        gdsub = diode.second;
    }
    here.isub = isub;

    // The epi (quasi-saturation) current.
    BJTepi<R> epi{};
    // Without rco the record stays zero, the epi state entries are not written and StampEpi is not
    // called.
    if (model.rco != R(0)) {
        epi = BJTepiOf(here.tGamma, here.tQoverKT, here.tRco, here.tVo, here.tQuasiFactor, area, vbc, vbcx);
        s0[st + kBjtIepi] = epi.iepi;
        s0[st + kBjtGiepi] = epi.giepi;
        s0[st + kBjtGiepix] = epi.giepix;
    }

    ChargeCompanions<R> k;
    // An ordinary DC iteration needs no charges, so k keeps its zeros and the stamps below reduce
    // to the static model.
    if ((mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || ((mode & MODETRANOP) && (mode & MODEUIC))) {
        const Capacitances<R> c = CapacitancesAt(circuit, model, here, v, j, q, epi);
        // The small-signal pass ends here. The conductances that the last ordinary load left in
        // the instance stay valid for it, and the parasitic transistor still has to be loaded for
        // its own part.
        if (mode & MODEINITSMSIG) {
            StoreCapacitances(circuit, here, c);
            if (here.parasitic) BJTparasiticLoad(circuit, model, *here.parasitic, stamps);
            return;
        }
        k = IntegrateCharges(circuit, model, here, c, d);
    }

    // A limited step is not converged, except for an instance held off.
    if (v.limited && !((mode & MODEINITFIX) && here.Off())) MarkNotConverged(circuit, here);

    // Output and transconductance; state.
    const R go = (j.gbc + (x.cex - j.cbc) * q.dqbdvc / qb) / qb;
    // go is the slope in the collector-emitter voltage, and the full slope in vbe at fixed vbc is
    // gm + go, so go is subtracted here. The delayed part cc0 comes from earlier time points and
    // has no slope.
    const R gm = (x.gex - (x.cex - j.cbc) * q.dqbdve / qb) / qb - go;
    // The limited voltages are stored, not the raw ones of the solution, because the currents were
    // evaluated there and the next iteration's limiter measures its step from them.
    s0[st + kBjtVbe] = vbe;
    s0[st + kBjtVbc] = vbc;
    s0[st + kBjtVbcx] = vbcx;
    s0[st + kBjtVsub] = vsub;
    s0[st + kBjtVsubx] = vsubx;
    s0[st + kBjtGeqcb] = k.geqcb;
    s0[st + kBjtGcsub] = k.gcsub;
    s0[st + kBjtGcsubx] = k.gcsubx;
    s0[st + kBjtGeqbx] = k.geqbx;

    std::vector<R>& rhs = circuit->rhs;
    PairedStamps<T> p(stamps);
    if (here.tBvcbo > R(0)) StampAvalanche(p, rhs, model, here, n, d.cc, gm, go, d.gmu, vbe, vbc);
    if (here.tIss != R(0) || model.cjs != R(0))
        StampSubstrate(p, rhs, model, here, n, gmin, isub, gdsub, v, k);
    if (model.rco != R(0)) StampEpi(p, rhs, model, here, n, gmin, epi, v, k);
    StampCompanion(p, rhs, model, here, n, gmin, v, d, k, gm, go, gx);

    // The parasitic substrate transistor.
    if (here.parasitic) BJTparasiticLoad(circuit, model, *here.parasitic, stamps);
}

} // namespace

template <class T>
void BJTload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The bounds passed here have to cover all that LoadInstance can queue for one instance, the
    // parasitic transistor's entries included. A new stamp in any of the Stamp functions means
    // counting again.
    StampEachInstance<T, BJTmodel<T>, &LoadInstance<T>, kMostStampsPerBjt, kReserve,
                      &WithoutMultiplier<BJTinstance<T>>>(pairs, circuit, worker);
}

template <class T> bool BJTclearOff(CKTcircuit<T>* circuit) {
    return ClearEachLiveInstance<BJTmodel<T>>(circuit, [](BJTinstance<T>& here) {
        // The flag is read before it is cleared, so the caller learns whether this instance was
        // held off. The mask leaves the other bits of given alone; afterwards the junction start
        // and the fix mode treat the device like one that was never off.
        const bool off = here.Off();
        here.given = static_cast<std::uint8_t>(here.given & ~kBjtOff);
        return off;
    });
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, BJTload)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, BJTclearOff)

} // namespace tarvex
