// The B3SOI parallel load. Each worker evaluates its share of the instances in
// full: the controlling voltages by analysis state, the orientation of drain
// and source, then the equations of the SOI transistor in the oriented frame.
// The stamps are the Newton companion of the terminal currents with the
// integrated charges' currents (and of the dissipated power on the
// temperature node); the small-signal pass keeps the derivatives for the AC
// load. With the gate resistance's mid gate the overlap charges follow the
// mid gate's voltage: they are carried apart from the other charges, with the
// gate's derivative standing for the mid gate's, and stamped into the mid
// gate's column.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/b3soi/b3soi/b3soi_eval.h"
#include "engine/devices/b3soi/b3soi/b3soi_stamp.h"
#include "engine/devices/scaffold/fet_load.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

// One instance's pass: the bias it was evaluated at, oriented, and what the
// pass does with it.
template <class T> struct SoiLoadPass {
    using R = typename T::Real;
    CKTcircuit<T>* circuit;
    B3SOIinstance<T>& here;
    SoiBias<R> v;
    R type;
    bool heat, reverse;
    // The gate resistance's far end (the external gate in mode 2, the mid gate
    // in mode 3), its voltage and that in the oriented frame.
    bool midGate, gateResistance;
    R vfs, vgesO;
    // The oriented voltages, and those the mid gate's overlap charges follow.
    R ov[5], ovm[5];
};

// An evaluation's rows of the Newton companion: the oriented terminals'
// currents with their derivatives, the mid gate's overlap charges' rows, and
// the gate resistance's conductance.
template <class R> struct SoiRows {
    B3soiDual<R> rows[kRowCount];
    B3soiDual<R> mid[kRowCount];
    R gcrg = 0;
    R GeColumn(std::size_t r) const { return r == kRowGe ? gcrg : r == kRowG ? -gcrg : R(0); }
};

template <class T> void SoiSaveBias(const SoiLoadPass<T>& lp) {
    const SoiBias<typename T::Real>& v = lp.v;
    std::vector<typename T::Real>& s0 = lp.circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(lp.here.states);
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
    s0[st + kStVbd] = v.vbs - v.vds;
    s0[st + kStVgms] = v.vgms;
}

// The terminals' currents, the heat row with the thermal resistance's and
// the gate resistance's current into its far end.
template <class T>
SoiRows<typename T::Real> SoiRowsOf(const SoiLoadPass<T>& lp, const SoiCurrents<typename T::Real>& c) {
    using R = typename T::Real;
    B3SOIinstance<T>& here = lp.here;
    const SoiBias<R>& v = lp.v;
    const bool heat = lp.heat, midGate = lp.midGate, gateResistance = lp.gateResistance;
    const R vfs = lp.vfs;
    B3soiDual<R> heatRow = -c.heat;
    if (heat) {
        // Heat flows out through the thermal resistance; the channel's power comes in.
        heatRow.v += v.deltemp / here.pParam->rth;
        heatRow.d[kSoiVt] += R(1) / here.pParam->rth;
    }
    SoiRows<R> out{{c.drain, c.gate, c.body, c.sub, c.contact,
                    -(c.drain + c.gate + c.body + c.contact + c.sub), heatRow, B3soiDual<R>()},
                   {},
                   0};
    B3soiDual<R>(&rows)[kRowCount] = out.rows;
    // The gate resistance's current from its far end to the gate, gcrg
    // (vges - vgs) or gcrg (vgms - vgs); its conductance's bias dependence
    // through the gate, drain and body voltages, and through the substrate's
    // where the far end's row has an element for it (the mid gate's), not
    // the temperature's. Its far end's column is +-gcrg.
    const R gcrg = gateResistance ? c.gcrg.v : R(0);
    here.gcrg = gcrg;
    out.gcrg = gcrg;
    if (gateResistance) {
        const R t0 = vfs - v.vgs;
        B3soiDual<R> ige(gcrg * t0);
        for (std::size_t k : {kSoiVg, kSoiVd, kSoiVb})
            ige.d[k] = t0 * c.gcrg.d[k];
        if (midGate) ige.d[kSoiVe] = t0 * c.gcrg.d[kSoiVe];
        ige.d[kSoiVg] -= gcrg;
        rows[kRowGe] = ige;
        rows[kRowG] -= ige;
    }
    return out;
}

