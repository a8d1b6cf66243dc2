// The VDMOS parallel load. Each worker evaluates its share of the instances at the
// present iterate, in this order: the constant gate-source capacitance, the
// gate-drain capacitance that falls from cgdmax to cgdmin as the drain rises above
// the gate, the body diode (source to body node, reversed for p-channel) with
// breakdown, depletion and transit-time charge, and the square-law channel with
// its triode multiplier, mobility reduction and optional smooth subthreshold
// transition; then the series, gate and shunt conductances. The body diode's
// saturation current and capacitance hold m already, so its stamps take no further
// factor; every other stamp is times m. The load allocates nothing and takes no
// lock of its own.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/paired_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Worst case of one instance: 44 additions, paired two to a stamp.
constexpr std::size_t kMostStampsPerVdmos1 = 22;

// The shape constants of the gate-drain capacitance: C = cgdmin + (cgdmax -
// cgdmin) (kCgdMid - kCgdSwing g(a v)) with g = tanh below zero and atan above.
constexpr double kCgdMid = 0.6110154703516586;
// Together the two constants pin the limits. Far below zero tanh reaches -1 and kCgdMid +
// kCgdSwing is 1, giving cgdmax; far above zero atan reaches pi/2 and kCgdMid - kCgdSwing * pi/2
// is 0, giving cgdmin.
constexpr double kCgdSwing = 0.3889845296483427;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kEuler = 2.718281828459045;

// Counts a failure from any worker. fetch_add returns the count before the addition, so only the
// caller that finds zero records the trouble element, and workers do not compete to write it.
template <class T> void MarkVdmos1NotConverged(CKTcircuit<T>* circuit, const VDMOS1instance<T>& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kVdmos1Type);
}

// The mode bits decoded once per share and then only read. The flags nest: icJct implies uicOp,
// and uicOp implies chargeMode.
struct Vdmos1Modes {
    std::uint32_t mode;
    double shuntConductance; // gmin, ten times that while the convergence aids are raised
    // icCharge makes the gate-source capacitance start from icVGS; chargeMode asks for charges at
    // all; uicOp stores them without integrating; icJct starts the gate-drain and body voltages
    // from the initial conditions.
    bool icCharge, chargeMode, uicOp, icJct;
    Vdmos1Modes(std::uint32_t m, double gmin, bool raised)
        : mode(m), shuntConductance(raised ? 10 * gmin : gmin), icCharge(((m & (MODEDCOP | MODETRANOP | MODEDCTRANCURVE)) && (m & MODEINITJCT)) ||
                            ((m & MODEUIC) && (m & MODEINITTRAN))),
          chargeMode((m & (MODETRAN | MODEAC | MODEINITSMSIG)) || ((m & MODEUIC) && (m & MODETRANOP))),
          uicOp((m & MODEUIC) && (m & MODETRANOP)),
          icJct((m & MODEUIC) && (m & MODETRANOP) && (m & MODEINITJCT)) {}
    bool Has(std::uint32_t bits) const { return (mode & bits) != 0; }
};

