// Value and partial derivatives of a compiled expression for a device load, the
// time derivatives the charge-expression capacitor limits its step with, and
// the held marks that the behavioural-source set-up puts on variables other
// devices compute.
#include "engine/expr/source_derivatives.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"

#include <cstddef>

namespace tarvex {

namespace {

// The fixed text of a held mark; only its presence matters to the differentiator.
constexpr wchar_t kHeldMark[] = L"true";

template <class T> void MarkWalk(INPparseNode<T>* n, std::int32_t index) {
    // The last operand of each node is followed in this loop, the others by recursion.
    for (;;) {
        if (!n) RaiseInternalError(124);
        if (IsBinaryOperatorKind(n->kind)) {
            MarkWalk(n->left, index);
            n = n->right;
            continue;
        }
        switch (n->kind) {
        case PT_FUNCTION:
            switch (n->nargs) {
            case -1:
                for (INPparseNode<T>* a : n->args)
                    MarkWalk(a, index);
                return;
            case 1:
                break;
            case 2:
                MarkWalk(n->right, index);
                break;
            case 3:
            case 4:
            case 5:
            case 6:
                // Argument order is left, middle, right, fourth, fifth, sixth; walked from the last.
                if (n->nargs >= 6) MarkWalk(n->sixth, index);
                if (n->nargs >= 5) MarkWalk(n->fifth, index);
                if (n->nargs >= 4) MarkWalk(n->fourth, index);
                MarkWalk(n->right, index);
                MarkWalk(n->middle, index);
                break;
            default:
                return;
            }
            n = n->left;
            continue;
        case PT_CONSTANT:
            return;
        case PT_VARIABLE:
            if (n->varIndex == index) n->varName = kHeldMark;
            return;
        case PT_STATEFUNC:
            // Initial condition, reset, delay and the like are not walked.
            n->varName = kHeldMark;
            n = n->left;
            if (!n) return;
            continue;
        default:
            RaiseInternalError(123);
        }
    }
}

} // namespace

template <class T>
RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                        RealOf<T>* partials) {
    const RealOf<T> value = EvaluateParseTree(g, expression->root, values);
    INPparseNode<T>* const* d = expression->derivatives.data();
    const std::size_t n = expression->derivatives.size();
    for (std::size_t k = 0; k < n; ++k)
        partials[k] = BoundValue<T>(EvaluateParseTree(g, d[k], values));
    return value;
}

template <class T>
RealOf<T> EvaluateWithTimeDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                      RealOf<T>* first, RealOf<T>* second) {
    if (first) *first = EvaluateParseTree(g, expression->timeDerivative, values);
    if (second) *second = EvaluateParseTree(g, expression->timeSecondDerivative, values);
    return EvaluateParseTree(g, expression->root, values);
}

template <class T>
void RefreshCachedNodes(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values) {
    INPparseNode<T>* const* c = expression->cachedNodes.data();
    for (std::size_t k = expression->cachedNodes.size(); k-- > 0;)
        c[k]->value = EvaluateParseTree(g, c[k]->left, values);
}

template <class T> void MarkHeldVariable(ExprState<T>&, INPparseNode<T>* root, std::int32_t index) {
    MarkWalk(root, index);
}

template <class T>
void MarkHeldVariableInExpression(ExprState<T>& g, CompiledExpression<T>* expression, std::int32_t index) {
    MarkHeldVariable(g, expression->root, index);
}

#define TARVEX_SOURCE_DERIVATIVES(T)                                                                          \
    template RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*, \
                                                     RealOf<T>*);                                             \
    template RealOf<T> EvaluateWithTimeDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*,   \
                                                   RealOf<T>*, RealOf<T>*);                                   \
    template void RefreshCachedNodes(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*);                \
    template void MarkHeldVariable(ExprState<T>&, INPparseNode<T>*, std::int32_t);                            \
    template void MarkHeldVariableInExpression(ExprState<T>&, CompiledExpression<T>*, std::int32_t);

TARVEX_SOURCE_DERIVATIVES(solver_traits::Binary64T)
TARVEX_SOURCE_DERIVATIVES(solver_traits::Binary80T)

} // namespace tarvex
