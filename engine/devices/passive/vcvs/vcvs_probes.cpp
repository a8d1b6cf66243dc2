// The E source's output current (its branch unknown: into n+, through the
// source, out of n-) and output voltage, for probes, legs and power pairs.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/passive/solution_values.h"

namespace tarvex {

template <class T> typename T::Real VCVScurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VCVSinstance<T>&>(*instance);
    return SolutionAt(circuit->CKTrhsOld, here.branch);
}

template <class T>
std::complex<typename T::Real> VCVScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const VCVSinstance<T>&>(*instance);
    return {SolutionAt(circuit->CKTrhsOld, here.branch), SolutionAt(circuit->CKTirhsOld, here.branch)};
}

template <class T> typename T::Real VCVSvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TerminalVoltage<T, VCVSinstance<T>>(circuit, instance);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VCVScurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VCVScurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VCVSvoltage)

} // namespace tarvex
