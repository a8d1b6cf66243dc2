// The bipolar transistor's convergence test and truncation-error bound, both on
// the solver threads. An instance has converged when its collector and base
// currents, rebuilt over the new solution, agree with those over the solution
// the last load used, within 10 x reltol relative plus 1000 x abstol.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_terminal_currents.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// Checks on the solver threads whether the transistors have settled and limits the next time step.
// BJTconvTest works out the collector and base current of an instance over CKTrhsOld and over rhs,
// and marks the circuit as not converged when either pair is too far apart. BJTtrunc hands the
// charges that the load kept in the state vector to CKTterr, with the worker's own truncationStep
// as the result, so threads do not share a step. Both pass over an instance whose m is zero.
template <class T>
void BJTconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const R reltol = R(10) * static_cast<R>(circuit->CKTreltol);
    const R abstol = R(1000) * static_cast<R>(circuit->CKTabstol);
    // With reltol 1e-3 and abstol 1e-12 the bounds are 1 % and 1 nA: 1.000 mA against 1.005 mA
    // differs by 5 uA, under about 10 uA, and agrees; 1.020 mA does not.
    const auto apart = [&](R a, R b) {
        return std::fabs(a - b) > reltol * std::max(std::fabs(a), std::fabs(b)) + abstol;
    };
    const auto stop = [&](const BJTmodel<T>& model, const BJTinstance<T>& here) {
        if (here.m == R(0)) return false;
        const R icOld = BJTcollectorCurrent(circuit, model, here, circuit->CKTrhsOld);
        const R icNew = BJTcollectorCurrent(circuit, model, here, circuit->rhs);
        const R ibOld = BJTbaseCurrent(circuit, model, here, circuit->CKTrhsOld);
        const R ibNew = BJTbaseCurrent(circuit, model, here, circuit->rhs);
        if (!apart(icOld, icNew) && !apart(ibOld, ibNew)) return false;
        MarkNotConverged(circuit, here, kBjtType);
        return true;
    };
    TestEachInstance<BJTmodel<T>>(pairs, circuit, worker, stop);
}

template <class T>
void BJTtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto& m = static_cast<const BJTmodel<T>&>(*model);
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    if (here.m == R(0)) return;
    const int s = static_cast<int>(here.stateBase);
    double* step = &worker->truncationStep;
    CKTterr(s + int(kBjtQbe), circuit, step);
    CKTterr(s + int(kBjtQbc), circuit, step);
    CKTterr(s + int(kBjtQsub), circuit, step);
    // The load leaves the epi charges unwritten without rco, and without qco they are zero.
    if (m.rco != R(0) && m.qco != R(0)) {
        CKTterr(s + int(kBjtQepi), circuit, step);
        CKTterr(s + int(kBjtQepix), circuit, step);
    }
    if (m.Given(kBjtXcjsGiven)) CKTterr(s + int(kBjtQsubx), circuit, step);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, BJTconvTest)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, BJTtrunc)

} // namespace tarvex
