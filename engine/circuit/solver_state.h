// The circuit floor of the process-wide solver state. The state is built floor by
// floor: each floor's common part (shared by both number types) derives virtually
// from the one below, starting at the InterfaceVars shared with the front end,
// and each floor's typed part derives from the typed part below. The fields here
// are the run's settings, counters, lists and paths that every floor above reads;
// the whole state (SolverGlobals) is completed by the netlist floor.
#pragma once

#include "engine/circuit/solver_workers.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/owned_objects.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_state.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class JOB;

// A capacitor from one voltage node to ground (options cshunt, cshuntintern):
// `state` is its first state slot (charge, current, and with rsercshunt the
// effective conductance and current), `element` its diagonal element, whose
// imaginary part follows the real one.
template <class T> struct NodeShuntRecord {
    std::int32_t state = 0;
    std::int32_t node = 0;
    std::uint8_t internal = 0; // a device-internal node: takes cshuntintern
    typename T::Real* element = nullptr;
};

// A node pulled toward its .nodeset value through the nodeset conductance.
template <class T> struct NodesetRecord {
    std::int32_t node = 0;
    typename T::Real* element = nullptr;
    const typename T::Real* value = nullptr;
};

struct BuiltinConstant {
    const wchar_t* name;
    double value;
};

// Name records that subcircuit expansion fills for the waveform writer.
struct PlotVectorRecord {
    std::wstring name;
    std::wstring alias;
    std::wstring kind;
};

class CircuitCommonState : public virtual SparseCommonState {
public:
    CircuitCommonState();
    ~CircuitCommonState() override;

    std::uint8_t logInternals = 0;
    std::array<std::uint64_t, 9> tranCounters{};
    std::wstring flatNetlistPath;
    double bankedRunTime = 0.0;
    std::uint32_t solverThreads = 0;
    std::array<std::uint32_t, 4> passThreads{};
    std::mutex auxMutex;
    std::mutex exprEvalMutex;
    std::filesystem::path rawPath;
    std::filesystem::path fraPath;
    std::array<SolverThreadTiming, 4> threadTimings; // clear, load, truncation, convergence
    std::array<std::uint32_t, 4> passThreadCount{};
    std::uint32_t passMode = 0; // 1 clear, 2 load, 3 truncation error, 4 convergence test
    std::atomic<std::uint32_t> passCounterA{0};
    std::uint32_t cacheSize = 2592;
    std::atomic<std::uint32_t> passCounterB{0};
    std::uint8_t srcStepMethod = 1; // 1: source stepping scales the controlled-source gains too (srcstepmethod 0)
    // The Newton iteration's settings, its progress for the status texts and its
    // timing statistics (seconds).
    std::uint8_t dumpIterations = 0;
    std::int32_t fillinLimit = 2147483647;    // more fill-ins end a direct iteration early
    std::uint8_t tolerateSingular = 0;        // a singular matrix returns 8 instead of raising
    std::uint8_t singularSeen = 0;
    std::uint8_t reorderEachIter = 0;
    std::uint32_t niIterCount = 0;
    std::int32_t fillIns = 0;
    double statLoadTime = 0.0;
    double statLoadTimeTotal = 0.0;
    double statFactorTime = 0.0;
    double statSolveTime = 0.0;
    double statConvTestTime = 0.0;
    std::vector<std::wstring> saveList;
    double stStDelay = 0.0;
    double printStepDefault = 1e308;
    std::uint32_t auxCountDefault = 5;
    double stepSlewRateDefault = 2e7;
    std::uint8_t tranActive = 0;
    std::wstring stepDescription;
    double temperature = 27.0;
    double defLDefault = 1e-4;
    double defWDefault = 1e-4;
    std::uint8_t groundConnected = 0; // some terminal was bound to node 0 in this run
    std::uint32_t topologyCheckDefault = 1;
    std::uint32_t topologyCheck = 1;
    // Zero-resistance branches recorded by the device set-ups of the circuit
    // being set up; emptied by the circuit set-up before they run.
    std::vector<SourceBranch> sourceBranches;
    std::uint8_t netSolving = 0; // set while the two-port analysis loads the AC matrix
    std::wstring netSourceName;  // input source of the two-port statement being solved
    double startupTime = 2e-5;   // length of the sources' start-up ramp (transient option startup)
    double fastAccessSeconds = 0.0;
    std::FILE* rawFile = nullptr;
    // The waveform file of a stepped run between its passes, still open, for
    // the next pass to go on with: the file at rawPath may meanwhile be
    // another run's.
    std::FILE* rawPendingFile = nullptr;
    std::uint8_t usesTempParam = 1;
    std::uint8_t gaussSpareValid = 0;
    double softStart = 1.0;
    double gaussSpare = 0.0;
    std::array<BuiltinConstant, 7> builtinConstants;
    std::vector<std::wstring> circuitNames;
    std::wstring pendingNotice;
    std::uint32_t expandStatusCount = 25; // the first instance expanded names itself at once
    std::vector<PlotVectorRecord> plotVectors;
    std::chrono::system_clock::time_point runStartTime{};
    // What the starts of the run's followed plots waited for the front end; runStartTime
    // was moved forward by as much, so the run's elapsed time leaves it out.
    std::chrono::system_clock::duration frontEndWait{};
    std::vector<std::wstring> markedSaveNames;
    int waveRequestCount = 0;
    // Objects and sized blocks owned until the next per-run reset; shared by both number types.
    ObjectRegistry objectRegistry;

