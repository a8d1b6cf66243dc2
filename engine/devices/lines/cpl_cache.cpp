// Coupled-line cache. The coupled line is not built yet, so nothing is cached.
#include "engine/devices/lines/cpl_cache.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void CPLreset(SolverGlobals<T>&) {}

template void CPLreset(SolverGlobals<solver_traits::Binary64T>&);
template void CPLreset(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
