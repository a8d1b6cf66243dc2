// C cards through the flat-deck pass (values, the x<n> multiplier, models,
// parameters and the card's errors), the charge-expression test on the text
// after the nodes, and operating points of decks with capacitors run end to end.
#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/run/run_reset.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/card_fixture.h"
#include "tests/support/card_list.h"
#include "tests/support/op_deck_fixture.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>
#include <map>

using namespace tarvex;
using tarvex::test_support::OpDeckFixture;
using tarvex::test_support::DeckRunFixture;
using tarvex::test_support::LoggedState;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::RaisedBy;
using tarvex::test_support::WithOpAnalysis;

namespace {

using B64 = solver_traits::Binary64T;

// Narrows the general card fixture to the capacitor device type, so a test names just the
// instance. C() gives the instance as Binary64, the one number type these card tests use.
struct CapCards : tarvex::test_support::CardFixture {
    bool Has(const wchar_t* name) { return CardFixture::Has(name, kCapacitorDeviceType); }
    CAPinstance<B64>& C(const wchar_t* name) { return Get<CAPinstance<B64>>(name, kCapacitorDeviceType); }
};

} // namespace

TEST_F(CapCards, ValuesParametersAndMultiplier) {
    // One deck holds all the cards, and the parts are told apart by name. c5 has no value of its
    // own and names the model cm instead.
    Parse({L"t", L"c1 a 0 1u ic=2 rser=0.1 lser=1n rpar=1meg cpar=1p temp=127", L"c2 a b 10p x3",
           L"c3 a b 1p 2p", L"c4 a b 1n rlshunt=0 noiseless", L".model cm c cj=1e-3 tc1=1e-3",
           L"c5 b 0 cm w=10u l=10u", L".end"});
    const CAPinstance<B64>& c1 = C(L"c1");
    EXPECT_DOUBLE_EQ(c1.nominal, 1e-6);
    EXPECT_TRUE(c1.capacitanceGiven);
    EXPECT_TRUE(c1.IcGiven());
    EXPECT_EQ(c1.ic, 2);
    EXPECT_DOUBLE_EQ(c1.rser, 0.1);
    EXPECT_DOUBLE_EQ(c1.lser, 1e-9);
    EXPECT_DOUBLE_EQ(c1.rpar, 1e6);
    EXPECT_DOUBLE_EQ(c1.cpar, 1e-12);
    // The card gives 127 in Celsius and the instance keeps kelvin: 127 + 273.15 = 400.15.
    EXPECT_DOUBLE_EQ(c1.temperature, 400.15);
    EXPECT_EQ(C(L"c2").m, 3);
    EXPECT_TRUE(C(L"c2").mGiven);
    EXPECT_DOUBLE_EQ(C(L"c3").nominal, 2e-12); // the second bare number wins
    // A zero rlshunt counts as not given, so the flag stays false although the card names the
    // parameter.
    EXPECT_FALSE(C(L"c4").rlshuntGiven);
    EXPECT_TRUE(C(L"c4").noiseless);
    const CAPinstance<B64>& c5 = C(L"c5");
    // Parsing leaves the value open; the set-up works it out later from the model and the size,
    // here 1e-3 * 10u * 10u = 1e-13 F.
    EXPECT_FALSE(c5.capacitanceGiven);
    // The cast holds because c5's owner is cm, a model of type c.
    const auto& model = static_cast<const CAPmodel<B64>&>(*CircuitDevices(Circuit()).ModelAt(c5.owner));
    EXPECT_EQ(model.cj, 1e-3);
    EXPECT_EQ(model.tc1, 1e-3);
    EXPECT_EQ(MessageOfCardStarting(L"c1 "), L"");
}

TEST_F(CapCards, Errors) {
    EXPECT_EQ(ErrorOf({L"t", L"cload a 0", L".end"}), L"Cload: Missing capacitance value.");
    EXPECT_EQ(ErrorOf({L"t", L"c1 a 0 q=2*gain", L".end"}), L"c1:  -- Syntax Error --\nUnknown symbol: gain");
}

TEST_F(CapCards, ModelOfAnotherTypeMakesNoInstance) {
    // The two faults end differently: a model of the wrong type leaves c1 without an instance,
    // while an unknown parameter on c3 is reported on its card and the capacitor keeps its 1p.
    Parse({L"t", L".model rm res rsh=1", L"c1 a 0 rm", L"c3 a 0 1p bogus=3", L".end"});
    EXPECT_FALSE(Has(L"c1"));
    EXPECT_THAT(MessageOfCardStarting(L"c1 "), ::testing::HasSubstr(L"incorrect model type"));
    EXPECT_DOUBLE_EQ(C(L"c3").nominal, 1e-12);
    EXPECT_EQ(MessageOfCardStarting(L"c3 "), L" Unknown parameter \"bogus\"\n");
}

// Flag words and words with their values may stand before q, with or without an equals sign. A
// bare number before q, or ic without a value, makes the answer false.
TEST(CapacitorParamName, FindsTheChargeThroughTableWords) {
    struct Case {
        const wchar_t* text;
        bool charge;
    };
    for (const Case k : {Case{L"q=v(a)*1p", true}, Case{L"rser=1 q = x*1p", true},
                         Case{L"noiseless q=1", true}, Case{L"\trser\t1\tq=1", true}, Case{L"1p", false},
                         Case{L"rser=1", false}, Case{L"1p q=1", false}, Case{L"", false},
                         Case{L"noiseless ic q=1", false}})
        EXPECT_EQ(CapacitorParamName(k.text), k.charge) << std::string(k.text, k.text + std::wcslen(k.text));
}

namespace {

class CapacitorDeck : public OpDeckFixture {};

} // namespace

TEST_F(CapacitorDeck, OperatingPointLeavesTheCapacitorOpen) {
    // With both capacitors open, r1 and r2 halve the 5 V, and r3 alone ties mid to ground. ASSERT
    // stops the test before voltages of a failed run are read.
    ASSERT_EQ(RunOp("rc\nv1 in 0 5\nr1 in out 1k\nr2 out 0 1k\nc1 out 0 1u\nc2 in mid 1u\nr3 mid 0 1k\n.op\n.end\n"),
              0)
        << common.errorText;
    EXPECT_NEAR(volts[L"out"], 2.5, 1e-9);
    EXPECT_NEAR(volts[L"mid"], 0.0, 1e-9);
}

TEST_F(CapacitorDeck, InitialConditionHoldsTheNode) {
    ASSERT_EQ(RunOp("rc\nv1 in 0 5\nr1 in out 1k\nc1 out 0 1u ic=1\n.op\n.end\n"), 0) << common.errorText;
    // 5 V through 1k against 1 V behind 1 milliohm.
    EXPECT_NEAR(volts[L"out"], (5.0 / 1000 + 1.0 * 1000) / (1.0 / 1000 + 1000), 1e-9);
}
