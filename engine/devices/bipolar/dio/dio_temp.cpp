// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"


namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T> void DIOtemp(CKTcircuit<T>*) {}
template <class T>
typename T::Real DIOforwardCurrentAt(CKTcircuit<T>*, const DIOmodel<T>&, const DIOinstance<T>&, typename T::Real&,
                                     typename T::Real) { NotBuilt(); }

#define TARVEX_DIO_STANDIN(T) \
    template void DIOtemp<T>(CKTcircuit<T>*); \
    template typename T::Real DIOforwardCurrentAt<T>(CKTcircuit<T>*, const DIOmodel<T>&, const DIOinstance<T>&, typename T::Real&, typename T::Real);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
