// The AC analysis: the operating point when a device needs one, one small-signal
// load so that every device keeps its linearised values, the operating point as
// its own plot beside the waveform file, then the complex solve at each frequency
// of the job's list.
#include "engine/analysis/ac_analysis.h"

#include "engine/analysis/ac_load.h"
#include "engine/analysis/ac_solve.h"
#include "engine/analysis/analysis_job_queries.h"
#include "engine/analysis/current_job.h"
#include "engine/analysis/net_analysis.h"
#include "engine/analysis/operating_point.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/task_job.h"
#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/op_listing.h"
#include "engine/output/plot_writer.h"
#include "engine/sparse/complex_pairs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tarvex {

namespace {

constexpr std::wstring_view kNoStimulusNotice =
    L"No AC stimulus found:\n     Set the value of a current or voltage source to \"AC 1.\"\n     to make it "
    L"behave as a signal generator for AC analysis.\n";

// The device hooks are optional, so each pointer is tested before its call; a null hook counts as
// no stimulus of that kind, and the first hit ends the search. ACan uses the answer only to log a
// notice: a sweep without a stimulus still runs.
template <class T> bool HasAcStimulus(CKTcircuit<T>* ckt) {
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    if (hooks.VSRChasAC && hooks.VSRChasAC(ckt)) return true;
    if (hooks.ISRChasACStimulus && hooks.ISRChasACStimulus(ckt)) return true;
    return SPECTacStimulusPresent(ckt);
}

// A failing point leaves the points written so far readable: the plot is
// finished before the error goes on.
template <class T> int FrequencyLoop(CKTcircuit<T>* ckt, ACAN<T>& job, RunDesc<T>* plot, AcProgress& progress) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const std::uint32_t uic = ckt->mode & MODEUIC;
    // The netPorts test must come first: NETports(g) is evaluated only when it is set. Port
    // statements also rule out solving in pairs, since the two-port solve has to come before the
    // main solve at each single frequency.
    const bool twoPort = g.netPorts && !NETports(g).empty();
    const auto count = static_cast<std::int64_t>(job.ACfreqList.size());
    const AcSweepScope<T> sweep(*ckt);
    // Two points at a time where their loads allow; the last point is always
    // solved alone, so the matrix ends the sweep as the one-point solve leaves it.
    const bool pairs = !twoPort && AcLoadsMayRunAhead(*ckt);
    ComplexPairSolver pair;
    const std::function<void()> load = [ckt] { CKTacLoad(*ckt); };
    // Writes the pair's point k, which is the sweep's next point.
    bool cancelled = false;
    // Takes the frequency from the job's index, not from its argument, and advances the index only
    // after the dump, which is handed the job as well. Returning false on a cancel asks the pair
    // solver to go no further; the flag tells the outer loop why.
    const std::function<bool(int)> finish = [&](int) {
        const double fk = job.ACfreqList[static_cast<std::size_t>(job.ACpointIndex)];
        progress.index.store(job.ACpointIndex, std::memory_order_relaxed);
        progress.frequency.store(fk, std::memory_order_relaxed);
        CKTacDump(&job, ckt, plot, fk);
        ++job.ACpointIndex;
        cancelled = (g.cancelRequested.load() & 1) != 0;
        return !cancelled;
    };
    // No increment here: finish advances the index for points solved in pairs, the end of the body
    // for points solved alone.
    for (job.ACpointIndex = 0; job.ACpointIndex < count;) {
        const double f = job.ACfreqList[static_cast<std::size_t>(job.ACpointIndex)];
        progress.index.store(job.ACpointIndex, std::memory_order_relaxed);
        progress.frequency.store(f, std::memory_order_relaxed);
        ckt->CKTomega = kTwoPi * f;
        ckt->mode = uic | MODEAC;
        // With 5 points the pairs are 0-1 and 2-3, and point 4 goes alone. With 4 points, 0-1 is a
        // pair, but at index 2 the test 4 < 4 fails, so 2 and 3 are solved one by one.
        if (pairs && job.ACpointIndex + 2 < count) {
            const double next = job.ACfreqList[static_cast<std::size_t>(job.ACpointIndex) + 1];
            if (NIacIterPair(*ckt, pair, {kTwoPi * f, kTwoPi * next}, load, finish)) {
                if (cancelled) break;
                continue;
            }
            // The pair was not taken, so this point goes through the one-point solve below. The
            // pair attempt was given the circuit and both frequencies, so the angular frequency is
            // set again for this point.
            ckt->CKTomega = kTwoPi * f;
        }
        // The .net statements solve their two-ports at this frequency first.
        if (twoPort) {
            NetAnalysisSolve(ckt);
            NETresultValues(plot->netValues, g);
        }
        // A failing point returns before its dump, with the index still on it. A cancel, tested
        // after the dump, leaves the loop with code 0 instead, so ACan finishes it like a full
        // sweep.
        if (const int code = NIacIter(*ckt); code != 0) return code;
        CKTacDump(&job, ckt, plot, f);
        ++job.ACpointIndex;
        if (g.cancelRequested.load() & 1) break;
    }
    return 0;
}

} // namespace

