// The BSIM4 parallel load. Each worker evaluates its share of the instances in
// full (no bypass): the controlling voltages by analysis state (limited on
// ordinary iterations), the DC currents, the charges with the overlap and
// junction parts and the charge-deficit model, their integration and
// companion currents, and it queues at most 47 stamp records per instance,
// times the multiplier, in its deferred list. Voltages, currents and charges
// are in the n-channel sense; the instance keeps per-device values for the AC
// load, noise, convergence test and probes.
#include "engine/core/force_inline.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_eval.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr std::size_t kMostStampsPerBsim4 = 58;
// Handed to DEVpnjlim as its voltage scale for the bulk and junction voltages, so the limiting
// does not follow the model's temperature.
constexpr double kB4LimitVt = 0.025864952917090102;

// Picks the starting voltages for this pass, all referred to the inner source node and multiplied
// by the polarity. Stored, initial and default values are taken as they are; a prediction or a
// solver solution also goes through the limiter, which compares it with the previous values in
// state 0. The drain-referred voltages are derived at the end, so no branch has to supply them.
template <class T>
TARVEX_FORCE_INLINE inline Bsim4Bias<typename T::Real>
B4ChooseBias(CKTcircuit<T>* circuit, const BSIM4model<T>& model, BSIM4instance<T>& here,
             std::uint8_t* check) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    Bsim4Bias<R> v;
    const auto fromState = [&](const std::vector<R>& s) {
        v.vds = s[st + kB4Vds];
        v.vgs = s[st + kB4Vgs];
        v.vbs = s[st + kB4Vbs];
        v.vges = s[st + kB4Vges];
        v.vgms = s[st + kB4Vgms];
        v.vdbs = s[st + kB4Vdbs];
        v.vsbs = s[st + kB4Vsbs];
        v.vses = s[st + kB4Vses];
        v.vdes = s[st + kB4Vdes];
        v.qdef = s[st + kB4Qdef];
    };
    bool limit = false;
    switch (FetChooseBiasStart(mode, here.off != 0)) {
    case FetBiasStart::SmallSignal:
        fromState(s0);
        break;
    case FetBiasStart::InitTran:
        fromState(s1);
        break;
    case FetBiasStart::Junction:
        // Initial conditions come in the device's own polarity; multiplying by type brings them to
        // the n-channel sense, where the rest of the load works.
        v.vds = type * here.icVDS;
        v.vgs = v.vges = v.vgms = type * here.icVGS;
        v.vbs = v.vdbs = v.vsbs = type * here.icVBS;
        // The outer drain and source are placed 0.01 beyond the inner ones in the direction of
        // vds, so the voltages across the external resistances have the sign of the channel
        // current. At vds = 0 neither is set here.
        if (v.vds > R(0)) {
            v.vdes = v.vds + R(0.01);
            v.vses = R(-0.01);
        } else if (v.vds < R(0)) {
            v.vdes = v.vds - R(0.01);
            v.vses = R(0.01);
        }
        // Default voltages apply only when all three initial conditions are zero. The gate then
        // starts 0.1 above the threshold with vds = 0.1, so the first evaluation does not begin at
        // zero bias, where the channel would carry nothing.
        if (v.vds == R(0) && v.vgs == R(0) && v.vbs == R(0) && FetJunctionDefaultsApply(mode)) {
            v.vds = R(0.1);
            v.vdes = R(0.11);
            v.vses = R(-0.01);
            v.vgs = v.vges = v.vgms = type * here.vth0 + R(0.1);
            v.vbs = v.vdbs = v.vsbs = 0;
        }
        break;
    case FetBiasStart::Off:
        break;
    case FetBiasStart::Predict: {
        const FetPredictor<T> predict(circuit, st);
        v.vds = predict(kB4Vds);
        v.vgs = predict(kB4Vgs);
        v.vges = predict(kB4Vges);
        v.vgms = predict(kB4Vgms);
        v.vbs = predict(kB4Vbs);
        v.vdbs = predict(kB4Vdbs);
        v.vsbs = predict(kB4Vsbs);
        v.vses = predict(kB4Vses);
        v.vdes = predict(kB4Vdes);
        v.qdef = predict(kB4Qdef);
        // The limiter reads these two drain-referred slots as previous values when the device is
        // reversed, so they are brought into line with the source-referred entries of state 0
        // first.
        s0[st + kB4Vbd] = s0[st + kB4Vbs] - s0[st + kB4Vds];
        s0[st + kB4Vdbd] = s0[st + kB4Vdbs] - s0[st + kB4Vds];
        limit = true;
        break;
    }
    // Every voltage is a difference to the inner source node, whose value is read once. The charge
    // deficit is the exception: it is the solution at its own node, with just the polarity
    // applied.
    case FetBiasStart::Solution: {
        const std::vector<R>& x = circuit->CKTrhsOld;
        const auto at = [&](Bsim4Node n) { return x[static_cast<std::size_t>(here.Node(n))]; };
        const R sp = at(kB4NodeSP);
        v.vds = type * (at(kB4NodeDP) - sp);
        v.vgs = type * (at(kB4NodeGP) - sp);
        v.vbs = type * (at(kB4NodeBP) - sp);
        v.vges = type * (at(kB4NodeG) - sp);
        v.vgms = type * (at(kB4NodeGM) - sp);
        v.vdbs = type * (at(kB4NodeDB) - sp);
        v.vsbs = type * (at(kB4NodeSB) - sp);
        v.vses = type * (at(kB4NodeS) - sp);
        v.vdes = type * (at(kB4NodeD) - sp);
        v.qdef = type * at(kB4NodeQ);
        limit = true;
        break;
    }
    }

    if (limit) {
        // These differences must be taken before vds is limited. The reversed branches limit the
        // drain-referred voltage and then add the new vds back; computed later, they would mix an
        // unlimited gate or bulk voltage with a limited vds.
        const R vged = v.vges - v.vds, vgmd = v.vgms - v.vds;
        const R vbd = v.vbs - v.vds, vdbd = v.vdbs - v.vds;
        const R von = here.von;
        const auto s = [&](std::size_t k) { return s0[st + k]; };
        FetLimitGateDrain<T>(check, v.vgs, v.vds, s(kB4Vgs), s(kB4Vds), von);
        // The previous vds decides the orientation for the gate and resistance nodes, while the
        // bulk junctions further down go by the new, limited vds.
        if (s(kB4Vds) >= R(0)) {
            // Gate nodes are limited where the gate model has them: rgatemod 3 has the outer and
            // the middle gate, 1 and 2 the outer gate alone.
            if (here.rgatemod == 3) {
                v.vges = DEVfetlim<T>(check, v.vges, s(kB4Vges), von);
                v.vgms = DEVfetlim<T>(check, v.vgms, s(kB4Vgms), von);
            } else if (here.rgatemod == 1 || here.rgatemod == 2) {
                v.vges = DEVfetlim<T>(check, v.vges, s(kB4Vges), von);
            }
            if (model.rdsmod != 0) {
                v.vdes = DEVlimvds<T>(check, v.vdes, s(kB4Vdes));
                // In forward operation vses is normally negative, so it is limited as its mirror
                // image and turned back. The reversed branch does the same to vdes.
                v.vses = -DEVlimvds<T>(check, -v.vses, -s(kB4Vses));
            }
        } else {
            if (here.rgatemod == 3) {
                v.vges = DEVfetlim<T>(check, vged, s(kB4Vges) - s(kB4Vds), von) + v.vds;
                v.vgms = DEVfetlim<T>(check, vgmd, s(kB4Vgms) - s(kB4Vds), von) + v.vds;
            } else if (here.rgatemod == 1 || here.rgatemod == 2) {
                v.vges = DEVfetlim<T>(check, vged, s(kB4Vges) - s(kB4Vds), von) + v.vds;
            }
            if (model.rdsmod != 0) {
                v.vdes = -DEVlimvds<T>(check, -v.vdes, -s(kB4Vdes));
                v.vses = DEVlimvds<T>(check, v.vses, s(kB4Vses));
            }
        }
        const R vt = R(kB4LimitVt);
        if (v.vds >= R(0)) {
            v.vbs = DEVpnjlim<T>(check, v.vbs, s(kB4Vbs), vt, model.vcrit);
            // The two junction nodes are limited only with a body network; without it the
            // junctions follow vbs and vbd, as chosen at the end of the function.
            if (here.rbodymod != 0) {
                v.vdbs = DEVpnjlim<T>(check, v.vdbs, s(kB4Vdbs), vt, model.vcrit);
                v.vsbs = DEVpnjlim<T>(check, v.vsbs, s(kB4Vsbs), vt, model.vcrit);
            }
        } else {
            v.vbs = v.vds + DEVpnjlim<T>(check, vbd, s(kB4Vbd), vt, model.vcrit);
            if (here.rbodymod != 0) {
                v.vdbs = v.vds + DEVpnjlim<T>(check, vdbd, s(kB4Vdbd), vt, model.vcrit);
                v.vsbs = v.vds + DEVpnjlim<T>(check, v.vsbs - v.vds, s(kB4Vsbs) - s(kB4Vds), vt, model.vcrit);
            }
        }
    }
    // Recomputed from the limited voltages so that the set is consistent again: vbd is exactly vbs
    // - vds whichever of them the limiter moved.
    v.vbd = v.vbs - v.vds;
    v.vdbd = v.vdbs - v.vds;
    v.vgd = v.vgs - v.vds;
    v.vged = v.vges - v.vds;
    v.vgmd = v.vgms - v.vds;
    v.vbsJct = here.rbodymod != 0 ? v.vsbs : v.vbs;
    v.vbdJct = here.rbodymod != 0 ? v.vdbd : v.vbd;
    return v;
}

