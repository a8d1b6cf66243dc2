// The noise analysis drives the circuit from its input source alone: the AC
// specifications of all sources are cleared (for the rest of the circuit's
// life) and the input source gets magnitude 1, phase 0.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

template <class T> void SetAC(VSRCinstance<T>& here, typename T::Real magnitude, bool given) {
    here.acMag = magnitude;
    here.acPhase = 0;
    here.acReal = magnitude;
    here.acImag = 0;
    here.acGiven = given;
    here.acMagGiven = given;
    here.acPhaseGiven = given;
}

} // namespace

template <class T> void VSRCclearAC(CKTcircuit<T>* circuit) {
    for (auto& entry : VSRCmodels(circuit))
        for (VSRCinstance<T>& here : entry.instances)
            if (here.IsLive()) SetAC(here, 0, false);
}

template <class T> void VSRCsetUnitAC(GENinstance* instance) {
    SetAC(static_cast<VSRCinstance<T>&>(*instance), 1, true);
}

#define TARVEX_VSRC_NOISE_INPUT(T)                                                                             \
    template void VSRCclearAC<T>(CKTcircuit<T>*);                                                             \
    template void VSRCsetUnitAC<T>(GENinstance*);
TARVEX_VSRC_NOISE_INPUT(solver_traits::Binary64T)
TARVEX_VSRC_NOISE_INPUT(solver_traits::Binary80T)
#undef TARVEX_VSRC_NOISE_INPUT

} // namespace tarvex
