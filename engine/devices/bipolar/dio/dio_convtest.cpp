// Stand-in until this group is built: every entry stops the run with an error.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bipolar/dio/dio_device.h"


namespace tarvex {

namespace {
[[noreturn]] void NotBuilt() { RaiseTarvexError(L"The diode is not available yet."); }
} // namespace

template <class T>
void DIOconvTest(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*) { NotBuilt(); }
template <class T> void DIOtrunc(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*) { NotBuilt(); }
template <class T> void DIOic(CKTcircuit<T>*) { NotBuilt(); }

#define TARVEX_DIO_STANDIN(T) \
    template void DIOconvTest<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*); \
    template void DIOtrunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*); \
    template void DIOic<T>(CKTcircuit<T>*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
