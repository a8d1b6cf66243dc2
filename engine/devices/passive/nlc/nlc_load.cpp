// The charge-expression capacitor's load, truncation test and small-signal load,
// with its probe, leg and pair values. The charge q(x, ...) is linearised at the
// present voltage by the incremental capacitance C = dq/dx and integrated into a
// companion pair: i = geq x + ceq, stamped times m. The variable values and the
// partial derivatives live on the stack (a per-thread spill for very long variable lists).
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

namespace {

// The most stamps of one instance.
constexpr std::size_t kMostStampsPerNlc = 10;

// Voltage from the first to the second terminal in any solution vector; the callers pass the real
// part (CKTrhsOld) or the imaginary part (CKTirhsOld).
template <class T> typename T::Real Drop(const std::vector<typename T::Real>& v, const NLCinstance<T>& here) {
    return v[static_cast<std::size_t>(here.nodes[0])] - v[static_cast<std::size_t>(here.nodes[1])];
}

// Room for the variable values and the partial derivatives of one evaluation.
template <class R> class EvaluationScratch {
public:
    static constexpr std::size_t kLocal = 32;

    // Up to 32 variables use the object's own arrays. A longer list uses one buffer per thread,
    // split in halves: 40 variables take 80 elements, values in 0-39 and partials in 40-79. The
    // pointers are taken after the resize, which may move the buffer. Two long scratches alive on
    // one thread would share it, so each must be finished before the next is made.
    explicit EvaluationScratch(std::size_t count) {
        if (count > kLocal) {
            thread_local std::vector<R> spill;
            if (spill.size() < 2 * count) spill.resize(2 * count);
            m_values = spill.data();
            m_partials = spill.data() + count;
        }
        // A partial that the evaluation leaves unwritten counts as zero. The values need no
        // clearing, since FillVariables sets them first.
        std::fill(m_partials, m_partials + count, R(0));
    }
    R* Values() { return m_values; }
    R* Partials() { return m_partials; }

private:
    std::array<R, kLocal> m_localValues;
    std::array<R, kLocal> m_localPartials;
    // These point into the object itself, so a copy would still refer to the source's arrays; pass
    // it by reference, as EvaluateCharge does.
    R* m_values = m_localValues.data();
    R* m_partials = m_localPartials.data();
};

// Values of the charge's variables with the device voltage x.
template <class T>
void FillVariables(const NLCinstance<T>& here, CKTcircuit<T>* circuit, typename T::Real x,
                   typename T::Real* values) {
    using R = typename T::Real;
    const CompiledExpression<T>& e = *here.charge;
    for (std::size_t k = 0; k < e.vars.size(); ++k) {
        const std::int32_t kind = e.varKinds[k];
        const ParamVariant<T>& v = e.vars[k];
        // Node voltages, the device's own terminals included, come from the last solution; only
        // the name x follows the voltage the caller chose.
        if (kind == VAR_NODE && HasNode(v)) {
            values[k] = circuit->CKTrhsOld[AsNode(v)];
        } else if (kind == VAR_CURRENT && HasInteger(v)) {
            // The set-up bound the reference to its branch equation.
            values[k] = circuit->CKTrhsOld[static_cast<std::size_t>(AsInteger(v))];
        } else if (kind == kTermDeviceQuantity) {
            values[k] = DevQuantityValue(v, circuit);
        } else if (kind == VAR_NAME && HasText(v)) {
            const std::wstring& name = AsText(v);
            if (name == L"time") {
                values[k] = static_cast<R>(circuit->CKTtime);
            } else if (name == L"temp") {
                // The circuit temperature is in kelvin and the expression sees degrees Celsius:
                // 300.15 becomes 27.
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else if (name == L"x") {
                values[k] = x;
            } else {
                std::wstring display;
                HierVarNameCap(display, here.name);
                RaiseTarvexErrorArgs(L"{:s}: Unknown quantity in non-linear capacitor: {:s}", display, name);
            }
        } else {
            // Also reached when a known kind carries the wrong payload, such as VAR_NODE without a
            // node.
            RaiseInternalError(103);
        }
    }
}

// q with its partial derivatives; the cached sub-expressions first, last to first.
template <class T>
typename T::Real EvaluateCharge(const NLCinstance<T>& here, CKTcircuit<T>* circuit, typename T::Real x,
                                EvaluationScratch<typename T::Real>& scratch) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    CompiledExpression<T>* e = here.charge.get();
    // The order matters: the cached sub-expressions are computed from the values just filled in,
    // and the evaluation then reads both.
    FillVariables(here, circuit, x, scratch.Values());
    RefreshCachedNodes(g, e, scratch.Values());
    return EvaluateSourceWithDerivatives(g, e, scratch.Values(), scratch.Partials());
}

// dq/dx plus the share of the terminal voltages' partials.
template <class T>
typename T::Real IncrementalCapacitance(const NLCinstance<T>& here, const typename T::Real* partials) {
    using R = typename T::Real;
    // A charge may name its voltage as x, as V(first) and V(second), or both ways, so the
    // contributions add up. With both terminals present, half the difference of the partials is
    // taken: q = 2 (V(first) - V(second)) has partials 2 and -2, giving 0.5 (2 + 2) = 2. With only
    // the second present the sign turns: q = -3 V(second) gives 3.
    R c = here.xIndex >= 0 ? partials[here.xIndex] : R(0);
    if (here.firstIndex >= 0 && here.secondIndex >= 0) {
        c += R(0.5) * (partials[here.firstIndex] - partials[here.secondIndex]);
    } else if (here.firstIndex >= 0) {
        c += partials[here.firstIndex];
    } else if (here.secondIndex >= 0) {
        c -= partials[here.secondIndex];
    }
    return c;
}

// The device voltage of this load by the circuit mode.
template <class T> typename T::Real LoadVoltage(const NLCinstance<T>& here, CKTcircuit<T>* circuit) {
    const std::uint32_t mode = circuit->mode;
    const std::size_t s = here.stateIndex + kNlcStateVoltage;
    // The tests run from special to general: the UIC case must precede the plain MODEINITJCT one,
    // which would otherwise return 0 in place of the initial condition.
    if (mode & MODEINITSMSIG) return circuit->states[0][s];
    if (mode & MODEINITTRAN) return circuit->states[1][s];
    if ((mode & MODEUIC) && (mode & MODETRANOP) && (mode & MODEINITJCT)) return here.ic;
    if (mode & MODEINITJCT) return 0;
    if (mode & MODEINITPRED) {
        // The prediction starts from the previous voltage; NLCload later overwrites this slot with
        // the predicted one.
        circuit->states[0][s] = circuit->states[1][s];
        return DEVpred(circuit, static_cast<int>(s));
    }
    return Drop(circuit->CKTrhsOld, here);
}

} // namespace

