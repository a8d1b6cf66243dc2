// .net two-port analysis entries used by the run reset.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

// Clears the .net port and result records.
template <class T> void NETreset(SolverGlobals<T>& g);

} // namespace tarvex
