// A subcircuit defined inside another, run end to end: its instance's brace
// values are those of the enclosing instance, whether the nested definition
// stands inside the enclosing one or beside it at the top level; and it may
// call a subcircuit defined at the top level.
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

// Definitions of the deck called from a nested definition, with a value taken
// from the enclosing instance or without, and beside a nested instance that
// takes one: 1 V across 1k; across 15k and 1k; across 3k and 1k.
TEST_F(NestedSubcktScopeRun, NestedDefinitionCallsADefinitionOfTheDeck) {
    const std::vector<double> v = OperatingPoint(
        "deck's own\n"
        ".subckt myres n1 n2 r=1\nr1 n1 n2 {r}\n.ends myres\n"
        ".subckt fixed p q\n.subckt inner x y\nxr x y myres r=1k\n.ends inner\n"
        "xi p q inner\n.ends fixed\n"
        ".subckt sub1 n1 n2 foo=5k\n.subckt sub n1 n2 foo=10k\nxr n1 n2 myres r={foo}\n.ends sub\n"
        "x1 n1 n2 sub foo={3*foo}\nx2 n1 n2 myres r=1k\n.ends sub1\n"
        "v0 c 0 1\nx0 c 0 fixed\nv1 a 0 1\nx1 a 0 sub1\nv2 b 0 1\nx2 b 0 sub1 foo=1k\n.op\n.end\n",
        {L"I(V0)", L"I(V1)", L"I(V2)"});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], -1 / 1e3, 1e-9);
    EXPECT_NEAR(v[1], -(1 / 15e3 + 1 / 1e3), 1e-9);
    EXPECT_NEAR(v[2], -(1 / 3e3 + 1 / 1e3), 1e-9);
}

} // namespace
