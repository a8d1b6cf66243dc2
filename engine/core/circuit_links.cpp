// Stand-ins until the circuit record exists: there is no circuit to read yet,
// so reaching either accessor is a program error.
#include "engine/core/circuit_links.h"

#include "engine/core/solver_traits.h"

#include <stdexcept>

namespace tarvex {

template <class T> DeviceTable<T>& CircuitDevices(CKTcircuit<T>*) {
    throw std::logic_error("the circuit record is not available in this build");
}

template <class T> SolverGlobals<T>& CircuitSolverState(CKTcircuit<T>*) {
    throw std::logic_error("the circuit record is not available in this build");
}

template DeviceTable<solver_traits::Binary64T>& CircuitDevices(CKTcircuit<solver_traits::Binary64T>*);
template DeviceTable<solver_traits::Binary80T>& CircuitDevices(CKTcircuit<solver_traits::Binary80T>*);
template SolverGlobals<solver_traits::Binary64T>& CircuitSolverState(CKTcircuit<solver_traits::Binary64T>*);
template SolverGlobals<solver_traits::Binary80T>& CircuitSolverState(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
