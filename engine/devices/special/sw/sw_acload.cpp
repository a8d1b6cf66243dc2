// The voltage-controlled switch in the small-signal analyses: the branch
// conductance of the operating point (the series inductance enters only
// through it) and, under the smooth law, the control derivative; thermal noise
// of the switch conductance, one output under the instance name, none for a
// noiseless model.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/special/sw/sw_device.h"
#include "engine/devices/special/switch_shared/switch_noise.h"

namespace tarvex {

template <class T> void SWacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>*) {
    const auto& mod = static_cast<const SWmodel<T>&>(*model);
    auto& here = static_cast<SWinstance<T>&>(*instance);
    if (mod.Smooth()) {
        *here.posCtrlPos += here.gmCtrl;
        *here.negCtrlPos -= here.gmCtrl;
        *here.posCtrlNeg -= here.gmCtrl;
        *here.negCtrlNeg += here.gmCtrl;
    }
    *here.posPos += here.gBranch;
    *here.posNeg -= here.gBranch;
    *here.negPos -= here.gBranch;
    *here.negNeg += here.gBranch;
}

template <class T>
void SWnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
             typename T::Real* total) {
    VoltageSwitchNoise<SWmodel<T>, SWinstance<T>, &SWinstance<T>::gSwitch>(mode, model, instance, circuit,
                                                                           data, total);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, SWacLoad)
TARVEX_INSTANTIATE_SLOT(NoiseSlot, SWnoise)

} // namespace tarvex
