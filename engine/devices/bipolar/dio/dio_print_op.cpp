// Stand-in until this group is built: it answers as for a circuit without diodes.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/dio/dio_device.h"

#include <limits>

namespace tarvex {

template <class T> void DIOprintOp(CKTcircuit<T>*) {}
template <class T> double DIOminGivenParam(CKTcircuit<T>*) { return std::numeric_limits<double>::infinity(); }

#define TARVEX_DIO_STANDIN(T) \
    template void DIOprintOp<T>(CKTcircuit<T>*); \
    template double DIOminGivenParam<T>(CKTcircuit<T>*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
