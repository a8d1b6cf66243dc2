// Real evaluation of expression trees: operators and their bounds, calls and
// `if`, table lookups and slopes, the frequency evaluator and the accept step
// of state records. Numbers are checked against hand calculations.
#include "engine/expr/parse_tree_eval.h"

#include "engine/expr/state_functions.h"
#include "engine/expr/value_functions.h"
#include "engine/netlist/solver_globals.h"
#include "tests/expr/eval_checks.h"
#include "tests/expr/hand_trees.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace tarvex;
using test_support::HandTrees;
using test_support::IsInternalError;
using test_support::kNaN;
using test_support::RaisedBy;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

// Compared in full, so the two spaces after the first sentence matter.
const std::wstring kTableMessage = L"Trouble finding ordinate in table.  Points must be in monotonic order.";

// The tree is given as a function so that its nodes are made in the HandTrees object of the case
// being run.
struct OperatorCase {
    const char* what;
    std::function<INPparseNode<B64>*(HandTrees<B64>&)> build;
    double expected;
};

// Poison is a node that raises an internal error when evaluated. A case with one in an operand
// position passes only if the evaluator skips that operand, as it does for x ** 0, a cached node
// and the branch not taken.
TEST(EvaluateParseTree, OperatorsFollowTheirRules) {
    using H = HandTrees<B64>;
    // Truth means greater than 0.5, so 0.5 itself is false. Products, quotients, powers, variables
    // and function results such as square(1e150) are held to 1e200 in size, and NaN * 2 gives 0.
    // Sums, differences, constants and the chosen branch of if pass unchanged. A zero divisor
    // gives the bound with the sign of the dividend, 0 / 0 gives 0, and NaN / 0 ends at -1e200.
    // Comparisons with NaN are false except for !=.
    const OperatorCase cases[] = {
        {"0.6 & 0.7", [](H& t) { return t.Op(PT_AND, t.Const(0.6), t.Const(0.7)); }, 1},
        {"0.6 & 0.5", [](H& t) { return t.Op(PT_AND, t.Const(0.6), t.Const(0.5)); }, 0},
        {"0.5 | 0.5", [](H& t) { return t.Op(PT_OR, t.Const(0.5), t.Const(0.5)); }, 0},
        {"0.5 | 0.51", [](H& t) { return t.Op(PT_OR, t.Const(0.5), t.Const(0.51)); }, 1},
        {"0.6 ^ 0.7", [](H& t) { return t.Op(PT_XOR, t.Const(0.6), t.Const(0.7)); }, 0},
        {"0.6 ^ 0.2", [](H& t) { return t.Op(PT_XOR, t.Const(0.6), t.Const(0.2)); }, 1},
        {"1 < 2", [](H& t) { return t.Op(PT_LT, t.Const(1), t.Const(2)); }, 1},
        {"2 > 2", [](H& t) { return t.Op(PT_GT, t.Const(2), t.Const(2)); }, 0},
        {"2 <= 2", [](H& t) { return t.Op(PT_LTE, t.Const(2), t.Const(2)); }, 1},
        {"1 >= 2", [](H& t) { return t.Op(PT_GTE, t.Const(1), t.Const(2)); }, 0},
        {"3 == 3", [](H& t) { return t.Op(PT_EQUAL, t.Const(3), t.Const(3)); }, 1},
        {"3 != 3", [](H& t) { return t.Op(PT_NOT_EQU, t.Const(3), t.Const(3)); }, 0},
        {"NaN < 1", [](H& t) { return t.Op(PT_LT, t.Const(kNaN), t.Const(1)); }, 0},
        {"NaN >= 1", [](H& t) { return t.Op(PT_GTE, t.Const(kNaN), t.Const(1)); }, 0},
        {"NaN == NaN", [](H& t) { return t.Op(PT_EQUAL, t.Const(kNaN), t.Const(kNaN)); }, 0},
        {"NaN != 1", [](H& t) { return t.Op(PT_NOT_EQU, t.Const(kNaN), t.Const(1)); }, 1},
        {"1e300 + 1e300 is not bounded", [](H& t) { return t.Op(PT_PLUS, t.Const(1e300), t.Const(1e300)); }, 2e300},
        {"1e300 - -1e300 is not bounded",
         [](H& t) { return t.Op(PT_MINUS, t.Const(1e300), t.Const(-1e300)); }, 2e300},
        {"7 - 10", [](H& t) { return t.Op(PT_MINUS, t.Const(7), t.Const(10)); }, -3},
        {"1e150 * 1e150", [](H& t) { return t.Op(PT_TIMES, t.Const(1e150), t.Const(1e150)); }, 1e200},
        {"-1e150 * 1e150", [](H& t) { return t.Op(PT_TIMES, t.Const(-1e150), t.Const(1e150)); }, -1e200},
        {"NaN * 2", [](H& t) { return t.Op(PT_TIMES, t.Const(kNaN), t.Const(2)); }, 0},
        {"1 / 0", [](H& t) { return t.Op(PT_DIVIDE, t.Const(1), t.Const(0)); }, 1e200},
        {"-1 / 0", [](H& t) { return t.Op(PT_DIVIDE, t.Const(-1), t.Const(0)); }, -1e200},
        {"0 / 0", [](H& t) { return t.Op(PT_DIVIDE, t.Const(0), t.Const(0)); }, 0},
        {"NaN / 0", [](H& t) { return t.Op(PT_DIVIDE, t.Const(kNaN), t.Const(0)); }, -1e200},
        {"6 / -4", [](H& t) { return t.Op(PT_DIVIDE, t.Const(6), t.Const(-4)); }, -1.5},
        {"1e300 / 1e-100", [](H& t) { return t.Op(PT_DIVIDE, t.Const(1e300), t.Const(1e-100)); }, 1e200},
        {"0 ** 0", [](H& t) { return t.Op(PT_POWER, t.Const(0), t.Const(0)); }, 1},
        {"x ** 0 leaves x alone", [](H& t) { return t.Op(PT_POWER, t.Poison(), t.Const(0)); }, 1},
        {"(-8) ** (1/3)", [](H& t) { return t.Op(PT_POWER, t.Const(-8), t.Const(1.0 / 3)); }, 0},
        {"(-2) ** 3", [](H& t) { return t.Op(PT_POWER, t.Const(-2), t.Const(3)); }, -8},
        {"4 ** 0.5", [](H& t) { return t.Op(PT_POWER, t.Const(4), t.Const(0.5)); }, 2},
        {"10 ** 300", [](H& t) { return t.Op(PT_POWER, t.Const(10), t.Const(300)); }, 1e200},
        {"constant 1e250 is not bounded", [](H& t) { return t.Const(1e250); }, 1e250},
        {"cached value, operand untouched", [](H& t) { return t.Cached(t.Poison(), 42); }, 42},
        {"variable NaN", [](H& t) { return t.Var(0); }, 0},
        {"variable 1e250", [](H& t) { return t.Var(1); }, 1e200},
        {"variable -1e250", [](H& t) { return t.Var(2); }, -1e200},
        {"variable 2.5", [](H& t) { return t.Var(3); }, 2.5},
        {"exp(1)", [](H& t) { return t.Call(OP_EXP, {t.Const(1)}); }, std::exp(1.0)},
        {"square(1e150) is bounded", [](H& t) { return t.Call(OP_SQUARE, {t.Const(1e150)}); }, 1e200},
        {"min(3, -2)", [](H& t) { return t.Call(OP_MIN, {t.Const(3), t.Const(-2)}); }, -2},
        {"limit(5, 0, 2)", [](H& t) { return t.Call(OP_LIMIT, {t.Const(5), t.Const(0), t.Const(2)}); }, 2},
        {"uplim(x, pos, z) takes its arguments in order",
         [](H& t) { return t.Call(OP_UPLIM, {t.Const(-3), t.Const(1), t.Const(0.5)}); },
         PTuplim<B64>(-3, 1, 0.5)},
        {"if(0.5, a, b) is b", [](H& t) { return t.Call(OP_IF, {t.Const(0.5), t.Const(1), t.Const(2)}); }, 2},
        {"if(0.51, a, b) is a", [](H& t) { return t.Call(OP_IF, {t.Const(0.51), t.Const(1), t.Const(2)}); }, 1},
        {"if leaves the other branch alone",
         [](H& t) { return t.Call(OP_IF, {t.Const(1), t.Const(7), t.Poison()}); }, 7},
        {"if passes its branch unbounded",
         [](H& t) { return t.Call(OP_IF, {t.Const(0), t.Poison(), t.Const(1e250)}); }, 1e250},
        {"if with a missing branch", [](H& t) { return t.Call(OP_IF, {t.Const(0), t.Const(3), nullptr}); }, 0},
        {"null tree", [](H&) { return static_cast<INPparseNode<B64>*>(nullptr); }, 0},
    };
    // Indexed by variable number: Var(0) reads NaN, Var(1) reads 1e250, and so on.
    const double values[] = {kNaN, 1e250, -1e250, 2.5};
    for (const OperatorCase& c : cases) {
        SolverGlobals<B64> g;
        HandTrees<B64> t;
        INPparseNode<B64>* tree = c.build(t);
        // A value that no case expects, so an evaluation that stops early cannot look like a
        // correct result.
        double got = -12345;
        const std::wstring error = RaisedBy([&] { got = EvaluateParseTree(g, tree, values); });
        EXPECT_EQ(error, L"(no error)") << c.what;
        EXPECT_DOUBLE_EQ(got, c.expected) << c.what;
    }
}

