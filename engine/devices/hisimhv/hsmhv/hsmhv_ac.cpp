// The HiSIM-HV small-signal load: the conductances and capacitances the load
// kept for the instance at the small-signal pass of the operating point,
// g + j omega C into every element the set-up obtained. The substrate only
// enters through the drift resistances' bias dependence, a conductance.
#include "engine/circuit/circuit.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"

namespace tarvex {

template <class T> void HSMHVacLoad(GENmodel* genericModel, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const HSMHVmodel<T>&>(*genericModel);
    const auto& here = static_cast<const HSMHVinstance<T>&>(*instance);
    const double type = model.type;
    const double omega = circuit->CKTomega;
    HsmhvForEachElement(here, type, [&](R* e, unsigned k, double f, HsmhvNode col) {
        e[0] += static_cast<R>(f * here.ydc[k]);
        if (col != kHnSub) e[1] += static_cast<R>(f * omega * here.ydyn[k]);
    });
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, HSMHVacLoad)

} // namespace tarvex
