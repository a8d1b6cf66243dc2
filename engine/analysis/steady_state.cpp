// Steady-state detector. The transient analysis is not built yet, so the detector holds no state.
#include "engine/analysis/steady_state.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void SteadyStateReset(SolverGlobals<T>&) {}

template void SteadyStateReset(SolverGlobals<solver_traits::Binary64T>&);
template void SteadyStateReset(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