// The 80-bit type uses 1e308 as its bound. 1e200 * 1e100 = 1e300 passes untouched, though binary64
// evaluation would cut it to 1e200, and 1e300 * 1e300 stops at 1e308. An 80-bit number could still
// hold 1e600, so the limit is set by the evaluator and not by the format.
TEST(EvaluateParseTree, ExtendedPrecisionBoundsAt1e308) {
    SolverGlobals<B80> g;
    HandTrees<B80> t;
    const long double none[1] = {0};
    EXPECT_EQ(EvaluateParseTree(g, t.Op(PT_TIMES, t.Const(1e200L), t.Const(1e100L)), none), 1e300L);
    EXPECT_EQ(EvaluateParseTree(g, t.Op(PT_TIMES, t.Const(1e300L), t.Const(1e300L)), none), 1e308L);
    EXPECT_EQ(EvaluateParseTree(g, t.Op(PT_DIVIDE, t.Const(-2), t.Const(0)), none), -1e308L);
    const long double big[1] = {1e250L};
    EXPECT_EQ(EvaluateParseTree(g, t.Var(0), big), 1e250L);
}

TEST(EvaluateParseTree, LongIfChainsRunWithoutDeepRecursion) {
    // if(v0 > 1e9, 1, if(v0 > 1e9, 1, ... -1)) nested far beyond what recursion would stand.
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    constexpr int kDepth = 200000;
    // The condition and the taken branch are shared by the 200000 levels, so a level adds just one
    // if call on top of them.
    INPparseNode<B64>* condition = t.Op(PT_GT, t.Var(0), t.Const(1e9));
    INPparseNode<B64>* taken = t.Const(1);
    // Built from the inside out: -1 is the innermost else branch, and each pass of the loop wraps
    // the tree made so far.
    INPparseNode<B64>* tree = t.Const(-1);
    for (int k = 0; k < kDepth; ++k)
        tree = t.Call(OP_IF, {condition, taken, tree});
    const double small[1] = {0};
    // 0 > 1e9 fails at each level, so this run walks the chain to its end, while 2e9 below takes
    // the first branch at once. The evaluator has to step into the chosen branch in a loop,
    // because a stack frame per level could exhaust the stack.
    EXPECT_EQ(EvaluateParseTree(g, tree, small), -1.0);
    const double large[1] = {2e9};
    EXPECT_EQ(EvaluateParseTree(g, tree, large), 1.0);
}

