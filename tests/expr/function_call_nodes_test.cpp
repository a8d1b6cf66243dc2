// Calls and circuit quantities in behavioural expressions: voltage references
// bound to node variables, current requests, argument checks and defaults of
// the function rows, state-function records, and the resistance and power
// forms of a behavioural source.
#include "engine/expr/function_call_nodes.h"
#include "tests/expr/expression_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Each test builds its own Circuit, so node numbers and variable lists never carry over from one
// test to the next. The base fixture is constructed before these members, which is why Node() can
// already be called in their initialisers.
struct Circuit : ExpressionFixture<B64> {
    std::uint32_t out = Node(L"out");
    std::uint32_t ref = Node(L"ref");
    std::uint32_t a = Node(L"a");
    std::uint32_t b = Node(L"b");

    // Meant for expressions that read node voltages only: a variable of another kind is recorded
    // as a failure, but the loop goes on. An entry for which HasNode is false is left out, so the
    // result can be shorter than vars and its positions then no longer match variable indices.
    std::vector<std::uint32_t> NodeVars(const CompiledExpression<B64>& e) {
        std::vector<std::uint32_t> numbers;
        for (std::size_t i = 0; i < e.vars.size(); ++i) {
            EXPECT_EQ(e.varKinds[i], VAR_NODE);
            if (HasNode(e.vars[i])) numbers.push_back(AsNode(e.vars[i]));
        }
        return numbers;
    }
};

TEST(VoltageReference, SingleNodeIsReadAgainstGround) {
    Circuit c;
    const auto e = c.Parse(L"v(out)");
    ASSERT_TRUE(e);
    // Ground takes a slot of its own here, as node 0 after the named node. An evaluation of v(out)
    // therefore needs two values, {5, 0}, and computes 5 - 0.
    EXPECT_EQ(c.NodeVars(*e), (std::vector<std::uint32_t>{c.out, 0}));
    EXPECT_EQ(Show(e->root, *e), L"(n" + std::to_wstring(c.out) + L"-n0)");
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {5, 0}), 5);
}

TEST(VoltageReference, NodePairHasNoGroundTerm) {
    Circuit c;
    const auto e = c.Parse(L"v(out, ref)");
    ASSERT_TRUE(e);
    EXPECT_EQ(c.NodeVars(*e), (std::vector<std::uint32_t>{c.out, c.ref}));
    // Values are passed in the order of vars, so out is 5 and ref is 2, giving 3.
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {5, 2}), 3);
}

TEST(VoltageReference, EachNodeEntersTheListOnce) {
    Circuit c;
    struct Case {
        const wchar_t* text;
        std::vector<std::uint32_t> nodes;
    };
    // The last case shows the order of first use: v(a, b) adds a and b, v(b) adds only ground
    // because b is already listed, and v(0, a) adds nothing. A reference to ground alone lists
    // node 0 once, whether it is written gnd or 0.
    for (const Case& k : {Case{L"v(a) + v(a)", {c.a, 0}}, Case{L"v(gnd)", {0}}, Case{L"v(0)", {0}},
                          Case{L"v(a, b) * v(b) - v(0, a)", {c.a, c.b, 0}}}) {
        const auto e = c.Parse(k.text);
        ASSERT_TRUE(e) << k.text;
        EXPECT_EQ(c.NodeVars(*e), k.nodes) << k.text;
    }
}

TEST(VoltageReference, OperandsStayRawNames) {
    // "x" and "time" inside v() name circuit nodes, not the special variables.
    Circuit c;
    // Both nodes must exist before the parse, because a name inside v() that matches no node is an
    // error. The same word outside the parentheses becomes a third variable of another kind.
    const std::uint32_t x = c.Node(L"x");
    const std::uint32_t time = c.Node(L"time");
    const auto e = c.Parse(L"v(x, time) + time");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->vars.size(), 3u);
    EXPECT_EQ(AsNode(e->vars[0]), x);
    EXPECT_EQ(AsNode(e->vars[1]), time);
    EXPECT_EQ(e->varKinds[2], VAR_NAME);
    // Node x is 7, node time is 2 and the variable time is 10, so the sum is 7 - 2 + 10 = 15.
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {7, 2, 10}), 15);
}