template <class T>
void NLCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const bool uicOp = (mode & MODEUIC) && (mode & MODETRANOP);
    // In a plain operating point nothing is evaluated, geq and ceq stay zero and the capacitor is
    // open. With UIC the charge of the initial voltage is stored, but not integrated, so the
    // stamps are zero there too.
    const bool evaluate = (mode & (MODEINITSMSIG | MODETRAN | MODEAC)) || uicOp;
    const bool initTran = (mode & MODEINITTRAN) != 0;
    std::vector<R>& rhs = circuit->rhs;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];

    const auto stamp = [&](DeferredStamps<T>& stamps, const NLCmodel<T>&, NLCinstance<T>& here) {
        const std::size_t s = here.stateIndex;
        const R x = LoadVoltage(here, circuit);
        R geq = 0;
        R i = 0;
        if (evaluate) {
            EvaluationScratch<R> scratch(here.charge->vars.size());
            s0[s + kNlcStateCharge] = EvaluateCharge(here, circuit, x, scratch);
            here.capacitance = IncrementalCapacitance(here, scratch.Partials());
            if (!uicOp) {
                // The first step has no earlier charge: the present one stands for it.
                if (initTran) s1[s + kNlcStateCharge] = s0[s + kNlcStateCharge];
                // The charge must already be in its slot, as the integration is given only the
                // slot number. The current is then read from the slot that follows, so the order
                // of NlcState matters.
                NIintegrateGeq(circuit, &geq, static_cast<int>(s + kNlcStateCharge), here.capacitance);
                // Likewise the first step has no earlier current, so the one just computed fills
                // the previous state.
                if (initTran) s1[s + kNlcStateCurrent] = s0[s + kNlcStateCurrent];
                i = s0[s + kNlcStateCurrent];
            }
        }
        s0[s + kNlcStateVoltage] = x;
        // The tangent's intercept, so that geq x + ceq gives back i at the present voltage: i = 5,
        // geq = 2, x = 3 gives ceq = -1.
        const R ceq = i - geq * x;
        here.companionCurrent = ceq;
        here.companionConductance = geq;

        // Only the stamps carry m; the stored companion values stay per unit, because NLCcurrent
        // multiplies by m itself.
        const R mg = here.m * geq;
        const R mc = here.m * ceq;
        stamps.Add(here.posPos, mg, here.negNeg, mg);
        stamps.Add(here.negPos, -mg, here.posNeg, -mg);
        // The constant part of the current leaves the first node, so it moves to the right-hand
        // side negated there and positive at the second: m = 3, ceq = -1 adds 3 and -3.
        stamps.Add(&rhs[static_cast<std::size_t>(here.nodes[0])], -mc,
                   &rhs[static_cast<std::size_t>(here.nodes[1])], mc);
    };
    StampEachInstance<NLCmodel<T>>(pairs, circuit, worker, StampRoom{kMostStampsPerNlc, kMostStampsPerNlc},
                                   stamp);
}

