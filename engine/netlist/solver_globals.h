// The whole process-wide solver state. One SolverGlobalsUnion lives for the
// whole process: both number types' SolverGlobals share one SolverGlobalsCommon,
// whose first base InterfaceVars holds what the front end shares with the engine.
// The floors below contribute their parts (see circuit/solver_state.h); this
// floor adds the deck of the current pass, its .step job and the wave requests.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/netlist/fra_recordings.h"
#include "engine/netlist/netlist_state.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {

template <class T> class StepJob;
template <class T> struct CircuitDeck;

class SolverGlobalsCommon : public virtual NetlistCommonState {
public:
    SolverGlobalsCommon() = default;
    ~SolverGlobalsCommon() override = default;

    // Run statistics. Elapsed seconds of the last report ("reset" clears it).
    double lastElapsedSeconds = 0.0;
    // Transient runs with FRA sources in this deck, and the wall time of their
    // post-processing.
    std::uint32_t fraRunCount = 0;
    double fraSeconds = 0.0;
    FraRecordings fra;
    // Totals of the run, listed with option loginternals (the load and
    // convergence-test totals are the solver state's, where the iteration adds them).
    double statFactorTimeTotal = 0.0;
    double statSolveTimeTotal = 0.0;
    double plotSecondsTotal = 0.0;
    // Where the plot of a .step run continues in its waveform file: what the
    // previous pass's EndPlot left for the next pass's BeginPlot.
    struct PlotContinuation {
        bool valid = false;
        std::int64_t countFieldPosition = 0;
        std::int64_t variablesPosition = 0;
        std::int64_t dataStart = 0;
        std::int64_t windowStart = 0;
        std::int64_t committedPoints = 0;
        std::int64_t pointCount = 0;
        std::int32_t variableCount = 0;
        double offset = 0.0;
        std::int64_t endOfData = 0;
    } plotContinuation;
    // The efficiency figures of transient plots with steady-state detection
    // (instance list, named records, report window), the output's own type.
    std::shared_ptr<void> efficiency;
    // The point writer's steady-state bookkeeping (found word, discard time,
    // window counts), the output's own type.
    std::shared_ptr<void> steadyBookkeeping;
    // The DC sweep's innermost variable as its plot names it: the source name or
    // "temperature", and its type word ("voltage", "current", "temperature").
    std::wstring dcSweepVarName;
    std::wstring dcSweepVarType;
    double dcSweepValue = 0.0; // the value last given to the advanced sweep (status text)
    // Where the points of the present .step pass begin in the waveform file (0
    // for an unstepped run and the first pass); set when a plot begins.
    std::int64_t plotFirstPoint = 0;
    // The waveform file is being read back by the post-processing (.four, .meas).
    std::atomic<std::uint8_t> rawReadBusy{0};
    // The .four quantity being analysed, for the status text.
    std::wstring fourierQuantity;
    // Device rating warnings of the present plot: {element name, message}.
    std::vector<std::pair<std::wstring, std::wstring>> ratingWarnings;
};

template <class T> class SolverGlobals : public NetlistState<T>, public virtual SolverGlobalsCommon {
public:
    SolverGlobals();
    ~SolverGlobals() override;

    std::shared_ptr<StepJob<T>> stepJob; // the run's .step job; null without .step
    std::unique_ptr<CircuitDeck<T>> circuitDeck;
    std::vector<WaveRequest> waveRequests;
    std::shared_ptr<void> netPorts; // the .net records, a list of the two-port analysis's own type
    std::shared_ptr<void> plotWindow; // the waveform window's buffers and flags, the output's own type
    std::shared_ptr<void> steadyState; // the transient's steady-state detector, the analysis's own type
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

// The whole state of the run that owns a circuit (set right after CKTcreate).
template <class T> SolverGlobals<T>& OwnerOf(const CKTcircuit<T>* circuit) {
    if (!circuit || !circuit->owner) RaiseInternalError(0);
    return static_cast<SolverGlobals<T>&>(*circuit->owner);
}

} // namespace tarvex
