// The run driver. The post-processing of a waveform file (.four, .meas and the
// fast-access conversion) comes with the writers of waveform files: until then no
// analysis leaves a file behind, and the driver ends after the analysis.
#include "engine/run/run_driver.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_analysis.h"

#include <cstdio>

namespace tarvex {

template <class T> void RunAnalysisAndPostProcess(SolverGlobals<T>& g, const std::filesystem::path& raw) {
    g.fastAccessSeconds = 0.0;
    if (!g.circuitDeck) RaiseTarvexError(L"No circuits loaded.");
    CKTcircuit<T>* ckt = g.circuitDeck->circuit;
    if (!ckt) RaiseTarvexError(L"Circuit not parsed.");
    if (ckt->analysisName.empty()) RaiseTarvexError(L"No analysis request found.");
    g.rawPath = raw;
    RunAnalysis(ckt);
    if (!g.rawFile) return;
    std::fclose(g.rawFile);
    g.rawFile = nullptr;
}

template void RunAnalysisAndPostProcess(SolverGlobals<solver_traits::Binary64T>&, const std::filesystem::path&);
template void RunAnalysisAndPostProcess(SolverGlobals<solver_traits::Binary80T>&, const std::filesystem::path&);

} // namespace tarvex
