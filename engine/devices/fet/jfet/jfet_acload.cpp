// The JFET's small-signal admittances at the present angular frequency: the
// conductances of the last operating point and the gate capacitances of the
// small-signal pass (state slots 8 and 10), with the series conductances; the
// model has no impact-ionization terms here.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/jfet/jfet_device.h"

namespace tarvex {

template <class T> void JFETacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& mod = static_cast<const JFETmodel<T>&>(*model);
    auto& here = static_cast<JFETinstance<T>&>(*instance);
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gm = s0[st + 4];
    const R gds = s0[st + 5];
    const R ggs = s0[st + 6];
    const R ggd = s0[st + 7];
    const R xgs = s0[st + 8] * omega;
    const R xgd = s0[st + 10] * omega;
    const R gdpr = here.area * mod.drainConductance;
    const R gspr = here.area * mod.sourceConductance;
    const R m = here.m;

    FetAddComplex(here.drainDrain, m * gdpr);
    FetAddComplex(here.gateGate, m * (ggd + ggs), m * (xgd + xgs));
    FetAddComplex(here.sourceSource, m * gspr);
    FetAddComplex(here.drainPrimeDrainPrime, m * (gdpr + gds + ggd), m * xgd);
    FetAddComplex(here.sourcePrimeSourcePrime, m * (gspr + gds + gm + ggs), m * xgs);
    FetAddComplex(here.drainDrainPrime, -m * gdpr);
    FetAddComplex(here.drainPrimeDrain, -m * gdpr);
    FetAddComplex(here.gateDrainPrime, -m * ggd, -m * xgd);
    FetAddComplex(here.gateSourcePrime, -m * ggs, -m * xgs);
    FetAddComplex(here.sourceSourcePrime, -m * gspr);
    FetAddComplex(here.sourcePrimeSource, -m * gspr);
    FetAddComplex(here.drainPrimeGate, m * (gm - ggd), -m * xgd);
    FetAddComplex(here.drainPrimeSourcePrime, -m * (gds + gm));
    FetAddComplex(here.sourcePrimeGate, -m * (gm + ggs), -m * xgs);
    FetAddComplex(here.sourcePrimeDrainPrime, -m * gds);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, JFETacLoad)

} // namespace tarvex
