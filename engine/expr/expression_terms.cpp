// Access to a compiled expression's variable list (its terms) for the binding of
// device references, the release of an expression by its owner, and the
// removal of ground-node references from its trees once the terms are bound.
#include "engine/expr/expression_terms.h"

#include "engine/expr/expr_state.h"
#include "engine/expr/expression_preparation.h"
#include "engine/expr/parse_tree.h"

namespace tarvex {

template <class T> void ReleaseCompiledExpression(CompiledExpression<T>* expression) noexcept {
    if (expression && expression->live) expression->live->entries.erase(expression);
    delete expression;
}

template <class T> std::vector<std::int32_t>& ExprTermKinds(CompiledExpression<T>& expression) {
    return expression.varKinds;
}

template <class T> std::vector<ParamVariant<T>>& ExprTermValues(CompiledExpression<T>& expression) {
    return expression.vars;
}

template <class T> void PrepareSourceTrees(ExprState<T>& g, CompiledExpression<T>* expression) {
    if (expression == nullptr) return;
    CompiledExpression<T>& e = *expression;
    ZeroGroundedNodes(g, e, e.root);
    ZeroGroundedNodes(g, e, e.timeSecondDerivative);
    ZeroGroundedNodes(g, e, e.timeDerivative);
    for (INPparseNode<T>* d : e.derivatives) ZeroGroundedNodes(g, e, d);
    DropZeroDifferences(g, e.root);
    DropZeroDifferences(g, e.timeSecondDerivative);
    DropZeroDifferences(g, e.timeDerivative);
    for (INPparseNode<T>* d : e.derivatives) DropZeroDifferences(g, d);
}

#define TARVEX_EXPRESSION_TERMS(T)                                                                           \
    template void ReleaseCompiledExpression<T>(CompiledExpression<T>*) noexcept;                             \
    template std::vector<std::int32_t>& ExprTermKinds<T>(CompiledExpression<T>&);                            \
    template std::vector<ParamVariant<T>>& ExprTermValues<T>(CompiledExpression<T>&);                        \
    template void PrepareSourceTrees<T>(ExprState<T>&, CompiledExpression<T>*);
TARVEX_EXPRESSION_TERMS(solver_traits::Binary64T)
TARVEX_EXPRESSION_TERMS(solver_traits::Binary80T)
#undef TARVEX_EXPRESSION_TERMS

} // namespace tarvex
