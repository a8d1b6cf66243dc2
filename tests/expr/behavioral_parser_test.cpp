// The behavioural-expression parser: grouping by operator precedence, the
// conditional, where the cursor is left, and the messages of rejected texts.
// The special names time, temp, x and freq stand for operands, so that no
// circuit is needed and no constant folding hides the grouping.
#include "tests/expr/expression_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// One row of the table: text is parsed, and tree is what Show must print for it. Show puts each
// binary operation in parentheses, writes a unary one as the sign followed by its bracketed
// operand, and prints the conditional as if(c,a,b), so that the string gives the whole grouping.
struct Grouping {
    const wchar_t* text;
    const wchar_t* tree;
};

class ParserGrouping : public ::testing::TestWithParam<Grouping> {};

TEST_P(ParserGrouping, GroupsAsThePrecedenceTableSays) {
    ExpressionFixture<B64> f;
    const auto e = f.Parse(GetParam().text);
    // The parse has to succeed before e is dereferenced, hence ASSERT here and EXPECT for the
    // comparison.
    ASSERT_TRUE(e);
    EXPECT_EQ(Show(e->root, *e), GetParam().tree);
}

// The rows fix some rules that differ from C. A unary minus binds tighter than **, so -x**time
// raises -(x) to the power. The operators & and | share one level and group from the left:
// x|time&temp is (x|time)&temp. Comparisons bind tighter than both, and ** groups from the right.
// In nested conditionals each colon belongs to the nearest open question mark.
INSTANTIATE_TEST_SUITE_P(Table, ParserGrouping,
                         ::testing::Values(Grouping{L"x+time*temp", L"(x+(time*temp))"},
                                           Grouping{L"x*time+temp", L"((x*time)+temp)"},
                                           Grouping{L"x**time**temp", L"(x**(time**temp))"},
                                           Grouping{L"x-time-temp", L"((x-time)-temp)"},
                                           Grouping{L"x/time*temp", L"((x/time)*temp)"},
                                           Grouping{L"-x**time", L"(-(x)**time)"},
                                           Grouping{L"x**-time", L"(x**-(time))"},
                                           Grouping{L"x<time==temp", L"((x<time)==temp)"},
                                           Grouping{L"x&time<temp", L"(x&(time<temp))"},
                                           Grouping{L"x|time&temp", L"((x|time)&temp)"},
                                           Grouping{L"x&time|temp", L"((x&time)|temp)"},
                                           Grouping{L"x<time+temp", L"(x<(time+temp))"},
                                           Grouping{L"(x+time)*temp", L"((x+time)*temp)"},
                                           Grouping{L"!-x", L"!(-(x))"},
                                           Grouping{L"x ? time : temp", L"if(x,time,temp)"},
                                           Grouping{L"x ? time ? temp : freq : s", L"if(x,if(time,temp,freq),s)"},
                                           Grouping{L"x ? time : temp ? freq : s", L"if(x,time,if(temp,freq,s))"},
                                           Grouping{L"x ? (!time) : temp", L"if(x,!(time),temp)"},
                                           Grouping{L"x+time>temp ? x : time", L"if(((x+time)>temp),x,time)"},
                                           Grouping{L"((((x))))", L"x"},
                                           Grouping{L"max(x, time+temp)", L"max(x,(time+temp))"},
                                           Grouping{L"limit(x, time, temp)", L"limit(x,time,temp)"}));

TEST(Parser, ConstantsFoldOrKeepTheirGrouping) {
    // 2**(3**2) is 512, (2**3)**2 would be 64; 1+2*3 is 7, (1+2)*3 would be 9.
    struct Case {
        const wchar_t* text;
        double value;
    };
    // No names occur in these texts, so Evaluate gets an empty list of values. The row -2**2
    // expects 4 because the sign is applied first: (-2)**2.
    for (const Case c : {Case{L"2**3**2", 512}, Case{L"1+2*3", 7}, Case{L"10-4-3", 3}, Case{L"-2**2", 4},
                         Case{L"2*-3", -6}, Case{L"1 ? 4 : 5", 4}, Case{L"0 ? 4 : 5", 5}}) {
        ExpressionFixture<B64> f;
        const auto e = f.Parse(c.text);
        ASSERT_TRUE(e) << c.text;
        EXPECT_DOUBLE_EQ(Evaluate(e->root, {}), c.value) << c.text;
    }
}

