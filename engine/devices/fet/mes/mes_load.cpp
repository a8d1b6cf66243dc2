// The MESFET's parallel load. Each worker evaluates its block of instances at
// the present iterate: two exponential gate diodes (towards drain-prime and
// source-prime, thermal voltage fixed at 300.15 K, finite at any bias), the
// Statz drain current, and in a transient the Statz gate charge split between
// the two gate branches. The companion model goes into the worker's deferred
// stamp list (at most 9 entries per instance); elements in a ground row or
// column are left out. State values are per unit multiplicity; m scales only
// the stamps. The load allocates nothing, takes no lock of its own and writes
// nothing but its own instances' states, the worker's list and the shared
// non-convergence count (atomically).
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex {

namespace {

// Evaluates MESFET instances and stamps their linearised model. For each instance LoadInstance
// asks ChooseVoltages for the two gate voltages, evaluates the gate diodes and MESdrainCurrent
// there, and adds the currents of MESgateCharge when the mode calls for charges. It then tests
// convergence, stores the new linearisation and queues the stamps. State vector 0 links successive
// iterations: ChooseVoltages reads the previous linearisation from it for prediction and limiting,
// so the new one may be stored only after the test.
constexpr std::size_t kMesStamps = 9;

// The gate diode's exp(x) and its slope. Beyond half the number type's
// exponent range (x of some 355 in double precision, a gate forward-biased by
// more than 9 V) the exponential continues as a straight line: currents there
// are past 1e140 A and mean nothing, but a Newton sequence that walks the gate
// up in limited steps must not hand the solver an infinite current or
// conductance.
template <class R> struct GateExponential {
    R value;
    R slope;
};
// Value and slope both match at the knee, so Newton sees no jump. Two units past it the value is 3
// * exp(knee), while the slope stays at exp(knee).
template <class R> GateExponential<R> GateExp(R x) {
    // For double this is 1024 * 0.693 / 2, about 354.9. It scales with R, so a wider type keeps
    // the true exponential for longer.
    constexpr R knee = R(std::numeric_limits<R>::max_exponent) * R(0.6931471805599453) / R(2);
    if (x <= knee) {
        const R e = std::exp(x);
        return {e, e};
    }
    const R e = std::exp(knee);
    return {e * (R(1) + (x - knee)), e};
}

// The voltages to evaluate at, in the device's own polarity, with what the convergence test needs
// to judge them.
template <class R> struct GateVoltages {
    R vgs = 0;
    R vgd = 0;
    R cgHat = 0; // currents predicted from the last linearisation (0 in the passes that form none)
    R cdHat = 0;
    // Set by the limiting functions when they alter a voltage; nonzero rules out convergence in
    // this pass.
    std::uint8_t limited = 0;
};

// The controlling voltages for the mode, limited when they come from the iterate.
template <class T>
GateVoltages<typename T::Real> ChooseVoltages(CKTcircuit<T>* circuit, const MESmodel<T>& model,
                                              const MESinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    // Multiplying node voltages by the type puts them in the device's own polarity. LoadInstance
    // applies the same factor to the equivalent currents on the way out.
    const R p = R(model.type);
    GateVoltages<R> v;
    if (mode & MODEINITSMSIG) {
        v.vgs = s0[st + kMesVgs];
        v.vgd = s0[st + kMesVgd];
    } else if (mode & MODEINITTRAN) {
        v.vgs = s1[st + kMesVgs];
        v.vgd = s1[st + kMesVgd];
    } else if ((mode & MODEINITJCT) && (mode & MODETRANOP) && (mode & MODEUIC)) {
        // The card gives vds, the model wants vgd: icVGS = -1 and icVDS = 3 give vgs = -1 and vgd
        // = -4.
        const R vds = p * here.icVDS;
        v.vgs = p * here.icVGS;
        v.vgd = v.vgs - vds;
    } else if (mode & MODEINITJCT) {
        // Both junctions start at the same voltage, so vds is 0 in the first pass whether or not
        // the device is off.
        v.vgs = v.vgd = here.off != 0 ? R(0) : -static_cast<R>(circuit->sourceFactor);
    } else if ((mode & MODEINITFIX) && here.off != 0) {
        v.vgs = v.vgd = 0;
    } else {
        if (mode & MODEINITPRED) {
            // Makes the previous time point's linearisation the reference for the prediction and
            // limiting below. The charge entries are left out, as LoadInstance rebuilds them from
            // state vector 1.
            for (std::size_t k = kMesVgs; k <= kMesGgd; ++k)
                s0[st + k] = s1[st + k];
            v.vgs = DEVpred(circuit, static_cast<int>(st + kMesVgs));
            v.vgd = DEVpred(circuit, static_cast<int>(st + kMesVgd));
        } else {
            const std::vector<R>& x = circuit->CKTrhsOld;
            const R vg = x[static_cast<std::size_t>(here.gateNode)];
            v.vgs = p * (vg - x[static_cast<std::size_t>(here.sourcePrimeNode)]);
            v.vgd = p * (vg - x[static_cast<std::size_t>(here.drainPrimeNode)]);
        }
        // The steps are taken before limiting, so the predicted currents belong to the voltages
        // the solver proposed.
        const R dvgs = v.vgs - s0[st + kMesVgs];
        const R dvgd = v.vgd - s0[st + kMesVgd];
        const R dvds = dvgs - dvgd;
        // Extends the last linearisation: cg = 1 uA, ggs = 1e-5 and a vgs step of 10 mV with vgd
        // unchanged predict 1.1 uA.
        v.cgHat = s0[st + kMesCg] + s0[st + kMesGgd] * dvgd + s0[st + kMesGgs] * dvgs;
        // The ggd term is subtracted because the stored drain current is the channel current less
        // the gate-drain branch current.
        v.cdHat = s0[st + kMesCd] + s0[st + kMesGm] * dvgs + s0[st + kMesGds] * dvds - s0[st + kMesGgd] * dvgd;
        const R vt0 = R(kMesVt0);
        v.vgs = DEVpnjlim<T>(&v.limited, v.vgs, s0[st + kMesVgs], vt0, model.vcrit);
        v.vgd = DEVpnjlim<T>(&v.limited, v.vgd, s0[st + kMesVgd], vt0, model.vcrit);
        // The channel limit works on the voltage the junction limit has already cut, and both
        // measure the step from the stored voltage.
        v.vgs = DEVfetlim<T>(&v.limited, v.vgs, s0[st + kMesVgs], model.vto);
        v.vgd = DEVfetlim<T>(&v.limited, v.vgd, s0[st + kMesVgd], model.vto);
    }
    return v;
}

template <class T>
void LoadInstance(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const MESmodel<T>& model, MESinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const R vt0 = R(kMesVt0);
    // Area enters here, once; m is held back until the stamps so that the stored states stay per
    // unit multiplicity.
    const R betaArea = model.beta * here.area;
    const R csat = model.is * here.area;
    const R gdpr = model.drainConductance * here.area;
    const R gspr = model.sourceConductance * here.area;
    const R gmin = static_cast<R>(circuit->CKTgmin);

    const GateVoltages<R> v = ChooseVoltages(circuit, model, here);
    const R vgs = v.vgs;
    const R vgd = v.vgd;
    const R vds = vgs - vgd;

    // The gate diodes, exponential at every voltage the solver can use.
    const GateExponential<R> evgs = GateExp(vgs / vt0);
    const GateExponential<R> evgd = GateExp(vgd / vt0);
    // gmin appears in both the conductance and the current, so the two stay consistent. In deep
    // reverse bias the exponential vanishes and gmin is what keeps the junction conductance above
    // zero.
    R ggs = csat * evgs.slope / vt0 + gmin;
    const R cgsDiode = csat * (evgs.value - R(1)) + gmin * vgs;
    R ggd = csat * evgd.slope / vt0 + gmin;
    // Kept apart from cg because the drain current and the equivalent sources need the gate-drain
    // share alone.
    R cgd = csat * (evgd.value - R(1)) + gmin * vgd;
    R cg = cgsDiode + cgd;

    const MesChannel<R> ch = MESdrainCurrent(vgs, vgd, betaArea, model.vto, model.alpha, model.lambda, model.b);
    const R gm = ch.gm;
    const R gds = ch.gds;
    R cd = ch.cdrain - cgd;

    // An operating point from initial conditions computes the charges but does not integrate them,
    // so no charge current flows.
    const bool uicOp = (mode & MODETRANOP) && (mode & MODEUIC);
    if ((mode & (MODETRAN | MODEINITSMSIG)) || uicOp) {
        const R czgs = here.area * model.cgs;
        const R czgd = here.area * model.cgd;
        const R phi = model.pb;
        const R vcap = R(1) / model.alpha;
        const R vgs1 = s1[st + kMesVgs];
        const R vgd1 = s1[st + kMesVgd];
        // The charge depends on both voltages together, so it is evaluated at all four pairings of
        // new and previous vgs and vgd.
        const MesGateCharge<R> qa = MESgateCharge(vgs, vgd, phi, vcap, model.vto, czgs, czgd);
        const R qb = MESgateCharge(vgs1, vgd, phi, vcap, model.vto, czgs, czgd).q;
        const R qc = MESgateCharge(vgs, vgd1, phi, vcap, model.vto, czgs, czgd).q;
        const R qd = MESgateCharge(vgs1, vgd1, phi, vcap, model.vto, czgs, czgd).q;
        // In this mode the voltages came from state vector 1, so all four charges are equal and
        // the increments below are zero. Both branches may start from the full charge because only
        // changes in it produce current.
        if (mode & MODEINITTRAN) {
            s1[st + kMesQgs] = qa.q;
            s1[st + kMesQgd] = qa.q;
        }
        // Each branch gets the charge change due to its own voltage, averaged over the other's two
        // values. With qa, qb, qc, qd = 10, 6, 7, 4 the gate-source branch gains 3.5 and the
        // gate-drain branch 2.5, together the full change of 6.
        s0[st + kMesQgs] = s1[st + kMesQgs] + R(0.5) * (qa.q - qb + qc - qd);
        s0[st + kMesQgd] = s1[st + kMesQgd] + R(0.5) * (qa.q - qc + qb - qd);
        if (!uicOp) {
            if (mode & MODEINITSMSIG) {
                // Only the capacitances are wanted: the small-signal pass stamps nothing.
                s0[st + kMesQgs] = qa.cgs;
                s0[st + kMesQgd] = qa.cgd;
                // Leaving now keeps the operating point's voltages, currents and conductances in
                // state vector 0, where MESacLoad reads them beside these capacitances.
                return;
            }
            if (mode & MODEINITTRAN) {
                s1[st + kMesQgs] = s0[st + kMesQgs];
                s1[st + kMesQgd] = s0[st + kMesQgd];
            }
            R geq = 0;
            // Turns the capacitance into a conductance for the present step and leaves the
            // charge's current in the next state slot, which is read just below.
            NIintegrateGeq(circuit, &geq, static_cast<int>(st + kMesQgs), qa.cgs);
            ggs += geq;
            cg += s0[st + kMesCqgs];
            NIintegrateGeq(circuit, &geq, static_cast<int>(st + kMesQgd), qa.cgd);
            ggd += geq;
            const R cqgd = s0[st + kMesCqgd];
            // The gate-drain charge current enters the gate total, leaves the drain and joins cgd.
            // That way cg - cgd remains the gate-source share and cd + cgd the channel current.
            cg += cqgd;
            cd -= cqgd;
            cgd += cqgd;
            if (mode & MODEINITTRAN) {
                // The first time point has no earlier charge currents, so its own serve as
                // history.
                s1[st + kMesCqgs] = s0[st + kMesCqgs];
                s1[st + kMesCqgd] = s0[st + kMesCqgd];
            }
        }
    }

    // The gate test counts equality as not converged, the drain test does not.
    if (!((mode & MODEINITFIX) && (mode & MODEUIC))) {
        const R reltol = static_cast<R>(circuit->CKTreltol);
        const R abstol = static_cast<R>(circuit->CKTabstol);
        // With reltol = 1e-3 and abstol = 1e-12, a prediction of 1.000 uA against 1.002 uA differs
        // by 2 nA, over the 1.003 nA allowed, and counts as moved. Passes without a prediction
        // compare against 0.
        const bool gateMoved =
            std::fabs(v.cgHat - cg) >= reltol * std::max(std::fabs(v.cgHat), std::fabs(cg)) + abstol;
        const bool drainMoved =
            std::fabs(v.cdHat - cd) > reltol * std::max(std::fabs(v.cdHat), std::fabs(cd)) + abstol;
        // A limited voltage is not the one the solver proposed, so the result cannot be accepted
        // even if the currents agree.
        if (v.limited || gateMoved || drainMoved) MarkNotConverged(circuit, here, kMesType);
    }

    // The voltages stored are the limited ones, matching the currents and conductances beside
    // them; the next iteration predicts and limits from this set.
    s0[st + kMesVgs] = vgs;
    s0[st + kMesVgd] = vgd;
    s0[st + kMesCg] = cg;
    s0[st + kMesCd] = cd;
    s0[st + kMesGm] = gm;
    s0[st + kMesGds] = gds;
    s0[st + kMesGgs] = ggs;
    s0[st + kMesGgd] = ggd;

    const R p = R(model.type);
    const R m = here.m;
    // Each equivalent source is the branch current less its conductance times voltage: 2 mA at 0.7
    // V with 0.04 S leaves -26 mA.
    const R ceqgd = p * (cgd - ggd * vgd);
    const R ceqgs = p * ((cg - cgd) - ggs * vgs);
    // Adding cgd back cancels the diode and charge currents taken from cd, leaving the channel
    // current alone.
    const R cdreq = p * ((cd + cgd) - gds * vds - gm * vgs);

    std::vector<R>& rhs = circuit->rhs;
    const std::int32_t d = here.drainNode, g = here.gateNode, sn = here.sourceNode;
    const std::int32_t dp = here.drainPrimeNode, sp = here.sourcePrimeNode;
    const auto row = [&rhs](std::int32_t n) { return &rhs[static_cast<std::size_t>(n)]; };
    // Node 0 is ground and has no equation, so an element needs both its row and its column
    // nonzero.
    const auto live = [](std::int32_t a, std::int32_t b) { return a != 0 && b != 0; };
    s.AddIf(g != 0, row(g), -m * (ceqgs + ceqgd), dp != 0, row(dp), m * (ceqgd - cdreq));
    // Matrix entries carry no polarity factor: voltage and current both change sign for a P-type
    // device, which leaves their ratio unchanged. Only the right-hand side uses p.
    s.AddIf(sp != 0, row(sp), m * (cdreq + ceqgs), live(d, dp), here.drainDrainPrimePtr, -m * gdpr);
    s.AddIf(live(g, dp), here.gateDrainPrimePtr, -m * ggd, live(g, sp), here.gateSourcePrimePtr, -m * ggs);
    s.AddIf(live(sn, sp), here.sourceSourcePrimePtr, -m * gspr, live(dp, d), here.drainPrimeDrainPtr, -m * gdpr);
    s.AddIf(live(dp, g), here.drainPrimeGatePtr, m * (gm - ggd), live(dp, sp), here.drainPrimeSourcePrimePtr,
            -m * (gm + gds));
    s.AddIf(live(sp, g), here.sourcePrimeGatePtr, -m * (gm + ggs), live(sp, sn), here.sourcePrimeSourcePtr,
            -m * gspr);
    s.AddIf(live(sp, dp), here.sourcePrimeDrainPrimePtr, -m * gds, d != 0, here.drainDrainPtr, m * gdpr);
    s.AddIf(g != 0, here.gateGatePtr, m * (ggs + ggd), sn != 0, here.sourceSourcePtr, m * gspr);
    // Each matrix row sums to zero over its columns, so shifting all nodes by the same voltage
    // changes no current. Any conductance added to one entry needs its counterpart in the same
    // row.
    s.AddIf(dp != 0, here.drainPrimeDrainPrimePtr, m * (gdpr + gds + ggd), sp != 0, here.sourcePrimeSourcePrimePtr,
            m * (gspr + gds + gm + ggs));
}

} // namespace

// The reverse branch is the forward one with drain and source exchanged: vgd controls the channel
// and the current is negative. gm is always the slope in vgs at fixed vds, and gds the slope in
// vds at fixed vgs.
template <class R>
MesChannel<R> MESdrainCurrent(R vgs, R vgd, R betaArea, R vto, R alpha, R lambda, R b) {
    const R vds = vgs - vgd;
    MesChannel<R> c{R(0), R(0), R(0)};
    if (vds >= R(0)) {
        const R vgst = vgs - vto;
        if (vgst <= R(0)) return c;
        const R prod = R(1) + lambda * vds;
        const R betap = betaArea * prod;
        const R denom = R(1) + b * vgst;
        const R square = vgst * vgst / denom;
        // The cubic factor reaches 1 with zero slope at 3 / alpha, so the two regions join
        // smoothly. With alpha = 2 saturation starts at 1.5 V, and at 0.5 V the factor is 1 -
        // (2/3)^3, about 0.70.
        if (vds >= R(3) / alpha) {
            c.cdrain = betap * square;
            // The fraction is the slope of vgst^2 / (1 + b * vgst), whose numerator 2 + b * vgst
            // is written as 1 + denom.
            c.gm = betap * vgst * (R(1) + denom) / (denom * denom);
            c.gds = lambda * betaArea * square;
        } else {
            const R afact = R(1) - alpha * vds / R(3);
            const R lfact = R(1) - afact * afact * afact;
            c.cdrain = betap * square * lfact;
            c.gm = betap * vgst * (R(1) + denom) / (denom * denom) * lfact;
            c.gds = betaArea * square * (alpha * afact * afact * prod + lambda * lfact);
        }
        return c;
    }
    const R vgdt = vgd - vto;
    if (vgdt <= R(0)) return c;
    // vds is negative here, so the minus sign makes a positive lambda raise the current, as in the
    // forward branch.
    const R prod = R(1) - lambda * vds;
    const R betap = betaArea * prod;
    const R denom = R(1) + b * vgdt;
    const R square = vgdt * vgdt / denom;
    if (-vds >= R(3) / alpha) {
        c.cdrain = -betap * square;
        c.gm = -betap * vgdt * (R(1) + denom) / (denom * denom);
        // At fixed vgs a change in vds also moves vgd, the controlling voltage. That adds -gm,
        // which is positive because gm is negative in this branch.
        c.gds = lambda * betaArea * square - c.gm;
    } else {
        const R afact = R(1) + alpha * vds / R(3);
        const R lfact = R(1) - afact * afact * afact;
        c.cdrain = -betap * square * lfact;
        c.gm = -betap * vgdt * (R(1) + denom) / (denom * denom) * lfact;
        c.gds = betaArea * square * (alpha * afact * afact * prod + lambda * lfact) - c.gm;
    }
    return c;
}

template <class R> MesGateCharge<R> MESgateCharge(R vgs, R vgd, R phi, R vcap, R vto, R czgs, R czgd) {
    const R delta2 = R(0.2) * R(0.2);
    // A smoothed |vds| that never falls below vcap. It makes veff1 a soft maximum and veff2 a soft
    // minimum of the two gate voltages: -1 and -4 with vcap = 0.5 give about -0.98 and -4.02.
    const R veroot = std::sqrt((vgs - vgd) * (vgs - vgd) + vcap * vcap);
    const R veff1 = (vgs + vgd + veroot) / R(2);
    const R veff2 = veff1 - veroot;
    const R vnroot = std::sqrt((veff1 - vto) * (veff1 - vto) + delta2);
    // A soft maximum of veff1 and vto, which stops the depletion charge from changing below
    // threshold. Where the two are equal it lies 0.1 V above them.
    const R vnew = (veff1 + vto + vnroot) / R(2);
    R qroot;
    R ext;
    if (vnew < R(0.5)) {
        qroot = std::sqrt(R(1) - vnew / phi);
        ext = 0;
    } else {
        // From 0.5 V on the charge continues as a straight line with the slope reached there, so
        // the root never gets to vnew = phi. This needs phi above 0.5.
        qroot = std::sqrt(R(1) - R(0.5) / phi);
        ext = (vnew - R(0.5)) / qroot;
    }
    MesGateCharge<R> r;
    r.q = czgs * (R(2) * phi * (R(1) - qroot) + ext) + czgd * veff2;
    const R par1 = R(0.5) * (R(1) + (veff1 - vto) / vnroot) * czgs / qroot;
    const R cfact = (vgs - vgd) / veroot;
    // The weights are the slopes of veff1 in vgs and in vgd and add up to 1. At vds = 0 both are
    // 0.5; in forward operation cplus nears 1, and in reverse cminus does.
    const R cplus = (R(1) + cfact) / R(2);
    const R cminus = cplus - cfact;
    // These are the exact derivatives of q, so a change to the charge formula must be carried
    // through here as well.
    r.cgs = par1 * cplus + czgd * cminus;
    r.cgd = par1 * cminus + czgd * cplus;
    return r;
}

template <class T>
void MESload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, MESmodel<T>, &LoadInstance<T>, kMesStamps>(pairs, circuit, worker);
}

#define TARVEX_MES_LOAD(T)                                                                                   \
    template MesChannel<RealOf<T>> MESdrainCurrent<RealOf<T>>(RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>,    \
                                                              RealOf<T>, RealOf<T>, RealOf<T>);              \
    template MesGateCharge<RealOf<T>> MESgateCharge<RealOf<T>>(RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>,   \
                                                               RealOf<T>, RealOf<T>, RealOf<T>);             \
    template void MESload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);
// The templates are defined in this source file, so each number type needs its own line here to be
// available to other files.
TARVEX_MES_LOAD(solver_traits::Binary64T)
TARVEX_MES_LOAD(solver_traits::Binary80T)
#undef TARVEX_MES_LOAD

} // namespace tarvex
