// The current-controlled voltage source's branch current and output voltage for
// probes, legs and power pairs.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/passive/solution_values.h"

namespace tarvex {

template <class T> typename T::Real CCVScurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SolutionAt(circuit->CKTrhsOld, static_cast<const CCVSinstance<T>&>(*instance).branch);
}

template <class T> typename T::Real CCVSlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SolutionAt(circuit->rhs, static_cast<const CCVSinstance<T>&>(*instance).branch);
}

template <class T>
std::complex<typename T::Real> CCVScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    const std::int32_t b = static_cast<const CCVSinstance<T>&>(*instance).branch;
    return {SolutionAt(circuit->CKTrhsOld, b), SolutionAt(circuit->CKTirhsOld, b)};
}

template <class T> typename T::Real CCVSvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TerminalVoltage<T, CCVSinstance<T>>(circuit, instance);
}

#define TARVEX_CCVS_PROBES_INSTANTIATE(T)                                                                    \
    template typename T::Real CCVScurrent<T>(CKTcircuit<T>*, GENinstance*);                                  \
    template typename T::Real CCVSlegCurrent<T>(CKTcircuit<T>*, GENinstance*);                               \
    template std::complex<typename T::Real> CCVScurrentAC<T>(CKTcircuit<T>*, GENinstance*);                  \
    template typename T::Real CCVSvoltage<T>(CKTcircuit<T>*, GENinstance*);

TARVEX_CCVS_PROBES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CCVS_PROBES_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
