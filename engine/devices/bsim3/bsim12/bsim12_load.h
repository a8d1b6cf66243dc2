// The load, convergence test, AC load, probes and small slots the BSIM1 and
// BSIM2 MOSFETs share; each device gives its channel evaluation and its model
// record, whose class names the ids of the parameters read here (kJs, kCj,
// kCjsw, kPb, kPbsw, kMj, kMjsw, kCgso, kCgdo, kCgbo, kDl) and its device type
// (kDeviceType). The load works in the n-channel sense, keeps what the other
// slots read in the instance's 35 state slots and queues 13 stamp records per
// instance. In reverse mode the evaluation gives the source row of the
// capacitances; the drain row stored for the AC load follows from charge
// conservation, so every slot an instance stores is its own. Included by the
// two devices' load sources only.
#pragma once

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/bsim3/bsim12/bsim12_params.h"
#include "engine/devices/bsim3/bsim12/bsim12_slots.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"
#include "engine/devices/scaffold/fet_slots.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// The load takes an instance from its chosen bias through junctions, channel, orientation of the
// capacitances and charges to the stamps. The convergence test, AC load, truncation test and
// probes then read the state slots and `mode` it left, so they need a load to have run. This
// constant is the number of `AddIf` calls that end the load, each with two entries: 4 right-hand
// sides and 22 matrix elements. Adding or dropping such a call means changing it here.
inline constexpr std::size_t kBsim12Stamps = 13;

// The companion conductances of the charges (d charge of the first node / d
// voltage of the second, times ag0).
template <class R> struct Bsim12ChargeConductances {
    // The field order counts: the reverse branch of Bsim12LoadInstance fills this struct by
    // position, in the rows drain, source, gate, bulk, each with its gate, drain and source
    // column. The bulk column is not kept; the stamps form it as minus the sum of the other three.
    R gcdgb = 0, gcddb = 0, gcdsb = 0, gcsgb = 0, gcsdb = 0, gcssb = 0;
    R gcggb = 0, gcgdb = 0, gcgsb = 0, gcbgb = 0, gcbdb = 0, gcbsb = 0;
};

// The charge conductances of the intrinsic capacitances with the overlaps
// (a[0..2]: gate-drain, gate-source, gate-bulk) and the junctions (a[3], a[4]:
// drain, source), a[5..7] = cggb, cgdb, cgsb; the overlap charges are added to
// the gate, bulk and drain charges, and the source's closes the sum.
template <class R>
Bsim12ChargeConductances<R> Bsim12MosCap(R ag0, const R (&a)[8], R vgd, R vgs, R vgb, R cbgb, R cbdb, R cbsb,
                                         R cdgb, R cddb, R cdsb, R& qgate, R& qbulk, R& qdrain, R& qsource) {
    Bsim12ChargeConductances<R> c;
    c.gcdgb = (cdgb - a[0]) * ag0;
    c.gcddb = (cddb + a[3] + a[0]) * ag0;
    c.gcdsb = cdsb * ag0;
    // The source row is minus the sum of the gate, bulk and drain rows, with the cancelling terms
    // already left out. In the gate column the gate-drain and gate-bulk overlaps cancel, so a[1]
    // is the one overlap that remains.
    c.gcsgb = -(a[5] + cbgb + cdgb + a[1]) * ag0;
    c.gcsdb = -(a[6] + cbdb + cddb) * ag0;
    c.gcssb = (a[1] + a[4] - (a[7] + cbsb + cdsb)) * ag0;
    c.gcggb = (a[5] + a[0] + a[1] + a[2]) * ag0;
    c.gcgdb = (a[6] - a[0]) * ag0;
    c.gcgsb = (a[7] - a[1]) * ag0;
    c.gcbgb = (cbgb - a[2]) * ag0;
    c.gcbdb = (cbdb - a[3]) * ag0;
    c.gcbsb = (cbsb - a[4]) * ag0;
    // The charges are changed in place. An overlap charge enters the gate with a plus and its
    // other plate with a minus, except that the gate-source one reaches the source through the
    // closing sum, so qsource has to be computed last.
    qgate += a[0] * vgd + a[1] * vgs + a[2] * vgb;
    qbulk -= a[2] * vgb;
    qdrain -= a[0] * vgd;
    qsource = -(qgate + qbulk + qdrain);
    return c;
}

