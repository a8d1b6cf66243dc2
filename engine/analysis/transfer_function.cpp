// The transfer-function analysis. The circuit is linearised once at its
// operating point (a complex factorisation at zero frequency, whose imaginary
// parts are all zero) and the factored matrix then answers two unit
// excitations: one at the input, giving the gain and the input impedance, and
// one at the output, giving the output impedance.
#include "engine/analysis/transfer_function.h"

#include "engine/analysis/ac_solve.h"
#include "engine/analysis/current_job.h"
#include "engine/analysis/operating_point.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/task_job.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/op_listing.h"
#include "engine/output/plot_writer.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {

namespace {

constexpr std::uint8_t kOutputVoltage = 1;
constexpr std::uint8_t kOutputCurrent = 2;
constexpr std::uint8_t kInputVoltageSource = 4;
constexpr std::uint8_t kInputCurrentSource = 8;

// Solves the factored small-signal matrix for the excitation in `rhs`; the
// answer replaces it, with ground at 0.
template <class T> void SolveExcitation(CKTcircuit<T>* ckt) {
    std::fill(ckt->CKTirhs.begin(), ckt->CKTirhs.end(), RealOf<T>(0));
    spSolveComplex(ckt->matrix, ckt->rhs.data(), ckt->CKTirhs.data());
    ckt->rhs[0] = 0;
}

template <class T> void ClearExcitation(CKTcircuit<T>* ckt) {
    std::fill(ckt->rhs.begin(), ckt->rhs.end(), RealOf<T>(0));
}

// The impedance behind a source branch that carries `current` for a 1 V
// excitation: the branch current flows into the positive terminal, so a source
// driving a resistance R carries -1/R. An open branch answers 1e20.
double BranchImpedance(double current) {
    if (std::fabs(current) < 1e-20) return 1e20;
    return -1 / current;
}

} // namespace

