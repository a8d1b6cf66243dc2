/*
 * Holds one hook table per number type in a file-local variable template; installing overwrites
 * the whole table, and the getter returns a reference to that same object. Before an installation
 * the function pointer is null, so callers test it before use.
 */
#include "engine/expr/expr_node_lookup.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

namespace {
template <class T> ExprNodeLookupHooks<T> g_exprNodeLookup;
} // namespace

template <class T> void InstallExprNodeLookupHooks(const ExprNodeLookupHooks<T>& hooks) {
    g_exprNodeLookup<T> = hooks;
}

template <class T> const ExprNodeLookupHooks<T>& ExprNodeLookup() {
    return g_exprNodeLookup<T>;
}

#define TARVEX_EXPR_NODE_LOOKUP(T)                                                                           \
    template void InstallExprNodeLookupHooks<T>(const ExprNodeLookupHooks<T>&);                              \
    template const ExprNodeLookupHooks<T>& ExprNodeLookup<T>();
TARVEX_EXPR_NODE_LOOKUP(solver_traits::Binary64T)
TARVEX_EXPR_NODE_LOOKUP(solver_traits::Binary80T)
#undef TARVEX_EXPR_NODE_LOOKUP

} // namespace tarvex