// A name that occurs twice gets one variable, numbered by its first appearance. Evaluate takes its
// values in that same order: time = 3 and temp = 5 give 3*5+3 = 18.
TEST(Parser, SpecialNamesBecomeVariablesOnce) {
    ExpressionFixture<B64> f;
    const auto e = f.Parse(L"time*temp+time");
    ASSERT_TRUE(e);
    // The size is asserted first, since the checks below index both elements.
    ASSERT_EQ(e->vars.size(), 2u);
    EXPECT_EQ(e->varKinds, (std::vector<std::int32_t>{VAR_NAME, VAR_NAME}));
    EXPECT_EQ(AsText(e->vars[0]), L"time");
    EXPECT_EQ(AsText(e->vars[1]), L"temp");
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {3, 5}), 18);
}

// Text that cannot continue the expression is no error here: the parse succeeds and the cursor
// shows the caller what is left.
TEST(Parser, CursorStopsWhereTheExpressionEnds) {
    struct Case {
        const wchar_t* text;
        std::size_t end;
        const wchar_t* tree;
    };
    // The end is counted in wide characters from the start of the text. For "x time" it is 2 and
    // not 1, because the blank after x is consumed, while in "2(3)" the cursor stays on the
    // opening bracket at 1.
    for (const Case c : {Case{L"x time", 2, L"x"}, Case{L"2(3)", 1, L"2"}, Case{L"(x)(time)", 3, L"x"},
                         Case{L"x+time", 6, L"(x+time)"}}) {
        ExpressionFixture<B64> f;
        const auto e = f.Parse(c.text);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(f.rest - c.text), c.end) << c.text;
        EXPECT_EQ(Show(e->root, *e), c.tree) << c.text;
    }
}

// A text that must fail, with the complete message expected for it; the comparison is exact, line
// breaks included.
struct Rejected {
    const wchar_t* text;
    const wchar_t* message;
};

class ParserRejects : public ::testing::TestWithParam<Rejected> {};

// The parser is called directly instead of through the fixture's shorter helpers, because the
// owner e has to be at hand after the error to show that it is still empty.
TEST_P(ParserRejects, WithTheMessageOfTheFault) {
    ExpressionFixture<B64> f;
    ExprOwner<B64> e;
    // A local copy of the pointer is passed, so the parser can advance it without changing the
    // table row.
    const wchar_t* cursor = GetParam().text;
    const std::wstring message =
        RaisedBy([&] { ParseBehavioralExpression(e, &cursor, f.ckt, f.Tables(), L"b1", 0); });
    EXPECT_EQ(message, GetParam().message);
    EXPECT_FALSE(e); // the failed expression is not kept
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParserRejects,
    ::testing::Values(
        Rejected{L"", L"b1: Empty behavioral expression"},
        Rejected{L"   ", L"-- Grammatical Error --\n   "},
        Rejected{L"a+b)", L"b1:\n-- Syntax Error --\na+b\u00AB)\u00BB"},
        Rejected{L"a )", L"b1:\n-- Syntax Error --\na\u00AB \u00BB)"},
        Rejected{L")", L"b1:\n-- Syntax Error --\n\u00AB)\u00BB"},
        Rejected{L"( x + time", L"b1:\n-- Syntax Error --\n( x + \u00ABtime\u00BB"},
        Rejected{L"x ? !time : temp", L"b1:\n-- Syntax Error --\nx ? !t\u00ABime \u00BB: temp"},
        Rejected{L"x ? time", L"Bad <cond> ? <true> : <false> syntax."},
        Rejected{L"x ? time:temp", L"Bad <cond> ? <true> : <false> syntax."},
        Rejected{L"x : time", L"-- Grammatical Error --\nx : time"},
        Rejected{L"? x : time", L"-- Grammatical Error --\n? x : time"},
        Rejected{L"x+", L"-- Grammatical Error --\nx+"},
        Rejected{L"-!x", L"-- Grammatical Error --\n-!x"},
        Rejected{L"!!x", L"-- Grammatical Error --\n!!x"},
        Rejected{L"f()", L"-- Grammatical Error --\nf()"},
        Rejected{L"gain*2", L"b1:  -- Syntax Error --\nUnknown symbol: gain"},
        Rejected{L"(x, time) + temp", L"b1: Syntax Error in:\n\"(x, time) + temp\""},
        Rejected{L"x ? time : temp, freq", L"b1: Syntax Error in:\n\"x ? time : temp, freq\""},
        Rejected{L"table(x, 0, 0, 1)",
                 L"b1: The table function requires the ordinate followed by pairs of table points, i.e., it "
                 L"requires the total number of arguments to be odd"},
        Rejected{L"table(x, 0)", L"b1: The table function requires at less three arguments"},
        Rejected{L"sin(x, time)", L"Syntax Error: function sin(): requires exactly one argument"},
        Rejected{L"foo(x)", L"    -- Syntax Error --\nfoo(): No such function"},
        Rejected{L"x=time", L"Unexpected equal sign in behavioral expression"},
        Rejected{L"v(", L"b1: Syntax Error in:\n\"v(\""},
        Rejected{L"2*v(a", L"expression compiler stack overflow"}));

