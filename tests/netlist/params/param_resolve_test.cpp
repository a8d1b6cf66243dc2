// Resolution of the parameter table: forward references, functions that read
// parameters, and parameters that never resolve.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/params/param_collect.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct ParamResolve : NetlistFixture {
    std::vector<ParamTableElement> table;
    // Both lists are reset before a test resolves the table, so everything resolution needs has to
    // be in the entries by then. A second Collect may use the same names again, as
    // UnresolvedParameters does with a and b, because collection starts the table afresh.
    void Collect(const std::vector<std::wstring>& paramCards,
                 const std::vector<std::wstring>& funcCards = {}) {
        CardList p = MakeDeck(paramCards);
        CardList f = funcCards.empty() ? CardList() : MakeDeck(funcCards);
        CollectParams(table, g, p, f);
        p.reset();
        f.reset();
    }
    const ParamTableElement& Entry(const wchar_t* name) {
        for (const ParamTableElement& e : table)
            if (e.name == name) return e;
        // A reference has to be returned, so a missing name throws, which makes the test fail.
        throw std::runtime_error("no entry");
    }
};

TEST_F(ParamResolve, ForwardReferences) {
    Collect({L".param a={b*2} b=3"});
    ResolveParams(g, table);
    EXPECT_DOUBLE_EQ(Entry(L"a").value, 6.0);
    EXPECT_DOUBLE_EQ(Entry(L"b").value, 3.0);
    // An emptied expression marks an entry as resolved; from then on its value counts.
    EXPECT_TRUE(Entry(L"a").expression.empty());
}

TEST_F(ParamResolve, FunctionsReadParameters) {
    std::vector<std::wstring> cards;
    // Each parameter needs the one defined after it, so the chain resolves from its far end: p50 =
    // f(1.5) = 1.5*2 = 3, and fifty additions of 1 make p0 = 53. The body of f reads scale, which
    // is not one of its arguments.
    for (int i = 0; i < 50; ++i)
        cards.push_back(L".param p" + std::to_wstring(i) + L"={p" + std::to_wstring(i + 1) + L"+1}");
    cards.push_back(L".param p50={f(k)}");
    cards.push_back(L".param k=1.5 scale=2");
    Collect(cards, {L".func f(x) {x*scale}"});
    ResolveParams(g, table);
    EXPECT_DOUBLE_EQ(Entry(L"p50").value, 3.0);
    EXPECT_DOUBLE_EQ(Entry(L"p0").value, 53.0);
    // Functions are left out because they are not reduced to a value.
    for (const ParamTableElement& e : table) {
        if (!e.isFunction) {
            EXPECT_TRUE(e.expression.empty()) << WideToUtf8(e.name);
        }
    }
}

TEST_F(ParamResolve, UnresolvedParameters) {
    // The default front end answers no: the first warning stops the run, with the
    // warning as its reason.
    Collect({L".param a=b", L".param b=a"});
    try {
        ResolveParams(g, table);
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Can't resolve .param a=b");
    }
    EXPECT_EQ(LogText(), L"WARNING: Can't resolve .param a=b\n");

    AnswerYes yes;
    SetCallBacks(g, &yes);
    // a and b wait for each other even though c is known, and d names nothing that exists, which
    // makes three questions. Answering yes lets the run go on with c resolved and d's expression
    // kept.
    Collect({L".param a=b c=1", L".param b={a+c} d={nosuch*2}"});
    ResolveParams(g, table);
    EXPECT_EQ(yes.asked, 3);
    EXPECT_DOUBLE_EQ(Entry(L"c").value, 1.0);
    EXPECT_EQ(Entry(L"d").expression, L"nosuch*2");
    // The handler is local to this test while g belongs to the fixture, so the pointer is taken
    // out before the handler goes out of scope.
    SetCallBacks(g, nullptr);
}

TEST_F(ParamResolve, CancelStopsQuietly) {
    Collect({L".param a=b", L".param b=a"});
    // The same pair of cards raises an error in UnresolvedParameters. With the cancel flag set,
    // resolution returns with no question, log line or exception.
    g.cancelRequested = 1;
    ResolveParams(g, table);
    EXPECT_EQ(LogText(), L"");
}

} // namespace
