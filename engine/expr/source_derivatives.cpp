// Stand-in until symbolic differentiation and the evaluation with derivatives
// are built: reaching any of them stops the run with a plain message. (No
// compiled expression can exist yet: the parser stops first.)
#include "engine/expr/source_derivatives.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> void BuildDerivativeTrees(ExprState<T>&, CompiledExpression<T>*, bool) {
    RaiseTarvexError(L"Derivatives of behavioral expressions cannot be built in this build.");
}

template <class T> void ShareCommonSubexpressions(ExprState<T>&, CompiledExpression<T>*) {
    RaiseTarvexError(L"Behavioral expressions cannot be prepared in this build.");
}

template <class T>
RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*, RealOf<T>*) {
    RaiseTarvexError(L"Behavioral expressions cannot be evaluated in this build.");
}

#define TARVEX_SOURCE_DERIVATIVES(T)                                                                          \
    template void BuildDerivativeTrees(ExprState<T>&, CompiledExpression<T>*, bool);                          \
    template void ShareCommonSubexpressions(ExprState<T>&, CompiledExpression<T>*);                           \
    template RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*, \
                                                     RealOf<T>*);

TARVEX_SOURCE_DERIVATIVES(solver_traits::Binary64T)
TARVEX_SOURCE_DERIVATIVES(solver_traits::Binary80T)

} // namespace tarvex
