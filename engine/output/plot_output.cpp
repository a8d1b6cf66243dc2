// Waveform writer entries. The writer is not built yet, so no plot is ever open:
// nothing is pending and there are no output vectors to clear.
#include "engine/output/plot_output.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void PlotWindowFlush(SolverGlobals<T>&) {}
void ClearPlotVectors(SolverGlobalsCommon&) {}

template void PlotWindowFlush(SolverGlobals<solver_traits::Binary64T>&);
template void PlotWindowFlush(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
