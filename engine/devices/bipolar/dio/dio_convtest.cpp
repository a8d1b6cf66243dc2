// The diode's convergence test and truncation-error bound (on the solver
// threads, the bound also over a worker's block of instances at once) and its initial junction voltages from the .ic values. A junction
// has converged when its current, extrapolated linearly from the last load to
// the new solution, agrees with the current of that load, and, with a
// breakdown voltage, when the voltage measured from breakdown has settled.
#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/circuit/truncation_shortcut.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tarvex {

template <class T>
void DIOconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const std::vector<R>& now = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;
    const auto at = [](const std::vector<R>& v, std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    const R reltol = R(10) * static_cast<R>(circuit->CKTreltol);
    const R abstol = R(1000) * static_cast<R>(circuit->CKTabstol);
    const R voltTol = R(1000) * static_cast<R>(circuit->CKTvoltTol);

    const auto stop = [&](const DIOmodel<T>& model, const DIOinstance<T>& here) {
        if (model.Piecewise() || !(model.is > R(0)) || here.m == R(0)) return false;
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
        if (settled) return false;
        MarkNotConverged(circuit, here, kDioType);
        return true;
    };
    TestEachInstance<DIOmodel<T>>(pairs, circuit, worker, stop);
}

namespace {

// The charges of one instance against the step so far: the junction's, the
// sidewall's and the recovery node's, where the instance has them.
template <class T>
TARVEX_FORCE_INLINE inline void TruncateDiode(const DIOmodel<T>& m, const DIOinstance<T>& here,
                                              CKTcircuit<T>* circuit, double* step) {
    using R = typename T::Real;
    if (m.Piecewise() || here.m == R(0)) return;
    const int s = static_cast<int>(here.state);
    CKTterrInline(s + 3, circuit, step);
    if (here.tCjsw > R(0)) CKTterrInline(s + 7, circuit, step);
    if (m.vp > R(0)) CKTterrInline(s + 10, circuit, step);
}

// Whether the instance's junction charge is the only one it tests.
template <class T> bool JunctionChargeOnly(const DIOmodel<T>& m, const DIOinstance<T>& here) {
    using R = typename T::Real;
    return !m.Piecewise() && here.m != R(0) && !(here.tCjsw > R(0)) && !(m.vp > R(0));
}

} // namespace

template <class T>
void DIOtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    TruncateDiode(static_cast<const DIOmodel<T>&>(*model), static_cast<const DIOinstance<T>&>(*instance), circuit,
                  &worker->truncationStep);
}

#if TARVEX_TRUNCATION_FOUR_LANES
// The double-precision block of processors with AVX2, in an armed pass: the
// junction charges of the instances that test that charge alone go through
// the shortcut four at a time; before any other instance the charges waiting
// are tested, and that instance then in turn, so that the tests keep their
// order.
template <class T>
[[gnu::target("avx2")]] void DIOtruncBlockFour(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit,
                                               double* step) {
    // The pass neither moves nor resizes the state vectors.
    const double* const states[4] = {circuit->states[0].data(), circuit->states[1].data(),
                                     circuit->states[2].data(), circuit->states[3].data()};
    std::size_t q[4];
    unsigned waiting = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const auto& model = static_cast<const DIOmodel<T>&>(*pairs[k].model);
        const auto& here = static_cast<const DIOinstance<T>&>(*pairs[k].instance);
        if (JunctionChargeOnly(model, here)) {
            q[waiting++] = static_cast<std::size_t>(here.state) + 3;
            if (waiting == 4) {
                CKTterrFour(q, 4, states, circuit, step);
                waiting = 0;
            }
            continue;
        }
        if (waiting != 0) CKTterrFour(q, waiting, states, circuit, step);
        waiting = 0;
        TruncateDiode(model, here, circuit, step);
    }
    if (waiting != 0) CKTterrFour(q, waiting, states, circuit, step);
}
#endif

// The step is kept in a local over the block; two neighbours that test their
// junction charge alone take their shortcuts together (on processors with
// AVX2 four of them, above), which gives the step the tests in turn give.
template <class T>
void DIOtruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto model = [pairs](std::size_t k) -> const DIOmodel<T>& {
        return static_cast<const DIOmodel<T>&>(*pairs[k].model);
    };
    const auto instance = [pairs](std::size_t k) -> const DIOinstance<T>& {
        return static_cast<const DIOinstance<T>&>(*pairs[k].instance);
    };
    double step = worker->truncationStep;
#if TARVEX_TRUNCATION_FOUR_LANES
    if constexpr (std::is_same_v<typename T::Real, double>) {
        if (circuit->truncationSteps.armed && __builtin_cpu_supports("avx2")) {
            DIOtruncBlockFour(pairs, count, circuit, &step);
            worker->truncationStep = step;
            return;
        }
    }
#endif
    for (std::size_t k = 0; k < count;) {
        if (k + 1 < count && JunctionChargeOnly(model(k), instance(k)) &&
            JunctionChargeOnly(model(k + 1), instance(k + 1))) {
            CKTterrInlineBoth(static_cast<int>(instance(k).state) + 3, static_cast<int>(instance(k + 1).state) + 3,
                              circuit, &step);
            k += 2;
        } else {
            TruncateDiode(model(k), instance(k), circuit, &step);
            ++k;
        }
    }
    worker->truncationStep = step;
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

TARVEX_INSTANTIATE_SLOT(PairsSlot, DIOconvTest)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, DIOtrunc)
TARVEX_INSTANTIATE_SLOT(TruncationBlockSlot, DIOtruncBlock)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, DIOic)

} // namespace tarvex
