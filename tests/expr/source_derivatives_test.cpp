// Value and partials of a compiled expression as a device load asks for them,
// the time derivatives, the refresh of shared sub-expressions, held marks, and
// that a load's evaluation allocates nothing.
#include "engine/expr/source_derivatives.h"

#include "engine/expr/parse_tree_eval.h"
#include "engine/netlist/solver_globals.h"
#include "tests/expr/eval_checks.h"
#include "tests/expr/hand_trees.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

// Counted by the replaced operator new of this test program (deck evaluator allocation test).
extern std::atomic<long> g_allocations;

using namespace tarvex;
using test_support::HandTrees;
using test_support::IsInternalError;
using test_support::kNaN;
using test_support::RaisedBy;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

// One heap allocation the optimiser cannot drop.
void AllocateOnce() {
    auto* volatile p = new int(1);
    delete p;
}

// The number of partials written follows the derivative list, not the number of variables: five
// trees here against two values.
TEST(EvaluateSourceWithDerivatives, ValueFirstThenEveryPartialBounded) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    CompiledExpression<B64> e;
    // value v0 * v1; partials: v1, NaN, 1e200 + 1e200 (a sum is not bounded by the evaluator), 1e250, -1e250
    e.root = t.Op(PT_TIMES, t.Var(0), t.Var(1));
    e.derivatives = {t.Var(1), t.Const(kNaN), t.Op(PT_PLUS, t.Const(1e200), t.Const(1e200)), t.Const(1e250),
                     t.Const(-1e250)};
    const double values[2] = {3, 4};
    // There is one slot more than there are trees, and the -1 filling tells an untouched slot from
    // one written as 0.
    double partials[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(EvaluateSourceWithDerivatives(g, &e, values, partials), 12.0);
    EXPECT_EQ(partials[0], 4.0);
    // A NaN partial reaches the caller as 0, so it cannot spread through the sums a load builds
    // from it.
    EXPECT_EQ(partials[1], 0.0);
    // The sum is 2e200 and is cut to the bound of 1e200; the next two checks show the same bound
    // for a single large constant and, with the sign kept, for a negative one.
    EXPECT_EQ(partials[2], 1e200);
    EXPECT_EQ(partials[3], 1e200);
    EXPECT_EQ(partials[4], -1e200);
    EXPECT_EQ(partials[5], -1.0) << "nothing beyond the derivative trees is written";
}

TEST(EvaluateSourceWithDerivatives, ExtendedPrecisionKeepsLargerPartials) {
    SolverGlobals<B80> g;
    HandTrees<B80> t;
    CompiledExpression<B80> e;
    e.root = t.Const(1e250L);
    // The first partial lies far above the 1e200 bound of the double type and stays as it is. The
    // second adds up to 2e308, which long double still holds as a finite number, and is cut to
    // 1e308.
    e.derivatives = {t.Const(1e250L), t.Op(PT_PLUS, t.Const(1e308L), t.Const(1e308L))};
    const long double values[1] = {0};
    long double partials[2] = {0, 0};
    EXPECT_EQ(EvaluateSourceWithDerivatives(g, &e, values, partials), 1e250L);
    EXPECT_EQ(partials[0], 1e250L);
    EXPECT_EQ(partials[1], 1e308L);
}

TEST(EvaluateSourceWithDerivatives, NoVariablesGivesTheValueOnly) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    CompiledExpression<B64> e;
    // The tree reads no variable, which is why the call below may pass null for the values. With
    // an empty derivative list the partial keeps its -7.
    e.root = t.Op(PT_PLUS, t.Const(2), t.Const(0.5));
    double partial = -7;
    EXPECT_EQ(EvaluateSourceWithDerivatives(g, &e, nullptr, &partial), 2.5);
    EXPECT_EQ(partial, -7.0);
}

