// The JFET's clear-off function and initial conditions: only live instances
// are visited; clear-off reports true once for instances that were off;
// initial conditions come from the initial-condition solution unless given.
#include "tests/devices/fet/jfet/jfet_test_deck.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::JfetDeck;

TEST(JfetFrame, ClearOffReportsOnce) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf", L"j1 d g s jn off", L"j2 d g s jn", L".end"});
    d.Setup();
    EXPECT_TRUE(JFETclearOff(d.Ckt()));
    EXPECT_FALSE(d.Jfet(L"j1")->Off());
    EXPECT_FALSE(JFETclearOff(d.Ckt()));
}

TEST(JfetFrame, ClearOffSkipsRemovedInstances) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf", L"j1 d g s jn off", L".end"});
    d.Setup();
    d.Jfet(L"j1")->owner = kRemovedOwner;
    EXPECT_FALSE(JFETclearOff(d.Ckt()));
}

TEST(JfetFrame, InitialConditionsFromTheSolutionUnlessGiven) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf", L"j1 d g s jn", L"j2 d g s jn ic=7", L".end"});
    d.SetupAndTemp();
    d.Vectors();
    auto& rhs = d.Ckt()->rhs;
    rhs[static_cast<std::size_t>(d.NodeNumber(L"d"))] = 5;
    rhs[static_cast<std::size_t>(d.NodeNumber(L"g"))] = -1;
    rhs[static_cast<std::size_t>(d.NodeNumber(L"s"))] = 0.5;
    JFETsetic(d.Ckt());
    EXPECT_EQ(d.Jfet(L"j1")->icVds, 4.5);
    EXPECT_EQ(d.Jfet(L"j1")->icVgs, -1.5);
    EXPECT_EQ(d.Jfet(L"j2")->icVds, 7.0); // given: kept
    EXPECT_EQ(d.Jfet(L"j2")->icVgs, -1.5);
}

} // namespace
} // namespace tarvex
