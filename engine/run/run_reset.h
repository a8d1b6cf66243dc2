// The per-run reset: makes a run independent of the previous one. It reaches the
// state of every floor (deck lists, the matrix code, the analyses' and the
// output's state), so it lives with the run of a deck.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

template <class T> void ResetRun(SolverGlobals<T>& g);

} // namespace tarvex
