// Level 1 set-up and its setters: model defaults, the shunt, the setters'
// refusals and flag rules, instance defaults from the model, internal nodes
// behind the series resistances, state slots and the m = 0 notice.
#include "engine/devices/registry/param_value_type.h"
#include "tests/devices/fet/mos1/mos1_test_deck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::Mos1Deck;
using test_support::Mos1NumberTypes;
using ::testing::HasSubstr;

// Checks what set-up leaves in the level 1 records, once for each number type in Mos1NumberTypes.
// Each test gets a fresh deck, parses a few cards into it and reads the model and instance records
// by name. The setter test stops after parsing and calls the parameter functions directly on those
// records; the others run Setup, or SetupAndTemp where a temperature result matters too. Node
// numbers, matrix pointers and state offsets are read only after set-up, which assigns them.
template <class T> class Mos1SetupTest : public ::testing::Test {
protected:
    Mos1Deck<T> deck;
};
TYPED_TEST_SUITE(Mos1SetupTest, Mos1NumberTypes);

TYPED_TEST(Mos1SetupTest, ModelDefaultsAndShunt) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    // sh and sh0 separate a real shunt from rds=0, while sh0 and pn carry both polarity words in
    // opposite order.
    d.Parse({L"t", L".model plain nmos(level=1)", L".model sh pmos(level=1 rds=1e6)",
             L".model sh0 nmos(level=1 rds=0 pmos nmos)", L".model pn nmos(level=1 nmos pmos)",
             L"m1 d g s b plain", L"m2 d g s b sh", L"m3 d g s b sh0", L"m4 d g s b pn", L".end"});
    d.Setup();
    const auto& m = d.ModelOf(L"m1");
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.is, R(1e-14));
    EXPECT_EQ(m.kp, R(2e-5));
    EXPECT_EQ(m.pb, R(0.8));
    EXPECT_EQ(m.mj, R(0.5));
    EXPECT_EQ(m.mjsw, R(0.5));
    EXPECT_EQ(m.fc, R(0.5));
    EXPECT_EQ(m.phi, R(0.6));
    EXPECT_EQ(m.k1, R(0.25));
    EXPECT_EQ(m.nlev, 2);
    EXPECT_EQ(m.gdsnoi, R(1));
    EXPECT_EQ(m.n, R(1));
    EXPECT_EQ(m.af, R(1));
    for (R v : {m.vto, m.gamma, m.lambda, m.ld, m.js, m.cj, m.cjsw, m.cgso, m.cgdo, m.cgbo, m.kf, m.gds0})
        EXPECT_EQ(v, R(0));
    EXPECT_EQ(d.ModelOf(L"m2").type, -1);
    // The shunt is stored as a conductance, 1 / 1e6 = 1e-6, and the tolerance leaves room for a
    // few rounding steps of a double.
    EXPECT_NEAR(static_cast<double>(d.ModelOf(L"m2").gds0), 1e-6, 1e-21);
    // rds=0 gives no shunt at all instead of an infinite reciprocal.
    EXPECT_EQ(d.ModelOf(L"m3").gds0, R(0));
    // The last polarity flag of a card holds.
    EXPECT_EQ(d.ModelOf(L"m3").type, 1);
    EXPECT_EQ(d.ModelOf(L"m4").type, -1);
}

TYPED_TEST(Mos1SetupTest, SettersRefuseWhatTheDeviceDoesNotHave) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1)", L"m1 d g s b nm", L".end"});
    auto& here = d.Mos(L"m1");
    auto& model = d.ModelOf(L"m1");
    auto& settings = d.g;
    // A list fills vds, vgs and vbs in that order; two entries set the first two and leave the
    // third with neither value nor flag.
    ParamVariant<TypeParam> list(std::vector<R>{R(1), R(2)});
    EXPECT_EQ(MOS1param<TypeParam>(settings, kMosParamIc, &list, &here), 0u);
    EXPECT_EQ(here.icVDS, R(1));
    EXPECT_EQ(here.icVGS, R(2));
    EXPECT_EQ(here.icVBS, R(0));
    EXPECT_TRUE(here.Has(kMosIcVdsGivenFlag));
    EXPECT_TRUE(here.Has(kMosIcVgsGivenFlag));
    EXPECT_FALSE(here.Has(kMosIcVbsGivenFlag));
    // Four entries or none are refused with 5, and a refused list must write nothing: icVBS would
    // be 3 if the long one were copied up to its third entry.
    ParamVariant<TypeParam> four(std::vector<R>{R(1), R(2), R(3), R(4)});
    ParamVariant<TypeParam> none(std::vector<R>{});
    EXPECT_EQ(MOS1param<TypeParam>(settings, kMosParamIc, &four, &here), 5u);
    EXPECT_EQ(MOS1param<TypeParam>(settings, kMosParamIc, &none, &here), 5u);
    EXPECT_EQ(here.icVBS, R(0));
    ParamVariant<TypeParam> zero(std::int64_t{0});
    EXPECT_EQ(MOS1param<TypeParam>(settings, kMosParamOff, &zero, &here), 0u);
    EXPECT_TRUE(here.Off()); // the flag's value does not matter
    // Temperatures come in as Celsius and are stored in kelvin: 27 + 273.15 = 300.15.
    ParamVariant<TypeParam> real(R(27));
    EXPECT_EQ(MOS1param<TypeParam>(settings, kMosParamTemp, &real, &here), 0u);
    EXPECT_NEAR(static_cast<double>(here.temp), 300.15, 1e-12);
    for (std::uint32_t id : {0u, 18u, 99u})
        EXPECT_EQ(MOS1param<TypeParam>(settings, id, &real, &here), 5u) << id;

    // Kept to show that ids answered with 0 can still leave the given flags untouched.
    const auto given = model.given;
    for (std::uint32_t id : {152u, 153u, 154u, 155u, 159u, 160u, 161u})
        EXPECT_EQ(MOS1mParam<TypeParam>(settings, id, &real, &model), 0u) << id;
    EXPECT_EQ(model.given, given); // accepted and ignored
    for (std::uint32_t id : {100u, 164u, 0u})
        EXPECT_EQ(MOS1mParam<TypeParam>(settings, id, &real, &model), 5u) << id;
    EXPECT_EQ(MOS1mParam<TypeParam>(settings, 130, &real, &model), 0u); // tnom in kelvin
    EXPECT_NEAR(static_cast<double>(model.tnom), 300.15, 1e-12);
    EXPECT_TRUE(model.Given(kMosTnomGiven));
    EXPECT_EQ(MOS1mParam<TypeParam>(settings, 133, &real, &model), 0u); // an offset stays
    EXPECT_EQ(model.tRelGlobal, R(27));
}

