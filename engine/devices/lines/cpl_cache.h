// Cache of the coupled multiconductor line module.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// Clears the cached pointer of the coupled-line module.
template <class T> void CPLreset(SolverGlobals<T>& g);

} // namespace tarvex