// The device name is passed as x1:b2 and must appear as X1:b2, with only its first letter raised.
// The plain name b1 in the table above is printed unchanged.
TEST(Parser, DeviceNamesAreShownInTheirDisplayForm) {
    ExpressionFixture<B64> f;
    ExprOwner<B64> e;
    const wchar_t* cursor = L"gain";
    const std::wstring message =
        RaisedBy([&] { ParseBehavioralExpression(e, &cursor, f.ckt, f.Tables(), L"x1:b2", 0); });
    EXPECT_EQ(message, L"X1:b2:  -- Syntax Error --\nUnknown symbol: gain");
}

// With B80 the text "2*v(a" ends in the syntax error that quotes the whole text, whereas the B64
// table above expects the stack overflow message for the same text. The expected messages
// therefore depend on the number type.
TEST(Parser, ShortUnfinishedReferenceInExtendedPrecision) {
    ExpressionFixture<B80> f;
    EXPECT_EQ(f.Error(L"2*v(a"), L"b1: Syntax Error in:\n\"2*v(a\"");
    EXPECT_EQ(f.Error(L"v("), L"b1: Syntax Error in:\n\"v(\"");
}

TEST(Parser, NestingIsBoundedButLongTextsParse) {
    ExpressionFixture<B64> f;
    // The bound lies somewhere between 1000 and 1100 open brackets; the test does not pin the
    // exact figure, only that crossing it gives a message.
    EXPECT_EQ(f.Error((std::wstring(1100, L'(') + L"x" + std::wstring(1100, L')')).c_str()),
              L"expression compiler stack overflow");

    // Nesting below the bound parses.
    const std::wstring nested = std::wstring(1000, L'(') + L"x" + std::wstring(1000, L')');
    auto e = f.Parse(nested.c_str());
    ASSERT_TRUE(e);
    EXPECT_EQ(Show(e->root, *e), L"x");

    // A flat chain reduces as it goes: its length is not limited by the stack.
    std::wstring chain = L"x";
    // Even i append "-time" and odd i append "+x", 2000 of each after the leading x.
    for (int i = 0; i < 4000; ++i)
        chain += (i % 2) ? L"+x" : L"-time";
    e = f.Parse(chain.c_str());
    ASSERT_TRUE(e);
    // x is met first and so takes the value 3, time takes 1: 3 + 6000 - 2000 = 4001.
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {3, 1}), 3 + 2000 * 3 - 2000 * 1);
}

// The second argument of Parse selects the mode, and g.complexMode must follow it on each parse.
// With mode 1, s^2 at s = 3 is 9. With mode 0 the caret keeps its own operator, and the tree shows
// ^ rather than **.
TEST(Parser, ComplexModeReadsCaretAsPower) {
    ExpressionFixture<B64> f;
    auto e = f.Parse(L"s^2", 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(f.g.complexMode, 1);
    EXPECT_DOUBLE_EQ(Evaluate(e->root, {3}), 9);
    // The same fixture is used again, so this parse also shows that the mode of the previous one
    // does not persist.
    e = f.Parse(L"x^time", 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(f.g.complexMode, 0);
    EXPECT_EQ(Show(e->root, *e), L"(x^time)");
}

TEST(Parser, ExtendedPrecisionParsesTheSameTrees) {
    ExpressionFixture<B80> f;
    // One text brings together the conditional, the right grouping of ** and a unary minus in a
    // branch, to be compared with what the B64 rows give.
    const auto e = f.Parse(L"x ? time**temp**x : -freq");
    ASSERT_TRUE(e);
    EXPECT_EQ(Show(e->root, *e), L"if(x,(time**(temp**x)),-(freq))");
}

} // namespace