// Turns the charge cgs * v into a conductance and a current source through NIintegrate and stamps
// them between gate and inner source. Without a charge-related mode, or with cgs zero, it leaves
// both the slots and the matrix alone.
template <class T>
void GateSourceCharge(PairedStamps<T>& p, CKTcircuit<T>* circuit, const Vdmos1Modes& md, VDMOS1instance<T>& here) {
    using R = RealOf<T>;
    if (!md.Has(MODETRAN | MODEAC | MODETRANOP) || here.cgs == R(0)) return;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = static_cast<std::size_t>(here.states);
    const std::int32_t g = here.GNode(), sp = here.SNodePrime();
    const R v = md.icCharge ? here.icVGS
                            : old[static_cast<std::size_t>(g)] - old[static_cast<std::size_t>(sp)];
    // In the operating point before a transient the capacitor carries no current, so only its
    // charge is kept for the time steps to start from.
    if (!md.Has(MODETRAN | MODEAC)) {
        s0[st + kVdmos1Qgs] = here.cgs * v;
        return;
    }
    // A predictor pass takes over the charge of the previous time point instead of computing one
    // from the iterate.
    if (md.Has(MODEINITPRED)) {
        s0[st + kVdmos1Qgs] = s1[st + kVdmos1Qgs];
    } else {
        s0[st + kVdmos1Qgs] = here.cgs * v;
        // The first time step has no earlier charge. Copying the new one into the history makes
        // the charge difference zero, so no false current arises; the integrated current is copied
        // below for the same reason.
        if (md.Has(MODEINITTRAN)) s1[st + kVdmos1Qgs] = s0[st + kVdmos1Qgs];
    }
    R geq = 0, ceq = 0;
    NIintegrate(circuit, &geq, &ceq, here.cgs, here.states + kVdmos1Qgs);
    if (md.Has(MODEINITTRAN)) s1[st + kVdmos1Cqgs] = s0[st + kVdmos1Cqgs];
    const R G = here.m * geq, I = here.m * ceq;
    std::vector<R>& rhs = circuit->rhs;
    p.Rhs(rhs, g, -I);
    p.Rhs(rhs, sp, I);
    p.M(g, g, here.GgPtr, G);
    p.M(sp, sp, here.SPspPtr, G);
    p.M(sp, g, here.SPgPtr, -G);
    p.M(g, sp, here.GspPtr, -G);
}

// Picks the drain-gate voltage for the pass, computes charge and capacitance from the same shape
// function, integrates them and stamps the result between gate and inner drain. A zero cgdmax
// switches the whole capacitance off.
template <class T>
void GateDrainCharge(PairedStamps<T>& p, CKTcircuit<T>* circuit, const Vdmos1Modes& md,
                     const VDMOS1model<T>& model, VDMOS1instance<T>& here) {
    using R = RealOf<T>;
    if (model.cgdmax == R(0)) return;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const std::int32_t g = here.GNode(), dp = here.DNodePrime();
    const R type = static_cast<R>(model.type);
    R vdg;
    if (md.Has(MODEINITSMSIG)) {
        vdg = s0[st + kVdmos1Vdg];
    } else if (md.Has(MODEINITTRAN)) {
        // The order of these tests matters: an icJct pass also carries MODEINITJCT, so it has to
        // be caught before the branch that starts from zero.
        vdg = s1[st + kVdmos1Vdg];
    } else if (md.icJct) {
        vdg = here.icVDS - here.icVGS;
    } else if (md.Has(MODEINITJCT)) {
        vdg = 0;
    } else if (md.Has(MODEINITPRED)) {
        // The previous time point's values are copied into the present slots and the voltage
        // itself comes from DEVpred.
        s0[st + kVdmos1Vdg] = s1[st + kVdmos1Vdg];
        vdg = DEVpred(circuit, here.states + kVdmos1Vdg);
        s0[st + kVdmos1Held] = s1[st + kVdmos1Held];
        s0[st + kVdmos1Geqgd] = s1[st + kVdmos1Geqgd];
    } else {
        const std::vector<R>& old = circuit->CKTrhsOld;
        vdg = old[static_cast<std::size_t>(dp)] - old[static_cast<std::size_t>(g)];
    }
    R current = 0, geq = 0;
    // Outside chargeMode current and geq stay zero, so the stamps below add nothing and the slots
    // are reset to zero.
    if (md.chargeMode) {
        const R a = model.a;
        const R v = type * vdg;
        const R x = a * v;
        // F is the integral of shape over v, which makes C the exact derivative of q. Both are
        // zero at v = 0 in either branch, so charge and capacitance join without a step.
        R F;
        R shape;
        if (v < R(0)) {
            // Beyond 20 the log of cosh equals |x| - ln 2 to double precision, and cosh itself,
            // which overflows for large arguments, is not called.
            const R lncosh = std::fabs(x) > R(20) ? std::fabs(x) - R(kLn2) : std::log(std::cosh(x));
            F = lncosh / a;
            shape = std::tanh(x);
        } else {
            F = v * std::atan(x) - std::log(R(1) + x * x) / (R(2) * a);
            shape = std::atan(x);
        }
        const R span = model.cgdmax - model.cgdmin;
        const R q = model.cgdmin * v + span * (R(kCgdMid) * v - R(kCgdSwing) * F);
        s0[st + kVdmos1Qgd] = type * q;
        // With cgdmax 1 nF and cgdmin 0.1 nF, v = 0 gives 0.1 + 0.9 * 0.611, about 0.65 nF.
        const R C = model.cgdmin + span * (R(kCgdMid) - R(kCgdSwing) * shape);
        if (!md.uicOp) {
            // The small-signal pass leaves the capacitance itself in the current's slot, where the
            // AC load multiplies it by omega. The return keeps the writes below from replacing it
            // with a current.
            if (md.Has(MODEINITSMSIG)) {
                s0[st + kVdmos1Cqgd] = C;
                return;
            }
            if (md.Has(MODEINITTRAN)) s1[st + kVdmos1Qgd] = s0[st + kVdmos1Qgd];
            NIintegrateGeq(circuit, &geq, here.states + kVdmos1Qgd, C);
            current = s0[st + kVdmos1Cqgd];
            if (md.Has(MODEINITTRAN)) s1[st + kVdmos1Cqgd] = s0[st + kVdmos1Cqgd];
        }
    }
    s0[st + kVdmos1Vdg] = vdg;
    s0[st + kVdmos1Cqgd] = current;
    s0[st + kVdmos1Geqgd] = geq;
    // The current is split into geq * vdg and a constant rest. It runs from drain to gate, so the
    // rest enters the gate row and leaves the drain row.
    const R ceq = current - geq * vdg;
    const R G = here.m * geq, I = here.m * ceq;
    std::vector<R>& rhs = circuit->rhs;
    p.Rhs(rhs, g, I);
    p.Rhs(rhs, dp, -I);
    p.M(g, g, here.GgPtr, G);
    p.M(dp, dp, here.DPdpPtr, G);
    p.M(g, dp, here.GdpPtr, -G);
    p.M(dp, g, here.DPgPtr, -G);
}

