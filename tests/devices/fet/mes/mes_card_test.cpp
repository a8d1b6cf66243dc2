// The Z card through the flat-deck pass: nodes and leg labels, the bare area
// number and the instance keywords, the shared default model "Z" (its lookup
// message stays on the card), an IGBT model whose card makes an IGBT instance
// with its bare area, and the card's errors.
#include "tests/devices/fet/mes/mes_test_deck.h"
#include "tests/support/device_card_checks.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::B80;
using test_support::MesDeck;

TEST(MesCard, MissingFieldsStopTheParse) {
    test_support::ExpectCardErrors<MesDeck<B64>>(
        {
            {L"z1", L"Missing Drain node for Z1"},
            {L"z1 d", L"Missing Gate node for Z1"},
            {L"z1 d g", L"Missing Source node for Z1"},
            {L"z1 d g s", L"Missing model value for Z1"},
        },
        [](MesDeck<B64>& d) { EXPECT_EQ(d.Z(L"z1"), nullptr); });
}

TEST(MesCard, NodesLabelsAreaAndKeywords) {
    MesDeck<B80> d;
    d.Parse({L"t", L".model zm nmf", L"z1 d\u00abD1\u00bb g gnd zm 2.5 m=3 off icvds=1.5 icvgs=-0.5",
             L"z2 d g 0 zm area=4", L".end"});
    MESinstance<B80>* z1 = d.Z(L"z1");
    MESinstance<B80>* z2 = d.Z(L"z2");
    ASSERT_TRUE(z1 && z2);
    EXPECT_EQ(z1->drainNode, d.Node(L"d"));
    EXPECT_EQ(z1->gateNode, d.Node(L"g"));
    EXPECT_EQ(z1->sourceNode, 0);
    EXPECT_EQ(z1->Leg(1), L"D1");
    EXPECT_EQ(z1->area, 2.5L); // the bare number is the area ...
    EXPECT_EQ(z2->area, 4.0L); // ... as area= is
    EXPECT_EQ(z1->m, 3.0L);
    EXPECT_EQ(z1->icVDS, 1.5L);
    EXPECT_EQ(z1->icVGS, -0.5L);
    EXPECT_NE(z1->off, 0);
    EXPECT_EQ(z2->off, 0);
    EXPECT_EQ(unsigned{z1->given}, unsigned{kMesAreaGiven | kMesIcVdsGiven | kMesIcVgsGiven | kMesMGiven});
    EXPECT_EQ(unsigned{z2->given}, unsigned{kMesAreaGiven});
    EXPECT_EQ(d.ModelOf(L"z1").name, L"zm");
}

TEST(MesCard, UnknownKeywordIsReportedAndTheElementStays) {
    MesDeck<B64> d;
    d.Parse({L"t", L".model zm nmf", L"z1 d g 0 zm ic=1", L".end"});
    EXPECT_NE(d.Z(L"z1"), nullptr);
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(L"Unknown parameter \"ic\""), std::wstring::npos) << std::string(log.begin(), log.end());
}

// Undefined models: the elements share one MESFET model "Z", the bare number is
// the area, and the lookup's message is the card's.
TEST(MesCard, UndefinedModelsShareTheDefaultModelZ) {
    MesDeck<B64> d;
    ASSERT_NO_FATAL_FAILURE(test_support::ExpectSharedDefaultModel(
        d, {L"t", L"z1 d g 0 nosuch 2", L"z2 d g 0 other", L".end"}, L"z1", L"z2", L"Z"));
    EXPECT_EQ(d.Z(L"z1")->area, 2.0);
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(L"Unable to find definition of model \"nosuch\""), std::wstring::npos)
        << std::string(log.begin(), log.end());
}

TEST(MesCard, IgbtModelMakesAnIgbtInstance) {
    MesDeck<B64> d;
    d.Parse({L"t", L".model ig nigbt", L"z1 c g e ig 2e-5", L".end"});
    EXPECT_EQ(d.Store().InstanceCount(kIgbtType, 0), 1u);
    EXPECT_EQ(d.Store().InstanceCount(kMesType, 0), 0u);
}

} // namespace
} // namespace tarvex