// One junction's charge and capacitance at bias v (bottom and sidewall).
template <class R> void Bsim12JunctionCharge(R v, R czb, R czbsw, R pb, R pbsw, R mj, R mjsw, R& q, R& cap) {
    // Reverse bias follows the graded-junction power law. With v = -3 * pb and mj = 0.5, arg is 4
    // and sarg 0.5, so the bottom part has capacitance czb / 2 and charge -2 * pb * czb. The
    // charge divides by 1 - mj and 1 - mjsw, so neither coefficient may be 1; positive potentials
    // keep the logarithms' arguments above 1.
    if (v < R(0)) {
        const R arg = R(1) - v / pb, argsw = R(1) - v / pbsw;
        const R sarg = std::exp(-mj * std::log(arg)), sargsw = std::exp(-mjsw * std::log(argsw));
        q = pb * czb * (R(1) - arg * sarg) / (R(1) - mj) + pbsw * czbsw * (R(1) - argsw * sargsw) / (R(1) - mjsw);
        cap = czb * sarg + czbsw * sargsw;
    } else {
        // From zero bias up the capacitance goes on as a straight line with the value and slope
        // the power law has at v = 0, and the charge is its integral. Both stay finite at v = pb,
        // where the power law would divide by zero: with mj = 0.5 the bottom part is 1.5 * czb
        // there.
        q = v * (czb + czbsw) + v * v * (czb * mj * R(0.5) / pb + czbsw * mjsw * R(0.5) / pbsw);
        cap = czb + czbsw + v * (czb * mj / pb + czbsw * mjsw / pbsw);
    }
}

// One junction's current and conductance (with gmin).
template <class R> void Bsim12Junction(R v, R is, R gmin, R& current, R& conductance) {
    // At or below zero the junction is a plain conductance with the value the exponential branch
    // has at v = 0, so current and conductance meet there. The reverse current grows in proportion
    // to v instead of levelling off at -is.
    if (v <= R(0)) {
        conductance = is / R(kBsim12Vt) + gmin;
        current = conductance * v;
    } else {
        const R e = std::exp(v / R(kBsim12Vt));
        conductance = is * e / R(kBsim12Vt) + gmin;
        current = is * (e - R(1)) + gmin * v;
    }
}

template <class R> struct Bsim12Bias { R vbs = 0, vgs = 0, vds = 0; };

// The small-signal, initial-transient, junction and off starts return their bias as it is. Just
// the predicted and the solved bias go on to the limiting at the end, which needs the previous
// voltages in `s0` and the last threshold in `here.von`.
template <class T, class M, class I>
Bsim12Bias<typename T::Real> Bsim12ChooseBias(CKTcircuit<T>* circuit, const M& model, I& here, std::uint8_t* check,
                                              typename T::Real iss, typename T::Real isd) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    Bsim12Bias<R> v;
    switch (FetChooseBiasStart(mode, here.off != 0)) {
    case FetBiasStart::SmallSignal:
        return {s0[st + kB12Vbs], s0[st + kB12Vgs], s0[st + kB12Vds]};
    case FetBiasStart::InitTran:
        return {s1[st + kB12Vbs], s1[st + kB12Vgs], s1[st + kB12Vds]};
    case FetBiasStart::Junction:
        v = {type * here.icVBS, type * here.icVGS, type * here.icVDS};
        // Initial voltages that are all exactly 0 count as none, even when they were written out
        // as 0. If the mode allows defaults, the device then starts with -1 V on the bulk, no
        // drain voltage and a gate voltage taken from `vt0`.
        if (v.vbs == R(0) && v.vgs == R(0) && v.vds == R(0) && FetJunctionDefaultsApply(mode))
            v = {R(-1), type * here.vt0, R(0)};
        return v;
    case FetBiasStart::Off:
        return v;
    case FetBiasStart::Predict: {
        const FetPredictor<T> predict(circuit, st);
        v.vbs = predict(kB12Vbs);
        v.vgs = predict(kB12Vgs);
        v.vds = predict(kB12Vds);
        // The drain junction's old voltage is rebuilt from the previous point's vbs and vds, as it
        // has no prediction of its own; the reverse branch of the limiting below limits against
        // this slot.
        s0[st + kB12Vbd] = s1[st + kB12Vbs] - s1[st + kB12Vds];
        for (std::uint32_t k : {kB12Cd, kB12Cbs, kB12Cbd, kB12Gm, kB12Gds, kB12Gmbs, kB12Gbd, kB12Gbs, kB12Cggb,
                                kB12Cgdb, kB12Cgsb, kB12Cbgb, kB12Cbdb, kB12Cbsb, kB12Cdgb, kB12Cddb, kB12Cdsb})
            s0[st + k] = s1[st + k];
        break;
    }
    case FetBiasStart::Solution: {
        const std::vector<R>& x = circuit->CKTrhsOld;
        const auto at = [&](std::int32_t node) { return x[static_cast<std::size_t>(node)]; };
        // Voltages are taken against the internal source node, so the drop across the series
        // resistance is left out. `type` turns them into the n-channel sense: with type -1, gate
        // at 2 V and source at 5 V, vgs is 3 V.
        const R vsp = at(here.SNodePrime());
        v.vbs = type * (at(here.BNode()) - vsp);
        v.vgs = type * (at(here.GNode()) - vsp);
        v.vds = type * (at(here.DNodePrime()) - vsp);
        break;
    }
    }
    const R vt = R(kBsim12Vt);
    const R zcrit = static_cast<R>(circuit->CKTzcrit);
    const R vbd = v.vbs - v.vds;
    FetLimitGateDrain<T>(check, v.vgs, v.vds, s0[st + kB12Vgs], s0[st + kB12Vds], type * here.von);
    // Just the more forward of the two junctions is limited: vbd = vbs - vds, so with vds >= 0
    // that is the source junction, otherwise the drain junction, from which vbs is then rebuilt.
    // The critical voltage divides by the saturation current, which the caller keeps at 1e-15 or
    // more.
    if (v.vds >= R(0)) {
        v.vbs = DEVpnjlim<T>(check, v.vbs, s0[st + kB12Vbs], vt, vt * std::log(vt / (zcrit * iss)));
    } else {
        const R limited = DEVpnjlim<T>(check, vbd, s0[st + kB12Vbd], vt, vt * std::log(vt / (zcrit * isd)));
        v.vbs = limited + v.vds;
    }
    return v;
}

