// The inductor's load (Norton and branch forms, linear and nonlinear), its
// truncation test and small-signal load, and the probe, leg, power-pair and
// energy values. The load runs on the solver threads and allocates nothing.
#include "engine/core/force_inline.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/circuit/truncation_shortcut.h"
#include "engine/core/cpu_clones.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/registry/truncation_block.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

// An initial current in a DC operating point of the branch form: that current
// in parallel with this conductance.
constexpr double kIcConductance = 1e5;

// The most stamps of one instance.
constexpr std::size_t kMostStampsPerInductor = 10;

// Voltage from the first terminal to the second in whichever solution vector is passed: the
// present one, the previous iterate or the imaginary part. Every current in this file counts as
// positive when it flows in that direction.
template <class T> typename T::Real Drop(const std::vector<typename T::Real>& v, const INDinstance<T>& here) {
    return v[static_cast<std::size_t>(here.nodes[0])] - v[static_cast<std::size_t>(here.nodes[1])];
}

// Besides skipping removed instances, this keeps m = 0 away from the divisions by m below. A
// caller that divides must test it first.
template <class T> bool Active(const INDinstance<T>& here) { return here.IsLive() && here.m != 0; }

// Stamps the branch current into the two node equations and the row v - diagonal * i = rhsValue.
// With both values 0 the row reads v = 0, an ideal short.
template <class T>
void StampBranchIncidence(DeferredStamps<T>& stamps, INDinstance<T>& here, std::vector<typename T::Real>& rhs,
                          typename T::Real rhsValue, typename T::Real diagonal) {
    using R = typename T::Real;
    stamps.Add(here.posBranch, R(1), here.negBranch, R(-1));
    stamps.Add(here.branchPos, R(1), here.branchNeg, R(-1));
    stamps.Add(&rhs[static_cast<std::size_t>(here.branch)], rhsValue, here.branchBranch, -diagonal);
}

// Adds g between the terminals: positive on the two diagonal entries, negative on the two cross
// entries.
template <class T>
TARVEX_FORCE_INLINE inline void StampConductance(DeferredStamps<T>& stamps, INDinstance<T>& here,
                                                 typename T::Real g) {
    stamps.Add(here.posPos, g, here.negNeg, g);
    stamps.Add(here.posNeg, -g, here.negPos, -g);
}

// The small-signal admittance of rser in series with the inductance (Norton form).
template <class T> std::complex<typename T::Real> SeriesAdmittance(const INDinstance<T>& here, double omega) {
    using R = typename T::Real;
    // The m parallel parts divide both resistance and reactance: rser = 1 with m = 2 gives 0.5.
    const R rs = here.rser / here.m;
    const R x = static_cast<R>(omega) * here.inductanceEff / here.m;
    return std::complex<R>(1) / std::complex<R>(rs, x);
}

template <class T> std::complex<typename T::Real> ParallelAdmittance(const INDinstance<T>& here, double omega) {
    using R = typename T::Real;
    // gpar enters as it is stored while cpar is multiplied by m here, the same scaling as in the
    // load. The two places must stay in step, or AC and transient results would differ.
    return std::complex<R>(here.gpar, static_cast<R>(omega) * here.cpar * here.m);
}

// The flux slot that the instance's form integrates. The test reads the slot
// after it for the flux's derivative, the voltage across the inductance, which
// sets the tolerance; the Norton form integrates its own copy of the flux and
// never fills the branch form's derivative, so its test takes that copy.
template <class T> int TruncatedFlux(const INDinstance<T>& here) {
    return here.state + (here.Norton() ? kIndStateNortonFlux : kIndStateFlux);
}

// The truncation test of one instance: its flux and its parallel charge lower
// *step to their bounds.
template <class T>
TARVEX_FORCE_INLINE inline void TruncateInductor(const INDinstance<T>& here, CKTcircuit<T>* circuit,
                                                 double* step) {
    if (!Active(here)) return;
    CKTterrInline(TruncatedFlux(here), circuit, step);
    // The load fills the charge slot only when cpar is not 0, so without this test the step could
    // be bounded by an unset charge.
    if (here.cpar != 0) CKTterrInline(here.state + kIndStateCparCharge, circuit, step);
}

