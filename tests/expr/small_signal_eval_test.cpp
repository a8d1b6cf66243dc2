// Small-signal values of derivative trees: the time operators in the frequency
// domain, complex arithmetic on operating-point values, the calls that keep a
// meaning in AC, and the message for everything else.
#include "engine/expr/small_signal_eval.h"

#include "engine/expr/parse_tree_eval.h"
#include "engine/netlist/solver_globals.h"
#include "tests/expr/hand_trees.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace tarvex;
using test_support::HandTrees;
using test_support::RaisedBy;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

// The refusal test compares the whole message, so a change of wording or punctuation in the
// evaluator must be repeated here.
const std::wstring kUnsupported = L"Unsupported mixture of time dependent and arbitrary behavior in .AC analysis.";

// Angular frequency, about 6283.19 rad/s; the evaluator takes this value and not the frequency in
// hertz.
constexpr double kW = 2 * 3.141592653589793 * 1e3; // 1 kHz

// The tree is given as a builder and not as a finished node, so that each case gets its own
// HandTrees and no cached state carries over from one case to the next.
struct SmallSignalCase {
    const char* what;
    std::function<INPparseNode<B64>*(HandTrees<B64>&)> build;
    double re, im;
};

// Poison nodes mark arguments that must not be evaluated. Evaluating one raises the unsupported
// message, as the refusal test below shows, so a case that reads an unchosen branch or an ignored
// argument fails on its error text.
TEST(EvaluateSmallSignalTree, TimeOperatorsAndCallsTakeTheirFrequencyValues) {
    using H = HandTrees<B64>;
    // The derivative of ddt is j*w, which also serves as the source of imaginary values: jw
    // divided by kW is j, so 1 + jw / kW builds 1 + j.
    auto jw = [](H& t) { return t.Call(OP_DDT_DER, {}); };
    // Logic, comparisons and choices go by real parts, but the chosen operand is passed on with
    // its imaginary part. A condition holds only above 0.5: 0.6 takes the second argument of if,
    // exactly 0.5 the third. On equal real parts min and max both take the second operand, so the
    // order of arguments decides whether kW survives. The root of -4 goes through its logarithm ln
    // 4 + j*pi; half of that is ln 2 + j*pi/2, which gives 2j.
    const SmallSignalCase cases[] = {
        {"ddt derivative", jw, 0, kW},
        {"idt derivative", [](H& t) { return t.Call(OP_IDT_DER, {}); }, 0, -1 / kW},
        {"delay of 1 ms, delayed value untouched",
         [](H& t) { return t.Call(OP_DDELAY, {t.Poison(), t.Const(0.001)}); }, std::cos(0.001 * kW),
         -std::sin(0.001 * kW)},
        {"idt held at 0.3", [](H& t) { return t.Call(OP_IDT_IS_IC, {t.Const(0.3)}); }, 0, 0},
        {"idt held at -0.7", [](H& t) { return t.Call(OP_IDT_IS_IC, {t.Const(-0.7)}); }, 1, 0},
        {"3 * ddt'", [&](H& t) { return t.Op(PT_TIMES, t.Const(3), jw(t)); }, 0, 3 * kW},
        {"v1 - jw", [&](H& t) { return t.Op(PT_MINUS, t.Var(1), jw(t)); }, 4, -kW},
        {"1 / jw", [&](H& t) { return t.Op(PT_DIVIDE, t.Const(1), jw(t)); }, 0, -1 / kW},
        {"jw ** 2 by products", [&](H& t) { return t.Op(PT_POWER, jw(t), t.Const(2)); }, -kW * kW, 0},
        {"jw ** 3 by products", [&](H& t) { return t.Op(PT_POWER, jw(t), t.Const(3)); }, 0, -kW * kW * kW},
        {"(1+j) ** 8 by its chain",
         [&](H& t) { return t.Op(PT_POWER, t.Op(PT_PLUS, t.Const(1), t.Op(PT_DIVIDE, jw(t), t.Const(kW))), t.Const(8)); },
         16, 0},
        {"(1+j) ** 11 by its chain",
         [&](H& t) {
             // (1+j)**2 is 2j and (1+j)**8 is 16, so the power 11 = 8 + 2 + 1 gives 16 * 2j *
             // (1+j) = -32 + 32j.
             return t.Op(PT_POWER, t.Op(PT_PLUS, t.Const(1), t.Op(PT_DIVIDE, jw(t), t.Const(kW))), t.Const(11));
         },
         -32, 32},
        {"(-4) ** 0.5 through the logarithm", [](H& t) { return t.Op(PT_POWER, t.Const(-4), t.Const(0.5)); }, 0, 2},
        {"0 ** 2", [](H& t) { return t.Op(PT_POWER, t.Const(0), t.Const(2)); }, 0, 0},
        {"x ** 0", [](H& t) { return t.Op(PT_POWER, t.Var(1), t.Const(0)); }, 1, 0},
        {"a constant is real", [](H& t) {
             // The imaginary field is set on purpose: the evaluator must ignore it and return 2 +
             // 0j.
             auto* c = t.Const(2);
             c->imag = 5;
             return c;
         }, 2, 0},
        {"variable", [](H& t) { return t.Var(1); }, 4, 0},
        {"logic on real parts", [&](H& t) { return t.Op(PT_AND, t.Const(0.6), t.Op(PT_PLUS, t.Const(0.7), jw(t))); }, 1, 0},
        {"xor on real parts", [&](H& t) { return t.Op(PT_XOR, t.Const(0.6), jw(t)); }, 1, 0},
        {"comparison on real parts", [&](H& t) { return t.Op(PT_LT, jw(t), t.Const(0.1)); }, 1, 0},
        {"if takes its chosen branch whole",
         [&](H& t) { return t.Call(OP_IF, {t.Const(0.6), jw(t), t.Poison()}); }, 0, kW},
        {"if(0.5, ...) takes the third",
         [&](H& t) { return t.Call(OP_IF, {t.Const(0.5), t.Poison(), t.Const(7)}); }, 7, 0},
        {"min with equal real parts is the second, whole",
         [&](H& t) { return t.Call(OP_MIN, {t.Const(2), t.Op(PT_PLUS, t.Const(2), jw(t))}); }, 2, kW},
        {"max with equal real parts is the second, whole",
         [&](H& t) { return t.Call(OP_MAX, {t.Op(PT_PLUS, t.Const(2), jw(t)), t.Const(2)}); }, 2, 0},
        {"limit below the lower limit",
         [&](H& t) {
             // The limits come in reversed order, 1 + jw before -1. They are sorted by real part,
             // so -1 is the lower one and x = -5 yields it.
             return t.Call(OP_LIMIT, {t.Const(-5), t.Op(PT_PLUS, t.Const(1), jw(t)), t.Const(-1)});
         },
         -1, 0},
        {"limit above the upper limit keeps the limit whole",
         [&](H& t) { return t.Call(OP_LIMIT, {t.Const(5), t.Op(PT_PLUS, t.Const(1), jw(t)), t.Const(-1)}); }, 1, kW},
        {"limit inside passes x whole",
         [&](H& t) { return t.Call(OP_LIMIT, {jw(t), t.Const(-1), t.Const(1)}); }, 0, kW},
        {"limit derivative inside", [&](H& t) {
             // After x and the limits a and b come three derivatives: for x inside, for x beyond a
             // and for x beyond b. Here 0.5 lies between 0 and 1, so only the fourth argument is
             // evaluated.
             return t.Call(OP_LIM_DER6, {t.Const(0.5), t.Const(1), t.Const(0), jw(t), t.Poison(), t.Poison()});
         }, 0, kW},
        {"limit derivative below: lower limit is b here", [&](H& t) {
             // x = -0.5 is below b = 0, so the sixth argument, the one tied to b, is taken.
             return t.Call(OP_LIM_DER6, {t.Const(-0.5), t.Const(1), t.Const(0), t.Poison(), t.Poison(), t.Const(7)});
         }, 7, 0},
        {"limit derivative above: upper limit is a here", [&](H& t) {
             // x = 1.5 is above a = 1, so the fifth argument, the one tied to a, is taken.
             return t.Call(OP_LIM_DER6, {t.Const(1.5), t.Const(1), t.Const(0), t.Poison(), t.Const(3), t.Poison()});
         }, 3, 0},
        {"4-argument limit derivative inside",
         [&](H& t) { return t.Call(OP_LIM_DER4, {t.Const(0.5), t.Const(1), t.Const(0), jw(t)}); }, 0, kW},
        {"4-argument limit derivative outside",
         [&](H& t) { return t.Call(OP_LIM_DER4, {t.Const(2), t.Const(1), t.Const(0), t.Poison()}); }, 0, 0},
        {"hypot(3, 4)", [](H& t) { return t.Call(OP_HYPOT, {t.Const(3), t.Const(4)}); }, 5, 0},
        {"hypot(jw, 0)", [&](H& t) { return t.Call(OP_HYPOT, {jw(t), t.Const(0)}); }, 0, kW},
        {"square(jw)", [&](H& t) { return t.Call(OP_SQUARE, {jw(t)}); }, -kW * kW, 0},
        {"exp(j*pi/2) through the complex row",
         [&](H& t) { return t.Call(OP_EXP, {t.Op(PT_TIMES, jw(t), t.Const(3.141592653589793 / 2 / kW))}); }, 0, 1},
        {"pwr(-2 + 0j, 2) is |a| squared", [](H& t) { return t.Call(OP_PWR, {t.Const(-2), t.Const(2)}); }, 4, 0},
        {"pwrs(-2, 3)", [](H& t) { return t.Call(OP_PWRS, {t.Const(-2), t.Const(3)}); }, -8, 0},
        {"pwrs(x, 0)", [](H& t) { return t.Call(OP_PWRS, {t.Const(-3), t.Const(0)}); }, 1, 0},
        {"pwrs(4, 0.5)", [](H& t) { return t.Call(OP_PWRS, {t.Const(4), t.Const(0.5)}); }, 2, 0},
        {"atan2 of real parts", [&](H& t) { return t.Call(OP_ATAN2, {t.Op(PT_PLUS, t.Const(1), jw(t)), t.Const(1)}); },
         3.141592653589793 / 4, 0},
        {"table: real value at the operating point",
         [](H& t) {
             // Variable 0 is 1.5, halfway between the points (1, 10) and (2, 30), so the value is
             // 10 + 0.5 * 20 = 20.
             return t.Table({t.Var(0), t.Const(0), t.Const(0), t.Const(1), t.Const(10), t.Const(2), t.Const(30)});
         },
         20, 0},
        {"delay call: its first argument", [&](H& t) {
             // The first argument passes through with no phase factor, unlike OP_DDELAY above, and
             // the delay argument is not evaluated.
             auto* st = t.StateCall(OP_DELAY, nullptr, {t.Op(PT_TIMES, t.Const(2), jw(t)), t.Poison()});
             return st;
         }, 0, 2 * kW},
        {"ddt call itself is 0", [](H& t) { return t.StateCall(OP_DDT, nullptr, {t.Poison()}); }, 0, 0},
        {"idt call itself is 0",
         [](H& t) { return t.StateCall(OP_IDT, nullptr, {t.Poison(), t.Poison(), t.Poison()}); }, 0, 0},
        {"idtmod call itself is 0",
         [](H& t) { return t.StateCall(OP_IDTMOD, nullptr, {t.Poison(), t.Poison(), t.Poison(), t.Poison()}); }, 0,
         0},
    };
    // Operating-point values by variable index: Var(0) reads 1.5 and Var(1) reads 4.
    const double values[2] = {1.5, 4};
    for (const SmallSignalCase& c : cases) {
        SolverGlobals<B64> g;
        HandTrees<B64> t;
        INPparseNode<B64>* tree = c.build(t);
        // Starts from a value that no case expects, so a result that is never assigned fails the
        // numeric checks too.
        ComplexValue<B64> got{-12345, -12345};
        const std::wstring error = RaisedBy([&] { got = EvaluateSmallSignalTree(g, tree, values, kW); });
        EXPECT_EQ(error, L"(no error)") << c.what;
        // The tolerance is relative for large results and absolute for small ones. For jw ** 3,
        // with a magnitude near 2.5e11, it is about 0.25; for 1 / jw the floor of 1 keeps it at
        // 1e-12.
        const double scale = std::max(1.0, std::hypot(c.re, c.im));
        EXPECT_NEAR(got.re, c.re, 1e-12 * scale) << c.what;
        EXPECT_NEAR(got.im, c.im, 1e-12 * scale) << c.what;
    }
}