// The capacitive conductances, charge partition and charges of one step.
template <class R> struct B4Companion {
    // Capacitances times the integration coefficient, arranged as matrix rows and columns: B4Stamp
    // puts gcgdb into element kB4GPdp, for example. Whatever a path does not set stays 0 and adds
    // nothing to its stamp.
    R gcggb = 0, gcgdb = 0, gcgsb = 0, gcgbb = 0, gcdgb = 0, gcddb = 0, gcdsb = 0, gcdbb = 0;
    R gcsgb = 0, gcsdb = 0, gcssb = 0, gcsbb = 0, gcbgb = 0, gcbdb = 0, gcbsb = 0, gcbbb = 0;
    R gcgmgmb = 0, gcgmdb = 0, gcgmsb = 0, gcgmbb = 0, gcdgmb = 0, gcsgmb = 0, gcbgmb = 0;
    R gcdbdb = 0, gcsbsb = 0;
    R ggtg = 0, ggtd = 0, ggts = 0, ggtb = 0, gqdef = 0, gcqgb = 0, gcqdb = 0, gcqsb = 0, gcqbb = 0;
    FetChargePartition<R> part{R(0.4), R(0.6), 0, 0, 0, 0, 0, 0, 0, 0};
    R qgate = 0, qbulk = 0, qdrn = 0, qsrc = 0, qgmid = 0;
};

// Bias-dependent overlap capacitance and charge of one side at vgx.
template <class T>
TARVEX_FORCE_INLINE inline void
B4Overlap(const BSIM4model<T>& model, typename T::Real vgx, typename T::Real cgxo, typename T::Real cgxl,
          typename T::Real weffCV, typename T::Real ckappa, typename T::Real nf, typename T::Real& cap,
          typename T::Real& charge) {
    using R = typename T::Real;
    if (model.capmod == 0) {
        cap = cgxo;
        charge = cgxo * vgx;
    } else {
        // t2 is a smooth minimum of vgx + 0.02 and 0. It stays below zero, so for a positive
        // ckappa the root in t4 has an argument above 1: at vgx = -0.02, t0 is 0, t1 is 0.283 and
        // t2 is -0.141.
        const R t0 = vgx + R(0.02);
        const R t1 = std::sqrt(t0 * t0 + R(0.08));
        const R t2 = R(0.5) * (t0 - t1);
        const R t3 = weffCV * cgxl;
        const R t4 = std::sqrt(R(1) - R(4) * t2 / ckappa);
        // This is the exact derivative of the charge on the next line by vgx. The two have to be
        // changed together, or the Newton iteration works with a slope that does not belong to its
        // charge.
        cap = cgxo + t3 - t3 * (R(1) - R(1) / t4) * (R(0.5) - R(0.5) * t0 / t1);
        charge = (cgxo + t3) * vgx - t3 * (t2 + R(0.5) * ckappa * (t4 - R(1)));
    }
    if (nf != R(1)) {
        cap *= nf;
        charge *= nf;
    }
}

