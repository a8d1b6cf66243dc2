// Terminal currents of the Mextram transistor from the tangent model the last load
// and stamping pass left (conductances and equivalent currents applied to a vector
// of node voltages), the probes and power legs built on them, the convergence test
// that compares the collector and base currents of two successive solutions, and the
// truncation error of the charges.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/mex504/mex504_branches.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/models/model_types.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>

namespace tarvex {

namespace {

// The current leaving each node position of the instance into its branches.
template <class T> struct MexLeavingCurrents {
    using R = typename T::Real;
    // Both references are borrowed: the walker lives only inside one call of MexTerminalCurrents,
    // so the instance and the voltage vector must outlive just that.
    const MEX504instance<T>& h;
    const std::vector<R>& v;
    // Indexed by node position (kMxC to kMxE1), not by matrix node number. Positions joined to one
    // matrix node by a zero resistance therefore still collect separately and have to be added up
    // afterwards. It must start at zero because the branch methods only accumulate.
    std::array<R, kMexNodeCount> out{};

    R At(Mex504Node k) const { return v[static_cast<std::size_t>(h.Node(k))]; }
    // Evaluates one linearised branch from p to q: the equivalent current c plus each conductance
    // times its controlling voltage, which need not be the voltage between p and q. With c = 1 mA
    // and one control of 0.01 S at 0.2 V, i = 1 mA + 2 mA = 3 mA.
    template <std::size_t N> void Branch(Mex504Node p, Mex504Node q, R c, const std::array<MexControl<R>, N>& g) {
        R i = c;
        for (const MexControl<R>& k : g) i += k.g * (At(k.a) - At(k.b));
        // The same current leaves p and enters q, so the sum of out over all positions stays zero
        // up to rounding.
        out[p] += i;
        out[q] -= i;
    }
    // The case without an equivalent current, where the branch is controlled by its own voltage.
    // If p and q share a matrix node the difference is zero and nothing is added.
    void Conductance(Mex504Node p, Mex504Node q, R g) {
        const R i = g * (At(p) - At(q));
        out[p] += i;
        out[q] -= i;
    }
};

// The instance stores its owner as an index into the circuit's device table, so the model is
// looked up there. The static cast relies on h.owner naming a Mextram model.
template <class T> const MEX504model<T>& MexModelOf(CKTcircuit<T>* circuit, const MEX504instance<T>& h) {
    return static_cast<const MEX504model<T>&>(*CircuitDevices(circuit).ModelAt(h.owner));
}

// Voltage of terminal a measured from the external emitter, not from the internal node e1, so the
// drop across the emitter resistance is included.
template <class T> typename T::Real MexLegVoltage(CKTcircuit<T>* circuit, GENinstance* instance, Mex504Node a) {
    const auto& h = static_cast<const MEX504instance<T>&>(*instance);
    const auto& v = circuit->CKTrhsOld;
    return v[static_cast<std::size_t>(h.Node(a))] - v[static_cast<std::size_t>(h.Node(kMxE))];
}

} // namespace

namespace {

// The currents into all four terminals on the node voltages v, from one walk of the branches.
template <class T>
std::array<typename T::Real, kMexNodeCount> MexTerminalCurrents(CKTcircuit<T>* circuit, const MEX504instance<T>& h,
                                                               const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    // Polarity, the exphi switch and kMexXcje come from the model, while conductances and
    // equivalent currents come from the instance. No device equation is evaluated here, so the
    // result is only as current as the instance's last stamping pass.
    const MEX504model<T>& model = MexModelOf(circuit, h);
    // Passed as the visitor: the walk reports its branches through Branch and Conductance, and the
    // totals are left in sum.out.
    MexLeavingCurrents<T> sum{h, v};
    MexVisitBranches(h, static_cast<R>(model.type), static_cast<R>(circuit->CKTgmin), true, model.exphi == 1,
                     model.P(kMexXcje), sum);
    // Sized by node position so that a Mex504Node indexes it directly. Only the four terminal
    // entries are filled; the internal positions stay zero.
    std::array<R, kMexNodeCount> into{};
    for (const Mex504Node terminal : {kMxC, kMxB, kMxE, kMxS}) {
        // A terminal's current is the total over the positions marked for it, not just its own
        // entry. With a zero kMexRe, for example, the set-up gives e1 the matrix node of e, yet
        // branches ending on e1 are still tallied under kMxE1. A branch with both ends among the
        // marked positions cancels in the total.
        const std::array<bool, kMexNodeCount> chain = MexTerminalChain(h, terminal);
        for (std::size_t k = 0; k < kMexNodeCount; ++k)
            if (chain[k]) into[terminal] += sum.out[k];
    }
    return into;
}

} // namespace

// Computes all four terminals and returns one, so a caller that needs several on the same voltages
// does less work with MexTerminalCurrents. An internal node as terminal yields zero.
template <class T>
typename T::Real MEX504terminalCurrent(CKTcircuit<T>* circuit, const MEX504instance<T>& h,
                                       const std::vector<typename T::Real>& v, Mex504Node terminal) {
    return MexTerminalCurrents(circuit, h, v)[terminal];
}

// Vector is pasted in as a member name of the circuit, so each generated function is tied to one
// solution vector and one terminal. The probe forms read CKTrhsOld and the leg forms read rhs, the
// two vectors the convergence test treats as before and now.
#define TARVEX_MEX504_CURRENT(Name, Vector, Terminal)                                                        \
    template <class T> typename T::Real Name(CKTcircuit<T>* circuit, GENinstance* instance) {                  \
        return MEX504terminalCurrent(circuit, static_cast<const MEX504instance<T>&>(*instance), circuit->Vector, \
                                     Terminal);                                                              \
    }
TARVEX_MEX504_CURRENT(MEX504probeIc, CKTrhsOld, kMxC)
TARVEX_MEX504_CURRENT(MEX504probeIb, CKTrhsOld, kMxB)
TARVEX_MEX504_CURRENT(MEX504probeIs, CKTrhsOld, kMxS)
TARVEX_MEX504_CURRENT(MEX504probeIe, CKTrhsOld, kMxE)
TARVEX_MEX504_CURRENT(MEX504legIc, rhs, kMxC)
TARVEX_MEX504_CURRENT(MEX504legIb, rhs, kMxB)
TARVEX_MEX504_CURRENT(MEX504legIs, rhs, kMxS)
TARVEX_MEX504_CURRENT(MEX504legIe, rhs, kMxE)
#undef TARVEX_MEX504_CURRENT

template <class T> typename T::Real MEX504legVce(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MexLegVoltage(circuit, instance, kMxC);
}
template <class T> typename T::Real MEX504legVbe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MexLegVoltage(circuit, instance, kMxB);
}
template <class T> typename T::Real MEX504legVse(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MexLegVoltage(circuit, instance, kMxS);
}

