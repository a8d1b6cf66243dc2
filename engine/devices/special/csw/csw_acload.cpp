// The current-controlled switch in the small-signal analyses: the conductance
// of the operating point between its terminals; thermal noise of that same
// conductance (the present one, which under the smooth law lies between goff
// and gon), one output under the instance name.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/special/csw/csw_device.h"

#include <cmath>

namespace tarvex {

template <class T> void CSWacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    auto& here = static_cast<CSWinstance<T>&>(*instance);
    const auto g = circuit->states[0][static_cast<std::size_t>(here.stateBase) + 1];
    *here.posPos += g;
    *here.posNeg -= g;
    *here.negPos -= g;
    *here.negNeg += g;
}

template <class T>
void CSWnoise(int mode, GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& here = static_cast<const CSWinstance<T>&>(*instance);
    if (mode == 1) {
        data->namelist.push_back(here.name);
        return;
    }
    if (mode != 2) return;
    const R g = circuit->states[0][static_cast<std::size_t>(here.stateBase) + 1];
    const R density = NoiseThermalDensity(circuit, here.nodes[0], here.nodes[1], g, static_cast<R>(circuit->temp));
    *total += density;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, CSWacLoad)
TARVEX_INSTANTIATE_SLOT(NoiseSlot, CSWnoise)

} // namespace tarvex
