// Stand-ins for the expression engine's term access and release until the
// compiled expression object exists. No expression can be made before then,
// so none of these is ever reached with an object; reaching one is a bug.
#include "engine/expr/expression_terms.h"

#include "engine/core/solver_traits.h"

#include <exception>
#include <stdexcept>

namespace tarvex {

namespace {
[[noreturn]] void ExpressionObjectMissing() {
    throw std::logic_error("compiled expressions are not available in this build");
}
} // namespace

template <class T> void ReleaseCompiledExpression(CompiledExpression<T>* expression) noexcept {
    if (expression != nullptr) std::terminate();
}

template <class T> std::vector<std::int32_t>& ExprTermKinds(CompiledExpression<T>&) {
    ExpressionObjectMissing();
}

template <class T> std::vector<ParamVariant<T>>& ExprTermValues(CompiledExpression<T>&) {
    ExpressionObjectMissing();
}

template <class T> void PrepareSourceTrees(SolverGlobals<T>&, CompiledExpression<T>* expression) {
    if (expression != nullptr) ExpressionObjectMissing();
}

#define TARVEX_EXPRESSION_TERMS(T)                                                                           \
    template void ReleaseCompiledExpression<T>(CompiledExpression<T>*) noexcept;                             \
    template std::vector<std::int32_t>& ExprTermKinds<T>(CompiledExpression<T>&);                            \
    template std::vector<ParamVariant<T>>& ExprTermValues<T>(CompiledExpression<T>&);                        \
    template void PrepareSourceTrees<T>(SolverGlobals<T>&, CompiledExpression<T>*);
TARVEX_EXPRESSION_TERMS(solver_traits::Binary64T)
TARVEX_EXPRESSION_TERMS(solver_traits::Binary80T)
#undef TARVEX_EXPRESSION_TERMS

} // namespace tarvex
