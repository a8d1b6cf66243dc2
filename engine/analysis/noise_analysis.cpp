// The noise analysis. Per frequency: one AC solve for the gain from the input
// source to the output, then, with the same factors, one solve of the
// transposed system for a unit current at the output, which gives the transfer
// from every node pair to the output at once; each device's noise operation
// turns that into the densities of its noise sources.
#include "engine/analysis/noise_analysis.h"

#include "engine/analysis/ac_analysis.h"
#include "engine/analysis/ac_load.h"
#include "engine/analysis/ac_solve.h"
#include "engine/analysis/current_job.h"
#include "engine/analysis/operating_point.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/noise_data.h"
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
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/engine_small_routines.h"
#include "engine/output/plot_writer.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// The unit is per root hertz because NoiseOutput writes square roots of the summed densities.
constexpr std::wstring_view kNoisePlotName = L"Noise Spectral Density - (V/Hz\u00BD or A/Hz\u00BD)";

// A hook that no device module has filled in is null and counts as "no".
template <class T> bool Ask(bool (*hook)(CKTcircuit<T>*), CKTcircuit<T>* ckt) { return hook && hook(ckt); }

// Only the input source drives the gain solve: every source loses its AC
// specification and the input gets magnitude 1, phase 0.
template <class T> void SelectInputSource(CKTcircuit<T>* ckt, const std::wstring& name) {
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    DeviceTable<T>& devices = CircuitDevices(ckt);
    // Voltage sources are searched first, so a current source is considered only when no voltage
    // source has the name.
    InstanceHandle source = devices.FindInstance(name.c_str(), name.size(), kVoltageSourceType);
    void (*setUnit)(GENinstance*) = hooks.VSRCsetUnitAC;
    if (source == kNoInstance) {
        source = devices.FindInstance(name.c_str(), name.size(), kCurrentSourceType);
        setUnit = hooks.ISRCsetUnitAC;
    }
    // The check comes before the clearing below, so an unknown name raises the error with every
    // source's AC specification still intact.
    if (source == kNoInstance || !setUnit) {
        std::wstring shown;
        HierVarNameCap(shown, name);
        RaiseTarvexErrorStr(L"Noise input source {:s} not in circuit.", shown);
    }
    // Clearing has to precede setUnit, or the unit magnitude just given to the input would be
    // wiped with the rest.
    if (hooks.VSRCclearAC) hooks.VSRCclearAC(ckt);
    if (hooks.ISRCclearAC) hooks.ISRCclearAC(ckt);
    setUnit(devices.InstanceAt(source));
}

// Walks the devices in the same order for naming (operation 1) and computing (operation 2). The
// values of a point line up with the plot's names only while both walks visit the same devices in
// the same order. What the devices add to sum is the total that NoiseOutput turns into "onoise"
// and "inoise".
template <class T> void CallDeviceNoise(CKTcircuit<T>* ckt, int operation, Ndata* data, RealOf<T>& sum) {
    RegistryState<T>& g = CircuitSolverState(ckt);
    const auto& table = DeviceDescriptorTable<T>();
    for (const DeviceGather<T>& group : g.allDeviceGathers) {
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(group.type)];
        // Types without a descriptor or without a noise operation contribute neither names nor
        // values.
        if (!d || !d->noise) continue;
        for (const DevicePair& pair : group.pairs) d->noise(operation, pair.model, pair.instance, ckt, data, &sum);
    }
}

