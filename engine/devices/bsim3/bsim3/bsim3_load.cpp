// The BSIM3 parallel load. Each worker evaluates its share of the instances in
// full (no bypass): the controlling voltages by mode (limited on ordinary
// iterations), the source and drain junctions, the channel and substrate
// currents, then with charges the intrinsic, junction and overlap charges,
// the non-quasi-static values and the charge partition, their integration and
// companion currents; it queues 13 stamp records per instance (18 with the
// charge node), times the multiplier, in its deferred list. Voltages,
// currents and charges are in the n-channel sense; the instance keeps
// per-device values for the AC load, noise, convergence test and probes.
#include "engine/core/force_inline.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/libm_quiet.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_eval.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// Turns the voltages of each instance into matrix and right-hand-side stamps. B3LoadInstance
// drives the steps: B3ChooseBias picks the voltages, B3Junction and the channel evaluation leave
// currents and conductances on the instance, and B3ChargeStage2 combines these with the intrinsic
// charges into capacitive terms. The circuit's state vectors carry voltages, charges and charge
// currents from one iteration or time point to the next, so the charges must be stored before they
// are integrated. Matrix and right-hand side are changed through the deferred stamps, and the
// non-convergence count is atomic because workers share it.
constexpr std::size_t kMostStampsPerBsim3 = 18;
constexpr double kB3LimitVt = 0.025864952917090102;

// Voltages are relative to the inner source node; vbd, vgd and vgb are differences formed from
// them later. The zero defaults serve as the bias of a device that starts off.
template <class R> struct B3Bias { R vbs = 0, vgs = 0, vds = 0, qdef = 0; };

// Junction charge and capacitance of one side at v (with the tt term).
template <class T>
TARVEX_FORCE_INLINE inline void
Bsim3JunctionCharge(const BSIM3model<T>& model, typename T::Real area, typename T::Real perimeter,
                    typename T::Real weff, typename T::Real v, typename T::Real current,
                    typename T::Real conductance, typename T::Real& charge, typename T::Real& capacitance) {
    using R = typename T::Real;
    const R czb = model.unitAreaTempJctCap * area;
    R czbsw, czbswg;
    // The stretch of perimeter along the gate, at most weff, has its own capacitance. With weff 1
    // um, a perimeter of 5 um gives 4 um of plain and 1 um of gate sidewall; one of 0.5 um is all
    // gate sidewall.
    if (perimeter < weff) {
        czbsw = 0;
        czbswg = model.unitLengthGateSidewallTempJctCap * perimeter;
    } else {
        czbsw = model.unitLengthSidewallTempJctCap * (perimeter - weff);
        czbswg = model.unitLengthGateSidewallTempJctCap * weff;
    }
    charge = 0;
    capacitance = 0;
    if (v == R(0)) {
        capacitance = czb + czbsw + czbswg;
    } else if (v < R(0)) {
        // A part with the grading and (non-zero) potential of the part before it
        // has the same factor, made once.
        bool have = false;
        R lastMj = 0, lastPb = 0, arg = 0, sarg = 0;
        const auto part = [&](R cz, R mj, R pb) {
            // A part without capacitance is left out before its potential is used as a divisor,
            // and the kept factor stays that of the last part computed.
            if (!(cz > R(0))) return;
            if (!have || mj != lastMj || pb != lastPb || pb == R(0)) {
                arg = R(1) - v / pb;
                // sarg is (1 - v/pb) to the power -mj; the common grading of 0.5 takes a square
                // root instead of a logarithm and an exponential.
                sarg = mj == R(0.5) ? R(1) / std::sqrt(arg) : ExpQuiet(-mj * LogQuiet(arg));
            }
            have = true;
            lastMj = mj;
            lastPb = pb;
            // Example: v = -3, pb = 1 and mj = 0.5 give arg 4 and sarg 0.5, so the part adds -2 cz
            // of charge and 0.5 cz of capacitance.
            charge += pb * cz * (R(1) - arg * sarg) / (R(1) - mj);
            capacitance += cz * sarg;
        };
        part(czb, model.mj, model.phiB);
        part(czbsw, model.mjsw, model.phiBSW);
        part(czbswg, model.mjswg, model.phiBSWG);
    } else {
        // In forward bias the power law would diverge at v = pb, so the capacitance continues as
        // its tangent at v = 0 and the charge is the integral of that line. With a single part of
        // cz = 1, mj = 0.5 and pb = 1, v = 0.4 gives t1 = 0.2, capacitance 1.2 and charge 0.44.
        const R t0 = czb + czbsw + czbswg;
        const R t1 = v * (czb * model.mj / model.phiB + czbsw * model.mjsw / model.phiBSW +
                          czbswg * model.mjswg / model.phiBSWG);
        charge = v * (t0 + R(0.5) * t1);
        capacitance = t0 + t1;
    }
    // The stored charge follows the junction current, with the conductance as its slope, so
    // B3Junction must have run for this side first. Its gmin share is included in both.
    if (model.tt != R(0)) {
        charge += model.tt * current;
        capacitance += model.tt * conductance;
    }
}

