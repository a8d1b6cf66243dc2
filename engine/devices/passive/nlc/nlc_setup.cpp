// Set-up of the charge-expression capacitor: matrix elements, the derivative
// trees of the charge and the indices of the variables that make up the device's
// own voltage (x, V(first), V(second)); the other variables keep no derivative,
// so the Jacobian holds the dependence on the device's own voltage alone. Also
// the initial conditions from .ic and the questions of the circuit checks.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

namespace {

// Records the indices of x and of the terminal voltages; drops the derivative
// trees of every other variable.
template <class T> void ClassifyVariables(NLCinstance<T>& here) {
    CompiledExpression<T>& e = *here.charge;
    // Cleared first so that a repeated set-up keeps no index from an earlier pass; -1 makes
    // IncrementalCapacitance leave the term out.
    here.xIndex = here.firstIndex = here.secondIndex = -1;
    for (std::size_t k = 0; k < e.vars.size(); ++k) {
        const std::int32_t kind = e.varKinds[k];
        const ParamVariant<T>& v = e.vars[k];
        const auto index = static_cast<std::int32_t>(k);
        // For terminals a and b and the variables V(a), time, x, V(b), this yields firstIndex 0,
        // xIndex 2 and secondIndex 3, and drops derivative 1. If both terminals are the same node,
        // the first branch takes it and secondIndex stays -1.
        if (kind == VAR_NODE && HasNode(v) && AsNode(v) == static_cast<std::uint32_t>(here.nodes[0])) {
            here.firstIndex = index;
        } else if (kind == VAR_NODE && HasNode(v) && AsNode(v) == static_cast<std::uint32_t>(here.nodes[1])) {
            here.secondIndex = index;
        } else if (kind == VAR_NAME && HasText(v) && AsText(v) == L"x") {
            here.xIndex = index;
        } else if (k < e.derivatives.size()) {
            // The variable still enters the value of the charge; only its partial is lost. The
            // bound check covers a derivative list shorter than the variable list.
            e.derivatives[k] = nullptr;
        }
    }
}

} // namespace

template <class T> bool NLCneedsOperatingPoint(CKTcircuit<T>*) {
    return true;
}

template <class T> void NLCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Sub-expressions are shared only when optimisation is on and the circuit is not a
    // small-signal one.
    const bool share = circuit->CKToptimize != 0 && !CKTisSmallSignal(circuit);
    for (auto& entry : NLCmodels(circuit))
        for (NLCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.MGiven()) here.m = 1;
            const std::int32_t a = here.nodes[0];
            const std::int32_t b = here.nodes[1];
            // The element addresses are kept, so the loads write through them without searching
            // the matrix again.
            here.posPos = spGetElement(*matrix, a, a);
            here.negPos = spGetElement(*matrix, b, a);
            here.posNeg = spGetElement(*matrix, a, b);
            here.negNeg = spGetElement(*matrix, b, b);
            // The floating-node check counts both terminals as tied to the reference.
            CKTconnectNodes(g, a, 0);
            CKTconnectNodes(g, b, 0);
            // Must come before the steps below, which all work on the expression.
            if (!here.charge) {
                std::wstring display;
                HierVarNameCap(display, here.name);
                RaiseTarvexErrorArgs(L"{:s}: Trouble parsing charge expression", display);
            }
            // The trees must exist before ClassifyVariables can drop the unwanted ones; building
            // them afterwards would bring those back.
            BuildDerivativeTrees(g, here.charge.get(), false);
            if (share) ShareCommonSubexpressions(g, here.charge.get());
            ClassifyVariables(here);
            // Reserves three consecutive slots: a count of 12 gives this instance 12 to 14 and the
            // next one 15.
            here.stateIndex = static_cast<std::uint32_t>(*stateCount);
            *stateCount += kNlcStateCount;
            // Binds the references to other devices, which FillVariables relies on when it reads a
            // branch current by its equation number.
            DevRefResolve(here.charge.get(), here.name.data(), here.name.size(), circuit);
        }
}

template <class T> void NLCgetIc(CKTcircuit<T>* circuit) {
    const auto& rhs = circuit->rhs;
    for (auto& entry : NLCmodels(circuit))
        for (NLCinstance<T>& here : entry.instances) {
            // An initial voltage from the card takes precedence. The given bit is not set here, so
            // a later call computes the value afresh.
            if (!here.IsLive() || here.IcGiven()) continue;
            here.ic =
                rhs[static_cast<std::size_t>(here.nodes[0])] - rhs[static_cast<std::size_t>(here.nodes[1])];
        }
}

template <class T> bool NLCisNotInstance(CKTcircuit<T>* circuit, const GENinstance* instance) {
    // The null test has to come first, as the liveness test reads the record.
    if (instance == nullptr || !instance->IsLive()) return true;
    return CircuitDevices(circuit).FindInstanceByPtr(instance, kNLCDeviceType) == kNoInstance;
}

template <class T> bool NLCnodeUnreferenced(CKTcircuit<T>* circuit, std::int32_t node) {
    // Tested before the conversion to unsigned, which would turn -1 into 4294967295.
    if (node < 0) return true;
    for (auto& entry : NLCmodels(circuit))
        for (NLCinstance<T>& here : entry.instances)
            if (here.IsLive() && DevRefUsesNode(here.charge.get(), static_cast<std::uint32_t>(node)))
                return false;
    return true;
}

template <class T> void NLCdropInstanceRefs(CKTcircuit<T>* circuit, InstanceHandle instance) {
    // Records are visited whether live or not, unlike in the loops above.
    for (auto& entry : NLCmodels(circuit))
        for (NLCinstance<T>& here : entry.instances)
            DevRefDetach(here.charge.get(), instance);
}

// These three have no slot macro, so they are instantiated by hand, once for each number type.
#define TARVEX_NLC_SETUP_INSTANTIATE(T)                                                                      \
    template bool NLCisNotInstance<T>(CKTcircuit<T>*, const GENinstance*);                                   \
    template bool NLCnodeUnreferenced<T>(CKTcircuit<T>*, std::int32_t);                                      \
    template void NLCdropInstanceRefs<T>(CKTcircuit<T>*, InstanceHandle);

TARVEX_NLC_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_NLC_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, NLCneedsOperatingPoint)
TARVEX_INSTANTIATE_SLOT(SetupSlot, NLCsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, NLCgetIc)

} // namespace tarvex
