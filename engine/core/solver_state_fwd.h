// Forward declarations of the solver state, for headers that only pass it on.
#pragma once

namespace tarvex {
class InterfaceVars;
class SolverGlobalsCommon;
template <class T> class SolverGlobals;
class SolverGlobalsUnion;
template <class T> struct CKTcircuit;
} // namespace tarvex
