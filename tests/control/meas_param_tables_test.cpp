// The .param tables kept per pass for the measurements: a copy of the pass's
// resolved table and its temperature as one more entry.
#include "engine/control/meas_param_tables.h"
#include "engine/netlist/params/param_collect.h"
#include "tests/support/card_list.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct MeasParamTables : StateFixture<B64> {
    std::vector<ParamTableElement> table;
    void Collect(const std::vector<std::wstring>& paramCards) {
        CardList cards = MakeDeck(paramCards);
        CollectParams(table, g, cards, nullptr);
    }
};

TEST_F(MeasParamTables, EachPassKeepsItsValuesAndTemperature) {
    Collect({L".param a=1 b=2"});
    ResolveParams(g, table);
    ParamTableWithTemp(table, g, 27.0);
    table[0].value = 5;
    ParamTableWithTemp(table, g, -40.0);
    ASSERT_EQ(g.measParamTables.size(), 2u);
    for (const auto& t : g.measParamTables) {
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[2].name, L"temp");
        EXPECT_TRUE(t[2].expression.empty());
        EXPECT_EQ(t[2].isFunction, 0);
    }
    EXPECT_EQ(g.measParamTables[0][0].value, 1.0);
    EXPECT_EQ(g.measParamTables[1][0].value, 5.0);
    EXPECT_EQ(g.measParamTables[0][2].value, 27.0);
    EXPECT_EQ(g.measParamTables[1][2].value, -40.0);
}

} // namespace