// Chooses and limits the source-to-body voltage, sums junction, breakdown and gmin currents, adds
// the charge current and stamps the junction between source and body and the body resistance
// between drain and body. check is shared with Channel, which runs afterwards and reports it.
template <class T>
void BodyDiode(PairedStamps<T>& p, CKTcircuit<T>* circuit, const Vdmos1Modes& md, const VDMOS1model<T>& model,
               VDMOS1instance<T>& here, std::uint8_t* check) {
    using R = RealOf<T>;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const std::int32_t d = here.DNode(), s = here.SNode(), b = here.BNode();
    const std::int32_t type = model.type;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R gmax = static_cast<R>(circuit->CKTgmax);

    s0[st + kVdmos1CdOld] = s0[st + kVdmos1Cd];
    const R isat = here.m * here.tIs;
    const R vte = model.n * here.temp * R(physical::kBoltzmannOverCharge);
    R vd;
    if (md.Has(MODEINITSMSIG)) {
        vd = s0[st + kVdmos1Vd];
    } else if (md.Has(MODEINITTRAN)) {
        vd = s1[st + kVdmos1Vd];
    } else if (md.icJct) {
        // The body node hangs on the drain through the body resistance, so the source-to-body
        // voltage starts as minus the drain-source one.
        vd = -here.icVDS;
    } else if (md.Has(MODEINITJCT)) {
        vd = here.Off() ? R(0) : here.tVcrit * static_cast<R>(circuit->sourceFactor);
    } else if (md.Has(MODEINITFIX) && here.Off()) {
        vd = 0;
    } else {
        if (md.Has(MODEINITPRED)) {
            s0[st + kVdmos1Vd] = s1[st + kVdmos1Vd];
            vd = DEVpred(circuit, here.states + kVdmos1Vd);
            s0[st + kVdmos1Cd] = s1[st + kVdmos1Cd];
            s0[st + kVdmos1Gd] = s1[st + kVdmos1Gd];
            s0[st + kVdmos1Geqbd] = s1[st + kVdmos1Geqbd];
        } else {
            const std::vector<R>& old = circuit->CKTrhsOld;
            vd = old[static_cast<std::size_t>(s)] - old[static_cast<std::size_t>(b)];
        }
        // The limiter works in the junction's forward sense. For a p-channel device the new and
        // the old voltage are both negated on the way in and the result is negated back.
        if (type > 0)
            vd = DEVpnjlim<T>(check, vd, s0[st + kVdmos1Vd], vte, here.tVcrit);
        else
            vd = -DEVpnjlim<T>(check, -vd, -s0[st + kVdmos1Vd], vte, here.tVcrit);
    }

    // The junction in its forward sense u; continued as a straight line where its
    // slope would pass gmax, and as a cubic tail well below zero.
    const R u = type > 0 ? vd : -vd;
    // With a zero saturation current these stay zero and breakdown is skipped too, leaving gmin as
    // the only static conduction.
    R c = 0, g = 0;
    if (isat > R(0)) {
        if (u >= R(-3) * vte) {
            const R e = std::exp(u / vte);
            g = isat * e / vte;
            // ul is the voltage at which the exponential's slope equals gmax. The line starts from
            // the current at ul and does not use e, so the current stays finite even where exp(u /
            // vte) has overflowed.
            if (g > gmax) {
                const R ul = vte * std::log(vte * gmax / isat);
                c = isat * (std::exp(ul / vte) - R(1)) + gmax * (u - ul);
                g = gmax;
            } else {
                c = isat * (e - R(1));
            }
        } else {
            // The tail meets the exponential at u = -3 vte in value and slope: there r is
            // -exp(-3), so c = -isat * (1 - exp(-3)) and g = isat * exp(-3) / vte, the same as
            // from the branch above.
            const R r0 = R(3) * vte / (u * R(kEuler));
            const R r = r0 * r0 * r0;
            c = -isat * (R(1) + r);
            g = R(3) * isat * r / u;
        }
    }
    R cd = type > 0 ? c : -c;
    R gd = g;
    if (model.bv > R(0) && isat > R(0)) {
        const R k = R(physical::kCharge) / (model.nbv * R(physical::kBoltzmann) * here.temp);
        const R tv = static_cast<R>(type) * vd;
        // At tv = -bv the exponent is zero and ib equals ibv; with bv = 100 that is reached at tv
        // = -100. The current grows exponentially beyond it.
        R ib = model.ibv * std::exp(k * (-tv - model.bv));
        R gb = k * ib;
        if (gb > gmax) {
            // vx is the voltage where the breakdown slope reaches gmax. From there the current
            // continues as a straight line, as on the forward side.
            const R vx = -std::log(gmax / (model.ibv * k)) / k - model.bv;
            ib = model.ibv * std::exp(-k * (model.bv + vx)) + gmax * (vx - tv);
            gb = gmax;
        }
        // ib flows against the junction's forward sense u; cd is in the sense of vd,
        // which is u for an n-channel device and -u for a p-channel one.
        cd -= static_cast<R>(type) * ib;
        gd += gb;
    }
    cd += gmin * vd;
    gd += gmin;
    // Stored before the charge terms join cd and gd, because the convergence test compares and
    // extrapolates the static current alone.
    s0[st + kVdmos1Cd] = cd;
    s0[st + kVdmos1Gd] = gd;

    if (md.chargeMode && here.bodyCapPresent) {
        const R cj = here.m * here.tCj;
        const R phi = here.tVj;
        const R mj = model.m;
        // The transit-time charge follows the current in the forward sense, so cd is turned by
        // type first.
        const R ct = cd * static_cast<R>(type);
        R q, C;
        const R x = R(1) - u / phi;
        // The power law holds below tDepCap. The test on x also keeps pow and log away from a base
        // of zero or less. At u = 0, x is 1, the depletion charge is 0 and C is tt * gd + cj.
        if (u < here.tDepCap && x > R(0)) {
            // For a grading exponent of 1 the general integral would divide zero by zero; its
            // limit is the logarithm.
            const R depletion = std::fabs(R(1) - mj) > R(1e-5) ? (R(1) - std::pow(x, R(1) - mj)) / (R(1) - mj)
                                                               : -std::log(x);
            q = model.tt * ct + cj * phi * depletion;
            C = model.tt * gd + cj * std::pow(x, -mj);
        } else {
            const R dep = here.tDepCap;
            // Above tDepCap the depletion capacitance rises linearly with u and the charge is its
            // integral. At u = dep the bracket vanishes and leaves cj * f1, so f1 has to match the
            // power law's charge there.
            q = model.tt * ct + cj * here.f1 +
                (cj / model.f2) * (model.f3 * (u - dep) + (mj / (R(2) * phi)) * (u * u - dep * dep));
            C = model.tt * gd + (cj / model.f2) * (model.f3 + mj * u / phi);
        }
        here.capbd = C;
        s0[st + kVdmos1Qbd] = q;
        if (!md.uicOp) {
            // The AC load wants the bare capacitance, so the pass ends here, without stamps and
            // with the voltage slot as it was.
            if (md.Has(MODEINITSMSIG)) {
                s0[st + kVdmos1Cqbd] = C;
                return;
            }
            if (md.Has(MODEINITTRAN)) s1[st + kVdmos1Qbd] = s0[st + kVdmos1Qbd];
            R geq = 0;
            NIintegrateGeq(circuit, &geq, here.states + kVdmos1Qbd, C);
            s0[st + kVdmos1Geqbd] = geq;
            gd += geq;
            // The charge was built in the forward sense u, while cd is in the sense of vd; type
            // turns its current to match.
            cd += static_cast<R>(type) * s0[st + kVdmos1Cqbd];
            if (md.Has(MODEINITTRAN)) s1[st + kVdmos1Cqbd] = s0[st + kVdmos1Cqbd];
        }
    }

    // Written only now because the limiter above needed the slot's former value.
    s0[st + kVdmos1Vd] = vd;
    const R gB = here.m * here.bodyConductance;
    // What remains of the current once gd * vd is in the matrix. It flows from source to body,
    // hence plus in the body row and minus in the source row.
    const R ceq = cd - gd * vd;
    std::vector<R>& rhs = circuit->rhs;
    p.Rhs(rhs, b, ceq);
    p.Rhs(rhs, s, -ceq);
    p.M(d, d, here.DdPtr, gB);
    p.M(b, b, here.BbPtr, gB);
    p.M(d, b, here.DbPtr, -gB);
    p.M(b, d, here.BdPtr, -gB);
    p.M(b, b, here.BbPtr, gd);
    p.M(s, s, here.SsPtr, gd);
    p.M(s, b, here.SbPtr, -gd);
    p.M(b, s, here.BsPtr, -gd);
}

