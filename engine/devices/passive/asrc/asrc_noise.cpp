// Noise of the behavioural source: the thermal noise of the conductance a
// current source keeps across its terminals (from rpar, from the R form's
// 1/gmin, or gmin itself with the gmincurrents option). A source without that
// conductance keeps a zero entry in stepped runs only, so that every pass of
// the run lists the same noise outputs; voltage sources make no noise.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

template <class T>
void ASRCnoise(int mode, GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    using R = typename T::Real;
    const auto& here = static_cast<const ASRCinstance<T>&>(*instance);
    if (here.kind == kAsrcVoltage) return;
    if (here.gPar == R(0) && !(circuit->owner->stepFlags & 1)) return;
    if (mode == 1) {
        data->namelist.push_back(here.name);
    } else if (mode == 2) {
        const R density = NoiseThermalDensity(circuit, here.nodes[0], here.nodes[1], here.gPar,
                                              static_cast<R>(circuit->temp));
        *total += density;
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
    }
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, ASRCnoise)

} // namespace tarvex
