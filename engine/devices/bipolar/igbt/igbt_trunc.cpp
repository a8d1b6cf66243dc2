// The IGBT's bound on the time step: the truncation error of its four capacitor
// charges and of the differentiator's state.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"

namespace tarvex {

template <class T>
void IGBTtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    if (!here.Active()) return;
    for (const unsigned q : {kIgbtQqs, kIgbtQgbb, kIgbtQbbEe, kIgbtQbbCol, kIgbtQdiff})
        CKTterr(here.stateBase + static_cast<int>(q), circuit, &worker->truncationStep);
}

TARVEX_INSTANTIATE_SLOT(TruncationSlot, IGBTtrunc)

} // namespace tarvex
