// C cards with a charge expression: they become charge-expression capacitors under
// the default model "!NLC" and read `q` as an expression, which stops in the
// expression compiler of this build; C cards without one stay capacitors.
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>

using namespace tarvex;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::RaisedBy;
using tarvex::test_support::TestState;

namespace {

using B64 = solver_traits::Binary64T;

constexpr const wchar_t* kCompiled = L"(no error)"; // the charge expression compiles

struct NlcCards : ::testing::Test {
    // Reset as at the start of a run, with a log that can be read back.
    TestState<B64> s;

    std::wstring ErrorOf(std::initializer_list<const wchar_t*> lines) {
        return RaisedBy(
            [&] { ParseFlatDeck<B64>(s.g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L""); });
    }
    bool Has(const wchar_t* name, std::int32_t type) {
        CircuitDeck<B64>* deck = s.g.circuitDeck.get();
        if (deck == nullptr || deck->circuit == nullptr) return false;
        return CircuitDevices(deck->circuit).FindInstance(name, std::wcslen(name), type) != kNoInstance;
    }
};

} // namespace

TEST_F(NlcCards, ChargeCardsReachTheExpressionCompiler) {
    for (const wchar_t* card : {L"c1 a 0 q=2*x", L"c1 a 0 q = 1p*v(a)", L"c1 a 0 noiseless q=x*1p"}) {
        EXPECT_EQ(ErrorOf({L"t", card, L".end"}), kCompiled) << std::wcslen(card);
        EXPECT_TRUE(Has(L"c1", kNLCDeviceType));
        EXPECT_FALSE(Has(L"c1", kCapacitorDeviceType));
    }
}

TEST_F(NlcCards, CapacitorParametersBeforeTheChargeGiveTheirNotice) {
    s.TakeLog();
    EXPECT_EQ(ErrorOf({L"t", L"c1 a 0 rser=1 q=x*1p", L".end"}), kCompiled);
    EXPECT_THAT(s.LogText(), ::testing::HasSubstr(L"Ignoring Rser for arbitrary capacitance device.\n"));
}

TEST_F(NlcCards, CardsWithoutChargeStayCapacitors) {
    EXPECT_EQ(ErrorOf({L"t", L"c1 a 0 1p rser=1", L"c2 a 0 10p x2", L".end"}), L"(no error)");
    EXPECT_TRUE(Has(L"c1", kCapacitorDeviceType));
    EXPECT_TRUE(Has(L"c2", kCapacitorDeviceType));
    EXPECT_FALSE(Has(L"c1", kNLCDeviceType));
    EXPECT_EQ(ErrorOf({L"t", L"cload a 0", L".end"}), L"Cload: Missing capacitance value.");
}
