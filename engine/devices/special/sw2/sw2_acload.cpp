// The second switch model in the small-signal analyses: the companion's
// conductance and transconductance of the operating point; thermal noise of
// that conductance, one output under the instance name, none when noiseless.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/special/sw2/sw2_device.h"

#include <cmath>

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
    using R = typename T::Real;
    const auto& mod = static_cast<const SW2model<T>&>(*model);
    const auto& here = static_cast<const SW2instance<T>&>(*instance);
    if (mod.Has(kVswNoiseless)) return;
    if (mode == 1) {
        data->namelist.push_back(here.name);
        return;
    }
    if (mode != 2) return;
    const R density =
        NoiseThermalDensity(circuit, here.PosNode(), here.NegNode(), here.gdTotal, static_cast<R>(circuit->temp));
    *total += density;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
}

#define TARVEX_SW2_ACLOAD(T)                                                                                 \
    template void SW2acLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);                                     \
    template void SW2noise<T>(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*);
TARVEX_SW2_ACLOAD(solver_traits::Binary64T)
TARVEX_SW2_ACLOAD(solver_traits::Binary80T)
#undef TARVEX_SW2_ACLOAD

} // namespace tarvex
