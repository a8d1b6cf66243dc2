// The only way nodes of a behavioural-expression tree are made: the parser's
// operators, the function-call builder's calls and the differentiator's whole
// derivative trees. Every constructor folds constants and applies the fixed
// algebraic simplifications at once (the differentiator emits x*1, x+0 and
// factors of -1 freely and counts on them being removed here), and refuses the
// operators that mean nothing in a laplace= expression (complex mode).
// Nodes go to the solver state's owned-object list; operands are never changed.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_state_fwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> class INPparseNode;
template <class T> struct FunctionTableRow;

// The constants that the constructors fold and the differentiator looks for: any
// constant (null is none); one whose imaginary part does not count (always
// outside complex mode); such a constant of exactly v.
template <class T> bool IsConstant(const INPparseNode<T>* n) {
    return n && n->kind == PT_CONSTANT;
}
template <class T> bool IsRealConstant(const ExprState<T>& g, const INPparseNode<T>* n) {
    return IsConstant(n) && (!g.complexMode || n->imag == 0);
}
template <class T> bool IsRealConstantOf(const ExprState<T>& g, const INPparseNode<T>* n, RealOf<T> v) {
    return IsRealConstant(g, n) && n->value == v;
}

// A new node with every field at its default, for the builders that fill it in.
template <class T> INPparseNode<T>* MakeBlankNode(ExprState<T>& g);
// A new node of that kind carrying a function-table row's call (its name, opcode,
// value function, argument count and context need); the caller adds the arguments.
template <class T>
INPparseNode<T>* MakeRowCallNode(ExprState<T>& g, std::int32_t kind, const FunctionTableRow<T>& row);
// An operator node (kinds 1-14, 21, 22) combining l and r, possibly simplified;
// null when either operand is null.
template <class T> INPparseNode<T>* MakeParseNode(ExprState<T>& g, std::int32_t kind, INPparseNode<T>* l, INPparseNode<T>* r);
// A constant; the shared node for exactly 0, -1, 1 and 2.
template <class T> INPparseNode<T>* MakeConstantNode(ExprState<T>& g, RealOf<T> value);
// A new variable node reading variable `index` of the expression.
template <class T> INPparseNode<T>* MakeVariableNode(ExprState<T>& g, std::int32_t index);
// Calls of the function-table row with that opcode, with 0 to 4 arguments.
template <class T> INPparseNode<T>* MakeFunctionNode0(ExprState<T>& g, std::int32_t opcode);
template <class T> INPparseNode<T>* MakeFunctionNode(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* x);
template <class T>
INPparseNode<T>* MakeFunctionNode2(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* a1, INPparseNode<T>* a2);
template <class T>
INPparseNode<T>* MakeFunctionNode3(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* a1, INPparseNode<T>* a2,
                                   INPparseNode<T>* a3);
template <class T>
INPparseNode<T>* MakeFunctionNode4(ExprState<T>& g, std::int32_t opcode, INPparseNode<T>* a1, INPparseNode<T>* a2,
                                   INPparseNode<T>* a3, INPparseNode<T>* a4);

// Structural equality (commutative operators match either way round; state
// function calls never match).
template <class T> bool TreesEqual(const INPparseNode<T>* a, const INPparseNode<T>* b);
// Every field equal, children compared as pointers.
template <class T> bool NodeFieldsEqual(const INPparseNode<T>* a, const INPparseNode<T>* b);

// Items of a comma list (a non-comma tree is one item, null none).
template <class T> std::size_t CountListItems(const INPparseNode<T>* list);
template <class T> std::vector<INPparseNode<T>*> CollectListItems(INPparseNode<T>* list);

// Index of the first function-table row with that opcode; internal error 134 when none.
template <class T> int FindFunctionRowIndex(std::int32_t opcode);

} // namespace tarvex
