// Evaluation runs in every Newton iteration of every behavioural device: one
// switch per node, arguments gathered on the stack, no allocation. The real
// evaluator and the frequency evaluator share one walk; the differences (how a
// variable is read, which results are bounded, how `if` and cached nodes are
// taken, which internal codes are raised) are settled at compile time.
#include "engine/expr/parse_tree_eval.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/state_functions.h"
#include "engine/expr/value_function.h"
#include "engine/expr/value_functions.h"

#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// Computes the number an expression tree stands for and, at accepted time points, commits the
// history of its state functions. The public evaluators all enter the Walker template, whose Eval
// recurses through the operands and hands table calls and function calls to helpers. Evaluation is
// not free of side effects: a table lookup leaves its region and slope in the table node, where a
// later slope call reads them, and state functions receive their record. The accept functions then
// fold what the record holds into its lasting state, so they belong after the final evaluation of
// a point.
constexpr wchar_t kTableOrderMessage[] =
    L"Trouble finding ordinate in table.  Points must be in monotonic order.";

template <class T, bool Frequency> struct Walker {
    using R = RealOf<T>;
    using Node = INPparseNode<T>;

    static R Variable(const Node* n, const R* v) {
        if constexpr (Frequency) {
            return BoundValue<T>(n->varIndex == 0 ? *v : n->value);
        } else {
            // The index is not checked here, so the caller's array must cover the highest variable
            // index in the tree. Bounding on the way in makes a NaN entry read as 0.
            return BoundValue<T>(v[n->varIndex]);
        }
    }

    static R Table(ExprState<T>& g, Node* t, const R* v) {
        Node* const* a = t->args.data();
        const std::size_t n = t->args.size();
        // Entry 0 is the value to look up and the points follow as pairs, so fewer than three
        // entries means not even one complete point.
        if (n < 3) {
            if constexpr (Frequency) {
                RaiseInternalError(56);
            } else {
                RaiseInternalError(118);
            }
        }
        // A single point makes the table constant. Region and slope are not written; in a fresh
        // node both are 0, so a slope call on it gives 0.
        if (n == 3) return Eval(g, a[2], v);
        const R x = Eval(g, a[0], v);
        const R x1 = Eval(g, a[1], v);
        if (x < x1) {
            t->tableRegion = -1;
            return Eval(g, a[2], v);
        }
        // The last abscissa is next to last in the list, for example index 5 of 7 entries. Testing
        // both ends first means that points in between are evaluated only for an inside lookup.
        const R xn = Eval(g, a[n - 2], v);
        if (x > xn) {
            t->tableRegion = 1;
            return Eval(g, a[n - 1], v);
        }
        // Only a count of 4 can get caught here: one full point and an abscissa without its
        // ordinate.
        if (n <= 4) RaiseTarvexError(kTableOrderMessage);
        // Abscissas sit at odd positions, each followed by its ordinate.
        std::size_t hi = 3;
        R xHi = Eval(g, a[hi], v);
        R xLo = x1;
        // With points (0,0), (1,10), (3,30) and x = 2.5, hi moves from 3 to 5 and stops as 2.5 <=
        // 3. The slope is (30-10)/(3-1) = 10 and the result 1.5*10+10 = 25. The negated test keeps
        // a NaN x moving until the list runs out and the error is raised.
        while (!(x <= xHi)) {
            const std::size_t next = hi + 2;
            // Both the next abscissa and its ordinate must exist before either is read; with 7
            // entries hi can reach 5 but not 7.
            if (next + 1 >= n) RaiseTarvexError(kTableOrderMessage);
            xLo = xHi;
            hi = next;
            xHi = Eval(g, a[hi], v);
        }
        const std::size_t lo = hi - 2;
        const R yLo = Eval(g, a[lo + 1], v);
        const R yHi = Eval(g, a[hi + 1], v);
        t->tableRegion = 0;
        const R slope = (yHi - yLo) / (xHi - xLo);
        // The table node's value field is the cache that TableSlope returns for region 0, so
        // nothing else may use that field in a table node.
        t->value = slope;
        return std::fma(x - xLo, slope, yLo);
    }

    static R TableSlope(ExprState<T>& g, Node* s, const R* v) {
        // Middle points at the table node itself, not at a copy, and its region and slope are
        // those of its latest lookup. The table must therefore be evaluated with the same variable
        // values before its slope is asked for.
        const Node* table = s->middle;
        if (!table) RaiseInternalError(117);
        switch (table->tableRegion) {
        case -1:
            // Outside the points the slope node supplies its own expressions: left for below the
            // first abscissa, right for above the last.
            return Eval(g, s->left, v);
        case 1:
            return Eval(g, s->right, v);
        case 0:
            return table->value;
        default:
            RaiseInternalError(117);
        }
    }

    // Arguments in argument order into a; the count is the call's arity.
    static void Gather(ExprState<T>& g, Node* n, int count, const R* v, R* a) {
        // The field holding an argument depends on the arity: right is argument 2 of a
        // two-argument call but argument 3 of a longer one. A count of 0 must not come here, as
        // the default case would write three entries.
        switch (count) {
        case 1:
            a[0] = Eval(g, n->left, v);
            break;
        case 2:
            a[0] = Eval(g, n->left, v);
            a[1] = Eval(g, n->right, v);
            break;
        default:
            a[0] = Eval(g, n->left, v);
            a[1] = Eval(g, n->middle, v);
            a[2] = Eval(g, n->right, v);
            if (count >= 4) a[3] = Eval(g, n->fourth, v);
            if (count >= 5) a[4] = Eval(g, n->fifth, v);
            if (count >= 6) a[5] = Eval(g, n->sixth, v);
            break;
        }
    }

    static R Eval(ExprState<T>& g, Node* n, const R* v) {
        // `if` continues with its chosen branch here instead of recursing.
        for (;;) {
            // A missing operand counts as 0, and so does an `if` whose chosen branch is null.
            if (!n) return 0;
            switch (n->kind) {
            case PT_AND: {
                // Logical operands count as true above 0.5. Both sides are evaluated even when the
                // first settles the result, so table caches and state functions on the right are
                // still brought up to date.
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return (l > R(0.5) && r > R(0.5)) ? 1 : 0;
            }
            case PT_OR: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return (l > R(0.5) || r > R(0.5)) ? 1 : 0;
            }
            case PT_XOR: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return ((l > R(0.5)) != (r > R(0.5))) ? 1 : 0;
            }
            case PT_LT: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return l < r ? 1 : 0;
            }
            case PT_GT: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return l > r ? 1 : 0;
            }
            case PT_LTE: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return l <= r ? 1 : 0;
            }
            case PT_GTE: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return l >= r ? 1 : 0;
            }
            case PT_EQUAL: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return l == r ? 1 : 0;
            }
            case PT_NOT_EQU: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                return l != r ? 1 : 0;
            }
            case PT_PLUS: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                // In the real evaluator a sum may pass the bound until a later operation limits
                // it: with a bound of 1e200, 1e200 + 1e200 stays 2e200 there but becomes 1e200
                // here.
                if constexpr (Frequency) {
                    return BoundValue<T>(l + r);
                } else {
                    return l + r;
                }
            }
            case PT_MINUS: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                if constexpr (Frequency) {
                    return BoundValue<T>(l - r);
                } else {
                    return l - r;
                }
            }
            case PT_TIMES: {
                const R l = Eval(g, n->left, v);
                const R r = Eval(g, n->right, v);
                // In double arithmetic 1e200 * 1e200 overflows to infinity, which the bound turns
                // back into 1e200.
                return BoundValue<T>(l * r);
            }
            case PT_DIVIDE: {
                const R a = Eval(g, n->left, v);
                const R b = Eval(g, n->right, v);
                // Division by zero gives a finite result: 0/0 is 0, 3/0 is the positive bound and
                // -3/0 the negative one. The sign of the zero itself plays no part.
                if (b == 0) {
                    if (a == 0) return 0;
                    return a > 0 ? ExpressionBound<T>() : -ExpressionBound<T>();
                }
                return BoundValue<T>(a / b);
            }
            case PT_POWER: {
                // The exponent comes first because an exponent of 0 settles the result as 1,
                // whatever the base, so 0 to the power 0 is 1. The base is then not evaluated, and
                // tables inside it keep their earlier region and slope.
                const R e = Eval(g, n->right, v);
                if (e == 0) return 1;
                const R b = Eval(g, n->left, v);
                return BoundValue<T>(SafePow<T>(b, e));
            }
            case PT_CONSTANT:
                return n->value;
            case PT_CACHED:
                if constexpr (Frequency) RaiseInternalError(58);
                // The walk only reads this value; whoever owns the cached node must have stored it
                // for the current variable values beforehand.
                return n->value;
            case PT_VARIABLE:
                return Variable(n, v);
            case PT_FUNCTION: {
                const int arity = n->nargs;
                // Only the chosen branch is evaluated, so state functions in the other are not
                // called; a condition of exactly 0.5 takes the right branch. The frequency
                // evaluator skips this shortcut and treats `if` as an ordinary call with all three
                // arguments evaluated.
                if (!Frequency && arity == 3 && n->opcode == OP_IF) {
                    const R c = Eval(g, n->left, v);
                    n = c > R(0.5) ? n->middle : n->right;
                    continue;
                }
                if (arity == -1) {
                    if (n->opcode == OP_TABLE) return BoundValue<T>(Table(g, n, v));
                    if (n->opcode == OP_TABLE_SLOPE) return BoundValue<T>(TableSlope(g, n, v));
                    RaiseInternalError(Frequency ? 56 : 118);
                }
                // This keeps the argument count within the array below and rejects five arguments,
                // although Gather could collect them.
                if (arity < 0 || arity > 6 || arity == 5) RaiseInternalError(Frequency ? 57 : 119);
                R a[6];
                if (arity > 0) Gather(g, n, arity, v, a);
                // Plain functions get a null state record. The bound also applies to their
                // results, so a NaN from a function reaches the parent as 0.
                return BoundValue<T>(CallValueFunction<T>(n->function, arity, n->needsContext != 0, g, nullptr, a));
            }
            case PT_STATEFUNC: {
                const int arity = n->nargs;
                // The upper limit matches the four-entry array below. With an arity out of range
                // the frequency evaluator yields 0, while the real one raises an error.
                if (arity < 1 || arity > 4) {
                    if constexpr (Frequency) return 0;
                    RaiseInternalError(120);
                }
                // A call without its record would reach the value function with
                // the wrong shape.
                if (!n->state) RaiseInternalError(Frequency ? 57 : 120);
                R a[4];
                Gather(g, n, arity, v, a);
                return BoundValue<T>(CallValueFunction<T>(n->function, arity, true, g, n->state, a));
            }
            default:
                RaiseInternalError(Frequency ? 58 : 120);
            }
        }
    }
};

