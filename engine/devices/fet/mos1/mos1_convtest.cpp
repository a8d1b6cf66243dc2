// The level 1 MOSFET's convergence test and truncation-error bound (on the
// solver threads), its initial conditions from the .ic solution and the
// clear-off entry of the operating-point solver. An instance has converged
// when its drain and bulk terminal currents over the new solution agree with
// those over the last one.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// Each worker tests only its own range of the pairs and stops at its first failure, so
// nonConvergence is not the number of failing devices. The count has to be zero when the pass
// begins, or every worker returns without testing anything.
template <class T>
void MOS1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto [first, last] = WorkerPairRange(*worker, pairs->size());
    // The circuit tolerances are loosened here. With reltol 1e-3 and abstol 1e-12, currents of 1
    // mA and 1.005 mA differ by 5 uA against a limit of about 10 uA and agree; 1 mA and 1.02 mA do
    // not.
    const R reltol = R(10) * static_cast<R>(circuit->CKTreltol);
    const R abstol = R(1000) * static_cast<R>(circuit->CKTabstol);
    const auto differs = [&](R a, R b) {
        return std::fabs(a - b) > reltol * std::max(std::fabs(a), std::fabs(b)) + abstol;
    };
    for (std::size_t i = first; i < last; ++i) {
        // Relaxed order is enough, as the value only serves to stop early: a stale zero costs some
        // extra tests but can't lose a failure.
        if (circuit->nonConvergence.load(std::memory_order_relaxed) != 0) return;
        const auto& here = static_cast<const MOS1instance<T>&>(*(*pairs)[i].instance);
        if (here.m == R(0)) continue;
        const Mos1TerminalCurrents<R> now = MOS1terminalCurrents(circuit, here, circuit->rhs);
        const Mos1TerminalCurrents<R> old = MOS1terminalCurrents(circuit, here, circuit->CKTrhsOld);
        // Both currents must agree; a change in the bulk current alone is enough to fail the
        // instance.
        if (!differs(old.id, now.id) && !differs(old.ib, now.ib)) continue;
        // Only the thread that raises the count from zero names the instance.
        if (circuit->nonConvergence.fetch_add(1) == 0)
            circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kMos1Type);
        // One failure already settles the result, so the rest of the range is left untested.
        return;
    }
}

// Bounds the step by three stored charges. The bound is kept in the worker, not in the circuit,
// and the three calls work on the same one.
template <class T>
void MOS1trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto& here = static_cast<const MOS1instance<T>&>(*instance);
    if (here.m == R(0)) return;
    CKTterr(here.states + kMos1Qb, circuit, &worker->truncationStep);
    CKTterr(here.states + kMos1Qg, circuit, &worker->truncationStep);
    CKTterr(here.states + kMos1Qd, circuit, &worker->truncationStep);
}

// Fills only the voltages the user did not give, all relative to the source and without a polarity
// sign: source at 1 and bulk at 0 give icVBS = -1.
template <class T> void MOS1ic(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::vector<R>& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : MOS1models(circuit)) {
        for (MOS1instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            const R vs = at(here.SNode());
            if (!here.Has(kMos1IcVbsGivenFlag)) here.icVBS = at(here.BNode()) - vs;
            if (!here.Has(kMos1IcVdsGivenFlag)) here.icVDS = at(here.DNode()) - vs;
            if (!here.Has(kMos1IcVgsGivenFlag)) here.icVGS = at(here.GNode()) - vs;
        }
    }
}

// Returns whether any instance was still off, so a second call in a row returns false. Unlike the
// functions above, it does not skip instances with m = 0.
template <class T> bool MOS1clearOff(CKTcircuit<T>* circuit) {
    bool any = false;
    for (auto& entry : MOS1models(circuit)) {
        for (MOS1instance<T>& here : entry.instances) {
            if (!here.IsLive() || !here.Off()) continue;
            // Off is one bit of a shared word, so it is masked out to leave the other flags as
            // they are.
            here.flags &= ~static_cast<std::uint32_t>(kMos1Off);
            any = true;
        }
    }
    return any;
}

#define TARVEX_MOS1_CONVTEST(T)                                                                              \
    template void MOS1convTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);         \
    template void MOS1trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                   \
    template void MOS1ic<T>(CKTcircuit<T>*);                                                                 \
    template bool MOS1clearOff<T>(CKTcircuit<T>*);
// The template bodies are in this source file, so other units can link only to the number types
// instantiated here.
TARVEX_MOS1_CONVTEST(solver_traits::Binary64T)
TARVEX_MOS1_CONVTEST(solver_traits::Binary80T)
#undef TARVEX_MOS1_CONVTEST

} // namespace tarvex