// The capacitances of one evaluation in the drawn frame; in reverse mode the
// drain row is the one charge conservation gives (the evaluation's own is the
// source's).
template <class R> struct Bsim12Caps {
    R cggb, cgdb, cgsb, cbgb, cbdb, cbsb, cdgb, cddb, cdsb, csgb, csdb, cssb;
};

template <class R> Bsim12Caps<R> Bsim12OrientCaps(bool forward, const Bsim12Eval<R>& e) {
    Bsim12Caps<R> c{};
    c.cggb = e.cggb;
    c.cbgb = e.cbgb;
    if (forward) {
        c.cgdb = e.cgdb;
        c.cgsb = e.cgsb;
        c.cbdb = e.cbdb;
        c.cbsb = e.cbsb;
        c.cdgb = e.cdgb;
        c.cddb = e.cddb;
        c.cdsb = e.cdsb;
        return c;
    }
    // In reverse mode the evaluation saw drain and source exchanged, so its drain column is the
    // real source's, and its drain row the real source's row. Where both apply, its cddb becomes
    // cssb.
    c.cgdb = e.cgsb;
    c.cgsb = e.cgdb;
    c.cbdb = e.cbsb;
    c.cbsb = e.cbdb;
    c.csgb = e.cdgb;
    c.cssb = e.cddb;
    c.csdb = e.cdsb;
    // The four terminal charges sum to zero, so each column does too. With cggb = 10, cbgb = -2
    // and csgb = -4 the drain entry is -(10 - 2 - 4) = -4.
    c.cdgb = -(c.cggb + c.cbgb + c.csgb);
    c.cddb = -(c.cgdb + c.cbdb + c.csdb);
    c.cdsb = -(c.cgsb + c.cbsb + c.cssb);
    return c;
}

