// Stand-ins until the device is built: no instance is ever off, nothing is listed.
#include "engine/devices/fet/mes/mes_device.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> bool MESclearOff(CKTcircuit<T>*) { return false; }
template <class T> void MESprintOp(CKTcircuit<T>*) {}

template bool MESclearOff(CKTcircuit<solver_traits::Binary64T>*);
template bool MESclearOff(CKTcircuit<solver_traits::Binary80T>*);
template void MESprintOp(CKTcircuit<solver_traits::Binary64T>*);
template void MESprintOp(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