TEST(EvaluateSmallSignalTree, WhatHasNoSmallSignalMeaningIsRefused) {
    using H = HandTrees<B64>;
    // Refusal goes by the kind of node and not by its numbers: a cached constant 1 inside a plain
    // sum is refused, although its value would be easy to compute.
    const std::function<INPparseNode<B64>*(H&)> refused[] = {
        [](H& t) { return t.Call(OP_UPLIM, {t.Var(0), t.Const(1), t.Const(0.1)}); },
        [](H& t) { return t.Op(PT_PLUS, t.Const(1), t.Cached(t.Const(1), 1)); },
        [](H& t) { return t.Call(OP_DNLIM, {t.Var(0), t.Const(1), t.Const(0.1)}); },
        [](H& t) { return t.Call(OP_SMALLSIG, {}); },
        [](H& t) { return t.Call(OP_ATAN2_DER, {t.Const(1), t.Const(1), t.Const(1), t.Const(1)}); },
        [](H& t) { return t.Poison(); },
    };
    const double values[2] = {1.5, 4};
    for (const auto& build : refused) {
        SolverGlobals<B64> g;
        HandTrees<B64> t;
        INPparseNode<B64>* tree = build(t);
        EXPECT_EQ(RaisedBy([&] { EvaluateSmallSignalTree(g, tree, values, kW); }), kUnsupported);
    }
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    auto* variadic = t.Table({t.Const(0), t.Const(1), t.Const(2)});
    // Turns a table node, which carries its arguments as a list, into a min call. That mix gets a
    // numbered internal error and not the unsupported message.
    variadic->opcode = OP_MIN;
    // Only part of the text is matched. The space after 56 keeps longer numbers such as 560 from
    // matching.
    EXPECT_NE(RaisedBy([&] { EvaluateSmallSignalTree(g, variadic, values, kW); }).find(L"Internal Error 56 "),
              std::wstring::npos);
}

