// The second switch model in the small-signal analyses: the companion's
// conductance and transconductance of the operating point; thermal noise of
// that conductance, one output under the instance name, none when noiseless.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/special/sw2/sw2_device.h"
#include "engine/devices/special/switch_shared/switch_noise.h"

namespace tarvex {

template <class T> void SW2acLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>*) {
    auto& here = static_cast<SW2instance<T>&>(*instance);
    *here.posCtrlPos -= here.gmCtrl;
    *here.negCtrlPos += here.gmCtrl;
    *here.posCtrlNeg += here.gmCtrl;
    *here.negCtrlNeg -= here.gmCtrl;
    *here.posPos += here.gdTotal;
    *here.posNeg -= here.gdTotal;
    *here.negPos -= here.gdTotal;
    *here.negNeg += here.gdTotal;
}

template <class T>
void SW2noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    VoltageSwitchNoise<SW2model<T>, SW2instance<T>, &SW2instance<T>::gdTotal>(mode, model, instance, circuit,
                                                                              data, total);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, SW2acLoad)
TARVEX_INSTANTIATE_SLOT(NoiseSlot, SW2noise)

} // namespace tarvex