TYPED_TEST(Mos1SetupTest, InternalNodesStatesAndElements) {
    auto& d = this->deck;
    // Only a resistance that is present makes a node: plain has none on the drain until m4 brings
    // nrd=2 (10 * 2 = 20 ohm), and sheet has squares for drain and gate but not for the source.
    d.Parse({L"t", L".model plain nmos(level=1 rsh=10 nrs=0)",
             L".model res nmos(level=1 rd=5 rs=3 rg=2 rb=1)",
             L".model sheet nmos(level=1 rsh=10 nrd=2 nrg=1)", L"m1 d g s b plain", L"m2 d g s b res",
             L"m3 d g s b sheet", L"m4 d g s b plain nrd=2", L".end"});
    d.Setup();
    EXPECT_EQ(d.stateCount, 4 * 26);
    const auto& m1 = d.Mos(L"m1");
    EXPECT_EQ(m1.DNodePrime(), d.Node(L"d"));
    EXPECT_EQ(m1.SNodePrime(), d.Node(L"s"));
    EXPECT_EQ(m1.GNode(), d.Node(L"g"));
    EXPECT_EQ(m1.GNodeExt(), d.Node(L"g"));
    EXPECT_EQ(m1.BNode(), d.Node(L"b"));
    // Without gate resistance the gate-terminal elements are the gate's own.
    EXPECT_EQ(m1.GXgxPtr, m1.GgPtr);
    EXPECT_EQ(m1.GXgPtr, m1.GgPtr);
    EXPECT_EQ(m1.BbxPtr, m1.BbPtr);
    EXPECT_EQ(m1.states, 0);

    const auto& m2 = d.Mos(L"m2");
    EXPECT_EQ(m2.DNodePrime(), d.Node(L"m2#drain"));
    EXPECT_EQ(m2.SNodePrime(), d.Node(L"m2#source"));
    EXPECT_EQ(m2.GNode(), d.Node(L"m2#gate"));
    EXPECT_EQ(m2.GNodeExt(), d.Node(L"g"));
    EXPECT_EQ(m2.BNode(), d.Node(L"m2#bulk"));
    EXPECT_EQ(m2.BNodeExt(), d.Node(L"b"));
    EXPECT_EQ(m2.states, 52); // after the model "plain" with m1 and m4
    EXPECT_NE(m2.GXgxPtr, m2.GgPtr);

    // Sheet resistance times squares from the model's defaults, or the instance's own.
    const auto& m3 = d.Mos(L"m3");
    EXPECT_EQ(m3.DNodePrime(), d.Node(L"m3#drain"));
    EXPECT_EQ(m3.SNodePrime(), d.Node(L"s"));
    EXPECT_EQ(m3.GNode(), d.Node(L"m3#gate"));
    EXPECT_EQ(m3.BNode(), d.Node(L"b"));
    EXPECT_EQ(d.Mos(L"m4").DNodePrime(), d.Node(L"m4#drain"));
    EXPECT_EQ(d.Mos(L"m4").SNodePrime(), d.Node(L"s"));
    // Offsets follow the model's instances, not the card order: m4 is the last card yet sits right
    // after m1.
    EXPECT_EQ(d.Mos(L"m4").states, 26);
}

TYPED_TEST(Mos1SetupTest, ZeroMultiplierRemovesTheInstance) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    // rd=5 would give M1 an inner drain node, so its node number of 0 below shows that set-up made
    // none for it.
    d.Parse({L"t", L".model nm nmos(level=1 rd=5)", L"M1 d g s b nm m=0", L"m2 d g s b nm", L".end"});
    d.SetupAndTemp();
    EXPECT_THAT(d.LogText(), HasSubstr(L"M1: Setting m to zero removes the MOSFET from the circuit\n"));
    // Only m2 takes slots, and it starts at 0 although its card comes second.
    EXPECT_EQ(d.stateCount, 26);
    const auto& m1 = d.Mos(L"M1");
    EXPECT_EQ(m1.DNodePrime(), 0);
    EXPECT_EQ(m1.DdPtr, nullptr);
    EXPECT_EQ(m1.beta, R(0)); // the temperature slot skips it too
    EXPECT_EQ(d.Mos(L"m2").states, 0);
}

} // namespace
} // namespace tarvex