TEST(VoltageReference, UnknownNodesAreNamed) {
    Circuit c;
    EXPECT_EQ(c.Error(L"v(nonexistent)"),
              L"b1: Unknown circuit node: \"nonexistent\" requested in behavioral source");
    // Three operands get no message about their number: they are reported as an unknown node with
    // an empty name. A bad second operand, as in the next check, is reported by its own name.
    EXPECT_EQ(c.Error(L"v(a,b,c)"), L"b1: Unknown circuit node: \"\" requested in behavioral source");
    EXPECT_EQ(c.Error(L"v(a, nowhere)"), L"b1: Unknown circuit node: \"nowhere\" requested in behavioral source");
}

TEST(CurrentRequest, EachRequestIsOneNamedVariable) {
    Circuit c;
    // Device names are not checked here: the expression's owner resolves them at set-up.
    const auto e = c.Parse(L"i(v1) * 2 + ib(q1) - i(v1) + ix(nosuch)");
    ASSERT_TRUE(e);
    // Four requests give three variables, since the second i(v1) reuses the slot of the first.
    ASSERT_EQ(e->vars.size(), 3u);
    EXPECT_EQ(e->varKinds, (std::vector<std::int32_t>{VAR_CURRENT, VAR_CURRENT, VAR_CURRENT}));
    // The stored text is the whole request, not just the device name, so requests for different
    // currents of one device would stay distinct variables.
    EXPECT_EQ(AsText(e->vars[0]), L"i(v1)");
    EXPECT_EQ(AsText(e->vars[1]), L"ib(q1)");
    EXPECT_EQ(AsText(e->vars[2]), L"ix(nosuch)");
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {3, 4, 5}), 3 * 2 + 4 - 3 + 5);
}

TEST(CurrentRequest, OperandMustBeADeviceName) {
    Circuit c;
    // Three ways to miss a plain device name share one message: a special variable, a number, and
    // a list of two names.
    EXPECT_EQ(c.Error(L"i(time)"), L"b1: Bad branch current syntax");
    EXPECT_EQ(c.Error(L"ib(2)"), L"b1: Bad branch current syntax");
    EXPECT_EQ(c.Error(L"ic(q1, q2)"), L"b1: Bad branch current syntax");
}

// One refused call and the complete text of its error. The wording differs from function to
// function, so it is spelled out in each entry instead of being put together from a count.
struct Arity {
    const wchar_t* text;
    const wchar_t* message;
};

class CallArity : public ::testing::TestWithParam<Arity> {};

TEST_P(CallArity, RefusedWithTheRowsName) {
    Circuit c;
    EXPECT_EQ(c.Error(GetParam().text), GetParam().message);
}

// The delay entries check values as well as counts. A constant delay must be above zero, so 0 is
// refused even with a valid maximum after it. A delay that varies, such as v(a), is allowed with a
// maximum, but that maximum must itself be a constant above zero: v(b) fails for not being
// constant and -2 for its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, CallArity,
    ::testing::Values(
        Arity{L"sin(x, time)", L"Syntax Error: function sin(): requires exactly one argument"},
        Arity{L"min(x)", L"Syntax Error: function min(): requires exactly two arguments"},
        Arity{L"min(x, time, temp)", L"Syntax Error: function min(): requires exactly two arguments"},
        Arity{L"limit(x, time)", L"Syntax Error: function limit(): requires exactly three arguments"},
        Arity{L"limit(x, time, temp, freq)", L"Syntax Error: function limit(): requires exactly three arguments"},
        Arity{L"foo(x)", L"    -- Syntax Error --\nfoo(): No such function"},
        Arity{L"ddt(x, time)", L"Syntax Error: function ddt(): requires exactly one argument"},
        Arity{L"sdt(x, 1, 2, 3)", L"Syntax Error: function sdt(): no more than 3 arguments are allowed"},
        Arity{L"idtmod(x, 1, 2, 3, 4)", L"Syntax Error: function idtmod(): requires no more than four arguments"},
        Arity{L"delay(x)", L"Syntax Error: function delay(): requires at least two arguments"},
        Arity{L"absdelay(x, 1, 2, 3)", L"Syntax Error: function absdelay(): no more than 3 arguments are allowed"},
        Arity{L"delay(x, -1)", L"A constant delay must be specified as positive definite."},
        Arity{L"delay(x, 0, 1)", L"A constant delay must be specified as positive definite."},
        Arity{L"delay(x, v(a), v(b))", L"Maximum delay must be specified as a positive definite constant."},
        Arity{L"delay(x, v(a), -2)", L"Maximum delay must be specified as a positive definite constant."}));

