// .meas results, user parameters and user functions in a compile for .meas:
// the textual expansion of calls, the pre-expansion of bodies, the passes that
// resolve parameters in the caller's table, and the limits that stop a
// recursive function.
#include "engine/expr/param_table.h"
#include "tests/support/build_facts.h"
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/cplx_expression.h"
#include "waveform/data/meas_results.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// "At once": within 2 s of an idle machine in the normal build (TimeLimitScale
// stretches them), where an expansion without its limits runs without end.
std::chrono::duration<double> QuickExpansion() {
    // The result is in floating-point seconds, which compares directly with a steady_clock
    // difference whatever that clock's tick is.
    return std::chrono::duration<double>(2 * TimeLimitScale());
}

ParamTableElement Function(const wchar_t* name, std::vector<std::wstring> formals, const wchar_t* body) {
    ParamTableElement e;
    e.name = name;
    // The body shares the field that holds a parameter's text, and a compile may rewrite it in
    // place with the calls inside it already expanded.
    e.expression = body;
    e.isFunction = 1;
    e.arguments = std::move(formals);
    return e;
}

// A non-empty text is still to be resolved. With an empty text the entry counts as resolved and
// its value is used directly.
ParamTableElement Param(const wchar_t* name, const wchar_t* text, double value = 0.0) {
    ParamTableElement e;
    e.name = name;
    e.expression = text;
    e.value = value;
    return e;
}

// Holds the tables that a .meas compile reads besides the data set. A test fills them first, then
// calls Compile with its own expression object, so it can afterwards look at the expanded text,
// the folded tree or the value. The parameter table is passed by address and is changed by the
// compile: bodies get expanded and parameters resolved in it, which several tests check.
class UserDefinitions : public ::testing::Test {
protected:
    std::wstring Compile(CCplxExpression& e, const wchar_t* text) {
        return e.CompileForMeas(text, &ac.set, results.data(), static_cast<std::int32_t>(results.size()),
                                &table);
    }
    AcSet ac;
    std::vector<ParamTableElement> table;
    std::vector<MeasResultRecord> results;
};

// Both the argument and the whole body get brackets, so precedence survives the text substitution:
// without the inner pair f(1+2) would read 1+2*2, which is 5 instead of 6. At row 1 V(a) is 3-1i,
// hence 6-2i plus 1.
TEST_F(UserDefinitions, CallsAreExpandedAsTextBeforeParsing) {
    table = {Function(L"f", {L"x"}, L"x*2")};
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"f(V(a)) + 1"), L"");
    EXPECT_EQ(e.CompiledText(), L"((V(a))*2)+1"); // blanks between tokens are dropped
    EXPECT_EQ(e.EvalAt(ac.Row(1), 0), Cplx(7.0, -2.0));
}

TEST_F(UserDefinitions, BodiesArePreExpandedAndFold) {
    table = {Function(L"f", {L"x"}, L"x*2"), Function(L"g", {L"y"}, L"f(y)+1"),
             Function(L"h", {L"a", L"b"}, L"a-b")};
    CCplxExpression e(&ac.vars);
    // g(3) becomes ((3)*2)+1, which folds to 7.
    ASSERT_EQ(Compile(e, L"g(3)"), L"");
    EXPECT_EQ(e.TreeText(), L"7");
    // The caller's entry for g now holds its body with f already expanded; the formal y is still
    // in place for later calls.
    EXPECT_EQ(table[1].expression, L"((y)*2)+1");
    CCplxExpression two(&ac.vars);
    // g(1) is 3, so the result is 10-3. Swapped arguments would give -7.
    ASSERT_EQ(Compile(two, L"h(10, g(1))"), L"");
    EXPECT_EQ(two.TreeText(), L"7");
}