// Judges an instance by how far its terminal currents move between the two solutions, not by node
// voltages.
template <class T>
void MEX504convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    // Both tolerances are looser than the circuit's own. With abstol 1e-12 and reltol 1e-3 they
    // become 1e-9 A and 1 percent: a collector current going from 1.00 mA to 1.02 mA changes by 20
    // uA against a limit of about 10.2 uA and counts as moved, while 1.005 mA does not.
    const R A = R(1000) * static_cast<R>(circuit->CKTabstol);
    const R Rel = R(10) * static_cast<R>(circuit->CKTreltol);
    // The larger magnitude of the two scales the limit, which makes the test symmetric in its
    // arguments; the absolute part A keeps currents near zero from failing on tiny changes.
    const auto moved = [&](R now, R before) {
        return std::fabs(before - now) > Rel * std::max(std::fabs(before), std::fabs(now)) + A;
    };
    const auto stop = [&](const MEX504model<T>&, const MEX504instance<T>& h) {
        // Both vectors go through the same stored tangent, so the equivalent currents cancel in
        // the comparison and the difference comes from the change in node voltages alone.
        const auto now = MexTerminalCurrents(circuit, h, circuit->rhs);
        const auto before = MexTerminalCurrents(circuit, h, circuit->CKTrhsOld);
        const R ic1 = now[kMxC], ic2 = before[kMxC], ib1 = now[kMxB], ib2 = before[kMxB];
        // One moved current is enough to fail the instance. True is returned only after the
        // instance has been marked.
        if (!moved(ic1, ic2) && !moved(ib1, ib2)) return false;
        MarkNotConverged(circuit, h, kMex504Type);
        return true;
    };
    TestEachInstance<MEX504model<T>>(pairs, circuit, worker, stop);
}

// Each CKTterr call receives the same step in the worker, so the charge that demands the shortest
// step decides. The limit is kept per worker and not written into the circuit here.
template <class T>
void MEX504trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto& h = static_cast<const MEX504instance<T>&>(*instance);
    // Charge entries are addressed relative to the block of state entries the set-up reserved for
    // this instance.
    const int s = static_cast<int>(h.state);
    // These three charges are tested only if their capacitance, already scaled by the multiplier,
    // is above zero; otherwise they cannot limit the step.
    if (h.Cbco_M > R(0)) CKTterr(s + int(kMexQbco), circuit, &worker->truncationStep);
    if (h.Cbeo_M > R(0)) CKTterr(s + int(kMexQbeo), circuit, &worker->truncationStep);
    if (h.Cjs_T > R(0)) CKTterr(s + int(kMexQts), circuit, &worker->truncationStep);
    // These charges have no such switch and are tested for every instance.
    for (const Mex504State q : {kMexQex, kMexQxex, kMexQb2e1, kMexQb2c2, kMexQb1b2})
        CKTterr(s + int(q), circuit, &worker->truncationStep);
}

// The template is defined in this source file, so other translation units can link to it only for
// the number types instantiated here.
#define TARVEX_MEX504_PROBES(T)                                                                              \
    template typename T::Real MEX504terminalCurrent<T>(CKTcircuit<T>*, const MEX504instance<T>&,             \
                                                       const std::vector<typename T::Real>&, Mex504Node);
TARVEX_MEX504_PROBES(solver_traits::Binary64T)
TARVEX_MEX504_PROBES(solver_traits::Binary80T)
#undef TARVEX_MEX504_PROBES
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504probeIc)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504probeIb)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504probeIs)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504probeIe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legIc)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legIb)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legIs)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legIe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legVce)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legVbe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MEX504legVse)
TARVEX_INSTANTIATE_SLOT(PairsSlot, MEX504convTest)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, MEX504trunc)

} // namespace tarvex
