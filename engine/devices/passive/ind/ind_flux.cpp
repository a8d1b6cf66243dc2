// The flux of every inductor of the branch form for the coming load, computed
// on the simulation thread after the matrix clear and before the parallel
// loads: the linear one's from the previous iterate, the flux-expression and
// hysteretic kinds from their own evaluation; then the couplings add their
// mutual terms. (The Norton form's flux depends on nothing but the instance's
// own last companion, so its load takes it.) Also the preparation
// of flux expressions at set-up and the commit of the hysteretic cores after
// an accepted time point.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <variant>

namespace tarvex {

namespace {

// Turns a resolved reference into an index into the solution vector. Anything that holds neither
// integer type gives -1, which INDevaluateFlux takes as "no unknown" and reads as 0.
template <class T> std::int64_t BranchOf(const ParamVariant<T>& v) {
    if (std::holds_alternative<std::uint32_t>(v)) return std::get<std::uint32_t>(v);
    if (std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v);
    return -1;
}

// The winding current at which a nonlinear inductor is evaluated in this mode.
template <class T> typename T::Real NonlinearCurrent(CKTcircuit<T>* circuit, INDinstance<T>& here) {
    // The order of the tests decides which source wins. The small-signal pass keeps the operating
    // point's stored current. A given initial current comes next, ahead of both the history value
    // at the first transient point and the zero of the first junction iteration.
    const std::uint32_t mode = circuit->mode;
    const auto s = static_cast<std::size_t>(here.state);
    if (mode & MODEINITSMSIG) return circuit->states[0][s + kIndStateCurrent];
    if ((mode & (MODEDCOP | MODETRANOP | MODEINITTRAN)) && here.HasInitialCurrent())
        return here.InitialCurrent();
    if (mode & MODEINITTRAN) return circuit->states[1][s + kIndStateCurrent];
    if (mode & MODEINITJCT) return 0;
    if (mode & MODEINITPRED) {
        // The predictor works on slot 0 of the history, so the last point's current is put there
        // before DEVpred extrapolates from it.
        circuit->states[0][s + kIndStateCurrent] = circuit->states[1][s + kIndStateCurrent];
        return DEVpred(circuit, here.state + kIndStateCurrent);
    }
    // In ordinary iterations the current is the branch unknown of the previous iterate, so a
    // nonlinear inductor needs a branch row.
    return circuit->CKTrhsOld[static_cast<std::size_t>(here.branch)];
}

} // namespace

// Runs once at set-up, before INDevaluateFlux can use the expression. It builds the partial
// derivatives, finds which variable is the winding current x and drops the other partials.
template <class T> void INDprepareFluxExpression(CKTcircuit<T>* circuit, INDinstance<T>& here) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    CompiledExpression<T>* e = here.fluxExpr.get();
    // The load's nonlinear arithmetic stamps a branch row, so a flux expression rules out the
    // Norton form.
    here.flags &= static_cast<std::uint16_t>(~kIndNorton);
    // The special names (x above all) stay free: dflux/dx is the inductance.
    BuildDerivativeTrees(g, e, false);
    // Subexpressions are shared only when optimization is on and the circuit is not in
    // small-signal use. This comes after the derivative trees are built, so they exist by the time
    // sharing starts.
    if (circuit->CKToptimize != 0 && !CKTisSmallSignal(circuit)) ShareCommonSubexpressions(g, e);
    // Only dflux/dx is wanted; the other partials are never computed.
    here.xIndex = -1;
    // With the variables x and time, xIndex becomes 0 and derivatives[1] is cleared. An expression
    // without x leaves xIndex at -1, and the evaluation then reports an inductance of 0. The size
    // test guards against a derivative list shorter than the variable list.
    for (std::size_t k = 0; k < e->vars.size(); ++k) {
        const ParamVariant<T>& v = e->vars[k];
        if (e->varKinds[k] == VAR_NAME && std::holds_alternative<std::wstring>(v) && std::get<std::wstring>(v) == L"x")
            here.xIndex = static_cast<std::int32_t>(k);
        else if (k < e->derivatives.size())
            e->derivatives[k] = nullptr;
    }
    DevRefResolve(e, here.name.c_str(), here.name.size(), circuit);
}

