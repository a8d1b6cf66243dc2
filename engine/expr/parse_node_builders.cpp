// Node constructors of behavioural-expression trees. Each one folds constants
// and applies its simplifications before anything is allocated, so a call that
// simplifies leaves no orphan node behind; a new node is registered in the
// solver state's owned-object list at once and never touched again.
#include "engine/expr/parse_node_builders.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/complex_math.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/value_functions.h"

#include <utility>

namespace tarvex {

namespace {

template <class T> using Node = INPparseNode<T>;
template <class T> using Real = RealOf<T>;

// A binary operator node whose left (right) operand is a real constant.
template <class T> bool HasRealLeftConstant(const ExprState<T>& g, const Node<T>* n, std::int32_t kind) {
    // The kind is tested first, so the left operand is read only on a node of the wanted operator.
    // n itself must not be null, which MakeParseNode ensures by returning early on a null operand.
    return n->kind == kind && IsRealConstant(g, n->left);
}
template <class T> bool HasRealRightConstant(const ExprState<T>& g, const Node<T>* n, std::int32_t kind) {
    return n->kind == kind && IsRealConstant(g, n->right);
}

// Builds the node exactly as given, with no folding or reordering. MakeParseNode ends here once
// its rules have had their turn; calling it earlier would store a tree that those rules could
// still have reduced.
template <class T> Node<T>* NewOperatorNode(ExprState<T>& g, std::int32_t kind, Node<T>* l, Node<T>* r) {
    Node<T>* node = MakeBlankNode(g);
    node->kind = kind;
    node->left = l;
    node->right = r;
    return node;
}

// An unknown opcode raises internal error 134 inside FindFunctionRowIndex, so the table is never
// indexed with a negative row.
template <class T> const FunctionTableRow<T>& RowOf(std::int32_t opcode) {
    return FunctionTable<T>()[FindFunctionRowIndex<T>(opcode)];
}

// The row's value function on real arguments; missing trailing arguments are 0.
template <class T>
Node<T>* FoldRealCall(ExprState<T>& g, const FunctionTableRow<T>& row, const Real<T> (&a)[6]) {
    // The result goes through MakeConstantNode, so a call that folds to 0, 1, 2 or -1 yields the
    // shared node instead of a new one.
    return MakeConstantNode<T>(
        g, CallValueFunction<T>(row.function, row.nargs, row.needsContext != 0, g, nullptr, a));
}

template <class T> Node<T>* ComplexConstant(ExprState<T>& g, const ComplexValue<T>& z) {
    return MakeComplexConstantNode<T>(g, z.re, z.im);
}

// The argument must be a constant node and is left as it is; the negated value gets its own node.
// In complex mode both parts change sign, so 3+2i becomes -3-2i.
template <class T> Node<T>* Negated(ExprState<T>& g, const Node<T>* c) {
    if (g.complexMode) return MakeComplexConstantNode<T>(g, -c->value, -c->imag);
    return MakeConstantNode<T>(g, -c->value);
}

// Both operands must be constants and kind must lie in PT_AND to PT_POWER. The default branches
// take whatever has no case of its own as a power, so a new operator in that range needs a case in
// both switches.
template <class T>
Node<T>* FoldTwoConstants(ExprState<T>& g, std::int32_t kind, const Node<T>* a, const Node<T>* b) {
    const Real<T> x = a->value;
    const Real<T> y = b->value;
    if (g.complexMode) {
        const ComplexValue<T> za{a->value, a->imag};
        const ComplexValue<T> zb{b->value, b->imag};
        // The cases that raise an error have no break: they rely on RaiseTarvexError not
        // returning, otherwise control would run on into the next case.
        switch (kind) {
        case PT_AND:
            RaiseTarvexError(L"Boolean AND, \"&\" not supported in Laplace expressions.");
        case PT_OR:
            RaiseTarvexError(L"Boolean OR, \"|\" not supported in Laplace expressions.");
        case PT_XOR:
            RaiseTarvexError(L"Boolean XOR, \"^\" not supported in Laplace expressions.");
        case PT_LT:
            RaiseTarvexError(L"Less than, \"<\" not supported in Laplace expressions.");
        case PT_GT:
            RaiseTarvexError(L"Greater than, \">\" not supported in Laplace expressions.");
        case PT_LTE:
            RaiseTarvexError(L"Less than or equal, \"<=\" not supported in Laplace expressions.");
        case PT_GTE:
            RaiseTarvexError(L"Greater than or equal, \">=\" not supported in Laplace expressions.");
        case PT_EQUAL:
            // Two complex constants are equal only when both parts match exactly, without
            // tolerance. The answer is a plain 1 or 0 with a zero imaginary part.
            return MakeComplexConstantNode<T>(g, (za.re == zb.re && za.im == zb.im) ? 1 : 0, 0);
        case PT_NOT_EQU:
            return MakeComplexConstantNode<T>(g, (za.re != zb.re || za.im != zb.im) ? 1 : 0, 0);
        case PT_PLUS:
            return ComplexConstant(g, ComplexAdd(za, zb));
        case PT_MINUS:
            return ComplexConstant(g, ComplexSubtract(za, zb));
        case PT_TIMES:
            return ComplexConstant(g, ComplexMultiply(za, zb));
        case PT_DIVIDE:
            return ComplexConstant(g, ComplexDivide(za, zb));
        default: // PT_POWER
            // A zero base is answered before the general formula, because that formula takes the
            // logarithm of the base, which has no finite value at zero.
            if (za.re == 0 && za.im == 0 && (zb.re != 0 || zb.im != 0))
                return MakeComplexConstantNode<T>(g, 0, 0);
            // The general power is computed as exp(b * ln a), which also covers fractional and
            // complex exponents.
            return ComplexConstant(g, ComplexExp(ComplexMultiply(zb, ComplexLog(za))));
        }
    }
    // A number counts as true only above 0.5, and 0.5 itself is false. So 0.7 & 0.5 folds to 0 and
    // 0.7 | 0.5 folds to 1. SimplifyLogic uses the same threshold, and the two must stay in step.
    const bool la = x > 0.5;
    const bool lb = y > 0.5;
    switch (kind) {
    case PT_AND:
        return MakeConstantNode<T>(g, (la && lb) ? 1 : 0);
    case PT_OR:
        return MakeConstantNode<T>(g, (la || lb) ? 1 : 0);
    case PT_XOR:
        return MakeConstantNode<T>(g, (la != lb) ? 1 : 0);
    case PT_LT:
        return MakeConstantNode<T>(g, x < y ? 1 : 0);
    case PT_GT:
        return MakeConstantNode<T>(g, x > y ? 1 : 0);
    case PT_LTE:
        return MakeConstantNode<T>(g, x <= y ? 1 : 0);
    case PT_GTE:
        return MakeConstantNode<T>(g, x >= y ? 1 : 0);
    case PT_EQUAL:
        return MakeConstantNode<T>(g, x == y ? 1 : 0);
    case PT_NOT_EQU:
        return MakeConstantNode<T>(g, x != y ? 1 : 0);
    case PT_PLUS:
        return MakeConstantNode<T>(g, x + y);
    case PT_MINUS:
        return MakeConstantNode<T>(g, x - y);
    case PT_TIMES:
        return MakeConstantNode<T>(g, x * y);
    case PT_DIVIDE:
        // A zero divisor follows IEEE arithmetic: 3/0 folds to infinity and 0/0 to a NaN constant.
        return MakeConstantNode<T>(g, x / y);
    default: // PT_POWER: a negative base only with an integral exponent
        return MakeConstantNode<T>(g, SafePow<T>(x, y));
    }
}

// Constants are gathered towards the left of sums and products so that chains
// built one operator at a time (as the differentiator does) collapse to one
// constant. Null when no rule applies.
template <class T> Node<T>* GatherConstants(ExprState<T>& g, std::int32_t kind, Node<T>* L, Node<T>* R) {
    auto K = [&g](Real<T> v) { return MakeConstantNode<T>(g, v); };
    switch (kind) {
    case PT_PLUS:
        // (3 + x) + 4 becomes 7 + x.
        if (IsRealConstant(g, R) && HasRealLeftConstant(g, L, PT_PLUS))
            return MakeParseNode(g, PT_PLUS, K(L->left->value + R->value), L->right);
        if (IsRealConstant(g, L) && HasRealRightConstant(g, R, PT_PLUS))
            return MakeParseNode(g, PT_PLUS, K(L->value + R->right->value), R->left);
        return nullptr;
    case PT_MINUS:
        // (5 - x) - 2 becomes 3 - x.
        if (IsRealConstant(g, R) && HasRealLeftConstant(g, L, PT_MINUS))
            return MakeParseNode(g, PT_MINUS, K(L->left->value - R->value), L->right);
        // The sign of the inner constant flips: 4 - (x - 3) becomes 7 - x.
        if (IsRealConstant(g, L) && HasRealRightConstant(g, R, PT_MINUS))
            return MakeParseNode(g, PT_MINUS, K(L->value + R->right->value), R->left);
        return nullptr;
    case PT_TIMES:
        // (1/y) * R becomes R/y. Neither R nor y has to be constant here, so this test stands
        // before the ones that look for constants.
        if (L->kind == PT_DIVIDE && IsRealConstantOf<T>(g, L->left, 1))
            return MakeParseNode(g, PT_DIVIDE, R, L->right);
        if (IsConstant(R)) {
            // (2*x) * 3 becomes 6*x, and by the next rule (6/x) * 2 becomes 12/x.
            if (IsRealConstant(g, R) && HasRealLeftConstant(g, L, PT_TIMES))
                return MakeParseNode(g, PT_TIMES, K(L->left->value * R->value), L->right);
            if (IsRealConstant(g, R) && HasRealLeftConstant(g, L, PT_DIVIDE))
                return MakeParseNode(g, PT_DIVIDE, K(L->left->value * R->value), L->right);
            // A constant right operand that fits neither rule stops here; MakeParseNode then folds
            // it with a constant left operand or moves it to the left itself.
            return nullptr;
        }
        if (R->kind == PT_DIVIDE && IsRealConstantOf<T>(g, R->left, 1))
            return MakeParseNode(g, PT_DIVIDE, L, R->right);
        if (IsRealConstant(g, L)) {
            // 2 * (x*3) becomes 6*x, and by the next rule 6 * (x/3) becomes 2*x.
            if (HasRealRightConstant(g, R, PT_TIMES))
                return MakeParseNode(g, PT_TIMES, K(L->value * R->right->value), R->left);
            if (HasRealRightConstant(g, R, PT_DIVIDE))
                return MakeParseNode(g, PT_TIMES, K(L->value / R->right->value), R->left);
        }
        return nullptr;
    case PT_DIVIDE:
        // (6*x) / 3 becomes 2*x. The two rules after it handle a constant dividend: 6 / (3*x) and
        // 6 / (x*3) both become 2/x.
        if (IsRealConstant(g, R) && HasRealLeftConstant(g, L, PT_TIMES))
            return MakeParseNode(g, PT_TIMES, K(L->left->value / R->value), L->right);
        if (IsRealConstant(g, L) && HasRealLeftConstant(g, R, PT_TIMES))
            return MakeParseNode(g, PT_DIVIDE, K(L->value / R->left->value), R->right);
        if (IsRealConstant(g, L) && HasRealRightConstant(g, R, PT_TIMES))
            return MakeParseNode(g, PT_DIVIDE, K(L->value / R->right->value), R->left);
        return nullptr;
    default:
        return nullptr;
    }
}

// Logic operators with one constant operand reduce to the other operand's
// 0.5-threshold value (buf), its inverse (inv) or a constant.
template <class T> Node<T>* SimplifyLogic(ExprState<T>& g, std::int32_t kind, Node<T>* L, Node<T>* R) {
    // Two constants have been folded before this is called, so at most one operand is constant
    // here. Only the real value is read, which is enough because the caller has already refused
    // complex mode.
    const bool leftConst = IsConstant(L);
    if (!leftConst && !IsConstant(R)) return nullptr;
    const Real<T> c = leftConst ? L->value : R->value;
    Node<T>* other = leftConst ? R : L;
    const bool high = c > 0.5;
    switch (kind) {
    case PT_AND:
        // With a true constant the other operand is wrapped in a buf call, not returned bare,
        // because the result has to be a logic value: 3 & 1 is 1, not 3. With a false constant the
        // other operand is dropped, so x & 0.2 is simply 0.
        return high ? MakeFunctionNode(g, OP_BUF, other) : ZERO_NODE<T>;
    case PT_OR:
        return high ? ONE_NODE<T> : MakeFunctionNode(g, OP_BUF, other);
    default: // PT_XOR
        // x ^ 1 inverts x and x ^ 0 keeps its logic value, so neither case can drop the operand.
        return MakeFunctionNode(g, high ? OP_INV : OP_BUF, other);
    }
}

} // namespace

// The node is registered before any field is filled in, so an error raised later in a builder does
// not lose it. The links between nodes are plain pointers that own nothing, which lets several
// trees share one subtree.
template <class T> INPparseNode<T>* MakeBlankNode(ExprState<T>& g) {
    auto* node = new INPparseNode<T>();
    RegisterObject(g.objectRegistry, node);
    return node;
}

template <class T>
INPparseNode<T>* MakeRowCallNode(ExprState<T>& g, std::int32_t kind, const FunctionTableRow<T>& row) {
    INPparseNode<T>* node = MakeBlankNode(g);
    node->kind = kind;
    node->name = row.name;
    node->opcode = row.opcode;
    node->function = row.function;
    node->nargs = row.nargs;
    node->needsContext = row.needsContext;
    return node;
}

template <class T>
INPparseNode<T>* MakeParseNode(ExprState<T>& g, std::int32_t kind, INPparseNode<T>* l, INPparseNode<T>* r) {
    // A null operand makes the whole result null, so a failed subtree carries up through nested
    // calls. This comes before the check of the kind, so a null operand with an unknown kind
    // returns null and raises nothing.
    if (!l || !r) return nullptr;
    // The test relies on the operators from PT_AND to PT_POWER having consecutive values; the
    // comma and the colon lie outside that range and are named separately.
    const bool known = (kind >= PT_AND && kind <= PT_POWER) || kind == PT_COMMA || kind == PT_COLON;
    if (!known) RaiseInternalError(133);

    if (Node<T>* gathered = GatherConstants(g, kind, l, r)) return gathered;
    // The upper bound keeps commas and colons out, so a list such as 1,2 stays a list even when
    // every item is constant. From here on, at least one operand of an arithmetic, logic or
    // comparison operator is not constant.
    if (kind <= PT_POWER && IsConstant(l) && IsConstant(r)) return FoldTwoConstants(g, kind, l, r);

    switch (kind) {
    case PT_AND:
        if (g.complexMode) RaiseTarvexError(L"Boolean AND, \"&\" not supported in Laplace expressions.");
        if (Node<T>* s = SimplifyLogic(g, kind, l, r)) return s;
        break;
    case PT_OR:
        if (g.complexMode) RaiseTarvexError(L"Boolean OR, \"|\" not supported in Laplace expressions.");
        if (Node<T>* s = SimplifyLogic(g, kind, l, r)) return s;
        break;
    case PT_XOR:
        if (g.complexMode) RaiseTarvexError(L"Boolean XOR, \"^\" not supported in Laplace expressions.");
        if (Node<T>* s = SimplifyLogic(g, kind, l, r)) return s;
        break;
    case PT_PLUS:
        // The surviving operand is returned itself, not as a copy. A result may therefore be a
        // node that other trees also hold, and callers must not write to it.
        if (IsRealConstantOf<T>(g, l, 0)) return r;
        if (IsConstant(r)) {
            if (IsRealConstantOf<T>(g, r, 0)) return l;
            // The constant is stored on the left, where GatherConstants looks for it: x + 3 is
            // kept as 3 + x, and adding 4 later gives 7 + x.
            return NewOperatorNode(g, kind, r, l);
        }
        break;
    case PT_MINUS:
        if (IsRealConstantOf<T>(g, r, 0)) return l;
        if (IsRealConstantOf<T>(g, l, 0)) return MakeFunctionNode(g, OP_UMINUS, r);
        // The terms cancel only when TreesEqual can match them; a pair it does not recognise stays
        // a subtraction, which has the same value.
        if (TreesEqual(l, r)) return ZERO_NODE<T>;
        break;
    case PT_TIMES:
        // A zero factor removes the other operand altogether, so the product is 0 whatever that
        // operand would evaluate to during a run.
        if (IsRealConstantOf<T>(g, l, 0) || IsRealConstantOf<T>(g, r, 0)) return ZERO_NODE<T>;
        if (IsConstantOne(g, l)) return r;
        if (IsConstantOne(g, r)) return l;
        // After the swap a constant can only be on the left, so the test for -1 below needs to
        // look at one side: x * -1 becomes -1 * x and then a unary minus of x.
        if (IsConstant(r)) std::swap(l, r);
        if (IsConstantMinusOne(g, l)) return MakeFunctionNode(g, OP_UMINUS, r);
        break;
    case PT_DIVIDE:
        // A constant divisor with a constant dividend was folded above, so 0/0 does not reach this
        // shortcut.
        if (IsRealConstantOf<T>(g, l, 0)) return ZERO_NODE<T>;
        if (IsRealConstantOf<T>(g, r, 1)) return l;
        if (TreesEqual(l, r)) return ONE_NODE<T>;
        if (IsConstant(r)) {
            // A quotient by a constant becomes a product by its reciprocal
            // (outside complex mode a zero divisor gives +infinity).
            Node<T>* reciprocal = g.complexMode
                                      ? ComplexConstant(g, ComplexDivide<T>({1, 0}, {r->value, r->imag}))
                                      : MakeConstantNode<T>(g, 1 / r->value);
            // Going back through MakeParseNode lets the product rules see the reciprocal: (1/y) /
            // 4 turns into 0.25 * (1/y) and then into 0.25/y.
            return MakeParseNode(g, PT_TIMES, reciprocal, l);
        }
        break;
    case PT_POWER:
        // Only constant exponents are tested, and they must match exactly: x^0 is 1, x^1 is x, x^2
        // becomes a square call and x^0.5 a sqrt call. Any other exponent keeps the power node.
        if (IsRealConstantOf<T>(g, r, 0)) return ONE_NODE<T>;
        if (IsRealConstantOf<T>(g, r, 1)) return l;
        if (IsRealConstantOf<T>(g, r, 2)) return MakeFunctionNode(g, OP_SQUARE, l);
        if (IsRealConstantOf<T>(g, r, static_cast<Real<T>>(0.5))) return MakeFunctionNode(g, OP_SQRT, l);
        break;
    default: // comparisons, PT_COMMA, PT_COLON: built as they are
        break;
    }
    return NewOperatorNode(g, kind, l, r);
}

// The comparisons are exact, so 1.0000001 gets a node of its own. Negative zero compares equal to
// 0 and so loses its sign. The shared nodes are held by many trees at once and must never be
// modified.
template <class T> INPparseNode<T>* MakeConstantNode(ExprState<T>& g, RealOf<T> value) {
    if (value == 0) return ZERO_NODE<T>;
    if (value == 1) return ONE_NODE<T>;
    if (value == 2) return TWO_NODE<T>;
    if (value == -1) return MINUS_ONE_NODE<T>;
    return MakeComplexConstantNode<T>(g, value, 0);
}

// The index is stored unchecked; it has to be valid for the expression that will evaluate the
// tree.
template <class T> INPparseNode<T>* MakeVariableNode(ExprState<T>& g, std::int32_t index) {
    Node<T>* node = MakeBlankNode(g);
    node->kind = PT_VARIABLE;
    node->varIndex = index;
    return node;
}

template <class T> INPparseNode<T>* MakeFunctionNode0(ExprState<T>& g, std::int32_t opcode) {
    return MakeRowCallNode(g, PT_FUNCTION, RowOf<T>(opcode));
}

template <class T>
INPparseNode<T>* MakeFunctionNode(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* x) {
    // The row is looked up before anything else, so an unknown opcode raises its error even when
    // the argument is constant.
    const FunctionTableRow<T>& row = RowOf<T>(opcode);
    // fra's argument is only the seed of its stimulus, whose value moves with
    // the time: a constant seed leaves it a call.
    if (IsConstant(x) && opcode != OP_FRA) {
        // In complex mode the function is applied to both parts of the argument; otherwise the
        // real value goes in the first of six slots and the rest are zero.
        if (g.complexMode)
            return ComplexConstant(g, ApplyComplexFunction(g, row.function, x->value, x->imag));
        const Real<T> a[6] = {x->value, 0, 0, 0, 0, 0};
        return FoldRealCall(g, row, a);
    }
    // Unlike an operator, a call accepts a null argument: it is not constant, it skips this block,
    // and the call node is built with an empty left link.
    if (x && opcode == OP_UMINUS) {
        // A minus sign is absorbed by a constant factor instead of adding a call: -(-1 * a) is a,
        // and -(3 * a) becomes -3 * a. A factor found on the right is moved to the left on the
        // way.
        if (x->kind == PT_TIMES) {
            if (IsConstantMinusOne(g, x->left)) return x->right;
            if (IsConstantMinusOne(g, x->right)) return x->left;
            if (IsConstant(x->left)) return MakeParseNode(g, PT_TIMES, Negated(g, x->left), x->right);
            if (IsConstant(x->right)) return MakeParseNode(g, PT_TIMES, Negated(g, x->right), x->left);
        } else if (x->kind == PT_FUNCTION && x->opcode == OP_UMINUS) {
            // A double minus cancels, so repeated negation does not pile up nodes.
            return x->left;
        }
    }
    Node<T>* node = MakeRowCallNode(g, PT_FUNCTION, row);
    node->left = x;
    return node;
}

template <class T>
INPparseNode<T>* MakeFunctionNode2(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* a1,
                                   INPparseNode<T>* a2) {
    const FunctionTableRow<T>& row = RowOf<T>(opcode);
    // This comes before the pow rule below, so pow(2, 3) is computed by the row's own value
    // function, and only a pow with a non-constant argument becomes a power operator.
    if (IsConstant(a1) && IsConstant(a2)) {
        const Real<T> a[6] = {a1->value, a2->value, 0, 0, 0, 0};
        return FoldRealCall(g, row, a);
    }
    // pow is the power operator, so its simplifications apply and no pow call node exists.
    if (opcode == OP_POW) return MakeParseNode(g, PT_POWER, a1, a2);
    Node<T>* node = MakeRowCallNode(g, PT_FUNCTION, row);
    node->left = a1;
    node->right = a2;
    return node;
}

template <class T>
INPparseNode<T>* MakeFunctionNode3(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* a1,
                                   INPparseNode<T>* a2, INPparseNode<T>* a3) {
    const FunctionTableRow<T>& row = RowOf<T>(opcode);
    if (IsConstant(a1) && IsConstant(a2) && IsConstant(a3)) {
        const Real<T> a[6] = {a1->value, a2->value, a3->value, 0, 0, 0};
        return FoldRealCall(g, row, a);
    }
    if (opcode == OP_IF) {
        // A constant condition picks its branch at build time: if(0.7, a, b) is a, and if(0.5, a,
        // b) is b. The other branch is merely not linked and stays with its owner.
        if (IsConstant(a1)) return a1->value > 0.5 ? a2 : a3;
        // When both branches are the same expression the condition cannot matter, so it is dropped
        // together with the call.
        if (TreesEqual(a2, a3)) return a2;
    }
    // The second argument goes to middle and the third to right, so right holds the last argument
    // for two and three arguments alike. Code that reads the arguments has to follow this order.
    Node<T>* node = MakeRowCallNode(g, PT_FUNCTION, row);
    node->left = a1;
    node->middle = a2;
    node->right = a3;
    return node;
}

template <class T>
INPparseNode<T>* MakeFunctionNode4(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* a1,
                                   INPparseNode<T>* a2, INPparseNode<T>* a3, INPparseNode<T>* a4) {
    const FunctionTableRow<T>& row = RowOf<T>(opcode);
    if (IsConstant(a1) && IsConstant(a2) && IsConstant(a3) && IsConstant(a4)) {
        const Real<T> a[6] = {a1->value, a2->value, a3->value, a4->value, 0, 0};
        return FoldRealCall(g, row, a);
    }
    // With four arguments the order is left, middle, right, fourth; right is then the third
    // argument, not the last.
    Node<T>* node = MakeRowCallNode(g, PT_FUNCTION, row);
    node->left = a1;
    node->middle = a2;
    node->right = a3;
    node->fourth = a4;
    return node;
}

// Two separately built copies of x*y whose operands are different nodes fail this test, since the
// links are compared by address. TreesEqual uses it as a quick acceptance before it descends.
template <class T> bool NodeFieldsEqual(const INPparseNode<T>* a, const INPparseNode<T>* b) {
    return a->kind == b->kind && a->left == b->left && a->right == b->right && a->middle == b->middle &&
           a->fourth == b->fourth && a->fifth == b->fifth && a->sixth == b->sixth && a->args == b->args &&
           a->tableRegion == b->tableRegion && a->value == b->value && a->imag == b->imag &&
           a->varIndex == b->varIndex && a->name == b->name && a->opcode == b->opcode &&
           a->function == b->function && a->nargs == b->nargs && a->varName == b->varName &&
           a->state == b->state && a->needsContext == b->needsContext;
}

template <class T> bool TreesEqual(const INPparseNode<T>* a, const INPparseNode<T>* b) {
    // A node equals itself whatever its kind. The kinds that the switch below refuses are
    // therefore refused only after this test and the field comparison have both failed.
    if (a == b) return true;
    if (!a || !b) return false;
    if (NodeFieldsEqual(a, b)) return true;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
    case PT_AND:
    case PT_OR:
    case PT_XOR:
    case PT_EQUAL:
    case PT_NOT_EQU:
    case PT_PLUS:
    case PT_TIMES:
        // Both pairings are tried, so a+b matches b+a. Grouping is not looked through: for
        // distinct variables, (a+b)+c does not match a+(b+c).
        return (TreesEqual(a->left, b->left) && TreesEqual(a->right, b->right)) ||
               (TreesEqual(a->left, b->right) && TreesEqual(a->right, b->left));
    case PT_LT:
    case PT_GT:
    case PT_LTE:
    case PT_GTE:
    case PT_MINUS:
    case PT_DIVIDE:
    case PT_POWER:
        // Order matters for these operators, so a-b does not match b-a, and a<b is not recognised
        // as b>a because the kinds already differ.
        return TreesEqual(a->left, b->left) && TreesEqual(a->right, b->right);
    case PT_FUNCTION:
        // Calls are matched by value function and argument count; the count then tells which links
        // hold arguments and need comparing.
        if (a->function != b->function || a->nargs != b->nargs) return false;
        switch (a->nargs) {
        // A count of -1 marks a call whose arguments sit in the args vector. Among these only
        // table calls are compared, item by item and in order.
        case -1: {
            if (a->args.size() != b->args.size() || a->opcode != OP_TABLE) return false;
            for (std::size_t i = 0; i < a->args.size(); ++i)
                if (!TreesEqual(a->args[i], b->args[i])) return false;
            return true;
        }
        case 0:
            return true;
        case 1:
            return TreesEqual(a->left, b->left);
        case 2:
            return TreesEqual(a->left, b->left) && TreesEqual(a->right, b->right);
        case 3:
            return TreesEqual(a->left, b->left) && TreesEqual(a->middle, b->middle) &&
                   TreesEqual(a->right, b->right);
        case 4:
            return TreesEqual(a->left, b->left) && TreesEqual(a->middle, b->middle) &&
                   TreesEqual(a->right, b->right) && TreesEqual(a->fourth, b->fourth);
        case 6:
            return TreesEqual(a->left, b->left) && TreesEqual(a->middle, b->middle) &&
                   TreesEqual(a->right, b->right) && TreesEqual(a->fourth, b->fourth) &&
                   TreesEqual(a->fifth, b->fifth) && TreesEqual(a->sixth, b->sixth);
        // A count without a case, such as 5, is reported as different. A wrong false only misses a
        // simplification, while a wrong true would change the value of an expression.
        default:
            return false;
        }
    case PT_CONSTANT:
        return a->value == b->value && a->imag == b->imag;
    case PT_VARIABLE:
        return a->varIndex == b->varIndex;
    // A cached node is compared by the tree it wraps, and only with another cached node, since the
    // kinds had to agree above.
    case PT_CACHED:
        return TreesEqual(a->left, b->left);
    default: // state-function calls are never merged; raw names and lists are not compared
        return false;
    }
}