template <class T>
void NLCtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    auto& here = static_cast<NLCinstance<T>&>(*instance);
    // Limits the step by the truncation error of the stored charge; the rest can only shorten that
    // step further.
    CKTterr(static_cast<int>(here.stateIndex + kNlcStateCharge), circuit, &worker->truncationStep);
    CompiledExpression<T>* e = here.charge.get();
    EvaluationScratch<R> scratch(e->vars.size());
    // Needed even where only the time derivative matters: it fills the values and refreshes the
    // cached nodes that the derivative tree is evaluated with.
    const R q = EvaluateCharge(here, circuit, Drop(circuit->CKTrhsOld, here), scratch);
    if (e->timeDerivative == nullptr) return;
    const R dqdt = EvaluateParseTree(OwnerOf(circuit), e->timeDerivative, scratch.Values());
    if (dqdt == R(0)) return;
    // A charge that moves with time by itself must be followed at that pace.
    const double h =
        static_cast<double>(R(20) * static_cast<R>(circuit->CKTreltol) *
                            std::fabs((std::fabs(q) + static_cast<R>(circuit->CKTchgtol)) / dqdt));
    // The step in which the charge drifts by 20 reltol of its size: reltol 0.001, |q| + chgtol =
    // 1e-9 and dq/dt = 1e-3 give 2e-8. The charge tolerance keeps h above zero when q is zero. A
    // step of 10 CKTdelmin or less is dropped, not clamped, leaving the limit from CKTterr.
    if (h > 10 * circuit->CKTdelmin && h < worker->truncationStep) worker->truncationStep = h;
}

template <class T> void NLCacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<NLCinstance<T>&>(*instance);
    // Uses the capacitance left by the last evaluating load, so that load must come first. Index 1
    // of each matrix element is its imaginary part.
    const R y = static_cast<R>(circuit->CKTomega) * here.m * here.capacitance;
    here.posPos[1] += y;
    here.negNeg[1] += y;
    here.negPos[1] -= y;
    here.posNeg[1] -= y;
}

template <class T> typename T::Real NLCcurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const NLCinstance<T>&>(*instance);
    // Combines the companion pair of the last load with the present solution: m = 3, geq = 2, ceq
    // = -1 at 3 V gives 3 (6 - 1) = 15.
    return here.m * (here.companionConductance * Drop(circuit->CKTrhsOld, here) + here.companionCurrent);
}

template <class T>
std::complex<typename T::Real> NLCcurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const NLCinstance<T>&>(*instance);
    const R y = static_cast<R>(circuit->CKTomega) * here.m * here.capacitance;
    // Multiplying by j y swaps the parts and negates the new real one: y = 2 and V = 1 + 3j give
    // -6 + 2j.
    return {-y * Drop(circuit->CKTirhsOld, here), y * Drop(circuit->CKTrhsOld, here)};
}

template <class T> typename T::Real NLCvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Drop(circuit->CKTrhsOld, static_cast<const NLCinstance<T>&>(*instance));
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, NLCload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, NLCtrunc)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, NLCacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, NLCcurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, NLCcurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, NLCvoltage)

} // namespace tarvex