// Mixes a field of the globals into the result, so the answer proves that the context was passed:
// StateTime 2 and argument 5 give 2 * 1000 + 5 = 2005.
double ContextProbe(ExprState<B64>& g, double x) {
    return g.StateTime * 1000 + x;
}

struct StateProbeLog {
    StateRecord<B64>* record = nullptr;
    double args[4] = {0, 0, 0, 0};
    int calls = 0;
};
// Global because the probe is passed as a plain function pointer and has no captured object to
// report to. It has to be reset before a test reads the call count.
StateProbeLog g_stateProbe;

// Records what it was called with and returns 1e250, beyond the 1e200 bound, so that the limit
// applied by the evaluator becomes visible. Writing st.input leaves a trace in the record that was
// really passed.
double StateProbe(ExprState<B64>&, StateRecord<B64>& st, double a, double b, double c) {
    g_stateProbe.record = &st;
    g_stateProbe.args[0] = a;
    g_stateProbe.args[1] = b;
    g_stateProbe.args[2] = c;
    ++g_stateProbe.calls;
    st.input = a;
    return 1e250;
}

TEST(EvaluateParseTree, CallsPassContextStateAndArgumentsInOrder) {
    SolverGlobals<B64> g;
    g.StateTime = 2;
    HandTrees<B64> t;
    const double none[1] = {0};
    auto* probe = t.Custom(PT_FUNCTION, EraseValueFunction(&ContextProbe), true, {t.Const(5)});
    EXPECT_EQ(EvaluateParseTree(g, probe, none), 2005.0);

    StateRecord<B64> record;
    g_stateProbe = {};
    auto* call = t.Custom(PT_STATEFUNC, EraseValueFunction(&StateProbe), true, {t.Const(1), t.Const(2), t.Const(3)});
    // The record is attached by hand before evaluation; the probe receives it by reference, which
    // the address check below confirms.
    call->state = &record;
    EXPECT_EQ(EvaluateParseTree(g, call, none), 1e200) << "a state call's result is bounded";
    EXPECT_EQ(g_stateProbe.record, &record);
    EXPECT_EQ(g_stateProbe.args[0], 1.0);
    EXPECT_EQ(g_stateProbe.args[1], 2.0);
    EXPECT_EQ(g_stateProbe.args[2], 3.0);
    EXPECT_EQ(record.input, 1.0);

    // A state function in the branch not taken is not advanced.
    g_stateProbe = {};
    // Uses the same record again with 9 as the first argument. If this branch were evaluated, the
    // call count would rise and record.input would change from 1 to 9.
    auto* untaken = t.Custom(PT_STATEFUNC, EraseValueFunction(&StateProbe), true, {t.Const(9), t.Const(0), t.Const(0)});
    untaken->state = &record;
    EXPECT_EQ(EvaluateParseTree(g, t.Call(OP_IF, {t.Const(0), untaken, t.Const(4)}), none), 4.0);
    EXPECT_EQ(g_stateProbe.calls, 0);
    EXPECT_EQ(record.input, 1.0);
}

