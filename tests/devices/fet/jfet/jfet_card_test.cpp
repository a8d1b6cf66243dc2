// The J card through the flat-deck pass: nodes and leg labels, the bare area
// number, the shared default model "J", and the card's errors.
#include "tests/devices/fet/jfet/jfet_test_deck.h"
#include "tests/support/device_card_checks.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::B80;
using test_support::JfetDeck;

// Each card ends one field later than the one before, so the message must name the first field
// absent, in the order drain, gate, source, model.
TEST(JfetCard, MissingFieldsStopTheParse) {
    test_support::ExpectCardErrors<JfetDeck<B64>>({
        {L"j1", L"Missing Drain node for J1"},
        {L"j1 d", L"Missing Gate node for J1"},
        {L"j1 d g", L"Missing Source node for J1"},
        {L"j1 d g s", L"Missing model value for J1"},
    });
}

// The two cards differ only in their model, so the npn type of qn alone decides the refusal of j1.
TEST(JfetCard, ModelOfAnotherDeviceMakesNoInstance) {
    JfetDeck<B64> d;
    test_support::ExpectOtherDevicesModelRefused(
        d, {L"t", L".model qn npn", L".model jn njf", L"j1 d g 0 qn", L"j2 d g 0 jn", L".end"}, L"j1", L"j2",
        L"incorrect model type");
}

TEST(JfetCard, NodesLabelsAreaAndParameters) {
    JfetDeck<B80> d;
    // The guillemets attach leg label D1 to node d without becoming part of the node's name.
    d.Parse({L"t", L".model jn njf", L"j1 d\u00abD1\u00bb g gnd jn 2.5 m=3 off temp=50 ic=1,2",
             L"j2 d g 0 jn area=2.5", L".end"});
    JFETinstance<B80>* j1 = d.Jfet(L"j1");
    JFETinstance<B80>* j2 = d.Jfet(L"j2");
    ASSERT_TRUE(j1 && j2);
    EXPECT_EQ(j1->DrainNode(), d.NodeNumber(L"d"));
    EXPECT_EQ(j1->GateNode(), d.NodeNumber(L"g"));
    EXPECT_EQ(j1->SourceNode(), 0);
    EXPECT_EQ(j1->Leg(1), L"D1");
    EXPECT_EQ(j1->area, 2.5L); // the bare number is the area ...
    EXPECT_EQ(j2->area, 2.5L); // ... as area= is
    EXPECT_EQ(j1->m, 3.0L);
    EXPECT_TRUE(j1->Off());
    EXPECT_EQ(j1->icVds, 1.0L);
    EXPECT_EQ(j1->icVgs, 2.0L);
    // The card gives Celsius and the instance keeps kelvin: 50 + 273.15 = 323.15, which binary
    // cannot hold exactly, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(j1->temp), 323.15, 1e-12);
    const std::uint32_t all = kJfetOff | kJfetAreaGiven | kJfetIcVdsGiven | kJfetIcVgsGiven | kJfetTempGiven | kJfetMGiven;
    // Comparing the whole word also catches a stray flag; ic=1,2 must set both initial-condition
    // bits.
    EXPECT_EQ(j1->flags, all);
    EXPECT_EQ(j2->flags, std::uint32_t{kJfetAreaGiven});
    EXPECT_EQ(d.ModelOf(L"j1").name, L"jn");
}

// The undefined names differ, so sharing cannot come from the cards naming the same model.
TEST(JfetCard, UndefinedModelsShareTheDefaultModelJ) {
    JfetDeck<B64> d;
    test_support::ExpectSharedDefaultModel(d, {L"t", L"j1 d g 0 nosuch", L"j2 d g 0 other", L".end"}, L"j1",
                                           L"j2", L"J");
}

} // namespace
} // namespace tarvex
