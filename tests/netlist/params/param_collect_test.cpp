// .param and .func line parsing and the collection of the table.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/params/param_collect.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using ParamCollect = NetlistFixture;

TEST_F(ParamCollect, AssignmentsOfOneCard) {
    // The commas and blanks between assignments are dropped, and the "<=" in lim's value is not
    // taken for an assignment, so that value ends where "d =" begins. In e the outer pair of
    // braces is removed and the inner pair becomes parentheses, which leaves " (p)*2 " with its
    // blanks.
    CardList params = MakeDeck({L".param a=1 b=2, c={a+b} lim = a<=b d = x + 1 e={ {p}*2 }"});
    std::vector<ParamTableElement> table;
    CollectParams(table, g, params, nullptr);
    std::vector<std::wstring> got;
    for (const ParamTableElement& e : table)
        got.push_back(e.name + L"|" + e.expression);
    EXPECT_THAT(got, ElementsAre(L"a|1", L"b|2", L"c|a+b", L"lim|a<=b", L"d|x + 1", L"e| (p)*2 "));
    params.reset();
}

TEST_F(ParamCollect, FunctionsFollowParameters) {
    CardList params = MakeDeck({L".param k=2"});
    CardList funcs = MakeDeck({L".func f(x,y) {x*y}", L".func g() = 3"});
    std::vector<ParamTableElement> table;
    CollectParams(table, g, params, funcs);
    // Functions are stored after the parameters, so k is entry 0 and f and g are entries 1 and 2.
    // The size is asserted because the lines below index the table.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].name, L"f");
    EXPECT_EQ(table[1].isFunction, 1);
    EXPECT_THAT(table[1].arguments, ElementsAre(L"x", L"y"));
    EXPECT_EQ(table[1].expression, L"x*y");
    EXPECT_TRUE(table[2].arguments.empty());
    // The equals sign between "g()" and its body is not part of the expression.
    EXPECT_EQ(table[2].expression, L"3");
    params.reset();
    funcs.reset();
}

TEST_F(ParamCollect, Errors) {
    std::vector<ParamTableElement> table;
    CardList c = MakeDeck({L".param x"});
    EXPECT_EQ(RaisedBy([&] { CollectParams(table, g, c, nullptr); }), L"Missing expression in \"x\"");
    c.reset();
    c = MakeDeck({L".param x={}"});
    EXPECT_EQ(RaisedBy([&] { CollectParams(table, g, c, nullptr); }),
              L".param line parsing problem in \"x={}\"");
    c.reset();
    c = MakeDeck({L".func f(,x) x"});
    // An empty argument name before the comma is refused instead of being skipped.
    EXPECT_EQ(RaisedBy([&] { CollectParams(table, g, nullptr, c); }),
              L".func line parsing problem in \"f(,x) x\"");
    c.reset();
    c = MakeDeck({L".param f=1"});
    CardList f = MakeDeck({L".func f(x) x"});
    // Parameters and functions share one set of names, so the same name on a .param and a .func
    // card counts as a duplicate.
    EXPECT_EQ(RaisedBy([&] { CollectParams(table, g, c, f); }), L"Duplicate definitions for f");
    c.reset();
    f.reset();

    // With an error text the message is stored and the table comes back empty.
    c = MakeDeck({L".param a=1 b="});
    std::wstring error;
    CollectParams(table, g, c, nullptr, &error);
    EXPECT_EQ(error, L"Missing expression in \"b=\"");
    EXPECT_TRUE(table.empty());
    c.reset();
    // The message of the last duplicate pair remains.
    c = MakeDeck({L".param a=1 b=3 a=2 b=4"});
    // Both a and b are defined twice. The text for a is overwritten by the one for b, and the
    // message still held from the previous call is replaced too.
    CollectParams(table, g, c, nullptr, &error);
    EXPECT_EQ(error, L"Duplicate definitions for b");
    EXPECT_TRUE(table.empty());
    c.reset();
}

TEST(ParamTable, AssignEqualsAndOuterBraces) {
    const wchar_t* t = L"a<=b c==d e>=f g=h";
    // The equals signs inside "<=", "==" and ">=" are passed over; the one after g stands at
    // offset 16.
    EXPECT_EQ(FindAssignEquals(t), t + 16);
    std::wstring s = L"{a*{b}}";
    StripOuterBraces(s);
    EXPECT_EQ(s, L"a*(b)");
    // The first and last characters are braces but do not belong to one pair. Removing them would
    // leave "a}+{b", so both pairs become parentheses instead.
    s = L"{a}+{b}";
    StripOuterBraces(s);
    EXPECT_EQ(s, L"(a)+(b)");
}

} // namespace
