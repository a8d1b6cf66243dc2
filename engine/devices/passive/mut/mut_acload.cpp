// The coupling's small-signal terms: -j omega M in both off-diagonal places of
// the two branch rows, beside the inductors' own -j omega L/m.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/mut/mut_device.h"

namespace tarvex {

template <class T> void MUTacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    auto& here = static_cast<MUTinstance<T>&>(*instance);
    const R reactance = static_cast<R>(circuit->CKTomega) * here.mutual;
    here.element12[1] -= reactance;
    here.element21[1] -= reactance;
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, MUTacLoad)

} // namespace tarvex
