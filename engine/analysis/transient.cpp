// The transient analysis: its set-up from the job, the initial operating point
// (or its skip with uic), the waveform plot and the three ways the run ends. The
// time loop itself is in transient_loop.cpp.
#include "engine/analysis/transient.h"

#include "engine/analysis/current_job.h"
#include "engine/analysis/newton_iteration.h"
#include "engine/analysis/operating_point.h"
#include "engine/analysis/steady_state.h"
#include "engine/analysis/time_step_control.h"
#include "engine/analysis/transient_loop.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/breakpoint_table.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/task_job.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/thread_timing.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/op_listing.h"
#include "engine/output/plot_writer.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace tarvex {

namespace {

constexpr std::wstring_view kStepSteadyNote =
    L"NOTE: Automatic steady state detection conflicts with .STEP\nwhen \"Don't reset T=0 when steady state is "
    L"detected(nodiscard)\"\nis not selected.  Support for this will be added at a later time.\n";

double LoadAtomic(const double& x) { return std::atomic_ref<const double>(x).load(std::memory_order_relaxed); }

// The simulation speed shown by the status line; the memory it keeps belongs to
// the thread that reads the status.
std::wstring SpeedText(CircuitCommonState& g) {
    const double wall =
        std::chrono::duration<double>(std::chrono::system_clock::now() - g.runStartTime).count();
    const double sim = LoadAtomic(g.tranTime);
    const double dw = wall - g.speedWall;
    const double v = dw > 0 ? (sim - g.speedSim) / dw : 0.0;
    std::wstring text = FormatSecondsText((v + g.speedLast) / 2, g.asciiMicro != 0) + L"/s";
    g.speedWall = wall;
    g.speedSim = sim;
    g.speedLast = v;
    return text;
}

template <class T> std::wstring TransientStatusText(SolverGlobals<T>& g, std::uint32_t mode, std::uint32_t steady) {
    const double stop = static_cast<double>(g.tranStopTime);
    const double t = LoadAtomic(g.tranTime);
    const std::wstring time = FormatSecondsText(t, g.asciiMicro != 0);
    if (mode & kTranModeFra) {
        if (stop == 0) return FormatWide(L"Simulation Time = {:s}  Frequency Response Analysis 0% done.", time);
        return FormatWide(L"Simulation Time = {:s}  Frequency Response Analysis {:04.1f}% done. Simulation Speed: {:s}",
                          time, t * 100 / stop, SpeedText(g));
    }
    if (steady != 0) return FormatWide(L"Simulation Time = {:s}  Simulation Speed: {:s}", time, SpeedText(g));
    if (stop == 0) return FormatWide(L"Simulation Time = {:s}  Transient Analysis 0% done.", time);
    const double percent = t * 100 / stop;
    const std::uint32_t iterations = g.niIterCount;
    const std::int32_t fillIns = g.fillIns;
    if (g.defCon != 0) {
        SpeedText(g); // the speed memory moves on during Def Con too
        return FormatWide(L"Simulation Time = {:s}  Transient Analysis {:04.1f}% done. Def Con {:d}  inter={:d} "
                          L"fill-ins: {:d}",
                          time, percent, g.defCon, iterations, fillIns);
    }
    return FormatWide(
        L"Simulation Time = {:s}  Transient Analysis {:04.1f}% done. Simulation Speed: {:s} inter={:d} fill-ins: {:d}",
        time, percent, SpeedText(g), iterations, fillIns);
}

// The .savebias requests due at the transient's operating point: those for no
// analysis or for .op write an operating-point file, those for .tran a
// transient one; a request with a time waits for that time.
template <class T> void ServeOperatingPointBias(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (!g.circuitDeck) return;
    for (SaveBiasRequest& r : g.circuitDeck->saveBiasRequests) {
        if (r.flags & kSaveBiasWritten) continue;
        if (r.analysis != 0 && r.analysis != 3 && r.analysis != 4) continue;
        if ((r.flags & kSaveBiasTimeGiven) && r.time != 0) continue;
        if (!SaveBiasRequestMatches(ckt, r)) continue;
        WriteSaveBias(ckt, r, r.analysis == 4 ? kSaveBiasFromTran : kSaveBiasFromOp);
        r.flags |= kSaveBiasWritten;
    }
}

// An error inside the loop still finishes the plot, so that the points computed
// so far stay readable in the waveform file.
template <class T>
int RunTimeLoop(CKTcircuit<T>* ckt, TRANan<T>& job, DCTranState<T>& s, double stopTime, bool resumed) {
    try {
        return TransientTimeLoop(ckt, s, stopTime, resumed);
    } catch (...) {
        if (RunDesc<T>* plot = job.TRANplot) {
            job.TRANplot = nullptr;
            try {
                EndPlot(plot);
            } catch (...) { // the loop's error is the one to report
            }
        }
        throw;
    }
}

// uic: the state at time 0 is the one the initial conditions give. Charges and
// fluxes are held at the values the start load took from them by a backward
// Euler step shorter than the first step of the run, sources at their
// values at 0; everything else is solved around them. The first step still
// starts from the start load: its states and vectors are kept and come back
// once the point at 0 is written. If that solve fails, the point holds the .ic
// node values.
template <class T> void SolveUicStartState(CKTcircuit<T>* ckt, DCTranState<T>& s, std::uint32_t keep) {
    using R = typename T::Real;
    if (ckt->states[0].size() == ckt->states[1].size())
        std::copy(ckt->states[0].begin(), ckt->states[0].end(), ckt->states[1].begin());
    s.startStates = ckt->states;
    s.startRhs = ckt->rhs;
    s.startRhsOld = ckt->CKTrhsOld;
    s.restoreStartLoad = 1;

    const double runDelta = AsSingle(std::min(ckt->CKTfinalTime / 50, ckt->CKTstep) / 10);
    // The shorter the step, the larger the rounding noise of a charge's current
    // (a charge difference of a few units in its last place over the step): a
    // step that makes it outgrow a device's convergence tolerance is taken ten
    // times longer, up to the run's own first step.
    for (const double fraction : {1e-2, 1e-1, 1.0}) {
        if (ckt->matrix->Size == 0) break;
        ckt->order = 1;
        ckt->CKTdeltaOld.fill(ckt->CKTstepCeiling);
        ckt->CKTdelta = ckt->CKTdeltaOld[0] = std::max(fraction * runDelta, 2 * ckt->CKTdelmin);
        NIcomCof(ckt);
        ckt->mode = keep | MODETRAN | MODEINITTRAN;
        if (NIiter(ckt, static_cast<unsigned>(std::max(ckt->CKTtranMaxIter, 1))) == 0) return;
        ckt->states = s.startStates;
        ckt->rhs = s.startRhs;
        ckt->CKTrhsOld = s.startRhsOld;
    }

    std::fill(ckt->CKTrhsOld.begin(), ckt->CKTrhsOld.end(), R(0));
    for (const CKTnode<T>& node : ckt->CKTnodes)
        if ((node.flags & kNodeIcGiven) && node.number < ckt->CKTrhsOld.size())
            ckt->CKTrhsOld[node.number] = node.ic;
    ckt->rhs = ckt->CKTrhsOld;
}

void RemoveFile(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

} // namespace

template <class T> void RestoreTransientStartLoad(CKTcircuit<T>* ckt, DCTranState<T>& s) {
    if (!s.restoreStartLoad) return;
    s.restoreStartLoad = 0;
    ckt->states = std::move(s.startStates);
    ckt->rhs = std::move(s.startRhs);
    ckt->CKTrhsOld = std::move(s.startRhsOld);
}

std::wstring FormatSeconds(const SolverGlobalsCommon& g, double t) { return FormatSecondsText(t, g.asciiMicro != 0); }

DCTranStateBase::~DCTranStateBase() = default;
template <class T> DCTranState<T>::~DCTranState() = default;

template <class T> void TRANinit(CKTcircuit<T>* ckt, JOB* jobBase) {
    auto* job = dynamic_cast<TRANan<T>*>(jobBase);
    if (!job) RaiseInternalError(0);
    SolverGlobals<T>& g = OwnerOf(ckt);
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();

    ckt->CKTstep = job->TRANstep;
    if (job->TRANmode & kTranModeFra) {
        const double duration = hooks.SPECTfraDuration ? hooks.SPECTfraDuration(ckt) : 0.0;
        if (!(duration > 0)) RaiseTarvexError(L".FRA requires at least one enabled fra device.");
        ckt->CKTfinalTime = job->TRANfinalTime != 0 ? job->TRANfinalTime : duration;
    } else {
        ckt->CKTfinalTime = job->TRANfinalTime;
    }
    ckt->CKTtranMaxStep = job->TRANmaxStep;
    ckt->CKTinitTime = job->TRANinitTime;
    if (ckt->CKTmaxStep != 0 && (job->TRANmaxStep == 0 || job->TRANmaxStep > ckt->CKTmaxStep))
        ckt->CKTtranMaxStep = ckt->CKTmaxStep;

    SteadyStateTranSetup(g, ckt, job->TRANmode);

    ckt->CKTunitFactor = 1.0;
    // fra() places its stimulus on this run's times when it first needs it.
    ckt->CKTfraStimulus.Clear();
    if (ckt->CKTtranMaxStep != 0) {
        ckt->CKTdelmin = ckt->CKTtranMaxStep * 1e-9;
    } else {
        ckt->CKTtranMaxStep = ckt->CKTfinalTime / 1024;
        ckt->CKTdelmin = std::min(ckt->CKTtranMaxStep * 1e-9, 1e-12);
    }
    ckt->mode = job->TRANmode;
    ckt->CKTstepCeiling = ckt->CKTtranMaxStep;
    ckt->CKTtimeScale = ckt->CKTtranMaxStep != 0 ? ckt->CKTtranMaxStep * 1e-3 : ckt->CKTdelmin * 1e6;

    const double s = (ckt->CKTstep > 0 && ckt->CKTstep <= 0.01 * ckt->CKTtranMaxStep) ? ckt->CKTstep
                                                                                      : 0.001 * ckt->CKTtranMaxStep;
    ckt->CKTstep = (s == 0 || s > 1e-7) ? 1e-7 : s;

    const double diodeLimit =
        hooks.DIOminGivenParam ? hooks.DIOminGivenParam(ckt) : std::numeric_limits<double>::infinity();
    ckt->CKTdelmin = std::min({ckt->CKTdelmin, 2.5e-6 * diodeLimit, 1e-18});
}

template <class T> std::uint32_t TRANrun(CKTcircuit<T>* ckt) {
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    SolverGlobals<T>& g = OwnerOf(ckt);
    // A circuit with FRA sources records this run for the FRA post-processing.
    const bool recordFra = hooks.SPECTpresent && hooks.SPECTpresent(ckt);
    if (recordFra) {
        g.fra.runs.emplace_back();
        g.fra.runs.back().sources.max_load_factor(1.0f);
    }
    DCTranState<T> state;
    const int result = DCtran(ckt, state, -1.0);
    if (recordFra && result == 0) {
        FraRun& run = g.fra.runs.back();
        run.times = ckt->CKTfraTimes;
        if (hooks.SPECTcollectFra) hooks.SPECTcollectFra(ckt, run);
    }
    return static_cast<std::uint32_t>(result);
}

// The longest transient. A circuit that stores charge steps about a second at
// most once it has settled (the truncation bound's floor of abstol), while the
// loop's smallest step grows to 1e-15 of the time or more: from about 1e15 s on
// such a run could not go on at all, and a circuit without charge gains nothing
// there.
constexpr double kMaxTranStopTime = 1e15;

template <class T> int DCtran(CKTcircuit<T>* ckt, DCTranState<T>& s, double stopTime) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    TRANan<T>& job = CurrentJobAs<TRANan<T>>(ckt);
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();