TEST(EvaluateParseTree, MalformedTreesRaiseTheirInternalErrors) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    const double none[1] = {0};
    // A node with its arguments in a vector is accepted as a table; relabelled as OP_MIN it raises
    // 118.
    auto* variadic = t.Table({t.Const(0), t.Const(1), t.Const(2)});
    variadic->opcode = OP_MIN;
    // The count is then set to 5 by hand, for which the evaluator has no call form, and that gives
    // 119.
    auto* fiveArgs = t.Call(OP_LIM_DER6, {t.Const(0), t.Const(0), t.Const(0), t.Const(0), t.Const(0)});
    fiveArgs->nargs = 5;
    // A state call without arguments ends in 120, the same code as the poison node, even with a
    // record attached.
    auto* stateArity = t.Custom(PT_STATEFUNC, EraseValueFunction(&StateProbe), true, {});
    StateRecord<B64> record;
    stateArity->state = &record;
    auto* badSlope = t.TableSlope(t.Table({t.Const(0), t.Const(0), t.Const(1), t.Const(1), t.Const(2)}),
                                  t.Const(0), t.Const(0));
    // A slope node keeps its table in middle and picks its result by that table's region, which a
    // lookup sets to -1, 0 or 1. A 2 matches none of them and raises 117.
    badSlope->middle->tableRegion = 2;
    const struct {
        INPparseNode<B64>* tree;
        int code;
    } cases[] = {{t.Poison(), 120}, {variadic, 118}, {fiveArgs, 119}, {stateArity, 120}, {badSlope, 117}};
    for (const auto& c : cases)
        EXPECT_TRUE(IsInternalError(RaisedBy([&] { EvaluateParseTree(g, c.tree, none); }), c.code)) << c.code;
}