// Zero is caught first, or it would print as "0 aHz". The band is chosen from the unrounded value
// and {:g} keeps six significant digits: 1500 gives "1.5 KHz", while 999999.9 is still below 1e6
// and gives "1000 KHz".
std::wstring FormatFrequency(bool asciiMicro, double f) {
    if (f == 0) return L"<DC>";
    if (f < 1e-15) return FormatWide(L"{:g} aHz", f * 1e18);
    if (f < 1e-12) return FormatWide(L"{:g} fHz", f * 1e15);
    if (f < 1e-9) return FormatWide(L"{:g} pHz", f * 1e12);
    if (f < 1e-6) return FormatWide(L"{:g} nHz", f * 1e9);
    if (f < 0.001) return FormatWide(asciiMicro ? L"{:g} uHz" : L"{:g} \u00B5Hz", f * 1e6);
    if (f < 1) return FormatWide(L"{:g} mHz", f * 1000);
    if (f < 1000) return FormatWide(L"{:g} Hz", f);
    if (f < 1e6) return FormatWide(L"{:g} KHz", f * 0.001);
    if (f < 1e9) return FormatWide(L"{:g} MHz", f * 1e-6);
    if (f < 1e12) return FormatWide(L"{:g} GHz", f * 1e-9);
    if (f < 1e15) return FormatWide(L"{:g} THz", f * 1e-12);
    if (f < 1e18) return FormatWide(L"{:g} PHz", f * 1e-15);
    return FormatWide(L"{:g} EHz", f * 1e-18);
}

// The index is that of the point in work, so the text starts at 0.0% and stops short of 100: the
// last of 200 points shows 199 * 100 / 200 = 99.5%. A count of zero gives 0% instead of a division
// by zero. Index and frequency are separate relaxed loads and may briefly belong to neighbouring
// points.
std::wstring ACstatusText(const AcProgress& progress, bool asciiMicro) {
    const auto count = progress.count.load(std::memory_order_relaxed);
    const double percent =
        count > 0 ? static_cast<double>(progress.index.load(std::memory_order_relaxed)) * 100.0 /
                        static_cast<double>(count)
                  : 0.0;
    return FormatWide(L"Frequency = {:s}  {:4.1f}% done",
                      FormatFrequency(asciiMicro, progress.frequency.load(std::memory_order_relaxed)), percent);
}

// `solved` says whether the devices needed the operating point. When it is false, the
// operating-point plot is removed, so one from an earlier run does not stay beside the new
// waveforms.
template <class T> void WriteSmallSignalOperatingPoint(CKTcircuit<T>* ckt, bool solved) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    WriteOperatingPointBiasFiles(ckt);
    // Only the low two bits count: when they equal 1 the operating-point plot is neither written
    // nor removed; 0, 2 and 3 go on. The bias files above are handled in every case.
    if ((g.stepFlags & 3) != 1) {
        if (solved)
            WriteOperatingPointRaw(ckt);
        else
            RemoveStaleOpRaw(g.rawPath);
    }
}

