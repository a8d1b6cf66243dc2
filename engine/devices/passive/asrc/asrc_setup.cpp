// Set-up of the behavioural source: the output form is checked and the
// resistance and power forms become current expressions of the terminal
// voltage; the parallel conductance, the parallel capacitor, the change limits
// and the branch are settled; the expression's variables are bound to the
// circuit with their matrix elements (in the order the load walks them); the
// derivative trees are built and the transfer function is prepared.
#include "engine/circuit/circuit.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/circuit/node_table.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expression_terms.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <limits>
#include <string>

namespace tarvex {

namespace {

// Index of the expression's variable V(node), appended when the list lacks it.
template <class T> std::int32_t NodeVariable(CompiledExpression<T>& e, std::int32_t node) {
    // Reusing a listed V(node) lets the terminal voltage and the expression's own V(node) share
    // one variable. The two lists grow together because varKinds[k] describes vars[k]. New entries
    // must be in place before ASRCresolveVariables binds the list to the circuit.
    const auto wanted = static_cast<std::uint32_t>(node);
    for (std::size_t k = 0; k < e.vars.size(); ++k)
        if (e.varKinds[k] == VAR_NODE && HasNode(e.vars[k]) && AsNode(e.vars[k]) == wanted)
            return static_cast<std::int32_t>(k);
    e.varKinds.push_back(VAR_NODE);
    e.vars.emplace_back(std::in_place_index<kValueNode>, wanted);
    return static_cast<std::int32_t>(e.vars.size() - 1);
}

// The tree of V(n+) - V(n-), a ground terminal contributing nothing.
template <class T>
INPparseNode<T>* TerminalVoltageNode(ExprState<T>& g, CompiledExpression<T>& e, std::int32_t p,
                                     std::int32_t n) {
    // Node 0 is ground and never becomes a variable here. Nodes 3 and 0 give V(3), nodes 0 and 4
    // give -V(4), and two ground terminals give the constant zero.
    INPparseNode<T>* plus = p != 0 ? MakeVariableNode(g, NodeVariable(e, p)) : nullptr;
    INPparseNode<T>* minus = n != 0 ? MakeVariableNode(g, NodeVariable(e, n)) : nullptr;
    if (plus && minus) return MakeParseNode(g, PT_MINUS, plus, minus);
    if (plus) return plus;
    if (minus) return MakeFunctionNode(g, OP_UMINUS, minus);
    return ZERO_NODE<T>;
}

// i = Vd / R.
template <class T> void RewriteAsResistance(ExprState<T>& g, ASRCinstance<T>& here) {
    CompiledExpression<T>& e = *here.expression;
    INPparseNode<T>* vd = TerminalVoltageNode(g, e, here.nodes[0], here.nodes[1]);
    e.root = MakeParseNode(g, PT_DIVIDE, vd, e.root);
}

// i = P / Vd above the crossover x and Vd P (3 - 2 |Vd| / x) / x^2 below it:
// value and slope agree at |Vd| = x and the current vanishes at Vd = 0.
template <class T> void RewriteAsPower(ExprState<T>& g, ASRCinstance<T>& here, RealOf<T> x) {
    // With x = 1 and P = 2, Vd = 2 takes the upper arm and gives 2 / 2 = 1; Vd = 0.5 takes the
    // lower and gives 2 * 0.5 * (3 - 1) / 1 = 2. The vd, power and cross pointers are each handed
    // to several parents.
    CompiledExpression<T>& e = *here.expression;
    INPparseNode<T>* vd = TerminalVoltageNode(g, e, here.nodes[0], here.nodes[1]);
    INPparseNode<T>* power = e.root;
    INPparseNode<T>* cross = MakeConstantNode(g, x);
    INPparseNode<T>* above = MakeParseNode(g, PT_DIVIDE, power, vd);
    // This is -|Vd|: -vd when vd > 0, otherwise vd itself. Adding 1.5 after the division by x and
    // then doubling yields the factor 3 - 2 |Vd| / x.
    INPparseNode<T>* negAbs = MakeFunctionNode3(g, OP_IF, MakeParseNode(g, PT_GT, vd, ZERO_NODE<T>),
                                                MakeFunctionNode(g, OP_UMINUS, vd), vd);
    INPparseNode<T>* shape = MakeParseNode(g, PT_PLUS, MakeParseNode(g, PT_DIVIDE, negAbs, cross),
                                           MakeConstantNode(g, RealOf<T>(1.5)));
    INPparseNode<T>* product = MakeParseNode(
        g, PT_TIMES, MakeParseNode(g, PT_TIMES, MakeParseNode(g, PT_TIMES, shape, TWO_NODE<T>), vd), power);
    INPparseNode<T>* below = MakeParseNode(g, PT_DIVIDE, product, MakeParseNode(g, PT_TIMES, cross, cross));
    // The comparison is strict, so |Vd| = x takes the lower arm, where the factor is 1 and P Vd /
    // x^2 equals P / Vd. The division by Vd is thus selected only away from zero.
    INPparseNode<T>* test = MakeParseNode(g, PT_GT, MakeFunctionNode(g, OP_ABS, vd), cross);
    e.root = MakeFunctionNode3(g, OP_IF, test, above, below);
}

template <class T> void ParallelElements(MatrixFrame<T>* matrix, ASRCinstance<T>& here) {
    const std::int32_t p = here.nodes[0];
    const std::int32_t n = here.nodes[1];
    here.gParElements = {spGetElement(*matrix, p, p), spGetElement(*matrix, n, n),
                         spGetElement(*matrix, p, n), spGetElement(*matrix, n, p)};
}

// The capacitor "c:<name>" across the terminals, read from a card of its own.
template <class T> void MakeParallelCapacitor(CKTcircuit<T>* circuit, ASRCinstance<T>& here) {
    const std::wstring_view a = CKTnodeNameViewByNumber(circuit, static_cast<std::uint32_t>(here.nodes[0]));
    const std::wstring_view b = CKTnodeNameViewByNumber(circuit, static_cast<std::uint32_t>(here.nodes[1]));
    // A terminal without a name cannot be written on a card, so no capacitor is made and
    // cparHandle keeps its value, which the probes test before use.
    if (a.empty() || b.empty()) return;
    // A source b1 between nodes a and b with cpar 1e-12 gives the text "c:b1 a b 1e-12". The value
    // passes through double and 15 significant digits, whatever the number type.
    const std::wstring text = FormatWide(L"c:{:s} {:s} {:s} {:.15g}", std::wstring_view(here.name), a, b,
                                         static_cast<double>(here.cpar));
    CardListOwner card(NewCard(SizedWcsdup(text.c_str()), -1, 1, 0));
    SolverGlobals<T>& g = OwnerOf(circuit);
    here.cparHandle = ReadCapacitorCard(circuit, CurrentParseTables(g), card.get());
}

template <class T>
void SetupInstance(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, ASRCinstance<T>& here, bool smallSignal,
                   int* stateCount) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const std::int32_t p = here.nodes[0];
    const std::int32_t n = here.nodes[1];
    const auto given = [&here](std::uint16_t bit) { return (here.given & bit) != 0; };

