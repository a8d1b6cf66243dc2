// The diode's convergence test and truncation-error bound (on the solver
// threads) and its initial junction voltages from the .ic values. A junction
// has converged when its current, extrapolated linearly from the last load to
// the new solution, agrees with the current of that load, and, with a
// breakdown voltage, when the voltage measured from breakdown has settled.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

template <class T>
void DIOconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto [first, last] = WorkerPairRange(*worker, pairs->size());
    const std::vector<R>& now = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;
    const auto at = [](const std::vector<R>& v, std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    const R reltol = R(10) * static_cast<R>(circuit->CKTreltol);
    const R abstol = R(1000) * static_cast<R>(circuit->CKTabstol);
    const R voltTol = R(1000) * static_cast<R>(circuit->CKTvoltTol);

    for (std::size_t i = first; i < last; ++i) {
        if (circuit->nonConvergence.load(std::memory_order_relaxed) != 0) return;
        const auto& model = static_cast<const DIOmodel<T>&>(*(*pairs)[i].model);
        const auto& here = static_cast<const DIOinstance<T>&>(*(*pairs)[i].instance);
        if (model.Piecewise() || !(model.is > R(0)) || here.m == R(0)) continue;
        const std::int32_t pos = here.PosNode();
        const std::int32_t neg = here.NegNode();
        const std::int32_t pp = here.PosPrimeNode();
        const R dv = (at(now, pos) - at(now, neg)) - (at(old, pos) - at(old, neg));
        const R predicted = here.cd + here.gd * dv;
        bool settled =
            !(std::fabs(here.cd - predicted) > reltol * std::max(std::fabs(predicted), std::fabs(here.cd)) + abstol);
        if (settled && model.Given(kDioBvGiven)) {
            const R vo = at(old, pp) - at(old, neg) + here.tBV;
            const R vw = at(now, pp) - at(now, neg) + here.tBV;
            settled = !(std::fabs(vw - vo) > reltol * std::max(std::fabs(vo), std::fabs(vw)) + voltTol);
        }
        if (settled) continue;
        // Only the thread that raises the count from zero names the instance.
        if (circuit->nonConvergence.fetch_add(1) == 0)
            circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kDioType);
        return;
    }
}

template <class T>
void DIOtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto& m = static_cast<const DIOmodel<T>&>(*model);
    const auto& here = static_cast<const DIOinstance<T>&>(*instance);
    if (m.Piecewise() || here.m == R(0)) return;
    const int s = static_cast<int>(here.state);
    CKTterr(s + 3, circuit, &worker->truncationStep);
    if (here.tCjsw > R(0)) CKTterr(s + 7, circuit, &worker->truncationStep);
    if (m.vp > R(0)) CKTterr(s + 10, circuit, &worker->truncationStep);
}

template <class T> void DIOic(CKTcircuit<T>* circuit) {
    const std::vector<typename T::Real>& v = circuit->rhs;
    for (auto& entry : DIOmodels(circuit)) {
        for (DIOinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.Has(kDioIcGiven)) continue;
            here.ic = v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())];
        }
    }
}

#define TARVEX_DIO_CONVTEST(T)                                                                               \
    template void DIOconvTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);         \
    template void DIOtrunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                    \
    template void DIOic<T>(CKTcircuit<T>*);
TARVEX_DIO_CONVTEST(solver_traits::Binary64T)
TARVEX_DIO_CONVTEST(solver_traits::Binary80T)
#undef TARVEX_DIO_CONVTEST

} // namespace tarvex
