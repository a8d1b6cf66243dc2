// The VBIC convergence test and truncation-error bound, both on the solver
// threads. An instance has converged when every current, extrapolated from the
// state of the last load along its stored derivatives to the branch voltages of
// the new solution, stays within reltol relative plus abstol of its stored
// value; the voltages are not tested on their own. The time step keeps the
// local truncation error of the eight charges within tolerance.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/bipolar/vbic/vbic_evaluate.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/models/model_types.h"

#include <array>
#include <cstddef>

namespace tarvex {

template <class T>
void VBICconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    // The new solution; the load worked at the previous one.
    const std::vector<R>& now = circuit->rhs;
    const R reltol = static_cast<R>(circuit->CKTreltol);
    const R abstol = static_cast<R>(circuit->CKTabstol);
    constexpr std::array<std::pair<VbicNode, VbicNode>, 9> kBranches{{{kVbBI, kVbEI},
                                                                      {kVbBX, kVbEI},
                                                                      {kVbBI, kVbCI},
                                                                      {kVbBI, kVbCX},
                                                                      {kVbBX, kVbBP},
                                                                      {kVbCX, kVbCI},
                                                                      {kVbBX, kVbBI},
                                                                      {kVbBP, kVbCX},
                                                                      {kVbSI, kVbBP}}};
    const auto stop = [&](const VBICmodel<T>& model, const VBICinstance<T>& here) {
        const R* s = circuit->states[0].data() + here.state;
        const R type = static_cast<R>(model.type);
        std::array<R, 9> dv{};
        for (std::size_t k = 0; k < 9; ++k) {
            const auto [pos, neg] = kBranches[k];
            dv[k] = type * (now[static_cast<std::size_t>(here.Node(pos))] -
                            now[static_cast<std::size_t>(here.Node(neg))]) -
                    s[k];
        }
        if (VBICcurrentsSettled(s, dv, reltol, abstol, false)) return false;
        MarkNotConverged(circuit, here, kVbicType);
        return true;
    };
    TestEachInstance<VBICmodel<T>>(pairs, circuit, worker, stop);
}

template <class T>
void VBICtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const VBICinstance<T>&>(*instance);
    const int s = static_cast<int>(here.state);
    for (const VbicState q : {kVbicQbe, kVbicQbex, kVbicQbc, kVbicQbcx, kVbicQbep, kVbicQbeo, kVbicQbco, kVbicQbcp})
        CKTterr(s + int(q), circuit, &worker->truncationStep);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, VBICconvTest)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, VBICtrunc)

} // namespace tarvex