// Without `charges` the charge conductances and currents stay zero and the stamps hold the static
// part alone. What the AC load reads is stored before the early return, so a small-signal
// initialisation with charges leaves it filled though it queues no stamps.
template <class T, class M, Bsim12Evaluation<T, M>* kEvaluate, class I = typename M::Instance>
void Bsim12LoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const M& model, I& here,
                        bool charges) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R type = static_cast<R>(model.type);
    const R js = model.P(M::kJs);
    // The floor gives a junction of zero area a small saturation current; a current of 0 would
    // make the critical voltage in the junction limiting infinite.
    const R isd = std::max(here.ad * js, R(1e-15)), iss = std::max(here.as * js, R(1e-15));

    std::uint8_t check = 0;
    const Bsim12Bias<R> bias = Bsim12ChooseBias(circuit, model, here, &check, iss, isd);
    const R vbs = bias.vbs, vgs = bias.vgs, vds = bias.vds;
    const R vbd = vbs - vds, vgd = vgs - vds, vgb = vgs - vbs;

    R cbs, gbs, cbd, gbd;
    Bsim12Junction(vbs, iss, gmin, cbs, gbs);
    Bsim12Junction(vbd, isd, gmin, cbd, gbd);

    const bool forward = vds >= R(0);
    here.mode = forward ? 1 : -1;
    Bsim12Eval<R> e;
    // The evaluation takes vds >= 0, so a reversed device is handed over with drain and source
    // exchanged: vds = -2, vbs = -3, vgs = 1 go in as vds 2, vbs -1, vgs 3.
    if (forward)
        kEvaluate(model, here, mode, vds, vbs, vgs, e);
    else
        kEvaluate(model, here, mode, -vds, vbd, vgd, e);
    // Stored with the polarity sign; Bsim12ChooseBias multiplies by `type` again, which gives back
    // the n-channel value for its limiting.
    here.von = type * e.von;
    here.vdsat = type * e.vdsat;
    const Bsim12Caps<R> c = Bsim12OrientCaps(forward, e);
    const R cdrain = e.ids;
    const R cd = R(here.mode) * cdrain - cbd;

    R capbd = 0, capbs = 0;
    if (charges) {
        const R pb = model.P(M::kPb), pbsw = model.P(M::kPbsw), mj = model.P(M::kMj), mjsw = model.P(M::kMjsw);
        const R cj = model.P(M::kCj), cjsw = model.P(M::kCjsw);
        R q = 0;
        Bsim12JunctionCharge(vbs, cj * here.as, cjsw * here.ps, pb, pbsw, mj, mjsw, q, capbs);
        s0[st + kB12Qbs] = q;
        Bsim12JunctionCharge(vbd, cj * here.ad, cjsw * here.pd, pb, pbsw, mj, mjsw, q, capbd);
        s0[st + kB12Qbd] = q;
    }

    if (check && !(here.off != 0 && (mode & MODEINITFIX))) MarkNotConverged(circuit, here, M::kDeviceType);

    // The order is that of the slots kB12Vbd (0) to kB12Gbs (11), since the loop writes by
    // position; the enum and this list have to change together.
    const R values[] = {vbd, vbs, vgs, vds, cd, cbs, cbd, e.gm, e.gds, e.gmbs, gbd, gbs};
    for (std::size_t k = 0; k < std::size(values); ++k)
        s0[st + k] = values[k];
    const auto storeCaps = [&] {
        const R caps[] = {c.cggb, c.cgdb, c.cgsb, c.cbgb, c.cbdb, c.cbsb};
        for (std::size_t k = 0; k < std::size(caps); ++k)
            s0[st + kB12Cggb + k] = caps[k];
        s0[st + kB12Cdgb] = c.cdgb;
        s0[st + kB12Cddb] = c.cddb;
        s0[st + kB12Cdsb] = c.cdsb;
        s0[st + kB12Capbd] = capbd;
        s0[st + kB12Capbs] = capbs;
    };
    storeCaps();

    Bsim12ChargeConductances<R> gc;
    R ceqqg = 0, ceqqb = 0, ceqqd = 0;
    if (charges) {
        const R gdo = model.P(M::kCgdo) * here.w, gso = model.P(M::kCgso) * here.w;
        const R gbo = model.P(M::kCgbo) * (here.l - model.P(M::kDl) * R(1e-6));
        const R ag0 = static_cast<R>(circuit->CKTag[0]);
        R qgate = e.qg, qbulk = e.qb, qdrain = e.qd, qsource = 0;
        if (forward) {
            const R a[8] = {gdo, gso, gbo, capbd, capbs, c.cggb, c.cgdb, c.cgsb};
            gc = Bsim12MosCap(ag0, a, vgd, vgs, vgb, c.cbgb, c.cbdb, c.cbsb, c.cdgb, c.cddb, c.cdsb, qgate, qbulk,
                              qdrain, qsource);
        } else {
            // The call works in the evaluation's frame, so drain and source change places on the
            // way in: overlaps, junctions, voltages and capacitances. The assignment to `gc` and
            // the swap of the charges undo this on the way out, and all three have to stay in
            // step.
            const R a[8] = {gso, gdo, gbo, capbs, capbd, c.cggb, c.cgsb, c.cgdb};
            const Bsim12ChargeConductances<R> r = Bsim12MosCap(ag0, a, vgs, vgd, vgb, c.cbgb, c.cbsb, c.cbdb, c.csgb,
                                                               c.cssb, c.csdb, qgate, qbulk, qdrain, qsource);
            gc = {r.gcsgb, r.gcssb, r.gcsdb, r.gcdgb, r.gcdsb, r.gcddb,
                  r.gcggb, r.gcgsb, r.gcgdb, r.gcbgb, r.gcbsb, r.gcbdb};
            std::swap(qdrain, qsource);
        }
        s0[st + kB12Qg] = qgate;
        // The junction charges are not yet in the terminal charges, although their capacitances
        // are in `gc`. The drain junction's sits between bulk and drain, so it is taken from the
        // drain and added to the bulk, which also gets the source junction's.
        s0[st + kB12Qd] = qdrain - s0[st + kB12Qbd];
        s0[st + kB12Qb] = qbulk + s0[st + kB12Qbd] + s0[st + kB12Qbs];

        // When the transient operating point starts from given conditions, the charges are stored
        // but carry no current: the conductances are cleared and the three ceqq values stay 0.
        if ((mode & (MODETRANOP | MODEUIC | MODETRAN | MODEAC)) == (MODETRANOP | MODEUIC)) {
            gc = {};
        } else {
            if (mode & MODEINITSMSIG) return;
            // At the first transient step the previous charges are set equal to the present ones,
            // so the integration sees no change in charge. This has to come before
            // NIintegrateState; the resulting currents are copied back afterwards.
            if (mode & MODEINITTRAN)
                for (std::uint32_t k : {kB12Qb, kB12Qg, kB12Qd})
                    s1[st + k] = s0[st + k];
            const int base = static_cast<int>(st);
            NIintegrateState(circuit, base + kB12Qb);
            NIintegrateState(circuit, base + kB12Qg);
            NIintegrateState(circuit, base + kB12Qd);
            // The part of the charge current the conductances do not carry. They are taken against
            // the bulk, so drain and source enter as -vbd and -vbs, which turns two of the minus
            // signs into plus.
            ceqqg = s0[st + kB12Cqg] - gc.gcggb * vgb + gc.gcgdb * vbd + gc.gcgsb * vbs;
            ceqqb = s0[st + kB12Cqb] - gc.gcbgb * vgb + gc.gcbdb * vbd + gc.gcbsb * vbs;
            ceqqd = s0[st + kB12Cqd] - gc.gcdgb * vgb + gc.gcddb * vbd + gc.gcdsb * vbs;
            if (mode & MODEINITTRAN)
                for (std::uint32_t k : {kB12Cqb, kB12Cqg, kB12Cqd})
                    s1[st + k] = s0[st + k];
        }
    }

    const R ceqbs = type * (cbs - (gbs - gmin) * vbs);
    const R ceqbd = type * (cbd - (gbd - gmin) * vbd);
    ceqqg *= type;
    ceqqb *= type;
    ceqqd *= type;
    const R gm = e.gm, gds = e.gds, gmbs = e.gmbs;
    const R xnrm = forward ? R(1) : R(0), xrev = forward ? R(0) : R(1);
    // The channel current less its conductance terms. In reverse mode the evaluation saw -vds, vgd
    // and vbd, so the gds term changes its sign and the whole is negated.
    const R cdreq = forward ? type * (cdrain - gds * vds - gm * vgs - gmbs * vbs)
                            : -type * (cdrain + gds * vds - gm * vgd - gmbs * vbd);

    const R gdpr = here.drainConductance, gspr = here.sourceConductance;
    std::vector<R>& rhs = circuit->rhs;
    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    // Node 0 is ground, which has no row or column, so an entry is queued just when its nodes are
    // non-zero.
    const bool ld = d != 0, lg = g != 0, ls = s != 0, lb = b != 0, ldp = dp != 0, lsp = sp != 0;
    const auto rhsAt = [&](std::int32_t node) { return &rhs[static_cast<std::size_t>(node)]; };
    // The four right-hand sides add up to zero, as what leaves one terminal enters another; a term
    // added to one has to be balanced in the others.
    stamps.AddIf(lg, rhsAt(g), -ceqqg, lb, rhsAt(b), -(ceqbs + ceqbd + ceqqb));
    stamps.AddIf(ldp, rhsAt(dp), ceqbd - cdreq - ceqqd, lsp, rhsAt(sp), cdreq + ceqbs + ceqqg + ceqqb + ceqqd);
    stamps.AddIf(ld, here.DdPtr, gdpr, lg, here.GgPtr, gc.gcggb);
    stamps.AddIf(ls, here.SsPtr, gspr, lb, here.BbPtr, gbd + gbs - gc.gcbgb - gc.gcbdb - gc.gcbsb);
    stamps.AddIf(ldp, here.DPdpPtr, gdpr + gds + gbd + xrev * (gm + gmbs) + gc.gcddb, lsp, here.SPspPtr,
                 gspr + gds + gbs + xnrm * (gm + gmbs) + gc.gcssb);
    // The gate-bulk entry is minus the sum of the gate row's other three, so the row adds up to
    // zero and a common shift of the voltages draws no current.
    stamps.AddIf(ld && ldp, here.DdpPtr, -gdpr, lg && lb, here.GbPtr, -gc.gcggb - gc.gcgdb - gc.gcgsb);
    stamps.AddIf(lg && ldp, here.GdpPtr, gc.gcgdb, lg && lsp, here.GspPtr, gc.gcgsb);
    stamps.AddIf(ls && lsp, here.SspPtr, -gspr, lb && lg, here.BgPtr, gc.gcbgb);
    stamps.AddIf(lb && ldp, here.BdpPtr, gc.gcbdb - gbd, lb && lsp, here.BspPtr, gc.gcbsb - gbs);
    stamps.AddIf(ldp && ld, here.DPdPtr, -gdpr, ldp && lg, here.DPgPtr, (xnrm - xrev) * gm + gc.gcdgb);
    stamps.AddIf(ldp && lb, here.DPbPtr, -gbd + (xnrm - xrev) * gmbs - gc.gcdgb - gc.gcddb - gc.gcdsb, ldp && lsp,
                 here.DPspPtr, -gds - xnrm * (gm + gmbs) + gc.gcdsb);
    stamps.AddIf(lsp && lg, here.SPgPtr, -(xnrm - xrev) * gm + gc.gcsgb, lsp && ls, here.SPsPtr, -gspr);
    stamps.AddIf(lsp && lb, here.SPbPtr, -gbs - (xnrm - xrev) * gmbs - gc.gcsgb - gc.gcsdb - gc.gcssb,
                 lsp && ldp, here.SPdpPtr, -gds - xrev * (gm + gmbs) + gc.gcsdb);
}

