// Stand-in until the evaluation with derivatives is built: reaching it stops the
// run with a plain message.
#include "engine/expr/source_derivatives.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T>
RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*, RealOf<T>*) {
    RaiseTarvexError(L"Behavioral expressions cannot be evaluated in this build.");
}

#define TARVEX_SOURCE_DERIVATIVES(T)                                                                          \
    template RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*, \
                                                     RealOf<T>*);

TARVEX_SOURCE_DERIVATIVES(solver_traits::Binary64T)
TARVEX_SOURCE_DERIVATIVES(solver_traits::Binary80T)

} // namespace tarvex
