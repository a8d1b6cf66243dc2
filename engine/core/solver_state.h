// The process-wide solver state. One SolverGlobalsUnion lives for the whole
// process: both number types' SolverGlobals share one SolverGlobalsCommon,
// whose first base InterfaceVars holds the settings and flags that the front
// end and the engine share without locks (only the atomic bytes and the
// spin-guarded status text are touched by both threads at once).
//
// Subsystems keep the state they own in the mixin bases declared in their own
// headers (netlist_state.h, expr_state.h, sparse_state.h, registry_state.h);
// the fields listed here are the ones the engine core itself specifies.
#pragma once

#include "engine/core/callbacks.h"
#include "engine/core/owned_objects.h"
#include "engine/core/output_requests.h"
#include "engine/core/solver_traits.h"
#include "engine/core/solver_workers.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/expr/expr_state.h"
#include "engine/netlist/netlist_state.h"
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
template <class T> struct CircuitDeck;

class InterfaceVars {
public:
    InterfaceVars();
    virtual ~InterfaceVars();
    InterfaceVars(const InterfaceVars&) = delete;
    InterfaceVars& operator=(const InterfaceVars&) = delete;

    CallBacks* callBacks = nullptr; // never null after construction
    void* currentDataSet = nullptr;
    std::uint8_t asciiRaw = 0;
    std::atomic<std::uint8_t> cancelRequested{0}; // bit 0: stop the run
    std::atomic<std::uint8_t> paused{0};
    std::atomic<std::uint8_t> escapePressed{0};
    std::uint8_t compressionGate = 1;
    std::FILE* logFile = nullptr;
    std::uint8_t DampInductors = 1;
    std::uint8_t debugOp = 0;
    std::uint32_t measCplxFmt = 3; // 1 polar, 2 cartesian, 3 Bode
    std::uint32_t measDgt = 0;
    std::uint8_t modifiedTrap = 1;
    std::uint32_t marchState = 1; // 0 off, 1 armed, 2 streaming
    std::uint8_t compressRaw = 1;
    std::uint8_t QRCsimMode = 0;
    double MinCapRatio = 1e-6;
    std::uint8_t InductorRserDefaultZero = 0;
    std::uint8_t GminCurrentsDefault = 0;
    double TSKmindeltagmin = 1e-4;
    double TSKgmin = 1e-12;
    double TSKabstol = 1e-12;
    double TSKreltol = 1e-3;
    double TSKchgtol = 1e-14;
    double TSKvntol = 1e-6;
    double TSKtrtol = 2.0;
    double TSKsstol = 1e-3;
    std::uint8_t NoOpIter = 0;
    std::uint8_t SkipGminStepping = 0;
    std::uint8_t BypassDefault = 0;
    std::uint8_t TrapIntegration = 1;
    std::uint8_t AutoStepRetry = 1;
    std::uint64_t passCount = 0;
    std::uint8_t SaveSubcircuitNodeVoltages = 0;
    std::uint8_t SaveDeviceCurrents = 1;
    std::uint8_t SaveInternalDeviceVoltages = 0;
    std::uint8_t SaveSubcircuitDeviceCurrents = 0;
    std::uint8_t SaveOneCurrentPerDevice = 0;
    std::FILE* outputFile = nullptr;
    std::uint32_t simulatorMode = 4; // 7 with the command-line option "SOI"
    std::uint32_t stepPassTotal = 0;
    const wchar_t* parseOnlyPath = nullptr; // non-null in parse-only runs
    std::uint8_t LvsMode = 0;               // write micro as 'u'
    std::uint8_t ParseOnly = 0;
    std::uint8_t NoJFETtempAdjIsr = 0;
    std::uint8_t PrintListing = 0;
    std::uint8_t RadianMeasure = 0;
    std::uint8_t highPrecisionRaw = 0;
    std::string rawPathNarrow;
    std::uint32_t pointsSent = 0;
    std::uint32_t plotWinSize = 512;
    double plotRelTol = 0.0025;
    double plotVnTol = 1e-5;
    double plotAbsTol = 1e-9;
    std::atomic<std::uint8_t> fastAccessBusy{0};
    std::wstring errorText;
    std::function<std::wstring()> statusText;
    std::atomic<std::uint8_t> statusTextBusy{0};
    std::filesystem::path runDirectory;
    double maxTranTime = 0.0;
    std::uint32_t threads = 1;
    std::uint32_t SPICEcompiler = 2;
    std::uint8_t accept3K4 = 1;
    std::uint8_t logHasNotices = 0;
    // Ground-name rules of the QRC flow.
    std::uint8_t acceptGndInQRCsim = 0;
    std::uint8_t acceptAnyGndInQRCsim = 0;
};

// Installs a notification object; null installs the engine's default object.
void SetCallBacks(InterfaceVars& vars, CallBacks* cb);