template <class T, class M, Bsim12Evaluation<T, M>* kEvaluate>
void Bsim12Load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using I = typename M::Instance;
    FetLoadPass<M, I, Bsim12LoadInstance<T, M, kEvaluate>>(pairs, circuit, worker, kBsim12Stamps);
}

// The drain and bulk currents predicted from the last evaluation's
// conductances, against those it gave.
template <class T, class M>
void Bsim12ConvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    using I = typename M::Instance;
    const FetTolerance<R> tol(circuit);
    // This device's test takes its voltages from `CKTrhsOld`, the solution the
    // load was evaluated at, not from the new one in `rhs`.
    const std::vector<R>& x = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    const auto at = [&](std::int32_t node) { return x[static_cast<std::size_t>(node)]; };
    FetConvergencePass<M, I>(pairs, circuit, worker, M::kDeviceType, [&](const M& model, const I& here) {
        const R type = static_cast<R>(model.type);
        const R vsp = at(here.SNodePrime());
        const R vbs = type * (at(here.BNode()) - vsp);
        const R vgs = type * (at(here.GNode()) - vsp);
        const R vds = type * (at(here.DNodePrime()) - vsp);
        const R vbd = vbs - vds, vgd = vgs - vds;
        const std::size_t st = here.states;
        const auto S = [&](std::uint32_t k) { return s0[st + k]; };
        const R delvbs = vbs - S(kB12Vbs), delvbd = vbd - S(kB12Vbd), delvgs = vgs - S(kB12Vgs);
        const R delvds = vds - S(kB12Vds), delvgd = vgd - (S(kB12Vgs) - S(kB12Vds));
        const R cd = S(kB12Cd), cbs = S(kB12Cbs), cbd = S(kB12Cbd), gm = S(kB12Gm), gds = S(kB12Gds);
        const R gmbs = S(kB12Gmbs), gbd = S(kB12Gbd), gbs = S(kB12Gbs);
        const R cdhat = here.mode >= 0 ? cd - gbd * delvbd + gmbs * delvbs + gm * delvgs + gds * delvds
                                       : cd - (gbd - gmbs) * delvbd - gm * delvgd + gds * delvds;
        const R cbhat = cbs + cbd + gbd * delvbd + gbs * delvbs;
        return tol.Reached(cdhat, cd) || tol.Exceeded(cbhat, cbs + cbd);
    });
}

