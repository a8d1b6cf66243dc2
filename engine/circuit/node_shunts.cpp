// Per-node shunt capacitors, the nodeset pull and the node name lists. A shunt's
// state slots hold its charge and current (q, q+1) and, with a series resistance,
// the conductance and current it stamped last (q+2, q+3); the stamped companion
// of C in series with R is geq/(1 + geq R) and ceq/(1 + geq R).
#include "engine/circuit/node_shunts.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

namespace {

template <class T> CircuitState<T>& StateOf(const CKTcircuit<T>* circuit) {
    // Both pointers are checked before the owner is dereferenced, since the shunt and nodeset
    // lists live in the owning solver state, not in the circuit.
    if (!circuit || !circuit->owner) RaiseInternalError(0);
    return *circuit->owner;
}

template <class T> RealOf<T> ShuntCapacitance(const CKTcircuit<T>* circuit, bool internal) {
    return static_cast<RealOf<T>>(internal ? circuit->cshuntintern : circuit->cshunt);
}

} // namespace

// Only the text from the last '#' on, that mark included, is tested: for "a#b#c" the suffix passed
// on is "#c", of length 2. A name without '#' is never internal.
bool IsInternalNodeName(const wchar_t* name, std::size_t length) {
    const std::wstring_view text(name, length);
    const std::size_t hash = text.rfind(L'#');
    if (hash == std::wstring_view::npos) return false;
    return IsDeviceInternalNodeSuffix(name + hash, length - hash);
}

// Set-up calls this once to count and once to fill, so its answer must not change between the two
// passes. A zero capacitance for the node's class means no record, no state slots and no matrix
// element.
template <class T> bool NodeShuntApplies(const CKTcircuit<T>* circuit, const CKTnode<T>& node) {
    if (node.Kind() != kNodeKindVoltage) return false;
    const bool internal = IsInternalNodeName(node.name.data(), node.name.size());
    return (internal ? circuit->cshuntintern : circuit->cshunt) != 0;
}

template <class T> void NodeShuntSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    std::vector<NodeShuntRecord<T>>& list = StateOf(circuit).nodeShunts;
    const CKTnodeTable<T>& nodes = circuit->CKTnodes;
    std::size_t count = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (NodeShuntApplies(circuit, nodes[i])) ++count;
    list.assign(count, NodeShuntRecord<T>{});
    // The load touches slots q+2 and q+3 whenever rsercshunt is positive, so the value must not
    // turn positive after set-up: with two slots per shunt those indices would belong to the next
    // owner. With four slots and a count of 10 on entry, two shunts get states 10 and 14 and the
    // count leaves as 18.
    const int slots = circuit->rsercshunt > 0 ? 4 : 2;
    std::size_t next = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const CKTnode<T>& node = nodes[i];
        if (!NodeShuntApplies(circuit, node)) continue;
        NodeShuntRecord<T>& r = list[next++];
        r.internal = IsInternalNodeName(node.name.data(), node.name.size()) ? 1 : 0;
        r.node = static_cast<std::int32_t>(node.number);
        // A shunt goes to ground, so its diagonal element is the only matrix entry it needs.
        r.element = spGetElement(*matrix, r.node, r.node);
        r.state = *stateCount;
        *stateCount += slots;
    }
}

template <class T> void NodeShuntLoad(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    if (!(mode & (MODETRAN | MODEAC | MODETRANOP))) return;
    const std::vector<NodeShuntRecord<T>>& list = StateOf(circuit).nodeShunts;
    if (list.empty()) return;
    const bool dynamic = (mode & (MODETRAN | MODEAC)) != 0;
    const bool predictor = (mode & MODEINITPRED) != 0;
    const bool firstStep = (mode & MODEINITTRAN) != 0;
    const R rs = static_cast<R>(circuit->rsercshunt);
    const bool series = circuit->rsercshunt > 0;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    for (const NodeShuntRecord<T>& r : list) {
        const R c = ShuntCapacitance(circuit, r.internal != 0);
        const auto q = static_cast<std::size_t>(r.state);
        const auto node = static_cast<std::size_t>(r.node);
        R vc = circuit->CKTrhsOld[node];
        // With a series resistance the capacitor sees the node voltage less the drop over rs,
        // taken from the companion stamped last. For a node at 1 V, rs = 10, conductance 0.01 and
        // current -0.005, the branch carries 0.005 A and the capacitor voltage is 0.95 V.
        if (series) {
            const std::vector<R>& last = predictor ? s1 : s0;
            vc -= rs * (vc * last[q + 2] + last[q + 3]);
        }
        // In a transient operating point the capacitor carries no current, so nothing is stamped.
        // The charge is still recorded, and the zeroed series slots make a load that reads them
        // find no drop over rs.
        if (!dynamic) {
            s0[q] = c * vc;
            if (series) s0[q + 2] = s0[q + 3] = R(0);
            continue;
        }
        if (predictor) {
            s0[q] = s1[q];
        } else {
            s0[q] = c * vc;
            // The first step has no earlier charge; copying the present one makes the difference
            // zero, so the integration sees no jump from an unset value.
            if (firstStep) s1[q] = s0[q];
        }
        R geq = 0;
        R ceq = 0;
        NIintegrate<T>(circuit, &geq, &ceq, c, r.state);
        // This has to follow the integration, which is what fills the current slot q+1 being
        // copied into the past point.
        if (firstStep) s1[q + 1] = s0[q + 1];
        // Putting v - rs*i into i = geq*v + ceq and solving for i divides both terms by d. With
        // geq = 0.1, ceq = -0.05 and rs = 10, d is 2 and the stamp becomes 0.05 and -0.025. Slots
        // q+2 and q+3 keep these reduced values, because the voltage correction above works from
        // the node voltage.
        if (series) {
            const R d = R(1) + geq * rs;
            geq /= d;
            ceq /= d;
            s0[q + 2] = geq;
            s0[q + 3] = ceq;
        }
        *r.element += geq;
        // ceq is the part of the current leaving the node that does not depend on its voltage,
        // hence the minus sign on the right-hand side.
        circuit->rhs[node] -= ceq;
    }
}

