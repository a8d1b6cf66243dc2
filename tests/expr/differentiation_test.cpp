// Symbolic derivatives: the shape of the derivative trees (written out in the
// diagnostic notation of the tree dump), their values against central
// differences, the hold flag and the time derivatives, the internal errors for
// trees without a rule.
#include "engine/expr/differentiation.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_dump.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"
#include "tests/expr/expr_tree_text.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

namespace {

// One row of the shape table. The TREE macro expands to two initializers, filling build64 and
// build80 together, so these two fields must stay adjacent and in this order for the rows to
// compile.
struct DerivativeCase {
    const char* what;
    std::function<INPparseNode<B64>*(TreeBuilder<B64>&)> build64;
    std::function<INPparseNode<B80>*(TreeBuilder<B80>&)> build80;
    // Index of the variable to differentiate by, in the builder's order: 0 is x, 1 is y and 2 is
    // time.
    std::uint32_t wrt;
    const wchar_t* expected64;
    const wchar_t* expected80; // null: as in double precision
};

// One builder text serves both number types.
#define TREE(expr) [](auto& b) { return (expr); }, [](auto& b) { return (expr); }

// The table is built on the first call and shared by both instantiations of CheckShapes. The
// expected texts are compared exactly, so they pin the simplification as well as the calculus: the
// product rule on 3*x gives 3*1 + 0*x, yet the row demands a bare "3". Likewise x*x must print
// "x+x" while x**2 must print "2*x", although both have the same value. A change to folding or
// operand order therefore shows up here even when the derivative stays correct.
const std::vector<DerivativeCase>& DerivativeCases() {
    static const std::vector<DerivativeCase> cases = {
        {"constant factor", TREE(b.Mul(b.C(3), b.x)), 0, L"3", nullptr},
        {"square by product", TREE(b.Mul(b.x, b.x)), 0, L"x+x", nullptr},
        {"other variable", TREE(b.Mul(b.x, b.y)), 1, L"x", nullptr},
        {"sum", TREE(b.Add(b.Mul(b.C(3), b.x), b.y)), 0, L"3", nullptr},
        {"quotient", TREE(b.Div(b.x, b.y)), 1, L"-(x)/square(y)", nullptr},
        {"quotient by constant", TREE(b.Div(b.C(1), b.C(4))), 0, L"0", nullptr},
        {"sin", TREE(b.Fn(OP_SIN, b.x)), 0, L"cos(x)", nullptr},
        {"chain rule", TREE(b.Fn(OP_SIN, b.Mul(b.C(2), b.x))), 0, L"2*cos(2*x)", nullptr},
        {"cos", TREE(b.Fn(OP_COS, b.x)), 0, L"-(sin(x))", nullptr},
        {"cube", TREE(b.Pow(b.x, b.C(3))), 0, L"3*square(x)", nullptr},
        {"square power", TREE(b.Pow(b.x, b.C(2))), 0, L"2*x", nullptr},
        {"power of constant base", TREE(b.Pow(b.C(2), b.C(3))), 0, L"0", nullptr},
        {"variable exponent", TREE(b.Pow(b.x, b.y)), 1, L"ln(x)*(pow(x,y))", nullptr},
        {"ln", TREE(b.Fn(OP_LN, b.x)), 0, L"PTlogDer(x)", nullptr},
        {"log10", TREE(b.Fn(OP_LOG10, b.x)), 0, L"PTlog10Der(x)", nullptr},
        {"sqrt", TREE(b.Fn(OP_SQRT, b.x)), 0, L"PTdsqrt(x)", nullptr},
        {"abs", TREE(b.Fn(OP_ABS, b.x)), 0, L"sgn(x)", nullptr},
        {"uramp", TREE(b.Fn(OP_URAMP, b.x)), 0, L"u(x)", nullptr},
        {"int", TREE(b.Fn(OP_INT, b.x)), 0, L"0", nullptr},
        {"random of a variable", TREE(b.Fn(OP_RANDOM, b.x)), 0, L"0", nullptr},
        {"unary minus", TREE(b.Fn(OP_UMINUS, b.Fn(OP_SIN, b.x))), 0, L"-(cos(x))", nullptr},
        {"tanh", TREE(b.Fn(OP_TANH, b.x)), 0, L"PTdtanh(x)", L"1/square(cosh(x))"},
        {"atanh", TREE(b.Fn(OP_ATANH, b.x)), 0, L"PTdatanh(x)", nullptr},
        {"acos", TREE(b.Fn(OP_ACOS, b.x)), 0, L"(x<=-1 ? 0 : (x>=1 ? 0 : -1/sqrt(1-square(x))))", nullptr},
        {"acosh", TREE(b.Fn(OP_ACOSH, b.x)), 0, L"(x<=1 ? 0 : 1/sqrt(square(x)-1))", nullptr},
        {"tan", TREE(b.Fn(OP_TAN, b.x)), 0, L"1/square(cos(x))", nullptr},
        {"guarded exp", TREE(b.Fn(OP_GUARDED_EXP, b.x)), 0, L"_dExp(x)", nullptr},
        {"if", TREE(b.If(b.Op(PT_GT, b.x, b.C(1)), b.x, b.Mul(b.C(2), b.x))), 0, L"(x>1 ? 1 : 2)", nullptr},
        {"min", TREE(b.Fn2(OP_MIN, b.x, b.y)), 0, L"(x<y ? 1 : 0)", nullptr},
        {"atan2", TREE(b.Fn2(OP_ATAN2, b.x, b.y)), 1, L"func(x,y,0,1)", nullptr},
        {"hypot", TREE(b.Fn2(OP_HYPOT, b.x, b.y)), 0, L"x/hypot(x,y)", nullptr},
        {"table of one point", TREE(b.Table({b.x, b.C(0), b.C(7)})), 0, L"0", nullptr},
        {"table", TREE(b.Table({b.x, b.C(0), b.C(0), b.C(1), b.C(5)})), 0, L"func(0,table,0)", nullptr},
        {"table of another variable", TREE(b.Table({b.y, b.C(0), b.C(0), b.C(1), b.C(5)})), 0, L"0", nullptr},
        {"table with variable ends", TREE(b.Table({b.Mul(b.C(3), b.x), b.C(0), b.x, b.C(1), b.C(5)})), 0,
         L"3*func(1,table,0)", nullptr},
        {"limit", TREE(b.Fn3(OP_LIMIT, b.x, b.C(0), b.C(1))), 0, L"PTlimDer4(x,0,1,1)", nullptr},
        {"limit by its bound", TREE(b.Fn3(OP_LIMIT, b.x, b.y, b.C(1))), 1, L"PTlimDer6(x,y,1,0,1,0)", nullptr},
        {"smallsig", TREE(b.Fn0(OP_SMALLSIG)), 0, L"0", nullptr},
        {"ddt", TREE(b.State(OP_DDT, {b.x})), 0, L"PTddtDer", nullptr},
        {"idt", TREE(b.State(OP_IDT, {b.x, b.C(0), b.C(0)})), 0, L"PTidtDer", nullptr},
        {"idt reset", TREE(b.State(OP_IDT, {b.x, b.Mul(b.C(2), b.x), b.C(1)})), 0, L"2", nullptr},
        {"idt variable reset", TREE(b.State(OP_IDT, {b.x, b.y, b.y})), 0, L"(PTidtIsIC(y) ? 0 : PTidtDer)",
         nullptr},
        {"delay", TREE(b.State(OP_DELAY, {b.Mul(b.C(4), b.x), b.C(1e-3)})), 0, L"4*PTddelay(4*x,0.001)",
         nullptr},
    };
    return cases;
}

#undef TREE

template <class T> void CheckShapes() {
    for (const DerivativeCase& c : DerivativeCases()) {
        // Every case gets new globals and a new builder, so no node or state from one row can
        // influence the text of the next.
        SolverGlobals<T> g;
        TreeBuilder<T> b(g);
        INPparseNode<T>* tree;
        // The branch has to be chosen at compile time: a TreeBuilder<T> can be passed to just one
        // of the two std::function fields, so an ordinary if would not compile for either number
        // type.
        if constexpr (T::kExtended) tree = c.build80(b);
        else tree = c.build64(b);
        // A null expected80 falls back to the double precision text. The tanh row is the one that
        // differs: PTdtanh(x) in double precision, but 1/square(cosh(x)) in extended precision.
        const wchar_t* expected = T::kExtended && c.expected80 ? c.expected80 : c.expected64;
        EXPECT_EQ(TreeText(DifferentiateParseTree(g, tree, c.wrt, false)), expected)
            << c.what << (T::kExtended ? " (extended)" : "");
    }
}

TEST(Differentiation, DerivativeTreesInBothNumberTypes) {
    CheckShapes<B64>();
    CheckShapes<B80>();
}

// Checks node identity, which a comparison of printed text cannot see. The derivative of sin(2*x)
// is the product 2*cos(2*x), whose right child is the cos call and whose left grandchild there is
// the argument. As that argument belongs to both trees, editing it in place would change the value
// and the derivative together.
TEST(Differentiation, DerivativesShareTheValueTree) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    INPparseNode<B64>* inner = b.Mul(b.C(2), b.x);
    INPparseNode<B64>* d = DifferentiateParseTree(g, b.Fn(OP_SIN, inner), 0, false);
    // An ASSERT rather than an EXPECT, because the next check follows d->right and must not run if
    // the root is no product.
    ASSERT_EQ(d->kind, PT_TIMES);
    EXPECT_EQ(d->right->left, inner); // cos of the very same argument node
}

