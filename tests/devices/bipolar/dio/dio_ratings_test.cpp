// The diodes' rating check against the first power leg's statistics of a plot.
#include "tests/devices/bipolar/dio/dio_test_deck.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::DiodeDeck;

struct Leg {
    double minimumVoltage;
    double averageCurrent;
};

std::vector<std::pair<std::wstring, std::wstring>> Warnings(const wchar_t* model, Leg leg, bool zener = false) {
    DiodeDeck<B64> d;
    d.Parse({L"t", model, L"d1 a 0 dr", L".end"});
    if (zener) d.ModelOf(L"d1").kind = kDioKindZener;
    PowerLegStats& stats = d.Diode(L"d1")->powerStats.Writable().legStats[0];
    stats.voltageResult.minimum = leg.minimumVoltage;
    stats.currentResult.integral = leg.averageCurrent;
    DIOratingsCheck(d.Ckt());
    return d.g.ratingWarnings;
}

TEST(DioRatings, ReverseVoltageAboveEightyPercentOfVpk) {
    const auto w = Warnings(L".model dr d(vpk=100)", {-85, 0});
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].first, L"d1");
    EXPECT_EQ(w[0].second, L"Reverse Voltage is 85% of 100V");
    EXPECT_TRUE(Warnings(L".model dr d(vpk=100)", {-80, 0}).empty()); // the test is strict
    EXPECT_TRUE(Warnings(L".model dr d(vpk=100 type=zener)", {-85, 0}).empty()); // zeners work in breakdown
    EXPECT_TRUE(Warnings(L".model dr d", {-1000, 0}).empty());            // no rating, no test
}

TEST(DioRatings, AverageCurrentFromEightyPercentOfIave) {
    const auto w = Warnings(L".model dr d(iave=2.5)", {0, 2.1});
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].second, L"Average Current is 84% of 2.5A");
    EXPECT_TRUE(Warnings(L".model dr d(iave=2.5)", {0, 1.99}).empty());
    const auto both = Warnings(L".model dr d(vpk=50 iave=1)", {-60, 3}, true);
    ASSERT_EQ(both.size(), 1u); // a zener still has its current rating
    EXPECT_EQ(both[0].second, L"Average Current is 300% of 1A");
}

} // namespace
} // namespace tarvex
