// Access to a compiled expression's variable list (its terms) for the binding of
// device references, and the release of an expression by its owner. The
// preparation of the trees after binding is not part of the engine yet.
#include "engine/expr/expression_terms.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/parse_tree.h"

namespace tarvex {

template <class T> void ReleaseCompiledExpression(CompiledExpression<T>* expression) noexcept {
    delete expression;
}

template <class T> std::vector<std::int32_t>& ExprTermKinds(CompiledExpression<T>& expression) {
    return expression.varKinds;
}

template <class T> std::vector<ParamVariant<T>>& ExprTermValues(CompiledExpression<T>& expression) {
    return expression.vars;
}

template <class T> void PrepareSourceTrees(ExprState<T>&, CompiledExpression<T>* expression) {
    if (expression != nullptr)
        RaiseTarvexError(
            L"Expression trees cannot be prepared: ground folding of expressions is not available yet.");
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