    PrepareSourceTrees(g, here.expression.get());

    bool conducting = false;
    if (given(kAsrcGivenP)) {
        if (given(kAsrcGivenI) || given(kAsrcGivenV) || given(kAsrcGivenR))
            RaiseTarvexErrorStr(
                L"{:s}: Neither 'V', 'I', nor 'R' can be defined for a behavioral source if P is specified",
                AsrcDisplayName(here.name));
        // A crossover that is zero or negative is replaced by 1, since the lower arm divides by x
        // squared.
        if (here.expression) RewriteAsPower(g, here, here.vprxover > R(0) ? here.vprxover : R(1));
        // Being neither kAsrcCurrent nor kAsrcVoltage, this kind gets no gmin conductance and no
        // branch below, and a given nonzero rpar raises an error.
        here.kind = kAsrcPower;
        conducting = true;
    } else if (given(kAsrcGivenR)) {
        if (given(kAsrcGivenI) || given(kAsrcGivenV))
            RaiseTarvexErrorStr(
                L"{:s}: Neither 'V' nor 'I' can be defined for a behavioral source if R is specified",
                AsrcDisplayName(here.name));
        if (!given(kAsrcGivenRpar)) {
            here.given |= kAsrcGivenRpar;
            // Setting the given bit sends this default through the rpar code below: a gmin of
            // 1e-12 makes rpar 1e12 and gPar 1e-12 again.
            here.rpar = R(1) / static_cast<R>(circuit->CKTgmin);
        }
        if (here.expression) RewriteAsResistance(g, here);
        here.kind = kAsrcCurrent;
        conducting = true;
    } else if (given(kAsrcGivenI)) {
        if (given(kAsrcGivenV))
            RaiseTarvexErrorStr(L"{:s}: Only one of 'V' or 'I' can be defined for a behavioral source",
                                AsrcDisplayName(here.name));
    } else if (!given(kAsrcGivenV)) {
        RaiseTarvexErrorStr(L"{:s}: One of 'V' or 'I' must be defined for a behavioral source",
                            AsrcDisplayName(here.name));
    } else {
        // A voltage-type source fixes the voltage between its nodes: a DC path,
        // as through an E or V source (POLY E and H cards become such sources).
        conducting = true;
    }

