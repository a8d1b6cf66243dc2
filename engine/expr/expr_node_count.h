// Node counts of expression trees. A tree is a DAG, and a node reached along two
// paths counts twice: the counts measure the work of evaluating the trees.
#pragma once

#include "engine/expr/parse_tree.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

// Every node visited counts 1. Operands of the operators 1-14 and the arguments of
// calls (variadic, 1-4 and 6 arguments; state calls 1-4) are descended; every
// other node is a leaf.
template <class T> std::size_t CountTreeNodes(const INPparseNode<T>* node);

// 0 for null; else the counts of root and of every derivative tree, plus 1 and
// the count of the operand for every cached node.
template <class T> std::uint32_t CountExpressionNodes(const CompiledExpression<T>* expression);

} // namespace tarvex
