// Operands, calls and circuit quantities of behavioural expressions. A single
// node voltage is always read against ground (v(a) is v(a) - v(0)) so that
// every voltage reference has the same two-term shape; the preparation of a
// source's trees removes the ground terms again.
#include "engine/expr/function_call_nodes.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_node_lookup.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <utility>

namespace tarvex {

namespace {

// In the order they are looked up; their texts are shared by every node made from them.
constexpr const wchar_t* kSpecialNames[] = {L"time", L"temp", L"x", L"s", L"freq", L"state"};

// A null on either side compares unequal, even to another null.
bool SameText(const wchar_t* a, const wchar_t* b) {
    return a && b && std::wcscmp(a, b) == 0;
}

std::wstring DisplayName(std::wstring_view deviceName) {
    std::wstring out;
    HierVarNameCap(out, deviceName);
    return out;
}

// Index of the entry of that kind and text, appended when there is none.
template <class T> std::int32_t TextVariable(CompiledExpression<T>& e, std::int32_t kind, std::wstring_view text) {
    // vars and varKinds run in parallel, and their common index is what a variable node stores.
    // Kind and text together form the key, so a second i(r1) finds the entry of the first. When
    // nothing matches, both lists must grow together.
    for (std::size_t i = 0; i < e.varKinds.size(); ++i)
        if (e.varKinds[i] == kind && HasText(e.vars[i]) && AsText(e.vars[i]) == text)
            return static_cast<std::int32_t>(i);
    AppendNameVariable<T>(e.vars, text);
    e.varKinds.push_back(kind);
    return static_cast<std::int32_t>(e.varKinds.size() - 1);
}

// The same search by node number: in v(a,b) + v(a) the node a takes one entry, while each
// reference still gets its own variable node.
template <class T> std::int32_t NodeVariable(CompiledExpression<T>& e, std::uint32_t number) {
    for (std::size_t i = 0; i < e.varKinds.size(); ++i)
        if (e.varKinds[i] == VAR_NODE && HasNode(e.vars[i]) && AsNode(e.vars[i]) == number)
            return static_cast<std::int32_t>(i);
    e.vars.emplace_back(std::in_place_index<kValueNode>, number);
    e.varKinds.push_back(VAR_NODE);
    return static_cast<std::int32_t>(e.varKinds.size() - 1);
}

[[noreturn]] void RaiseUnknownNode(std::wstring_view deviceName, std::wstring_view text) {
    RaiseTarvexErrorStrStr(L"{:s}: Unknown circuit node: \"{:s}\" requested in behavioral source",
                           DisplayName(deviceName), text);
}

// The record of a node name in the deck being read; raises when there is none.
template <class T>
const CKTnode<T>* FindCircuitNode(ExpressionBuild<T>& b, std::wstring_view text, std::wstring_view deviceName) {
    // The lookup is a hook that may be empty, so it is tested before the call.
    const auto find = ExprNodeLookup<T>().findNode;
    if (!find) RaiseTarvexError(L"Circuit node names cannot be looked up in this build.");
    // A name registered without a record counts as unknown: there is no voltage to read.
    const CKTnode<T>* node = b.tables ? find(b.circuit, text, *b.tables) : nullptr;
    if (!node) RaiseUnknownNode(deviceName, text);
    return node;
}

// The items of a left-nested comma list a, b, c = ((a, b), c), in order.
template <class T> std::vector<INPparseNode<T>*> ArgumentItems(INPparseNode<T>* list) {
    // For ((a, b), c) the loop collects c and b, the last push adds a, and the reversal restores
    // the order. The result has at least one item, since an argument that is no list is pushed as
    // it is.
    std::vector<INPparseNode<T>*> items;
    while (list && list->kind == PT_COMMA) {
        items.push_back(list->right);
        list = list->left;
    }
    items.push_back(list);
    return {items.rbegin(), items.rend()};
}

template <class T> bool IsComma(const INPparseNode<T>* node) {
    return node && node->kind == PT_COMMA;
}

[[noreturn]] void RaiseArity(const wchar_t* format, const wchar_t* rowName) {
    RaiseTarvexErrorCStr(format, rowName);
}

// ddt, idt/sdt, idtmod and delay/absdelay: a call that keeps a history record.
template <class T>
INPparseNode<T>* BuildStateFunctionNode(ExpressionBuild<T>& b, const FunctionTableRow<T>& row, INPparseNode<T>* arg) {
    using R = RealOf<T>;
    INPparseNode<T>* node = MakeRowCallNode(b.g, PT_STATEFUNC, row);
    auto record = std::make_unique<StateRecord<T>>();
    record->opcode = row.opcode;
    // The raw pointer is taken before the record moves into the expression, which owns it from
    // then on; node->state is valid while the expression keeps the record.
    node->state = record.get();
    DelayBuffer<T>* buffer = RegisterStateRecord(b.expression, std::move(record));

    const std::vector<INPparseNode<T>*> items = ArgumentItems(arg);
    switch (row.nargs) {
    case 1:
        if (IsComma(arg)) RaiseArity(L"Syntax Error: function {:s}(): requires exactly one argument", row.name);
        node->left = arg;
        break;
    case 2: {
        if (items.size() < 2) RaiseArity(L"Syntax Error: function {:s}(): requires at least two arguments", row.name);
        if (items.size() > 3)
            RaiseArity(L"Syntax Error: function {:s}(): no more than 3 arguments are allowed", row.name);
        node->left = items[0];
        node->right = items[1];
        R maxDelay = 0;
        // A constant delay is its own maximum, and a third argument is then not looked at.
        // delay(x, 2) stores 2, delay(x, td, 5) with a variable td stores 5, and delay(x, td)
        // leaves 0. The third argument reaches the buffer but not the node.
        if (items[1]->kind == PT_CONSTANT) {
            // Written as !(value > 0) so that a NaN is refused along with zero and negative
            // delays.
            if (!(items[1]->value > 0)) RaiseTarvexError(L"A constant delay must be specified as positive definite.");
            maxDelay = items[1]->value;
        } else if (items.size() == 3) {
            if (items[2]->kind != PT_CONSTANT || !(items[2]->value > 0))
                RaiseTarvexError(L"Maximum delay must be specified as a positive definite constant.");
            maxDelay = items[2]->value;
        }
        if (buffer) buffer->maxDelay = maxDelay;
        break;
    }
    case 3:
        if (items.size() > 3)
            RaiseArity(L"Syntax Error: function {:s}(): no more than 3 arguments are allowed", row.name);
        node->left = items[0];
        // Omitted arguments get shared constant nodes, so none of the three fields is left null
        // for them. ZERO_NODE can sit in many trees at once and must not be written to.
        node->middle = items.size() > 1 ? items[1] : ZERO_NODE<T>;
        node->right = items.size() > 2 ? items[2] : ZERO_NODE<T>;
        break;
    case 4:
        if (row.opcode != OP_IDTMOD) RaiseInternalError(140);
        if (items.size() > 4)
            RaiseArity(L"Syntax Error: function {:s}(): requires no more than four arguments", row.name);
        node->left = items[0];
        node->middle = items.size() > 1 ? items[1] : ZERO_NODE<T>;
        // idtmod(x) thus becomes idtmod(x, 0, 2*pi, 0): the third operand falls back to
        // TWO_PI_NODE, not to zero.
        node->right = items.size() > 2 ? items[2] : TWO_PI_NODE<T>;
        node->fourth = items.size() > 3 ? items[3] : ZERO_NODE<T>;
        break;
    default:
        RaiseInternalError(140);
    }
    return node;
}

} // namespace

// Leaves varKinds to the caller, who must append the matching kind. The returned reference is
// valid until vars grows again.
template <class T> ParamVariant<T>& AppendNameVariable(std::vector<ParamVariant<T>>& vars, std::wstring_view text) {
    return vars.emplace_back(std::in_place_index<kValueText>, text);
}

// With reference set, a special name stays a placeholder, so that a circuit node or device can be
// called temp or x. An element that is no value gives null, and one that already holds a node
// hands that node on.
template <class T>
INPparseNode<T>* MakeNodeFromElement(ExpressionBuild<T>& b, const sPTelement<T>& element, bool reference) {
    if (element.token != TOK_VALUE) return nullptr;
    switch (element.value.index()) {
    case VALUE_NODE:
        return std::get<VALUE_NODE>(element.value);
    case VALUE_NUMBER:
        return MakeConstantNode(b.g, std::get<VALUE_NUMBER>(element.value));
    default:
        break;
    }
    const wchar_t* name = std::get<VALUE_NAME>(element.value);
    INPparseNode<T>* node = MakeBlankNode(b.g);
    if (!reference) {
        for (const wchar_t* special : kSpecialNames) {
            if (!SameText(name, special)) continue;
            node->kind = PT_VARIABLE;
            node->varIndex = TextVariable(b.expression, VAR_NAME, special);
            // Points to the static text, not to the element's characters, so it does not depend on
            // the token's lifetime. NoiseBinder later compares it with "freq".
            node->varName = special;
            return node;
        }
    }
    node->kind = PT_PLACEHOLDER;
    node->name = name;
    return node;
}

// Names and numbers both end as text for one lookup: 2 and 2.7 become "2", and gnd becomes "0". A
// null operand is given the kind -1 and ends in the internal error.
template <class T>
INPparseNode<T>* BindCircuitNode(ExpressionBuild<T>& b, const INPparseNode<T>* operand, std::wstring_view deviceName) {
    std::wstring text;
    switch (operand ? operand->kind : -1) {
    case PT_PLACEHOLDER:
        if (operand->name) text = operand->name;
        break;
    case PT_CONSTANT: {
        // A node number written as a number; one beyond any integer names no node.
        const RealOf<T> whole = std::trunc(operand->value);
        // The limit lies below 2^63, about 9.22e18, so the cast cannot overflow; NaN and infinity
        // fail the comparison and leave the text empty.
        if (std::fabs(whole) < static_cast<RealOf<T>>(9.0e18))
            text = FormatWide(L"{:d}", static_cast<long long>(whole));
        break;
    }
    case PT_COMMA: // a third operand, as in v(a,b,c)
        break;
    default:
        RaiseInternalError(77);
    }
    if (text == L"gnd") text = L"0";
    const CKTnode<T>* node = FindCircuitNode(b, text, deviceName);
    return MakeVariableNode(b.g, NodeVariable(b.expression, node->number));
}

// Tries the readings of name(arg) in a fixed order: voltage, branch current, then the function
// table. Within the table, signs on constants are folded, state functions get a record, and the
// rest are split by the argument count of their row. arg is a single node or a left-nested comma
// list.
template <class T>
INPparseNode<T>* BuildFunctionCallNode(ExpressionBuild<T>& b, const wchar_t* name, INPparseNode<T>* arg,
                                       std::wstring_view deviceName) {
    if (!name) return nullptr;
    // smallsig is the one name accepted without an argument; the code below that reads arg->kind
    // relies on other names having been turned away here.
    if (!arg && !SameText(name, L"smallsig")) return nullptr;

    if (SameText(name, L"v")) {
        if (arg->kind == PT_COMMA) {
            // Bound in text order, so the variables keep the order of the node names.
            INPparseNode<T>* first = BindCircuitNode(b, arg->left, deviceName);
            INPparseNode<T>* second = BindCircuitNode(b, arg->right, deviceName);
            return MakeParseNode(b.g, PT_MINUS, first, second);
        }
        // The node's variable is added before ground's: in an empty list v(a) takes index 0 and
        // ground index 1. v(gnd) uses one entry for both terms.
        INPparseNode<T>* v = BindCircuitNode(b, arg, deviceName);
        const CKTnode<T>* ground = FindCircuitNode(b, L"0", deviceName);
        return MakeParseNode(b.g, PT_MINUS, v, MakeVariableNode(b.g, NodeVariable(b.expression, ground->number)));
    }

    // A name that starts with i is read as a branch current unless it is excluded here, so a new
    // table function starting with i must join this list. ib(q1) becomes a VAR_CURRENT variable
    // with the text ib(q1).
    if (name[0] == L'i' && !SameText(name, L"inv") && !SameText(name, L"int") && !SameText(name, L"if") &&
        !SameText(name, L"idt") && !SameText(name, L"idtmod")) {
        if (arg->kind != PT_PLACEHOLDER)
            RaiseTarvexErrorStr(L"{:s}: Bad branch current syntax", std::wstring_view(DisplayName(deviceName)));
        const std::wstring request =
            FormatWide(L"{:s}({:s})", std::wstring_view(name), std::wstring_view(arg->name ? arg->name : L""));
        return MakeVariableNode(b.g, TextVariable(b.expression, VAR_CURRENT, request));
    }

    // Unnamed rows serve the differentiator only and are never called by name.
    const int index = name[0] ? FindFunctionRowByName<T>(name) : -1;
    if (index < 0) RaiseTarvexErrorCStr(L"    -- Syntax Error --\n{:s}(): No such function", name);
    const FunctionTableRow<T>& row = FunctionTable<T>()[index];

    // Folding keeps a signed number a PT_CONSTANT, the kind BuildStateFunctionNode requires of a
    // maximum delay, instead of wrapping it in a call.
    if (row.opcode == OP_UPLUS && arg->kind == PT_CONSTANT) return arg;
    if (row.opcode == OP_UMINUS && arg->kind == PT_CONSTANT) {
        if (b.g.complexMode) return MakeComplexConstantNode(b.g, -arg->value, -arg->imag);
        return MakeConstantNode(b.g, -arg->value);
    }

    // Must come before the switch: a state function would otherwise match a case by its nargs and
    // become a plain call without a record.
    if (IsStateOpcode(row.opcode)) return BuildStateFunctionNode(b, row, arg);

    switch (row.nargs) {
    case 0:
        return MakeFunctionNode0(b.g, row.opcode);
    case 1:
        if (IsComma(arg)) RaiseArity(L"Syntax Error: function {:s}(): requires exactly one argument", row.name);
        return MakeFunctionNode(b.g, row.opcode, arg);
    case 2:
        if (!IsComma(arg) || IsComma(arg->left) || IsComma(arg->right))
            RaiseArity(L"Syntax Error: function {:s}(): requires exactly two arguments", row.name);
        return MakeFunctionNode2(b.g, row.opcode, arg->left, arg->right);
    case 3:
        // The accepted shape is ((a, b), c). With two arguments arg->left is no comma, with four
        // arg->left->left is one; both raise.
        if (!IsComma(arg) || !IsComma(arg->left) || IsComma(arg->left->left) || IsComma(arg->left->right) ||
            IsComma(arg->right))
            RaiseArity(L"Syntax Error: function {:s}(): requires exactly three arguments", row.name);
        return MakeFunctionNode3(b.g, row.opcode, arg->left->left, arg->left->right, arg->right);
    default:
        break;
    }
    if (row.opcode != OP_TABLE) RaiseInternalError(141);
    INPparseNode<T>* node = MakeRowCallNode(b.g, PT_FUNCTION, row);
    node->args = CollectListItems(arg);
    // table(x, x1, y1) gives y1 whatever x is. The item is read out before the release because the
    // args list belongs to the node.
    if (node->args.size() == 3) {
        // A table of a single point is that point's value.
        INPparseNode<T>* value = node->args[2];
        ReleaseObject(b.g.objectRegistry, node);
        return value;
    }
    return node;
}

// A null record stands for ground and uses node number 0.
template <class T>
INPparseNode<T>* GetOrAddNodeVariable(ExprState<T>& g, CompiledExpression<T>& e, const CKTnode<T>* node) {
    return MakeVariableNode(g, NodeVariable(e, node ? node->number : 0u));
}

namespace {

// The voltage between the nodes numbered pos and neg, read through e's variables.
template <class T>
INPparseNode<T>* BranchVoltage(ExprState<T>& g, CKTcircuit<T>* circuit, CompiledExpression<T>& e, std::uint32_t pos,
                               std::uint32_t neg) {
    // Ground terms are left out: pos 0 gives -v(neg) and neg 0 gives v(pos). When both are 0 the
    // result is v(0), so the caller still gets an operand.
    if (pos == 0 && neg != 0) return MakeFunctionNode(g, OP_UMINUS, GetOrAddNodeVariable(g, e, CKTnodeByNumber(circuit, neg)));
    INPparseNode<T>* vpos = GetOrAddNodeVariable(g, e, CKTnodeByNumber(circuit, pos));
    if (neg == 0) return vpos;
    return MakeParseNode(g, PT_MINUS, vpos, GetOrAddNodeVariable(g, e, CKTnodeByNumber(circuit, neg)));
}

} // namespace

// Expects the resistance R in e.root and replaces it with V / R. A second call would divide by
// that quotient, so it must run once per expression.
template <class T>
INPparseNode<T>* MakeResistanceCurrentTree(ExprState<T>& g, CKTcircuit<T>* circuit, CompiledExpression<T>& e,
                                           std::uint32_t pos, std::uint32_t neg) {
    INPparseNode<T>* v = BranchVoltage(g, circuit, e, pos, neg);
    e.root = MakeParseNode(g, PT_DIVIDE, v, e.root);
    return e.root;
}

// Expects the power P in e.root. For |V| up to K = vmin, P / V gives way to (1.5 - |V| / K) * 2 *
// V * P / (K * K), which is 0 at V = 0 instead of a division by zero. At |V| = K both value and
// slope agree with P / V: with P = 2 and K = 1, either branch gives 2 at V = 1. vmin must not be
// 0, since K divides.
template <class T>
INPparseNode<T>* MakePowerCurrentTree(ExprState<T>& g, CKTcircuit<T>* circuit, CompiledExpression<T>& e,
                                      std::uint32_t pos, std::uint32_t neg, RealOf<T> vmin) {
    // v, p and k are each used in several places below, so the result has shared nodes; a pass
    // that changes one in place changes all its uses.
    INPparseNode<T>* v = BranchVoltage(g, circuit, e, pos, neg);
    INPparseNode<T>* p = e.root;
    INPparseNode<T>* k = MakeConstantNode(g, vmin);
    // if(abs(V) > K, P / V, ((if(V > 0, -V, V) / K + 1.5) * 2 * V * P) / (K * K))
    INPparseNode<T>* above = MakeParseNode(g, PT_GT, MakeFunctionNode(g, OP_ABS, v), k);
    INPparseNode<T>* delivered = MakeParseNode(g, PT_DIVIDE, p, v);
    // This is -|V|: -3 for V = 3 and for V = -3.
    INPparseNode<T>* minusAbs = MakeFunctionNode3(g, OP_IF, MakeParseNode(g, PT_GT, v, ZERO_NODE<T>),
                                                  MakeFunctionNode(g, OP_UMINUS, v), v);
    INPparseNode<T>* factor =
        MakeParseNode(g, PT_PLUS, MakeParseNode(g, PT_DIVIDE, minusAbs, k), MakeConstantNode(g, RealOf<T>(1.5)));
    INPparseNode<T>* product = MakeParseNode(
        g, PT_TIMES, MakeParseNode(g, PT_TIMES, MakeParseNode(g, PT_TIMES, factor, TWO_NODE<T>), v), p);
    INPparseNode<T>* smooth = MakeParseNode(g, PT_DIVIDE, product, MakeParseNode(g, PT_TIMES, k, k));
    e.root = MakeFunctionNode3(g, OP_IF, above, delivered, smooth);
    return e.root;
}

// Takes ownership of the record, which must not be null. Opcodes other than OP_DELAY get no buffer
// and return null. Moving the unique_ptr into the vector does not move the record or its buffer,
// so the returned pointer is valid as long as the record keeps that history.
template <class T> DelayBuffer<T>* RegisterStateRecord(CompiledExpression<T>& e, std::unique_ptr<StateRecord<T>> record) {
    DelayBuffer<T>* buffer = nullptr;
    if (record->opcode == OP_DELAY) {
        record->history = std::make_unique<DelayBuffer<T>>();
        buffer = record->history.get();
    }
    e.stateRecords.push_back(std::move(record));
    return buffer;
}

#define TARVEX_FUNCTION_CALL_NODES(T)                                                                        \
    template ParamVariant<T>& AppendNameVariable<T>(std::vector<ParamVariant<T>>&, std::wstring_view);      \
    template INPparseNode<T>* MakeNodeFromElement<T>(ExpressionBuild<T>&, const sPTelement<T>&, bool);       \
    template INPparseNode<T>* BuildFunctionCallNode<T>(ExpressionBuild<T>&, const wchar_t*, INPparseNode<T>*, \
                                                       std::wstring_view);                                  \
    template INPparseNode<T>* BindCircuitNode<T>(ExpressionBuild<T>&, const INPparseNode<T>*, std::wstring_view); \
    template INPparseNode<T>* GetOrAddNodeVariable<T>(ExprState<T>&, CompiledExpression<T>&, const CKTnode<T>*); \
    template INPparseNode<T>* MakeResistanceCurrentTree<T>(ExprState<T>&, CKTcircuit<T>*, CompiledExpression<T>&, \
                                                           std::uint32_t, std::uint32_t);                   \
    template INPparseNode<T>* MakePowerCurrentTree<T>(ExprState<T>&, CKTcircuit<T>*, CompiledExpression<T>&,  \
                                                      std::uint32_t, std::uint32_t, RealOf<T>);             \
    template DelayBuffer<T>* RegisterStateRecord<T>(CompiledExpression<T>&, std::unique_ptr<StateRecord<T>>);
// A solver trait that is not listed here has no instantiation of these templates to link against.
TARVEX_FUNCTION_CALL_NODES(solver_traits::Binary64T)
TARVEX_FUNCTION_CALL_NODES(solver_traits::Binary80T)
#undef TARVEX_FUNCTION_CALL_NODES

} // namespace tarvex