// The charges into the state vector, integrated, and their currents with the
// companion's derivatives added to the rows; in the small-signal pass the
// rows' derivatives kept for the AC load instead. False where the pass ends
// there.
template <class T>
bool SoiAddCharges(const SoiLoadPass<T>& lp, const SoiCurrents<typename T::Real>& c, bool integrate,
                   SoiRows<typename T::Real>& rs) {
    using R = typename T::Real;
    CKTcircuit<T>* circuit = lp.circuit;
    B3SOIinstance<T>& here = lp.here;
    const SoiBias<R>& v = lp.v;
    const bool heat = lp.heat, reverse = lp.reverse, midGate = lp.midGate;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    B3soiDual<R>(&rows)[kRowCount] = rs.rows;
    B3soiDual<R>(&mid)[kRowCount] = rs.mid;
    // The charge source row is the negative sum of the others.
    const B3soiDual<R> qs = -(c.qg + c.qd + c.qb + c.qe);
    const B3soiDual<R> os = -(c.og + c.od + c.oe);
    const R pcth = heat ? here.pParam->cth : R(0);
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
            return false;
        }
        std::vector<R>& s1 = circuit->states[1];
        if (mode & MODEINITTRAN)
            for (std::size_t k = 0; k < count; ++k)
                s1[st + slots[k]] = s0[st + slots[k]];
        for (std::size_t k = 0; k < count; ++k)
            NIintegrateState(circuit, static_cast<int>(st + slots[k]));
        if (mode & MODEINITTRAN)
            for (std::size_t k = 0; k < count; ++k)
                s1[st + slots[k] + 1] = s0[st + slots[k] + 1];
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
        if (here.debug >= 0) return false;
    }

    return true;
}

// The terminal currents for the probes, and the companion's stamps: each
// row's conductances and its current less its linear terms, the fixed
// conductances and, with debug, the debug nodes' values.
template <class T>
void SoiStampRows(DeferredStamps<T>& stamps, const SoiLoadPass<T>& lp, const SoiRows<typename T::Real>& rs) {
    using R = typename T::Real;
    CKTcircuit<T>* circuit = lp.circuit;
    B3SOIinstance<T>& here = lp.here;
    const SoiBias<R>& v = lp.v;
    const R type = lp.type, vgesO = lp.vgesO;
    const bool heat = lp.heat, reverse = lp.reverse, midGate = lp.midGate, gateResistance = lp.gateResistance;
    const R(&ov)[5] = lp.ov;
    const R(&ovm)[5] = lp.ovm;
    const B3soiDual<R>(&rows)[kRowCount] = rs.rows;
    const B3soiDual<R>(&mid)[kRowCount] = rs.mid;
    const auto geColumn = [&](std::size_t r) { return rs.GeColumn(r); };
    // Terminal currents (terminal frame) for the probes.
    here.idTerm = type * rows[reverse ? kRowS : kRowD].v;
    here.isTerm = type * rows[reverse ? kRowD : kRowS].v;
    // The mid gate's terminal current is the electrode's, from the node voltages.
    here.igTerm =
        midGate ? here.grgeltd * (v.vge - v.vgm) : type * rows[here.rgatemod == 2 ? kRowGe : kRowG].v;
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
        for (std::size_t k = 0; k < 5; ++k)
            linear -= i.d[k] * ov[k];
        if (midGate) {
            map.Row(SoiRowNode(map, r), mid[r].d, add, R(0), kLge);
            for (std::size_t k = 0; k < 5; ++k)
                linear -= mid[r].d[k] * ovm[k];
        }
        if (heat) linear -= i.d[kSoiVt] * v.deltemp;
        const std::size_t node = SoiRowNode(map, r);
        if (map.nodeOf[node] != 0)
            out.Add(&circuit->rhs[static_cast<std::size_t>(map.nodeOf[node])],
                    (r == kRowT ? R(-1) : -type) * linear);
    }
    SoiFixedConductances(map, here, R(1e-6) * static_cast<R>(circuit->CKTgmin), add);
    if (here.debug != 0) {
        const R values[kSoiDebugCount] = {here.vbseff,
                                          std::fabs(here.ids) + R(1e-14),
                                          std::fabs(here.ic) + R(1e-14),
                                          std::fabs(here.ibs) + R(1e-14),
                                          std::fabs(here.ibd) + R(1e-14),
                                          std::fabs(here.iii) + R(1e-14),
                                          here.ig,
                                          here.gigg,
                                          here.gigd,
                                          here.gigb,
                                          here.igidl,
                                          here.itun,
                                          here.ibp,
                                          here.cbb,
                                          here.cbd,
                                          here.cbg,
                                          here.qbf,
                                          here.qjs,
                                          here.qjd};
        for (std::size_t k = 0; k < kSoiDebugCount; ++k) {
            const std::int32_t n = here.nodes[kSoiFirstDebug + k];
            out.Add(here.debugPtr[k], R(1));
            out.Add(&circuit->rhs[static_cast<std::size_t>(n)], values[k]);
        }
    }
    out.Flush();
}