// Fills one value per variable, evaluates the flux with its partials, and leaves the flux in slot
// 0 of the history and dflux/dx in inductanceEff. The load later integrates the first and
// linearizes with the second.
template <class T> void INDevaluateFlux(CKTcircuit<T>* circuit, INDinstance<T>& here, typename T::Real current) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    CompiledExpression<T>& e = *here.fluxExpr;
    const std::size_t count = e.vars.size();
    // Up to 32 variables live on the stack. Longer expressions use the thread's spill vectors,
    // which grow but do not shrink, so repeated evaluations stop allocating. Both vectors are
    // resized together, which is why testing the size of one is enough.
    std::array<R, 32> localValues;
    std::array<R, 32> localPartials;
    thread_local std::vector<R> spillValues;
    thread_local std::vector<R> spillPartials;
    R* values = localValues.data();
    R* partials = localPartials.data();
    if (count > localValues.size()) {
        if (spillValues.size() < count) {
            spillValues.resize(count);
            spillPartials.resize(count);
        }
        values = spillValues.data();
        partials = spillPartials.data();
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t kind = e.varKinds[k];
        const ParamVariant<T>& v = e.vars[k];
        // Both entries start at 0, so a reference without a usable index counts as 0 instead of
        // reading stale spill data.
        partials[k] = 0;
        values[k] = 0;
        if (kind == VAR_NODE || kind == VAR_CURRENT) {
            const std::int64_t at = BranchOf<T>(v);
            if (at >= 0 && static_cast<std::size_t>(at) < circuit->CKTrhsOld.size())
                values[k] = circuit->CKTrhsOld[static_cast<std::size_t>(at)];
        } else if (kind == kTermDeviceQuantity) {
            values[k] = DevQuantityValue(v, circuit);
        } else if (kind == VAR_NAME && std::holds_alternative<std::wstring>(v)) {
            const std::wstring& name = std::get<std::wstring>(v);
            if (name == L"time") {
                values[k] = static_cast<R>(circuit->CKTtime);
            } else if (name == L"temp") {
                // Expressions see degrees Celsius while the circuit holds kelvin: 300.15 becomes
                // 27.
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else if (name == L"x") {
                values[k] = current;
            } else {
                // An unknown name is reported here, at evaluation, and not during preparation. The
                // message shows the instance's display name.
                std::wstring display;
                HierVarNameCap(display, here.name);
                RaiseTarvexErrorArgs(L"{:s}: Unknown quantity in behavioral inductor: {:s}", display, name);
            }
        }
    }
    // Takes the values array, so it has to follow the loop that fills it and precede the
    // evaluation.
    RefreshCachedNodes(g, &e, values);
    const R flux = EvaluateSourceWithDerivatives(g, &e, values, partials);
    circuit->states[0][static_cast<std::size_t>(here.state + kIndStateFlux)] = flux;
    // For flux = 2*x the partial is 2 and so is the inductance. A flux that does not depend on x
    // has no incremental inductance, hence 0.
    here.inductanceEff = here.xIndex >= 0 ? partials[here.xIndex] : R(0);
}

// Walks every instance, writes the flux that the branch-form load will integrate, and for
// nonlinear instances also the current and inductance used to linearize it. It must finish before
// any load starts, because the loads read these slots without recomputing them.
template <class T> void INDfluxUpdate(CKTcircuit<T>* circuit, void*, typename T::Real*) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& rhsOld = circuit->CKTrhsOld;
    for (auto& entry : INDmodels(circuit)) {
        for (INDinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            // The Norton form's flux is taken by its load (INDload).
            if (here.Norton()) continue;
            const auto s = static_cast<std::size_t>(here.state);
            const R L = here.Nonlinear() ? here.inductanceEff / here.m : here.inductancePerPart;
            if (!here.Nonlinear()) {
                // The load makes no use of a linear flux in DC, and at a predictor step it copies
                // the last point's flux over slot 0, so computing one here would be wasted.
                if (mode & (MODEDC | MODEINITPRED)) continue;
                s0[s + kIndStateFlux] = L * here.LinearFluxCurrent((mode & MODEINITTRAN) != 0, rhsOld);
            } else {
                const R i = NonlinearCurrent(circuit, here);
                // A plain DC solution needs no flux: the load stamps only the series resistance or
                // the initial current. The operating point of a UIC transient is the exception and
                // does evaluate it.
                if ((mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || ((mode & MODEUIC) && (mode & MODETRANOP))) {
                    if (here.Behavioural()) {
                        INDevaluateFlux(circuit, here, i);
                    } else {
                        R inductance = 0;
                        R flux = 0;
                        // Evaluate is const and leaves the magnetic history as it is, so it can be
                        // repeated for every iterate. The history moves on in INDaccept.
                        here.core.Evaluate(i, &inductance, &flux);
                        here.inductanceEff = inductance;
                        s0[s + kIndStateFlux] = flux;
                    }
                }
                // Stored in every mode, even when no flux was evaluated. The load subtracts geq
                // times this current, so it must be the very current at which the flux was taken.
                s0[s + kIndStateCurrent] = i;
            }
        }
    }
    // Must follow the whole loop: the fluxes above are assigned, not added to, so a mutual term
    // written earlier would be overwritten.
    MUTfluxTerms(circuit);
}

// Moves each hysteretic core to the current of the accepted solution. Calling it for a rejected
// point would put a current into the magnetic history that the circuit never reached.
template <class T> void INDaccept(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : INDmodels(circuit)) {
        // The model's flag lets circuits without hysteretic instances skip the walk over their
        // inductors.
        if (!entry.model.hysteretic) continue;
        for (INDinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0) && here.Hysteretic())
                here.core.Update(circuit->CKTrhsOld[static_cast<std::size_t>(here.branch)]);
    }
}

// The template bodies are in this source file, so each precision used elsewhere has to be
// instantiated here for the program to link.
#define TARVEX_IND_FLUX_INSTANTIATE(T)                                                                       \
    template void INDprepareFluxExpression<T>(CKTcircuit<T>*, INDinstance<T>&);                              \
    template void INDevaluateFlux<T>(CKTcircuit<T>*, INDinstance<T>&, typename T::Real);                     \
    template void INDfluxUpdate<T>(CKTcircuit<T>*, void*, typename T::Real*);

TARVEX_IND_FLUX_INSTANTIATE(solver_traits::Binary64T)
TARVEX_IND_FLUX_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, INDaccept)

} // namespace tarvex
