// Solver-state fields owned by the device registry (gathered device work).
// RegistryCommonState is a base of SolverGlobalsCommon (shared by both number
// types); RegistryState<T> is a base of SolverGlobals<T>.
#pragma once

namespace tarvex {

struct RegistryCommonState {};

template <class T> struct RegistryState {};

} // namespace tarvex
