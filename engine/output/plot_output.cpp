// Waveform writer entries. The vectors live in the plot's descriptor, so there
// is no shared list to clear; the window flush is in plot_window.cpp.
#include "engine/output/plot_output.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

void ClearPlotVectors(SolverGlobalsCommon&) {}

} // namespace tarvex
