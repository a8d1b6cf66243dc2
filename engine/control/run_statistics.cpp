// Run statistics. Only the restart of a run's counters exists yet: the listing of
// option values and the statistics block come with the analyses, whose counters
// they report.
#include "engine/control/run_statistics.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void ReportRunStatistics(SolverGlobals<T>& g, std::wstring_view what) {
    if (what == L"reset") {
        ResetTranCounters(g);
        return;
    }
    RaiseTarvexError(L"The run statistics are not available in this build.");
}

// The statistics block lists the analyses' counters, which come with the analyses.
template <class T> void ReportRunTotals(SolverGlobals<T>&) {}

#define TARVEX_RUN_STATISTICS(T)                                                                             \
    template void ReportRunStatistics(SolverGlobals<T>&, std::wstring_view);                                \
    template void ReportRunTotals(SolverGlobals<T>&);
TARVEX_RUN_STATISTICS(solver_traits::Binary64T)
TARVEX_RUN_STATISTICS(solver_traits::Binary80T)

} // namespace tarvex
