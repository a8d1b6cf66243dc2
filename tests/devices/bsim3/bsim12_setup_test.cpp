// BSIM1 and BSIM2 parameters, set-up and temperature pass: the defaults of
// an unparameterised card, the polarity rows, the initial-condition list, the
// charge-partition flag and the accepted bin limits, the size-dependent sets
// shared by drawn size, the effective-size and oxide errors, the floors of the junction
// potentials and of the BSIM1 size-dependent values, and the internal nodes and
// state slots an instance takes.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/netlist/models/model_types.h"
#include "tests/support/device_test_deck.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex {
namespace {

template <class T> struct B1SetupDeck : test_support::DeviceTestDeck<T, B1model<T>, B1instance<T>, kB1Type> {
    void Prepare() {
        this->SetupWith(&B1setup<T>);
        B1temp<T>(this->Ckt());
    }
};
template <class T> struct B2SetupDeck : test_support::DeviceTestDeck<T, B2model<T>, B2instance<T>, kB2Type> {
    void Prepare() {
        this->SetupWith(&B2setup<T>);
        B2temp<T>(this->Ckt());
    }
};

template <class T> using Bsim12SetupTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Bsim12SetupTest, test_support::NumberTypes);

TYPED_TEST(Bsim12SetupTest, UnparameterisedCardsTakeTheDefaults) {
    using R = RealOf<TypeParam>;
    B2SetupDeck<TypeParam> b2;
    b2.Parse({L"t", L".model x nmos level=5", L"m1 d g s b x", L".end"});
    b2.Prepare();
    const B2model<TypeParam>& m2 = b2.ModelOf(L"m1");
    const struct {
        std::uint32_t id;
        double value;
    } defaults[] = {{kB12Vfb, -1}, {kB12Phi, 0.75}, {kB12K1, 0.8}, {kB2Mu0, 400}, {kB2Tox, 0.03},
                    {kB2Temp, 27}, {kB2Vdd, 5},  {kB2Vgg, 5},   {kB2Vbb, -5},  {kB12K2, 0}};
    for (const auto& d : defaults)
        EXPECT_EQ(m2.P(d.id), R(d.value)) << d.id;
    EXPECT_EQ(m2.type, 1);
    const B2instance<TypeParam>& i2 = *b2.Find(L"m1");
    EXPECT_EQ(i2.DNodePrime(), i2.DNode()); // no rsh: no internal nodes
    EXPECT_EQ(i2.SNodePrime(), i2.SNode());
    EXPECT_EQ(i2.l, R(5e-6));

    // BSIM1 has no defaults but zero; pmos then nmos is n-channel.
    B1SetupDeck<TypeParam> b1;
    b1.Parse({L"t", L".model x pmos level=4 tox=0.02 pmos=1 nmos=1", L"m1 d g s b x", L".end"});
    b1.Prepare();
    const B1model<TypeParam>& m1 = b1.ModelOf(L"m1");
    EXPECT_EQ(m1.type, 1);
    const std::uint32_t zeroIds[] = {kB12Vfb, kB12Phi, kB1Muz, kB1Vdd, B1model<TypeParam>::kXpart};
    for (std::uint32_t id : zeroIds)
        EXPECT_EQ(m1.P(id), R(0)) << id;
}

TYPED_TEST(Bsim12SetupTest, InstanceAndModelSetters) {
    using R = RealOf<TypeParam>;
    B2SetupDeck<TypeParam> d;
    d.Parse({L"t", L".model x nmos level=5", L"m1 d g s b x", L".end"});
    B2instance<TypeParam>& here = *d.Find(L"m1");
    const auto ic = [&](std::vector<R> list) {
        ParamVariant<TypeParam> v{std::in_place_index<kValueRealList>, std::move(list)};
        return Bsim12Param<TypeParam, B2model<TypeParam>>(d.g, kBsim12IcParam, &v, &here);
    };
    EXPECT_EQ(ic({R(1.5)}), 0u);
    EXPECT_EQ(here.icVDS, R(1.5));
    EXPECT_TRUE(here.Has(kFetGivenIcvds));
    EXPECT_FALSE(here.Has(kFetGivenIcvgs));
    EXPECT_EQ(ic({R(1), R(2), R(3), R(4)}), 5u);
    EXPECT_EQ(here.icVDS, R(1.5));
    EXPECT_EQ(ic({R(1), R(2), R(3)}), 0u);
    EXPECT_EQ(here.icVGS, R(2));
    EXPECT_EQ(here.icVBS, R(3));

    B2model<TypeParam>& model = d.ModelOf(L"m1");
    const auto set = [&](std::uint32_t id, double value) {
        ParamVariant<TypeParam> v{std::in_place_index<kValueReal>, R(value)};
        return B2mParam<TypeParam>(d.g, id, &v, &model);
    };
    for (const auto& [value, flag] : {std::pair{1.0, true}, std::pair{0.5, false}, std::pair{2.0, false}}) {
        EXPECT_EQ(set(B2model<TypeParam>::kXpart, value), 0u);
        EXPECT_EQ(model.partition, flag) << value;
    }
    const auto before = model.params;
    EXPECT_EQ(set(B2model<TypeParam>::kLmin, 3e-6), 0u);
    EXPECT_EQ(model.params, before);
    EXPECT_EQ(set(240, 1), 5u);
}

