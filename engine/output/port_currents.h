// Subcircuit port currents. A subcircuit instance has no current of its own in
// the solution, so the current into each of its pins is compiled at plot
// set-up from the terminal currents of the devices inside it, and evaluated at
// every point as the sum of those contributions.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"
#include "engine/output/plot_records.h"

#include <complex>
#include <string>
#include <vector>

namespace tarvex {

// Adds one "Ix(path:pin)" vector per pin of every subcircuit instance that is
// saved (or, in a transient plot with steady-state detection, every top-level
// instance, hidden). Shows its progress in the status text; "Simulation
// canceled" when the cancel flag is seen.
template <class T>
void CompilePortCurrents(RunDesc<T>& plot, SolverGlobals<T>& g, const std::vector<std::wstring>& saved,
                         const std::vector<std::wstring>& vetoes, bool saveAll);

// The present value of a port-current vector of a real or a complex plot.
template <class T> double PortCurrentValue(const RunDesc<T>& plot, const PlotVector<T>& v);
template <class T> std::complex<double> PortCurrentComplexValue(const RunDesc<T>& plot, const PlotVector<T>& v);

} // namespace tarvex
