// Solver-state fields owned by the netlist reader (deck reading, parameters, subcircuit expansion, the parse of a flat deck).
// NetlistCommonState is a base of SolverGlobalsCommon (shared by both number
// types); NetlistState<T> is a base of SolverGlobals<T>.
#pragma once

namespace tarvex {

struct NetlistCommonState {};

template <class T> struct NetlistState {};

} // namespace tarvex