// Bias-dependent overlap capacitance and charge of one side at vgx.
template <class R> struct B3Overlap { R c = 0, q = 0; };
template <class T>
TARVEX_FORCE_INLINE inline B3Overlap<typename T::Real>
Bsim3Overlap(const BSIM3model<T>& model, typename T::Real vgx, typename T::Real cgxo, typename T::Real cgxl,
             typename T::Real weffCV, typename T::Real ckappa) {
    using R = typename T::Real;
    B3Overlap<R> o;
    if (model.capmod == 0) {
        o.c = cgxo;
        o.q = cgxo * vgx;
    } else if (model.capmod == 1) {
        // Below zero the bias-dependent part shrinks with the root: ckappa 0.6 and vgx -0.45 give
        // t1 = 2, half of weffCV * cgxl. At vgx = 0 the root is 1 and both branches agree in
        // charge and capacitance.
        if (vgx < R(0)) {
            const R t1 = std::sqrt(R(1) - R(4) * vgx / ckappa);
            o.c = cgxo + weffCV * cgxl / t1;
            o.q = cgxo * vgx - R(0.5) * weffCV * cgxl * ckappa * (t1 - R(1));
        } else {
            o.c = cgxo + weffCV * cgxl;
            o.q = o.c * vgx;
        }
    } else {
        // t2 follows t0 when that is far below zero and approaches zero from below when it is far
        // above, which replaces the branch of capmod 1 by one smooth curve. Because t2 stays at or
        // below zero, the root t4 is at least 1 for a positive ckappa.
        const R t0 = vgx + R(kB3Delta3);
        const R t1 = std::sqrt(t0 * t0 + R(4) * R(kB3Delta3));
        const R t2 = R(0.5) * (t0 - t1);
        const R t3 = weffCV * cgxl;
        const R t4 = std::sqrt(R(1) - R(4) * t2 / ckappa);
        // The last factor is the slope of t2 by vgx, which makes c the exact derivative of q.
        // Change the two lines together, or the Newton iteration works with a capacitance that
        // does not fit the charge.
        o.c = cgxo + t3 - t3 * (R(1) - R(1) / t4) * (R(0.5) - R(0.5) * t0 / t1);
        o.q = (cgxo + t3) * vgx - t3 * (t2 + R(0.5) * ckappa * (t4 - R(1)));
    }
    return o;
}