TEST(EvaluateSourceWithDerivatives, TableSlopesReadThisPointsLookup) {
    // table(v0, 0,0, 1,10, 2,30): value and slope at the same point, whatever the point before was.
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    CompiledExpression<B64> e;
    auto* table = t.Table({t.Var(0), t.Const(0), t.Const(0), t.Const(1), t.Const(10), t.Const(2), t.Const(30)});
    e.root = table;
    // The slope tree refers to the table node of the root, so the value has to be evaluated first
    // for the slope to belong to the same point.
    e.derivatives = {t.TableSlope(table, t.Const(0), t.Const(0))};
    // At 0.5 the first segment gives 0 + 0.5 * 10 = 5, at 1.5 the second gives 10 + 0.5 * 20 = 20.
    // Outside the table the end ordinate holds and the slope is 0. The points jump between
    // segments, so a slope left over from the point before would show: 0.25 must give 10 right
    // after a slope of 0.
    const struct {
        double x, value, slope;
    } points[] = {{0.5, 5, 10}, {1.5, 20, 20}, {-1, 0, 0}, {0.25, 2.5, 10}, {5, 30, 0}};
    for (const auto& p : points) {
        double slope = -1;
        EXPECT_DOUBLE_EQ(EvaluateSourceWithDerivatives(g, &e, &p.x, &slope), p.value) << p.x;
        EXPECT_DOUBLE_EQ(slope, p.slope) << p.x;
    }
}

TEST(EvaluateWithTimeDerivatives, EvaluatesOnlyTheWantedTrees) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    CompiledExpression<B64> e;
    e.root = t.Op(PT_TIMES, t.Var(0), t.Const(3));
    // The first call passes null for the first derivative, so this tree must not be evaluated; a
    // constant takes its place before the call that asks for it.
    e.timeDerivative = t.Poison();
    // The sum of 2e300 is far above the 1e200 at which a partial would be cut, which shows that
    // time derivatives skip that bound.
    e.timeSecondDerivative = t.Op(PT_PLUS, t.Const(1e300), t.Const(1e300));
    const double values[1] = {2};
    double second = 0;
    EXPECT_EQ(EvaluateWithTimeDerivatives<B64>(g, &e, values, nullptr, &second), 6.0);
    EXPECT_EQ(second, 2e300) << "stored as the evaluator returns it";
    e.timeDerivative = t.Const(-4);
    double first = 0;
    EXPECT_EQ(EvaluateWithTimeDerivatives<B64>(g, &e, values, &first, nullptr), 6.0);
    EXPECT_EQ(first, -4.0);
}

TEST(RefreshCachedNodes, RecomputesSharedSubexpressionsLastToFirst) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    CompiledExpression<B64> e;
    // c1 = v0 * v1; c0 = c1 + 1 (formed later, listed first); root = c0 * c1
    auto* c1 = t.Cached(t.Op(PT_TIMES, t.Var(0), t.Var(1)), 0);
    auto* c0 = t.Cached(t.Op(PT_PLUS, c1, t.Const(1)), 0);
    // A node may depend only on nodes listed after it. Going from the end, c1 becomes 2 * 5 = 10
    // and then c0 becomes 10 + 1 = 11; the other direction would form c0 from a c1 not yet
    // refreshed.
    e.cachedNodes = {c0, c1};
    e.root = t.Op(PT_TIMES, c0, c1);
    e.derivatives = {t.Op(PT_TIMES, t.Var(1), c0)};
    const double values[2] = {2, 5};
    // The refresh comes before the evaluation because the root and the partial both use c0: 11 *
    // 10 = 110 and 5 * 11 = 55.
    RefreshCachedNodes(g, &e, values);
    EXPECT_EQ(c1->value, 10.0);
    EXPECT_EQ(c0->value, 11.0);
    double partial = 0;
    EXPECT_EQ(EvaluateSourceWithDerivatives(g, &e, values, &partial), 110.0);
    EXPECT_EQ(partial, 55.0);
}