// With hold set, time counts as a constant, so the derivative of time*x by variable 2 vanishes;
// without hold it is x. The comparisons with ZERO_NODE and ONE_NODE are by pointer, so they
// require the shared constant nodes and not just trees that print as 0 or 1.
TEST(Differentiation, HoldMakesSpecialNamesConstant) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    INPparseNode<B64>* tree = b.Mul(b.time, b.x);
    EXPECT_EQ(DifferentiateParseTree(g, tree, 2, true), ZERO_NODE<B64>);
    EXPECT_EQ(TreeText(DifferentiateParseTree(g, tree, 2, false)), L"x");
    // A node voltage has no special name and stays a variable under hold.
    INPparseNode<B64>* node = MakeVariableNode(g, 3);
    EXPECT_EQ(DifferentiateParseTree(g, node, 3, true), ONE_NODE<B64>);
}

TEST(Differentiation, TimeDerivativesOnlyWithoutHold) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    // The expression has three variables, x, y and time, and the derivatives vector is indexed in
    // that order. For x*time**2 this gives time squared, 0 and x*(2*time); differentiating the
    // last one by time once more gives 2*x.
    CompiledExpression<B64> e = b.Expression(b.Mul(b.x, b.Pow(b.time, b.C(2))));
    BuildDerivativeTrees(g, &e, false);
    ASSERT_EQ(e.derivatives.size(), 3u);
    EXPECT_EQ(TreeText(e.derivatives[0]), L"square(time)");
    EXPECT_EQ(e.derivatives[1], ZERO_NODE<B64>);
    EXPECT_EQ(TreeText(e.derivatives[2]), L"x*(2*time)");
    // timeDerivative is the same pointer as the time entry of the vector, not a second tree, so
    // code that releases or rewrites one of them affects the other.
    EXPECT_EQ(e.timeDerivative, e.derivatives[2]);
    EXPECT_EQ(TreeText(e.timeSecondDerivative), L"2*x");

    // Under hold the vector still has its entry for time, holding the zero node, but both time
    // pointers stay null. Null here means that no time derivative was built, which differs from
    // one that was built and is zero.
    CompiledExpression<B64> held = b.Expression(b.Mul(b.x, b.Pow(b.time, b.C(2))));
    BuildDerivativeTrees(g, &held, true);
    EXPECT_EQ(held.derivatives[2], ZERO_NODE<B64>);
    EXPECT_EQ(held.timeDerivative, nullptr);
    EXPECT_EQ(held.timeSecondDerivative, nullptr);

    // The second derivative of time**2 is the constant 2, and it must come back as the shared
    // TWO_NODE instead of a newly made constant.
    CompiledExpression<B64> squared = b.Expression(b.Pow(b.time, b.C(2)));
    BuildDerivativeTrees(g, &squared, false);
    EXPECT_EQ(squared.timeSecondDerivative, TWO_NODE<B64>);

    CompiledExpression<B64> timeless = b.Expression(b.Fn(OP_SIN, b.x));
    // Dropping the third entry removes time from the expression. vars and varKinds describe the
    // same variables by position, so they are shortened together. The time pointers must then be
    // null even though hold is off.
    timeless.vars.resize(2);
    timeless.varKinds.resize(2);
    BuildDerivativeTrees(g, &timeless, false);
    EXPECT_EQ(timeless.derivatives.size(), 2u);
    EXPECT_EQ(timeless.timeDerivative, nullptr);
    EXPECT_EQ(timeless.timeSecondDerivative, nullptr);

    // An expression with no variables has nothing to differentiate by: the constant 5 yields an
    // empty vector, not a vector holding zeros.
    CompiledExpression<B64> empty;
    empty.root = b.C(5);
    BuildDerivativeTrees(g, &empty, false);
    EXPECT_TRUE(empty.derivatives.empty());

    // Without a value tree (which evaluates to 0) every derivative is the empty tree too.
    CompiledExpression<B64> rootless = b.Expression(nullptr);
    BuildDerivativeTrees(g, &rootless, false);
    // Three entries are still expected, one for each variable, but they are null pointers and not
    // ZERO_NODE. Code that walks the vector has to accept null here.
    EXPECT_EQ(rootless.derivatives, std::vector<INPparseNode<B64>*>(3, nullptr));
    EXPECT_EQ(rootless.timeDerivative, nullptr);
}