// The small-signal admittance at the present frequency, added into the complex matrix.
template <class T, class M> void Bsim12AcLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    using I = typename M::Instance;
    const auto& here = static_cast<const I&>(*instance);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = here.states;
    const auto S = [&](std::uint32_t k) { return s0[st + k]; };
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gm = S(kB12Gm), gds = S(kB12Gds), gmbs = S(kB12Gmbs), gbd = S(kB12Gbd), gbs = S(kB12Gbs);
    const R capbd = S(kB12Capbd), capbs = S(kB12Capbs);
    const R cggb = S(kB12Cggb), cgdb = S(kB12Cgdb), cgsb = S(kB12Cgsb), cbgb = S(kB12Cbgb), cbdb = S(kB12Cbdb);
    const R cbsb = S(kB12Cbsb), cdgb = S(kB12Cdgb), cddb = S(kB12Cddb), cdsb = S(kB12Cdsb);
    const R GD = here.acCgdo, GS = here.acCgso, GB = here.acCgbo;
    const R xnrm = here.mode >= 0 ? R(1) : R(0), xrev = R(1) - xnrm;
    const R gdpr = here.drainConductance, gspr = here.sourceConductance;

    // The same sums as in Bsim12MosCap, with omega in place of ag0 and the overlaps as the
    // temperature pass left them. The stored capacitances are already in the drawn frame, so
    // reverse mode touches just the gm and gmbs terms below.
    const R xcdgb = (cdgb - GD) * omega, xcddb = (cddb + capbd + GD) * omega, xcdsb = cdsb * omega;
    const R xcsgb = -(cggb + cbgb + cdgb + GS) * omega, xcsdb = -(cgdb + cbdb + cddb) * omega;
    const R xcssb = (capbs + GS - (cgsb + cbsb + cdsb)) * omega;
    const R xcggb = (cggb + GD + GS + GB) * omega, xcgdb = (cgdb - GD) * omega, xcgsb = (cgsb - GS) * omega;
    const R xcbgb = (cbgb - GB) * omega, xcbdb = (cbdb - capbd) * omega, xcbsb = (cbsb - capbs) * omega;

    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    // An element is a pair of neighbouring reals, the real part first. Ground rows and columns and
    // null elements are skipped.
    const auto add = [](std::int32_t row, std::int32_t col, R* e, R re, R im) {
        if (row == 0 || col == 0 || !e) return;
        e[0] += re;
        e[1] += im;
    };
    add(g, g, here.GgPtr, 0, xcggb);
    add(b, b, here.BbPtr, gbd + gbs, -xcbgb - xcbdb - xcbsb);
    add(dp, dp, here.DPdpPtr, gdpr + gds + gbd + xrev * (gm + gmbs), xcddb);
    add(sp, sp, here.SPspPtr, gspr + gds + gbs + xnrm * (gm + gmbs), xcssb);
    add(g, b, here.GbPtr, 0, -xcggb - xcgdb - xcgsb);
    add(g, dp, here.GdpPtr, 0, xcgdb);
    add(g, sp, here.GspPtr, 0, xcgsb);
    add(b, g, here.BgPtr, 0, xcbgb);
    add(b, dp, here.BdpPtr, -gbd, xcbdb);
    add(b, sp, here.BspPtr, -gbs, xcbsb);
    add(dp, g, here.DPgPtr, (xnrm - xrev) * gm, xcdgb);
    add(dp, b, here.DPbPtr, -gbd + (xnrm - xrev) * gmbs, -xcdgb - xcddb - xcdsb);
    add(dp, sp, here.DPspPtr, -gds - xnrm * (gm + gmbs), xcdsb);
    add(sp, g, here.SPgPtr, -(xnrm - xrev) * gm, xcsgb);
    add(sp, b, here.SPbPtr, -gbs - (xnrm - xrev) * gmbs, -xcsgb - xcsdb - xcssb);
    add(sp, dp, here.SPdpPtr, -gds - xrev * (gm + gmbs), xcsdb);
    add(d, d, here.DdPtr, gdpr, 0);
    add(s, s, here.SsPtr, gspr, 0);
    add(d, dp, here.DdpPtr, -gdpr, 0);
    add(s, sp, here.SspPtr, -gspr, 0);
    add(dp, d, here.DPdPtr, -gdpr, 0);
    add(sp, s, here.SPsPtr, -gspr, 0);
}

