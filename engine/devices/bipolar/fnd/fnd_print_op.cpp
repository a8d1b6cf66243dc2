// Stand-in until the device is built: no F-N diode instance can exist yet.
#include "engine/devices/bipolar/fnd/fnd_device.h"

namespace tarvex {

template <class T> void FNDprintOp(CKTcircuit<T>*) {}

template void FNDprintOp<solver_traits::Binary64T>(CKTcircuit<solver_traits::Binary64T>*);
template void FNDprintOp<solver_traits::Binary80T>(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
