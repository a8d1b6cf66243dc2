// The run statistics: elapsed time, option values and the solver's counters,
// written to the run log after each run (once, after the last pass, in a .step run).
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

namespace tarvex {

// what: "reset" clears the last report's elapsed time and restarts the run's
// counters, writing nothing; "totalcputime" writes the time lines; "cputime"
// lists the option values of the current circuit; null writes both.
template <class T> void ReportRunStatistics(SolverGlobals<T>& g, const wchar_t* what);
// The whole statistics block written after the "Date:" line of a run.
template <class T> void ReportSolverStatistics(SolverGlobals<T>& g);

} // namespace tarvex