TEST(StateFunctions, DefaultsFillTheMissingArguments) {
    Circuit c;
    struct Case {
        const wchar_t* text;
        const wchar_t* tree;
    };
    // The trees show which places are filled in. idt gets zeros for its second and third
    // arguments, while idtmod gets 0, two pi and 0 for its last three. Arguments that were written
    // keep their place, and ddt and a constant delay gain nothing.
    for (const Case& k :
         {Case{L"idt(x)", L"idt(x,0,0)"}, Case{L"sdt(x, 1.5)", L"sdt(x,1.5,0)"},
          Case{L"idt(x, 1.5, time)", L"idt(x,1.5,time)"}, Case{L"idtmod(x)", L"idtmod(x,0,6.28319,0)"},
          Case{L"idtmod(x, 1.5)", L"idtmod(x,1.5,6.28319,0)"}, Case{L"idtmod(x, 1.5, 3, 0.5)", L"idtmod(x,1.5,3,0.5)"},
          Case{L"ddt(x)", L"ddt(x)"}, Case{L"delay(x, 3)", L"delay(x,3)"}}) {
        const auto e = c.Parse(k.text);
        ASSERT_TRUE(e) << k.text;
        EXPECT_EQ(Show(e->root, *e), k.tree) << k.text;
        EXPECT_EQ(e->root->kind, PT_STATEFUNC);
        ASSERT_EQ(e->stateRecords.size(), 1u);
        // The expression owns the record and the node only points at it, so the tree must not be
        // evaluated after stateRecords has been cleared.
        EXPECT_EQ(e->root->state, e->stateRecords[0].get());
        EXPECT_EQ(e->stateRecords[0]->opcode, e->root->opcode);
    }
    const auto idt = c.Parse(L"idt(x)");
    // These compare addresses, not values: default arguments are shared nodes instead of fresh
    // constants. Code that changes a tree in place must leave them alone, or other expressions
    // that use the same node would change too.
    EXPECT_EQ(idt->root->middle, ZERO_NODE<B64>);
    EXPECT_EQ(idt->root->right, ZERO_NODE<B64>);
    const auto idtmod = c.Parse(L"idtmod(x)");
    EXPECT_EQ(idtmod->root->right, TWO_PI_NODE<B64>);
}

TEST(StateFunctions, DelaysRecordTheirLongestDelay) {
    Circuit c;
    struct Case {
        const wchar_t* text;
        double maxDelay;
    };
    // A constant delay is its own maximum, so the 7 in absdelay(x, 2m, 7) has no effect and 2e-3
    // is recorded. A varying delay takes the third argument, here 2. Without one, as in delay(x,
    // time), the recorded maximum is 0.
    for (const Case& k : {Case{L"delay(x, 1n)", 1e-9}, Case{L"absdelay(x, 2m, 7)", 2e-3},
                          Case{L"delay(x, v(a), 2)", 2}, Case{L"delay(x, time)", 0}}) {
        const auto e = c.Parse(k.text);
        ASSERT_TRUE(e) << k.text;
        ASSERT_EQ(e->stateRecords.size(), 1u);
        const DelayBuffer<B64>* buffer = e->stateRecords[0]->history.get();
        ASSERT_NE(buffer, nullptr) << k.text;
        EXPECT_DOUBLE_EQ(buffer->maxDelay, k.maxDelay) << k.text;
        EXPECT_EQ(buffer->capacity, 256u);
        // The samples are allocated at parse time, while count stays 0 until something is stored.
        // The size of the vector therefore says nothing about how many samples are valid.
        EXPECT_EQ(buffer->samples.size(), 256u);
        EXPECT_EQ(buffer->count, 0u);
    }
    // Only delays carry a sample buffer; every call keeps its own record.
    const auto e = c.Parse(L"ddt(x) + idt(x) + delay(x, 1)");
    ASSERT_EQ(e->stateRecords.size(), 3u);
    EXPECT_EQ(e->stateRecords[0]->history, nullptr);
    EXPECT_EQ(e->stateRecords[1]->history, nullptr);
    EXPECT_NE(e->stateRecords[2]->history, nullptr);
}