// Both voltages are already multiplied by type, so the channel equations are the same for either
// polarity.
template <class R> struct Vdmos1ChannelVoltages { R vgs = 0, vds = 0; };

// Supplies the channel's voltages: start values, an extrapolation in time or the last iterate, the
// latter two passed through the step limiters against the present state slots. An off device gets
// zeros in the MODEINITJCT and MODEINITFIX passes.
template <class T>
Vdmos1ChannelVoltages<RealOf<T>> ChannelVoltages(CKTcircuit<T>* circuit, const Vdmos1Modes& md,
                                                 const VDMOS1model<T>& model, VDMOS1instance<T>& here,
                                                 std::uint8_t* check) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::size_t st = static_cast<std::size_t>(here.states);
    Vdmos1ChannelVoltages<R> v;
    const bool iterate = md.Has(MODEINITFLOAT | MODEINITSMSIG | MODEINITTRAN | MODEINITPRED) ||
                         (md.Has(MODEINITFIX) && !here.Off());
    if (!iterate) {
        if (md.Has(MODEINITJCT) && !here.Off()) {
            v.vds = type * here.icVDS;
            v.vgs = type * here.icVGS;
            // With no initial voltages at all, the gate starts at type * tVto with no drain
            // voltage, rather than at zero.
            if (v.vds == R(0) && v.vgs == R(0) &&
                (md.Has(MODETRAN | MODEDCOP | MODEDCTRANCURVE) || !md.Has(MODEUIC))) {
                v.vgs = type * here.tVto;
                v.vds = 0;
            }
        }
        return v;
    }
    if (md.Has(MODEINITPRED | MODEINITTRAN)) {
        // A straight line through the last two time points. With equal steps f is 1, and values of
        // 1.5 and then 2 predict 2 * 2 - 1.5 = 2.5. The present slots take the last time point's
        // value, which the limiters below use as the old voltage.
        const R f = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        s0[st + kVdmos1Vgs] = s1[st + kVdmos1Vgs];
        v.vgs = (R(1) + f) * s1[st + kVdmos1Vgs] - f * s2[st + kVdmos1Vgs];
        s0[st + kVdmos1Vds] = s1[st + kVdmos1Vds];
        v.vds = (R(1) + f) * s1[st + kVdmos1Vds] - f * s2[st + kVdmos1Vds];
    } else {
        const std::vector<R>& old = circuit->CKTrhsOld;
        const auto V = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
        v.vgs = type * (V(here.GNode()) - V(here.SNodePrime()));
        v.vds = type * (V(here.DNodePrime()) - V(here.SNodePrime()));
    }
    const R vgsOld = s0[st + kVdmos1Vgs];
    const R vdsOld = s0[st + kVdmos1Vds];
    const R von = type * here.von;
    R vgd = v.vgs - v.vds;
    // The limiter acts on the voltage that controls the channel: gate-source in forward,
    // gate-drain in reverse. vgd is taken before limiting, so with vgs 5 cut to 3 and vds 10, vgd
    // stays -5 and vds enters its own limiter as 8.
    if (vdsOld >= R(0)) {
        v.vgs = DEVfetlim<T>(check, v.vgs, vgsOld, von);
        v.vds = DEVlimvds<T>(check, v.vgs - vgd, vdsOld);
    } else {
        vgd = DEVfetlim<T>(check, vgd, vgsOld - vdsOld, von);
        v.vds = -DEVlimvds<T>(check, -(v.vgs - vgd), -vdsOld);
        v.vgs = vgd + v.vds;
    }
    return v;
}

