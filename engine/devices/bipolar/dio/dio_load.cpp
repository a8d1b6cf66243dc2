// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"


namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T>
std::pair<typename T::Real, typename T::Real> DIOpiecewiseCurrent(const DIOmodel<T>&, typename T::Real) { NotBuilt(); }
template <class T>
void DIOload(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*) { NotBuilt(); }

#define TARVEX_DIO_STANDIN(T) \
    template std::pair<typename T::Real, typename T::Real> DIOpiecewiseCurrent<T>(const DIOmodel<T>&, typename T::Real); \
    template void DIOload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
