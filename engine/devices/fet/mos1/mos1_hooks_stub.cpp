// Stand-ins until the device is built: no instance is ever off, nothing is listed.
#include "engine/devices/fet/mos1/mos1_device.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> bool MOS1clearOff(CKTcircuit<T>*) { return false; }
template <class T> void MOS1printOp(CKTcircuit<T>*) {}

template bool MOS1clearOff(CKTcircuit<solver_traits::Binary64T>*);
template bool MOS1clearOff(CKTcircuit<solver_traits::Binary80T>*);
template void MOS1printOp(CKTcircuit<solver_traits::Binary64T>*);
template void MOS1printOp(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
