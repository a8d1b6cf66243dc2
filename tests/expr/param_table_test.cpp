// Which user functions can never finish expanding: those on a cycle of calls and
// those that call into one, found from the table alone.
#include "engine/expr/param_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;

namespace {

// A user function of the one argument x.
ParamTableElement FuncOfX(const wchar_t* name, const wchar_t* body) {
    // The one argument is fixed as x, so a body can use x freely without it being taken for
    // another entry of the table.
    ParamTableElement e;
    e.name = name;
    e.isFunction = 1;
    e.arguments = {L"x"};
    e.expression = body;
    return e;
}

// A parameter given by an expression.
ParamTableElement ExprParam(const wchar_t* name, const wchar_t* expression) {
    // isFunction keeps its default, which makes this entry a parameter whose text may still
    // contain calls.
    ParamTableElement e;
    e.name = name;
    e.expression = expression;
    return e;
}

// endless has one flag for each entry of table, in the same order, parameters included.
struct EndlessCase {
    const char* what;
    std::vector<ParamTableElement> table;
    std::vector<bool> endless;
};

TEST(EndlessFunctions, CyclesAndWhatCallsThemAreFoundOnce) {
    // In "into a cycle", top is flagged although nothing calls it back, because expanding it never
    // ends either. A call needs the whole name followed by a parenthesis, with spaces allowed
    // between: h (x) counts, while f+x, ff(x) and f.x(1) are not calls of f.
    const std::vector<EndlessCase> cases = {
        {"no calls", {FuncOfX(L"f", L"x*2"), FuncOfX(L"g", L"x+1")}, {false, false}},
        {"a chain ends",
         {FuncOfX(L"f", L"g(x)*2"), FuncOfX(L"g", L"h (x)+1"), FuncOfX(L"h", L"x")},
         {false, false, false}},
        {"itself", {FuncOfX(L"r", L"r(x)+1")}, {true}},
        {"each other", {FuncOfX(L"f", L"{g(x)+1}"), FuncOfX(L"g", L"{f(x)*2}")}, {true, true}},
        {"into a cycle",
         {FuncOfX(L"top", L"f(x)"), FuncOfX(L"f", L"g(x)"), FuncOfX(L"g", L"f(x)"), FuncOfX(L"ok", L"x")},
         {true, true, true, false}},
        {"a name that is no call", {FuncOfX(L"f", L"f+x"), ExprParam(L"f2", L"f(1)")}, {false, false}},
        {"longer names", {FuncOfX(L"f", L"ff(x)+f.x(1)"), FuncOfX(L"ff", L"x")}, {false, false}},
    };
    for (const EndlessCase& c : cases)
        EXPECT_EQ(FindEndlessFunctions(c.table), c.endless) << c.what;
}

TEST(EndlessFunctions, ATextCallingOneIsFoundWithoutExpandingIt) {
    const std::vector<ParamTableElement> table = {FuncOfX(L"f", L"g(x)"), FuncOfX(L"g", L"f(x)"),
                                                  FuncOfX(L"ok", L"x")};
    // The flags are worked out once and then passed along with the same table, since they are
    // matched to its entries by position.
    const std::vector<bool> endless = FindEndlessFunctions(table);
    // One call of g is enough, even beside the harmless ok(2). In the next text f and g appear
    // without parentheses, so nothing is called.
    EXPECT_TRUE(CallsEndlessFunction(L"1+ok(2)*g (3)", table, endless));
    EXPECT_FALSE(CallsEndlessFunction(L"ok(2)+f+g", table, endless));
    EXPECT_FALSE(CallsEndlessFunction(L"", table, endless));
}

} // namespace
