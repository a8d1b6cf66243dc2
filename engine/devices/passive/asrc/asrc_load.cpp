// The behavioural source's parallel load. Per instance: the state slot, the
// expression's value and partials at the previous iterate (times the source
// factor), the transfer function's output when there is one, the initial-value
// rule, then the Newton-corrected value and the partials as stamps. Every
// addition goes through the worker's stamp list; nothing is allocated per call
// except in the small-signal initialisation, which keeps the AC load's inputs.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>

namespace tarvex {

namespace {

// Either bit group matches when one of its bits is set. MODEINITJCT is in both, but the load tests
// kStartValues only after kEitherOpOrJunction has failed, so there only MODEINITFIX and
// MODEINITTRAN can still select it.
constexpr std::uint32_t kEitherOpOrJunction = MODEDCOP | MODETRANOP | MODEINITJCT;
constexpr std::uint32_t kStartValues = MODEINITJCT | MODEINITFIX | MODEINITTRAN;

// (n+, branch) += 1, (n-, branch) -= 1, (branch, n-) -= 1, (branch, n+) += 1.
template <class T>
void StampIncidence(DeferredStamps<T>& stamps, const ASRCinstance<T>& here, std::size_t& e) {
    using R = typename T::Real;
    // `e` is a cursor into the instance's flat element list. These four must lie in the list in
    // exactly this order, and the cursor moves past them so that the next variable's elements
    // follow.
    stamps.Add(here.elements[e], R(1), here.elements[e + 1], R(-1));
    stamps.Add(here.elements[e + 2], R(-1), here.elements[e + 3], R(1));
    e += 4;
}

// Whether the circuit holds a behavioural source that takes part in a load.
template <class T> bool HasLiveSource(CKTcircuit<T>* circuit) {
    for (const auto& entry : ASRCmodels(circuit))
        for (const ASRCinstance<T>& here : entry.instances)
            if (here.IsLive()) return true;
    return false;
}

// The integrators add nothing while a predictor step of a transient (or AC)
// pass is loaded, and are live again in every other pass; the operating points
// and the junction initialisation leave the flag as it was. Set here, once per
// load on the simulation thread, because the expressions of every thread read it.
template <class T> void HoldIntegratorsPrepass(CKTcircuit<T>* circuit, void*, typename T::Real*) {
    const std::uint32_t mode = circuit->mode;
    if (mode & kEitherOpOrJunction) return;
    if (!HasLiveSource(circuit)) return;
    const bool predictor = (mode & MODEINITPRED) && (mode & (MODETRAN | MODEAC));
    OwnerOf(circuit).HoldIntegrators = predictor ? 1 : 0;
}

} // namespace

template <class T> void AsrcInstallLoadPrepass(CircuitState<T>& g) {
    // Installing twice must not run the pass twice, so an entry with the same function ends the
    // call. Each numeric type has its own function and so its own entry.
    for (const auto& e : g.preLoadEvaluations)
        if (e.function == &HoldIntegratorsPrepass<T>) return;
    g.preLoadEvaluations.push_back({&HoldIntegratorsPrepass<T>, nullptr, nullptr});
}

std::wstring AsrcDisplayName(const std::wstring& name) {
    std::wstring display;
    HierVarNameCap(display, name);
    return display;
}

template <class T>
bool AsrcApplyIc(const ASRCinstance<T>& here, const CKTcircuit<T>& circuit, typename T::Real& output) {
    using R = typename T::Real;
    if (!(here.given & kAsrcGivenIc)) return false;
    // Tested before the transient bit, so a junction initialisation inside a transient also yields
    // the full initial value, whatever the time.
    if (circuit.mode & kEitherOpOrJunction) {
        output = here.ic;
        return true;
    }
    if (!(circuit.mode & MODETRAN)) return false;
    const R t = static_cast<R>(circuit.CKTtime);
    const R x = static_cast<R>(circuit.CKTtimeScale);
    // With a zero ramp time this returns for every t >= 0, which also keeps the division by x
    // below from being reached.
    if (!(t < R(1.5) * x)) return false;
    if (t < R(0.5) * x) {
        output = here.ic;
    } else {
        // u runs from 0 to 1 across the blend. With x = 2, ic = 5 and an expression value of 1,
        // the output is 5 until t = 1; at t = 2, u = 0.5 gives 3; from t = 3 the rule no longer
        // applies.
        const R u = (t - R(0.5) * x) / x;
        output = u * output + (R(1) - u) * here.ic;
    }
    return true;
}

template <class T>
void ASRCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const std::uint32_t mode = circuit->mode;
    const R sourceFactor = static_cast<R>(circuit->sourceFactor);
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    std::vector<R>& rhs = circuit->rhs;