// Turns the intrinsic charges and the capacitances kept on the instance into terminal charges and
// matrix entries. There are two paths: without the charge-deficit model the intrinsic part goes
// straight to the terminals, with it only overlaps and junctions do. On both paths the terminal
// charges sum to zero and the bulk row is closed by its other entries. The overlap values are also
// stored on the instance.
template <class T>
B4Companion<typename T::Real> B4ChargeStage(CKTcircuit<T>* circuit, const BSIM4model<T>& model,
                                            BSIM4instance<T>& here, const Bsim4Bias<typename T::Real>& v,
                                            const Bsim4Charge<typename T::Real>& q) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    B4Companion<R> c;
    // The coefficient that turns a capacitance into the conductance of the present time step.
    const R ag0 = static_cast<R>(circuit->CKTag[0]);
    const bool nqs = here.trnqsmod != 0, mid = here.rgatemod == 3, body = here.rbodymod != 0;
    // With rgatemod 3 the overlaps hang on the middle gate, so their voltages are taken from there
    // and not from the inner gate.
    const R vgdx = mid ? v.vgmd : v.vgd, vgsx = mid ? v.vgms : v.vgs;
    R cgdo, qgdo, cgso, qgso;
    B4Overlap(model, vgdx, p.cgdo, p.cgdl, p.weffCV, p.ckappad, here.nf, cgdo, qgdo);
    B4Overlap(model, vgsx, p.cgso, p.cgsl, p.weffCV, p.ckappas, here.nf, cgso, qgso);
    here.cgdo = cgdo;
    here.qgdo = qgdo;
    here.cgso = cgso;
    here.qgso = qgso;
    const R cgbo = p.cgbo;
    const R vgb = v.vgs - v.vbs, vgmb = v.vgms - v.vbs;
    const R capbd = here.capbd, capbs = here.capbs;
    const R cggb = here.cggb, cgdb = here.cgdb, cgsb = here.cgsb, cbgb = here.cbgb, cbdb = here.cbdb;
    const R cbsb = here.cbsb, cdgb = here.cdgb, cddb = here.cddb, cdsb = here.cdsb;
    c.qgate = q.qgate;
    c.qbulk = q.qbulk;
    c.qdrn = q.qdrn;
    const bool forward = here.mode > 0;
    // The row of the middle gate sums to zero: the diagonal is the sum of the three overlaps and
    // the other entries are their negatives. The transposed entries are equal because an overlap
    // is a plain two-terminal capacitance.
    const auto midGate = [&] {
        c.gcgmgmb = (cgdo + cgso + cgbo) * ag0;
        c.gcgmdb = -cgdo * ag0;
        c.gcgmsb = -cgso * ag0;
        c.gcgmbb = -cgbo * ag0;
        c.gcdgmb = c.gcgmdb;
        c.gcsgmb = c.gcgmsb;
        c.gcbgmb = c.gcgmbb;
    };
    if (!nqs) {
        const FetCapacitanceRows<R> k = FetCapacitances(
            forward, FetIntrinsicCaps<R>{cggb, cgdb, cgsb, cbgb, cbdb, cbsb, cdgb, cddb, cdsb}, cgdo, cgso,
            cgbo, capbd, capbs, ag0);
        // The charge of the side that does not close the sum.
        R& qfrom = forward ? c.qsrc : c.qdrn;
        // qfrom and qother name the same two members in swapped roles. The reference to qfrom is
        // written last, after qother has received its overlap part.
        const R& qother = forward ? c.qdrn : c.qsrc;
        // q.qdrn belongs to the end that acts as drain. In reverse that is the source terminal, so
        // its charge moves to qsrc with the source overlap taken off, and qdrn is closed by charge
        // neutrality afterwards.
        if (forward)
            c.qdrn -= qgdo;
        else
            c.qsrc = c.qdrn - qgso;
        if (mid) {
            // The overlaps belong to the mid gate: the intrinsic gate row alone.
            midGate();
            // In reverse the drain and source columns change places, because the intrinsic
            // capacitances are given for the end that acts as drain. The remaining row is minus
            // the sum of the other three, which keeps the total charge constant.
            c.gcggb = cggb * ag0;
            c.gcgdb = (forward ? cgdb : cgsb) * ag0;
            c.gcgsb = (forward ? cgsb : cgdb) * ag0;
            (forward ? c.gcdgb : c.gcsgb) = cdgb * ag0;
            (forward ? c.gcsgb : c.gcdgb) = -(cggb + cbgb + cdgb) * ag0;
            c.gcbgb = cbgb * ag0;
            c.qgmid = qgdo + qgso + cgbo * vgmb;
            c.qbulk -= cgbo * vgmb;
            qfrom = -(c.qgate + c.qgmid + c.qbulk + qother);
        } else {
            c.gcggb = k.gg;
            c.gcgdb = k.gd;
            c.gcgsb = k.gs;
            c.gcdgb = k.dg;
            c.gcsgb = k.sg;
            c.gcbgb = k.bg;
            c.qgate += qgdo + qgso + cgbo * vgb;
            c.qbulk -= cgbo * vgb;
            qfrom = -(c.qgate + c.qbulk + qother);
        }
        // A common shift of all voltages must not move charge, so the bulk entry is minus the sum
        // of the other entries in the row.
        c.gcgbb = -(c.gcggb + c.gcgdb + c.gcgsb);
        c.gcddb = k.dd;
        c.gcdsb = k.ds;
        c.gcsdb = k.sd;
        c.gcssb = k.ss;
        if (!body) {
            c.gcdbb = -(c.gcdgb + c.gcddb + c.gcdsb + c.gcdgmb);
            c.gcsbb = -(c.gcsgb + c.gcsdb + c.gcssb + c.gcsgmb);
            c.gcbdb = k.bd;
            c.gcbsb = k.bs;
        } else {
            // The junctions are the body network's: the bulk row has the intrinsic part only.
            if (forward) {
                c.gcdbb = -(cddb + cdgb + cdsb) * ag0;
                // Adding capbs * ag0 takes the source junction out of the bulk column. With a body
                // network that junction connects to its own node through gcsbsb, and leaving it
                // here would count it twice.
                c.gcsbb = -(c.gcsgb + c.gcsdb + c.gcssb + c.gcsgmb) + capbs * ag0;
            } else {
                c.gcdbb = -(c.gcdgb + c.gcddb + c.gcdsb + c.gcdgmb) + capbd * ag0;
                c.gcsbb = -(cddb + cdgb + cdsb) * ag0;
            }
            c.gcbdb = (forward ? cbdb : cbsb) * ag0;
            c.gcbsb = (forward ? cbsb : cbdb) * ag0;
            c.gcdbdb = -capbd * ag0;
            c.gcsbsb = -capbs * ag0;
        }
        // The end acting as drain takes 0.4 and the other 0.6, so the shares swap with the
        // direction of the channel.
        c.part.dxpart = forward ? R(0.4) : R(0.6);
        c.part.sxpart = forward ? R(0.6) : R(0.4);
        c.gcbbb = -(c.gcbdb + c.gcbgb + c.gcbsb + c.gcbgmb);
        return c;
    }

    // The charge-deficit model: intrinsic charges enter through the deficit node.
    const R coxWL = model.coxe * p.weffCV * p.leffCV * here.nf;
    // The deficit node carries the charge scaled by 1e9, hence the factor 1e-9. Each product is
    // the deficit times the derivative of here.gtau with respect to one terminal voltage; B4Stamp
    // adds these to the transfer current's entries.
    const R t0 = v.qdef * R(1e-9) / coxWL;
    here.gtg = c.ggtg = t0 * here.gcrgg;
    here.gtd = c.ggtd = t0 * here.gcrgd;
    here.gts = c.ggts = t0 * here.gcrgs;
    here.gtb = c.ggtb = t0 * here.gcrgb;
    // Matches the charge qdef * 1e-9 that B4ChargeCompanion stores and integrates; the scale
    // factor must be the same in both places.
    c.gqdef = R(1e-9) * ag0;
    c.gcqgb = here.cqgb * ag0;
    c.gcqdb = here.cqdb * ag0;
    c.gcqsb = here.cqsb * ag0;
    c.gcqbb = here.cqbb * ag0;
    c.part = FetPartitionCharge(forward, q.qcheq, q.qdrn, coxWL, model.xpart,
                                FetIntrinsicCaps<R>{cggb, cgdb, cgsb, cbgb, cbdb, cbsb, cdgb, cddb, cdsb});
    if (mid) {
        midGate();
        c.qgmid = qgdo + qgso + cgbo * vgmb;
        c.qgate = 0;
        c.qbulk = -cgbo * vgmb;
    } else {
        c.gcggb = (cgdo + cgso + cgbo) * ag0;
        c.gcgdb = -cgdo * ag0;
        c.gcgsb = -cgso * ag0;
        c.gcgbb = -cgbo * ag0;
        c.gcdgb = c.gcgdb;
        c.gcsgb = c.gcgsb;
        c.gcbgb = c.gcgbb;
        c.qgate = qgdo + qgso + cgbo * vgb;
        c.qbulk = -cgbo * vgb;
    }
    // Only the overlap remains on the drain. The neutrality sum on the next line then gives the
    // source exactly -qgso: without a middle gate, qgdo + qgso + cgbo * vgb - cgbo * vgb - qgdo
    // leaves qgso.
    c.qdrn = -qgdo;
    c.qsrc = -(c.qgate + c.qgmid + c.qbulk + c.qdrn);
    c.gcddb = (capbd + cgdo) * ag0;
    c.gcdsb = c.gcsdb = 0;
    c.gcssb = (capbs + cgso) * ag0;
    if (!body) {
        c.gcdbb = -(c.gcdgb + c.gcddb + c.gcdgmb);
        c.gcsbb = -(c.gcsgb + c.gcssb + c.gcsgmb);
        c.gcbdb = -capbd * ag0;
        c.gcbsb = -capbs * ag0;
    } else {
        // Nothing couples the inner bulk to drain or source here: the part of gcddb that comes
        // from capbd is balanced by gcdbdb at the junction node.
        c.gcdbb = c.gcsbb = c.gcbdb = c.gcbsb = 0;
        c.gcdbdb = -capbd * ag0;
        c.gcsbsb = -capbs * ag0;
    }
    c.gcbbb = -(c.gcbdb + c.gcbgb + c.gcbsb + c.gcbgmb);
    return c;
}

// The charge currents of the Newton companion (n-channel sense until the polarity applies).
template <class R> struct B4ChargeCurrents {
    // ceqqjs and ceqqjd are nonzero only with a body network, ceqqgmid only with the middle gate,
    // and the last two only with the charge-deficit model. B4ApplyPolarity later changes the signs
    // in place.
    R ceqqg = 0, ceqqb = 0, ceqqd = 0, ceqqgmid = 0, ceqqjs = 0, ceqqjd = 0, cqdef = 0, cqcheq = 0;
};