template <class T>
void B3soiLoadOne(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const B3SOImodel<T>& model,
                  B3SOIinstance<T>& here, bool charges) {
    using R = typename T::Real;
    const R type = static_cast<R>(model.type);
    const bool heat = model.shmod == 1 && here.rth0 != R(0);
    // A negative debug runs the charge model for inspection without integrating it.
    const bool chargeModel = charges || here.debug < 0;
    const bool integrate = chargeModel && here.debug >= 0;
    bool limited = false;
    const SoiBias<R> v = B3soiChooseBias(circuit, model, here, limited);

    const bool reverse = v.vds < R(0);
    here.mode = reverse ? -1 : 1;
    const R vbd = v.vbs - v.vds;
    const bool midGate = here.rgatemod == 3;
    const R vfs = midGate ? v.vgms : v.vges;
    const R vgesO = reverse ? vfs - v.vds : vfs;
    const R o0 = reverse ? v.vgs - v.vds : v.vgs, o1 = reverse ? -v.vds : v.vds, o2 = reverse ? vbd : v.vbs;
    const R o3 = reverse ? v.ves - v.vds : v.ves, o4 = reverse ? v.vps - v.vds : v.vps;
    const SoiLoadPass<T> lp{circuit,
                            here,
                            v,
                            type,
                            heat,
                            reverse,
                            midGate,
                            here.rgatemod >= 2,
                            vfs,
                            vgesO,
                            {o0, o1, o2, o3, o4},
                            {vgesO, o1, o2, o3, o4}};
    const SoiEval<T> eval{model, here, *here.pParam, type, heat};
    const SoiCurrents<R> c =
        eval.Run(o0, o1, o2, o3, o4, vgesO, v.deltemp, static_cast<R>(circuit->temp), reverse, chargeModel);

    if (limited && (here.off == 0 || !(circuit->mode & MODEINITFIX))) circuit->nonConvergence.fetch_add(1);
    SoiSaveBias(lp);
    SoiRows<R> rows = SoiRowsOf(lp, c);
    if (!SoiAddCharges(lp, c, integrate, rows)) return;
    SoiStampRows(stamps, lp, rows);
}

} // namespace

template <class T>
void B3SOIload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    FetLoadPass<B3SOImodel<T>, B3SOIinstance<T>, B3soiLoadOne<T>>(pairs, circuit, worker,
                                                                  kMostStampsPerB3soi);
}

template void B3SOIload<solver_traits::Binary64T>(const std::vector<DevicePair>*,
                                                  CKTcircuit<solver_traits::Binary64T>*,
                                                  SolverWorker<solver_traits::Binary64T>*);
template void B3SOIload<solver_traits::Binary80T>(const std::vector<DevicePair>*,
                                                  CKTcircuit<solver_traits::Binary80T>*,
                                                  SolverWorker<solver_traits::Binary80T>*);

} // namespace tarvex
