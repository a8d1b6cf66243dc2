// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"


namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T>
void DIOnoise(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*) { NotBuilt(); }

#define TARVEX_DIO_STANDIN(T) \
    template void DIOnoise<T>(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