TEST_F(UserDefinitions, CallsThatCannotBeExpandedAreReported) {
    table = {Function(L"f", {L"x"}, L"x*2"), Function(L"h", {L"X"}, L"x*2"), Function(L"z", {}, L"5")};
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> cases = {
        {L"f(1,2)", L"Trouble expanding user-defined function \"f\""}, // one formal, two arguments
        {L"h(1)", L"Trouble expanding user-defined function \"h\""},   // formals match case
        {L"f", L"Trouble expanding user-defined function \"f\""},      // no bracket
        {L"f()", L"Trouble expanding user-defined function \"f\""},    // empty argument
    };
    for (const auto& [text, message] : cases) {
        CCplxExpression e(&ac.vars);
        EXPECT_EQ(Compile(e, text), message) << text;
    }
    // Empty brackets are right for a function without formals, while f() above lacks the argument
    // that x needs.
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"z()*2"), L"");
    EXPECT_EQ(e.TreeText(), L"10");
}

TEST_F(UserDefinitions, ParametersResolveInPassesInTheCallersTable) {
    // p1 stands before the p2 it depends on, so table order alone cannot resolve it. With p2 = 3,
    // p1 becomes 6, and adding the ready value 4.5 gives 10.5.
    table = {Param(L"p1", L"p2*2"), Param(L"p2", L"3"), Param(L"done", L"", 4.5), Param(L"loop", L"loop+1")};
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"p1+done"), L"");
    EXPECT_EQ(e.EvalAt(nullptr, 0), Cplx(10.5, 0.0));
    EXPECT_EQ(table[0].value, 6.0);
    // A resolved parameter has its text cleared and its value stored, the same state that "done"
    // starts in.
    EXPECT_EQ(table[0].expression, L"");
    EXPECT_EQ(table[1].value, 3.0);
    // An entry that cannot be resolved keeps its text and does not fail the compile of an
    // expression that does not use it; the error comes when loop itself is named.
    EXPECT_EQ(table[3].expression, L"loop+1"); // never resolves
    CCplxExpression unresolved(&ac.vars);
    // The span runs through the character after the name, where the scan stopped.
    EXPECT_EQ(Compile(unresolved, L"loop*2"), L"Error: unresolved user parameter in: \"\u00ABloop*\u00BB2\"");
}

// Inside a parameter V(a) reads as 0, so pv is 2 and pw is 7, whose product is 14. Evaluating at
// row 2 makes the difference visible: V(a) is 5+2i there and would give 49+14i if the parameter
// followed the row.
TEST_F(UserDefinitions, ParametersSeeNoDataAndTheFirstStep) {
    table = {Param(L"pv", L"V(a)+2"), Param(L"pw", L"freq*0+7")};
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"pv*pw"), L"");
    EXPECT_EQ(e.EvalAt(ac.Row(2), 0), Cplx(14.0, 0.0));
}

TEST_F(UserDefinitions, MeasResultsBecomeConstants) {
    // The flag tells whether the measurement already has a result. GAIN finds "gain" regardless of
    // case and stands for 2-1i, while naming "later" is an error rather than a zero.
    results = {{L"gain", true, 2.0, -1.0}, {L"later", false, 0.0, 0.0}};
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"GAIN*V(a)"), L"");
    EXPECT_EQ(e.EvalAt(ac.Row(0), 0), Cplx(2.0, -1.0) * Cplx(2.0, 1.0));
    CCplxExpression pending(&ac.vars);
    EXPECT_EQ(Compile(pending, L"later+1"), L"Calling Unevaluated .meas result: \"later\"");
}

TEST_F(UserDefinitions, RecursiveFunctionsFailAtOnce) {
    // f grows by one term per expansion, but g doubles its calls each time, so a limit on the
    // number of passes alone would still let the text of g explode.
    table = {Function(L"f", {L"x"}, L"f(x)+1"), Function(L"g", {L"x"}, L"g(x)+g(x)")};
    const auto start = std::chrono::steady_clock::now();
    CCplxExpression e(&ac.vars);
    EXPECT_EQ(Compile(e, L"f(1)"), L"Trouble expanding user-defined function \"f\"");
    CCplxExpression doubling(&ac.vars);
    EXPECT_EQ(Compile(doubling, L"g(1)"), L"Trouble expanding user-defined function \"g\"");
    EXPECT_LT(std::chrono::steady_clock::now() - start, QuickExpansion());
}