template <class T> std::size_t CountListItems(const INPparseNode<T>* list) {
    if (!list) return 0;
    std::size_t count = 0;
    // The loop follows the right links and recursion takes the left ones, so a long list that
    // leans right does not deepen the stack. Both shapes count alike: (a,b),c and a,(b,c) give 3.
    // Moving right needs a non-null operand, which MakeParseNode guarantees for the commas it
    // builds.
    while (list->kind == PT_COMMA) {
        count += CountListItems(list->left);
        list = list->right;
    }
    return count + 1;
}

namespace {

// This takes the same path as CountListItems, so the items come out in written order and their
// number matches the count. A change to one walk must be made in the other.
template <class T> void AppendListItems(INPparseNode<T>* list, std::vector<INPparseNode<T>*>& out) {
    if (!list) return;
    while (list->kind == PT_COMMA) {
        AppendListItems(list->left, out);
        list = list->right;
    }
    out.push_back(list);
}

} // namespace

template <class T> std::vector<INPparseNode<T>*> CollectListItems(INPparseNode<T>* list) {
    std::vector<INPparseNode<T>*> items;
    // The exact count is reserved first, so the vector does not reallocate while it is being
    // filled.
    items.reserve(CountListItems<T>(list));
    AppendListItems(list, items);
    return items;
}

