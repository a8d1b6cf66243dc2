// The run statistics: timers and counters of a run and the statistics block of the log.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

// "reset" restarts the run's timers and counters.
template <class T> void ReportRunStatistics(SolverGlobals<T>& g, std::wstring_view what);
// The statistics block written after the "Date:" line of a run.
template <class T> void ReportRunTotals(SolverGlobals<T>& g);

} // namespace tarvex
