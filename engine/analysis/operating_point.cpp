// The DC operating point. The strategies are tried in order until one succeeds:
// inspection (nothing drives the circuit: the all-zero solution), the direct
// Newton iteration from the initial guess with the node sets released afterwards,
// then the fallbacks. The caller's status text is taken out for the whole call and
// always put back; every return after the start goes through CKTopRestore.
#include "engine/analysis/operating_point.h"

#include "engine/analysis/newton_iteration.h"
#include "engine/analysis/op_stepping.h"
#include "engine/analysis/pseudo_transient.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/op_listing.h"
#include "engine/output/plot_writer.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

constexpr const wchar_t* kInspectionText = L".OP point found by inspection.\n";
constexpr const wchar_t* kNewtonSkippedText = L"Direct Newton iteration for .op point skipped.\n";
constexpr const wchar_t* kNewtonSucceededText = L"Direct Newton iteration for .op point succeeded.\n";
constexpr const wchar_t* kNewtonFailedText =
    L"Direct Newton iteration failed to find .op point.  (Use \".option noopiter\" to skip.)\n";
constexpr const wchar_t* kGminSkippedText = L"Gmin stepping method for .op point skipped.\n";
constexpr const wchar_t* kPseudoTranFailedText =
    L"Pseudo Transient failed in finding the operating point at {:s}.\n";

// An iteration limit below this is raised to it.
constexpr int kLeastIterations = 50;

// Entries 0 .. matrix size of a vector (fewer when it is shorter).
template <class R> void ZeroUpToSize(std::vector<R>& v, std::int32_t size) {
    const std::size_t n = std::min(v.size(), static_cast<std::size_t>(std::max(size, 0)) + 1);
    std::fill(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), R(0));
}

// The all-zero solution, as inspection reports it.
template <class T> void ZeroSolution(CKTcircuit<T>* ckt) {
    for (auto* v : {&ckt->rhs, &ckt->CKTrhsOld, &ckt->CKTirhs, &ckt->CKTirhsOld})
        std::fill(v->begin(), v->end(), RealOf<T>(0));
}

// The direct Newton iteration from the initial guess with the node sets imposed,
// released afterwards. 0 when it found the operating point.
template <class T> int DirectNewton(OperatingPointCall<T>& call) {
    CKTcircuit<T>* ckt = call.ckt;
    SolverGlobals<T>& g = call.g;
    const CircuitCommonState* shown = &g;
    ShowStatusText(g, [shown] { return DirectNewtonStatusText(*shown); });

    g.tolerateSingular = 1;
    g.singularSeen = 0;
    g.fillinLimit = 2 * ckt->matrix->Size;
    g.dumpIterations = 1;
    ckt->nodesetConductance = 1.0;

    int r = NIiter(ckt, call.iterations);
    if (r == 0 && HasNodesets(ckt)) r = RampDownNodeSetCond(ckt, static_cast<int>(call.iterations));

    ckt->nodesetConductance = 0;
    g.dumpIterations = 0;
    g.fillinLimit = 2147483647;
    if (g.singularSeen) CKTzeroState(ckt);
    g.tolerateSingular = 0;
    g.singularSeen = 0;

    if (g.debugOp) {
        // The plot of the iterations ends here with the run, the outcome as its message.
        if (g.debugPlot) EndPlot(static_cast<RunDesc<T>*>(g.debugPlot));
        g.debugPlot = nullptr;
        RaiseTarvexErrorStr(L"{:s}", std::wstring_view(r == 0 ? kNewtonSucceededText : kNewtonFailedText));
    }
    if (r != 0) {
        LogWrite(g, kNewtonFailedText);
        spStripFills(*ckt->matrix);
    } else {
        LogWrite(g, kNewtonSucceededText);
        ckt->CKTniState |= NISHOULDREORDER;
    }
    StatusTextFunctionAssign(g, call.savedProducer);
    return r;
}

// Every instance may be switched on from here: the fallbacks never keep a device off.
template <class T> void ClearOffFlags(CKTcircuit<T>* ckt) {
    for (void (*clearOff)(CKTcircuit<T>*) : DeviceHooks<T>().clearOff)
        if (clearOff) clearOff(ckt);
}