// Feeds constants for all six arguments: the value, its two bounds, and then the derivatives of
// these three in the same order. The result must fold to a constant. Using 3, 4 and 5 as the
// derivatives makes the answer show which argument was selected.
TEST(Differentiation, LimitDerivativeOfConstants) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    auto limit = [&](double x, double a, double bb, double dx, double da, double db) {
        INPparseNode<B64>* d = MakeLimitDerivative(g, b.C(x), b.C(a), b.C(bb), b.C(dx), b.C(da), b.C(db));
        EXPECT_EQ(d->kind, PT_CONSTANT);
        return static_cast<double>(d->value);
    };
    EXPECT_EQ(limit(0.5, 0, 1, 3, 4, 5), 3);
    EXPECT_EQ(limit(-1, 0, 1, 3, 4, 5), 4);  // below: the lower limit a
    EXPECT_EQ(limit(2, 0, 1, 3, 4, 5), 5);   // above: the upper limit b
    EXPECT_EQ(limit(-1, 1, 0, 3, 4, 5), 5);  // a > b: b is the lower limit
    // With bounds 1 and 0 the first one is the upper limit, so the value 2 lies above it and the
    // derivative of a, 4, is chosen.
    EXPECT_EQ(limit(2, 1, 0, 3, 4, 5), 4);
    // A non-constant derivative of constant arguments cannot occur; it gives 0.
    EXPECT_EQ(MakeLimitDerivative(g, b.C(0.5), b.C(0), b.C(1), b.x, b.C(0), b.C(0)), ZERO_NODE<B64>);
}

