// The noise analysis drives the circuit from its input source alone: the AC
// specifications of all independent sources are cleared (for the rest of the
// circuit's life) and the input source gets magnitude 1, phase 0.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

template <class Instance, class R> void SetAC(Instance& here, R magnitude, bool given) {
    here.acMag = magnitude;
    here.acPhase = 0;
    here.acReal = magnitude;
    here.acImag = 0;
    here.acGiven = given;
    here.acMagGiven = given;
    here.acPhaseGiven = given;
}

template <class Models> void ClearAC(Models& models) {
    for (auto& entry : models)
        for (auto& here : entry.instances)
            if (here.IsLive()) SetAC(here, 0, false);
}

} // namespace

template <class T> void VSRCclearAC(CKTcircuit<T>* circuit) { ClearAC(VSRCmodels(circuit)); }
template <class T> void ISRCclearAC(CKTcircuit<T>* circuit) { ClearAC(ISRCmodels(circuit)); }

template <class T> void VSRCsetUnitAC(GENinstance* instance) {
    SetAC(static_cast<VSRCinstance<T>&>(*instance), 1, true);
}
template <class T> void ISRCsetUnitAC(GENinstance* instance) {
    SetAC(static_cast<ISRCinstance<T>&>(*instance), 1, true);
}

#define TARVEX_SOURCE_NOISE_INPUT(T)                                                                         \
    template void VSRCsetUnitAC<T>(GENinstance*);                                                            \
    template void ISRCsetUnitAC<T>(GENinstance*);
TARVEX_SOURCE_NOISE_INPUT(solver_traits::Binary64T)
TARVEX_SOURCE_NOISE_INPUT(solver_traits::Binary80T)
#undef TARVEX_SOURCE_NOISE_INPUT
TARVEX_INSTANTIATE_SLOT(CircuitSlot, VSRCclearAC)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ISRCclearAC)

} // namespace tarvex