// Evaluates current, gm and gds at the limited voltages, saves them for the convergence test and
// the next pass, and stamps the channel, the series and gate resistances and the drain-source
// shunt.
template <class T>
void Channel(PairedStamps<T>& p, CKTcircuit<T>* circuit, const Vdmos1Modes& md, const VDMOS1model<T>& model,
             VDMOS1instance<T>& here, std::uint8_t* check) {
    using R = RealOf<T>;
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R type = static_cast<R>(model.type);
    const Vdmos1ChannelVoltages<R> v = ChannelVoltages(circuit, md, model, here, check);
    const R vgs = v.vgs, vds = v.vds;
    const R vgd = vgs - vds;
    here.mode = vds >= R(0) ? 1 : -1;
    const bool forward = here.mode > 0;
    // In reverse the inner drain acts as the source, so the overdrive is measured from vgd. A vds
    // of exactly zero counts as forward.
    R vgst = (forward ? vgs : vgd) - type * here.tVth;

    R dfac = 1;
    const R k = here.tKsubthres;
    // Replaces the overdrive by k * ln(1 + exp(z)), which tends to zero below threshold and to
    // vgst above. dfac is its derivative, needed in gm: at z = 0 the overdrive becomes 0.693 k and
    // dfac 0.5.
    if (k > R(0)) {
        const R z = vgst / k;
        const R e = std::exp(std::clamp(z, R(-500), R(500)));
        dfac = e / (R(1) + e);
        if (z < R(10)) {
            vgst = k * std::log(R(1) + e);
        } else {
            // For large z the same function is vgst + k * ln(1 + eps) with a tiny eps. The first
            // four series terms replace the logarithm of a huge number.
            const R eps = std::exp(std::clamp(-z, R(-500), R(500)));
            vgst = vgst + k * eps * (R(1) + eps * (R(-0.5) + eps * (R(1) / R(3) - R(0.25) * eps)));
        }
    }

    R ids = 0;
    const bool oneway = model.Given(kVdmos1OnewayFlag);
    // The oneway flag also blocks conduction at negative vds. ids keeps its zero from above.
    if (vgst <= R(0) || (oneway && vds < R(0))) {
        here.gm = here.gds = 0;
        here.region = 1;
    } else {
        const R beta = here.beta;
        const R lambda = model.lambda;
        const R mt = model.mtriode;
        const R theta = model.theta;
        const R vdsm = mt * std::fabs(vds);
        const R t = R(1) + std::max(theta * vgst, R(0));
        const R bp = beta * (R(1) + lambda * vdsm) / t;
        // The current saturates once the scaled drain voltage reaches the overdrive. With vgst 2,
        // vdsm 10, beta 1 and no lambda or theta, ids is 2. At vgst = vdsm both branches give vdsm
        // squared over 2, so the current is continuous.
        if (vgst <= vdsm) {
            const R half = vgst * vgst / R(2);
            ids = bp * half;
            // The theta term comes from the overdrive also appearing in the divisor t. gm and gds
            // must remain the derivatives of ids, or the iteration would follow a wrong slope.
            here.gm = dfac * bp * (vgst - theta * half / t);
            here.gds = beta * mt * lambda * half / t;
            here.region = 3;
        } else {
            const R w = vdsm * (vgst - vdsm / R(2));
            ids = bp * w;
            here.gm = dfac * bp * (vdsm - theta * w / t);
            here.gds = (mt / t) * (beta * (R(1) + lambda * vdsm) * (vgst - vdsm) + beta * lambda * w);
            here.region = 2;
        }
    }
    here.von = here.tVth;
    here.vdsat = type * std::max(vgst, R(0));
    here.cd = static_cast<R>(here.mode) * ids;
    // These are the limited voltages at which cd, gm and gds hold, so the convergence test
    // extrapolates from the right point.
    s0[st + kVdmos1Vgs] = vgs;
    s0[st + kVdmos1Vds] = vds;

    // Covers limiting in the body diode as well as here. An off device in a MODEINITFIX pass is
    // exempt, since its voltages are held rather than iterated.
    if (*check && !(md.Has(MODEINITFIX) && here.Off())) MarkVdmos1NotConverged(circuit, here);

    const R m = here.m;
    const R xnrm = forward ? R(1) : R(0);
    const R xrev = forward ? R(0) : R(1);
    const R gm = here.gm, gds = here.gds;
    // The constant part of the linearised current. In reverse ids depends on vgd and on -vds,
    // which flips the gds sign. Forward with ids 2, gm 2, vgs 4 and gds 0 it is -6, and the matrix
    // adds back 8.
    const R cdreq = forward ? type * (ids - gds * vds - gm * vgs) : -type * (ids + gds * vds - gm * vgd);
    const R gdr = here.drainConductance, gsr = here.sourceConductance;
    const std::int32_t d = here.DNode(), g = here.GNode(), s = here.SNode();
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    std::vector<R>& rhs = circuit->rhs;
    p.Rhs(rhs, dp, -m * cdreq);
    p.Rhs(rhs, sp, m * cdreq);
    p.M(d, d, here.DdPtr, m * gdr);
    p.M(s, s, here.SsPtr, m * gsr);
    // xnrm and xrev put gm on whichever inner node acts as the source, so one set of stamps serves
    // both directions.
    p.M(dp, dp, here.DPdpPtr, m * (gdr + gds + xrev * gm));
    p.M(sp, sp, here.SPspPtr, m * (gsr + gds + xnrm * gm));
    p.M(d, dp, here.DdpPtr, -m * gdr);
    p.M(s, sp, here.SspPtr, -m * gsr);
    p.M(dp, d, here.DPdPtr, -m * gdr);
    p.M(dp, g, here.DPgPtr, m * (xnrm - xrev) * gm);
    p.M(dp, sp, here.DPspPtr, -m * (gds + xnrm * gm));
    p.M(sp, g, here.SPgPtr, -m * (xnrm - xrev) * gm);
    p.M(sp, s, here.SPsPtr, -m * gsr);
    p.M(sp, dp, here.SPdpPtr, -m * (gds + xrev * gm));

    const R gg = m * here.gateConductance;
    if (gg != R(0)) {
        const std::int32_t gx = here.GNodeExt();
        p.M(gx, gx, here.GXgxPtr, gg);
        p.M(g, g, here.GgPtr, gg);
        p.M(gx, g, here.GXgPtr, -gg);
        p.M(g, gx, here.GgxPtr, -gg);
    }
    // Only the model's conductance is multiplied by m; the gmin part is added once per instance.
    // It links the inner drain and source even when the channel is cut off.
    const R gsh = m * model.rdsConductance + static_cast<R>(md.shuntConductance);
    p.M(dp, dp, here.DPdpPtr, gsh);
    p.M(sp, sp, here.SPspPtr, gsh);
    p.M(dp, sp, here.DPspPtr, -gsh);
    p.M(sp, dp, here.SPdpPtr, -gsh);
}