// The slope node refers to its table through middle, while args is empty, nargs is -1 and function
// and name are null. A tree walk that follows args alone would therefore miss the table.
TEST(Differentiation, TableSlopeNode) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    INPparseNode<B64>* table = b.Table({b.x, b.C(0), b.C(0), b.C(1), b.C(5)});
    INPparseNode<B64>* slope = MakeTableDerivative(g, table);
    EXPECT_EQ(slope->kind, PT_FUNCTION);
    EXPECT_EQ(slope->opcode, OP_TABLE_SLOPE);
    EXPECT_EQ(slope->nargs, -1);
    EXPECT_EQ(slope->middle, table);
    EXPECT_EQ(slope->function, nullptr);
    EXPECT_EQ(slope->name, nullptr);
    EXPECT_TRUE(slope->args.empty());
    // The slope node has no derivative of its own.
    EXPECT_EQ(DifferentiateParseTree(g, slope, 0, false), ZERO_NODE<B64>);
}

TEST(Differentiation, TreesWithoutARuleAreInternalErrors) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    // Reduces a raised message to its three digit code. The prefix searched for is 15 characters
    // long, so the code starts at at + 15. If the prefix is absent the whole text is returned,
    // which makes a failed comparison print what was really raised.
    auto code = [&](INPparseNode<B64>* tree) {
        const std::wstring text = RaisedBy([&] { DifferentiateParseTree(g, tree, 0, false); });
        const auto at = text.find(L"Internal Error ");
        return at == std::wstring::npos ? text : text.substr(at + 15, 3);
    };
    // Differentiating ln(x) gives a PTlogDer call, which has no rule itself, so asking for a
    // second derivative is what raises 129.
    INPparseNode<B64>* logDer = DifferentiateParseTree(g, b.Fn(OP_LN, b.x), 0, false);
    EXPECT_EQ(code(logDer), L"129");
    EXPECT_EQ(code(b.Fn2(OP_DDELAY, b.x, b.y)), L"130");
    // Here the opcode sits in a state node. The same opcode built with Fn0 differentiates to 0 in
    // the shape table, so the kind of node matters as well as its opcode.
    EXPECT_EQ(code(b.State(OP_SMALLSIG, {b.x})), L"131");
    // A cached node fails with 132 even with a valid child attached, the same code that a bare
    // comma node gives.
    INPparseNode<B64>* cached = b.Node(PT_CACHED);
    cached->left = b.x;
    EXPECT_EQ(code(cached), L"132");
    EXPECT_EQ(code(b.Node(PT_COMMA)), L"132");
    // A call whose outer derivative is 0 never looks at its argument.
    EXPECT_EQ(DifferentiateParseTree(g, b.Fn(OP_INT, logDer), 0, false), ZERO_NODE<B64>);
}


