// Steady-state bookkeeping of the point writer. The efficiency window state of
// the solver state drives it first (1: the transient entered the window, open
// both measurement windows here; 3: the window closed, its figures are the
// result); without an efficiency window the detector's news decide: a settled
// error-amplifier window wins over the burst window, an unsettled window is
// stopped and opens again at the next point, and each opening of the
// error-amplifier window clears the waveform past that the discard would drop.
// A step-load run steps its load at each found steady state until the last.
#include "engine/output/steady_bookkeeping.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/platform_shims.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_window.h"
#include "engine/output/power_averaging.h"

#include <algorithm>
#include <memory>

namespace tarvex {

namespace {

template <class T> PlotSteadyHooks<T> g_plotSteadyHooks;

// CKTsteadyKinds bits as the detector sets them.
constexpr std::uint32_t kUsesBursts = 1;
constexpr std::uint32_t kUsesErrorAmps = 2;

constexpr std::size_t kAmpWindow = 0;   // accumulator set 1
constexpr std::size_t kBurstWindow = 1; // accumulator set 2

template <class T> void OpenAmpWindow(RunDesc<T>& plot, SteadyBookkeeping& b) {
    StartErrorAmpWindow(plot);
    if (g_plotSteadyHooks<T>.armAmps) g_plotSteadyHooks<T>.armAmps(plot);
    b.ampCycles = 0;
}

template <class T> void OpenBurstWindow(RunDesc<T>& plot, SteadyBookkeeping& b) {
    StartBurstWindow(plot);
    if (g_plotSteadyHooks<T>.armBursts) g_plotSteadyHooks<T>.armBursts(plot);
    b.burstConfirmations = 0;
}

// Keeps only the point in hand (a binary real plot with points before it);
// `notice` tells a following front end that memory was the reason.
template <class T>
void ClearPast(RunDesc<T>& plot, const std::vector<double>& values, double sweep, bool notice = false) {
    if (!plot.binary || (plot.flags & kPlotComplex) || plot.pointCount < 2) return;
    ClearWaveformPast(&plot, values, sweep, notice);
}

// The error-amplifier test: never while an efficiency window was asked for
// (that window decides), else the detector's test over the armed cycles. In a
// step-load run the first success holds for every later step of the plot:
// each step then lasts a fixed number of settled cycles.
template <class T> bool AmpsSettled(RunDesc<T>& plot, SteadyBookkeeping& b) {
    if (plot.circuit->CKTeffStart != 0) return false;
    if (b.ampsLatched) return true;
    const PlotSteadyHooks<T>& hooks = g_plotSteadyHooks<T>;
    const bool settled = hooks.ampsSettled && hooks.ampsSettled(plot);
    b.ampsLatched = settled && (plot.circuit->mode & MODESTEPLOAD) != 0;
    return settled;
}

// Once the burst controllers were seen settled, they stay so for this plot.
template <class T> bool BurstSteadyStateReached(RunDesc<T>& plot, SteadyBookkeeping& b) {
    if (b.burstSettledSeen) return true;
    const PlotSteadyHooks<T>& hooks = g_plotSteadyHooks<T>;
    b.burstSettledSeen = hooks.burstsSettled && hooks.burstsSettled(OwnerOf(plot.circuit));
    return b.burstSettledSeen;
}

// The data written so far no longer fits an eighth of the machine's memory.
template <class T> bool PastTooLarge(const RunDesc<T>& plot) {
    std::uint64_t memory = GetPhysicalMemory();
    if (memory == 0) memory = std::uint64_t{512} << 20;
    const auto bytes =
        static_cast<std::uint64_t>(plot.pointSize) * static_cast<std::uint64_t>(plot.pointCount);
    return bytes > memory / 8;
}

// Hold bounds of the first step and the share of it whose past is cut back.
constexpr double kFirstHoldMin = 1e-4;
constexpr double kFirstHoldMax = 0.1;
constexpr double kTrimmedShare = 0.75;
constexpr std::uint32_t kTrimEvery = 51;

// One settled point (or a pending step) of a step-load run. The first steady
// state starts the stepping: its time, clamped, is the first step's hold time.
// Every later step holds three times as long as it took to settle, and for at
// least `minclocks` settled points; then the load moves to the next step and
// both windows start over. Only the last step's steady state, reached once the
// settle interval after the last step has passed, keeps the found word and so
// ends the transient. With `discard` the start-up stretch is dropped and the
// first step's early stretch is cut back; the step responses stay.
template <class T>
void StepLoadSequencer(RunDesc<T>& plot, SteadyBookkeeping& b, EfficiencyTables& windows, bool discard,
                       const std::vector<double>& values, double sweep) {
    CKTcircuit<T>* ckt = plot.circuit;
    const double t = ckt->CKTtime;
    if (b.holdTime == 0) b.holdTime = b.stepPending ? 0.0 : 3 * (t - ckt->CKTloadStepStart);
    ++b.stepPoints;
    if (b.stepPending) b.stepping = true;
    bool keepFound = false;
    if (b.stepping) {
        const double lasted = t - ckt->CKTloadStepStart;
        const auto minPoints = static_cast<std::uint32_t>(std::max(ckt->CKTminClocks, 1));
        if (b.stepPending || (b.stepPoints >= minPoints && lasted >= b.holdTime)) {
            ckt->CKTloadStepStart = t;
            b.holdTime = 0;
            b.stepPoints = 0;
            const std::int32_t last = std::max(ckt->CKTloadStepCount - 1, 0);
            if (ckt->CKTloadStepIndex >= last) {
                ckt->CKTloadStepIndex = last;
                keepFound = t >= ckt->CKTlastLoadStep + ckt->CKTloadStepInterval;
            } else {
                ++ckt->CKTloadStepIndex;
                windows.windowRunning[kAmpWindow] = false;
                windows.windowRunning[kBurstWindow] = false;
                ckt->CKTlastLoadStep = t;
            }
        } else if (ckt->CKTloadStepIndex == 0 && lasted < kTrimmedShare * b.holdTime && plot.pointCount >= 2 &&
                   ++b.trimPoints % kTrimEvery == 0 && discard) {
            ClearPast(plot, values, sweep, true);
        }
    } else {
        ckt->CKTloadStepStart = t;
        b.holdTime = std::clamp(t, kFirstHoldMin, kFirstHoldMax);
        if (discard) ClearPast(plot, values, sweep);
    }
    if (!keepFound) b.found = 0;
    b.stepPending = false;
    b.stepping = true;
}

} // namespace

template <class T> const PlotSteadyHooks<T>& PlotSteadyHookTable() {
    return g_plotSteadyHooks<T>;
}
template <class T> void InstallPlotSteadyHooks(const PlotSteadyHooks<T>& hooks) {
    g_plotSteadyHooks<T> = hooks;
}

SteadyBookkeeping& SteadyBookkeepingOf(SolverGlobalsCommon& g) {
    if (!g.steadyBookkeeping) g.steadyBookkeeping = std::make_shared<SteadyBookkeeping>();
    return *static_cast<SteadyBookkeeping*>(g.steadyBookkeeping.get());
}

void ResetSteadyBookkeeping(SolverGlobalsCommon& g) {
    SteadyBookkeepingOf(g) = SteadyBookkeeping{};
    g.effWindowState = 0;
}

template <class T>
void SteadyBookkeepingPoint(RunDesc<T>& plot, const std::vector<double>& values, double sweep) {
    if (!PlotAveragesPower(plot)) return;
    CKTcircuit<T>* ckt = plot.circuit;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const PlotSteadyHooks<T>& hooks = g_plotSteadyHooks<T>;
    SteadyBookkeeping& b = SteadyBookkeepingOf(g);
    EfficiencyTables& windows = EfficiencyOf(g);
    const bool amps = (ckt->CKTsteadyKinds & kUsesErrorAmps) != 0;
    const bool bursts = (ckt->CKTsteadyKinds & kUsesBursts) != 0;
    // The start-up stretch may go: a steady run (not an FRA) without nodiscard.
    const bool discard = ckt->CKTdiscardBeforeSteady != 0 && !(ckt->mode & kTranModeNoDiscard);
    // A step-load run drops its start-up itself, at its first steady state.
    const bool stepLoad = (ckt->mode & MODESTEPLOAD) != 0;
    const bool discardLater = discard && !stepLoad;

    // The detector follows every point, whatever is done with its news.
    const bool ampNews = amps && hooks.updateAmps && hooks.updateAmps(plot);
    const bool burstNews = bursts && hooks.countBursts && hooks.countBursts(plot);

    bool clearMarked = false;
    if (g.effWindowState == 1) {
        if (amps) OpenAmpWindow(plot, b);
        if (bursts) OpenBurstWindow(plot, b);
        if (discard) ClearPast(plot, values, sweep);
        g.effWindowState = 2;
    } else if (g.effWindowState == 3) {
        b.found = amps ? kSteadyFoundErrorAmp : kSteadyFoundBurst;
    } else if (g.effWindowState == 0 && (ampNews || burstNews) && sweep >= g.stStDelay) {
        if (ampNews) {
            // The error amplifiers decide; the burst window starts over later.
            windows.windowRunning[kBurstWindow] = false;
            b.burstConfirmations = 0;
            if (windows.windowRunning[kAmpWindow] &&
                ++b.ampCycles >= static_cast<std::uint32_t>(std::max(ckt->CKTminClocks, 1))) {
                if (AmpsSettled(plot, b)) {
                    b.found = kSteadyFoundErrorAmp;
                    if (discardLater) b.discardTime = windows.windowStartTime[kAmpWindow];
                } else {
                    windows.windowRunning[kAmpWindow] = false;
                }
            }
        } else if (burstNews && windows.windowRunning[kBurstWindow] &&
                   ++b.burstConfirmations >= std::max<std::uint32_t>(ckt->CKTcycleCount, 1)) {
            if (BurstSteadyStateReached(plot, b)) {
                b.found = kSteadyFoundBurst;
                if (discardLater) b.discardTime = windows.windowStartTime[kBurstWindow];
            } else {
                windows.windowRunning[kBurstWindow] = false;
                clearMarked = discard && PastTooLarge(plot);
            }
        }
    }

    if (stepLoad && (b.found != 0 || b.stepPending)) StepLoadSequencer(plot, b, windows, discard, values, sweep);

    if (b.found == 0) {
        bool ampOpened = false;
        if (amps && !windows.windowRunning[kAmpWindow]) {
            OpenAmpWindow(plot, b);
            ampOpened = true;
        }
        if (bursts && !windows.windowRunning[kBurstWindow]) OpenBurstWindow(plot, b);
        // What lies before a new error-amplifier window can never be kept.
        // Once the load steps, the past holds the step responses: it stays.
        if ((ampOpened || clearMarked) && discard && !b.stepping) ClearPast(plot, values, sweep);
    }
    ckt->CKTtranStop = b.found;
    windows.windowResult = b.found;
}

#define TARVEX_STEADY_BOOKKEEPING(T)                                                                         \
    template const PlotSteadyHooks<T>& PlotSteadyHookTable();                                                \
    template void InstallPlotSteadyHooks(const PlotSteadyHooks<T>&);                                         \
    template void SteadyBookkeepingPoint(RunDesc<T>&, const std::vector<double>&, double);
TARVEX_STEADY_BOOKKEEPING(solver_traits::Binary64T)
TARVEX_STEADY_BOOKKEEPING(solver_traits::Binary80T)
#undef TARVEX_STEADY_BOOKKEEPING

} // namespace tarvex