// The Norton form without parallel capacitance; it is never nonlinear.
template <class T> bool PlainNorton(const INDinstance<T>& here) { return here.Norton() && here.cpar == 0; }

} // namespace

// For each active instance, linearizes the coil into a conductance and a source, then adds the
// parallel conductance and capacitance. Matrix and right-hand side are written through
// DeferredStamps, since several threads may run this at once; direct writes go to the instance and
// its own state slots.
template <class T>
[[TARVEX_CPU_CLONES]] void INDload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                                   SolverWorker<T>* worker) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& rhs = circuit->rhs;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const bool pred = (mode & MODEINITPRED) != 0;
    const bool initTran = (mode & MODEINITTRAN) != 0;
    // An initial current is imposed in these two operating points only; other DC solutions ignore
    // it.
    const bool opPoint = (mode & (MODEDCOP | MODETRANOP)) != 0;
    R lastZ = 0; // the Norton form's last Z other than 0, with its reciprocal
    R lastG = 0;
    // The cache lives on this call's stack, so concurrent loads do not share it.
    const auto reciprocal = [&lastZ, &lastG](R z) TARVEX_FORCE_INLINE {
        // Instances of one inductance and series resistance (a ladder's) share
        // Z at a time point: its reciprocal is taken once for them.
        if (z != lastZ || z == R(0)) {
            // Zero is recomputed each time because the cache starts with lastZ = 0 and lastG = 0.
            // A first Z of 0 would otherwise return 0 instead of the infinite reciprocal.
            lastZ = z;
            lastG = R(1) / z;
        }
        return lastG;
    };
    const ChargeHistory<R> history = ChargeHistoryOf(circuit);
    const R* rhsOld = circuit->CKTrhsOld.data();
    // Transient points after the first: no initial current and no operating point.
    const bool steady = (mode & MODETRAN) && !(mode & (MODEDC | MODEINITTRAN));

    // The load of every instance, with the pass's integration record `h`.
    const auto run = [&](const ChargeHistory<R>& h) TARVEX_FORCE_INLINE {
        const auto stamp = [&](DeferredStamps<T>& stamps, const INDmodel<T>&,
                               INDinstance<T>& here) TARVEX_FORCE_INLINE {
            if (!Active(here)) return;
            // Selects the short path. A change to the Norton arithmetic further down has to be
            // repeated here, or results would depend on whether an instance has parallel
            // capacitance.
            if (steady && PlainNorton(here)) {
                // The general arithmetic below for this case, without its mode tests.
                const auto s = static_cast<std::size_t>(here.state);
                const R L = here.inductancePerPart;
                const auto a = static_cast<std::size_t>(here.nodes[0]);
                const auto b = static_cast<std::size_t>(here.nodes[1]);
                const R v = rhsOld[a] - rhsOld[b];
                // At a predictor step slot 0 holds no companion for the new point yet, so the last
                // point's G and I0 in slot 1 are used.
                const R* at = pred ? h.s1 : h.s0;
                // The coil current is rebuilt as G * v + I0 from the last companion. The minus
                // sign makes ceq come out such that i = (v + ceq) / Z; the branch form uses the
                // opposite sign, i = (v - ceq) / Z.
                const R flux = -L * (at[s + kIndStateNortonG] * v + at[s + kIndStateNortonI0]);
                R* s0p = h.s0;
                s0p[s + kIndStateFlux] = flux;
                // A predictor step integrates the last point's flux unchanged, while the other
                // iterations integrate the flux just computed.
                s0p[s + kIndStateNortonFlux] = pred ? h.s1[s + kIndStateNortonFlux] : flux;
                R geq = 0;
                R ceq = 0;
                // Without inductance geq and ceq stay 0, which leaves a plain resistor of rs.
                if (L != R(0)) IntegrateCompanion(h, &geq, &ceq, L, s + kIndStateNortonFlux);
                const R z = here.seriesPerPart + geq;
                const R g = reciprocal(z);
                // With rs = 1, geq = 3 and ceq = 8, Z is 4, G is 0.25 and I0 is 2, so the coil
                // carries 0.25 * v + 2.
                const R i0 = ceq / z;
                // These four values outlive the load. The next iterate takes G and I0 from them to
                // rebuild its current, and INDcoilCurrent uses Z and ceq.
                s0p[s + kIndStateNortonCeq] = ceq;
                s0p[s + kIndStateNortonZ] = z;
                s0p[s + kIndStateNortonG] = g;
                s0p[s + kIndStateNortonI0] = i0;
                StampConductance(stamps, here, g);
                // I0 flows out of the first node and into the second, so it is subtracted from the
                // first node's right-hand side.
                stamps.Add(&rhs[a], -i0, &rhs[b], i0);
                R gTotal = g;
                if (here.gpar != R(0)) {
                    StampConductance(stamps, here, here.gpar);
                    gTotal += here.gpar;
                }
                // The totals give the terminal current as gTotal * v + iTotal, which is how
                // INDcurrent and INDlegCurrent read it for the Norton form.
                here.gTotal = gTotal;
                here.iTotal = i0;
                return;
            }
            const auto s = static_cast<std::size_t>(here.state);
            const int qs = here.state;
            const R rs = here.seriesPerPart;
            // inductanceEff covers one part, so the nonlinear value is divided by m here. The
            // nonlinear branch below works with the undivided value and divides at the stamp.
            const R L = here.Nonlinear() ? here.inductanceEff / here.m : here.inductancePerPart;
            R gTotal = 0;
            R iTotal = 0;

            if (here.Norton()) {
                // The flux, -L i with i the current of the last companion, is this
                // instance's own: it is taken here rather than in the flux update
                // before the loads, which the Norton form does not need.
                R i;
                // The first transient point has no companion to take the current from. Without an
                // initial current it is the operating point's drop over the series resistance: 2
                // mV over 1 mOhm gives 2 A. This relies on rser not being 0.
                if (initTran) {
                    i = here.HasInitialCurrent() ? here.InitialCurrent()
                                                 : Drop(circuit->CKTrhsOld, here) * here.m / here.rser;
                } else if (opPoint && here.HasInitialCurrent()) {
                    i = here.InitialCurrent();
                } else {
                    const std::vector<R>& at = pred ? s1 : s0;
                    i = at[s + kIndStateNortonG] * Drop(circuit->CKTrhsOld, here) + at[s + kIndStateNortonI0];
                }
                s0[s + kIndStateFlux] = -L * i;
                s0[s + kIndStateNortonFlux] = -L * i;
                // A predictor step starts from the last point's flux. The first transient point
                // does the reverse and seeds the history with its own flux, so the integration
                // sees no change over the first step.
                if (pred)
                    s0[s + kIndStateNortonFlux] = s1[s + kIndStateNortonFlux];
                else if (initTran)
                    s1[s + kIndStateNortonFlux] = s0[s + kIndStateNortonFlux];
                R geq = 0;
                R ceq = 0;
                if (L != R(0)) {
                    IntegrateCompanion(circuit, &geq, &ceq, L, qs + kIndStateNortonFlux);
                    // The flux derivative of the first point also becomes history, since a rule
                    // that uses the previous derivative would otherwise read an unset slot at the
                    // next point.
                    if (initTran) s1[s + kIndStateNortonFluxDot] = s0[s + kIndStateNortonFluxDot];
                }
                R z = rs + geq;
                R g = reciprocal(z);
                R i0 = ceq / z;
                // Overrides the companion just computed, so it must follow it. With an initial
                // current the coil becomes a pure current source. In a UIC transient's operating
                // point without one it becomes an open circuit. Z = 0 marks both cases for
                // INDcoilCurrent.
                if (opPoint) {
                    if (here.HasInitialCurrent()) {
                        i0 = here.InitialCurrent();
                        z = g = ceq = 0;
                    } else if ((mode & MODEUIC) && (mode & MODETRANOP)) {
                        z = g = ceq = i0 = 0;
                    }
                }
                s0[s + kIndStateNortonCeq] = ceq;
                s0[s + kIndStateNortonZ] = z;
                s0[s + kIndStateNortonG] = g;
                s0[s + kIndStateNortonI0] = i0;
                StampConductance(stamps, here, g);
                stamps.Add(&rhs[static_cast<std::size_t>(here.nodes[0])], -i0,
                           &rhs[static_cast<std::size_t>(here.nodes[1])], i0);
                gTotal = g;
                iTotal = i0;
            } else if (!here.Nonlinear()) {
                R geq = 0;
                R ceq = 0;
                // In DC geq and ceq stay 0, so the row reads v = rs * i and the coil is a short
                // behind its series resistance.
                if (mode & MODEDC) {
                    if (opPoint && here.HasInitialCurrent()) {
                        // For an initial current of 2 and rs = 0 the row is v - 1e5 * i = -2e5. At
                        // v = 0 the current is exactly 2, and 1 V across the coil shifts it by
                        // only 1e-5.
                        geq = R(kIcConductance);
                        ceq = -R(kIcConductance) * here.InitialCurrent();
                    }
                } else {
                    // The flux in slot 0 comes from INDfluxUpdate with the mutual terms included.
                    // It is copied to or from the history but not recomputed, which would lose the
                    // couplings.
                    if (pred)
                        s0[s + kIndStateFlux] = s1[s + kIndStateFlux];
                    else if (initTran)
                        s1[s + kIndStateFlux] = s0[s + kIndStateFlux];
                    IntegrateCompanion(circuit, &geq, &ceq, L, qs + kIndStateFlux);
                }
                StampBranchIncidence(stamps, here, rhs, ceq, geq + rs);
                if (initTran) s1[s + kIndStateFluxDot] = s0[s + kIndStateFluxDot];
                const R z = geq + rs;
                // An ideal DC short has Z = 0 and no finite conductance, so the totals stay 0. The
                // current of this form is the branch unknown and does not depend on them.
                if (z != R(0)) {
                    gTotal = R(1) / z;
                    iTotal = -ceq / z;
                }
            } else {
                R geq = 0;
                R c = 0;
                if (mode & MODEDC) {
                    // The same stiff source as in the linear case. Both terms are divided by m at
                    // the stamp, which leaves the imposed current unchanged.
                    if (opPoint && here.HasInitialCurrent()) {
                        geq = R(kIcConductance);
                        c = -R(kIcConductance) * here.InitialCurrent();
                    }
                } else if (mode & (MODETRAN | MODEAC | MODEINITSMSIG)) {
                    if (initTran) s1[s + kIndStateFlux] = s0[s + kIndStateFlux];
                    // Integrates the flux evaluated before the load and sets geq from the
                    // incremental inductance. The derivative lands in the slot after the flux,
                    // where the lines below read it.
                    NIintegrateGeq(circuit, &geq, qs + kIndStateFlux, here.inductanceEff);
                    if (initTran) s1[s + kIndStateFluxDot] = s0[s + kIndStateFluxDot];
                    // Newton linearization about the stored current. With a flux derivative of 5,
                    // geq = 12 and i = 3, c is 5 - 36 = -31. With rser = 0 and m = 1 the row v -
                    // 12 * i = -31 then gives back v = 5 at i = 3.
                    c = s0[s + kIndStateFluxDot] - geq * s0[s + kIndStateCurrent];
                }
                StampBranchIncidence(stamps, here, rhs, c / here.m, (here.rser + geq) / here.m);
            }

            if (here.gpar != R(0)) {
                StampConductance(stamps, here, here.gpar);
                gTotal += here.gpar;
            }

            // A plain DC operating point skips the capacitance altogether. A transient's operating
            // point enters, but only to record the charge.
            if (here.cpar != R(0) && (mode & (MODETRAN | MODEAC | MODETRANOP))) {
                // The capacitance counts as discharged in the first DC iteration, when no solution
                // exists yet, and at the first point of a UIC transient, which has no operating
                // point behind it.
                const bool zeroed = ((mode & MODEDC) && (mode & MODEINITJCT)) || ((mode & MODEUIC) && initTran);
                const R v = zeroed ? R(0) : Drop(circuit->CKTrhsOld, here);
                const R c = here.cpar * here.m;
                if (!(mode & (MODETRAN | MODEAC))) {
                    // The capacitance is open at an operating point: its charge is kept as a
                    // starting value and nothing is stamped.
                    s0[s + kIndStateCparCharge] = c * v;
                } else {
                    if (pred) {
                        // As with the flux, a predictor step reuses the last point's charge, and
                        // the first transient point seeds the history.
                        s0[s + kIndStateCparCharge] = s1[s + kIndStateCparCharge];
                    } else {
                        s0[s + kIndStateCparCharge] = c * v;
                        if (initTran) s1[s + kIndStateCparCharge] = s0[s + kIndStateCparCharge];
                    }
                    R geq = 0;
                    R ceq = 0;
                    IntegrateCompanion(circuit, &geq, &ceq, c, qs + kIndStateCparCharge);
                    if (initTran) s1[s + kIndStateCparCurrent] = s0[s + kIndStateCparCurrent];
                    StampConductance(stamps, here, geq);
                    // ceq is a current from the first node to the second, hence the same signs as
                    // for I0 above.
                    stamps.Add(&rhs[static_cast<std::size_t>(here.nodes[0])], -ceq,
                               &rhs[static_cast<std::size_t>(here.nodes[1])], ceq);
                    gTotal += geq;
                    iTotal += ceq;
                }
            }
            // Overwritten at every load, so the probes see the companion of the last iteration.
            here.gTotal = gTotal;
            here.iTotal = iTotal;
        };
        // The room requested has to cover the stamps of one instance, so anything added to the
        // lambda must still fit kMostStampsPerInductor.
        StampEachInstance<INDmodel<T>>(pairs, circuit, worker,
                                       StampRoom{kMostStampsPerInductor, kMostStampsPerInductor}, stamp);
    };
    // The trapezoidal rule of order 2, the usual steady one, with the method and
    // order known in the loop, so that the short path makes no tests of them.
    if (steady && history.method == 1 && history.order == 2) {
        // The copy holds the same values as history. Only the short path integrates through h; the
        // general path goes through the circuit, so its results are the same either way.
        ChargeHistory<R> trap2 = history;
        trap2.method = 1;
        trap2.order = 2;
        run(trap2);
    } else {
        run(history);
    }
}