// The equivalent currents and conductances of the channel, the body and gate
// currents, the gate resistance and the bias-dependent external resistances,
// oriented by the instance's mode; with the junctions' equivalent currents.
template <class R> struct B4Equivalents {
    // All members start at 0, so a group whose selector is off passes through the stamps without a
    // test of its own.
    R Gm = 0, Gmbs = 0, FwdSum = 0, RevSum = 0;
    FetBodyCurrentTerms<R> gb{};
    R ceqdrn = 0, ceqbd = 0, ceqbs = 0;
    R gIstotg = 0, gIstotd = 0, gIstots = 0, gIstotb = 0, Istoteq = 0;
    R gIdtotg = 0, gIdtotd = 0, gIdtots = 0, gIdtotb = 0, Idtoteq = 0;
    R gIbtotg = 0, gIbtotd = 0, gIbtots = 0, gIbtotb = 0, Ibtoteq = 0;
    R gIgtotg = 0, gIgtotd = 0, gIgtots = 0, gIgtotb = 0, Igtoteq = 0;
    R gcrgd = 0, gcrgg = 0, gcrgs = 0, gcrgb = 0, gcrg = 0, ceqgcrg = 0;
    R ceqgstot = 0, gstot = 0, gstotd = 0, gstotg = 0, gstots = 0, gstotb = 0;
    R ceqgdtot = 0, gdtot = 0, gdtotd = 0, gdtotg = 0, gdtots = 0, gdtotb = 0;
    R ceqjs = 0, ceqjd = 0;
};

// The charges into the state vector, integrated, and the companion's charge
// currents and capacitances; without charges the partition the noise and the
// relaxation time take. False where the small-signal pass ends there.
template <class T>
TARVEX_FORCE_INLINE inline bool
B4ChargeCompanion(CKTcircuit<T>* circuit, const BSIM4model<T>& model, BSIM4instance<T>& here,
                  const Bsim4Bias<typename T::Real>& v, const Bsim4Charge<typename T::Real>& q, bool charges,
                  B4Companion<typename T::Real>& c, B4ChargeCurrents<typename T::Real>& cc) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    const int base = static_cast<int>(st);
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const bool nqs = here.trnqsmod != 0;
    const bool body = here.rbodymod != 0, mid = here.rgatemod == 3;
    R &ceqqg = cc.ceqqg, &ceqqb = cc.ceqqb, &ceqqd = cc.ceqqd, &ceqqgmid = cc.ceqqgmid, &ceqqjs = cc.ceqqjs,
      &ceqqjd = cc.ceqqjd;
    R &cqdef = cc.cqdef, &cqcheq = cc.cqcheq;
    // Without charges the companion terms stay zero. With the deficit model, gtau still has to be
    // set, since B4Stamp uses it to tie the deficit node to the channel.
    if (!charges) {
        c.part.dxpart = here.mode > 0 ? R(0.4) : R(0.6);
        c.part.sxpart = R(1) - c.part.dxpart;
        const R coxWL = model.coxe * p.weffCV * p.leffCV * here.nf;
        here.gtau = nqs ? here.gcrg / coxWL * R(1e-9) : R(0);
    } else {
        c = B4ChargeStage(circuit, model, here, v, q);
        if (nqs) {
            // The deficit voltage is brought back to a charge before integration. On the first
            // transient step the old state gets the same value, so the integration sees no change
            // instead of a jump from an unset entry.
            s0[st + kB4Qcdump] = v.qdef * R(1e-9);
            if (mode & MODEINITTRAN) s1[st + kB4Qcdump] = s0[st + kB4Qcdump];
            NIintegrateState(circuit, base + kB4Qcdump);
        }
        s0[st + kB4Qg] = c.qgate;
        // The junction charges already stand in the state vector, written by B4LoadInstance. They
        // are taken off drain and source here and, without a body network, put on the bulk below,
        // so the stored terminal charges still sum to zero. With a network they are integrated
        // separately.
        s0[st + kB4Qd] = c.qdrn - s0[st + kB4Qbd];
        s0[st + kB4Qs] = c.qsrc - s0[st + kB4Qbs];
        if (mid) s0[st + kB4Qgmid] = c.qgmid;
        s0[st + kB4Qb] = body ? c.qbulk : c.qbulk + s0[st + kB4Qbd] + s0[st + kB4Qbs];
        // The small-signal pass needs the charges in the state vector but no integration and no
        // stamps; false makes the caller stop here.
        if (mode & MODEINITSMSIG) return false;
        const std::size_t chargeSlots[] = {kB4Qb, kB4Qg, kB4Qd};
        if (mode & MODEINITTRAN) {
            for (std::size_t k : chargeSlots)
                s1[st + k] = s0[st + k];
            if (mid) s1[st + kB4Qgmid] = s0[st + kB4Qgmid];
            if (body) {
                s1[st + kB4Qbs] = s0[st + kB4Qbs];
                s1[st + kB4Qbd] = s0[st + kB4Qbd];
            }
        }
        // The three charges of every instance are integrated inline.
        IntegrateCharge(circuit, base + kB4Qb, IntegrateRule::StateOnly);
        // The source charge is stored but not integrated. Its current follows as minus the sum of
        // the others when the source's right-hand side is formed in B4Stamp.
        IntegrateCharge(circuit, base + kB4Qg, IntegrateRule::StateOnly);
        IntegrateCharge(circuit, base + kB4Qd, IntegrateRule::StateOnly);
        if (mid) NIintegrateState(circuit, base + kB4Qgmid);
        if (body) {
            NIintegrateState(circuit, base + kB4Qbs);
            NIintegrateState(circuit, base + kB4Qbd);
        }
        const R vgb = v.vgs - v.vbs, vgmb = v.vgms - v.vbs;
        // The integrated current less the linear part that goes into the matrix. Voltages are
        // referred to the bulk, and vbd and vbs are the negatives of the drain and source values,
        // so their terms are added. No bulk term is needed because the row sums to zero.
        ceqqg = s0[st + kB4Cqg] - c.gcggb * vgb + c.gcgdb * v.vbd + c.gcgsb * v.vbs;
        // gcdbdb is minus the junction part contained in gcddb. Adding it at vbd removes the
        // junction there, and the next term puts it back at vbdJct, the voltage of the junction's
        // own node. Without a body network it is 0 and both terms vanish.
        ceqqd = s0[st + kB4Cqd] - c.gcdgb * vgb - c.gcdgmb * vgmb + (c.gcddb + c.gcdbdb) * v.vbd -
                c.gcdbdb * v.vbdJct + c.gcdsb * v.vbs;
        ceqqb = s0[st + kB4Cqb] - c.gcbgb * vgb - c.gcbgmb * vgmb + c.gcbdb * v.vbd + c.gcbsb * v.vbs;
        if (mid) ceqqgmid = s0[st + kB4Cqgmid] + c.gcgmdb * v.vbd + c.gcgmsb * v.vbs - c.gcgmgmb * vgmb;
        if (body) {
            ceqqjs = s0[st + kB4Cqbs] + c.gcsbsb * v.vbsJct;
            ceqqjd = s0[st + kB4Cqbd] + c.gcdbdb * v.vbdJct;
        }
        if (nqs) {
            // The linear part of the transfer current's dependence on bias. It is added to the
            // gate, shared out to the drain by dxpart, and appears in the deficit balance cqcheq
            // as well, so that gate and deficit node see the same current.
            const R t0 = c.ggtg * vgb - c.ggtd * v.vbd - c.ggts * v.vbs;
            ceqqg += t0;
            ceqqd -= c.part.dxpart * t0 +
                     v.qdef * here.gtau *
                         (c.part.ddxpart_dVg * vgb - c.part.ddxpart_dVd * v.vbd - c.part.ddxpart_dVs * v.vbs);
            cqdef = s0[st + kB4Cqcdump] - c.gqdef * v.qdef;
            cqcheq = s0[st + kB4Cqcheq] - (c.gcqgb * vgb - c.gcqdb * v.vbd - c.gcqsb * v.vbs) + t0;
        }
        // The first transient step has no earlier currents, so the present ones are copied into
        // the old state for the integration of the next step.
        if (mode & MODEINITTRAN) {
            s1[st + kB4Cqb] = s0[st + kB4Cqb];
            s1[st + kB4Cqg] = s0[st + kB4Cqg];
            s1[st + kB4Cqd] = s0[st + kB4Cqd];
            if (mid) s1[st + kB4Cqgmid] = s0[st + kB4Cqgmid];
            if (body) {
                s1[st + kB4Cqbs] = s0[st + kB4Cqbs];
                s1[st + kB4Cqbd] = s0[st + kB4Cqbd];
            }
        }
    }

    return true;
}