// A failing point leaves the points written so far readable: the plot is
// finished before the error goes on.
template <class T>
int FrequencyLoop(CKTcircuit<T>* ckt, NOISEAN<T>& job, Ndata& data, RunDesc<T>* plot, AcProgress& progress) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    // The mode word is rebuilt at every point, so the UIC bit is saved here to survive that.
    const std::uint32_t uic = ckt->mode & MODEUIC;
    const std::uint32_t out = job.Noutput->number;
    const std::uint32_t ref = job.NoutputRef->number;
    const auto count = static_cast<std::int64_t>(job.NfreqList.size());
    const AcSweepScope<T> sweep(*ckt);
    // The index lives in the job and advances only after a point is written, so after a failure it
    // still names the failing frequency.
    for (job.NpointIndex = 0; job.NpointIndex < count;) {
        const double f = job.NfreqList[static_cast<std::size_t>(job.NpointIndex)];
        progress.index.store(job.NpointIndex, std::memory_order_relaxed);
        progress.frequency.store(f, std::memory_order_relaxed);
        data.freq = f;
        ckt->CKTomega = kTwoPi * f;
        ckt->mode = uic | MODEAC;
        // A matrix failure leaves before anything is written for this point; NOISEan then closes
        // the plot and passes the code on.
        if (const int code = NIacIter(*ckt); code != 0) return code;

        // The output is the difference between two nodes, taken separately for the real and
        // imaginary parts. With a unit input it is the gain itself: re = 3 and im = 4 give
        // gainSquared = 25, GainSqInv = 0.04 and a plotted gain of 5.
        const double re = static_cast<double>(ckt->CKTrhsOld[out] - ckt->CKTrhsOld[ref]);
        const double im = static_cast<double>(ckt->CKTirhsOld[out] - ckt->CKTirhsOld[ref]);
        const double gainSquared = re * re + im * im;
        data.GainSqInv = 1.0 / gainSquared;
        data.outpVector[0] = std::sqrt(gainSquared);
        // Slot 0 holds the gain, so this point's noise values start at slot 1, matching "gain" as
        // the first name.
        data.outNumber = 1;

        NoiseUnitExcitationSolve(ckt, out, ref);
        NoiseOutput(ckt, 2, &data, plot);
        ++job.NpointIndex;
        // Tested after the point is written, so a halt keeps the current point whole; the loop
        // then returns 0 like a completed sweep.
        if (g.cancelRequested.load() & 1) break;
    }
    return 0;
}

} // namespace

template <class T> void NoiseOutput(CKTcircuit<T>* ckt, int operation, Ndata* data, RunDesc<T>* plot) {
    // Closing needs no device calls. Swapping with empty vectors releases their storage, which
    // clear() need not do.
    if (operation == 3) {
        EndPlot(plot);
        std::vector<std::wstring>().swap(data->namelist);
        std::vector<double>().swap(data->outpVector);
        return;
    }
    RealOf<T> sum = 0;
    CallDeviceNoise(ckt, operation, data, sum);
    // "onoise" and "inoise" must follow the device names, because operation 2 appends the two
    // totals after the device values. The resize gives each name its slot, "gain" included, and
    // must have happened before FrequencyLoop writes slot 0.
    if (operation == 1) {
        SolverGlobals<T>& g = OwnerOf(ckt);
        data->namelist.push_back(LookupHierName(g, L"", L"onoise"));
        data->namelist.push_back(LookupHierName(g, L"", L"inoise"));
        data->outpVector.resize(data->namelist.size());
        return;
    }
    // The sum is a squared density, so the root comes last. Dividing by the squared gain refers it
    // to the input: a total of 1e-16 with GainSqInv = 0.04 gives onoise 1e-8 and inoise 2e-9,
    // which is onoise over the gain of 5.
    const double total = static_cast<double>(sum);
    AppendNoiseOutput(data, std::sqrt(total));
    AppendNoiseOutput(data, std::sqrt(total * data->GainSqInv));
    WritePlotPoint(plot, data->outpVector, data->freq);
}

