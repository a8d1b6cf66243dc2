// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"


namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T> void DIOacLoad(GENmodel*, GENinstance*, CKTcircuit<T>*) { NotBuilt(); }

#define TARVEX_DIO_STANDIN(T) \
    template void DIOacLoad<T>(GENmodel*, GENinstance*, CKTcircuit<T>*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
