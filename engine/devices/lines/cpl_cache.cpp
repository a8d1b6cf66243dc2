// Coupled-line cache. Each coupled line keeps its history with its instance, so the module
// caches nothing across runs.
#include "engine/devices/lines/cpl_cache.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void CPLreset(SolverGlobals<T>&) {}

template void CPLreset(SolverGlobals<solver_traits::Binary64T>&);
template void CPLreset(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
