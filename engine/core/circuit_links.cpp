// The circuit's device store and the solver state of its run, as the device
// registry reaches them.
#include "engine/core/circuit_links.h"

#include "engine/core/circuit.h"
#include "engine/core/solver_state.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

// Hands out references to the device table and the solver state behind a circuit, raising internal
// error 0 when the circuit or the link is null, so callers need no null test of their own.
template <class T> DeviceTable<T>& CircuitDevices(CKTcircuit<T>* circuit) {
    if (!circuit || !circuit->models) RaiseInternalError(0);
    return *circuit->models;
}

template <class T> SolverGlobals<T>& CircuitSolverState(CKTcircuit<T>* circuit) {
    if (!circuit || !circuit->owner) RaiseInternalError(0);
    return *circuit->owner;
}

// Both functions are instantiated here for the two scalar types, which lets other sources link
// against them.
template DeviceTable<solver_traits::Binary64T>& CircuitDevices(CKTcircuit<solver_traits::Binary64T>*);
template DeviceTable<solver_traits::Binary80T>& CircuitDevices(CKTcircuit<solver_traits::Binary80T>*);
template SolverGlobals<solver_traits::Binary64T>& CircuitSolverState(CKTcircuit<solver_traits::Binary64T>*);
template SolverGlobals<solver_traits::Binary80T>& CircuitSolverState(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
