// The AC load of a behavioural source with ddt, idt, idtmod or delay calls
// evaluates its derivative trees here once per frequency. Tables and table
// slopes keep their real operating-point values (the value tree is evaluated
// first to leave their regions and slopes there); everything else is complex.
#include "engine/expr/small_signal_eval.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/complex_math.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/laplace_eval.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"

#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// Walks a derivative tree recursively and returns its complex value at one frequency. Eval handles
// operators, leaves and state functions and hands function nodes to Call, which evaluates their
// arguments through Eval again. Decisions such as comparisons, limits and branches look at real
// parts, while the value passed on keeps its imaginary part where the operation allows. Node types
// or argument counts without a rule end in Unsupported, which does not return.
// EvaluateSmallSignalDerivatives runs the value tree before the derivative trees, and a caller
// using EvaluateSmallSignalTree directly must have done so itself if the tree holds table slopes.
[[noreturn]] void Unsupported() {
    RaiseTarvexError(L"Unsupported mixture of time dependent and arbitrary behavior in .AC analysis.");
}

// Groups the static functions so that Eval and Call can recurse into each other without forward
// declarations. Throughout, v is the operating point indexed by varIndex and w is the angular
// frequency.
template <class T> struct SmallSignal {
    using R = RealOf<T>;
    using C = ComplexValue<T>;
    using Node = INPparseNode<T>;

    static C Real(R v) { return C{v, 0}; }
    static C Flag(bool b) { return C{b ? R(1) : R(0), 0}; }

    // Tries two switches in turn: the first on the opcode, for functions with a rule of their own,
    // the second on the argument count. A case in the first that breaks on an unexpected count
    // still passes through the second before Unsupported is reached.
    static C Call(ExprState<T>& g, Node* n, const R* v, R w) {
        switch (n->opcode) {
        case OP_DDELAY: {
            // exp(-j*w*T); the delayed quantity itself is not evaluated.
            const R t = Eval(g, n->nargs == 2 ? n->right : n->middle, v, w).re;
            // For w * t = pi/2 this is -j, a quarter-period lag.
            return C{std::cos(w * t), -std::sin(w * t)};
        }
        case OP_DDT_DER:
            return C{0, w};
        case OP_IDT_DER:
            // 1/(j*w) equals -j/w, so w must be nonzero for a finite result.
            return C{0, R(-1) / w};
        case OP_IDT_IS_IC: {
            const R c = Eval(g, n->left, v, w).re;
            // Uses the same thresholds of 0.5 and -0.5 as the reset test in IdtStep.
            return Flag(c > R(0.5) || c < R(-0.5));
        }
        case OP_IF: {
            if (n->nargs != 3) break;
            const R c = Eval(g, n->left, v, w).re;
            // Only the chosen branch is evaluated, so an unsupported node in the other one raises
            // nothing.
            return Eval(g, c > R(0.5) ? n->middle : n->right, v, w);
        }
        case OP_LIMIT: {
            if (n->nargs != 3) break;
            const C x = Eval(g, n->left, v, w);
            const C a = Eval(g, n->middle, v, w);
            const C b = Eval(g, n->right, v, w);
            // The bounds are ordered by real part, so they may come in either order, and a bound
            // that takes effect replaces x whole, imaginary part included. For x = 5+2j, a = 3 and
            // b = 1 the result is 3.
            const C& lower = b.re < a.re ? b : a;
            const C& upper = b.re < a.re ? a : b;
            C r = x.re < lower.re ? lower : x;
            if (r.re > upper.re) r = upper;
            return r;
        }
        case OP_LIM_DER6:
        case OP_LIM_DER4: {
            // Inside the limits the derivative is the fourth argument; outside them the
            // four-argument form gives 0, the six-argument one the argument of the limit
            // passed (the fifth for a, the sixth for b).
            const bool six = n->opcode == OP_LIM_DER6;
            if (six ? n->nargs != 6 : n->nargs < 4) break;
            const R x = Eval(g, n->left, v, w).re;
            const R a = Eval(g, n->middle, v, w).re;
            const R b = Eval(g, n->right, v, w).re;
            const R lo = a <= b ? a : b;
            const R hi = a <= b ? b : a;
            // A value exactly on a limit counts as inside.
            if (x >= lo && x <= hi) return Eval(g, n->fourth, v, w);
            if (!six) return C{0, 0};
            // The lower limit is a when a <= b, else b; the upper the other.
            const bool aIsLower = a <= b;
            // With a = 5, b = 1 and x = 0 the lower limit is b, so the sixth argument is returned.
            if (x < lo) return Eval(g, aIsLower ? n->fifth : n->sixth, v, w);
            return Eval(g, aIsLower ? n->sixth : n->fifth, v, w);
        }
        case OP_HYPOT: {
            if (n->nargs != 2) break;
            const C a = Eval(g, n->left, v, w);
            const C b = Eval(g, n->right, v, w);
            // Squares the complex values themselves, not their magnitudes: 3 and 4j give the root
            // of 9 - 16 = -7, not 5.
            return ComplexSqrt<T>(ComplexAdd<T>(ComplexMultiply<T>(a, a), ComplexMultiply<T>(b, b)));
        }
        default:
            break;
        }
        switch (n->nargs) {
        case -1:
            // Tables are given the real operating point directly, so their arguments are not
            // evaluated as complex values.
            if (n->opcode == OP_TABLE) return Real(EvaluateTable(g, n, v));
            if (n->opcode == OP_TABLE_SLOPE) return Real(EvaluateTableSlope(g, n, v));
            RaiseInternalError(56);
        case 1: {
            const C x = Eval(g, n->left, v, w);
            if (n->opcode == OP_SQUARE) return ComplexMultiply<T>(x, x);
            return ApplyComplexFunction<T>(g, n->function, x.re, x.im);
        }
        case 2: {
            switch (n->opcode) {
            case OP_MIN: {
                const C a = Eval(g, n->left, v, w);
                const C b = Eval(g, n->right, v, w);
                // The smaller real part selects the whole complex value; on a tie b is returned,
                // as in OP_MAX.
                return a.re < b.re ? a : b;
            }
            case OP_MAX: {
                const C a = Eval(g, n->left, v, w);
                const C b = Eval(g, n->right, v, w);
                return a.re > b.re ? a : b;
            }
            case OP_PWR: {
                const C a = Eval(g, n->left, v, w);
                const C b = Eval(g, n->right, v, w);
                // ComplexAbs drops the sign and phase of the base, so -2 and 2 give 4, where
                // OP_PWRS gives -4.
                return ComplexPow<T>(b, ComplexAbs<T>(a));
            }
            case OP_PWRS: {
                const C a = Eval(g, n->left, v, w);
                const C b = Eval(g, n->right, v, w);
                // Must come before the sign test: a negative base with exponent 0 would otherwise
                // end up negated.
                if (b.re == 0 && b.im == 0) return C{1, 0};
                if (a.re >= 0) return ComplexPow<T>(b, a);
                // Only the real part of a decides the sign; the base is negated whole, so its
                // imaginary part still takes part in the power.
                return ComplexNegate<T>(ComplexPow<T>(b, ComplexNegate<T>(a)));
            }
            case OP_ATAN2: {
                const C a = Eval(g, n->left, v, w);
                const C b = Eval(g, n->right, v, w);
                // Imaginary parts of both arguments are dropped and the result is purely real.
                return Real(std::atan2(a.re, b.re));
            }
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
        Unsupported();
    }

    static C Eval(ExprState<T>& g, Node* n, const R* v, R w) {
        // A missing subtree counts as zero, so a variable without a derivative tree gets a zero
        // entry.
        if (!n) return C{0, 0};
        switch (n->kind) {
        case PT_AND: {
            const R l = Eval(g, n->left, v, w).re;
            const R r = Eval(g, n->right, v, w).re;
            // Both operands have been evaluated by now, without short-circuiting, so an
            // unsupported node on either side raises even when the other side settles the answer.
            return Flag(l > R(0.5) && r > R(0.5));
        }
        case PT_OR: {
            const R l = Eval(g, n->left, v, w).re;
            const R r = Eval(g, n->right, v, w).re;
            return Flag(l > R(0.5) || r > R(0.5));
        }
        case PT_XOR: {
            const R l = Eval(g, n->left, v, w).re;
            const R r = Eval(g, n->right, v, w).re;
            // Compares truth values, not numbers, so 1 and 3 give 0.
            return Flag((l > R(0.5)) != (r > R(0.5)));
        }
        case PT_LT:
        case PT_GT:
        case PT_LTE:
        case PT_GTE:
        case PT_EQUAL:
        case PT_NOT_EQU: {
            const R l = Eval(g, n->left, v, w).re;
            const R r = Eval(g, n->right, v, w).re;
            // Only real parts are compared. PT_NOT_EQU is the one kind left for the default label.
            switch (n->kind) {
            case PT_LT:
                return Flag(l < r);
            case PT_GT:
                return Flag(l > r);
            case PT_LTE:
                return Flag(l <= r);
            case PT_GTE:
                return Flag(l >= r);
            case PT_EQUAL:
                return Flag(l == r);
            default:
                return Flag(l != r);
            }
        }
        case PT_PLUS:
        case PT_MINUS:
        case PT_TIMES:
        case PT_DIVIDE: {
            const C l = Eval(g, n->left, v, w);
            const C r = Eval(g, n->right, v, w);
            return ComplexArithmetic<T>(n->kind, l, r);
        }
        case PT_POWER: {
            const C e = Eval(g, n->right, v, w);
            return LaplacePower<T>(Eval(g, n->left, v, w), e);
        }
        case PT_CONSTANT:
            return Real(n->value);
        case PT_VARIABLE:
            // Variables stay real because a derivative tree is already the coefficient of the
            // small signal.
            return Real(v[n->varIndex]);
        case PT_FUNCTION:
            return Call(g, n, v, w);
        case PT_STATEFUNC:
            switch (n->opcode) {
            case OP_DELAY:
                // A steady operating point is the same at any earlier time, so the delay passes
                // its argument through unshifted.
                return Eval(g, n->left, v, w);
            case OP_DDT:
            case OP_IDT:
            case OP_IDTMOD:
                // The time derivative of a steady value is 0; idt and idtmod are also taken as 0
                // here.
                return C{0, 0};
            default:
                Unsupported();
            }
        default:
            Unsupported();
        }
    }
};

} // namespace

template <class T>
ComplexValue<T> EvaluateSmallSignalTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* values,
                                        RealOf<T> omega) {
    return SmallSignal<T>::Eval(g, tree, values, omega);
}

// Fills re and im from index 0, one entry per derivative tree, so both arrays need at least
// derivatives.size() elements.
template <class T>
void EvaluateSmallSignalDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                    RealOf<T> omega, RealOf<T>* re, RealOf<T>* im) {
    EvaluateParseTree(g, expression->root, values);
    INPparseNode<T>* const* d = expression->derivatives.data();
    const std::size_t n = expression->derivatives.size();
    for (std::size_t k = 0; k < n; ++k) {
        const ComplexValue<T> c = SmallSignal<T>::Eval(g, d[k], values, omega);
        // Stored as computed, without the BoundValue step that EvaluateSourceWithDerivatives
        // applies to its partials.
        re[k] = c.re;
        im[k] = c.im;
    }
}

#define TARVEX_SMALL_SIGNAL_EVAL(T)                                                                           \
    template ComplexValue<T> EvaluateSmallSignalTree(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*,       \
                                                     RealOf<T>);                                              \
    template void EvaluateSmallSignalDerivatives(ExprState<T>&, CompiledExpression<T>*, const RealOf<T>*,     \
                                                 RealOf<T>, RealOf<T>*, RealOf<T>*);

TARVEX_SMALL_SIGNAL_EVAL(solver_traits::Binary64T)
TARVEX_SMALL_SIGNAL_EVAL(solver_traits::Binary80T)

} // namespace tarvex