template <class T>
TARVEX_FORCE_INLINE inline B3Bias<typename T::Real>
B3ChooseBias(CKTcircuit<T>* circuit, const BSIM3model<T>& model, BSIM3instance<T>& here,
             std::uint8_t* check) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    B3Bias<R> v;
    // Only Predict and Solution leave the switch and reach the limiting below; the other starts
    // return their voltages as they are, with check untouched.
    switch (FetChooseBiasStart(mode, here.off != 0)) {
    case FetBiasStart::SmallSignal:
        return {s0[st + kB3Vbs], s0[st + kB3Vgs], s0[st + kB3Vds], s0[st + kB3Qdef]};
    case FetBiasStart::InitTran:
        return {s1[st + kB3Vbs], s1[st + kB3Vgs], s1[st + kB3Vds], s1[st + kB3Qdef]};
    case FetBiasStart::Junction:
        v = {type * here.icVBS, type * here.icVGS, type * here.icVDS, R(0)};
        // Without any given initial voltage the device starts slightly turned on: an n-channel
        // vth0 of 0.5 gives vgs 0.6 and vds 0.1. A single non-zero value is enough to keep all
        // three as given.
        if (v.vbs == R(0) && v.vgs == R(0) && v.vds == R(0) && FetJunctionDefaultsApply(mode)) {
            v.vbs = 0;
            v.vgs = type * here.pParam->vth0 + R(0.1);
            v.vds = R(0.1);
        }
        return v;
    case FetBiasStart::Off:
        return v;
    case FetBiasStart::Predict: {
        const FetPredictor<T> predict(circuit, st);
        v.vbs = predict(kB3Vbs);
        v.vgs = predict(kB3Vgs);
        v.vds = predict(kB3Vds);
        v.qdef = predict(kB3Qdef);
        // The limiting below reads this slot as the old vbd when vds is negative, so it is
        // refreshed from the s1 voltages instead of keeping what the last iteration left.
        s0[st + kB3Vbd] = s1[st + kB3Vbs] - s1[st + kB3Vds];
        break;
    }
    case FetBiasStart::Solution: {
        const std::vector<R>& x = circuit->CKTrhsOld;
        const auto at = [&](std::int32_t node) { return x[static_cast<std::size_t>(node)]; };
        // The voltages are taken at the inner drain and source nodes, behind the series
        // conductances, since those are the nodes the channel is stamped on.
        const R vsp = at(here.SNodePrime());
        v.vbs = type * (at(here.BNode()) - vsp);
        v.vgs = type * (at(here.GNode()) - vsp);
        v.vds = type * (at(here.DNodePrime()) - vsp);
        v.qdef = type * at(here.QNode());
        break;
    }
    }

    // Gate and drain are limited first, because the bulk step branches on the sign of the limited
    // vds and builds vbs from it.
    FetLimitGateDrain<T>(check, v.vgs, v.vds, s0[st + kB3Vgs], s0[st + kB3Vds], here.von);
    // The junction at the lower-voltage end of the channel is the one limited. In reverse that is
    // vbd, and vbs is rebuilt from it: vds = -1 and vbs = -0.2 give vbd 0.8; if that is limited to
    // 0.7, vbs becomes -0.3.
    if (v.vds >= R(0))
        v.vbs = DEVpnjlim<T>(check, v.vbs, s0[st + kB3Vbs], R(kB3LimitVt), model.vcrit);
    else
        v.vbs = v.vds + DEVpnjlim<T>(check, v.vbs - v.vds, s0[st + kB3Vbd], R(kB3LimitVt), model.vcrit);
    return v;
}

// Current and conductance of one junction (with gmin).
template <class R>
TARVEX_FORCE_INLINE inline void B3Junction(R is, R v, R nvtm, R vjm, R isEvjm, R ijth, R gmin, R& current,
                                           R& conductance) {
    if (is <= R(0)) {
        conductance = gmin;
        current = gmin * v;
    } else if (ijth == R(0) || v < vjm) {
        // An ijth of zero keeps the exponential at any voltage. Otherwise it ends at vjm and the
        // branch below continues along a straight line, which bounds the growth of current and
        // conductance. The two meet at vjm only if isEvjm equals is * exp(v / nvtm) taken there.
        const R e = ExpQuiet(v / nvtm);
        conductance = is * e / nvtm + gmin;
        current = is * (e - R(1)) + gmin * v;
    } else {
        conductance = isEvjm / nvtm + gmin;
        current = isEvjm - is + isEvjm / nvtm * (v - vjm) + gmin * v;
    }
}

// The charge conductances, partition and total charges of stage 2.
template <class R> struct B3Companion {
    FetCapacitanceRows<R> gc{}; // the companion's capacitive conductances
    // These stay zero without the charge node, so the terminal stamps can add them without testing
    // for it.
    R ggtg = 0, ggtd = 0, ggts = 0, ggtb = 0, gqdef = 0, gcqgb = 0, gcqdb = 0, gcqsb = 0, gcqbb = 0;
    FetChargePartition<R> part{R(0.4), R(0.6), 0, 0, 0, 0, 0, 0, 0, 0};
    // Terminal charges with the overlaps but without the junctions; the caller adds Qbs and Qbd.
    R qg = 0, qb = 0, qd = 0, qcheq = 0;
};

