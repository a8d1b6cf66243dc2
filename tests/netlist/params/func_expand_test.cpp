// .func expansion: textual calls, arguments, passes and limits.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_error.h"
#include "engine/netlist/params/func_expand.h"
#include "engine/netlist/params/param_collect.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

struct FuncExpand : NetlistFixture {
    std::vector<ParamTableElement> table;
    void Define(const std::vector<std::wstring>& funcs) {
        CardList f = MakeDeck(funcs);
        CollectParams(table, g, nullptr, f);
        f.reset();
    }
    std::wstring Expand(const std::wstring& text) {
        FuncExpander x(g, table);
        std::wstring out;
        ExpandUserFunctions(out, x, text.c_str(), text.size());
        return out;
    }
};

TEST_F(FuncExpand, CallsAreReplacedByTheirBodies) {
    Define({L".func f(a,b) {a*b+1}", L".func g(a) a^2", L".func h() 7"});
    EXPECT_EQ(Expand(L"2*f(x,3)"), L" 2*(x*(3)+1)");
    EXPECT_EQ(Expand(L"g(y+1)"), L"((y+1)^2)");
    EXPECT_EQ(Expand(L"f(f(x,1),2)"), L"(((x*(1)+1))*( 2)+ 1)");
    EXPECT_EQ(Expand(L"h()+g{z}"), L"(7)+(z^2)");
    EXPECT_EQ(Expand(L"f+1meg+10k"), L"");
    EXPECT_EQ(Expand(L""), L"");
    EXPECT_EQ(LogText(), L"");
}

TEST_F(FuncExpand, BadCallsAreLoggedAndLeaveTheText) {
    Define({L".func f(a,b) {a*b}", L".func g(a) a", L".func bang(a) {!a}"});
    struct Case {
        const wchar_t* text;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"f(1)", L"bad call of user defined func., not enough arguments"},
        {L"g(1,2)", L"bad call of user defined func., too many arguments"},
        {L"f(1,2,3)", L"bad call of user defined function"},
        {L"1.2.3+f(1,2)", L"too many decimal points"},
        {L"1e+x+f(1,2)", L"bad scientific notation"},
        {L"bang(1)", L"unknown token"},
        {L"   ", L"no expression present"},
    };
    for (const Case& c : cases) {
        std::fseek(g.logFile, 0, SEEK_SET);
        EXPECT_EQ(Expand(c.text), L"") << WideToUtf8(c.text);
        EXPECT_THAT(LogText(), HasSubstr(std::wstring(L"Error: ") + c.message + L" in: \""))
            << WideToUtf8(c.text);
    }
}

TEST_F(FuncExpand, RecursionIsBounded) {
    Define({L".func r(x) {r(x)+1}"});
    // Whichever limit comes first: the argument-size limit, reported in the log,
    // or the pass limit, which stops the run.
    try {
        EXPECT_EQ(Expand(L"r(1)"), L"");
        EXPECT_THAT(LogText(), HasSubstr(L"Error: infinite recursion in: \""));
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Infinite recursion encountered in \"r(1)\"");
    }
    EXPECT_THAT(LogText(), ::testing::StartsWith(
                           L"WARNING: Infinite recursion detected in user defined .func cards\n\n"));
}

// The expander reads codes with the deck-time evaluator's table: code 17 is
// "unexpected token" for both, and an argument met with 262144 characters still
// to read is infinite recursion (code 18), never an unexpected token.
TEST_F(FuncExpand, ErrorCodesReadAsInTheDeckEvaluator) {
    EXPECT_EQ(std::wstring(ExprErrorMessage(17)), L"unexpected token");
    EXPECT_EQ(std::wstring(ExprErrorMessage(18)), L"infinite recursion");
    Define({L".func d(a) a"});
    EXPECT_EQ(Expand(L"d(" + std::wstring(262144, L'1') + L")"), L"");
    EXPECT_THAT(LogText(), HasSubstr(L"Error: infinite recursion in: \""));
    EXPECT_THAT(LogText(), ::testing::Not(HasSubstr(L"unexpected token")));
    EXPECT_EQ(Expand(L"d(" + std::wstring(300, L'1') + L")"), L"((" + std::wstring(300, L'1') + L"))");
}

TEST_F(FuncExpand, ExplosiveDefinitionsStopAtTheSizeLimits) {
    Define({L".func d(x) {d(x)+d(x)}"});
    std::wstring out = Expand(L"d(1)");
    // Either the argument limit reports "infinite recursion" or a pass is
    // abandoned at the output limit; the text never grows past 16777216 characters.
    EXPECT_LE(out.size(), 16777216u);
}

} // namespace
