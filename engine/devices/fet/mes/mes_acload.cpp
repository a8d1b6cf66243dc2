// The MESFET's small-signal admittances at the present angular frequency, from
// the conductances the last operating-point load stored and the capacitances
// of the small-signal pass (all per unit multiplicity, scaled by m here), and
// its truncation-error bound over the two gate charges. The small-signal
// values of a P-type device enter as they are: they are already in the
// device's own polarity, which the linearisation does not see.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/mes/mes_device.h"

namespace tarvex {

template <class T> void MESacLoad(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const MESmodel<T>&>(*generic);
    auto& here = static_cast<MESinstance<T>&>(*instance);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gm = m * s0[st + kMesGm];
    const R gds = m * s0[st + kMesGds];
    const R ggs = m * s0[st + kMesGgs];
    const R ggd = m * s0[st + kMesGgd];
    const R xgs = m * s0[st + kMesQgs] * omega;
    const R xgd = m * s0[st + kMesQgd] * omega;
    const R gdpr = m * here.area * model.drainConductance;
    const R gspr = m * here.area * model.sourceConductance;

    FetAddComplex(here.drainDrainPtr, gdpr);
    FetAddComplex(here.gateGatePtr, ggs + ggd, xgs + xgd);
    FetAddComplex(here.sourceSourcePtr, gspr);
    FetAddComplex(here.drainPrimeDrainPrimePtr, gdpr + gds + ggd, xgd);
    FetAddComplex(here.sourcePrimeSourcePrimePtr, gspr + gds + gm + ggs, xgs);
    FetAddComplex(here.drainDrainPrimePtr, -gdpr);
    FetAddComplex(here.gateDrainPrimePtr, -ggd, -xgd);
    FetAddComplex(here.gateSourcePrimePtr, -ggs, -xgs);
    FetAddComplex(here.sourceSourcePrimePtr, -gspr);
    FetAddComplex(here.drainPrimeDrainPtr, -gdpr);
    FetAddComplex(here.drainPrimeGatePtr, gm - ggd, -xgd);
    FetAddComplex(here.drainPrimeSourcePrimePtr, -(gds + gm));
    FetAddComplex(here.sourcePrimeGatePtr, -(ggs + gm), -xgs);
    FetAddComplex(here.sourcePrimeSourcePtr, -gspr);
    FetAddComplex(here.sourcePrimeDrainPrimePtr, -gds);
}

template <class T>
void MEStrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const MESinstance<T>&>(*instance);
    double* step = &worker->truncationStep;
    CKTterr(here.stateBase + int(kMesQgs), circuit, step);
    CKTterr(here.stateBase + int(kMesQgd), circuit, step);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, MESacLoad)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, MEStrunc)

} // namespace tarvex
