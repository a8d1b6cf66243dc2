// The D card through the flat-deck pass: nodes and leg labels, the bare area
// number, the shared default model "D", and the card's errors.
#include "tests/devices/bipolar/dio/dio_test_deck.h"
#include "tests/support/device_card_checks.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::B80;
using test_support::DiodeDeck;

TEST(DioCard, MissingFieldsStopTheParse) {
    test_support::ExpectCardErrors<DiodeDeck<B64>>({
        {L"d1", L"Missing Anode node for D1"},
        {L"d1 a", L"Missing Cathode node for D1"},
        {L"d1 a b", L"Missing model value for D1"},
    });
}

TEST(DioCard, ModelOfAnotherDeviceIsACardError) {
    DiodeDeck<B64> d;
    test_support::ExpectOtherDevicesModelRefused(
        d, {L"t", L".model qn npn", L".model dx d", L"d1 a 0 qn", L"d2 a 0 dx", L".end"}, L"d1", L"d2",
        L"Incorrect model type: qn(2) for a Diode");
    EXPECT_NE(d.NodeNumber(L"a"), 0u); // the nodes read before the model stay
}

TEST(DioCard, NodesLabelsAndParameters) {
    DiodeDeck<B80> d;
    d.Parse({L"t", L".model dx d", L"d1 a\u00abA1\u00bb gnd dx 2.5 m=3 off", L"d2 a 0 dx area=2.5", L".end"});
    DIOinstance<B80>* d1 = d.Diode(L"d1");
    DIOinstance<B80>* d2 = d.Diode(L"d2");
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(static_cast<std::uint32_t>(d1->PosNode()), d.NodeNumber(L"a"));
    EXPECT_EQ(d1->NegNode(), 0);
    EXPECT_EQ(d1->Leg(1), L"A1");
    EXPECT_EQ(d1->area, 2.5L); // the bare number is the area ...
    EXPECT_EQ(d2->area, 2.5L); // ... as area= is
    EXPECT_EQ(d1->flags & (kDioAreaGiven | kDioMGivenFlag | kDioOff), kDioAreaGiven | kDioMGivenFlag | kDioOff);
    EXPECT_EQ(d1->m, 3.0L);
    EXPECT_EQ(d.ModelOf(L"d1").name, L"dx");
}

TEST(DioCard, UndefinedModelsShareTheDefaultModelD) {
    DiodeDeck<B64> d;
    test_support::ExpectSharedDefaultModel(d, {L"t", L"d1 a 0 nosuch", L"d2 b 0 other", L".end"}, L"d1",
                                           L"d2", L"D");
}

} // namespace
} // namespace tarvex