// One lookup and what it must leave in the table node. The region is -1 below the first abscissa,
// 1 above the last and 0 between them, both ends included.
struct TableCase {
    double x;
    double value;
    int region;
    double slope; // NaN: not written by this lookup
};

// Taking the first pair that brackets the input decides the slope at an inner point: x = 1 lies in
// both intervals and gets 10 from the first, not 20 from the second. For x = 1.5 the value is 10 +
// 0.5 * 20 = 20.
TEST(EvaluateTable, InterpolatesBetweenTheFirstBracketingPair) {
    // table(x, 0,0, 1,10, 2,30)
    const TableCase cases[] = {
        {-1, 0, -1, kNaN}, {0, 0, 0, 10}, {0.5, 5, 0, 10}, {1, 10, 0, 10}, {1.5, 20, 0, 20}, {2, 30, 0, 20},
        {3, 30, 1, kNaN},
    };
    for (const TableCase& c : cases) {
        SolverGlobals<B64> g;
        HandTrees<B64> t;
        auto* table = t.Table({t.Var(0), t.Const(0), t.Const(0), t.Const(1), t.Const(10), t.Const(2), t.Const(30)});
        // Markers for what a lookup writes. value must still be NaN after an input outside the
        // range, while the region has to change from 7 in each case.
        table->value = kNaN;
        table->tableRegion = 7;
        auto* slope = t.TableSlope(table, t.Const(-100), t.Const(100));
        const double x[1] = {c.x};
        // This lookup must come before the slope is asked for, because the slope node works from
        // the region and slope that the lookup left in the table node.
        EXPECT_DOUBLE_EQ(EvaluateParseTree(g, table, x), c.value) << c.x;
        EXPECT_EQ(table->tableRegion, c.region) << c.x;
        if (std::isnan(c.slope)) {
            EXPECT_TRUE(std::isnan(table->value)) << c.x;
            // Outside the range the slope node returns its own operands, -100 below and 100 above,
            // instead of a stored slope.
            EXPECT_EQ(EvaluateParseTree(g, slope, x), c.region < 0 ? -100.0 : 100.0) << c.x;
        } else {
            EXPECT_DOUBLE_EQ(table->value, c.slope) << c.x;
            EXPECT_DOUBLE_EQ(EvaluateTableSlope(g, slope, x), c.slope) << c.x;
        }
    }
}

TEST(EvaluateTable, EvaluatesOnlyTheEntriesTheLookupReaches) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    // Ordinates outside the bracketing interval are never evaluated.
    auto* table = t.Table({t.Var(0), t.Const(0), t.Poison(), t.Const(1), t.Const(10), t.Const(2), t.Const(30),
                           t.Const(3), t.Poison()});
    const double x[1] = {1.5};
    // 1.5 falls between the abscissas 1 and 2, so just the ordinates 10 and 30 are needed: 10 +
    // 0.5 * (30 - 10) = 20.
    EXPECT_DOUBLE_EQ(EvaluateTable(g, table, x), 20.0);
    // One pair: its ordinate for every input; x and the region stay untouched.
    auto* onePair = t.Table({t.Poison(), t.Const(1), t.Const(10)});
    onePair->tableRegion = -1;
    EXPECT_EQ(EvaluateTable(g, onePair, x), 10.0);
    EXPECT_EQ(onePair->tableRegion, -1);
}

TEST(EvaluateTable, UnbracketedInputRaisesTheOrderMessage) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    const double nan[1] = {kNaN};
    // NaN passes both end tests and finds no interval.
    auto* table = t.Table({t.Const(kNaN), t.Const(0), t.Const(0), t.Const(1), t.Const(10), t.Const(2), t.Const(30)});
    table->tableRegion = 5;
    // Ordered comparisons with NaN are false, so the order message also appears for an input that
    // fits no interval, even though the points here are sorted.
    EXPECT_EQ(RaisedBy([&] { EvaluateParseTree(g, table, nan); }), kTableMessage);
    EXPECT_EQ(table->tableRegion, 5) << "no region is written";
}