template <class T>
void LoadVdmos1Instance(DeferredStamps<T>& stamps, CKTcircuit<T>* circuit, const Vdmos1Modes& md,
                        const VDMOS1model<T>& model, VDMOS1instance<T>& here) {
    // A full pass makes 6 + 6 + 10 + 22 = 44 additions, the number kMostStampsPerVdmos1 rests on.
    // A new stamp in one of the four steps needs that constant raised.
    PairedStamps<T> p(stamps);
    GateSourceCharge(p, circuit, md, here);
    GateDrainCharge(p, circuit, md, model, here);
    // Starts clear for each instance and gathers the limiters' verdicts. BodyDiode has to precede
    // Channel, which acts on it.
    std::uint8_t check = 0;
    BodyDiode(p, circuit, md, model, here, &check);
    Channel(p, circuit, md, model, here, &check);
}

// The load of the worker's share; in the anonymous namespace, as the
// pass's modes are.
template <class T>
void LoadShare(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The lambda below holds this object by reference, so it has to live until StampEachInstance
    // returns.
    const Vdmos1Modes md(circuit->mode, circuit->CKTgmin, OwnerOf(circuit).defCon != 0);
    StampEachInstance<VDMOS1model<T>>(
        pairs, circuit, worker, StampRoom{kMostStampsPerVdmos1, kMostStampsPerVdmos1},
        [circuit, &md](DeferredStamps<T>& stamps, const VDMOS1model<T>& model, VDMOS1instance<T>& here) {
            LoadVdmos1Instance(stamps, circuit, md, model, here);
        },
        &WithoutMultiplier<VDMOS1instance<T>>);
}

} // namespace

template <class T>
void VDMOS1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    LoadShare(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, VDMOS1load)

} // namespace tarvex
