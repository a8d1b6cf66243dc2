// Forward declarations of the circuit floor's part of the solver state and of the
// circuit, for headers that only pass them on.
#pragma once

namespace tarvex {
class InterfaceVars;
class SparseCommonState;
template <class T> class SparseState;
class CircuitCommonState;
template <class T> class CircuitState;
template <class T> struct CKTcircuit;
} // namespace tarvex
