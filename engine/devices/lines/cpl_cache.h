// Cache of the coupled multiconductor line module.
#pragma once

#include "engine/core/solver_state_fwd.h"

namespace tarvex {

// Clears the cached pointer of the coupled-line module.
template <class T> void CPLreset(SolverGlobals<T>& g);

} // namespace tarvex