    if (stopTime > 0) {
        s.savedFinalTime = ckt->CKTfinalTime;
        ckt->CKTfinalTime = stopTime;
    }
    g.tranStopTime = static_cast<typename T::Real>(ckt->CKTfinalTime);
    g.callBacks->TranStopTime(ckt->CKTfinalTime);
    if (s.needSetup == 0) {
        AddBreakpoint(ckt, ckt->CKTfinalTime);
        return RunTimeLoop(ckt, job, s, stopTime, true);
    }

    // First call: the run is set up.
    g.tranEnding = 0;
    if ((job.TRANmode & (kTranModeSteady | kTranModeStep)) && (g.stepFlags & 1) && !(job.TRANmode & kTranModeNoDiscard))
        RaiseTarvexError(kStepSteadyNote);
    g.tranFirstOutput = 1;
    g.defCon = 0;
    g.StateTime = 0;
    s.savedGmin = ckt->CKTgmin;
    g.tranStartTime = ckt->CKTinitTime;
    // An infinite deck expression reaches the card as 1e308.
    if (std::isnan(static_cast<double>(g.tranStopTime)) || g.tranStopTime >= kMaxTranStopTime)
        RaiseTarvexErrorArgs(L"The .TRAN stop time, {:g}, must be a finite time below {:g}.",
                             static_cast<double>(g.tranStopTime), kMaxTranStopTime);
    if (!(g.tranStopTime > 0))
        RaiseTarvexErrorArgs(L"The .TRAN stop time, {:g}, must be greater than zero.", static_cast<double>(g.tranStopTime));
    // Also without a stop-time override: a start at or after the stop would
    // write no point and still report success.
    if (g.tranStartTime >= static_cast<double>(g.tranStopTime))
        RaiseTarvexErrorArgs(
            L"The .TRAN start time, {:g}, is not chronologically before the end time, {:g}\nNo data would be generated.",
            g.tranStartTime, static_cast<double>(g.tranStopTime));
    std::atomic_ref<double>(g.tranTime).store(0, std::memory_order_relaxed);
    ResetTranCounters(g);
    g.speedWall = g.speedSim = 0;