TEST(EvaluateFrequencyTree, ReadsTheFrequencyAndBoundsSums) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    const double f = 1000;
    // 4e-9 * freq + own value of variable 1 (bound by preparation)
    auto* density = t.Op(PT_PLUS, t.Op(PT_TIMES, t.Const(4e-9), t.Var(0)), t.Var(1, 3e-6));
    // Variable 0 is read through the pointer to f, the other variable from its own node: 4e-9 *
    // 1000 = 4e-6, plus 3e-6.
    EXPECT_DOUBLE_EQ(EvaluateFrequencyTree(g, density, &f), 4e-6 + 3e-6);
    // Sums and differences are bounded here, unlike in EvaluateParseTree, where 1e300 + 1e300
    // gives 2e300.
    EXPECT_EQ(EvaluateFrequencyTree(g, t.Op(PT_PLUS, t.Const(1e300), t.Const(1e300)), &f), 1e200);
    EXPECT_EQ(EvaluateFrequencyTree(g, t.Op(PT_MINUS, t.Const(-1e300), t.Const(1e300)), &f), -1e200);
    EXPECT_EQ(EvaluateFrequencyTree(g, t.Var(2, 1e250), &f), 1e200);
    // Its table reads entries with the frequency evaluator.
    auto* table = t.Table({t.Var(0), t.Const(0), t.Const(0), t.Const(2000), t.Const(1)});
    // 1000 is halfway from 0 to 2000, which gives 0.5. The slope 1 / 2000 = 0.0005 is left in the
    // table node, as in the ordinary lookup.
    EXPECT_DOUBLE_EQ(EvaluateFrequencyTable(g, table, &f), 0.5);
    EXPECT_DOUBLE_EQ(table->value, 0.0005);
    EXPECT_EQ(table->tableRegion, 0);
}

TEST(EvaluateFrequencyTree, TakesIfAsAnOrdinaryCallAndRefusesCachedNodes) {
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    const double f = 1;
    EXPECT_EQ(EvaluateFrequencyTree(g, t.Call(OP_IF, {t.Const(1), t.Const(2), t.Const(3)}), &f), 2.0);
    // Every argument of if is evaluated here: the poisoned branch is reached.
    EXPECT_TRUE(IsInternalError(
        RaisedBy([&] { EvaluateFrequencyTree(g, t.Call(OP_IF, {t.Const(1), t.Const(2), t.Poison()}), &f); }), 58));
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { EvaluateFrequencyTree(g, t.Cached(t.Const(1), 1), &f); }), 58));
    // The codes differ from those EvaluateParseTree raises for the same malformed nodes: 56
    // instead of 118, 57 instead of 119, and 58 instead of 120 for poison. The number thus tells
    // which evaluator failed.
    auto* variadic = t.Table({t.Const(0), t.Const(1), t.Const(2)});
    variadic->opcode = OP_MAX;
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { EvaluateFrequencyTree(g, variadic, &f); }), 56));
    auto* fiveArgs = t.Call(OP_LIM_DER6, {t.Const(0), t.Const(0), t.Const(0), t.Const(0), t.Const(0)});
    fiveArgs->nargs = 5;
    EXPECT_TRUE(IsInternalError(RaisedBy([&] { EvaluateFrequencyTree(g, fiveArgs, &f); }), 57));
    auto* noArgs = t.Custom(PT_STATEFUNC, EraseValueFunction(&StateProbe), true, {});
    // A state call without arguments yields 0 here and raises nothing, while EvaluateParseTree
    // reports 120 for one.
    EXPECT_EQ(EvaluateFrequencyTree(g, noArgs, &f), 0.0);
}

