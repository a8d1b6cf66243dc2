// Running the analysis of the current task of a parsed circuit.
#include "engine/run/run_analysis.h"

#include "engine/circuit/task_job.h"
#include "engine/control/job_execution.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Makes the deck's default task and options current, has CKTdoJob hand back the analysis function,
// and calls it; a missing function or a zero code returns quietly, any other code ends in an
// exception.
template <class T> void RunAnalysis(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    CircuitDeck<T>& cd = *g.circuitDeck;
    cd.currentTask = cd.defaultTask;
    cd.currentOptions = cd.defaultOptions;
    const AnalysisFunction<T> analyse = CKTdoJob(ckt, std::shared_ptr<TSKtask>(cd.currentTask));
    if (!analyse) return;
    const std::uint32_t code = analyse(ckt);
    if (code == 0) return;
    // Tested before the code is translated, so a cancelled run raises the empty message whatever
    // nonzero code came back. With code 0 nothing is raised, and RunAnalysisAndPostProcess tests
    // the bit again.
    if (g.cancelRequested.load(std::memory_order_relaxed) & 1) RaiseTarvexError(L"");
    const std::wstring_view text = SPerror(static_cast<int>(code));
    if (text.empty()) RaiseTarvexError(L"Analysis Failed");
    RaiseTarvexErrorStr(L"Analysis Failed: {:s}", text);
}

template void RunAnalysis(CKTcircuit<solver_traits::Binary64T>*);
template void RunAnalysis(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
