// A transient driven in pieces by another program. Loading is one pass of the
// run of a deck without .step and without the analysis; the transient is then
// advanced call by call on the same circuit, with the waveform file left open
// between calls. Every operation works on the object's own solver state.
#include "engine/run/simulation_context.h"

#include "engine/analysis/transient.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/task_job.h"
#include "engine/control/analysis_jobs.h"
#include "engine/control/job_execution.h"
#include "engine/control/run_statistics.h"
#include "engine/core/file_owner.h"
#include "engine/core/file_utils.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/param_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/step_deck_rewrite.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/net_alias.h"
#include "engine/output/plot_output.h"
#include "engine/output/plot_records.h"
#include "engine/output/plot_writer.h"
#include "engine/run/engine_install.h"
#include "engine/run/run_errors.h"
#include "engine/run/run_reset.h"
#include "engine/run/spice_main.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>
#include <type_traits>

namespace tarvex {

namespace {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

constexpr const wchar_t* kNotRunYet = L"'transientSimulation' must be called first.";

template <class T> CKTcircuit<T>* CheckCircuitLoaded(SolverGlobals<T>& g) {
    if (!g.circuitDeck) RaiseTarvexError(L"No circuits loaded.");
    if (!g.circuitDeck->circuit) RaiseTarvexError(L"Circuit not parsed.");
    return g.circuitDeck->circuit;
}

template <class T> TRANan<T>& TransientJob(CKTcircuit<T>* ckt) {
    // setupTransientSimulation made it; nothing else replaces it while a state exists.
    auto* job = dynamic_cast<TRANan<T>*>(ckt->CKTtranJob.get());
    if (!job) RaiseInternalError(0);
    return *job;
}

// The job the transient runs (the one the circuit was set up for); its open plot.
template <class T> TRANan<T>* RunningJob(CKTcircuit<T>* ckt) {
    return dynamic_cast<TRANan<T>*>(ckt->CKTcurJob.get());
}
template <class T> RunDesc<T>* TransientPlot(CKTcircuit<T>* ckt) {
    TRANan<T>* job = RunningJob(ckt);
    return job ? job->TRANplot : nullptr;
}

// The plot of a transient that has run: DCtran has made it unless it ended the run.
template <class T> RunDesc<T>& RequirePlot(CKTcircuit<T>* ckt) {
    RunDesc<T>* plot = TransientPlot(ckt);
    if (!plot) RaiseTarvexError(kNotRunYet);
    return *plot;
}

// A plot that no EndPlot will finish (the run failed or is dropped) is freed
// here; its file goes with the solver state.
template <class T> void DropPlot(SolverGlobals<T>& g) {
    if (!g.circuitDeck || !g.circuitDeck->circuit) return;
    if (TRANan<T>* job = RunningJob(g.circuitDeck->circuit)) {
        std::unique_ptr<RunDesc<T>> plot(job->TRANplot);
        job->TRANplot = nullptr;
    }
}

} // namespace

SimulationContext::SimulationContext() : solverState(std::make_unique<SolverGlobalsUnion>()) {
    // The descriptor tables are the process's; installing them again changes nothing.
    InstallEngine();
}

SimulationContext::~SimulationContext() {
    if (useBinary64) {
        StopSolverThreads(State<B64>());
    } else {
        StopSolverThreads(State<B80>());
    }
    tranState.reset();
    DropPlot(State<B64>());
    DropPlot(State<B80>());
    SolverGlobalsCommon& g = State<B64>();
    CloseRawFile(g);
    if (useBinary64)
        CloseContextLog<B64>();
    else
        CloseContextLog<B80>();
    solverState.reset();
}

template <class T> SolverGlobals<T>& SimulationContext::State() {
    return *solverState;
}

void SimulationContext::EnsureContextReady() {
    if (initialised) return;
    ResetRun(State<B64>());
    ResetRun(State<B80>());
    initialised = 1;
    SolverGlobalsCommon& g = State<B64>();
    g.threads = UsableProcessorCount();
    g.SPICEcompiler = 2;
    g.marchState = 0; // nothing streams the points to a front end
    g.SaveSubcircuitNodeVoltages = 1;
    g.SaveSubcircuitDeviceCurrents = 1;
}

template <class T> void SimulationContext::CloseContextLog() {
    SolverGlobals<T>& g = State<T>();
    if (!g.outputFile) return;
    if (g.logFile == g.outputFile) g.logFile = nullptr;
    // The log is whole, and in its final encoding, before it takes its name.
    std::fclose(g.outputFile);
    g.outputFile = nullptr;
    g.logFile = nullptr;
    g.outputFileWritePath.clear();
    ConvertFileUtf16ToUtf8(Utf8ToWide(logTemporary.string()).c_str());
    CommitReplacingFile(g.outputFile, logTemporary, logPath);
}

template <class T> void SimulationContext::EndOnFailure(bool simulating) {
    SolverGlobals<T>& g = State<T>();
    if (simulating) PlotWindowFlush(g);
    CloseRawFile(g);
    if (!g.rawPath.empty() && IsEmptyFile(g.rawPath)) {
        std::error_code ignored;
        std::filesystem::remove(g.rawPath, ignored);
    }
    WriteFatalErrorLine(g);
    CloseContextLog<T>();
    StopSolverThreads(g);
    // Nothing restarts the workers or the log: the circuit has to be loaded again,
    // and until then every operation says that none is loaded.
    tranState.reset();
    DropPlot(g);
    TearDownPass(g);
}

template <class T>
void SimulationContext::LoadCircuit(const std::filesystem::path& deckPath, const std::filesystem::path& rawPath) {
    SolverGlobals<T>& g = State<T>();
    if (tranState)
        RaiseTarvexError(L"A transient simulation is in progress; call 'finishTransientSimulation' first.");
    // Nothing of an earlier deck (its circuit, models, subcircuits, aliases, log or
    // waveform file) may reach this one.
    CloseRawFile(g);
    CloseContextLog<T>();
    ResetRun(g);

    FileOwner deckFile;
    try {
        const std::wstring deckW = Utf8ToWide(deckPath.string());
        StartSolverThreads(g);
        ResetSolverStatistics(g);
        SetSolverThreads(g);

        std::error_code ec; // the run's folder may change before the log is put in place
        logPath = std::filesystem::absolute(deckPath, ec);
        logPath.replace_extension(".log");
        RemoveStaleRunTemporaries(rawPath, logPath);
        g.outputFile = OpenReplacingFile(logPath, logTemporary, "wb");
        g.outputFileWritePath = logTemporary;
        g.logFile = g.outputFile;

        ReportRunStatistics(g, L"reset");
        std::this_thread::yield();
        g.runStartTime = std::chrono::system_clock::now();
        g.rawPath = rawPath;
        g.rawPathNarrow = rawPath.string();
        SetRunDirectory(deckPath, g);

        deckFile.reset(OpenExpandedPathW(deckW.c_str(), L"rb"));
        if (!deckFile) RaiseTarvexErrorStr(L"SPICE could not open file {:s}", deckW);
        DeckCards cards = ReadDeckCards(g, deckFile.get(), deckW);
        if (cards.steps) RaiseTarvexError(L".step not supported");
        ApplyNetAliases(cards.aliases.get(), g);
        cards.aliases.reset();
        deckFile.reset();
        if (!cards.lists.deck) RaiseTarvexErrorStr(L"Empty netlist file: \"{:s}\"", deckW);
        if (DeckHasMeas(cards.lists.deck.get())) RaiseTarvexError(L".measure not supported");

        ResetSolverStatistics(g);
        std::function<std::wstring()> savedStatus = BeginPass(g);
        std::vector<ParamTableElement> table;
        CollectParams(table, g, cards.lists.params.get(), cards.lists.funcs.get());
        g.temperature = DeckTemperature(cards.lists.deck.get());
        g.stepFlags = 0;
        BuildPassCircuit(g, cards.lists, table, false, false, std::move(savedStatus), deckW);
    } catch (const std::exception&) {
        g.errorText = RunErrorText(L"netlist loading");
        deckFile.reset();
        EndOnFailure<T>(false);
        throw TarvexError(g.errorText);
    }
}

template <class T> void SimulationContext::SetupTransient(const TransientSettings& settings) {
    SolverGlobals<T>& g = State<T>();
    CKTcircuit<T>* ckt = CheckCircuitLoaded(g);
    // A new state would leave the running plot open in a file the next run writes again.
    if (tranState && !static_cast<DCTranState<T>&>(*tranState).needSetup)
        RaiseTarvexError(L"A transient simulation is in progress; call 'finishTransientSimulation' first.");
    CircuitDeck<T>& cd = *g.circuitDeck;
    std::shared_ptr<JOB> job = AddAnalysisJobUnchecked(g, ckt, 4, L"Transient Analysis", cd.defaultTask, L".tran");
    ckt->analysisName = L".tran";
    ckt->CKTtranJob = job;
    TRANan<T>& tran = TransientJob(ckt);
    tran.TRANinitTime = settings.tstart;
    tran.TRANstep = settings.tstep;
    tran.TRANmaxStep = settings.dtmax;
    tran.TRANfinalTime = 1.0; // every advance sets its own
    cd.currentTask = cd.defaultTask;
    cd.currentOptions = cd.defaultOptions;
    tranState = std::make_unique<DCTranState<T>>();
}

template <class T> void SimulationContext::Advance(double t) {
    if (!tranState) RaiseTarvexError(L"'setupTransientSimulation' must be called first.");
    SolverGlobals<T>& g = State<T>();
    auto& state = static_cast<DCTranState<T>&>(*tranState);
    try {
        CKTcircuit<T>* ckt = CheckCircuitLoaded(g);
        TransientJob(ckt).TRANfinalTime = t;
        if (ckt->CKTtime == 0) {
            // Nothing simulated yet: the circuit is set up for the job (its
            // analysis function is DCtran's whole run, not wanted here).
            CKTdoJob(ckt, g.circuitDeck->currentTask);
        } else if (state.needSetup) {
            // A transient set up again after an earlier one finished: the circuit
            // is set up already; the new job's times become the circuit's.
            ckt->CKTcurJob = ckt->CKTtranJob;
            TRANinit(ckt, ckt->CKTtranJob.get());
        } else if (RunDesc<T>* plot = TransientPlot(ckt)) {
            // The caller reads the points of this advance only.
            plot->recordedValues.clear();
        }
        const int status = DCtran(ckt, state, t);
        if (status != 0) {
            const std::wstring_view text = SPerror(status);
            if (text.empty()) RaiseTarvexError(L"Analysis Failed");
            RaiseTarvexErrorStr(L"Analysis Failed: {:s}", text);
        }
    } catch (const std::exception&) {
        g.errorText = RunErrorText(L"simulation");
        EndOnFailure<T>(true);
        // Reported as the failure it is: a caller that only looked at the return
        // would take a dead run for a good one.
        throw TarvexError(g.errorText);
    }
}

template <class T> void SimulationContext::Finish() {
    auto* state = static_cast<DCTranState<T>*>(tranState.get());
    if (!state || state->needSetup) RaiseTarvexError(kNotRunYet);
    SolverGlobals<T>& g = State<T>();
    CKTcircuit<T>* ckt = CheckCircuitLoaded(g);
    if (TRANan<T>* job = RunningJob(ckt); job && job->TRANplot) {
        RunDesc<T>* plot = job->TRANplot;
        job->TRANplot = nullptr; // EndPlot frees it, also when it fails
        g.tranEnding = 1;
        try {
            EndPlot(plot);
        } catch (...) {
            g.tranEnding = 0;
            throw;
        }
        g.tranEnding = 0;
    }
    // The plot is finished: the file goes with it, so a reader sees it whole.
    CloseRawFile(g);
    ckt->CKTsetupMode = 0;
    ckt->iterationCounts[1] += ckt->iterationCounts[0] - state->iterAtStart;
    StatusTextFunctionAssign(g, nullptr);
    if (state->defConOpen) LogWrite(g, FormatWide(L"to {:g}\n", ckt->CKTtime));
    ReportRunEnd(g);
    CloseContextLog<T>();
    tranState.reset();
}

template <class T>
void SimulationContext::AppendPwl(std::wstring_view name, const std::vector<double>& times,
                                  const std::vector<double>& values) {
    CKTcircuit<T>* ckt = CheckCircuitLoaded(State<T>());
    const InstanceHandle h = ckt->models->FindInstance(name.data(), name.size(), kVoltageSourceType);
    if (h == kNoInstance) RaiseTarvexErrorArgs(L"No voltage source named '{}'.", name);
    auto& source = static_cast<VSRCinstance<T>&>(*ckt->models->InstanceAt(h));
    if constexpr (std::is_same_v<RealOf<T>, double>) {
        VSRCappendPwl<T>(source, times, values);
    } else {
        VSRCappendPwl<T>(source, std::vector<RealOf<T>>(times.begin(), times.end()),
                         std::vector<RealOf<T>>(values.begin(), values.end()));
    }
}

template <class T> std::vector<std::wstring_view> SimulationContext::Names() {
    auto* state = static_cast<DCTranState<T>*>(tranState.get());
    if (!state || state->needSetup) RaiseTarvexError(kNotRunYet);
    const RunDesc<T>& plot = RequirePlot(CheckCircuitLoaded(State<T>()));
    return std::vector<std::wstring_view>(plot.listedNames.begin(), plot.listedNames.end());
}

template <class T> std::vector<double> SimulationContext::Values(std::wstring_view name) {
    auto* state = static_cast<DCTranState<T>*>(tranState.get());
    if (!state || state->needSetup) RaiseTarvexError(kNotRunYet);
    const RunDesc<T>& plot = RequirePlot(CheckCircuitLoaded(State<T>()));
    const std::vector<std::wstring>& names = plot.listedNames;
    std::size_t column = 0;
    while (column < names.size() && names[column] != name) ++column;
    if (column == names.size()) RaiseTarvexErrorArgs(L"Unknown name '{}'.", name);
    const std::vector<double>& recorded = plot.recordedValues;
    const std::size_t count = names.size();
    if (recorded.size() % count != 0) RaiseInternalError(0);
    std::vector<double> out;
    out.reserve(recorded.size() / count);
    for (std::size_t at = column; at < recorded.size(); at += count) out.push_back(recorded[at]);
    return out;
}

void SimulationContext::loadCircuit(const std::filesystem::path& deckPath, const std::filesystem::path& rawPath) {
    EnsureContextReady();
    if (useBinary64)
        LoadCircuit<B64>(deckPath, rawPath);
    else
        LoadCircuit<B80>(deckPath, rawPath);
}

void SimulationContext::setupTransientSimulation(const TransientSettings& settings) {
    EnsureContextReady();
    if (useBinary64)
        SetupTransient<B64>(settings);
    else
        SetupTransient<B80>(settings);
}

void SimulationContext::transientSimulation(double t) {
    EnsureContextReady();
    if (useBinary64)
        Advance<B64>(t);
    else
        Advance<B80>(t);
}

void SimulationContext::finishTransientSimulation() {
    EnsureContextReady();
    if (useBinary64)
        Finish<B64>();
    else
        Finish<B80>();
}

void SimulationContext::appendVoltageSourcePwl(std::wstring_view name, const std::vector<double>& times,
                                               const std::vector<double>& values) {
    EnsureContextReady();
    if (useBinary64)
        AppendPwl<B64>(name, times, values);
    else
        AppendPwl<B80>(name, times, values);
}

std::vector<std::wstring_view> SimulationContext::variableNames() {
    EnsureContextReady();
    return useBinary64 ? Names<B64>() : Names<B80>();
}

std::vector<double> SimulationContext::variableValues(std::wstring_view name) {
    EnsureContextReady();
    return useBinary64 ? Values<B64>(name) : Values<B80>(name);
}

} // namespace tarvex