template <class T> void AppendDelaySample(DelayBuffer<T>& buf, RealOf<T> time, RealOf<T> value) {
    // Growth doubles the storage, 256 samples becoming 512, and resize keeps the existing ones.
    // Only the first count entries are real samples; the rest are filler. Samples are appended
    // without sorting, so times must arrive in ascending order.
    if (buf.count >= buf.samples.size()) {
        const std::size_t grown = buf.samples.empty() ? DelayBuffer<T>::kInitialCapacity : 2 * buf.samples.size();
        buf.samples.resize(grown);
        buf.capacity = grown;
    }
    buf.samples[buf.count] = {time, value};
    ++buf.count;
}

} // namespace

template <class T> RealOf<T> EvaluateParseTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* values) {
    return Walker<T, false>::Eval(g, tree, values);
}

template <class T> RealOf<T> EvaluateTable(ExprState<T>& g, INPparseNode<T>* table, const RealOf<T>* values) {
    return Walker<T, false>::Table(g, table, values);
}

template <class T> RealOf<T> EvaluateTableSlope(ExprState<T>& g, INPparseNode<T>* slope, const RealOf<T>* values) {
    return Walker<T, false>::TableSlope(g, slope, values);
}

template <class T>
RealOf<T> EvaluateFrequencyTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* frequency) {
    return Walker<T, true>::Eval(g, tree, frequency);
}

