// The level 6 MOSFET at the load level: its parameter rows and defaults, the
// values its temperature slot derives, the power-law channel against its
// closed form, the stamped conductances against differences of the currents
// in every region and both polarities, and a sheet resistance without squares,
// which makes no internal node and so no series conductance.
#include "engine/devices/fet/mos6/mos6_device.h"
#include "tests/devices/fet/mos_shared/mos_test_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tarvex;
using namespace tarvex::test_support;

template <class T> using Mos6Deck = MosDeck<MOS6instance<T>, &MOS6setup<T>, &MOS6temp<T>, &MOS6load<T>>;

template <class T> using Mos6LoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(Mos6LoadTest, test_support::NumberTypes);

TYPED_TEST(Mos6LoadTest, ParameterRowsAndDefaults) {
    Mos6Deck<TypeParam> d;
    d.Parse({L"t", L".model a nmos(level=6 lambda=0.02 nvth=3 ps=7 mfg=x ron=5 lmin=1u)",
             L".model b nmos(level=6 lambda=0.02 lambda0=0.01 nmos=0)", L".model c pmos(level=6 tox=1e-7)",
             L"m1 1 2 0 0 a l=10u w=10u ic=1,2,3", L"m2 1 2 0 0 b l=10u w=10u", L"m3 1 2 0 0 c l=10u w=10u",
             L".end"});
    d.SetupAndTemp();
    const auto& a = d.ModelOf(L"m1");
    const auto& b = d.ModelOf(L"m2");
    const auto& c = d.ModelOf(L"m3");
    EXPECT_EQ(a.type, 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(a.lambda0), 0.02);
    EXPECT_DOUBLE_EQ(static_cast<double>(b.lambda0), 0.01);
    EXPECT_EQ(b.type, 1);
    EXPECT_TRUE(b.Given(kM6pNmos));
    EXPECT_EQ(c.type, -1);
    EXPECT_DOUBLE_EQ(static_cast<double>(a.kc), 5e-5);
    EXPECT_DOUBLE_EQ(static_cast<double>(a.kv), 2.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(a.phi), 0.6);
    EXPECT_DOUBLE_EQ(static_cast<double>(a.is), 1e-14);
    // With tox and neither kc nor u0: u0 = 600 and kc = u0 cox / 2 (cox per cm^2).
    EXPECT_DOUBLE_EQ(static_cast<double>(c.u0), 600);
    EXPECT_NEAR(static_cast<double>(c.kc), 0.5 * 600 * 3.45314379969e-4 * 1e-4, 1e-18);
    const auto& m1 = d.Mos(L"m1");
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.icVDS), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.icVGS), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.icVBS), 3);
    // At the nominal temperature the adjusted values are the parameters.
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.tKc), 5e-5);
    EXPECT_NEAR(static_cast<double>(m1.tPhi), 0.6, 1e-15);
    EXPECT_NEAR(static_cast<double>(m1.tBulkPot), 0.8, 1e-15);
}

// Set-up makes an internal node behind rd, or behind a sheet resistance with
// squares; a sheet resistance without squares makes none and stamps nothing.
TYPED_TEST(Mos6LoadTest, SeriesResistancesAndTheirNodes) {
    Mos6Deck<TypeParam> d;
    d.Parse({L"t", L".model r nmos(level=6 rd=5 rsh=10)", L".model s nmos(level=6 rsh=10)",
             L"m1 1 2 3 0 r l=10u w=10u nrs=2", L"m2 1 2 3 0 s l=10u w=10u", L".end"});
    d.SetupAndTemp();
    const auto& m1 = d.Mos(L"m1");
    const auto& m2 = d.Mos(L"m2");
    EXPECT_NE(m1.DNodePrime(), m1.DNode());
    EXPECT_NE(m1.SNodePrime(), m1.SNode());
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.drainConductance), 0.2);
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.sourceConductance), 0.05);
    EXPECT_EQ(m2.DNodePrime(), m2.DNode());
    EXPECT_EQ(m2.SNodePrime(), m2.SNode());
    EXPECT_EQ(m2.drainConductance, 0);
    EXPECT_EQ(m2.sourceConductance, 0);
}

