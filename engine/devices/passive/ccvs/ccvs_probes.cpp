// The current-controlled voltage source's branch current and output voltage for
// probes, legs and power pairs.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/passive/solution_values.h"

namespace tarvex {

// Reads the source's results out of the circuit's solution vectors, with the instance's branch
// number as the index for currents and the terminals for the voltage. CCVSsetup or CCVSfindBranch
// must have given the instance its branch first, because 0 stands for an equation not yet made.
template <class T> typename T::Real CCVScurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SolutionAt(circuit->CKTrhsOld, static_cast<const CCVSinstance<T>&>(*instance).branch);
}

template <class T> typename T::Real CCVSlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SolutionAt(circuit->rhs, static_cast<const CCVSinstance<T>&>(*instance).branch);
}

template <class T>
std::complex<typename T::Real> CCVScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    const std::int32_t b = static_cast<const CCVSinstance<T>&>(*instance).branch;
    // One branch number indexes both vectors: 0.3 in CKTrhsOld and -0.4 in CKTirhsOld give the
    // current 0.3 - 0.4j.
    return {SolutionAt(circuit->CKTrhsOld, b), SolutionAt(circuit->CKTirhsOld, b)};
}

template <class T> typename T::Real CCVSvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TerminalVoltage<T, CCVSinstance<T>>(circuit, instance);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CCVScurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CCVSlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, CCVScurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CCVSvoltage)

} // namespace tarvex