// The last stage: the pseudo-transient, from a zero state with the settings of
// the stepping stages undone and the node sets imposed again.
template <class T> int PseudoTransientStage(OperatingPointCall<T>& call) {
    CKTcircuit<T>* ckt = call.ckt;
    SolverGlobals<T>& g = call.g;
    g.escapePressed.store(0);
    CKTzeroState(ckt);
    g.srcStepMethod = 1;
    if (ckt->CKTptranTau <= 0) {
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 9;
    }
    CKTopRestore(ckt, call.savedBypass, call.savedProducer);
    ckt->nodesetConductance = 1.0;

    const PseudoTranSaved saved = PseudoTranSetup(ckt);
    int r = kPseudoTranFailed;
    try {
        r = PseudoTran(ckt);
    } catch (...) {
        PseudoTranRestore(ckt, saved);
        ckt->nodesetConductance = 0;
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        throw;
    }
    const std::wstring at = PseudoTimeText(ckt->CKTtime);
    int result = 9;
    if (r == kPseudoTranConverged) {
        if (HasNodesets(ckt) && RampDownNodeSetCond(ckt, static_cast<int>(call.iterations)) != 0) {
            LogWrite(g, FormatWide(kPseudoTranFailedText, at));
            result = 1;
        } else {
            LogWrite(g, FormatWide(L"Pseudo Transient succeeded in finding the operating point at {:s}.\n", at));
            result = 0;
        }
    } else if (r == kPseudoTranTimeLimit) {
        LogWrite(g, FormatWide(L"Pseudo transient terminated at {:s}, solution accepted ready or not!\n", at));
        result = 0;
    } else {
        LogWrite(g, FormatWide(kPseudoTranFailedText, at));
    }
    PseudoTranRestore(ckt, saved);
    ckt->nodesetConductance = 0;
    CKTopRestore(ckt, call.savedBypass, call.savedProducer);
    return result;
}

// The strategies after the direct Newton iteration, each tried when the one
// before did not find the operating point.
template <class T> int FallbackStrategies(OperatingPointCall<T>& call) {
    call.iterations *= 2;
    if (call.ckt->CKTnumGminSteps != 0) {
        const int r = GminStepping(call);
        if (r != kOpNextStage) return r;
    } else {
        LogWrite(call.g, kGminSkippedText);
    }
    const int r = SourceStepping(call);
    if (r != kOpNextStage) return r;
    return PseudoTransientStage(call);
}

} // namespace

std::wstring DirectNewtonStatusText(const CircuitCommonState& g) {
    return FormatWide(L"Doing Newton-Raphson iteration {:d} for the DC solution.  fill-ins: {:d}",
                      g.niIterCount, g.fillIns);
}

std::wstring NodesetReleaseStatusText(const CircuitCommonState& g) {
    return FormatWide(L"Releasing NodeSets: conductivity={:g}({:g})", g.nodesetCondShown,
                      g.nodesetRatioShown);
}

template <class T> int CKTop(CKTcircuit<T>* ckt, unsigned firstMode, unsigned continueMode, int iterlim) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
    if (hooks.ASRCmaxTerms) hooks.ASRCmaxTerms(ckt);

    g.opGmin = ckt->CKTgmin;
    g.opGminSqrt = std::sqrt(ckt->CKTgmin);
    g.dumpIterations = 0;
    g.reorderEachIter = 1;

    OperatingPointCall<T> call{ckt,
                               g,
                               ExchangeStatusText(g, StatusProducer{}),
                               ckt->CKTbypass,
                               static_cast<unsigned>(std::max(iterlim, kLeastIterations)),
                               firstMode,
                               continueMode};
    ckt->CKTbypass = 0;
    ckt->mode = firstMode;

    if (!ckt->analysisName.starts_with(L".tf") && InspectLinearCircuit(ckt)) {
        LoadAtZeroSolution(ckt, MODESTARTUP);
        LogWrite(g, kInspectionText);
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 0;
    }

    if (ckt->CKToptFlags & kCktNoOpIter) {
        LogWrite(g, kNewtonSkippedText);
    } else if (DirectNewton(call) == 0) {
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 0;
    }

    if (g.cancelRequested.load() & 1) {
        CKTopRestore(ckt, call.savedBypass, call.savedProducer);
        return 12;
    }
    ClearOffFlags(ckt);
    return FallbackStrategies(call);
}