template <class T, class M>
void Bsim12Trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using I = typename M::Instance;
    // Three charges are enough: the source's follows from them, as all four sum to zero.
    FetTruncateCharges(circuit, worker, static_cast<const I&>(*instance).states, {kB12Qb, kB12Qg, kB12Qd});
}

template <class T, class M> void Bsim12Getic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<M>(circuit, M::kDeviceType, kFetGivenIcvds, kFetGivenIcvgs,
                                        kFetGivenIcvbs);
}

template <class T, class M> typename T::Real Bsim12Id(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const typename M::Instance&>(*instance);
    return static_cast<typename T::Real>(FetModelOf<M>(circuit, here).type) *
           FetState0(circuit, here.states, kB12Cd);
}

template <class T, class M> typename T::Real Bsim12Ig(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const typename M::Instance&>(*instance);
    if (FetTransientOperatingPoint(circuit)) return 0;
    return static_cast<typename T::Real>(FetModelOf<M>(circuit, here).type) *
           FetState0(circuit, here.states, kB12Cqg);
}

template <class T, class M> typename T::Real Bsim12Ib(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const typename M::Instance&>(*instance);
    const auto S = [&](std::uint32_t k) { return FetState0(circuit, here.states, k); };
    // Both junction currents and the bulk's charge current pass through the bulk terminal, so the
    // three slots add up before `type` restores the sign.
    return static_cast<typename T::Real>(FetModelOf<M>(circuit, here).type) * (S(kB12Cbd) + S(kB12Cbs) + S(kB12Cqb));
}

