// What the device registry reaches through a circuit: its device store and the
// solver state of its run. Kept behind functions until the circuit record
// exists; then they read its store member and its owner pointer.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

template <class T> class DeviceTable;

template <class T> DeviceTable<T>& CircuitDevices(CKTcircuit<T>* circuit);
template <class T> SolverGlobals<T>& CircuitSolverState(CKTcircuit<T>* circuit);

} // namespace tarvex