// ---- derivatives against central differences ----

template <class T> struct FdCase {
    const char* what;
    // The case is itself a template on the number type, so one builder is enough here, unlike
    // DerivativeCase, whose rows carry both.
    std::function<INPparseNode<T>*(TreeBuilder<T>&)> build;
    // A central difference taken across a kink averages the two sides: for abs at 0 it would give
    // 0 from the slopes -1 and 1. The distance to a kink must therefore exceed the step used by
    // the check.
    double x, y; // the point; away from every kink of the expression
};

template <class T> std::vector<FdCase<T>> FdCases() {
    using B = TreeBuilder<T>;
    using N = INPparseNode<T>*;
    // u = 0.5*x + 0.1*y, a smooth inner argument, so every case checks the chain rule in both variables.
    auto u = [](B& b) { return b.Add(b.Mul(b.C(0.5), b.x), b.Mul(b.C(0.1), b.y)); };
    // The lambdas capture u and op by value because they are stored in the returned vector and run
    // after this function has ended; references to its locals would dangle by then.
    auto one = [u](std::int32_t op) {
        return [u, op](B& b) -> N { return b.Fn(op, u(b)); };
    };
    // Each point is chosen so that u lands on the intended branch, and moving it can silently test
    // another one. For "table inside", u = 0.55 + 0.03 = 0.58 lies between the ordinates 0 and 1,
    // while "table upper segment" has u = 1.25 + 0.03 = 1.28, between 1 and 2. "limit above" has u
    // = 1.05 + 0.02 = 1.07, over its bound of 0.2. For acos, u = 0.35 stays within -1 to 1, and
    // for acosh u = 1.6 stays above 1.
    return {
        {"acos", one(OP_ACOS), 0.6, 0.5},
        {"acosh", one(OP_ACOSH), 3.0, 1.0},
        {"asin", one(OP_ASIN), -0.6, 0.5},
        {"asinh", one(OP_ASINH), 1.5, -2.0},
        {"atan", one(OP_ATAN), 1.5, 2.0},
        {"atanh", one(OP_ATANH), 0.8, 0.4},
        {"cos", one(OP_COS), 1.1, 0.3},
        {"cosh", one(OP_COSH), 1.1, 0.3},
        {"exp", one(OP_EXP), 1.1, 0.3},
        {"_exp", one(OP_GUARDED_EXP), 1.1, 0.3},
        {"ln", one(OP_LN), 1.1, 0.3},
        {"log10", one(OP_LOG10), 1.1, 0.3},
        {"sin", one(OP_SIN), 1.1, 0.3},
        {"sinh", one(OP_SINH), 1.1, 0.3},
        {"sqrt", one(OP_SQRT), 1.1, 0.3},
        {"tan", one(OP_TAN), 1.1, 0.3},
        {"tanh", one(OP_TANH), 1.1, 0.3},
        {"unary minus", one(OP_UMINUS), 1.1, 0.3},
        {"unary plus", [u](B& b) -> N { return b.Mul(b.x, b.Fn(OP_UPLUS, u(b))); }, 1.1, 0.3},
        {"abs", one(OP_ABS), -1.1, 0.3},
        {"uramp", one(OP_URAMP), 1.1, 0.3},
        {"square", one(OP_SQUARE), 1.1, 0.3},
        {"step is flat", [u](B& b) -> N { return b.Add(b.Fn(OP_USTEP, u(b)), b.Fn(OP_INT, b.x)); }, 1.1, 0.3},
        {"min", [u](B& b) -> N { return b.Fn2(OP_MIN, u(b), b.Mul(b.x, b.y)); }, 1.1, 0.3},
        {"max", [u](B& b) -> N { return b.Fn2(OP_MAX, u(b), b.Mul(b.x, b.y)); }, 1.1, 0.3},
        {"atan2", [](B& b) -> N { return b.Fn2(OP_ATAN2, b.Mul(b.x, b.y), b.Sub(b.x, b.C(2))); }, 1.1, 0.3},
        {"pow", [u](B& b) -> N { return b.Fn2(OP_POW, u(b), b.y); }, 1.1, 0.7},
        {"pwr below 0", [u](B& b) -> N { return b.Fn2(OP_PWR, u(b), b.y); }, -1.1, 0.7},
        {"pwr above 0", [u](B& b) -> N { return b.Fn2(OP_PWR, u(b), b.y); }, 1.1, 0.7},
        {"pwrs below 0", [u](B& b) -> N { return b.Fn2(OP_PWRS, u(b), b.y); }, -1.1, 0.7},
        {"pwrs above 0", [u](B& b) -> N { return b.Fn2(OP_PWRS, u(b), b.y); }, 1.1, 0.7},
        {"hypot", [](B& b) -> N { return b.Fn2(OP_HYPOT, b.Mul(b.x, b.y), b.Sub(b.x, b.C(2))); }, 1.1, 0.3},
        {"variable exponent", [](B& b) -> N { return b.Pow(b.x, b.y); }, 1.3, 2.7},
        {"variable exponent of a sum", [u](B& b) -> N { return b.Pow(u(b), b.Mul(b.x, b.y)); }, 1.3, 0.7},
        {"constant exponent", [u](B& b) -> N { return b.Pow(u(b), b.C(3.5)); }, 1.3, 0.7},
        {"quotient", [u](B& b) -> N { return b.Div(u(b), b.Fn(OP_COSH, b.y)); }, 1.3, 0.7},
        {"limit inside", [u](B& b) -> N { return b.Fn3(OP_LIMIT, u(b), b.Mul(b.C(-1), b.y), b.y); }, 1.1, 0.9},
        {"limit below", [u](B& b) -> N { return b.Fn3(OP_LIMIT, u(b), b.y, b.Mul(b.C(3), b.y)); }, 1.1, 0.9},
        {"limit above", [u](B& b) -> N { return b.Fn3(OP_LIMIT, u(b), b.Mul(b.C(-1), b.y), b.y); }, 2.1, 0.2},
        {"limit by constants", [u](B& b) -> N { return b.Fn3(OP_LIMIT, u(b), b.C(0), b.C(1)); }, 1.1, 0.3},
        {"if", [u](B& b) -> N { return b.If(b.Op(PT_GT, b.x, b.y), b.Fn(OP_SIN, u(b)), b.Mul(b.x, b.y)); }, 1.1, 0.3},
        {"if else", [u](B& b) -> N { return b.If(b.Op(PT_GT, b.x, b.y), b.Fn(OP_SIN, u(b)), b.Mul(b.x, b.y)); }, 0.2, 0.3},
        {"uplim knee", [u](B& b) -> N { return b.Fn3(OP_UPLIM, u(b), b.y, b.C(0.2)); }, 1.1, 0.7},
        {"uplim linear", [u](B& b) -> N { return b.Fn3(OP_UPLIM, u(b), b.y, b.C(0.2)); }, 0.3, 0.7},
        {"dnlim knee", [u](B& b) -> N { return b.Fn3(OP_DNLIM, u(b), b.y, b.Mul(b.C(0.3), b.y)); }, 1.1, 0.7},
        {"dnlim linear", [u](B& b) -> N { return b.Fn3(OP_DNLIM, u(b), b.y, b.C(0.2)); }, 3.1, 0.7},
        // Interior ordinates are taken as constants: inside the table the derivative is the slope times d(ordinate).
        {"table inside", [u](B& b) -> N { return b.Table({u(b), b.C(0), b.C(1), b.C(1), b.C(5), b.C(2), b.C(3)}); }, 1.1, 0.3},
        {"table upper segment", [u](B& b) -> N { return b.Table({u(b), b.C(0), b.C(1), b.C(1), b.C(5), b.C(2), b.C(3)}); }, 2.5, 0.3},
        {"table below", [u](B& b) -> N { return b.Table({u(b), b.C(0), b.C(-2), b.C(1), b.C(5)}); }, -1.1, 0.3},
        {"table above", [u](B& b) -> N { return b.Table({u(b), b.C(0), b.C(1), b.C(1), b.C(5)}); }, 3.1, 0.3},
        {"table of one point", [](B& b) -> N { return b.Table({b.x, b.C(0), b.Mul(b.x, b.y)}); }, 3.1, 0.3},
    };
}

