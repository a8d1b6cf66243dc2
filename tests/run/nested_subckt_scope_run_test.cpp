// A subcircuit defined inside another, run end to end: its instance's brace
// values are those of the enclosing instance, whether the nested definition
// stands inside the enclosing one or beside it at the top level.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class NestedSubcktScopeRun : public DeckRunFixture {};

// 1 V across 3*foo: 15 kOhm with the enclosing default foo=5k, 3 kOhm where the
// enclosing instance sets foo=1k.
TEST_F(NestedSubcktScopeRun, NestedInstanceGetsThreeTimesTheEnclosingValue) {
    constexpr const char* kInner = ".subckt sub n1 n2 foo=10k\nr1 n1 n2 {foo}\n.ends sub\n";
    for (const bool nested : {true, false}) {
        const std::string deck = std::string("scope\n") + (nested ? "" : kInner) +
                                 ".subckt sub1 n1 n2 foo=5k\n" + (nested ? kInner : "") +
                                 "x1 n1 n2 sub foo={3*foo}\n.ends sub1\n"
                                 "v1 a 0 1\nx1 a 0 sub1\nv2 b 0 1\nx2 b 0 sub1 foo=1k\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"I(V1)", L"I(V2)"});
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], -1 / 15e3, 1e-6 / 15e3) << nested;
        EXPECT_NEAR(v[1], -1 / 3e3, 1e-6 / 3e3) << nested;
        EXPECT_THAT(LogText(), Not(HasSubstr(L"Can't resolve"))) << nested;
    }
}

} // namespace
