// Current-controlled current source stamps, written straight into the matrix on
// the simulation thread: the gain in the controlling branch's column and, with
// the gmincurrents option, gmin across the output. Nothing depends on the
// solution or the frequency, so the same function is the AC load (its values go
// to the real parts). The gain follows the controlled-source gain factor of
// source stepping, which is 1 outside it.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/cccs/cccs_device.h"

namespace tarvex {

template <class T> void CCCSload(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<CCCSinstance<T>&>(*instance);
    if (here.posPos && (circuit->CKToptFlags & kCktGminCurrents)) {
        const R gmin = static_cast<R>(circuit->CKTgmin);
        *here.posPos += gmin;
        *here.negNeg += gmin;
        *here.posNeg -= gmin;
        *here.negPos -= gmin;
    }
    const R g = static_cast<R>(circuit->CKTgainFact) * here.gain;
    *here.posCtrl += g;
    *here.negCtrl -= g;
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, CCCSload)

} // namespace tarvex