TEST(TableCalls, SinglePointIsItsValue) {
    Circuit c;
    auto e = c.Parse(L"table(x, 1, 5)");
    ASSERT_TRUE(e);
    // With a single pair the ordinate is the answer for every x, so the whole call becomes the
    // constant 5 and x is not looked up. From two pairs on it stays a call.
    EXPECT_EQ(e->root->kind, PT_CONSTANT);
    EXPECT_EQ(e->root->value, 5);
    e = c.Parse(L"tbl(x, 1, 5, 2, 7)");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->root->kind, PT_FUNCTION);
    EXPECT_EQ(e->root->opcode, OP_TABLE);
    // An nargs of -1 marks a variable number of arguments, for which the operands are kept in the
    // args list.
    EXPECT_EQ(e->root->nargs, -1);
    EXPECT_EQ(Show(e->root, *e), L"tbl(x,1,5,2,7)");
}

TEST(UnarySigns, ConstantsAreNegatedAtOnce) {
    Circuit c;
    auto e = c.Parse(L"-(3)");
    EXPECT_EQ(e->root->kind, PT_CONSTANT);
    EXPECT_EQ(e->root->value, -3);

    // The build refers to the fixture's globals, circuit and tables and to the parsed expression,
    // so those must outlive it.
    ExpressionBuild<B64> b{c.g, *e, c.ckt, &c.Tables()};
    INPparseNode<B64>* three = MakeComplexConstantNode<B64>(c.g, 3, 2);
    // Unary plus hands back the operand node itself, without a copy or a wrapper.
    EXPECT_EQ(BuildFunctionCallNode<B64>(b, L"+", three, L"b1"), three);
    // Complex mode is switched on before the minus so that the imaginary part takes part: 3 + 2j
    // becomes -3 - 2j in a separate node.
    c.g.complexMode = 1;
    const INPparseNode<B64>* negated = BuildFunctionCallNode<B64>(b, L"-", three, L"b1");
    EXPECT_EQ(negated->kind, PT_CONSTANT);
    EXPECT_EQ(negated->value, -3);
    EXPECT_EQ(negated->imag, -2);
    EXPECT_EQ(three->value, 3); // the operand is never changed
}

TEST(Calls, SmallsigTakesNoArgument) {
    Circuit c;
    // An argument written between the parentheses is accepted, and the result is the same kind of
    // call either way.
    for (const wchar_t* text : {L"smallsig()", L"smallsig(1)"}) {
        const auto e = c.Parse(text);
        ASSERT_TRUE(e) << text;
        EXPECT_EQ(e->root->kind, PT_FUNCTION);
        EXPECT_EQ(e->root->opcode, OP_SMALLSIG);
    }
    // The parsed x only supplies an expression for the build to work on. What counts is the null
    // operand: for a function that needs one, the result is null as well and no node is made.
    ExprOwner<B64> e = c.Parse(L"x");
    ExpressionBuild<B64> b{c.g, *e, c.ckt, &c.Tables()};
    EXPECT_EQ(BuildFunctionCallNode<B64>(b, L"sin", nullptr, L"b1"), nullptr);
}

// The resistance and power forms of a behavioural source, checked by value.
struct SourceForm {
    std::uint32_t pos;
    std::uint32_t neg;
    double vpos;
    double vneg;
};

