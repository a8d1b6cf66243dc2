// The HiSIM-HV load. The model's evaluation is not built yet: a circuit that
// holds an instance sets up (warnings, nodes, states, binned values and
// temperatures are all there) and then stops at its first load.
#include "engine/core/tarvex_error.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"

namespace tarvex {

template <class T> void HSMHVload(GENmodel*, GENinstance*, CKTcircuit<T>*) {
    RaiseTarvexError(L"HiSIM-HV load not available yet");
}

#define TARVEX_HSMHV_LOAD(T) template void HSMHVload<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);
TARVEX_HSMHV_LOAD(solver_traits::Binary64T)
TARVEX_HSMHV_LOAD(solver_traits::Binary80T)
#undef TARVEX_HSMHV_LOAD

} // namespace tarvex
