// The behavioural source's convergence test, on the solver threads. The value
// is taken again at the new solution and compared with the one the last load
// stamped; during the start-up ramp of a transient the change counts only as far
// as the ramp has let the expression through. A voltage source in an operating
// point must also hold its terminals at its value, and in a transient the
// output may not move by more than tripdv over a step longer than tripdt.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

template <class T> double AsrcRampWeight(const CKTcircuit<T>& circuit) {
    if (!(circuit.mode & MODETRAN)) return 1;
    const double t = circuit.CKTtime;
    const double x = circuit.CKTtimeScale;
    if (t < 0.5 * x) return 0;
    if (t < 1.5 * x) return (t - 0.5 * x) / x;
    return 1;
}

template <class T>
void ASRCconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const std::uint32_t mode = circuit->mode;
    const R weight = static_cast<R>(AsrcRampWeight(*circuit));
    const R reltol = static_cast<R>(circuit->CKTreltol);
    const bool operatingPoint = (mode & (MODEDCOP | MODETRANOP)) && circuit->CKTdiagGmin < 0.001;
    const std::vector<R>& x = circuit->CKTrhsOld;

    const auto stop = [&](const ASRCmodel<T>&, ASRCinstance<T>& here) {
        if (AsrcHasTransfer(here) && circuit->CKTtime != 0) return false;
        CompiledExpression<T>* e = here.expression.get();
        if (!e) return false;

        const AsrcBuffers<R> buffers = AsrcThreadBuffers<R>(e->vars.size());
        ASRCvariableValues(circuit, here, buffers.values);
        RefreshCachedNodes(g, e, buffers.values);
        R value = static_cast<R>(circuit->sourceFactor) * EvaluateParseTree(g, e->root, buffers.values);
        AsrcApplyIc(here, *circuit, value);

        const bool voltage = here.kind == kAsrcVoltage;
        const R diff = std::fabs(here.lastValue - value);
        const R tol = reltol * std::max(std::fabs(value), std::fabs(here.lastValue)) +
                      static_cast<R>(voltage ? circuit->CKTvoltTol : circuit->CKTabstol);
        bool settled = !(weight * diff > tol);
        if (voltage && operatingPoint) {
            const R across =
                x[static_cast<std::size_t>(here.nodes[0])] - x[static_cast<std::size_t>(here.nodes[1])];
            if (std::fabs(across - value) > R(100) * tol) settled = false;
        }
        if (settled && (mode & MODETRAN)) {
            const auto q = static_cast<std::size_t>(here.state);
            const R moved = std::fabs(circuit->states[0][q] - circuit->states[1][q]);
            if (moved >= here.tripdv && static_cast<R>(circuit->CKTdelta) > here.tripdt) settled = false;
        }
        if (settled) return false;
        MarkNotConverged(circuit, here, kBehavioralSourceType);
        return true;
    };
    TestEachInstance<ASRCmodel<T>>(pairs, circuit, worker, stop);
}

#define TARVEX_ASRC_CONVTEST(T)                                                                              \
    template double AsrcRampWeight<T>(const CKTcircuit<T>&);
TARVEX_ASRC_CONVTEST(solver_traits::Binary64T)
TARVEX_ASRC_CONVTEST(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(PairsSlot, ASRCconvTest)

} // namespace tarvex
