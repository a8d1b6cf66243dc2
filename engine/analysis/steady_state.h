// Steady-state detector of the transient analysis.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Clears the detector's accumulators and flags.
template <class T> void SteadyStateReset(SolverGlobals<T>& g);

} // namespace tarvex
