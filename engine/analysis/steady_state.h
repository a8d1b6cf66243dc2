// Steady-state detector of the transient analysis.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

// Clears the detector's accumulators and flags.
template <class T> void SteadyStateReset(SolverGlobals<T>& g);

} // namespace tarvex