template <class T>
RealOf<T> EvaluateFrequencyTable(ExprState<T>& g, INPparseNode<T>* table, const RealOf<T>* frequency) {
    return Walker<T, true>::Table(g, table, frequency);
}

template <class T> void AcceptStateRecord(StateRecord<T>& record, RealOf<T> time) {
    // The increment stays in the record afterwards, so accepting the same point twice without a
    // new evaluation would add it twice.
    record.accumulated += record.increment;
    // A pending initial condition replaces the sum just formed: with a start of 0, an increment of
    // 0.3 and a condition of 2, the integral becomes 2. Clearing the flag makes this happen once.
    if (record.icPending) {
        record.icPending = 0;
        record.accumulated = record.initialCondition;
        record.increment = 0;
    }
    record.previousInput = record.input;
    if (record.opcode == OP_DELAY && record.history) AppendDelaySample(*record.history, time, record.input);
    // The reduction comes last so that an initial condition is reduced as well; a modulus of 0 or
    // less leaves the integral as it is.
    if (record.opcode == OP_IDTMOD && record.modulus > 0)
        record.accumulated = ReduceByModulus(record.accumulated, record.modulus);
}

template <class T> void AcceptStateRecords(CompiledExpression<T>& expression, RealOf<T> time) {
    // Empty slots are skipped, and the records share one time so that their delay samples line up.
    for (const auto& record : expression.stateRecords)
        if (record) AcceptStateRecord(*record, time);
}

#define TARVEX_PARSE_TREE_EVAL(T)                                                                            \
    template RealOf<T> EvaluateParseTree(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*);                \
    template RealOf<T> EvaluateTable(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*);                    \
    template RealOf<T> EvaluateTableSlope(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*);               \
    template RealOf<T> EvaluateFrequencyTree(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*);            \
    template RealOf<T> EvaluateFrequencyTable(ExprState<T>&, INPparseNode<T>*, const RealOf<T>*);           \
    template void AcceptStateRecord(StateRecord<T>&, RealOf<T>);                                             \
    template void AcceptStateRecords(CompiledExpression<T>&, RealOf<T>);

// The template bodies are visible only in this source, so a further number type needs its own line
// here to link.
TARVEX_PARSE_TREE_EVAL(solver_traits::Binary64T)
TARVEX_PARSE_TREE_EVAL(solver_traits::Binary80T)

} // namespace tarvex
