// The state machine in a run. Transitions are taken only at accepted time
// points; between them the outputs drive constant currents. A transition that
// is pending at a point reached by a step longer than the trip time makes that
// point fail the convergence test, so the transient retries it with shorter
// steps until the moment of the transition is resolved to the trip time.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/machine/machine_device.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/param_variant.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Internal error codes of a variable kind the device does not read.
constexpr int kRuleKindError = 153;
// Separate from the rule code, so the error number tells which sort of expression held the bad
// variable.
constexpr int kOutputKindError = 154;
// Mode bits in which no transition can be pending: the operating points, the
// DC sweep and junction initialisation.
constexpr std::uint32_t kNoTransitionModes = MODEDCOP | MODETRANOP | MODEDCTRANCURVE | MODEINITJCT;

// The trip time in seconds, with a floor that grows with the present time so that a zero or tiny
// tripdt still gives a positive step. At CKTtime = 1e-3 the floor is 1e-12 + 1e-12 = 2e-12.
template <class T> double MinTrip(const Machineinstance<T>& here, const CKTcircuit<T>* circuit) {
    return std::max(here.tripdt, circuit->CKTtime * 1e-9 + 1e-12);
}

// The value of one expression with the present solution; `stateValue` is what
// the quantity "state" reads. Small expressions take their values on the stack.
template <class T>
typename T::Real Evaluate(CKTcircuit<T>* circuit, CompiledExpression<T>* e, double stateValue,
                          int kindError) {
    using R = typename T::Real;
    std::array<R, 16> local{};
    R* values = local.data();
    if (e->vars.size() > local.size()) {
        // One buffer per thread, which grows and never shrinks. It may hold values of an earlier
        // expression, which does no harm because the loop below writes each slot in use before
        // evaluation.
        thread_local std::vector<R> room;
        if (room.size() < e->vars.size()) room.resize(e->vars.size());
        values = room.data();
    }
    const auto& solution = circuit->CKTrhsOld;
    for (std::size_t k = 0; k < e->vars.size(); ++k) {
        const ParamVariant<T>& v = e->vars[k];
        switch (e->varKinds[k]) {
        case VAR_NODE:
            values[k] = solution[AsNode(v)];
            break;
        case VAR_CURRENT:
            // The content serves as an index into the solution vector, so anything but an integer
            // raises here.
            if (!HasInteger(v)) RaiseInternalError(kindError);
            values[k] = solution[static_cast<std::size_t>(AsInteger(v))];
            break;
        case kTermDeviceQuantity:
            values[k] = DevQuantityValue(v, circuit);
            break;
        case VAR_NAME: {
            const std::wstring& name = AsText(v);
            if (name == L"time") {
                values[k] = static_cast<R>(circuit->CKTtime);
            } else if (name == L"temp") {
                // The circuit's temperature is in kelvin and "temp" reads in degrees Celsius:
                // 300.15 gives 27.
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else if (name == L"state") {
                // Rules pass the value of the state they would leave, outputs that of the state
                // just entered.
                values[k] = static_cast<R>(stateValue);
            } else {
                std::wstring owner;
                HierVarNameCap(owner, L"Machine");
                RaiseTarvexErrorStrStr(L"{:s}: Unknown quantity in expression: {:s}", owner, name);
            }
            break;
        }
        default:
            RaiseInternalError(kindError);
        }
    }
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Takes the values gathered above, so it must come after the loop and before the tree is
    // evaluated.
    RefreshCachedNodes(g, e, values);
    return EvaluateParseTree(g, e->root, values);
}

// Pointer subtraction, valid only for a pointer into this instance's own states. Rule targets meet
// this, since the block reader looks them up there and refuses a rule without a new state.
template <class T> std::int32_t IndexOf(const Machineinstance<T>& here, const MachineState* state) {
    return static_cast<std::int32_t>(state - here.states.data());
}

// Instances that are not live are passed over, so they take no transitions and do not count as
// driving a node.
template <class T, class Visit> void ForEachMachine(CKTcircuit<T>* circuit, Visit visit) {
    for (auto& entry : ModelsOf<Machinemodel<T>>(circuit))
        for (Machineinstance<T>& here : entry.instances)
            if (here.IsLive()) visit(here);
}

} // namespace

// The first matching rule whose condition holds decides, so rules from any state, sorted to the
// front, win over rules from a named state. At most one transition is followed per call. In state
// 0, with a rule from any state to 1 at 0.2 and then a rule from 0 to 2 at 0.7, the result is 2. A
// rule that leads back to the present state also ends the search and reads as no change.
template <class T> std::int32_t MachineNextState(const Machineinstance<T>& here, CKTcircuit<T>* circuit) {
    const MachineState* present = &here.states[static_cast<std::size_t>(here.state)];
    for (const MachineRule<T>& rule : here.rules) {
        if ((rule.from != nullptr && rule.from != present) || !rule.condition) continue;
        // The threshold of 0.5 takes a logical 1 as true and 0 as false; a NaN compares false and
        // does not fire the rule.
        if (Evaluate(circuit, rule.condition.get(), present->value, kRuleKindError) >= 0.5)
            return IndexOf(here, rule.to);
    }
    return here.state;
}