    // A given rpar of 0 means no parallel resistor, which avoids dividing by zero, and falls
    // through to the gmin choice. The rpar arm marks the terminals as conducting; gmin alone does
    // not count as a DC path here.
    if (given(kAsrcGivenRpar) && here.rpar != R(0)) {
        if (here.kind != kAsrcCurrent)
            RaiseTarvexErrorStr(L"{:s}: Parallel resistance is only allowed for behavioral current sources, "
                                L"not voltage sources",
                                AsrcDisplayName(here.name));
        here.gPar = R(1) / here.rpar;
        ParallelElements(matrix, here);
        conducting = true;
    } else if ((circuit->CKToptFlags & kCktGminCurrents) && here.kind == kAsrcCurrent) {
        here.gPar = static_cast<R>(circuit->CKTgmin);
        ParallelElements(matrix, here);
    } else {
        here.gPar = 0;
    }

    if (!given(kAsrcGivenV) && here.cpar > R(0)) MakeParallelCapacitor(circuit, here);

    if (!given(kAsrcGivenTripdv)) here.tripdv = 1.0;
    if (!given(kAsrcGivenTripdt)) here.tripdt = 1e-06;
    // A zero in either limit switches both off: infinity is a threshold no finite change exceeds.
    if (here.tripdv == R(0) || here.tripdt == R(0))
        here.tripdv = here.tripdt = std::numeric_limits<R>::infinity();

    // Both lists are rebuilt on each set-up. The elements list must be empty here because the
    // voltage-source step below takes an empty list to mean that the walk placed nothing.
    here.elements.clear();
    here.ctrlEquations.clear();

    if (here.kind == kAsrcVoltage) {
        // The branch may exist already, because ASRCfindBranch makes it when the source is looked
        // up by name first; a second one would leave the earlier caller with the wrong equation
        // number.
        if (here.branch == 0)
            here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
        RecordSourceBranch(g, here.name, p, n);
    }

    if (!here.expression) RaiseInternalError(87);

    if (!here.freq.empty()) ASRCconvertFreqTable(circuit, here);

    ASRCresolveVariables(matrix, circuit, here);

    // Derivatives come after the rewrite and the variable binding, so they cover the divided or
    // power form and the terminal voltages added to the list.
    if (!here.nojacob) BuildDerivativeTrees(g, here.expression.get(), true);
    if (circuit->CKToptimize != 0 && !smallSignal) ShareCommonSubexpressions(g, here.expression.get());

    if (here.kind == kAsrcVoltage) {
        const std::int32_t b = here.branch;
        // Without a node or branch variable the walk placed no incidence.
        if (here.elements.empty())
            here.elements = {spGetElement(*matrix, p, b), spGetElement(*matrix, n, b),
                             spGetElement(*matrix, b, n), spGetElement(*matrix, b, p)};
        // thevlim applies to every voltage source, floatthevlim only when neither terminal is
        // ground. A null pointer marks a source without the diagonal entry.
        const bool limit = g.thevlim != 0 || (g.floatthevlim != 0 && p != 0 && n != 0);
        here.branchDiagElement = limit ? spGetElement(*matrix, b, b) : nullptr;
    }

    if (conducting) {
        CKTconnectNodes(g, p, n);
    } else {
        NoteNoDcTerminal(g, p);
        NoteNoDcTerminal(g, n);
    }

    // Each live source takes one slot from the shared counter: starting at 10, three sources get
    // 10, 11 and 12. ASRCprobe reads the output back through this index.
    here.state = *stateCount;
    *stateCount += 1;

    // Both tests are needed, since get() alone would miss a transfer function that is held as the
    // marker.
    if (here.laplace.IsMarker() || here.laplace.get() != nullptr) ASRCprepareTransfer(circuit, here);
}

} // namespace

template <class T> bool ASRCneedsOperatingPoint(CKTcircuit<T>*) {
    return true;
}

template <class T> void ASRCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    const bool smallSignal = CKTisSmallSignal(circuit);
    for (auto& entry : ASRCmodels(circuit))
        for (ASRCinstance<T>& here : entry.instances)
            if (here.IsLive()) SetupInstance(matrix, circuit, here, smallSignal, stateCount);
}

// Gives the branch equation of the named voltage source, creating it on demand so that a reference
// works before set-up has reached the source. Zero stands for an unknown name and also for a
// source of another kind. The first live match ends the search.
template <class T>
std::uint32_t ASRCfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length) {
    for (auto& entry : ASRCmodels(circuit))
        for (ASRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !NamesEqual(here.name.c_str(), here.name.size(), name, length)) continue;
            if (here.kind != kAsrcVoltage) return 0;
            if (here.branch == 0)
                here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
            return static_cast<std::uint32_t>(here.branch);
        }
    return 0;
}

#define TARVEX_ASRC_SETUP_INSTANTIATE(T)                                                                     \
    template std::uint32_t ASRCfindBranch<T>(CKTcircuit<T>*, const wchar_t*, std::size_t);

TARVEX_ASRC_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ASRC_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, ASRCneedsOperatingPoint)
TARVEX_INSTANTIATE_SLOT(SetupSlot, ASRCsetup)

} // namespace tarvex
