// .net two-port analysis. Not built yet: no port or result records exist, so the reset has nothing to clear.
#include "engine/analysis/net_analysis.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> void NETreset(SolverGlobals<T>&) {}

template void NETreset(SolverGlobals<solver_traits::Binary64T>&);
template void NETreset(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