// Replaces the status text under the spin flag; the old function is destroyed
// after the flag is released. Call StatusChanged on the callbacks afterwards.
void StatusTextFunctionAssign(InterfaceVars& vars, std::function<std::wstring()> fn);
// Installs `fn` and hands back the function it replaces, so that a pass can put
// the previous status text back when it ends.
std::function<std::wstring()> ExchangeStatusText(InterfaceVars& vars, std::function<std::wstring()> fn);
// The current status text (the function is copied under the flag and run outside it).
std::wstring ReadStatusText(InterfaceVars& vars);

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

class SolverGlobalsCommon : public InterfaceVars,
                            public NetlistCommonState,
                            public ExprCommonState,
                            public SparseCommonState,
                            public RegistryCommonState {
public:
    SolverGlobalsCommon();
    ~SolverGlobalsCommon() override;

    std::uint8_t logInternals = 0;
    std::array<std::uint64_t, 9> tranCounters{};
    std::wstring flatNetlistPath;
    std::uint32_t stepFlags = 0; // 1 a .step run, 2 its first pass, 8 its last pass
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
    std::uint8_t srcStepMethod = 1;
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
    std::int32_t compileMatrix1 = 2;
    std::int32_t compileMatrix1Companion = 0;
    std::int32_t compileMatrix2 = 2;
    std::int32_t compileMatrix2Companion = 0;
    std::uint8_t netSolving = 0; // set while the two-port analysis loads the AC matrix
    std::wstring netSourceName;  // input source of the two-port statement being solved
    double startupTime = 2e-5;   // length of the sources' start-up ramp (transient option startup)
    double fastAccessSeconds = 0.0;
    std::FILE* rawFile = nullptr;
    std::uint8_t usesTempParam = 1;
    std::uint8_t gaussSpareValid = 0;
    double softStart = 1.0;
    double gaussSpare = 0.0;
    std::array<BuiltinConstant, 7> builtinConstants;
    std::vector<std::wstring> circuitNames;
    std::wstring pendingNotice;
    std::uint32_t expandStatusCount = 0;
    std::vector<PlotVectorRecord> plotVectors;
    std::chrono::system_clock::time_point runStartTime{};
    std::vector<std::wstring> markedSaveNames;
    int waveRequestCount = 0;
    // Objects and sized blocks owned until the next per-run reset.
    std::vector<MemTracker*> OwnedObjectList;
    std::vector<void*> OwnedBlockList;
};

// Owned-object lists of the common state: null is ignored.
void TrackObject(SolverGlobalsCommon& g, MemTracker* object);
void TrackBlock(SolverGlobalsCommon& g, void* block);
// Removes every occurrence of the object from the list and deletes it.
void UntrackAndDelete(SolverGlobalsCommon& g, MemTracker* object);

template <class T>
class SolverGlobals : public virtual SolverGlobalsCommon,
                      public NetlistState<T>,
                      public ExprState<T>,
                      public SparseState<T>,
                      public RegistryState<T> {
public:
    using Real = typename T::Real;

    SolverGlobals();
    ~SolverGlobals() override;

    std::shared_ptr<JOB> stepJob;
    std::unique_ptr<CircuitDeck<T>> circuitDeck;
    std::vector<WaveRequest> waveRequests;
    std::vector<std::unique_ptr<SolverWorker<T>>> workers;
    double thevlim = 0.0;
    double floatthevlim = 0.0;
    std::vector<Real*> gshuntDiagonals;
    double defaultAbsTol = 1e-12;
    double defaultVnTol = 1e-6;
    std::vector<std::array<Real*, 3>> diagTriples; // the load adds one value to all three
    struct PreLoadEvaluation {
        void (*function)(CKTcircuit<T>* circuit, void* argument, Real* result);
        void* argument;
        Real* result;
    };
    std::vector<PreLoadEvaluation> preLoadEvaluations;
    Real tranStopTime = 0;
};

class SolverGlobalsUnion : public SolverGlobals<solver_traits::Binary64T>,
                           public SolverGlobals<solver_traits::Binary80T> {
public:
    SolverGlobalsUnion() = default;
    ~SolverGlobalsUnion() override;
};

extern SolverGlobalsUnion* g_solverGlobals;
extern SolverGlobalsCommon* g_interfaceVars;

// Makes the one process-wide solver state and publishes the two pointers.
// Later calls return the existing object.
SolverGlobalsUnion* CreateSolverGlobals();

// The per-run reset: makes a run independent of the previous one.
template <class T> void ResetRun(SolverGlobals<T>& g);

void ResetStepLists(SolverGlobalsCommon& g);
void ClearSaveList(SolverGlobalsCommon& g);
void AddToSaveList(SolverGlobalsCommon& g, const wchar_t* name, std::size_t length);
bool IsInSaveList(const SolverGlobalsCommon& g, const wchar_t* name, std::size_t length);
void ResetTranCounters(SolverGlobalsCommon& g);

} // namespace tarvex
