// The point writer's steady-state bookkeeping for a transient plot whose
// circuit asks for steady-state detection: it opens the detector's measurement
// windows (error-amplifier window = accumulator set 1, burst window = set 2),
// decides from the detector's news when the circuit has settled, sets the
// found word (1 error-amplifier window settled, 2 burst window; the transient
// stops at its next point) and the discard time before which EndPlot drops the
// start-up stretch, and clears the waveform past that can never be kept. In a
// step-load run a found steady state moves the load to its next step instead,
// and only the last step's steady state ends the transient.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"
#include "engine/output/plot_records.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class SolverGlobalsCommon;

// What the bookkeeping asks of the transient's steady-state detector, which
// sits on the analysis floor above this one; the engine installer fills the
// table. An empty entry means "no detector in this build": no news, never
// settled, nothing to arm or reset.
template <class T> struct PlotSteadyHooks {
    // Per written point: some error-amplifier condition closed a clock cycle;
    // some burst controller's output rose.
    bool (*updateAmps)(RunDesc<T>& plot) = nullptr;
    bool (*countBursts)(RunDesc<T>& plot) = nullptr;
    // The error-amplifier test over the cycles since the amplifier test was armed.
    bool (*ampsSettled)(RunDesc<T>& plot) = nullptr;
    // The burst controllers have reached their steady state.
    bool (*burstsSettled)(SolverGlobals<T>& g) = nullptr;
    // Arm the amplifier / burst test at the circuit's present time.
    void (*armAmps)(RunDesc<T>& plot) = nullptr;
    void (*armBursts)(RunDesc<T>& plot) = nullptr;
    // Forget every condition and controller (the end of a transient plot).
    void (*reset)(SolverGlobals<T>& g) = nullptr;
};
template <class T> const PlotSteadyHooks<T>& PlotSteadyHookTable();
template <class T> void InstallPlotSteadyHooks(const PlotSteadyHooks<T>& hooks);

// Found word values.
inline constexpr std::uint32_t kSteadyFoundErrorAmp = 1;
inline constexpr std::uint32_t kSteadyFoundBurst = 2;

// Per solver state; BeginPlot clears it for every plot.
struct SteadyBookkeeping {
    std::uint32_t found = 0;              // 0 still searching, else kSteadyFoundErrorAmp / kSteadyFoundBurst
    std::uint32_t ampCycles = 0;          // clock cycles closed since the error-amplifier window opened
    std::uint32_t burstConfirmations = 0; // rising edges seen since the burst window opened
    bool burstSettledSeen = false;        // the burst test once said yes: it is not asked again
    bool ampsLatched = false;             // the same for the error-amplifier test of a step-load run
    double discardTime = 0;               // EndPlot drops the points before it; 0 keeps all
    // Step-load response: the load steps to the circuit's next step current once
    // the present one has held its steady state for the hold time.
    bool stepPending = false;   // step at the next point whatever the detector says
    bool stepping = false;      // the first steady state was found: the load steps from here on
    double holdTime = 0;        // how long the present step holds; 0 not known yet
    std::uint32_t stepPoints = 0; // settled points counted in the present step
    std::uint32_t trimPoints = 0; // points of the first step's early stretch (its past is cut back)
};

SteadyBookkeeping& SteadyBookkeepingOf(SolverGlobalsCommon& g);
// Clears the bookkeeping and the efficiency window state for a new plot.
void ResetSteadyBookkeeping(SolverGlobalsCommon& g);

// The bookkeeping of one point of `plot` (counted, not yet written): `values`
// and `sweep` are the point in hand, which a clear of the past keeps. Nothing
// for plots other than transient plots of circuits with steady-state detection.
template <class T>
void SteadyBookkeepingPoint(RunDesc<T>& plot, const std::vector<double>& values, double sweep);

} // namespace tarvex
