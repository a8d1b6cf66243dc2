// The descriptor slots that every four-terminal MOSFET fills alike: its model
// vector in the circuit's device store, the operating-point test of the AC and
// noise analyses, the initial conditions taken from the .ic solution for the
// bias differences an instance was not given, the clear-off entry of the
// operating-point solver, and the truncation-error bound over a list of
// integrated charges.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/model_functions.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarvex {

template <class M> using FetModelVector = std::vector<ModelEntry<M>>;

template <class M, class T> FetModelVector<M>& FetModels(CKTcircuit<T>* circuit, std::int32_t type) {
    return *static_cast<FetModelVector<M>*>(CircuitDevices(circuit).ModelVector(type));
}

// Calls f(model, instance) for every live instance of every model.
template <class M, class F> void FetForEachLiveInstance(FetModelVector<M>& models, F f) {
    for (auto& entry : models)
        for (auto& here : entry.instances)
            if (here.IsLive()) f(entry.model, here);
}

// AC and noise analyses of a circuit with one of these transistors start from an operating point.
template <class T> bool FetNeedsOperatingPoint(CKTcircuit<T>*) {
    return true;
}

// Every live instance's vds, vgs and vbs it was not given, from the solution.
template <class M, class T>
void FetInitialConditionsFromSolution(CKTcircuit<T>* circuit, std::int32_t type, unsigned vdsBit,
                                      unsigned vgsBit, unsigned vbsBit) {
    const auto& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    FetForEachLiveInstance(FetModels<M>(circuit, type), [&](const M&, auto& here) {
        const auto vs = at(here.SNode());
        if (!here.Has(vdsBit)) here.icVDS = at(here.DNode()) - vs;
        if (!here.Has(vgsBit)) here.icVGS = at(here.GNode()) - vs;
        if (!here.Has(vbsBit)) here.icVBS = at(here.BNode()) - vs;
    });
}

// Clears every live instance's off flag; true when at least one was set.
template <class M, class T> bool FetClearOff(CKTcircuit<T>* circuit, std::int32_t type) {
    bool any = false;
    FetForEachLiveInstance(FetModels<M>(circuit, type), [&](const M&, auto& here) {
        if (here.off == 0) return;
        here.off = 0;
        any = true;
    });
    return any;
}

// The same over the type of model class M: the clear-off entry of a MOSFET.
template <class M, class T> bool FetClearOffOf(CKTcircuit<T>* circuit) {
    return FetClearOff<M>(circuit, ModelTypeIndex<M>::value);
}

// The truncation-error bound over the charges in state slots `first` + each of `slots`.
template <class T>
void FetTruncateCharges(CKTcircuit<T>* circuit, SolverWorker<T>* worker, std::uint32_t first,
                        std::initializer_list<std::uint32_t> slots) {
    for (const std::uint32_t slot : slots)
        CKTterr(static_cast<int>(first) + static_cast<int>(slot), circuit, &worker->truncationStep);
}

} // namespace tarvex