    if (ckt->CKTeffStop < 0) {
        LogWriteNotice(g, L"Negative values for \"effstop\" are not allowed -- setting to zero.\n");
        ckt->CKTeffStop = 0;
    } else if (ckt->CKTeffStop != 0 && ckt->CKTeffStop < ckt->CKTeffStart) {
        LogWriteNotice(g, L"\"effstop\" must be later than \"effstart\" -- ignoring.\n");
        ckt->CKTeffStop = 0;
    }
    ckt->CKTtranMaxIter = std::clamp(ckt->CKTtranMaxIter, 5, 10);
    ckt->CKTtranStop = 0;
    ckt->CKTtime = 0;
    // A step-load run starts at its first load, its transition already over;
    // with a settle interval the sources' first load-step breakpoint falls at 0.
    ckt->CKTloadStepIndex = 0;
    ckt->CKTloadStepStart = -ckt->CKTloadStepRamp;
    ckt->CKTlastLoadStep = -ckt->CKTloadStepInterval;

    const double traDelay = hooks.TRAminDelay ? hooks.TRAminDelay(ckt) : 1e300;
    const double ltraDelay = hooks.LTRAminDelay ? hooks.LTRAminDelay(ckt) : 1e300;
    ckt->CKTtranMaxStep = std::min(ckt->CKTtranMaxStep, 0.5 * std::min(traDelay, ltraDelay));
    if ((ckt->mode & kTranModeStartup) && ckt->CKTtime < g.startupTime)
        ckt->CKTstepCeiling = std::min(ckt->CKTstepCeiling, 0.001 * g.startupTime);
    ckt->CKTtimePoints.clear();
    ckt->CKTcompactFrom = 0;
    const double cplDelay = hooks.CPLminDelay ? hooks.CPLminDelay(ckt) : 0.0;
    if (cplDelay > 0 && ckt->CKTtranMaxStep > cplDelay) {
        LogWrite(g, FormatWide(L"Reducing max time step to {:g} for the CPL line(s).\n", cplDelay));
        ckt->CKTtranMaxStep = cplDelay;
    }
    const double txlDelay = MinLineDelay(ckt);
    if (txlDelay > 0 && ckt->CKTtranMaxStep > txlDelay) {
        LogWrite(g, FormatWide(L"Reducing max time step to {:g} for the TXL line(s).\n", txlDelay));
        ckt->CKTtranMaxStep = txlDelay;
    }
    s.recordFraTimes = (hooks.SPECTpresent && hooks.SPECTpresent(ckt)) ? 1 : 0;
    s.recordTimePoints = (hooks.LTRApresent && hooks.LTRApresent(ckt)) ? 1 : 0;