    // Job execution and circuit set-up.
    std::uint8_t setupDone = 0;     // the circuit of this step has been set up
    std::uint8_t pruneDangling = 0; // remove dangling two-terminal devices even at topologycheck 1
    // SOA accounting across the steps of a run: 0 undecided, 1 off, 2 on.
    std::uint32_t soaStepState = 0;
    std::shared_ptr<JOB> currentJob; // the job of the current run
    // Frequency points of the .ac and .noise cards (the plot writer tells single-point sweeps).
    std::int64_t acPointCount = 0;
    std::int64_t noisePointCount = 0;
    // The .noise output and reference node names (empty for ground), written
    // into the noise plot's header.
    std::wstring noiseOutputName;
    std::wstring noiseOutputRefName;
    // The front end may offer Escape (escapePressed) to cut the marked stage short.
    std::atomic<std::uint8_t> skipAllowed{0};
    // The operating point's strategies and what their status texts show.
    double opGmin = 0;
    double opGminSqrt = 0;
    double vernier = 1.0;
    double gminShown = 0;
    double srcFactShown = 0;
    double srcStepShown = 0;
    double nodesetCondShown = 0;
    double nodesetRatioShown = 0;
    void* debugPlot = nullptr; // plot of the debugop iterations (opened by the .op analysis)
    // The transient's progress, read by its status texts on the front end's thread.
    double tranTime = 0;       // time of the last accepted point
    double tranStartTime = 0;  // the start time of the output
    double speedWall = 0;      // wall time of the previous speed sample (s)
    double speedSim = 0;       // simulated time at the previous speed sample
    double speedLast = 0;      // the previous speed sample (simulated s per wall s)
    double plotSeconds = 0;    // wall time of the last point written
    std::uint32_t defCon = 0;  // Def Con level: 0 normal, n after n gmin doublings
    std::uint8_t tranFirstOutput = 0; // no transient point written yet
    std::uint8_t tranEnding = 0;      // the transient is closing its plot
    std::uint8_t asciiMicro = 0;      // time texts write "us" for microseconds
    // Efficiency window: 0 before effstart, 1 entered, 2 taken up by the plot writer, 3 after effstop.
    std::uint32_t effWindowState = 0;
};

template <class T> class CircuitState : public SparseState<T>, public virtual CircuitCommonState {
public:
    using Real = typename T::Real;

    CircuitState();
    ~CircuitState() override;

    std::vector<std::unique_ptr<SolverWorker<T>>> workers;
    // The circuit whose time, step and analysis the expressions read; set while it lives.
    CKTcircuit<T>* currentCircuit = nullptr;
    SolverShareFn<T> passShare = nullptr; // device share of the pass in progress (modes 2-4)
    // The values a clear writes, one per sorted element, instead of zeros (null:
    // zeros; a complex clear still zeroes the imaginary parts); set by the matrix
    // load for its clear alone.
    const Real* clearBase = nullptr;
    double thevlim = 0.0;
    double floatthevlim = 0.0;
    std::vector<Real*> gshuntDiagonals;
    double defaultAbsTol = 1e-12;
    double defaultVnTol = 1e-6;
    // Conductance stamps of the floating-node groups; they point into the matrix
    // of the current circuit and go with it.
    std::vector<std::array<Real*, 3>> FloatingNodeStamps;
    struct PreLoadEvaluation {
        void (*function)(CKTcircuit<T>* circuit, void* argument, Real* result);
        void* argument;
        Real* result;
    };
    std::vector<PreLoadEvaluation> preLoadEvaluations;
    Real tranStopTime = 0;
    double triedDelta = 0; // the step chosen at the top of the transient's present point
    // Rebuilt by every circuit set-up; they point into that circuit's matrix.
    std::vector<NodeShuntRecord<T>> nodeShunts;
    std::vector<NodesetRecord<T>> nodesets;
};

void ResetStepLists(CircuitCommonState& g);
void ClearSaveList(CircuitCommonState& g);
void AddToSaveList(CircuitCommonState& g, const wchar_t* name, std::size_t length);
bool IsInSaveList(const CircuitCommonState& g, const wchar_t* name, std::size_t length);
void ResetTranCounters(CircuitCommonState& g);
// Closes the waveform file (and one kept for a next pass); false when a write
// or the close failed. `keepPending` flushes the file instead and keeps it open
// in rawPendingFile, for the next pass of a stepped run to go on with.
bool CloseRawFile(CircuitCommonState& g, bool keepPending = false);

} // namespace tarvex
