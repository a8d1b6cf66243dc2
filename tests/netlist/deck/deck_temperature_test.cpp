// The temperature of a pass that no .step value sets.
#include "tests/support/card_list.h"

#include "engine/netlist/deck/step_deck_rewrite.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct TemperatureCase {
    std::vector<std::wstring> cards;
    double expected;
};

class DeckTemperatureTest : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(DeckTemperatureTest, FirstCardThatGivesOneWins) {
    CardList deck = MakeDeck(GetParam().cards);
    EXPECT_DOUBLE_EQ(DeckTemperature(deck), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DeckTemperatureTest,
    ::testing::Values(TemperatureCase{{L"t", L"r1 a 0 1k"}, 27.0},
                      TemperatureCase{{L"t", L".option temp=50"}, 50.0},
                      TemperatureCase{{L"t", L".temp {-5}"}, -5.0},
                      TemperatureCase{{L"t", L".temp \x2212" L"7"}, -7.0},
                      TemperatureCase{{L"t", L".options tnom=20 temp=35"}, 35.0},
                      // "tempo" holds "temp": the value after that word counts.
                      TemperatureCase{{L"t", L".options tempo=12"}, 12.0},
                      // An option card without a temperature value is passed over.
                      TemperatureCase{{L"t", L".options temp=abc", L".temp 80"}, 80.0},
                      TemperatureCase{{L"t", L".options reltol=1e-4", L"  .temp 40", L".temp 60"}, 40.0},
                      // The title is never read, and cards that are not dot cards are skipped.
                      TemperatureCase{{L".temp 99", L"temp 5"}, 27.0}));

} // namespace