TEST(SourceForms, ResistanceGivesTheCurrentThroughIt) {
    Circuit c;
    for (const SourceForm& k : {SourceForm{c.a, 0, 6, 0}, SourceForm{c.a, c.b, 6, 2}, SourceForm{0, c.b, 0, 2}}) {
        // The parsed expression is the resistance, 4. The call wraps it in a current tree, stores
        // that as the new root and also returns it.
        auto e = c.Parse(L"4");
        INPparseNode<B64>* root = MakeResistanceCurrentTree<B64>(c.g, c.ckt, *e, k.pos, k.neg);
        EXPECT_EQ(root, e->root);
        // The variables are the node voltages that the tree reads.
        std::vector<double> values;
        for (const auto& v : e->vars)
            values.push_back(AsNode(v) == c.a ? k.vpos : AsNode(v) == c.b ? k.vneg : 0.0);
        // The three forms give 6/4 = 1.5, (6 - 2)/4 = 1 and (0 - 2)/4 = -0.5, so current counts as
        // positive from pos to neg.
        EXPECT_DOUBLE_EQ(Evaluate(e->root, values), (k.vpos - k.vneg) / 4);
        // A grounded terminal adds no variable here, unlike v(out), which lists ground as node 0.
        EXPECT_EQ(e->vars.size(), (k.pos != 0) + (k.neg != 0));
    }
}

TEST(SourceForms, PowerIsSmoothBelowTheMinimumVoltage) {
    Circuit c;
    const double vmin = 0.5; // and P = 2
    struct Point {
        double v;
        double current;
    };
    // Above vmin the current delivers P; below it 2*(1.5 - |V|/vmin)*V*P/vmin^2.
    for (const Point& k : {Point{1, 2}, Point{-4, -0.5}, Point{0.5, 4}, Point{-0.5, -4}, Point{0.25, 4},
                           Point{-0.25, -4}, Point{0, 0}, Point{0.1, 2 * 1.3 * 0.1 * 2 / 0.25}}) {
        auto e = c.Parse(L"2");
        MakePowerCurrentTree<B64>(c.g, c.ckt, *e, c.a, 0, vmin);
        ASSERT_EQ(e->vars.size(), 1u);
        EXPECT_NEAR(Evaluate(e->root, {k.v}), k.current, 1e-12) << k.v;
    }
    // Between two nodes the voltage is their difference.
    auto e = c.Parse(L"2");
    MakePowerCurrentTree<B64>(c.g, c.ckt, *e, c.a, c.b, vmin);
    ASSERT_EQ(e->vars.size(), 2u);
    // The difference is 3 - 1 = 2, above vmin, so the current is P/V = 2/2 = 1.
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {3, 1}), 1);
}

TEST(NodeVariables, AddedOncePerExpression) {
    Circuit c;
    auto e = c.Parse(L"v(a)");
    const CKTnode<B64>* node = FindNode(c.ckt, L"b", c.Tables()).node;
    const INPparseNode<B64>* first = GetOrAddNodeVariable<B64>(c.g, *e, node);
    const INPparseNode<B64>* again = GetOrAddNodeVariable<B64>(c.g, *e, node);
    // A null node pointer means ground. It finds the slot that v(a) made, so nothing is added.
    const INPparseNode<B64>* ground = GetOrAddNodeVariable<B64>(c.g, *e, nullptr);
    EXPECT_EQ(first->kind, PT_VARIABLE);
    // v(a) has already taken index 0 for a and index 1 for ground, so b gets the next free one, 2.
    EXPECT_EQ(first->varIndex, 2);
    EXPECT_EQ(again->varIndex, 2);
    EXPECT_EQ(ground->varIndex, 1); // v(a) already read ground
    // The two lists run in parallel, one kind for each variable, and have to grow together.
    EXPECT_EQ(e->vars.size(), e->varKinds.size());
    EXPECT_EQ(c.NodeVars(*e), (std::vector<std::uint32_t>{c.a, 0, c.b}));
}

TEST(VoltageReference, ExtendedPrecisionBindsTheSameNodes) {
    ExpressionFixture<B80> f;
    const std::uint32_t out = f.Node(L"out");
    const auto e = f.Parse(L"v(out) * 2");
    ASSERT_TRUE(e);
    // The layout matches the one for the 64-bit type: the named node first, then ground as node 0.
    // The values 1.5 and 0 give (1.5 - 0)*2 = 3.
    ASSERT_EQ(e->vars.size(), 2u);
    EXPECT_EQ(AsNode(e->vars[0]), out);
    EXPECT_EQ(AsNode(e->vars[1]), 0u);
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {1.5, 0}), 3);
}

} // namespace