template <class T> std::uint32_t OPan(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    std::vector<std::wstring> names;
    CKTnames(names, ckt);
    // The load thread count of option threads2 and the truncation-error worker
    // count start over: an earlier analysis of the run may have left them.
    g.passThreads[1] = 0;
    g.passThreadCount[2] = 0;

    const bool debugop = g.debugOp != 0;
    const std::wstring sweepName = debugop ? LookupHierName(g, L"", kIterationVectorName) : std::wstring();
    RunDesc<T>* plot = BeginPlot(ckt, ckt->analysisName, sweepName, names, debugop ? 1u + 4u : 1u, true);
    std::vector<std::wstring>().swap(names); // the plot holds its own copies: a large circuit's list goes now
    RemoveStaleOpRaw(g.rawPath);
    g.debugPlot = debugop ? plot : nullptr;

    // A failed or stopped operating point still ends its plot (with no point), once.
    auto endUnfinished = [&] {
        if (debugop) {
            if (!g.debugPlot) return;
            g.debugPlot = nullptr;
        }
        EndPlot(plot);
    };
    const std::uint32_t uic = ckt->mode & MODEUIC;
    int code = 0;
    try {
        code = CKTop(ckt, uic | MODEDCOP | MODEINITJCT, uic | MODEDCOP | MODEINITFLOAT, ckt->CKTdcMaxIter);
    } catch (...) {
        try {
            endUnfinished();
        } catch (...) { // the error of the operating point is the one to report
        }
        throw;
    }
    if (code != 0) {
        endUnfinished();
        return static_cast<std::uint32_t>(code);
    }

    // One load at the solution lets the devices take their small-signal values
    // for the listing and the waveform point.
    ckt->mode = uic | MODEDCOP | MODEINITSMSIG;
    CKTload(ckt);
    NIsolutionToRhs(ckt);

    {
        // A .step run lists the operating point of every pass, under its step.
        const LogEveryPass everyPass(g);
        PrintOperatingPoint(ckt);
        OpListingWriter listing(g);
        WritePlotListing(*plot, listing);
        listing.Finish();
    }

    if (!debugop) {
        CKTdump(ckt, plot, 0.0);
        EndPlot(plot);
    }
    WriteOperatingPointBiasFiles(ckt);
    return 0;
}

template <class T> void LoadAtZeroSolution(CKTcircuit<T>* ckt, std::uint32_t keptModeBits) {
    if (ckt->CKTniState & NIUNINITIALIZED) NIreinit(*ckt);
    ZeroSolution(ckt);
    // The devices limit each new voltage against the one of their state, which
    // is that of an earlier solve: from a zero state every voltage of the load
    // is the zero solution's own, and so is every current and probe.
    if (!ckt->states.empty()) std::fill(ckt->states[0].begin(), ckt->states[0].end(), RealOf<T>(0));
    const std::uint32_t mode = ckt->mode;
    const std::uint32_t keep = mode & keptModeBits;
    ckt->mode = keep | MODEDCOP | MODEINITFIX;
    CKTload(ckt);
    ckt->mode = keep | MODEDCOP | MODEINITSMSIG;
    CKTload(ckt);
    ckt->mode = mode;
    // The loads leave the right-hand side (and forced node-set values) behind.
    ZeroSolution(ckt);
}

template <class T> bool HasNodesets(CKTcircuit<T>* ckt) {
    return !OwnerOf(ckt).nodesets.empty() || !ckt->nodesetPairs.empty();
}

template <class T> int RampDownNodeSetCond(CKTcircuit<T>* ckt, int iterlim) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const CircuitCommonState* shown = &g;
    StatusProducer kept = ExchangeStatusText(g, [shown] { return NodesetReleaseStatusText(*shown); });
    g.callBacks->StatusChanged();

    // The extended-precision solver can follow smaller steps.
    const double leastRatio = T::kExtended ? 1e-6 : 1e-5;
    const unsigned maxIter = static_cast<unsigned>(std::max(iterlim, 0));
    double lastGood = ckt->nodesetConductance;
    const double floor = std::max(ckt->CKTgmin, 1e-14);
    g.singularSeen = 0;
    g.escapePressed.store(0);
    const std::uint8_t oldSkipAllowed = g.skipAllowed.load();
    g.skipAllowed.store(1);

    double ratio = 0.01;
    bool stopped = false;
    do {
        if (g.singularSeen || (g.escapePressed.load() & 1) || ckt->nodesetConductance <= floor) {
            stopped = true;
            break;
        }
        g.nodesetRatioShown = ratio;
        ckt->nodesetConductance *= 1.0 - ratio;
        g.nodesetCondShown = ckt->nodesetConductance;
        if (NIiter(ckt, maxIter) != 0) {
            ckt->nodesetConductance = lastGood;
            ratio *= 0.128;
        } else {
            lastGood = ckt->nodesetConductance;
            if (ratio < 0.6) ratio *= 1.1;
        }
    } while (ratio >= leastRatio);

    ckt->nodesetConductance = 0;
    if (!stopped) {
        // The steps became too small to go on: the release failed.
        g.skipAllowed.store(oldSkipAllowed);
        return 1;
    }
    int r = 1;
    if (!g.singularSeen && !(g.escapePressed.load() & 1)) r = NIiter(ckt, maxIter);
    StatusTextFunctionAssign(g, std::move(kept));
    g.skipAllowed.store(oldSkipAllowed);
    return r != 0 ? 1 : 0;
}

