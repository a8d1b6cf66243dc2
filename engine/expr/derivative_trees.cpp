// Stand-in until symbolic differentiation and the sharing of sub-expressions are
// built: reaching either stops the run with a plain message. (No compiled
// expression can exist yet: the parser stops first.)
#include "engine/expr/source_derivatives.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> void BuildDerivativeTrees(ExprState<T>&, CompiledExpression<T>*, bool) {
    RaiseTarvexError(L"Derivatives of behavioral expressions cannot be built in this build.");
}

template <class T> void ShareCommonSubexpressions(ExprState<T>&, CompiledExpression<T>*) {
    RaiseTarvexError(L"Behavioral expressions cannot be prepared in this build.");
}

#define TARVEX_DERIVATIVE_TREES(T)                                                                            \
    template void BuildDerivativeTrees(ExprState<T>&, CompiledExpression<T>*, bool);                          \
    template void ShareCommonSubexpressions(ExprState<T>&, CompiledExpression<T>*);

TARVEX_DERIVATIVE_TREES(solver_traits::Binary64T)
TARVEX_DERIVATIVE_TREES(solver_traits::Binary80T)

} // namespace tarvex