template <class T>
void INDtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The bound is gathered in the worker's own truncationStep, so threads testing different
    // inductors do not write to a common value.
    TruncateInductor(static_cast<const INDinstance<T>&>(*instance), circuit, &worker->truncationStep);
}

template <class T>
void INDtruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // Tests instances two at a time where each has a single quantity to check. The first function
    // gives the flux slot and says whether the instance qualifies; those with parallel capacitance
    // need a second test and go through TruncateInductor instead.
    TruncateBlockPaired<INDinstance<T>>(
        pairs, count, &worker->truncationStep,
        [](const INDinstance<T>& here, int* q) TARVEX_FORCE_INLINE {
            *q = TruncatedFlux(here);
            return Active(here) && here.cpar == 0;
        },
        [circuit](int qa, int qb, double* step)
            TARVEX_FORCE_INLINE { CKTterrInlineBoth(qa, qb, circuit, step); },
        [circuit](const INDinstance<T>& here, double* step)
            TARVEX_FORCE_INLINE { TruncateInductor(here, circuit, step); },
        0, [](const INDinstance<T>&) {});
}

// Adds the admittances at the present frequency directly to the matrix. inductanceEff must already
// hold the value at the operating point, because nothing is evaluated here.
template <class T> void INDacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<INDinstance<T>&>(*instance);
    if (!Active(here)) return;
    // A matrix entry is a pair of reals, the real part first and the imaginary part after it.
    const auto add = [](R* e, std::complex<R> y) {
        e[0] += y.real();
        e[1] += y.imag();
    };
    const auto admittance = [&](std::complex<R> y) {
        add(here.posPos, y);
        add(here.negNeg, y);
        add(here.posNeg, -y);
        add(here.negPos, -y);
    };
    // The Norton form has no branch row, so rser and the inductance are folded into one admittance
    // between the nodes.
    if (here.Norton()) {
        admittance(SeriesAdmittance(here, circuit->CKTomega));
    } else {
        // The row reads v - (rser + j * omega * L) / m * i = 0. For L = 1e-3, omega = 1000 and m =
        // 1 the imaginary part of the diagonal falls by 1. The incidence entries are purely real.
        here.posBranch[0] += 1;
        here.negBranch[0] -= 1;
        here.branchPos[0] += 1;
        here.branchNeg[0] -= 1;
        here.branchBranch[0] -= here.rser / here.m;
        here.branchBranch[1] -= static_cast<R>(circuit->CKTomega) * here.inductanceEff / here.m;
    }
    if (here.cpar != R(0) || here.gpar != R(0)) admittance(ParallelAdmittance(here, circuit->CKTomega));
}