// kv = 2, nv = 0.5: vdsat = 2 sqrt(vgs - vto); the current kc W/Leff
// (vgs - vto)^nc (1 + lambda0 vds) in saturation, times r (2 - r) with
// r = vds / vdsat below it; nothing below the threshold.
TYPED_TEST(Mos6LoadTest, PowerLawChannelInEachRegion) {
    Mos6Deck<TypeParam> d;
    d.Parse({L"t", L".model n nmos(level=6 vto=1 kv=2 nv=0.5 kc=4e-5 nc=1.5 lambda0=0.02 is=0)",
             L"m1 d g 0 0 n l=10u w=20u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    struct Case {
        double vd, vg;
    };
    for (const Case c : {Case{5, 3}, Case{0.5, 3}, Case{2, 0.9}}) {
        SCOPED_TRACE(c.vd);
        d.SetVoltages({{L"d", c.vd}, {L"g", c.vg}});
        d.SettleState(m1);
        d.Load();
        const double vgon = c.vg - 1;
        double expected = 0, vdsat = 0;
        if (vgon > 0) {
            vdsat = 2 * std::sqrt(vgon);
            expected = 4e-5 * 2 * std::pow(vgon, 1.5) * (1 + 0.02 * c.vd);
            if (c.vd < vdsat) expected *= (c.vd / vdsat) * (2 - c.vd / vdsat);
        }
        EXPECT_NEAR(static_cast<double>(m1.cd), expected, 1e-13 * expected + 1e-20);
        EXPECT_NEAR(static_cast<double>(m1.vdsat), vdsat, 1e-14);
    }
}

const wchar_t* const kMos6JacobianCards[] = {
    L".model nj nmos level=6 vto=0.8 kv=1.8 nv=0.8 kc=3e-5 nc=1.3 gamma=0.5 gamma1=0.05 sigma=0.02 phi=0.65 "
    L"lambda0=0.03 lambda1=0.004 ld=0.2u is=1e-14 rd=20 rsh=10",
    L".model pj pmos level=6 vto=-0.9 kv=2.2 nv=0.6 kc=1.2e-5 nc=1.4 gamma=0.6 gamma1=0.02 sigma=0.01 phi=0.7 "
    L"lambda0=0.04 lambda1=0.002 ld=0.2u is=1e-14",
};

// The body below both sides of the channel but in the last, whose body 0.3 V
// above the source takes the threshold's linear continuation.
const FetBias kMos6JacobianBiases[] = {
    {"cut-off", 1.5, 0.2, 0.0, -0.1},          {"triode", 0.1, 2.5, 0.0, -0.2},
    {"saturation", 3.0, 1.8, 0.1, -0.5},      {"reverse saturation", -2.5, 1.0, 0.1, -3.0},
    {"reverse triode", -0.1, 2.5, 0.05, -0.3}, {"forward body bias", 2.0, 1.8, 0.0, 0.3},
};

const FetJacobianInstance kMos6JacobianInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b nj l=4u w=20u nrs=2", 1, false},
    {L"m2", L"m2 m2d m2g m2s m2b pj l=4u w=40u", -1, false},
};

// Every stamped conductance is the slope of its row's current (within the
// rounding of that current over the 1 uV steps).
TYPED_TEST(Mos6LoadTest, ConductancesAreTheCurrentsSlopes) {
    Mos6Deck<TypeParam> d;
    PrepareFetDeck(d, kMos6JacobianCards, L"", kMos6JacobianInstances);
    ExpectConductancesAtEachBias(d, kMos6JacobianBiases, kMos6JacobianInstances, {1e-7, 1e-12, true});
}

} // namespace