template <class T> std::uint32_t TFanalysis(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    TFan<T>& job = CurrentJobAs<TFan<T>>(ckt);
    // The load thread count of option threads2 and the truncation-error worker
    // count start over: an earlier analysis of the run may have left them.
    g.passThreads[1] = 0;
    g.passThreadCount[2] = 0;

    const std::uint32_t uic = ckt->mode & MODEUIC;
    int r = CKTop(ckt, uic | MODEDCOP | MODEINITJCT, uic | MODEDCOP | MODEINITFLOAT, ckt->CKTdcMaxIter);
    ckt->nodesetConductance = 0;
    if (r != 0) return static_cast<std::uint32_t>(r);
    WriteOperatingPointBiasFiles(ckt);

    // The devices take their small-signal values at the solution.
    ckt->mode = uic | MODEDCOP | MODEINITSMSIG;
    CKTload(ckt);
    const std::vector<RealOf<T>> operatingPoint = ckt->CKTrhsOld;

    // The conductance matrix at zero frequency, factored once. The .net ports
    // get their terminations only in an AC analysis; here they have no matrix
    // elements, so no two-port solve is made.
    ckt->CKTomega = 0;
    ckt->mode = uic | MODEAC;
    r = NIacIter(*ckt);
    if (r != 0) return static_cast<std::uint32_t>(r);

    // A later pass of a stepped run leaves the first pass's file alone.
    if ((g.stepFlags & 3) != 1) {
        // The small-signal solve has overwritten the solution: the operating point comes back first.
        std::copy_n(operatingPoint.begin(), std::min(operatingPoint.size(), ckt->CKTrhsOld.size()),
                    ckt->CKTrhsOld.begin());
        WriteOperatingPointRaw(ckt);
    }

    DeviceTable<T>& devices = CircuitDevices(ckt);
    const std::wstring& input = job.TFinSrc;
    std::int32_t inPos = 0;
    std::int32_t inNeg = 0;
    int inBranch = 0;
    InstanceHandle source = devices.FindInstance(input.c_str(), input.size(), kCurrentSourceType);
    if (source != kNoInstance) {
        GENinstance* instance = devices.InstanceAt(source);
        inPos = *instance->Terminal(1);
        inNeg = *instance->Terminal(2);
        job.TFoutKind =
            static_cast<std::uint8_t>((job.TFoutKind & ~kInputVoltageSource) | kInputCurrentSource);
    } else {
        source = devices.FindInstance(input.c_str(), input.size(), kVoltageSourceType);
        if (source == kNoInstance)
            RaiseTarvexErrorStr(L"Transfer function source {:s} not in circuit", input);
        job.TFoutKind =
            static_cast<std::uint8_t>((job.TFoutKind & ~kInputCurrentSource) | kInputVoltageSource);
        const AnalysisDeviceHooks<T>& hooks = DeviceHooks<T>();
        if (hooks.VSRChasRser && hooks.VSRChasRser(ckt, devices.InstanceAt(source))) {
            std::wstring shown;
            HierVarNameCap(shown, input);
            RaiseTarvexErrorStr(L".tf error: Voltage source, \"{:s}\", can not have non-zero Rser.", shown);
        }
        inBranch = CKTfndBranch(ckt, input);
    }
    const bool currentInput = (job.TFoutKind & kInputCurrentSource) != 0;

    // The unit excitation at the input.
    ClearExcitation(ckt);
    if (currentInput) {
        ckt->rhs[static_cast<std::size_t>(inPos)] -= 1;
        ckt->rhs[static_cast<std::size_t>(inNeg)] += 1;
    } else {
        ckt->rhs[static_cast<std::size_t>(inBranch)] += 1;
    }
    SolveExcitation(ckt);

    const bool currentOutput = (job.TFoutKind & kOutputCurrent) != 0;
    std::vector<std::wstring> names;
    names.push_back(LookupHierName(g, L"", L"Transfer_function"));
    names.push_back(LookupHierName(g, input, L"Input_impedance"));
    if (currentOutput)
        names.push_back(LookupHierName(g, job.TFoutSrc, L"Output_impedance"));
    else
        names.push_back(LookupHierName(g, L"", FormatWide(L"output_impedance_at_{:s}", job.TFoutName)));

    const auto at = [ckt](std::int64_t i) {
        return static_cast<double>(ckt->rhs[static_cast<std::size_t>(i)]);
    };
    const std::int64_t outPos = job.TFoutPos ? job.TFoutPos->number : 0;
    const std::int64_t outNeg = job.TFoutNeg ? job.TFoutNeg->number : 0;
    int outBranch = 0;
    if (currentOutput) {
        outBranch = CKTfndBranch(ckt, job.TFoutSrc);
        if (outBranch == 0)
            RaiseTarvexErrorStr(L"Transfer function source {:s} not in circuit", job.TFoutSrc);
    }

    std::vector<double> values(3, 0.0);
    values[0] = currentOutput ? at(outBranch) : at(outPos) - at(outNeg);
    values[1] = currentInput ? at(inNeg) - at(inPos) : BranchImpedance(at(inBranch));
    if (currentOutput && job.TFoutSrc == input) {
        values[2] = values[1];
    } else {
        ClearExcitation(ckt);
        if (currentOutput) {
            ckt->rhs[static_cast<std::size_t>(outBranch)] += 1;
        } else {
            ckt->rhs[static_cast<std::size_t>(outPos)] -= 1;
            ckt->rhs[static_cast<std::size_t>(outNeg)] += 1;
        }
        SolveExcitation(ckt);
        values[2] = currentOutput ? BranchImpedance(at(outBranch)) : at(outNeg) - at(outPos);
    }

    RunDesc<T>* plot = BeginPlot(ckt, job.name, L"", names, 1u, true);
    WritePlotPoint(plot, values, 0.0);
    EndPlot(plot);
    return 0;
}

#define TARVEX_TRANSFER_FUNCTION(T) template std::uint32_t TFanalysis(CKTcircuit<T>*);
TARVEX_TRANSFER_FUNCTION(solver_traits::Binary64T)
TARVEX_TRANSFER_FUNCTION(solver_traits::Binary80T)
#undef TARVEX_TRANSFER_FUNCTION

} // namespace tarvex
