// Waveform writer entries. The writer sends every point straight to the file and
// keeps no window, so nothing is ever pending; its vectors live in the plot's
// descriptor, so there is no shared list to clear.
#include "engine/output/plot_output.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void PlotWindowFlush(SolverGlobals<T>&) {}
void ClearPlotVectors(SolverGlobalsCommon&) {}

template void PlotWindowFlush(SolverGlobals<solver_traits::Binary64T>&);
template void PlotWindowFlush(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
