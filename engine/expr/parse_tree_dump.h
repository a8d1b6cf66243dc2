// A compiled expression tree written back as one line of text, for diagnostics:
// infix arithmetic and comparisons with the brackets the structure needs, calls
// by name (derivative-only rows by their diagnostic names), cached
// subexpressions by number, anything else as its kind name with its operands.
#pragma once

#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

template <class T> class INPparseNode;
template <class T> struct CompiledExpression;

// The text of the subtree at `node` (not null). Variables are named from the
// expression's variable list. The text is a block of the solver state's owned
// list and lives until the per-run reset; one call adds exactly one block.
template <class T>
const wchar_t* DumpParseTree(ExprState<T>& g, const INPparseNode<T>* node,
                             const CompiledExpression<T>& expression);

} // namespace tarvex