template <class T> void CheckAgainstCentralDifferences() {
    using R = RealOf<T>;
    for (const FdCase<T>& c : FdCases<T>()) {
        SolverGlobals<T> g;
        TreeBuilder<T> b(g);
        INPparseNode<T>* f = c.build(b);
        // Covers x and y; time stays 0 in every evaluation.
        for (std::uint32_t v = 0; v < 2; ++v) {
            INPparseNode<T>* d = DifferentiateParseTree(g, f, v, false);
            R at[3] = {R(c.x), R(c.y), 0};
            // The step grows with the coordinate but does not fall below 1e-6: at x = 3.1 it is
            // 3.1e-6, at y = 0.3 it is 1e-6. The truncation error is of the order of h squared,
            // far under the tolerance used below.
            const R h = R(1e-6) * std::max<R>(1, std::fabs(at[v]));
            // Rebuilt for each variable, so that the shift in x is not still present when y is
            // checked.
            R shifted[3] = {at[0], at[1], 0};
            shifted[v] = at[v] + h;
            const R up = EvaluateParseTree(g, f, shifted);
            shifted[v] = at[v] - h;
            const R down = EvaluateParseTree(g, f, shifted);
            // Called for its side effect, with the result discarded. It has to come after both
            // shifted evaluations and before that of d, or the slope would be the one left by the
            // lower shifted point.
            EvaluateParseTree(g, f, at); // a table keeps the region and slope of its latest evaluation
            const R exact = EvaluateParseTree(g, d, at);
            const R numeric = (up - down) / (2 * h);
            // The tolerance is absolute up to a slope of 1 and relative beyond it: a slope of 50
            // allows 5e-5. This keeps cases with a derivative of 0 from needing an exact match.
            EXPECT_NEAR(static_cast<double>(exact), static_cast<double>(numeric),
                        1e-6 * std::max(1.0, std::fabs(static_cast<double>(numeric))))
                << c.what << " d/d" << (v == 0 ? "x" : "y") << (T::kExtended ? " (extended)" : "");
        }
    }
}