template <class T> void NodeShuntAcLoad(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    const R omega = static_cast<R>(circuit->CKTomega);
    for (const NodeShuntRecord<T>& r : StateOf(circuit).nodeShunts)
        r.element[1] += omega * ShuntCapacitance(circuit, r.internal != 0); // the imaginary part
}

// All shunts share one timestep pointer, so whatever limit one call leaves there is what the next
// call starts from.
template <class T> void NodeShuntTruncError(CKTcircuit<T>* circuit, double* timestep) {
    for (const NodeShuntRecord<T>& r : StateOf(circuit).nodeShunts) CKTterr<T>(r.state, circuit, timestep);
}

template <class T> void NodesetSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit) {
    std::vector<NodesetRecord<T>>& list = StateOf(circuit).nodesets;
    const CKTnodeTable<T>& nodes = circuit->CKTnodes;
    auto qualifies = [](const CKTnode<T>& node) {
        return node.Kind() == kNodeKindVoltage && (node.flags & kNodeNodesetGiven) != 0;
    };
    std::size_t count = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (qualifies(nodes[i])) ++count;
    list.assign(count, NodesetRecord<T>{});
    std::size_t next = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const CKTnode<T>& node = nodes[i];
        if (!qualifies(node)) continue;
        NodesetRecord<T>& r = list[next++];
        r.node = static_cast<std::int32_t>(node.number);
        r.element = spGetElement(*matrix, r.node, r.node);
        // The record points at the node's own value instead of copying it: a later change is
        // picked up by the next load, but the node must not move in memory while the list is in
        // use.
        r.value = &node.nodeset;
    }
}

template <class T> void NodesetLoad(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    // Written as a negated comparison so that a NaN conductance also stamps nothing, like zero or
    // a negative one.
    if (!(circuit->nodesetConductance > 0)) return;
    const R g = static_cast<R>(circuit->nodesetConductance);
    const R f = static_cast<R>(circuit->sourceFactor);
    std::vector<R>& rhs = circuit->rhs;
    for (const NodesetRecord<T>& r : StateOf(circuit).nodesets) {
        *r.element += g;
        // The conductance g pulls the node towards its nodeset value times the source factor; only
        // the target is scaled, not g. With g = 10, a value of 2 and a factor of 0.5, the diagonal
        // and the right-hand side both gain 10, a pull towards 1 V.
        rhs[static_cast<std::size_t>(r.node)] += g * *r.value * f;
    }
    for (const NodesetPair<T>& p : circuit->nodesetPairs) {
        const auto& e = p.elements;
        // A pair is stamped whole or not at all; one null element skips its right-hand side terms
        // too.
        if (!e[0] || !e[1] || !e[2] || !e[3]) continue;
        const R pull = g * static_cast<R>(p.value) * f;
        *e[0] += g; // (a,a)
        *e[2] -= g; // (b,a)
        *e[1] -= g; // (a,b)
        *e[3] += g; // (b,b)
        // Equal and opposite currents pull the difference v(a) - v(b) towards the scaled value
        // without fixing either node's own level.
        rhs[static_cast<std::size_t>(p.nodeA)] += pull;
        rhs[static_cast<std::size_t>(p.nodeB)] -= pull;
    }
}

template <class T> void CKTnames(std::vector<std::wstring>& names, CKTcircuit<T>* circuit) {
    const CKTnodeTable<T>& nodes = circuit->CKTnodes;
    names.clear();
    // Also keeps size() - 1 below from wrapping around on an empty table. Entry 0 is left out, so
    // names[k] belongs to table entry k + 1.
    if (nodes.size() < 2) return;
    names.reserve(nodes.size() - 1);
    for (std::size_t i = 1; i < nodes.size(); ++i) names.push_back(nodes[i].name);
}

// The templates are defined only in this source file, so each solver type needs its instantiations
// here, and a new public template must be added to the list to link.
#define TARVEX_NODE_SHUNTS(T)                                                                                \
    template bool NodeShuntApplies(const CKTcircuit<T>*, const CKTnode<T>&);                                 \
    template void NodeShuntSetup(MatrixFrame<T>*, CKTcircuit<T>*, int*);                                     \
    template void NodeShuntLoad(CKTcircuit<T>*);                                                             \
    template void NodeShuntAcLoad(CKTcircuit<T>*);                                                           \
    template void NodeShuntTruncError(CKTcircuit<T>*, double*);                                              \
    template void NodesetSetup(MatrixFrame<T>*, CKTcircuit<T>*);                                             \
    template void NodesetLoad(CKTcircuit<T>*);                                                               \
    template void CKTnames(std::vector<std::wstring>&, CKTcircuit<T>*);
TARVEX_NODE_SHUNTS(solver_traits::Binary64T)
TARVEX_NODE_SHUNTS(solver_traits::Binary80T)

} // namespace tarvex