// Reads the capacitances and charges left on the instance by the intrinsic and junction
// evaluations, so it must follow them in the same iteration.
template <class T>
B3Companion<typename T::Real>
B3ChargeStage2(CKTcircuit<T>* circuit, const BSIM3model<T>& model, BSIM3instance<T>& here,
               typename T::Real vgs, typename T::Real vds, typename T::Real vbs, typename T::Real qdef) {
    using R = typename T::Real;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    B3Companion<R> c;
    const bool nqs = here.nqsmod != 0;
    if (nqs || here.acnqsmod != 0) {
        // The channel charge is what balances gate and bulk. Its bulk derivative is the negative
        // sum of the other three, as shifting all terminals together changes no charge.
        c.qcheq = -(here.qbulk + here.qgate);
        here.cqgb = -(here.cggb + here.cbgb);
        here.cqdb = -(here.cgdb + here.cbdb);
        here.cqsb = -(here.cgsb + here.cbsb);
        here.cqbb = -(here.cqgb + here.cqdb + here.cqsb);
        // Relaxation conductance of the channel charge: one term grows with the size of that
        // charge, the other stays when the channel is empty. The factor 1e-9 is the same one that
        // turns qdef into the stored charge Qcdump.
        here.gtau = std::fabs(p.tconst * c.qcheq) * R(1e-9) +
                    R(16) * p.u0temp * model.vtm / (p.leffCV * p.leffCV) * R(1e-9);
        if (here.acnqsmod != 0) here.taunet = R(1e-9) / here.gtau;
    }
    const R vgd = vgs - vds, vgb = vgs - vbs;
    // Overlaps belong to the physical drain and source, so they take vgd and vgs in either mode,
    // while the intrinsic values are in the forward frame and are oriented by mode.
    const B3Overlap<R> od = Bsim3Overlap(model, vgd, p.cgdo, p.cgdl, p.weffCV, p.ckappa);
    const B3Overlap<R> os = Bsim3Overlap(model, vgs, p.cgso, p.cgsl, p.weffCV, p.ckappa);
    here.cgdo = od.c;
    here.cgso = os.c;
    const R cgdo = od.c, cgso = os.c, cgbo = p.cgbo;
    const R qgb = cgbo * vgb;
    const R ag0 = static_cast<R>(circuit->CKTag[0]);
    const R capbd = here.capbd, capbs = here.capbs;
    const FetIntrinsicCaps<R> caps{here.cggb, here.cgdb, here.cgsb, here.cbgb, here.cbdb,
                                   here.cbsb, here.cdgb, here.cddb, here.cdsb};
    if (!nqs) {
        c.gc = FetCapacitances(here.mode > 0, caps, cgdo, cgso, cgbo, capbd, capbs, ag0);
        c.qg = here.qgate + od.q + os.q + qgb;
        c.qb = here.qbulk - qgb;
        if (here.mode > 0) {
            c.qd = here.qdrn - od.q;
            c.part.sxpart = R(0.6);
            c.part.dxpart = R(0.4);
        } else {
            // In reverse the channel's drain end is the device's source, so qdrn goes there and
            // the drain gets the remainder. With qg = 5, qb = -2 and qsrc = -1, qd is -2 and the
            // four sum to zero.
            const R qsrc = here.qdrn - os.q;
            c.qd = -(c.qg + c.qb + qsrc);
            c.part.sxpart = R(0.4);
            c.part.dxpart = R(0.6);
        }
        return c;
    }
    // Derivatives of gtau * qdef by the terminal voltages. gtau contains the magnitude of qcheq,
    // hence the change of sign when qcheq is not positive.
    R t0 = p.tconst * qdef * R(1e-9);
    if (c.qcheq <= R(0)) t0 = -t0;
    here.gtg = c.ggtg = t0 * here.cqgb;
    here.gtd = c.ggtd = t0 * here.cqdb;
    here.gts = c.ggts = t0 * here.cqsb;
    here.gtb = c.ggtb = t0 * here.cqbb;
    c.gqdef = R(1e-9) * ag0;
    c.gcqgb = here.cqgb * ag0;
    c.gcqdb = here.cqdb * ag0;
    c.gcqsb = here.cqsb * ag0;
    c.gcqbb = here.cqbb * ag0;
    // With the charge node, only overlap and junction capacitances are stamped here; the channel
    // charge reaches the terminals through gtau and the partition. The terminal charges at the end
    // leave out the intrinsic part for the same reason.
    c.gc.gg = (cgdo + cgso + cgbo) * ag0;
    c.gc.gd = c.gc.dg = -cgdo * ag0;
    c.gc.gs = c.gc.sg = -cgso * ag0;
    c.gc.dd = (capbd + cgdo) * ag0;
    c.gc.ss = (capbs + cgso) * ag0;
    c.gc.ds = c.gc.sd = 0;
    c.gc.bg = -cgbo * ag0;
    c.gc.bd = -capbd * ag0;
    c.gc.bs = -capbs * ag0;
    c.part = FetPartitionCharge(here.mode > 0, c.qcheq, here.qdrn, model.cox * p.weffCV * p.leffCV,
                                model.xpart, caps);
    if (here.mode <= 0) {
        // This load sums the bulk derivative again, keeping the sign of a zero sum.
        c.part.dsxpart_dVb = -(c.part.dsxpart_dVs + c.part.dsxpart_dVg + c.part.dsxpart_dVd);
        c.part.ddxpart_dVb = -c.part.dsxpart_dVb;
    }
    c.qg = od.q + os.q + qgb;
    c.qb = -qgb;
    c.qd = -od.q;
    return c;
}