TEST(Differentiation, AgreesWithCentralDifferences) {
    CheckAgainstCentralDifferences<B64>();
    CheckAgainstCentralDifferences<B80>();
}

// The diagnostic dump shows the derivative-only rows by name.
TEST(Differentiation, DumpOfDerivatives) {
    SolverGlobals<B64> g;
    TreeBuilder<B64> b(g);
    // This expression has no tree of its own; the tree to print is passed to DumpParseTree
    // separately.
    CompiledExpression<B64> e = b.Expression(nullptr);
    auto dumped = [&](INPparseNode<B64>* tree, std::uint32_t v) {
        return std::wstring(DumpParseTree(g, DifferentiateParseTree(g, tree, v, false), e));
    };
    // These texts equal the ones the shape table expects from TreeText for the same trees, so a
    // change of notation has to be made in both places.
    EXPECT_EQ(dumped(b.Fn(OP_LN, b.x), 0), L"PTlogDer(x)");
    EXPECT_EQ(dumped(b.Fn(OP_SIN, b.Mul(b.C(2), b.x)), 0), L"2*cos(2*x)");
    EXPECT_EQ(dumped(b.Fn3(OP_LIMIT, b.x, b.y, b.C(1)), 1), L"PTlimDer6(x,y,1,0,1,0)");
    EXPECT_EQ(dumped(b.If(b.Op(PT_GT, b.x, b.C(1)), b.x, b.Mul(b.C(2), b.x)), 0), L"(x>1 ? 1 : 2)");
}

} // namespace
