// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"


namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T>
typename T::Real DIOcurrent(CKTcircuit<T>*, const DIOinstance<T>&, const std::vector<typename T::Real>&) { NotBuilt(); }
template <class T> typename T::Real DIOprobe(CKTcircuit<T>*, GENinstance*) { NotBuilt(); }
template <class T> typename T::Real DIOlegCurrent(CKTcircuit<T>*, GENinstance*) { NotBuilt(); }
template <class T> std::complex<typename T::Real> DIOlegCurrentAC(CKTcircuit<T>*, GENinstance*) { NotBuilt(); }
template <class T> typename T::Real DIOlegVoltage(CKTcircuit<T>*, GENinstance*) { NotBuilt(); }

#define TARVEX_DIO_STANDIN(T) \
    template typename T::Real DIOcurrent<T>(CKTcircuit<T>*, const DIOinstance<T>&, const std::vector<typename T::Real>&); \
    template typename T::Real DIOprobe<T>(CKTcircuit<T>*, GENinstance*); \
    template typename T::Real DIOlegCurrent<T>(CKTcircuit<T>*, GENinstance*); \
    template std::complex<typename T::Real> DIOlegCurrentAC<T>(CKTcircuit<T>*, GENinstance*); \
    template typename T::Real DIOlegVoltage<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