// The equivalent currents and conductances by mode.
template <class T>
TARVEX_FORCE_INLINE inline void B4ChannelEquivalents(const BSIM4model<T>& model, const BSIM4instance<T>& here,
                                                     const Bsim4Bias<typename T::Real>& v,
                                                     B4Equivalents<typename T::Real>& e) {
    using R = typename T::Real;
    R &ceqdrn = e.ceqdrn, &ceqbd = e.ceqbd, &ceqbs = e.ceqbs, &gIstotg = e.gIstotg, &gIstotd = e.gIstotd,
      &gIstots = e.gIstots;
    R &gIstotb = e.gIstotb, &Istoteq = e.Istoteq, &gIdtotg = e.gIdtotg, &gIdtotd = e.gIdtotd,
      &gIdtots = e.gIdtots, &gIdtotb = e.gIdtotb;
    R &Idtoteq = e.Idtoteq, &gIbtotg = e.gIbtotg, &gIbtotd = e.gIbtotd, &gIbtots = e.gIbtots,
      &gIbtotb = e.gIbtotb, &Ibtoteq = e.Ibtoteq;
    R &gcrgd = e.gcrgd, &gcrgg = e.gcrgg, &gcrgs = e.gcrgs, &gcrgb = e.gcrgb, &gcrg = e.gcrg,
      &ceqgcrg = e.ceqgcrg;
    const R type = static_cast<R>(model.type);
    const R vds = v.vds, vgs = v.vgs, vbs = v.vbs, vgd = v.vgd, vbd = v.vbd;
    // A mode of 0 counts as forward here. Forward terms use voltages referred to the source;
    // reversed ones use vgd and vbd with the signs of the vds terms changed.
    const bool forward = here.mode >= 0;
    const auto [gm, gmbs, fwdSum, revSum] = FetOrientChannel(forward, here.gm, here.gmbs);
    e.Gm = gm;
    e.Gmbs = gmbs;
    e.FwdSum = fwdSum;
    e.RevSum = revSum;
    e.gb = FetOrientBodyCurrent(forward, here.gbds, here.gbgs, here.gbbs);
    const R Gm = e.Gm, Gmbs = e.Gmbs;
    // The voltage across the bias-dependent gate resistance: from the outer gate for rgatemod 2,
    // from the middle gate for 3. It is 0 for the other models, which do not enter the blocks that
    // use it.
    const R tg = here.rgatemod == 2 ? v.vges - vgs : here.rgatemod == 3 ? v.vgms - vgs : R(0);
    if (forward) {
        // The current less its linearisation at this bias, which the matrix supplies. With cd =
        // 1e-3, gds = 1e-4, Gm = 1e-3, vds = vgs = 1 and vbs = 0, an n-channel device gets 1e-3 -
        // 1e-4 - 1e-3 = -1e-4.
        ceqdrn = type * (here.cd - here.gds * vds - Gm * vgs - Gmbs * vbs);
        // In forward operation the impact current flows at the drain and is joined with Igidl;
        // Igisl stands alone at the source. The reversed branch joins the impact current with
        // Igisl instead.
        ceqbd = type * (here.csub + here.Igidl - (here.gbds + here.ggidld) * vds -
                        (here.gbgs + here.ggidlg) * vgs - (here.gbbs + here.ggidlb) * vbs);
        ceqbs = type * (here.Igisl + here.ggisls * vds - here.ggislg * vgd - here.ggislb * vbd);
        if (model.igcmod != 0) {
            gIstotg = here.gIgsg + here.gIgcsg;
            gIstotd = here.gIgcsd;
            gIstots = here.gIgss + here.gIgcss;
            gIstotb = here.gIgcsb;
            Istoteq = type * (here.Igs + here.Igcs - gIstotg * vgs - here.gIgcsd * vds - here.gIgcsb * vbs);
            gIdtotg = here.gIgdg + here.gIgcdg;
            gIdtotd = here.gIgdd + here.gIgcdd;
            gIdtots = here.gIgcds;
            gIdtotb = here.gIgcdb;
            Idtoteq = type * (here.Igd + here.Igcd - here.gIgdg * vgd - here.gIgcdg * vgs -
                              here.gIgcdd * vds - here.gIgcdb * vbs);
        }
        if (model.igbmod != 0) {
            gIbtotg = here.gIgbg;
            gIbtotd = here.gIgbd;
            gIbtots = here.gIgbs;
            gIbtotb = here.gIgbb;
            Ibtoteq = type * (here.Igb - here.gIgbg * vgs - here.gIgbd * vds - here.gIgbb * vbs);
        }
        if (here.rgatemod > 1) {
            gcrgd = here.gcrgd * tg;
            gcrgg = here.gcrgg * tg;
            gcrgs = here.gcrgs * tg;
            gcrgb = here.gcrgb * tg;
            // Taken before gcrg is subtracted from gcrgg. The resistance's own linear part, gcrg
            // times tg, is carried fully by the matrix and leaves no equivalent current; only its
            // change with bias does. Swapping these lines would put a false current on the gate.
            ceqgcrg = -(gcrgd * vds + gcrgg * vgs + gcrgb * vbs);
            gcrgg -= here.gcrg;
            gcrg = here.gcrg;
        }
    } else {
        // The channel current now runs from source to drain, hence the leading minus. The drain is
        // the reference, and vds is added because the voltage across the channel is -vds.
        ceqdrn = -type * (here.cd + here.gds * vds + Gm * vgd + Gmbs * vbd);
        ceqbs = type * (here.csub + here.Igisl + (here.gbds + here.ggisls) * vds -
                        (here.gbgs + here.ggislg) * vgd - (here.gbbs + here.ggislb) * vbd);
        ceqbd = type * (here.Igidl - here.ggidld * vds - here.ggidlg * vgs - here.ggidlb * vbs);
        if (model.igcmod != 0) {
            // The channel's gate current parts are stored for the acting source and drain, so in
            // reverse the part Igcd goes to the source terminal. The overlap parts Igs and Igd
            // belong to fixed terminals and do not swap.
            gIstotg = here.gIgsg + here.gIgcdg;
            gIstotd = here.gIgcds;
            gIstots = here.gIgss + here.gIgcdd;
            gIstotb = here.gIgcdb;
            Istoteq = type * (here.Igs + here.Igcd - here.gIgsg * vgs - here.gIgcdg * vgd +
                              here.gIgcdd * vds - here.gIgcdb * vbd);
            gIdtotg = here.gIgdg + here.gIgcsg;
            gIdtotd = here.gIgdd + here.gIgcss;
            gIdtots = here.gIgcsd;
            gIdtotb = here.gIgcsb;
            Idtoteq = type * (here.Igd + here.Igcs - (here.gIgdg + here.gIgcsg) * vgd + here.gIgcsd * vds -
                              here.gIgcsb * vbd);
        }
        if (model.igbmod != 0) {
            gIbtotg = here.gIgbg;
            gIbtotd = here.gIgbs;
            gIbtots = here.gIgbd;
            gIbtotb = here.gIgbb;
            Ibtoteq = type * (here.Igb - here.gIgbg * vgd + here.gIgbd * vds - here.gIgbb * vbd);
        }
        if (here.rgatemod > 1) {
            // The derivatives for drain and source change places in reverse, as the stored ones
            // are relative to the acting terminals.
            gcrgd = here.gcrgs * tg;
            gcrgs = here.gcrgd * tg;
            gcrgg = here.gcrgg * tg;
            gcrgb = here.gcrgb * tg;
            ceqgcrg = -(gcrgg * vgd - gcrgs * vds + gcrgb * vbd);
            gcrgg -= here.gcrg;
            gcrg = here.gcrg;
        }
    }
    // What leaves the gate arrives at source, drain and bulk. Forming the gate totals as this sum
    // keeps the gate's stamps in balance with the other three terminals.
    e.gIgtotg = gIstotg + gIdtotg + gIbtotg;
    e.gIgtotd = gIstotd + gIdtotd + gIbtotd;
    e.gIgtots = gIstots + gIdtots + gIbtots;
    e.gIgtotb = gIstotb + gIdtotb + gIbtotb;
    e.Igtoteq = Istoteq + Idtoteq + Ibtoteq;
}