TEST(MarkHeldVariable, MarksTheVariableAndStateCallsOnItsPath) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    // idt(v2, v2, 0) + v1 * table(v2, 0, v2, 1, 2)
    StateRecord<B64> record;
    // The variable gets a separate node for each place it occurs, since the mark sits on the node
    // and the places are checked one by one.
    auto* integrand = t.Var(2);
    auto* initial = t.Var(2);
    auto* idt = t.StateCall(OP_IDT, &record, {integrand, initial, t.Const(0)});
    auto* other = t.Var(1);
    auto* tableInput = t.Var(2);
    auto* tableOrdinate = t.Var(2);
    auto* table = t.Table({tableInput, t.Const(0), tableOrdinate, t.Const(1), t.Const(2)});
    CompiledExpression<B64> e;
    e.root = t.Op(PT_PLUS, idt, t.Op(PT_TIMES, other, table));
    MarkHeldVariableInExpression(g, &e, 2);
    EXPECT_NE(integrand->varName, nullptr);
    // The mark is the text "true" in varName; a null varName means not marked.
    EXPECT_EQ(std::wstring(integrand->varName), L"true");
    EXPECT_NE(idt->varName, nullptr);
    EXPECT_EQ(initial->varName, nullptr) << "the initial condition is not walked";
    EXPECT_EQ(other->varName, nullptr);
    EXPECT_NE(tableInput->varName, nullptr);
    EXPECT_NE(tableOrdinate->varName, nullptr);
    // Plain operators on the path stay unmarked; of the calls, idt gets the mark because the held
    // variable is in its integrand.
    EXPECT_EQ(e.root->varName, nullptr);
}

TEST(MarkHeldVariable, WalksEveryArgumentOfLongCalls) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    // Six separate nodes of the same variable, so an argument the walk skips is left with a null
    // varName and fails the loop below.
    INPparseNode<B64>* vars[6];
    for (auto*& v : vars)
        v = t.Var(0);
    auto* call = t.Call(OP_LIM_DER6, {vars[0], vars[1], vars[2], vars[3], vars[4], vars[5]});
    MarkHeldVariable(g, call, 0);
    for (auto* v : vars)
        EXPECT_NE(v->varName, nullptr);
}

TEST(MarkHeldVariable, RefusesCachedNodesAndMissingOperands) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    // The cached node sits below an ordinary operator, so the walk has to descend to find it. It
    // is refused with 123, while a missing operand gives 124, be it a right operand, a middle
    // argument or the root itself.
    auto* cached = t.Op(PT_PLUS, t.Var(0), t.Cached(t.Var(0), 0));
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { MarkHeldVariable(g, cached, 0); }), 123));
    auto* missingRight = t.Op(PT_TIMES, t.Var(0), nullptr);
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { MarkHeldVariable(g, missingRight, 0); }), 124));
    auto* missingArgument = t.Call(OP_LIMIT, {t.Var(0), nullptr, t.Const(1)});
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { MarkHeldVariable(g, missingArgument, 0); }), 124));
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { MarkHeldVariable<B64>(g, nullptr, 0); }), 124));
}

// A B-source current of a dozen nodes, the kind a load evaluates at every Newton
// iteration: if(v0 > v1, 1m*exp((v0-v1)/0.025), 1u*tanh(i2*100)) * (1 + v0*v0)
// with its three hand-derived partials and one shared sub-expression v0 - v1.
struct TypicalSource {
    // The expression points to nodes made through these trees, so both are kept in one object with
    // the same lifetime.
    HandTrees<B64> t;
    CompiledExpression<B64> e;