    ckt->CKTbreaks.assign(1, 0.0);
    ckt->CKTpassedBreaks.clear();
    if (ckt->CKTinitTime > 0) ckt->CKTbreaks.push_back(ckt->CKTinitTime);
    ckt->CKTbreaks.push_back(ckt->CKTfinalTime);
    if (ckt->CKTminBreak == 0) ckt->CKTminBreak = ckt->CKTfinalTime * 1e-12;
    if (ckt->CKTminBreak < 10 * ckt->CKTdelmin) ckt->CKTminBreak = 10 * ckt->CKTdelmin;

    StatusTextFunctionAssign(g, [] { return std::wstring(L"Initializing waveform file..."); });
    g.callBacks->StatusChanged();
    std::vector<std::wstring> names;
    CKTnames(names, ckt);
    const std::wstring scaleName = LookupHierName(g, L"", L"time");
    {
        CircuitCommonState* shown = &g;
        StatusTextFunctionAssign(g, [shown] {
            if (shown->escapePressed.load() & 1) return std::wstring(L"Proceeding to Gmin stepping...");
            return FormatWide(L"Finding initial operating point.  Newton-Raphson iterations: {:d} fill-ins: {:d}",
                              shown->niIterCount, shown->fillIns);
        });
    }
    g.callBacks->StatusChanged();