template <class T> typename T::Real INDvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    return Drop(circuit->CKTrhsOld, here);
}

// Terminal current, with the parallel elements included. The Norton form has them in its totals;
// the branch form adds the conductance's current and the stored capacitor current to the branch
// unknown.
template <class T> typename T::Real INDcurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    const auto v = Drop(circuit->CKTrhsOld, here);
    if (here.Norton()) return here.gTotal * v + here.iTotal;
    return here.gpar * v + circuit->CKTrhsOld[static_cast<std::size_t>(here.branch)] +
           circuit->states[0][static_cast<std::size_t>(here.state + kIndStateCparCurrent)];
}

template <class T> typename T::Real INDlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    // The Norton drop is read from rhs here and not from CKTrhsOld as in INDcurrent, so the two
    // functions agree once both vectors hold the same solution.
    if (here.Norton()) return here.gTotal * Drop(circuit->rhs, here) + here.iTotal;
    return INDcurrent(circuit, instance);
}

template <class T>
std::complex<typename T::Real> INDlegComplexCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    // Real and imaginary solutions are joined into one phasor. The Norton current is then rebuilt
    // from the same admittances that INDacLoad stamped, so a change there has to be made here too.
    const C v(Drop(circuit->CKTrhsOld, here), Drop(circuit->CKTirhsOld, here));
    C i;
    if (here.Norton()) {
        i = SeriesAdmittance(here, circuit->CKTomega) * v;
    } else {
        const auto b = static_cast<std::size_t>(here.branch);
        i = C(circuit->CKTrhsOld[b], circuit->CKTirhsOld[b]);
    }
    if (here.cpar != R(0) || here.gpar != R(0)) i += ParallelAdmittance(here, circuit->CKTomega) * v;
    return i;
}

