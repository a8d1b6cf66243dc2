// The Q card through the flat-deck pass: the fourth word as model or substrate
// node, the bare area number, the shared default model "Q", and the card's errors.
#include "tests/devices/bipolar/bjt/bjt_test_deck.h"
#include "tests/support/device_card_checks.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::B80;
using test_support::BjtDeck;

TEST(BjtCard, MissingFieldsStopTheParse) {
    test_support::ExpectCardErrors<BjtDeck<B64>>({
        {L"q1", L"Missing Collector node for Q1"},
        {L"q1 c", L"Missing Base node for Q1"},
        {L"q1 c b", L"Missing Emitter node for Q1"},
        {L"q1 c b e", L"Missing model value for Q1"},
        {L"q1 c b e s", L"Missing model value for Q1"}, // s names no model: the substrate node
    });
}

TEST(BjtCard, ModelOfAnotherDeviceIsACardError) {
    BjtDeck<B64> d;
    test_support::ExpectOtherDevicesModelRefused(
        d, {L"t", L".model dx d", L".model qn npn", L"q1 c b e dx", L"q2 c b e qn", L".end"}, L"q1", L"q2",
        L"Incorrect model type: dx(21) for a Bipolar Transistor");
}

TEST(BjtCard, FourthWordIsTheModelUnlessBracketed) {
    BjtDeck<B80> d;
    d.Parse({L"t", L".model qn npn", L"q1 c b e qn", L"q2 c b e s qn 2.5", L"q3 c b e [qn] qn area=3 m=2 off",
             L"r1 qn 0 1", L".end"});
    BJTinstance<B80>* q1 = d.Q(L"q1");
    BJTinstance<B80>* q2 = d.Q(L"q2");
    BJTinstance<B80>* q3 = d.Q(L"q3");
    ASSERT_TRUE(q1 && q2 && q3);
    EXPECT_EQ(q1->colNode, d.Node(L"c"));
    EXPECT_EQ(q1->baseNode, d.Node(L"b"));
    EXPECT_EQ(q1->emitNode, d.Node(L"e"));
    EXPECT_EQ(q1->substNode, 0); // ground when the card names no substrate
    EXPECT_EQ(q2->substNode, d.Node(L"s"));
    EXPECT_EQ(q3->substNode, d.Node(L"qn"));
    EXPECT_NE(q3->substNode, 0);
    EXPECT_EQ(q2->area, 2.5L); // the bare number is the area ...
    EXPECT_EQ(q3->area, 3.0L); // ... as area= is
    EXPECT_TRUE(q2->Has(kBjtAreaGivenFlag));
    EXPECT_EQ(q3->m, 2.0L);
    EXPECT_TRUE(q3->Off());
    EXPECT_EQ(d.ModelOf(L"q3").name, L"qn");
}

TEST(BjtCard, UndefinedModelsShareTheDefaultModelQ) {
    BjtDeck<B64> d;
    test_support::ExpectSharedDefaultModel(d, {L"t", L"q1 c b e s nosuch", L"q2 c b e s other", L".end"},
                                           L"q1", L"q2", L"Q");
}

TEST(BjtCard, MextramLevelsMakeMextramInstances) {
    BjtDeck<B64> d;
    d.Parse({L"t", L".model qa npn level=504", L".model qb pnp level=2", L".model qc npn level=6",
             L"q1 c b e qa", L"q2 c b e s qb area=2", L"q3 c b e qc", L".end"});
    for (const wchar_t* name : {L"q1", L"q2", L"q3"})
        EXPECT_NE(d.Store().FindInstance(name, 2, kMex504Type), kNoInstance) << name;
    EXPECT_EQ(d.Store().ModelCount(kMex504Type), 3u);
    EXPECT_EQ(d.Store().ModelCount(kBjtType), 0u);
}

TEST(BjtCard, ModelLevelNotices) {
    BjtDeck<B64> d;
    d.Parse({L"t", L".model qv npn(level=4)", L".model qx npn(level=7)", L"q1 c b e qx", L".end"});
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(L"Model qv: Using VBIC99(level 9) for VBIC95(level 4)\n"), std::wstring::npos)
        << std::string(log.begin(), log.end());
    EXPECT_NE(log.find(L"Ignoring Unknown BJT level: 7\n"), std::wstring::npos);
    ASSERT_NE(d.Q(L"q1"), nullptr); // an unknown level is the Gummel-Poon transistor
}

} // namespace
} // namespace tarvex