// Adds the currents stored by MACHINEaccept and evaluates nothing, so the load stays the same
// through the iterations of a step. A positive current raises the entry of posNode and lowers that
// of negNode; for a one-node output the latter is ground's entry.
template <class T> void MACHINEload(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    auto& here = static_cast<Machineinstance<T>&>(*instance);
    for (const MachineOutput<T>& output : here.outputs) {
        circuit->rhs[static_cast<std::size_t>(output.posNode)] += output.current;
        circuit->rhs[static_cast<std::size_t>(output.negNode)] -= output.current;
    }
}

template <class T>
void MACHINEtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const Machineinstance<T>&>(*instance);
    const double minTrip = MinTrip(here, circuit);
    // Only ever shortens the step. The comparison stands first so that the rules are not evaluated
    // when the step is already short enough.
    if (worker->truncationStep > minTrip && MachineNextState(here, circuit) != here.state)
        worker->truncationStep = minTrip;
}

// Each accepted point takes at most one transition: a chain of two rules needs two points even if
// both conditions hold at the first.
template <class T> void MACHINEaccept(CKTcircuit<T>* circuit) {
    ForEachMachine(circuit, [circuit](Machineinstance<T>& here) {
        here.state = MachineNextState(here, circuit);
        // Read after the state is updated, so the outputs see the new state's value. Their
        // expressions count in milliamperes: a result of 5 is stored as 0.005 A.
        const double value = here.states[static_cast<std::size_t>(here.state)].value;
        for (MachineOutput<T>& output : here.outputs)
            if (output.expression)
                output.current = Evaluate(circuit, output.expression.get(), value, kOutputKindError) *
                                 typename T::Real(0.001);
    });
}

template <class T>
void MACHINEconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    if (circuit->mode & kNoTransitionModes) return;
    const auto stop = [&](const Machinemodel<T>&, const Machineinstance<T>& here) {
        if (MachineNextState(here, circuit) == here.state) return false;
        // The 1 % slack lets a step cut to the trip time pass despite rounding. With a MinTrip of
        // 1e-9, a step of 1.005e-9 is accepted and one of 1.02e-9 fails.
        if (!(circuit->CKTdelta * 0.99 > MinTrip(here, circuit))) return false;
        MarkNotConverged(circuit, here, kMachineType);
        return true;
    };
    TestEachInstance<Machinemodel<T>>(pairs, circuit, worker, stop);
}

template <class T> void MachineResolveRefs(CKTcircuit<T>* circuit) {
    ForEachMachine(circuit, [circuit](Machineinstance<T>& here) {
        for (MachineOutput<T>& output : here.outputs)
            DevRefResolve(output.expression.get(), here.name.data(), here.name.size(), circuit);
        for (MachineRule<T>& rule : here.rules)
            DevRefResolve(rule.condition.get(), here.name.data(), here.name.size(), circuit);
    });
}

// Leaves the matrix and the state count alone: the outputs load only the right-hand side, and the
// state is kept in the instance.
template <class T> void MachineResolveAtSetup(MatrixFrame<T>*, CKTcircuit<T>* circuit, int*) {
    MachineResolveRefs(circuit);
}

template <class T> bool MachineUsesNode(CKTcircuit<T>* circuit, std::int32_t node) {
    // One-node outputs have negNode 0, so without this test ground would count as driven.
    if (node == 0) return false;
    bool used = false;
    ForEachMachine(circuit, [&](Machineinstance<T>& here) {
        for (const MachineOutput<T>& output : here.outputs)
            used = used || output.posNode == node || output.negNode == node;
    });
    return used;
}

// Ground counts as free, so for a = 0 and b = 5 the answer rests on node 5 alone.
template <class T> bool MachineNodesFree(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b) {
    return !MachineUsesNode(circuit, a) && !MachineUsesNode(circuit, b);
}

// These templates are defined in this source file, so both number types must be instantiated here
// for other sources to link to them.
#define TARVEX_MACHINE_RUN(T)                                                                                \
    template std::int32_t MachineNextState<T>(const Machineinstance<T>&, CKTcircuit<T>*);                    \
    template bool MachineUsesNode<T>(CKTcircuit<T>*, std::int32_t);                                          \
    template bool MachineNodesFree<T>(CKTcircuit<T>*, std::int32_t, std::int32_t);

TARVEX_MACHINE_RUN(solver_traits::Binary64T)
TARVEX_MACHINE_RUN(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, MACHINEload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, MACHINEtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MACHINEaccept)
TARVEX_INSTANTIATE_SLOT(PairsSlot, MACHINEconvTest)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MachineResolveRefs)
TARVEX_INSTANTIATE_SLOT(SetupSlot, MachineResolveAtSetup)

} // namespace tarvex
