// The noise analysis drives the circuit from its input source alone: the AC
// specifications of all sources are cleared (for the rest of the circuit's
// life) and the input source gets magnitude 1, phase 0.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

template <class T> void SetAC(ISRCinstance<T>& here, typename T::Real magnitude, bool given) {
    here.acMag = magnitude;
    here.acPhase = 0;
    here.acReal = magnitude;
    here.acImag = 0;
    here.acGiven = given;
    here.acMagGiven = given;
    here.acPhaseGiven = given;
}

} // namespace

template <class T> void ISRCclearAC(CKTcircuit<T>* circuit) {
    for (auto& entry : ISRCmodels(circuit))
        for (ISRCinstance<T>& here : entry.instances)
            if (here.IsLive()) SetAC(here, 0, false);
}

template <class T> void ISRCsetUnitAC(GENinstance* instance) {
    SetAC(static_cast<ISRCinstance<T>&>(*instance), 1, true);
}

#define TARVEX_ISRC_NOISE_INPUT(T)                                                                             \
    template void ISRCclearAC<T>(CKTcircuit<T>*);                                                             \
    template void ISRCsetUnitAC<T>(GENinstance*);
TARVEX_ISRC_NOISE_INPUT(solver_traits::Binary64T)
TARVEX_ISRC_NOISE_INPUT(solver_traits::Binary80T)
#undef TARVEX_ISRC_NOISE_INPUT

} // namespace tarvex
