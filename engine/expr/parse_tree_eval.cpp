// Stand-in until the evaluation of parse trees is built: reaching it stops the
// run with a plain message.
#include "engine/expr/parse_tree_eval.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> RealOf<T> EvaluateParseTree(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*) {
    RaiseTarvexError(L"Behavioral expressions cannot be evaluated in this build.");
}

template RealOf<solver_traits::Binary64T> EvaluateParseTree(ExprState<solver_traits::Binary64T>&,
                                                            INPparseNode<solver_traits::Binary64T>*,
                                                            const RealOf<solver_traits::Binary64T>*);
template RealOf<solver_traits::Binary80T> EvaluateParseTree(ExprState<solver_traits::Binary80T>&,
                                                            INPparseNode<solver_traits::Binary80T>*,
                                                            const RealOf<solver_traits::Binary80T>*);

} // namespace tarvex