template <class T>
void B3LoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const BSIM3model<T>& model,
                    BSIM3instance<T>& here, bool charges) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const bsim3SizeDependParam<T>& p = *here.pParam;

    std::uint8_t check = 0;
    const B3Bias<R> bias = B3ChooseBias(circuit, model, here, &check);
    const R vbs = bias.vbs, vgs = bias.vgs, vds = bias.vds, qdef = bias.qdef;
    const R vbd = vbs - vds, vgd = vgs - vds, vgb = vgs - vbs;

    // Junctions.
    const R nvtm = model.vtm * model.nj;
    const auto saturation = [&](R area, R perimeter) {
        // The default current applies only when area and perimeter are both absent; with just one
        // of them given, the sum below is used.
        if (area <= R(0) && perimeter <= R(0)) return R(1e-14);
        return area * model.jctTempSatCurDensity + perimeter * model.jctSidewallTempSatCurDensity;
    };
    B3Junction(saturation(here.as, here.ps), vbs, nvtm, here.vjsm, here.IsEvjsm, model.ijth, gmin, here.cbs,
               here.gbs);
    B3Junction(saturation(here.ad, here.pd), vbd, nvtm, here.vjdm, here.IsEvjdm, model.ijth, gmin, here.cbd,
               here.gbd);

    // Channel, in the forward frame.
    here.mode = vds >= R(0) ? 1 : -1;
    // In reverse, source and drain swap roles so the channel still sees vds >= 0: vds = -1, vgs =
    // 1 and vbs = -0.5 are passed as 1, 2 and 0.5.
    const B3Channel<R> ch =
        here.mode > 0 ? Bsim3Channel(model, here, vds, vgs, vbs) : Bsim3Channel(model, here, -vds, vgd, vbd);
    Bsim3IntrinsicCharges(model, here, ch, charges);
    if (charges) {
        R q = 0;
        Bsim3JunctionCharge(model, here.as, here.ps, p.weff, vbs, here.cbs, here.gbs, q, here.capbs);
        s0[st + kB3Qbs] = q;
        Bsim3JunctionCharge(model, here.ad, here.pd, p.weff, vbd, here.cbd, here.gbd, q, here.capbd);
        s0[st + kB3Qbd] = q;
    }

    // A limited voltage means the solution is not yet consistent and asks for another iteration,
    // except for an off device during the fixing phase.
    if (check && !(here.off != 0 && (mode & MODEINITFIX))) circuit->nonConvergence.fetch_add(1);
    // The values after limiting are stored, as the next iteration limits its step against them.
    s0[st + kB3Vbs] = vbs;
    s0[st + kB3Vbd] = vbd;
    s0[st + kB3Vgs] = vgs;
    s0[st + kB3Vds] = vds;
    s0[st + kB3Qdef] = qdef;

    B3Companion<R> c;
    R ceqqg = 0, ceqqb = 0, ceqqd = 0, cqdef = 0, cqcheq = 0;
    const bool nqs = here.nqsmod != 0;
    if (!charges) {
        c.part.dxpart = here.mode > 0 ? R(0.4) : R(0.6);
        c.part.sxpart = R(1) - c.part.dxpart;
        // Without charges gqdef is zero, so this gtau alone keeps the charge node's diagonal from
        // vanishing.
        here.gtau = nqs ? R(16) * p.u0temp * model.vtm / (p.leffCV * p.leffCV) * R(1e-9) : R(0);
    } else {
        c = B3ChargeStage2(circuit, model, here, vgs, vds, vbs, qdef);
        s0[st + kB3Qg] = c.qg;
        // Junction charge moves from drain to bulk, keeping the charge balance among the
        // terminals.
        s0[st + kB3Qd] = c.qd - s0[st + kB3Qbd];
        s0[st + kB3Qb] = c.qb + s0[st + kB3Qbd] + s0[st + kB3Qbs];
        if (nqs) {
            s0[st + kB3Qcdump] = qdef * R(1e-9);
            s0[st + kB3Qcheq] = c.qcheq;
        }
        // The states and the instance values are complete at this point, and no stamp is queued in
        // this mode.
        if (mode & MODEINITSMSIG) return;
        // The first transient point has no earlier charge, so the present one is copied back and
        // the integration starts from a zero change.
        if (mode & MODEINITTRAN) {
            s1[st + kB3Qb] = s0[st + kB3Qb];
            s1[st + kB3Qg] = s0[st + kB3Qg];
            s1[st + kB3Qd] = s0[st + kB3Qd];
            if (nqs) {
                s1[st + kB3Qcheq] = s0[st + kB3Qcheq];
                s1[st + kB3Qcdump] = s0[st + kB3Qcdump];
            }
        }
        const int base = static_cast<int>(st);
        // The three charges of every instance are integrated inline.
        IntegrateCharge(circuit, base + kB3Qb, IntegrateRule::StateOnly);
        IntegrateCharge(circuit, base + kB3Qg, IntegrateRule::StateOnly);
        IntegrateCharge(circuit, base + kB3Qd, IntegrateRule::StateOnly);
        if (nqs) {
            NIintegrateState(circuit, base + kB3Qcdump);
            NIintegrateState(circuit, base + kB3Qcheq);
        }
        // What remains of the charge current after its linear part at this bias is removed.
        // Voltages are taken against the bulk, so the bulk column is not needed; vbd is bulk minus
        // drain, which turns its sign to plus.
        ceqqg = s0[st + kB3Cqg] - c.gc.gg * vgb + c.gc.gd * vbd + c.gc.gs * vbs;
        ceqqb = s0[st + kB3Cqb] - c.gc.bg * vgb + c.gc.bd * vbd + c.gc.bs * vbs;
        ceqqd = s0[st + kB3Cqd] - c.gc.dg * vgb + c.gc.dd * vbd + c.gc.ds * vbs;
        if (nqs) {
            const R t0 = c.ggtg * vgb - c.ggtd * vbd - c.ggts * vbs;
            ceqqg += t0;
            const R t1 = qdef * here.gtau;
            ceqqd -= c.part.dxpart * t0 +
                     t1 * (c.part.ddxpart_dVg * vgb - c.part.ddxpart_dVd * vbd - c.part.ddxpart_dVs * vbs);
            cqdef = s0[st + kB3Cqcdump] - c.gqdef * qdef;
            cqcheq = s0[st + kB3Cqcheq] - (c.gcqgb * vgb - c.gcqdb * vbd - c.gcqsb * vbs) + t0;
        }
        // The charge currents are copied as well, so that an integration rule using the previous
        // current has one at the next point.
        if (mode & MODEINITTRAN) {
            s1[st + kB3Cqb] = s0[st + kB3Cqb];
            s1[st + kB3Cqg] = s0[st + kB3Cqg];
            s1[st + kB3Cqd] = s0[st + kB3Cqd];
            if (nqs) {
                s1[st + kB3Cqcheq] = s0[st + kB3Cqcheq];
                s1[st + kB3Cqcdump] = s0[st + kB3Cqcdump];
            }
        }
    }

    // Channel terms by mode.
    const R type = static_cast<R>(model.type);
    const bool forward = here.mode >= 0;
    const auto [Gm, Gmbs, FwdSum, RevSum] = FetOrientChannel(forward, here.gm, here.gmbs);
    const FetBodyCurrentTerms<R> gb = FetOrientBodyCurrent(forward, here.gbds, here.gbgs, here.gbbs);
    R cdreq, ceqbd, ceqbs;
    if (forward) {
        // Constant part of the channel's linear model: current minus slope times voltage. The
        // substrate current goes to the drain side in forward mode and to the source side in
        // reverse, where vgd and vbd take the places of vgs and vbs.
        cdreq = type * (here.cd - here.gds * vds - Gm * vgs - Gmbs * vbs);
        ceqbd = -type * (here.csub - here.gbds * vds - here.gbgs * vgs - here.gbbs * vbs);
        ceqbs = 0;
    } else {
        cdreq = -type * (here.cd + here.gds * vds + Gm * vgd + Gmbs * vbd);
        ceqbs = -type * (here.csub + here.gbds * vds - here.gbgs * vgd - here.gbbs * vbd);
        ceqbd = 0;
    }
    // Junction and charge terms are still in the n-channel sense and change sign for a p-channel
    // device. cdreq and the substrate parts already carry type, so they must not be flipped again.
    if (type > R(0)) {
        ceqbs += here.cbs - here.gbs * vbs;
        ceqbd += here.cbd - here.gbd * vbd;
    } else {
        ceqbs -= here.cbs - here.gbs * vbs;
        ceqbd -= here.cbd - here.gbd * vbd;
        ceqqg = -ceqqg;
        ceqqb = -ceqqb;
        ceqqd = -ceqqd;
        cqdef = -cqdef;
        cqcheq = -cqcheq;
    }

    // Stamps, times m; an entry in a ground row or column is left out.
    const R m = here.m;
    const FetChargePartition<R>& part = c.part;
    const R T1 = qdef * here.gtau;
    const R gd = here.drainConductance, gs = here.sourceConductance;
    std::vector<R>& rhs = circuit->rhs;
    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime(), q = here.QNode();
    const bool ld = d != 0, lg = g != 0, ls = s != 0, lb = b != 0, ldp = dp != 0, lsp = sp != 0, lq = q != 0;
    const auto R_ = [&](std::int32_t node) { return &rhs[static_cast<std::size_t>(node)]; };
    // The four right-hand sides add up to zero, so the companion sources put no net current into
    // the circuit. A term added to one row needs its counterpart in another.
    stamps.AddIf(lg, R_(g), -m * ceqqg, lb, R_(b), -m * (ceqbs + ceqbd + ceqqb));
    stamps.AddIf(ldp, R_(dp), m * (ceqbd - cdreq - ceqqd), lsp, R_(sp),
                 m * (cdreq + ceqbs + ceqqg + ceqqb + ceqqd));
    if (nqs) stamps.AddIf(lq, R_(q), m * (cqcheq - cqdef), false, nullptr, R(0));

    stamps.AddIf(ld, here.DdPtr, m * gd, lg, here.GgPtr, m * (c.gc.gg - c.ggtg));
    stamps.AddIf(ls, here.SsPtr, m * gs, lb, here.BbPtr,
                 m * (here.gbd + here.gbs - c.gc.bg - c.gc.bd - c.gc.bs - here.gbbs));
    stamps.AddIf(ldp, here.DPdpPtr,
                 m * (gd + here.gds + here.gbd + RevSum + c.gc.dd + part.dxpart * c.ggtd +
                      T1 * part.ddxpart_dVd + gb.gbdpdp),
                 lsp, here.SPspPtr,
                 m * (gs + here.gds + here.gbs + FwdSum + c.gc.ss + part.sxpart * c.ggts +
                      T1 * part.dsxpart_dVs + gb.gbspsp));
    // The bulk entry is the negative sum of the other gate-row entries, with ggtb already being
    // that sum for the ggt terms, so a common shift of all voltages produces no current.
    stamps.AddIf(ld && ldp, here.DdpPtr, -m * gd, lg && lb, here.GbPtr,
                 -m * (c.gc.gg + c.gc.gd + c.gc.gs + c.ggtb));
    stamps.AddIf(lg && ldp, here.GdpPtr, m * (c.gc.gd - c.ggtd), lg && lsp, here.GspPtr,
                 m * (c.gc.gs - c.ggts));
    stamps.AddIf(ls && lsp, here.SspPtr, -m * gs, lb && lg, here.BgPtr, m * (c.gc.bg - here.gbgs));
    stamps.AddIf(lb && ldp, here.BdpPtr, m * (c.gc.bd - here.gbd + gb.gbbdp), lb && lsp, here.BspPtr,
                 m * (c.gc.bs - here.gbs + gb.gbbsp));
    stamps.AddIf(ldp && ld, here.DPdPtr, -m * gd, ldp && lg, here.DPgPtr,
                 m * (Gm + c.gc.dg + part.dxpart * c.ggtg + T1 * part.ddxpart_dVg + gb.gbdpg));
    stamps.AddIf(
        ldp && lb, here.DPbPtr,
        -m * (here.gbd - Gmbs + c.gc.dg + c.gc.dd + c.gc.ds - part.dxpart * c.ggtb - T1 * part.ddxpart_dVb -
              gb.gbdpb),
        ldp && lsp, here.DPspPtr,
        -m * (here.gds + FwdSum - c.gc.ds - part.dxpart * c.ggts - T1 * part.ddxpart_dVs - gb.gbdpsp));
    stamps.AddIf(lsp && lg, here.SPgPtr,
                 m * (c.gc.sg - Gm + part.sxpart * c.ggtg + T1 * part.dsxpart_dVg + gb.gbspg), lsp && ls,
                 here.SPsPtr, -m * gs);
    stamps.AddIf(
        lsp && lb, here.SPbPtr,
        -m * (here.gbs + Gmbs + c.gc.sg + c.gc.sd + c.gc.ss - part.sxpart * c.ggtb - T1 * part.dsxpart_dVb -
              gb.gbspb),
        lsp && ldp, here.SPdpPtr,
        -m * (here.gds + RevSum - c.gc.sd - part.sxpart * c.ggtd - T1 * part.dsxpart_dVd - gb.gbspdp));
    if (nqs) {
        stamps.AddIf(lq, here.QqPtr, m * (c.gqdef + here.gtau), ldp && lq, here.DPqPtr,
                     m * part.dxpart * here.gtau);
        // The partition shares add to 1, for example 0.4 + 0.6, so what drain and source receive
        // from the charge node matches the full gtau taken at the gate.
        stamps.AddIf(lsp && lq, here.SPqPtr, m * part.sxpart * here.gtau, lg && lq, here.GqPtr,
                     -m * here.gtau);
        stamps.AddIf(lq && lg, here.QgPtr, m * (c.ggtg - c.gcqgb), lq && ldp, here.QdpPtr,
                     m * (c.ggtd - c.gcqdb));
        stamps.AddIf(lq && lsp, here.QspPtr, m * (c.ggts - c.gcqsb), lq && lb, here.QbPtr,
                     m * (c.ggtb - c.gcqbb));
    }
}

} // namespace

template <class T>
void BSIM3load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The count is the upper bound of AddIf calls per instance: 13 in general and 5 more with the
    // charge node. A new stamp record must raise it.
    FetLoadPass<BSIM3model<T>, BSIM3instance<T>, B3LoadInstance<T>>(pairs, circuit, worker,
                                                                    kMostStampsPerBsim3);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, BSIM3load)

} // namespace tarvex