template <class T, class M>
std::complex<typename T::Real> Bsim12AcId(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const typename M::Instance&>(*instance);
    // Read across the series resistance between outer and internal drain. BSIM2's set-up replaces
    // a zero rsh by 0.001 in a small-signal analysis, unless that is switched off, so that there
    // is a resistance to read across.
    return FetAcSeriesCurrent(circuit, here.drainConductance, here.DNode(), here.DNodePrime());
}

template <class T, class M>
std::complex<typename T::Real> Bsim12AcIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const typename M::Instance&>(*instance);
    return FetAcSeriesCurrent(circuit, here.sourceConductance, here.SNode(), here.SNodePrime());
}

template <class T, class M>
std::uint32_t Bsim12Param(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                          GENinstance* instance) {
    using I = typename M::Instance;
    return SetParamByRows(settings, static_cast<I&>(*instance), kBsim12InstanceRows<T, I>.rows, id, *value);
}

} // namespace tarvex

// The shared slots of the device whose records are Stem##model and
// Stem##instance and whose channel evaluation is Stem##evaluate, for both
// number types.
#define TARVEX_INSTANTIATE_BSIM12_SLOTS_FOR(T, Stem)                                                         \
    template ::tarvex::InstanceParamSlot<T> Bsim12Param<T, Stem##model<T>>;                                  \
    template ::tarvex::PairsSlot<T> Bsim12Load<T, Stem##model<T>, &Stem##evaluate<T>>;                       \
    template ::tarvex::PairsSlot<T> Bsim12ConvTest<T, Stem##model<T>>;                                       \
    template ::tarvex::TruncationSlot<T> Bsim12Trunc<T, Stem##model<T>>;                                     \
    template ::tarvex::CircuitSlot<T> Bsim12Getic<T, Stem##model<T>>;                                        \
    template ::tarvex::InstanceSlot<T> Bsim12AcLoad<T, Stem##model<T>>;                                      \
    template ::tarvex::InstanceValueSlot<T> Bsim12Id<T, Stem##model<T>>;                                     \
    template ::tarvex::InstanceValueSlot<T> Bsim12Ig<T, Stem##model<T>>;                                     \
    template ::tarvex::InstanceValueSlot<T> Bsim12Ib<T, Stem##model<T>>;                                     \
    template ::tarvex::InstanceComplexSlot<T> Bsim12AcId<T, Stem##model<T>>;                                 \
    template ::tarvex::InstanceComplexSlot<T> Bsim12AcIs<T, Stem##model<T>>;
// Used with a device's stem: B2 picks B2model and &B2evaluate. Each explicit instantiation names
// the slot's function type, so a template here whose signature drifts from its slot type fails to
// compile.
#define TARVEX_INSTANTIATE_BSIM12_SLOTS(Stem)                                                                \
    TARVEX_INSTANTIATE_BSIM12_SLOTS_FOR(::tarvex::solver_traits::Binary64T, Stem)                            \
    TARVEX_INSTANTIATE_BSIM12_SLOTS_FOR(::tarvex::solver_traits::Binary80T, Stem)