// Current through the coil and its series resistance alone, without the parallel elements.
// INDseriesVoltage and INDenergy build on it.
template <class T> typename T::Real INDcoilCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    if (!here.Norton()) return circuit->CKTrhsOld[static_cast<std::size_t>(here.branch)];
    const std::vector<R>& s0 = circuit->states[0];
    const auto s = static_cast<std::size_t>(here.state);
    const R z = s0[s + kIndStateNortonZ];
    // Z = 0 is an operating point held at its initial current, which the load
    // kept in I0 (from `ic` or from .ic).
    if (z == R(0)) return s0[s + kIndStateNortonI0];
    // With Z = 4, ceq = 8 and v = 4 this gives 3, the same as G * v + I0 = 1 + 2.
    return (Drop(circuit->CKTrhsOld, here) + s0[s + kIndStateNortonCeq]) / z;
}

template <class T> typename T::Real INDseriesVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    // The drop over the m parallel resistances: 4 A with rser = 1 and m = 2 gives 2 V. Multiplied
    // by the coil current it is the power lost in the winding.
    return INDcoilCurrent(circuit, instance) * here.rser / here.m;
}

// The parallel capacitance is left out because this current is paired with the terminal voltage to
// give dissipated power, and a capacitance stores energy instead of dissipating it.
template <class T> typename T::Real INDparallelCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here) || here.gpar == 0) return 0;
    return here.gpar * Drop(circuit->CKTrhsOld, here);
}

template <class T> typename T::Real INDenergy(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const INDinstance<T>&>(*instance);
    if (!Active(here)) return 0;
    const R i = INDcoilCurrent(circuit, instance);
    const R v = Drop(circuit->CKTrhsOld, here);
    // Magnetic plus electric energy, scaled by m as in the load. With inductanceEff = 2, m = 2, i
    // = 3 and no capacitance it is 0.5 * 1 * 9 = 4.5. For a nonlinear inductor inductanceEff is
    // the incremental inductance of the last evaluation.
    return R(0.5) * (here.inductanceEff / here.m) * i * i + R(0.5) * (here.cpar * here.m) * v * v;
}

// Each descriptor slot defined in this file needs its instantiation here, since the bodies are not
// visible to the descriptor's source.
TARVEX_INSTANTIATE_SLOT(PairsSlot, INDload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, INDtrunc)
TARVEX_INSTANTIATE_SLOT(TruncationBlockSlot, INDtruncBlock)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, INDacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDvoltage)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDcurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, INDlegComplexCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDcoilCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDseriesVoltage)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDparallelCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, INDenergy)

} // namespace tarvex
