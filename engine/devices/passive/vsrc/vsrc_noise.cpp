// Thermal noise of a voltage source's series resistance rser/m; only sources
// that give rser take part (with rser = 0 only in stepped runs, as a zero entry).
// With m = 0 the resistance is infinite: the source keeps its entry, with a zero
// density, so the list of noise outputs does not depend on m.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

template <class T>
void VSRCnoise(int mode, GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    using R = typename T::Real;
    auto& here = static_cast<VSRCinstance<T>&>(*instance);
    if (!here.rserGiven) return;
    const bool open = here.m == R(0);
    const R r = open ? R(0) : here.rser / here.m;
    if (!open && r == R(0) && !(circuit->owner->stepFlags & 1)) return;
    if (mode == 1) {
        data->namelist.push_back(here.name);
    } else if (mode == 2) {
        const R density = open || r == R(0) ? R(0)
                                            : NoiseThermalDensity(circuit, here.nodes[0], here.nodes[1], R(1) / r,
                                                                  static_cast<R>(circuit->temp));
        *total += density;
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
    }
}

template void VSRCnoise<solver_traits::Binary64T>(int, GENmodel*, GENinstance*,
                                                  CKTcircuit<solver_traits::Binary64T>*, Ndata*, double*);
template void VSRCnoise<solver_traits::Binary80T>(int, GENmodel*, GENinstance*,
                                                  CKTcircuit<solver_traits::Binary80T>*, Ndata*, long double*);

} // namespace tarvex