// The bias-dependent external resistances' equivalent currents and conductances.
template <class T>
TARVEX_FORCE_INLINE inline void
B4ResistanceEquivalents(const BSIM4model<T>& model, const BSIM4instance<T>& here,
                        const Bsim4Bias<typename T::Real>& v, B4Equivalents<typename T::Real>& e) {
    using R = typename T::Real;
    R &ceqgstot = e.ceqgstot, &gstot = e.gstot, &gstotd = e.gstotd, &gstotg = e.gstotg, &gstots = e.gstots,
      &gstotb = e.gstotb;
    R &ceqgdtot = e.ceqgdtot, &gdtot = e.gdtot, &gdtotd = e.gdtotd, &gdtotg = e.gdtotg, &gdtots = e.gdtots,
      &gdtotb = e.gdtotb;
    const R type = static_cast<R>(model.type);
    const R vds = v.vds, vgs = v.vgs, vbs = v.vbs;
    if (model.rdsmod == 1) {
        ceqgstot = type * (here.gstotd * vds + here.gstotg * vgs + here.gstotb * vbs);
        gstot = here.gstot;
        gstotd = here.gstotd;
        gstotg = here.gstotg;
        // gstot is subtracted because the resistance current is proportional to the voltage
        // between the outer and the inner source, so it also depends directly on the inner node.
        // gdtotd is treated alike at the drain. The equivalent currents above use the derivatives
        // without this part.
        gstots = here.gstots - gstot;
        gstotb = here.gstotb;
        ceqgdtot = -type * (here.gdtotd * vds + here.gdtotg * vgs + here.gdtotb * vbs);
        gdtot = here.gdtot;
        gdtotd = here.gdtotd - gdtot;
        gdtotg = here.gdtotg;
        gdtots = here.gdtots;
        gdtotb = here.gdtotb;
    }
}

// The junctions' equivalent currents, and the polarity of a p-channel device.
template <class T>
TARVEX_FORCE_INLINE inline void B4ApplyPolarity(const BSIM4model<T>& model, const BSIM4instance<T>& here,
                                                const Bsim4Bias<typename T::Real>& v,
                                                B4Equivalents<typename T::Real>& e,
                                                B4ChargeCurrents<typename T::Real>& cc) {
    using R = typename T::Real;
    const R type = static_cast<R>(model.type);
    R &ceqjs = e.ceqjs, &ceqjd = e.ceqjd, &ceqgcrg = e.ceqgcrg;
    R &ceqqg = cc.ceqqg, &ceqqb = cc.ceqqb, &ceqqd = cc.ceqqd, &ceqqgmid = cc.ceqqgmid, &ceqqjs = cc.ceqqjs,
      &ceqqjd = cc.ceqqjd;
    R &cqdef = cc.cqdef, &cqcheq = cc.cqcheq;
    // These two are formed without the polarity and turned below, together with the charge
    // currents and ceqgcrg. The channel, body, gate and external resistance currents already carry
    // type from the functions before, so adding them to the list would turn them twice. For the
    // same reason this may run only once per load.
    ceqjs = here.cbs - here.gbs * v.vbsJct;
    ceqjd = here.cbd - here.gbd * v.vbdJct;
    if (type < R(0)) {
        ceqjs = -ceqjs;
        ceqjd = -ceqjd;
        ceqqg = -ceqqg;
        ceqqd = -ceqqd;
        ceqqb = -ceqqb;
        ceqgcrg = -ceqgcrg;
        cqdef = -cqdef;
        cqcheq = -cqcheq;
        ceqqjs = -ceqqjs;
        ceqqjd = -ceqqjd;
        ceqqgmid = -ceqqgmid;
    }
}