TEST_F(UserDefinitions, AnExpansionStopsBeforeItsTextPassesTheLimit) {
    // 4097 uses of a 4101-character argument: (4101 + 2) * 4097 > 16 777 216.
    std::wstring body = L"x";
    for (int k = 0; k < 4096; ++k)
        body += L"+x";
    // The body has 4097 uses of x. The argument built below is 1+2*2050 = 4101 characters, or 4103
    // with its brackets, so the uses alone would need 16 809 991 characters.
    table = {Function(L"f", {L"x"}, body.c_str())};
    std::wstring argument = L"1";
    for (int k = 0; k < 2050; ++k)
        argument += L"*1";
    const std::wstring text = L"f(" + argument + L")";
    CCplxExpression e(&ac.vars);
    EXPECT_EQ(Compile(e, text.c_str()), L"Trouble expanding user-defined function \"f\"");
    // After the refusal the compiled text is still the input, not a partly expanded one.
    EXPECT_EQ(e.CompiledText(), text);
    // A hundred uses fit and expand.
    table[0].expression = body.substr(0, 199);
    // The 199 characters kept are one x and 99 times "+x". That makes 100 uses of an argument
    // equal to 1, about 410 000 characters of text, which fold to 100.
    CCplxExpression fits(&ac.vars);
    ASSERT_EQ(Compile(fits, text.c_str()), L"");
    EXPECT_EQ(fits.TreeText(), L"100");
}

TEST_F(UserDefinitions, MutualRecursionAndItsCallersFailQuickly) {
    // f and g call each other, and h is outside the loop but depends on it. The message names the
    // function called in the user's text, so the second case blames h, although tri(2) beside it
    // is fine.
    table = {Function(L"f", {L"x"}, L"g(x)*2"), Function(L"g", {L"x"}, L"f(x)+1"),
             Function(L"h", {L"x"}, L"f(x)-x"), Function(L"tri", {L"x"}, L"x*3")};
    const auto start = std::chrono::steady_clock::now();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"g(1)", L"Trouble expanding user-defined function \"g\""},
        {L"tri(2)+h(1)", L"Trouble expanding user-defined function \"h\""},
    };
    for (const auto& [text, message] : cases) {
        CCplxExpression e(&ac.vars);
        EXPECT_EQ(Compile(e, text), message) << text;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, QuickExpansion());
    // The broken functions stay in the table and do not disturb one that never calls them: tri(2)
    // is 6 and tri(6) is 18.
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"tri(tri(2))"), L"");
    EXPECT_EQ(e.TreeText(), L"18");
}

TEST_F(UserDefinitions, AChainLongerThanTheBodyPassesStillExpands) {
    // f0(x) = x+1, fk(x) = f(k-1)(x)+1: f14(0) is 15 after 14 levels of calls.
    table.push_back(Function(L"f0", {L"x"}, L"x+1"));
    // Each function calls the one before it and adds 1: f0(0) is 1, f1(0) is 2, and so on up to 15
    // for f14(0).
    for (int k = 1; k <= 14; ++k) {
        const std::wstring body = L"f" + std::to_wstring(k - 1) + L"(x)+1";
        table.push_back(Function(L"", {L"x"}, body.c_str()));
        table.back().name = L"f" + std::to_wstring(k);
    }
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(Compile(e, L"f14(0)"), L"");
    EXPECT_EQ(e.TreeText(), L"15");
}

TEST_F(UserDefinitions, ArgumentsAreScannedOnlyWhileTheRestIsShort) {
    table = {Function(L"f", {L"x"}, L"x*2")};
    // The call is complete and would give 2. It is refused because the blanks after it make the
    // remaining text too long for the argument scan.
    std::wstring text = L"f(1)";
    text += std::wstring(262144, L' ');
    CCplxExpression e(&ac.vars);
    EXPECT_EQ(Compile(e, text.c_str()), L"Trouble expanding user-defined function \"f\"");
}

TEST_F(UserDefinitions, WithoutTablesNamesStayUnknown) {
    CCplxExpression e(&ac.vars);
    // Compile takes no tables, so f is reported as an undefined symbol and not as a failed
    // expansion.
    EXPECT_EQ(e.Compile(L"f(1)", &ac.set, false), L"Error: undefined symbol in: \"\u00ABf\u00BB(1)\"");
}

} // namespace
