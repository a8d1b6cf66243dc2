// The MES device's entry points that the analyses call directly.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

namespace tarvex {

// Clears every live instance's off flag; true when at least one was set.
template <class T> bool MESclearOff(CKTcircuit<T>* circuit);
// The device's columns of the operating-point listing.
template <class T> void MESprintOp(CKTcircuit<T>* circuit);

} // namespace tarvex