    TypicalSource() {
        auto* diff = t.Cached(t.Op(PT_MINUS, t.Var(0), t.Var(1)), 0);
        auto* expo = t.Call(OP_EXP, {t.Op(PT_DIVIDE, diff, t.Const(0.025))});
        auto* th = t.Call(OP_TANH, {t.Op(PT_TIMES, t.Var(2), t.Const(100))});
        auto* branch = t.Call(OP_IF, {t.Op(PT_GT, t.Var(0), t.Var(1)), t.Op(PT_TIMES, t.Const(1e-3), expo),
                                      t.Op(PT_TIMES, t.Const(1e-6), th)});
        auto* gain = t.Op(PT_PLUS, t.Const(1), t.Op(PT_TIMES, t.Var(0), t.Var(0)));
        e.root = t.Op(PT_TIMES, branch, gain);
        e.cachedNodes = {diff};
        // The derivative of 1m*exp(d/0.025) by d is 1m/0.025 = 0.04 times the same exponential, so
        // the value's own node is used again.
        auto* dExpo = t.Op(PT_TIMES, t.Const(1e-3 / 0.025), expo);
        auto* dTanh = t.Op(PT_TIMES, t.Const(1e-4), t.Call(OP_DTANH, {t.Op(PT_TIMES, t.Var(2), t.Const(100))}));
        // The partials repeat the condition of the value, so that they switch branch at the same
        // point as it does.
        auto* isOn = t.Op(PT_GT, t.Var(0), t.Var(1));
        // The order is v0, v1, i2, as in the values. The first follows the product rule, because
        // v0 is also in the gain, whose derivative is 2*v0. v1 acts only through the difference,
        // hence the minus sign.
        e.derivatives = {
            t.Op(PT_PLUS, t.Op(PT_TIMES, t.Call(OP_IF, {isOn, dExpo, t.Const(0)}), gain),
                 t.Op(PT_TIMES, branch, t.Op(PT_TIMES, t.Const(2), t.Var(0)))),
            t.Op(PT_TIMES, t.Call(OP_IF, {isOn, t.Op(PT_MINUS, t.Const(0), dExpo), t.Const(0)}), gain),
            t.Op(PT_TIMES, t.Call(OP_IF, {isOn, t.Const(0), dTanh}), gain),
        };
    }
};

TEST(EvaluateSourceWithDerivatives, TypicalSourceMatchesHandCalculation) {
    SolverGlobals<B64> g;
    TypicalSource s;
    // 0.6 > 0.55 selects the exponential branch with exponent 0.05 / 0.025 = 2, so the value is
    // about 7.389e-3 * 1.36 = 0.01005.
    const double values[3] = {0.6, 0.55, 2e-3};
    double partials[3];
    // The exponential takes v0 - v1 from the cached node, which has to be brought to these values
    // first.
    RefreshCachedNodes(g, &s.e, values);
    const double value = EvaluateSourceWithDerivatives(g, &s.e, values, partials);
    const double ex = 1e-3 * std::exp(0.05 / 0.025);
    const double gain = 1 + 0.36;
    EXPECT_NEAR(value, ex * gain, 1e-15);
    // The factor 1.2 is the gain's derivative 2 * 0.6; the two terms add up to about 0.4020 +
    // 0.0089 = 0.4108.
    EXPECT_NEAR(partials[0], ex / 0.025 * gain + ex * 1.2, 1e-12);
    EXPECT_NEAR(partials[1], -ex / 0.025 * gain, 1e-12);
    EXPECT_EQ(partials[2], 0.0);
}

TEST(EvaluateSourceWithDerivatives, LoadEvaluationAllocatesNothing) {
    SolverGlobals<B64> g;
    TypicalSource s;
    double values[3] = {0.6, 0.55, 2e-3};
    double partials[3];
    double sink = 0;
    // Read after the trees are built, so their own allocations do not count.
    const long before = g_allocations.load();
    for (int k = 0; k < 1000; ++k) {
        // v0 runs from 0.5 to 0.5999 and passes v1 = 0.55 near k = 500, so both branches of the if
        // are evaluated.
        values[0] = 0.5 + 1e-4 * k;
        RefreshCachedNodes(g, &s.e, values);
        // The refresh is inside the measured loop because a load needs it at each new set of
        // values. Summing the results keeps them in use.
        sink += EvaluateSourceWithDerivatives(g, &s.e, values, partials) + partials[0];
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(std::isfinite(sink));
    // The counter does see allocations.
    const long counted = g_allocations.load();
    AllocateOnce();
    EXPECT_GT(g_allocations.load(), counted);
}

} // namespace