// The stamps, times m; an element in a ground row or column is null and left out.
template <class T>
TARVEX_FORCE_INLINE inline void
B4Stamp(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const BSIM4model<T>& model,
        const BSIM4instance<T>& here, const Bsim4Bias<typename T::Real>& v,
        const B4Companion<typename T::Real>& c, const B4ChargeCurrents<typename T::Real>& cc,
        const B4Equivalents<typename T::Real>& eq) {
    using R = typename T::Real;
    const bool nqs = here.trnqsmod != 0;
    const bool body = here.rbodymod != 0;
    const R &ceqqg = cc.ceqqg, &ceqqb = cc.ceqqb, &ceqqd = cc.ceqqd, &ceqqgmid = cc.ceqqgmid,
            &ceqqjs = cc.ceqqjs, &ceqqjd = cc.ceqqjd;
    const R &cqdef = cc.cqdef, &cqcheq = cc.cqcheq;
    const R &ceqdrn = eq.ceqdrn, &ceqbd = eq.ceqbd, &ceqbs = eq.ceqbs, &gIstotg = eq.gIstotg,
            &gIstotd = eq.gIstotd, &gIstots = eq.gIstots;
    const R &gIstotb = eq.gIstotb, &Istoteq = eq.Istoteq, &gIdtotg = eq.gIdtotg, &gIdtotd = eq.gIdtotd,
            &gIdtots = eq.gIdtots, &gIdtotb = eq.gIdtotb;
    const R &Idtoteq = eq.Idtoteq, &gIbtotg = eq.gIbtotg, &gIbtotd = eq.gIbtotd, &gIbtots = eq.gIbtots,
            &gIbtotb = eq.gIbtotb, &Ibtoteq = eq.Ibtoteq;
    const R &gcrgd = eq.gcrgd, &gcrgg = eq.gcrgg, &gcrgs = eq.gcrgs, &gcrgb = eq.gcrgb, &gcrg = eq.gcrg,
            &ceqgcrg = eq.ceqgcrg;
    const R &ceqgstot = eq.ceqgstot, &gstot = eq.gstot, &gstotd = eq.gstotd, &gstotg = eq.gstotg,
            &gstots = eq.gstots, &gstotb = eq.gstotb;
    const R &ceqgdtot = eq.ceqgdtot, &gdtot = eq.gdtot, &gdtotd = eq.gdtotd, &gdtotg = eq.gdtotg,
            &gdtots = eq.gdtots, &gdtotb = eq.gdtotb;
    const R &ceqjs = eq.ceqjs, &ceqjd = eq.ceqjd, &gIgtotg = eq.gIgtotg, &gIgtotd = eq.gIgtotd,
            &gIgtots = eq.gIgtots, &gIgtotb = eq.gIgtotb;
    const R &Igtoteq = eq.Igtoteq, &Gm = eq.Gm, &Gmbs = eq.Gmbs, &FwdSum = eq.FwdSum, &RevSum = eq.RevSum;
    const FetBodyCurrentTerms<R>& gb = eq.gb;
    // With a body network the junctions end at their own nodes, so their conductances vanish from
    // the inner bulk's entries. The diagonals of drain and source still take gbd and gbs in full.
    const R gjbd = body ? R(0) : here.gbd, gjbs = body ? R(0) : here.gbs;
    // The fixed series conductances apply for rdsmod 0. With rdsmod 1 their place is taken by
    // gdtot and gstot, and counting both would put two resistances in parallel.
    const R gdpr = model.rdsmod == 0 ? here.drainConductance : R(0);
    const R gspr = model.rdsmod == 0 ? here.sourceConductance : R(0);
    const R geltd = here.grgeltd;
    // The deficit charge times its relaxation rate, which is the transfer current. It multiplies
    // the derivatives of the partition in the drain and source rows.
    const R T1 = v.qdef * here.gtau;

    const R m = here.m;
    const FetChargePartition<R>& part = c.part;
    std::vector<R>& rhs = circuit->rhs;
    const auto node = [&](Bsim4Node n) { return here.Node(n); };
    const auto rhsAt = [&](Bsim4Node n) { return &rhs[static_cast<std::size_t>(node(n))]; };
    // Inline at each of the fifty-odd sites: a call per stamp pair costs more than its additions.
    const auto rhsPair = [&](Bsim4Node a, R va, Bsim4Node b, R vb) TARVEX_FORCE_INLINE {
        // Node 0 is ground and has no equation. The flag keeps its half of the pair out while the
        // other half is still queued.
        stamps.AddIf(node(a) != 0, rhsAt(a), m * va, node(b) != 0, rhsAt(b), m * vb);
    };
    const auto rhsOne = [&](Bsim4Node a, R va) TARVEX_FORCE_INLINE {
        stamps.AddIf(node(a) != 0, rhsAt(a), m * va, false, nullptr, R(0));
    };
    const auto& e = here.ptr;
    const auto pair = [&](Bsim4Element a, R va, Bsim4Element b, R vb) TARVEX_FORCE_INLINE {
        stamps.AddIf(e[a] != nullptr, e[a], m * va, e[b] != nullptr, e[b], m * vb);
    };
    const auto one = [&](Bsim4Element a, R va) TARVEX_FORCE_INLINE {
        stamps.AddIf(e[a] != nullptr, e[a], m * va, false, nullptr, R(0));
    };

    // Equivalent currents enter the right-hand side with the opposite sign of currents leaving the
    // node. Over all nodes of the device, apart from the deficit node, the entries sum to zero; a
    // term added at one node needs its counterpart at another.
    rhsPair(kB4NodeDP, ceqjd - ceqbd + ceqgdtot - ceqdrn - ceqqd + Idtoteq, kB4NodeGP,
            -(ceqqg - ceqgcrg + Igtoteq));
    if (here.rgatemod == 2)
        rhsOne(kB4NodeG, -ceqgcrg);
    else if (here.rgatemod == 3)
        rhsOne(kB4NodeGM, -(ceqqgmid + ceqgcrg));
    if (body) {
        // With a body network the junction and junction charge currents go to the DB and SB nodes
        // and leave the bulk entry. The source takes the negative of the charge currents of all
        // other nodes, ceqqjd and ceqqjs included.
        rhsPair(kB4NodeDB, -(ceqjd + ceqqjd), kB4NodeBP, ceqbd + ceqbs - ceqqb + Ibtoteq);
        rhsPair(kB4NodeSB, -(ceqjs + ceqqjs), kB4NodeSP,
                ceqdrn - ceqbs + ceqjs + ceqqd + ceqqg + ceqqb + ceqqjd + ceqqjs + ceqqgmid - ceqgstot +
                    Istoteq);
    } else {
        rhsPair(kB4NodeBP, ceqbd + ceqbs - ceqjd - ceqjs - ceqqb + Ibtoteq, kB4NodeSP,
                ceqdrn - ceqbs + ceqjs + ceqqg + ceqqb + ceqqd + ceqqgmid - ceqgstot + Istoteq);
    }
    if (model.rdsmod == 1) rhsPair(kB4NodeD, -ceqgdtot, kB4NodeS, ceqgstot);
    if (nqs) rhsOne(kB4NodeQ, cqcheq - cqdef);

    const R ggtg = c.ggtg, ggtd = c.ggtd, ggts = c.ggts, ggtb = c.ggtb;
    switch (here.rgatemod) {
    // No gate resistance: the inner gate is the only gate row, holding the capacitances, the
    // tunnelling conductances and the transfer terms of the deficit model.
    case 0:
        pair(kB4GPgp, c.gcggb - ggtg + gIgtotg, kB4GPdp, c.gcgdb - ggtd + gIgtotd);
        pair(kB4GPsp, c.gcgsb - ggts + gIgtots, kB4GPbp, c.gcgbb - ggtb + gIgtotb);
        break;
    case 1:
        pair(kB4Gg, geltd, kB4GPg, -geltd);
        pair(kB4Ggp, -geltd, kB4GPgp, c.gcggb + geltd - ggtg + gIgtotg);
        pair(kB4GPdp, c.gcgdb - ggtd + gIgtotd, kB4GPsp, c.gcgsb - ggts + gIgtots);
        one(kB4GPbp, c.gcgbb - ggtb + gIgtotb);
        break;
    case 2:
        // gcrgg already contains -gcrg, so the outer gate's row needs no further term for the
        // resistance. The inner gate's row subtracts the same four values, which makes the current
        // leaving one node enter the other.
        pair(kB4Gg, gcrg, kB4Ggp, gcrgg);
        pair(kB4Gdp, gcrgd, kB4Gsp, gcrgs);
        pair(kB4Gbp, gcrgb, kB4GPg, -gcrg);
        pair(kB4GPgp, c.gcggb - gcrgg - ggtg + gIgtotg, kB4GPdp, c.gcgdb - gcrgd - ggtd + gIgtotd);
        pair(kB4GPsp, c.gcgsb - gcrgs - ggts + gIgtots, kB4GPbp, c.gcgbb - gcrgb - ggtb + gIgtotb);
        break;
    // Two resistances in series: the fixed geltd from the outer to the middle gate, then the
    // bias-dependent gcrg to the inner one. The overlaps are stamped at the middle gate, which is
    // why the drain, source and bulk rows get a column for it here.
    default:
        pair(kB4Gg, geltd, kB4Ggm, -geltd);
        pair(kB4GMg, -geltd, kB4GMgm, geltd + gcrg + c.gcgmgmb);
        pair(kB4GMdp, gcrgd + c.gcgmdb, kB4GMgp, gcrgg);
        pair(kB4GMsp, gcrgs + c.gcgmsb, kB4GMbp, gcrgb + c.gcgmbb);
        pair(kB4DPgm, c.gcdgmb, kB4GPgm, -gcrg);
        pair(kB4SPgm, c.gcsgmb, kB4BPgm, c.gcbgmb);
        pair(kB4GPgp, c.gcggb - gcrgg - ggtg + gIgtotg, kB4GPdp, c.gcgdb - gcrgd - ggtd + gIgtotd);
        pair(kB4GPsp, c.gcgsb - gcrgs - ggts + gIgtots, kB4GPbp, c.gcgbb - gcrgb - ggtb + gIgtotb);
        break;
    }
    // The external resistances depend on bias, so the outer drain and source rows get entries for
    // the inner nodes too. The inner rows carry the same derivatives with the opposite sign in the
    // stamps below.
    if (model.rdsmod == 1) {
        pair(kB4Dgp, gdtotg, kB4Dsp, gdtots);
        pair(kB4Dbp, gdtotb, kB4Sdp, gstotd);
        pair(kB4Sgp, gstotg, kB4Sbp, gstotb);
    }

    const R gds = here.gds, gbd = here.gbd, gbs = here.gbs;
    const R dx = part.dxpart, sx = part.sxpart;
    // Drain row, diagonal first. RevSum is nonzero in reversed operation and FwdSum in forward
    // operation, so the same expression serves both directions without a test.
    pair(kB4DPdp,
         gdpr + gds + gbd + T1 * part.ddxpart_dVd - gdtotd + RevSum + c.gcddb + gb.gbdpdp + dx * ggtd -
             gIdtotd,
         kB4DPd, -(gdpr + gdtot));
    pair(kB4DPgp, Gm + c.gcdgb - gdtotg + gb.gbdpg - gIdtotg + dx * ggtg + T1 * part.ddxpart_dVg, kB4DPsp,
         -(gds + gdtots - dx * ggts + gIdtots - T1 * part.ddxpart_dVs + FwdSum - c.gcdsb - gb.gbdpsp));
    pair(kB4DPbp, -(gjbd + gdtotb - Gmbs - c.gcdbb - gb.gbdpb + gIdtotb - T1 * part.ddxpart_dVb - dx * ggtb),
         kB4Ddp, -(gdpr - gdtotd));
    pair(kB4Dd, gdpr + gdtot, kB4SPdp,
         -(gds + gstotd + RevSum - c.gcsdb - gb.gbspdp - T1 * part.dsxpart_dVd - sx * ggtd + gIstotd));
    pair(kB4SPgp, c.gcsgb - Gm - gstotg + gb.gbspg + sx * ggtg + T1 * part.dsxpart_dVg - gIstotg, kB4SPsp,
         gspr + gds + gbs + T1 * part.dsxpart_dVs - gstots + FwdSum + c.gcssb + gb.gbspsp + sx * ggts -
             gIstots);
    pair(kB4SPs, -(gspr + gstot), kB4SPbp,
         -(gjbs + gstotb + Gmbs - c.gcsbb - gb.gbspb - sx * ggtb - T1 * part.dsxpart_dVb + gIstotb));
    pair(kB4Ssp, -(gspr - gstots), kB4Ss, gspr + gstot);
    pair(kB4BPdp, c.gcbdb - gjbd + gb.gbbdp - gIbtotd, kB4BPgp, c.gcbgb - here.gbgs - gIbtotg);
    pair(kB4BPsp, c.gcbsb - gjbs + gb.gbbsp - gIbtots, kB4BPbp, gjbd + gjbs + c.gcbbb - here.gbbs - gIbtotb);

    const R ggidld = here.ggidld, ggidlg = here.ggidlg, ggidlb = here.ggidlb;
    // The leakage Igidl flows between drain and bulk, so the bulk row is the drain row with the
    // sign changed. The source entry is minus the sum of the other three, because all voltages are
    // taken against the source.
    pair(kB4DPdp, ggidld, kB4DPgp, ggidlg);
    pair(kB4DPsp, -(ggidlg + ggidld + ggidlb), kB4DPbp, ggidlb);
    pair(kB4BPdp, -ggidld, kB4BPgp, -ggidlg);
    pair(kB4BPsp, ggidlg + ggidld + ggidlb, kB4BPbp, -ggidlb);
    const R ggisls = here.ggisls, ggislg = here.ggislg, ggislb = here.ggislb;
    // The same pattern for Igisl with drain and source exchanged: here the drain entry closes the
    // row.
    pair(kB4SPdp, -(ggisls + ggislg + ggislb), kB4SPgp, ggislg);
    pair(kB4SPsp, ggisls, kB4SPbp, ggislb);
    pair(kB4BPdp, ggislg + ggisls + ggislb, kB4BPgp, -ggislg);
    pair(kB4BPsp, -ggisls, kB4BPbp, -ggislb);

    if (body) {
        // gcdbdb and gcsbsb are negative, so subtracting them on a diagonal adds the junction
        // capacitance to the junction's conductance, and adding them off the diagonal keeps the
        // coupling negative.
        pair(kB4DPdb, c.gcdbdb - gbd, kB4SPsb, -(gbs - c.gcsbsb));
        pair(kB4DBdp, c.gcdbdb - gbd, kB4DBdb, gbd - c.gcdbdb + here.grbpd + here.grbdb);
        pair(kB4DBbp, -here.grbpd, kB4DBb, -here.grbdb);
        pair(kB4BPdb, -here.grbpd, kB4BPb, -here.grbpb);
        // Each node of the network has on its diagonal the sum of the conductances that meet
        // there, the counterpart of the negative entries in its row.
        pair(kB4BPsb, -here.grbps, kB4BPbp, here.grbpd + here.grbps + here.grbpb);
        pair(kB4SBsp, c.gcsbsb - gbs, kB4SBbp, -here.grbps);
        pair(kB4SBb, -here.grbsb, kB4SBsb, gbs - c.gcsbsb + here.grbps + here.grbsb);
        pair(kB4Bdb, -here.grbdb, kB4Bbp, -here.grbpb);
        pair(kB4Bsb, -here.grbsb, kB4Bb, here.grbsb + here.grbdb + here.grbpb);
    }
    if (nqs) {
        // The deficit node balances the change of its own charge, the transfer to the channel and
        // the change of the equilibrium charge. gtau on the diagonal gives it a path at DC, where
        // gqdef is 0.
        pair(kB4Qq, c.gqdef + here.gtau, kB4Qgp, ggtg - c.gcqgb);
        pair(kB4Qdp, ggtd - c.gcqdb, kB4Qsp, ggts - c.gcqsb);
        pair(kB4Qbp, ggtb - c.gcqbb, kB4DPq, dx * here.gtau);
        // The transfer current leaves the gate and is shared between drain and source. dx and sx
        // add up to 1, so the three entries in this column cancel.
        pair(kB4SPq, sx * here.gtau, kB4GPq, -here.gtau);
    }
}