TYPED_TEST(Bsim12SetupTest, SizeSetsAreSharedByExactDrawnSize) {
    B2SetupDeck<TypeParam> d;
    d.Parse({L"t", L".model x nmos level=5", L"m1 d g s b x l=2u w=10u", L"m2 d g s b x l=2u w=10u",
             L"m3 d g s b x l=2u w=10.0000001u", L".end"});
    d.Prepare();
    EXPECT_EQ(d.Find(L"m1")->pParam, d.Find(L"m2")->pParam);
    EXPECT_NE(d.Find(L"m1")->pParam, d.Find(L"m3")->pParam);
    // Consecutive instances take consecutive blocks of 35 state slots.
    EXPECT_EQ(d.Find(L"m2")->states, d.Find(L"m1")->states + kB12StateCount);
}

// A card without tox (BSIM1 has no default) stops the run before any beta
// factor becomes infinite.
TYPED_TEST(Bsim12SetupTest, EffectiveSizeAndOxideErrors) {
    const struct {
        const wchar_t* card;
        const wchar_t* instance;
        const wchar_t* message;
    } cases[] = {
        {L".model x nmos level=5 dl=0.5", L"m1 d g s b x l=0.4u",
         L"MOSFET m1, model x: Effective channel length <= 0"},
        {L".model x nmos level=5 dl=0.5 dw=20", L"m1 d g s b x l=0.4u",
         L"MOSFET m1, model x: Effective channel length <= 0"},
        {L".model x nmos level=5 dw=20", L"m1 d g s b x", L"MOSFET m1, model x: Effective channel width <= 0"},
        {L".model x nmos level=4 tox=0.02 dl=1", L"m1 d g s b x l=0.8u",
         L"MOSFET m1, model x: Effective channel length <= 0"},
        {L".model x nmos level=4 tox=0.02 dw=6", L"m1 d g s b x", L"MOSFET m1, model x: Effective channel width <= 0"},
        {L".model x nmos level=4", L"m1 d g s b x", L"MOSFET model x: Oxide thickness tox <= 0"},
        {L".model x nmos level=5 tox=0", L"m1 d g s b x", L"MOSFET model x: Oxide thickness tox <= 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.card));
        const bool b1 = std::wstring(c.card).find(L"level=4") != std::wstring::npos;
        if (b1) {
            B1SetupDeck<TypeParam> d;
            d.Parse({L"t", c.card, c.instance, L".end"});
            EXPECT_EQ(test_support::RaisedBy([&] { d.Prepare(); }), c.message);
        } else {
            B2SetupDeck<TypeParam> d;
            d.Parse({L"t", c.card, c.instance, L".end"});
            EXPECT_EQ(test_support::RaisedBy([&] { d.Prepare(); }), c.message);
        }
    }
}

// pb and pbsw below 0.1, a BSIM1 phi below 0.1, a negative k2 and a beta slope
// above vdd that would fall: the temperature pass holds each at its floor.
TYPED_TEST(Bsim12SetupTest, TemperaturePassFloors) {
    using R = RealOf<TypeParam>;
    B1SetupDeck<TypeParam> d;
    d.Parse({L"t",
             L".model x nmos level=4 tox=0.02 vfb=-0.5 phi=0.05 k1=0.5 k2=-0.2 muz=500 x3ms=-5 pb=0.05 rsh=10",
             L"m1 d g s b x nrs=0", L".end"});
    d.Prepare();
    const B1model<TypeParam>& m = d.ModelOf(L"m1");
    const B1instance<TypeParam>& here = *d.Find(L"m1");
    EXPECT_EQ(m.P(B1model<TypeParam>::kPb), R(0.1));
    EXPECT_EQ(m.P(B1model<TypeParam>::kPbsw), R(0.1));
    EXPECT_EQ(here.size.phi, R(0.1));
    EXPECT_EQ(here.size.k2, R(0));
    EXPECT_EQ(here.vt0, R(-0.5) + R(0.1) + R(0.5) * std::sqrt(R(0.1)));
    EXPECT_EQ(here.size.betaVddD, R(0));
    // rsh with no source squares: no internal source node and no source conductance.
    EXPECT_EQ(here.SNodePrime(), here.SNode());
    EXPECT_EQ(here.sourceConductance, R(0));
    EXPECT_NE(here.DNodePrime(), here.DNode());
    EXPECT_EQ(here.drainConductance, R(1) / R(10));
}

} // namespace
} // namespace tarvex
