// The JFET operations around the load: truncation error of the two gate
// charges, initial conditions from the initial-condition solution, and the
// clear-off function the operating-point solver calls before its fallbacks.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/fet/jfet/jfet_device.h"

namespace tarvex {

template <class T>
void JFETtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const JFETinstance<T>&>(*instance);
    CKTterr(here.stateBase + 8, circuit, &worker->truncationStep);
    CKTterr(here.stateBase + 10, circuit, &worker->truncationStep);
}

template <class T> void JFETsetic(CKTcircuit<T>* circuit) {
    const std::vector<typename T::Real>& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : ModelsOf<JFETmodel<T>>(circuit)) {
        for (JFETinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.Has(kJfetIcVdsGiven)) here.icVds = at(here.DrainNode()) - at(here.SourceNode());
            if (!here.Has(kJfetIcVgsGiven)) here.icVgs = at(here.GateNode()) - at(here.SourceNode());
        }
    }
}

template <class T> bool JFETclearOff(CKTcircuit<T>* circuit) {
    return ClearEachLiveInstance<JFETmodel<T>>(circuit, [](JFETinstance<T>& here) {
        const bool off = here.Off();
        here.flags &= ~std::uint32_t{kJfetOff};
        return off;
    });
}

TARVEX_INSTANTIATE_SLOT(TruncationSlot, JFETtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, JFETsetic)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, JFETclearOff)

} // namespace tarvex