template <class T>
void B4LoadInstance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const BSIM4model<T>& model,
                    BSIM4instance<T>& here, bool charges) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = here.states;
    const int base = static_cast<int>(st);

    std::uint8_t check = 0;
    // Reads the previous voltages from state 0, so it has to run before the new ones are stored
    // below. The DC evaluation and the charges then work on the limited bias, and the charge stage
    // depends on the capacitances of that same bias being on the instance.
    const Bsim4Bias<R> v = B4ChooseBias(circuit, model, here, &check);
    const Bsim4Channel<R> ch = Bsim4DcEvaluation(model, here, v, static_cast<R>(circuit->CKTgmin));
    const Bsim4Charge<R> q = Bsim4Charges(model, here, ch, v, charges);
    const bool nqs = here.trnqsmod != 0;
    // The channel charge is stored for the transient and the AC form of the deficit model, but
    // integrated only for the transient one, the only one that reads its current here.
    if (charges && model.xpart >= R(0) && (nqs || here.acnqsmod != 0)) {
        s0[st + kB4Qcheq] = q.qcheq;
        if (mode & MODEINITTRAN) s1[st + kB4Qcheq] = q.qcheq;
        if (nqs) NIintegrateState(circuit, base + kB4Qcheq);
    }
    if (charges) {
        // Must be in place before B4ChargeCompanion, which reads both slots when it splits the
        // terminal charges.
        s0[st + kB4Qbs] = q.qbs;
        s0[st + kB4Qbd] = q.qbd;
    }

    // A limited voltage means the iteration has not settled. An instance held off during the
    // fixing phase does not count, since its bias is imposed. The counter is shared by the
    // workers, hence the atomic addition.
    if (check && !(here.off != 0 && (mode & MODEINITFIX))) circuit->nonConvergence.fetch_add(1);
    // The limited voltages are stored, not the solver's raw ones, because the companion currents
    // are formed around them and the next iteration limits against them.
    s0[st + kB4Vds] = v.vds;
    s0[st + kB4Vgs] = v.vgs;
    s0[st + kB4Vbs] = v.vbs;
    s0[st + kB4Vges] = v.vges;
    s0[st + kB4Vgms] = v.vgms;
    s0[st + kB4Vdbs] = v.vdbs;
    s0[st + kB4Vdbd] = v.vdbd;
    s0[st + kB4Vsbs] = v.vsbs;
    s0[st + kB4Vses] = v.vses;
    s0[st + kB4Vdes] = v.vdes;
    s0[st + kB4Vbd] = v.vbd;
    s0[st + kB4Qdef] = v.qdef;

    B4Companion<R> c;
    B4ChargeCurrents<R> cc;
    // On the small-signal pass the state is complete at this point and nothing is queued.
    if (!B4ChargeCompanion(circuit, model, here, v, q, charges, c, cc)) return;
    B4Equivalents<R> e;
    B4ChannelEquivalents(model, here, v, e);
    B4ResistanceEquivalents(model, here, v, e);
    // Comes after both functions that fill e and before the stamps, which expect final signs.
    B4ApplyPolarity(model, here, v, e, cc);
    B4Stamp(stamps, circuit, model, here, v, c, cc, e);
}

} // namespace

template <class T>
void BSIM4load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The instance function is a template argument, so the shared pass calls it directly. The last
    // argument is the most records one instance may queue; a new stamp in B4Stamp has to stay
    // within it.
    FetLoadPass<BSIM4model<T>, BSIM4instance<T>, B4LoadInstance<T>>(pairs, circuit, worker,
                                                                    kMostStampsPerBsim4);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, BSIM4load)

} // namespace tarvex
