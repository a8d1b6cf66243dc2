// Preparation of compiled expressions for fast repeated evaluation: removal of
// ground-node references, factoring of repeated subtrees into cached nodes
// (ShareCommonSubexpressions, declared in source_derivatives.h) and the binding
// of operating-point values for the frequency evaluation of noise densities.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_node_count.h"
#include "engine/expr/expr_state_fwd.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> class INPparseNode;
template <class T> struct CompiledExpression;

// Every node voltage of node 0 in `tree` becomes, in place, the constant 0.
template <class T>
void ZeroGroundedNodes(ExprState<T>& g, const CompiledExpression<T>& expression, INPparseNode<T>* tree);
// x - 0 becomes x and 0 - x becomes -x, in place.
template <class T> void DropZeroDifferences(ExprState<T>& g, INPparseNode<T>* tree);

// A field that holds a node (a tree's root field or an operand field) and the
// size of the subtree in it (its CountTreeNodes).
template <class T> struct SubtreeSlot {
    INPparseNode<T>** slot;
    std::size_t size;
};

// Appends, in preorder, the slot and every operand slot below it that holds a node.
template <class T> void CollectSubtreeSlots(std::vector<SubtreeSlot<T>>& slots, INPparseNode<T>** slot);
// In a list sorted by size, largest first: the first subtree of at least two
// nodes that occurs again later in the list; null when none.
template <class T> INPparseNode<T>* FindRepeatedSubtree(const std::vector<SubtreeSlot<T>>& slots);
// Stores `cached` in every slot whose subtree equals `subtree`.
template <class T>
void ReplaceEqualSubtrees(const std::vector<SubtreeSlot<T>>& slots, const INPparseNode<T>* subtree,
                          INPparseNode<T>* cached);

// Binds values[k] (one per variable of the expression) into the variable
// nodes of the value tree and marks its `freq` variable, for the frequency
// evaluation; `name` names the owner in messages. One binding at a time in the
// process. False when the walk stopped at a node it cannot bind.
template <class T>
bool PrepareNoiseExpression(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                            std::wstring_view name);
// The walk of PrepareNoiseExpression; reads the values through the solver
// state's noise-values pointer (0 for every variable when it is not set).
template <class T> bool BindNoiseTree(ExprState<T>& g, INPparseNode<T>* tree, std::wstring_view name);

} // namespace tarvex