template <class T> std::uint32_t NOISEan(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    NOISEAN<T>& job = CurrentJobAs<NOISEAN<T>>(ckt);
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();

    // One solver thread for the loads; the load and truncation worker counts of
    // an earlier analysis start over.
    g.threads = 1;
    g.passThreads[1] = 0;
    g.passThreadCount[2] = 0;

    if (Ask(hooks.LTRAlossyPresent, ckt))
        LogWriteNotice(g, std::wstring(L"Note: thermal noise of lossy transmissions lines is ignored.\n"));
    // Both nodes are dereferenced from here on, so a missing one has to stop the run now.
    if (!job.Noutput || !job.NoutputRef) RaiseTarvexError(L"Syntax error in .NOISE command.");
    // Node number 0 is ground and is recorded as an empty name.
    g.noiseOutputName = job.Noutput->number != 0 ? job.Noutput->name : std::wstring();
    g.noiseOutputRefName = job.NoutputRef->number != 0 ? job.NoutputRef->name : std::wstring();

    // Shared ownership, because the status function installed below keeps its own reference and
    // may outlive this call.
    auto progress = std::make_shared<AcProgress>();
    progress->count.store(static_cast<std::int64_t>(job.NfreqList.size()), std::memory_order_relaxed);
    SelectInputSource(ckt, job.Ninput);

    const bool needsOp = CKTneedsOP(ckt);
    const std::uint32_t uic = ckt->mode & MODEUIC;
    if (needsOp || Ask(hooks.RESnoiseNeedsOP, ckt) || OperatingPointBiasFilesDue(ckt)) {
        const int r = CKTop(ckt, uic | MODEDCOP | MODEINITJCT, uic | MODEDCOP | MODEINITFLOAT, ckt->CKTdcMaxIter);
        // Reset before the result is examined, so a failed operating point does not leave the
        // node-set conductance switched on either.
        ckt->nodesetConductance = 0;
        if (r != 0) return static_cast<std::uint32_t>(r);
    }
    {
        const bool ascii = g.asciiMicro != 0;
        StatusTextFunctionAssign(g, [progress, ascii] { return ACstatusText(*progress, ascii); });
    }
    g.callBacks->StatusChanged();

    // The small-signal load works from the solution found above, and the resistors' noise currents
    // are stored only after it.
    ckt->mode = uic | MODEDCOP | MODEINITSMSIG;
    CKTload(ckt);
    if (hooks.RESstoreNoiseCurrent) hooks.RESstoreNoiseCurrent(ckt);

    WriteSmallSignalOperatingPoint(ckt, needsOp);

    Ndata data;
    data.freq = job.NstartFreq;
    const std::wstring scaleName = LookupHierName(g, L"", L"frequency");
    // "gain" goes in ahead of the names collected by operation 1, and the plot can be opened only
    // once the list is complete.
    data.namelist.push_back(LookupHierName(g, L"", L"gain"));
    NoiseOutput<T>(ckt, 1, &data, nullptr);

    RunDesc<T>* plot =
        BeginPlot(ckt, kNoisePlotName, scaleName, data.namelist, job.NplotFlags | kPlotReal | kPlotForward, true);
    data.NplotPtr = plot;

    int code = 0;
    try {
        code = FrequencyLoop(ckt, job, data, plot, *progress);
    } catch (...) {
        try {
            EndPlot(plot);
        } catch (...) { // the loop's error is the one to report
        }
        throw;
    }
    // Reached for a nonzero code too, so the plot is closed before the code is returned.
    NoiseOutput(ckt, 3, &data, plot);
    if (code != 0) return static_cast<std::uint32_t>(code);
    // The frequency list is released only on success; a failed run leaves it in the job.
    std::vector<double>().swap(job.NfreqList);
    return 0;
}

// The template bodies are visible only in this source file, so each solver number type needs its
// explicit instantiation here to link.
#define TARVEX_NOISE_ANALYSIS(T)                                                                             \
    template std::uint32_t NOISEan(CKTcircuit<T>*);                                                          \
    template void NoiseOutput(CKTcircuit<T>*, int, Ndata*, RunDesc<T>*);
TARVEX_NOISE_ANALYSIS(solver_traits::Binary64T)
TARVEX_NOISE_ANALYSIS(solver_traits::Binary80T)
#undef TARVEX_NOISE_ANALYSIS

} // namespace tarvex
