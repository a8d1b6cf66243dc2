// The per-run reset of the whole solver state.
#include "engine/run/run_reset.h"

#include "engine/analysis/net_analysis.h"
#include "engine/analysis/steady_state.h"
#include "engine/core/file_utils.h"
#include "engine/devices/lines/cpl_cache.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/fra_recordings.h"
#include "engine/netlist/solver_globals.h"
#include "engine/devices/registry/dropped_names.h"
#include "engine/netlist/subckt/hidden_names.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/net_alias.h"
#include "engine/netlist/subckt/subckt_table.h"
#include "engine/output/plot_output.h"
#include "engine/sparse/compiled_code.h"

#include <vector>

namespace tarvex {

// Returns the solver state to its starting values so that a deck inherits nothing from the one
// before, and clears leftovers on disk. ResetRun overwrites counters and flags and empties the
// lists, while settings such as threads, SPICEcompiler, topologyCheckDefault and outputFile are
// read but not changed here. LoadCircuit closes the waveform file and the log before the reset,
// then calls RemoveStaleRunTemporaries before it opens the new log.
template <class T> void ResetRun(SolverGlobals<T>& g) {
    PlotWindowFlush(g);

    g.runDirectory.clear();
    g.stepPassTotal = 0;
    g.softStart = 1.0;
    g.expandStatusCount = 25;

    g.characteristicsHeaderDue = true;
    g.fra = FraRecordings{};
    spFreeCompiledCode(g);

    // Working copies are taken afresh from the settings: EnsureContextReady sets SPICEcompiler and
    // threads after its own reset, and the ResetRun in LoadCircuit puts them into effect.
    g.compileMatrix1 = static_cast<std::int32_t>(g.SPICEcompiler);
    g.compileMatrix2 = static_cast<std::int32_t>(g.SPICEcompiler);
    g.solverThreads = g.threads;

    g.thevlim = 0.0;
    g.floatthevlim = 0.0;
    g.srcStepMethod = 1;
    g.gaussSpareValid = 0;
    g.StateTime = 0.0;
    g.tranActive = 0;
    g.debugOp = 0;
    g.setupDone = 0;
    g.soaStepState = 0;
    g.currentJob.reset();

    NETreset(g);
    CPLreset(g);

    g.topologyCheck = g.topologyCheckDefault;
    g.groundConnected = 0;
    g.DcConnections.clear();
    g.FloatingNodeStamps.clear();
    g.rawFile = nullptr;

    g.rawPathNarrow.clear();
    g.flatNetlistPath.clear();
    g.tranStopTime = 0;
    g.usesTempParam = 0;
    g.backAnnotate = 0;
    g.bankedRunTime = 0.0;
    ClearSubcktTable(g);
    ClearNameList(g);
    ClearHiddenList(g);
    ClearHierarchyLists(g);
    g.modelDefinitions.Clear();
    g.opCardGiven = 0;
    ResetStepLists(g);
    g.plotVectors.clear();

    g.circuitDeck.reset();

    // Zero means no streaming to a front end and survives the reset; any other value returns to 1,
    // so 2 becomes 1 while 0 stays 0.
    if (g.marchState != 0) g.marchState = 1;

    StatusTextFunctionAssign(g, nullptr);

    g.errorText.clear();
    g.logFile = g.outputFile;
    g.logHasNotices = 0;
    g.pendingNotice.clear();
    g.maxTranTime = 0.0;
    g.stepDescription.clear();

    SteadyStateReset(g);
    g.saveList.clear();
    ClearPlotVectors(g);
    FreeWaveRequests(g);
    g.passCount = 0;
    g.measParamTables.clear();
    g.measParamTables.shrink_to_fit();
    ClearNetAliases(g);
    g.logInternals = 0;
}

template void ResetRun(SolverGlobals<solver_traits::Binary64T>&);
template void ResetRun(SolverGlobals<solver_traits::Binary80T>&);

void RemoveStaleRunTemporaries(const std::filesystem::path& rawPath, const std::filesystem::path& logPath) {
    // Without a waveform path nothing is removed, even when a log path is given.
    if (rawPath.empty()) return;
    std::filesystem::path opRaw = rawPath;
    // Only the last extension is swapped: amp.v2.raw gives amp.v2.op.raw.
    opRaw.replace_extension(".op.raw");
    std::vector<std::filesystem::path> targets{rawPath, opRaw};
    if (!logPath.empty()) targets.push_back(logPath);
    RemoveStaleTemporaries(targets);
}

} // namespace tarvex