TEST(EvaluateSmallSignalDerivatives, DerivativeTreesAtTheOperatingPoint) {
    // root = table(v0, 0,0, 1,10, 2,30) + ddt(v1); derivatives: slope, ddt' ; plus an idt' entry.
    SolverGlobals<B64> g;
    HandTrees<B64> t;
    CompiledExpression<B64> e;
    auto* table = t.Table({t.Var(0), t.Const(0), t.Const(0), t.Const(1), t.Const(10), t.Const(2), t.Const(30)});
    e.root = table;
    // On the segment from 1 to 2 the slope is (30 - 10) / (2 - 1) = 20, so the first entry is 20 *
    // jw. The null entry stands for a derivative of zero.
    e.derivatives = {t.Op(PT_TIMES, t.TableSlope(table, t.Const(0), t.Const(0)), t.Call(OP_DDT_DER, {})),
                     t.Call(OP_IDT_DER, {}), nullptr};
    // The slope node depends on the region of its table, so the table has to be located again for
    // v0 = 1.5 before the slope is used.
    table->tableRegion = 1; // as left by another point
    const double values[2] = {1.5, 0};
    // Starting from -1 shows that every entry is written, including the zeros for the null
    // derivative.
    double re[3] = {-1, -1, -1};
    double im[3] = {-1, -1, -1};
    EvaluateSmallSignalDerivatives(g, &e, values, kW, re, im);
    EXPECT_DOUBLE_EQ(re[0], 0.0);
    EXPECT_DOUBLE_EQ(im[0], 20 * kW);
    EXPECT_DOUBLE_EQ(re[1], 0.0);
    EXPECT_DOUBLE_EQ(im[1], -1 / kW);
    EXPECT_EQ(re[2], 0.0);
    EXPECT_EQ(im[2], 0.0);
}

TEST(EvaluateSmallSignalDerivatives, ExtendedPrecision) {
    SolverGlobals<B80> g;
    HandTrees<B80> t;
    CompiledExpression<B80> e;
    e.root = t.Var(0);
    e.derivatives = {t.Op(PT_TIMES, t.Const(3), t.Call(OP_DDT_DER, {}))};
    const long double values[1] = {1};
    long double re[1], im[1];
    // The angular frequency is passed directly as 1000, so the result is 3 * 1000 = 3000. These
    // whole numbers are exact in long double, which allows plain equality.
    EvaluateSmallSignalDerivatives<B80>(g, &e, values, 1000.0L, re, im);
    EXPECT_EQ(re[0], 0.0L);
    EXPECT_EQ(im[0], 3000.0L);
}

} // namespace
