// Stand-in until the shared "MOSFET Transistors" section can take columns: nothing is listed.
#include "engine/devices/fet/mos1/mos1_device.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> void MOS1printOp(CKTcircuit<T>*) {}

template void MOS1printOp(CKTcircuit<solver_traits::Binary64T>*);
template void MOS1printOp(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