    // An instance is begun with room for its variables and its fixed records.
    const auto stamp = [&](const InstanceBegin<T>& begin, const ASRCmodel<T>&, ASRCinstance<T>& here) {
        CompiledExpression<T>* e = here.expression.get();
        if (!e) RaiseInternalError(87);
        const std::size_t count = e->vars.size();
        DeferredStamps<T>& stamps = begin(count + kAsrcFixedStamps);

        const auto q = static_cast<std::size_t>(here.state);
        if (mode & kEitherOpOrJunction) {
            s0[q] = here.ic;
        } else {
            // Both histories start from the initial value, so the convergence test's tripdv
            // comparison of the two slots measures the first step's movement from `ic`.
            if (mode & kStartValues) s0[q] = s1[q] = here.ic;
            if ((mode & MODEINITPRED) && (mode & (MODETRAN | MODEAC))) s0[q] = s1[q];
        }

        // The buffers belong to the thread and still hold the preceding instance's numbers, which
        // is why the partials are cleared before they are evaluated. With nojacob they are never
        // filled and must not be read.
        const AsrcBuffers<R> buffers = AsrcThreadBuffers<R>(count);
        R* values = buffers.values;
        R* partials = buffers.partials;
        ASRCvariableValues(circuit, here, values);
        RefreshCachedNodes(g, e, values);

        const bool jacobian = !here.nojacob && count != 0;
        R value;
        if (here.nojacob) {
            value = EvaluateParseTree(g, e->root, values);
        } else {
            std::fill(partials, partials + count, R(0));
            value = EvaluateSourceWithDerivatives(g, e, values, partials);
        }
        // The partials shrink with the value so that they stay the slopes of the scaled source: at
        // a factor of 0.25, a value of 8 with slope 4 becomes 2 with slope 1.
        if (jacobian && sourceFactor < R(1))
            for (std::size_t k = 0; k < count; ++k)
                partials[k] *= sourceFactor;
        value *= sourceFactor;

        // The partials are copied here, before the transfer function can scale them. The extra
        // last place of ssDerivs is filled further down with the right-hand-side term.
        if (mode & MODEINITSMSIG) {
            here.ssDerivs.assign(count + 1, R(0));
            if (jacobian) std::copy(partials, partials + count, here.ssDerivs.begin());
            here.acTransfer.assign(count + 1, std::complex<R>());
            if (!e->stateRecords.empty()) here.ssValues.assign(values, values + count);
        }

        R output = value;
        bool newton = true;
        if (AsrcHasTransfer(here) && !circuit->CKTpseudoTransientActive)
            output = AsrcTransferOutput(circuit, here, value, jacobian ? partials : nullptr, count, newton);
        // The convergence test applies the same rule to its fresh value, so lastValue has to
        // record the value after the rule, or the two would differ throughout the ramp.
        if (AsrcApplyIc(here, *circuit, output)) value = output;
        // Stored before the Newton correction changes `output`, so the slot holds the source's
        // actual output and not the linearised constant.
        s0[q] = output;
        here.lastValue = value;

        const bool voltage = here.kind == kAsrcVoltage;
        std::size_t at = 0;
        if (jacobian) {
            bool incidence = true;
            for (std::size_t k = 0; k < count; ++k) {
                stamps.Ensure(kAsrcStampsPerVariable);
                const R d = partials[k];
                // Leaves the constant term of the tangent. For a current V*V at V = 3, the value 9
                // and slope 6 give 9 - 18 = -9, and the stamped 6*V - 9 returns 9 at V = 3.
                if (newton) output -= values[k] * d;
                const std::int32_t kind = e->varKinds[k];
                // Such a variable has no matrix element, so the cursor must stay where it is.
                if (kind == VAR_NAME) continue;
                if (kind == kTermDeviceQuantity) {
                    // The incidence elements come at the first variable that is not a VAR_NAME,
                    // even if that variable stamps no partial itself. Skipping them here would
                    // misalign the cursor for what follows.
                    if (voltage && incidence) {
                        StampIncidence(stamps, here, at);
                        incidence = false;
                    }
                    continue;
                }
                if (kind != VAR_NODE && kind != VAR_CURRENT) RaiseInternalError(86);
                if (voltage) {
                    if (incidence) {
                        StampIncidence(stamps, here, at);
                        incidence = false;
                    }
                    // The branch row reads V(n+) - V(n-) - sum(d * x) = output, hence the minus
                    // sign and the single element per variable.
                    stamps.Add(here.elements[at], -d);
                    at += 1;
                } else {
                    stamps.Add(here.elements[at], d, here.elements[at + 1], -d);
                    at += 2;
                }
            }
            // A voltage source whose variables are all VAR_NAME reaches this point without its
            // incidence; its branch row would otherwise lack the terminal voltages.
            if (voltage && incidence) StampIncidence(stamps, here, at);
        } else if (voltage) {
            StampIncidence(stamps, here, at);
        }

        const auto p = static_cast<std::size_t>(here.nodes[0]);
        const auto n = static_cast<std::size_t>(here.nodes[1]);
        if (voltage) {
            R* row = &rhs[static_cast<std::size_t>(here.branch)];
            if (here.branchDiagElement) {
                // The diagonal entry -r acts as a resistance in series with the source.
                // floatthevlim replaces thevlim only if it is nonzero and neither terminal is node
                // 0.
                const double r = g.floatthevlim != 0 && p != 0 && n != 0 ? g.floatthevlim : g.thevlim;
                stamps.Add(row, output, here.branchDiagElement, -static_cast<R>(r));
            } else {
                stamps.Add(row, output);
            }
        } else {
            // A positive output flows from n+ through the source to n-, so it is subtracted at n+
            // and added at n-, opposite in sign to the partials on the matrix side.
            stamps.Add(&rhs[p], -output, &rhs[n], output);
        }
        if (mode & MODEINITSMSIG) here.ssDerivs[count] = output;
        // The parallel conductance is stamped apart from the expression: the source factor does
        // not scale it, and its current is in neither the state slot nor lastValue. The first two
        // elements take +gPar and the last two -gPar.
        if (here.gPar != R(0)) {
            stamps.Add(here.gParElements[0], here.gPar, here.gParElements[1], here.gPar);
            stamps.Add(here.gParElements[2], -here.gPar, here.gParElements[3], -here.gPar);
        }
    };
    StampEachInstance<ASRCmodel<T>>(pairs, circuit, worker, StampRoomNamed{kAsrcStampsPerVariable}, stamp);
}

// These two templates are defined in this source file but declared in the shared header, so each
// numeric type needs its explicit instantiation here for other callers to link.
#define TARVEX_ASRC_LOAD(T)                                                                                  \
    template bool AsrcApplyIc<T>(const ASRCinstance<T>&, const CKTcircuit<T>&, typename T::Real&);           \
    template void AsrcInstallLoadPrepass<T>(CircuitState<T>&);
TARVEX_ASRC_LOAD(solver_traits::Binary64T)
TARVEX_ASRC_LOAD(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(PairsSlot, ASRCload)

} // namespace tarvex