template <class T> int FindFunctionRowIndex(std::int32_t opcode) {
    const int index = FindFunctionRowByOpcode<T>(opcode);
    // Raising here lets RowOf use the index without a check of its own.
    if (index < 0) RaiseInternalError(134);
    return index;
}

// The template bodies live in this source file, so other files can link only against what is
// instantiated here. A builder added to the header needs a line in this macro; the helpers local
// to this file need none, as their callers instantiate them.
#define TARVEX_PARSE_NODE_BUILDERS(T)                                                                        \
    template INPparseNode<T>* MakeBlankNode(ExprState<T>&);                                                  \
    template INPparseNode<T>* MakeRowCallNode(ExprState<T>&, std::int32_t, const FunctionTableRow<T>&);      \
    template INPparseNode<T>* MakeParseNode(ExprState<T>&, std::int32_t, INPparseNode<T>*,                   \
                                            INPparseNode<T>*);                                               \
    template INPparseNode<T>* MakeConstantNode(ExprState<T>&, RealOf<T>);                                    \
    template INPparseNode<T>* MakeVariableNode(ExprState<T>&, std::int32_t);                                 \
    template INPparseNode<T>* MakeFunctionNode0(ExprState<T>&, std::int32_t);                                \
    template INPparseNode<T>* MakeFunctionNode(ExprState<T>&, std::int32_t, INPparseNode<T>*);               \
    template INPparseNode<T>* MakeFunctionNode2(ExprState<T>&, std::int32_t, INPparseNode<T>*,               \
                                                INPparseNode<T>*);                                           \
    template INPparseNode<T>* MakeFunctionNode3(ExprState<T>&, std::int32_t, INPparseNode<T>*,               \
                                                INPparseNode<T>*, INPparseNode<T>*);                         \
    template INPparseNode<T>* MakeFunctionNode4(ExprState<T>&, std::int32_t, INPparseNode<T>*,               \
                                                INPparseNode<T>*, INPparseNode<T>*, INPparseNode<T>*);       \
    template bool TreesEqual(const INPparseNode<T>*, const INPparseNode<T>*);                                \
    template bool NodeFieldsEqual(const INPparseNode<T>*, const INPparseNode<T>*);                           \
    template std::size_t CountListItems(const INPparseNode<T>*);                                             \
    template std::vector<INPparseNode<T>*> CollectListItems(INPparseNode<T>*);                               \
    template int FindFunctionRowIndex<T>(std::int32_t);

// One line is needed for each number type the solver runs in; a type without one would fail at
// link time.
TARVEX_PARSE_NODE_BUILDERS(solver_traits::Binary64T)
TARVEX_PARSE_NODE_BUILDERS(solver_traits::Binary80T)

} // namespace tarvex