template <class T> std::uint32_t ACan(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    ACAN<T>& job = CurrentJobAs<ACAN<T>>(ckt);

    // One solver thread for the loads; the load and truncation worker counts of
    // an earlier analysis start over.
    g.threads = 1;
    g.passThreads[1] = 0;
    g.passThreadCount[2] = 0;

    if (!HasAcStimulus(ckt)) LogWriteNotice(g, std::wstring(kNoStimulusNotice));

    // Shared with the status function installed below, which holds its own reference and may
    // therefore outlive this call. The count is stored before that function can read it.
    auto progress = std::make_shared<AcProgress>();
    progress->count.store(static_cast<std::int64_t>(job.ACfreqList.size()), std::memory_order_relaxed);
    {
        const bool ascii = g.asciiMicro != 0;
        StatusTextFunctionAssign(g, [progress, ascii] { return ACstatusText(*progress, ascii); });
    }
    g.callBacks->StatusChanged();

    const bool needsOp = CKTneedsOP(ckt);
    const std::uint32_t uic = ckt->mode & MODEUIC;
    // The point is also solved when only bias files are due. needsOp then stays false, and
    // WriteSmallSignalOperatingPoint writes those files but no operating-point plot.
    if (needsOp || OperatingPointBiasFilesDue(ckt)) {
        const int r = CKTop(ckt, uic | MODEDCOP | MODEINITJCT, uic | MODEDCOP | MODEINITFLOAT, ckt->CKTdcMaxIter);
        // Cleared before the result is tested, so it is zero both for the small-signal load below
        // and when the failure is raised.
        ckt->nodesetConductance = 0;
        if (r != 0) RaiseTarvexError(L"Failed to find DC operating point for AC analysis.");
    }
    // Assigning the mode drops all its other bits, so the saved MODEUIC bit is put back in;
    // FrequencyLoop reads it from here again.
    ckt->mode = uic | MODEDCOP | MODEINITSMSIG;
    CKTload(ckt);

    WriteSmallSignalOperatingPoint(ckt, needsOp);

    std::vector<std::wstring> names;
    CKTnamesAC(names, ckt);
    const std::wstring scaleName = LookupHierName(g, L"", L"frequency");
    // Begun outside the try block, so the handlers below always have a plot to end.
    RunDesc<T>* plot = BeginPlot(ckt, job.name, scaleName, names, job.ACplotFlags | kPlotComplex | kPlotForward, true);

    int code = 0;
    try {
        code = FrequencyLoop(ckt, job, plot, *progress);
    } catch (...) {
        // An exception from EndPlot is swallowed here, so the bare throw below passes on the
        // loop's own.
        try {
            EndPlot(plot);
        } catch (...) { // the loop's error is the one to report
        }
        throw;
    }
    if (code != 0) {
        // The points solved so far stay in the file; the list stays with the job.
        EndPlot(plot);
        return static_cast<std::uint32_t>(code);
    }
    EndPlot(plot);
    // The swap frees the list's memory, which clear() would keep. The job's frequencies are gone
    // after this and must be filled in again before it can sweep once more.
    std::vector<double>().swap(job.ACfreqList);
    return 0;
}

// The template bodies live in this source file, so other files can link only to the solver types
// instantiated here; a new type needs its own line below.
#define TARVEX_AC_ANALYSIS(T)                                                                                \
    template void WriteSmallSignalOperatingPoint(CKTcircuit<T>*, bool);                                      \
    template std::uint32_t ACan(CKTcircuit<T>*);
TARVEX_AC_ANALYSIS(solver_traits::Binary64T)
TARVEX_AC_ANALYSIS(solver_traits::Binary80T)
#undef TARVEX_AC_ANALYSIS

} // namespace tarvex