TEST(AcceptStateRecord, TurnsTheWorkingFieldsIntoAcceptedState) {
    StateRecord<B64> idt;
    idt.opcode = OP_IDT;
    idt.accumulated = 1;
    idt.increment = 0.5;
    idt.input = 3;
    // Accepting a step adds the increment to the total, 1 + 0.5 = 1.5, and keeps the input as the
    // previous input for the next step.
    AcceptStateRecord(idt, 1e-3);
    EXPECT_EQ(idt.accumulated, 1.5);
    EXPECT_EQ(idt.previousInput, 3.0);
    EXPECT_EQ(idt.increment, 0.5) << "the increment stays until the next evaluation rewrites it";

    StateRecord<B64> held;
    held.opcode = OP_IDT;
    held.accumulated = 1;
    held.increment = 0.5;
    // A pending initial condition replaces the sum: the result is -2 and not 1.5. The increment is
    // cleared as well, so it cannot be added later, and the flag drops so that the condition is
    // applied once.
    held.icPending = 1;
    held.initialCondition = -2;
    AcceptStateRecord(held, 0);
    EXPECT_EQ(held.accumulated, -2.0);
    EXPECT_EQ(held.increment, 0.0);
    EXPECT_EQ(held.icPending, 0);
}

TEST(AcceptStateRecord, WrapsIdtmodIntoItsModulus) {
    const struct {
        double accumulated, increment, modulus, expected;
    } cases[] = {
        {0.8, 0.5, 1, 0.3},  {0.2, -0.5, 1, 0.7}, {0.5, 0.5, 1, 1.0}, {0.5, 2.25, 1, 0.75},
        {0.5, 0.75, 0, 1.25}, // no modulus: left as it is
        {0, 1e12 + 0.25, 1, 0.25},
    };
    // With modulus 1, 0.8 + 0.5 = 1.3 wraps to 0.3, and 0.2 - 0.5 = -0.3 comes up to 0.7. 0.5 +
    // 0.5 stays at 1.0, so the modulus itself counts as inside the range. The 1e12 case would take
    // about 1e12 subtractions one modulus at a time, so a large excess must not be removed that
    // way.
    for (const auto& c : cases) {
        StateRecord<B64> r;
        r.opcode = OP_IDTMOD;
        r.accumulated = c.accumulated;
        r.increment = c.increment;
        r.modulus = c.modulus;
        AcceptStateRecord(r, 1);
        // The tolerance is needed because 1.3 - 1 is not exactly 0.3 in binary.
        EXPECT_NEAR(r.accumulated, c.expected, 1e-9) << c.accumulated << " + " << c.increment;
    }
    // A non-finite integral is left alone rather than stepped forever.
    StateRecord<B64> r;
    r.opcode = OP_IDTMOD;
    // Subtracting a modulus from infinity leaves infinity, so a loop waiting for the value to fall
    // into range would not end.
    r.accumulated = std::numeric_limits<double>::infinity();
    r.modulus = 1;
    AcceptStateRecord(r, 1);
    EXPECT_TRUE(std::isinf(r.accumulated));
}

TEST(AcceptStateRecord, DelaySamplesAreKeptInTimeOrderAndTheBufferGrows) {
    CompiledExpression<B64> e;
    e.stateRecords.push_back(std::make_unique<StateRecord<B64>>());
    StateRecord<B64>& r = *e.stateRecords.back();
    r.opcode = OP_DELAY;
    // The buffer is attached before the first accept, because an OP_DELAY record stores its
    // samples there.
    r.history = std::make_unique<DelayBuffer<B64>>();
    for (int k = 0; k < 600; ++k) {
        // Sample k is stored at k microseconds with the input 2*k, so a mix-up of time, index and
        // value would show in the checks below.
        r.input = 2.0 * k;
        AcceptStateRecords(e, k * 1e-6);
    }
    const DelayBuffer<B64>& h = *r.history;
    // Asserted before samples[599] is read, which would be out of range in a shorter history.
    ASSERT_EQ(h.count, 600u);
    EXPECT_GE(h.capacity, 600u);
    EXPECT_EQ(h.samples[0].first, 0.0);
    EXPECT_EQ(h.samples[599].first, 599 * 1e-6);
    EXPECT_EQ(h.samples[599].second, 1198.0);
    EXPECT_EQ(r.previousInput, 1198.0);
    // The delay function reads the accepted samples: 10 us back from t = 599 us.
    double stepLimit = 0;
    const double delayed = DelayStep<B64>(r, 0, 10e-6, 1e-6, 599e-6, stepLimit);
    // The expected value is sample 590, accepted at 590 us with the input 2 * 590 = 1180. The
    // tolerance covers rounding in times formed as k * 1e-6.
    EXPECT_NEAR(delayed, 2.0 * 590, 1e-6);
}

} // namespace