    // The initial operating point, or its skip.
    ckt->CKTtime = ckt->CKTtimeOld = ckt->CKTdelta = 0;
    ckt->CKTbreak = 1;
    const std::uint32_t keep = ckt->mode & kTranKeptModeBits;
    if (!(ckt->mode & MODEUIC)) {
        g.skipAllowed.store(1);
        int r = 0;
        try {
            r = CKTop(ckt, keep | MODETRANOP | MODEINITJCT, keep | MODETRANOP | MODEINITFLOAT, ckt->CKTdcMaxIter);
        } catch (...) {
            g.skipAllowed.store(0);
            throw;
        }
        ckt->nodesetConductance = 0;
        g.skipAllowed.store(0);
        if (r == 0) {
            if ((g.stepFlags & 3) != 1) WriteOperatingPointRaw(ckt);
            ServeOperatingPointBias(ckt);
        } else {
            s.skipFirstOutput = 1;
            LogWrite(g, L"Trouble finding operating point....skipping operating point for Transient analysis.\n");
            CKTzeroState(ckt);
            RemoveStaleOpRaw(g.rawPath);
            if (g.cancelRequested.load() & 1) {
                RemoveFile(g.rawPath);
                StatusTextFunctionAssign(g, {});
                return 12;
            }
        }
    } else {
        if (hooks.ASRCmaxTerms) hooks.ASRCmaxTerms(ckt);
        // The start load is the first pass of a transient operating point with
        // initial conditions, so that every device sets its junctions and charges
        // from its own initial conditions, as it would there.
        ckt->mode = keep | MODETRANOP | MODEINITJCT;
        CKTload(ckt);
        LogWrite(g, L"Per .tran options, skipping operating point for transient analysis.\n");
        RemoveStaleOpRaw(g.rawPath);
        SolveUicStartState(ckt, s, keep);
    }

    // The time steps search their best thread counts afresh: the operating point's
    // passes said nothing about them.
    InitAllTimings(g.threadTimings, g.solverThreads);

    // The plot and the start values of the integration.
    g.passThreads[1] = 0;
    g.passThreadCount[2] = 0;
    RunDesc<T>* plot = BeginPlot(ckt, job.name, scaleName, names, kPlotReal | kPlotForward, true);
    std::vector<std::wstring>().swap(names); // the plot holds its own copies: a large circuit's list goes now
    job.TRANplot = plot;
    plot->stopTimeOverride = stopTime > 0;
    {
        SolverGlobals<T>* shown = &g;
        const std::uint32_t mode = ckt->mode;
        const std::uint32_t steady = ckt->CKTsteadyKinds;
        StatusTextFunctionAssign(g, [shown, mode, steady] { return TransientStatusText(*shown, mode, steady); });
    }
    ckt->iterationCounts[2] += 1;
    ckt->order = 1;
    ckt->CKTdeltaOld.fill(ckt->CKTstepCeiling);
    ckt->CKTdelta = AsSingle(std::min(ckt->CKTfinalTime / 50, ckt->CKTstep) / 10);
    ckt->CKTsaveDelta = ckt->CKTfinalTime / 50;
    ckt->mode = keep | MODETRAN | MODEINITTRAN;
    ckt->CKTag[0] = ckt->CKTag[1] = 0;
    if (ckt->states[0].size() == ckt->states[1].size())
        std::copy(ckt->states[0].begin(), ckt->states[0].end(), ckt->states[1].begin());
    s.iterAtStart = static_cast<std::uint32_t>(ckt->iterationCounts[0]);
    s.needSetup = 0;
    return RunTimeLoop(ckt, job, s, stopTime, false);
}

#define TARVEX_TRANSIENT(T)                                                                                  \
    template class DCTranState<T>;                                                                           \
    template void TRANinit(CKTcircuit<T>*, JOB*);                                                            \
    template std::uint32_t TRANrun(CKTcircuit<T>*);                                                          \
    template int DCtran(CKTcircuit<T>*, DCTranState<T>&, double);                                            \
    template void RestoreTransientStartLoad(CKTcircuit<T>*, DCTranState<T>&);
TARVEX_TRANSIENT(solver_traits::Binary64T)
TARVEX_TRANSIENT(solver_traits::Binary80T)
#undef TARVEX_TRANSIENT

} // namespace tarvex