template <class T> void CKTzeroState(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(ckt);
    const std::int32_t size = ckt->matrix->Size;
    ZeroUpToSize(ckt->CKTrhsOld, size);
    ZeroUpToSize(ckt->rhs, size);
    const std::size_t vectors =
        std::min(ckt->states.size(), static_cast<std::size_t>(std::max(ckt->CKTmaxOrder, 0)) + 2);
    for (std::size_t i = 0; i < vectors; ++i)
        std::fill(ckt->states[i].begin(), ckt->states[i].end(), R(0));
    ckt->CKTdeltaOld.fill(0);
    ckt->CKTag.fill(0);
    spPartitionElements(g, ckt->matrix);
    g.singularSeen = 0;
    ckt->nodesetConductance = 0;
}

template <class T> bool InspectLinearCircuit(CKTcircuit<T>* ckt) {
    if (ckt->CKToptFlags & kCktNoOpIter) return false;
    if (CKTanyIcGiven(ckt)) return false;
    const AnalysisDeviceHooks<T>& h = DeviceHooks<T>();
    // A device type without its entry has no instances in this build.
    for (bool (*drives)(CKTcircuit<T>*) :
         {h.INDanyIc, h.CAPanyIc, h.TVmodelPresent, h.COSIMpresent, h.VSRCnonzeroAtOp, h.ISRCnonzeroAtOp,
          h.VCCSnonzeroAtOp, h.VCVSnonzeroAtOp, h.ASRCnonzeroAtOp})
        if (drives && drives(ckt)) return false;
    return true;
}

template <class T>
void CKTopRestore(CKTcircuit<T>* ckt, std::int32_t savedBypass, const StatusProducer& saved) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    ckt->sourceFactor = 1.0;
    ckt->CKTgainFact = 1.0;
    ckt->CKTdiagGmin = 0;
    ckt->CKTgmin = g.opGmin;
    ckt->CKTbypass = savedBypass;
    g.tolerateSingular = 0;
    g.skipAllowed.store(0);
    g.vernier = 1.0;
    g.gminShown = 0;
    StatusTextFunctionAssign(g, saved);
    if (g.singularSeen) CKTzeroState(ckt);
    LogWrite(g, std::wstring());
    g.reorderEachIter = 0;
}

template <class T> void PrintOperatingPoint(CKTcircuit<T>* ckt) {
    static constexpr std::int32_t kListedTypes[] = {
        ModelTypeIndex<BJTmodel<T>>::value,    ModelTypeIndex<DIOmodel<T>>::value,
        ModelTypeIndex<FNDmodel<T>>::value,    ModelTypeIndex<JFETmodel<T>>::value,
        ModelTypeIndex<MESmodel<T>>::value,    ModelTypeIndex<MOS1model<T>>::value,
        ModelTypeIndex<MOS2model<T>>::value,   ModelTypeIndex<MOS3model<T>>::value,
        ModelTypeIndex<EKVmodel<T>>::value,    ModelTypeIndex<BSIM3model<T>>::value,
        ModelTypeIndex<VDMOS1model<T>>::value, ModelTypeIndex<BSIM4model<T>>::value};
    const DeviceTable<T>& devices = CircuitDevices(ckt);
    const bool any = std::any_of(std::begin(kListedTypes), std::end(kListedTypes),
                                 [&](std::int32_t type) { return devices.ModelCount(type) != 0; });
    if (!any) return;
    SolverGlobals<T>& g = OwnerOf(ckt);
    LogWrite(g, L"Semiconductor Device Operating Points:\n");
    for (void (*print)(CKTcircuit<T>*) : DeviceHooks<T>().printOp)
        if (print) print(ckt);
    LogWrite(g, L"\n");
}

#define TARVEX_OPERATING_POINT(T)                                                                            \
    template int CKTop(CKTcircuit<T>*, unsigned, unsigned, int);                                             \
    template std::uint32_t OPan(CKTcircuit<T>*);                                                             \
    template void LoadAtZeroSolution(CKTcircuit<T>*, std::uint32_t);                                         \
    template bool HasNodesets(CKTcircuit<T>*);                                                               \
    template int RampDownNodeSetCond(CKTcircuit<T>*, int);                                                   \
    template void CKTzeroState(CKTcircuit<T>*);                                                              \
    template bool InspectLinearCircuit(CKTcircuit<T>*);                                                      \
    template void CKTopRestore(CKTcircuit<T>*, std::int32_t, const StatusProducer&);                         \
    template void PrintOperatingPoint(CKTcircuit<T>*);
TARVEX_OPERATING_POINT(solver_traits::Binary64T)
TARVEX_OPERATING_POINT(solver_traits::Binary80T)
#undef TARVEX_OPERATING_POINT

} // namespace tarvex
