// The voltage source's current (into the positive terminal, through the source)
// and terminal voltage for probes, legs and power pairs. In Norton form the
// current is that of the conductance m/rser and its source, plus the parallel
// capacitance's current.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/passive/solution_values.h"

namespace tarvex {

template <class T> typename T::Real VSRCcurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const VSRCinstance<T>&>(*instance);
    if (!here.norton) return SolutionAt(circuit->rhs, here.branch);
    const R gs = here.m / here.rser;
    const R drop =
        SolutionAt(circuit->CKTrhsOld, here.nodes[0]) - SolutionAt(circuit->CKTrhsOld, here.nodes[1]);
    const auto slot = static_cast<std::size_t>(here.stateIndex + 1);
    const R cap = slot < circuit->states[0].size() ? circuit->states[0][slot] : R(0);
    return gs * drop - gs * here.value + cap;
}

template <class T>
std::complex<typename T::Real> VSRCcurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const VSRCinstance<T>&>(*instance);
    if (!here.norton)
        return {SolutionAt(circuit->CKTrhsOld, here.branch), SolutionAt(circuit->CKTirhsOld, here.branch)};
    const R gs = here.m / here.rser;
    const std::complex<R> v(
        SolutionAt(circuit->CKTrhsOld, here.nodes[0]) - SolutionAt(circuit->CKTrhsOld, here.nodes[1]),
        SolutionAt(circuit->CKTirhsOld, here.nodes[0]) - SolutionAt(circuit->CKTirhsOld, here.nodes[1]));
    std::complex<R> i = gs * (v - std::complex<R>(here.acReal, here.acImag));
    if (here.cpar != R(0))
        i += std::complex<R>(0, static_cast<R>(circuit->CKTomega) * here.m * here.cpar) * v;
    return i;
}

template <class T> typename T::Real VSRCvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TerminalVoltage<T, VSRCinstance<T>>(circuit, instance);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VSRCcurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VSRCcurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VSRCvoltage)

} // namespace tarvex
