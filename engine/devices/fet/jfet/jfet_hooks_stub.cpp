// Stand-ins until the device is built: no instance is ever off, nothing is listed.
#include "engine/devices/fet/jfet/jfet_device.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> bool JFETclearOff(CKTcircuit<T>*) { return false; }
template <class T> void JFETprintOp(CKTcircuit<T>*) {}

template bool JFETclearOff(CKTcircuit<solver_traits::Binary64T>*);
template bool JFETclearOff(CKTcircuit<solver_traits::Binary80T>*);
template void JFETprintOp(CKTcircuit<solver_traits::Binary64T>*);
template void JFETprintOp(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
