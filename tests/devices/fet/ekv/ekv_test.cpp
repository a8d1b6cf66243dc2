// The EKV MOSFET at the load level: the two relations of normalised current
// and voltage, set-up and temperature rules, the intrinsic capacitances' limits,
// and the stamped conductances against differences of the currents in every
// region and both polarities.
#include "engine/devices/fet/ekv/ekv_device.h"
#include "tests/devices/fet/mos_shared/mos_test_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tarvex;
using namespace tarvex::test_support;

template <class T> using EkvDeck = MosDeck<EKVinstance<T>, &EKVsetup<T>, &EKVtemperature<T>, &EKVload<T>>;

template <class T> using EkvTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(EkvTest, test_support::NumberTypes);

TEST(EkvRelations, InterpolationFunction) {
    const EkvNormalised<double> zero = EKVinterpolate(0.0);
    EXPECT_DOUBLE_EQ(zero.f, 0.4804530139182014);
    EXPECT_DOUBLE_EQ(zero.sqrtF, std::log(2.0));
    EXPECT_DOUBLE_EQ(zero.slope, 0.34657359027997264);
    const EkvNormalised<double> strong = EKVinterpolate(100.0);
    EXPECT_EQ(strong.f, 2500);
    EXPECT_EQ(strong.sqrtF, 50);
    EXPECT_EQ(strong.slope, 50);
    const EkvNormalised<double> weak = EKVinterpolate(-50.0);
    EXPECT_DOUBLE_EQ(weak.sqrtF, std::exp(-25.0) + 1e-32);
    EXPECT_EQ(weak.slope, weak.f);
    // The slope is dF/dv between the branches.
    for (const double v : {-10.0, -1.0, 3.0, 39.0}) {
        const double h = 1e-6;
        const double numeric = (EKVinterpolate(v + h).f - EKVinterpolate(v - h).f) / (2 * h);
        EXPECT_NEAR(EKVinterpolate(v).slope, numeric, 1e-7 * std::fabs(numeric) + 1e-20) << v;
    }
}

TEST(EkvRelations, ChargeRelation) {
    const EkvNormalised<double> zero = EKVchargeInverse(0.0);
    EXPECT_DOUBLE_EQ(zero.slope, 0.42630274668271034);
    EXPECT_DOUBLE_EQ(zero.f, 0.6080367785119334);
    const EkvNormalised<double> deep = EKVchargeInverse(-20.0);
    const double q = 1 / (std::exp(20.0) + 2);
    EXPECT_DOUBLE_EQ(deep.slope, q);
    EXPECT_DOUBLE_EQ(deep.f, q * (q + 1));
    // Two Newton steps leave 2 q + ln q within 1e-7 of v.
    for (double v = -14.9; v < 40; v += 0.37) {
        const double c = EKVchargeInverse(v).slope;
        EXPECT_LT(std::fabs(2 * c + std::log(c) - v), 1e-7) << v;
    }
}

TYPED_TEST(EkvTest, SetUpAndTemperatureRules) {
    EkvDeck<TypeParam> d;
    d.Parse({L"t", L".model pg pmos(level=12 tcv=0.002)", L".model pd pmos(level=12)",
             L".model ng nmos(level=12 tcv=0.002 nmos=0 phi=0.05 fc=1.5 rd=10 tr1=0.01 tnom=26.85)",
             L".model sh nmos(level=12 rsh=5)", L"m1 1 2 0 0 pg",
             L"m2 1 2 0 0 pd", L"m3 1 2 0 0 ng temp=56.85", L"m4 1 2 0 0 sh nrd=0 nrs=2", L".end"});
    d.SetupAndTemp();
    const auto& pg = d.ModelOf(L"m1");
    const auto& pd = d.ModelOf(L"m2");
    const auto& ng = d.ModelOf(L"m3");
    EXPECT_DOUBLE_EQ(static_cast<double>(pg.tcv), -0.002);
    EXPECT_DOUBLE_EQ(static_cast<double>(pd.tcv), 0.001);
    EXPECT_DOUBLE_EQ(static_cast<double>(pd.vto), -0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(ng.tcv), 0.002);
    EXPECT_EQ(ng.type, 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(ng.vto), 0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(ng.phi), 0.1);
    EXPECT_DOUBLE_EQ(static_cast<double>(ng.fc), 0.99);
    const auto& m3 = d.Mos(L"m3");
    EXPECT_NE(m3.DNodePrime(), m3.DNode());
    EXPECT_EQ(m3.SNodePrime(), m3.SNode());
    EXPECT_EQ(m3.nrd, 1);
    // 30 K above tnom = 300 K: x = 0.1, so the resistance rises by tr1 x = 0.1 %.
    EXPECT_NEAR(static_cast<double>(m3.drainConductance), 1 / (10 * 1.001), 1e-12);
    EXPECT_NEAR(static_cast<double>(m3.tVto), 0.5 - 0.002 * 30, 1e-12);
    const auto& m4 = d.Mos(L"m4");
    EXPECT_EQ(m4.DNodePrime(), m4.DNode());
    EXPECT_NE(m4.SNodePrime(), m4.SNode());
    EXPECT_EQ(m4.drainConductance, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(m4.sourceConductance), 0.1);
}

// The intrinsic capacitances: equal halves of the oxide's at vds = 0 in
// strong inversion, the drain's far below the source's in saturation, and the
// whole oxide to the bulk deep in accumulation.
TYPED_TEST(EkvTest, GateCapacitanceLimits) {
    using R = RealOf<TypeParam>;
    EkvDeck<TypeParam> d;
    d.Parse({L"t", L".model n nmos(level=12 ekvint=1 vto=0.6 gamma=0.6 phi=0.8 cox=3e-3 is=0)",
             L"m1 d g 0 0 n l=10u w=10u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    const auto& model = d.ModelOf(L"m1");
    const double c = 3e-3 * 10e-6 * 10e-6;
    const auto caps = [&](double vds, double vgs) {
        R von, vdsat, c1, c2, c3;
        EKVevaluate(m1, model, von, vdsat, R(vds), R(0), R(vgs));
        EKVgateCaps(model, m1, c1, c2, c3, R(vds), R(0));
        return std::array<double, 3>{static_cast<double>(c1), static_cast<double>(c2), static_cast<double>(c3)};
    };
    const auto linear = caps(0, 4);
    EXPECT_NEAR(linear[0], linear[1], 1e-9 * c);
    EXPECT_NEAR(linear[0], c / 2, 0.05 * c);
    const auto saturated = caps(3, 2);
    EXPECT_LT(saturated[1], 0.05 * saturated[0]);
    EXPECT_GT(saturated[0], 0.5 * c);
    const auto accumulated = caps(0, -4);
    EXPECT_NEAR(accumulated[2], c, 0.02 * c);
    EXPECT_LT(std::fabs(accumulated[0]) + std::fabs(accumulated[1]), 1e-3 * c);
}

// The published charge model's capacitances, by central differences of its
// gate charge (tests/run/data/ekv_reference/make_reference.py --caps), at
// vds, vbs, vgs from weak inversion to accumulation.
struct EkvCapsCase {
    double vds, vbs, vgs, c1, c2, c3;
};
const EkvCapsCase kEkvPublishedCaps[] = {
    {1.0, -0.2, 0.4, 1.277581756e-16, 7.371029295e-17, 6.270789498e-15},
    {1.0, -0.2, 0.9, 1.703158364e-14, 3.347407921e-17, 1.904368403e-15},
    {0.1, -0.2, 2.5, 1.352359340e-14, 1.292225961e-14, 2.022480327e-18},
    {2.5, -0.5, 1.8, 1.767401546e-14, 3.237835094e-17, 1.346590799e-15},
    {0.0, 0.0, 2.0, 1.322657708e-14, 1.322657708e-14, 1.112048698e-18},
    {0.5, 0.0, -1.5, 9.200326965e-20, 7.245292984e-20, 2.644975090e-14},
};

// With the interpolation function the capacitances are the charge's exact
// derivatives: measured, they agree with the differences within 1e-9 of the
// oxide's capacitance plus their own (the differences' rounding sets the
// floor of the smallest ones).
TYPED_TEST(EkvTest, GateCapacitancesAreTheChargesDerivatives) {
    using R = RealOf<TypeParam>;
    EkvDeck<TypeParam> d;
    d.Parse({L"t",
             L".model ne nmos(level=12 ekvint=1 vto=0.6 kp=1e-4 gamma=0.6 phi=0.8 cox=3e-3 xj=0.15u ucrit=2e6 "
             L"lambda=0.4 weta=0.2 leta=0.3 dl=-0.1u dw=-0.2u is=0)",
             L"m1 d g 0 0 ne l=1u w=10u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    const auto& model = d.ModelOf(L"m1");
    const double oxide = 3e-3 * 9.8e-6 * 0.9e-6;
    for (const EkvCapsCase& c : kEkvPublishedCaps) {
        SCOPED_TRACE(c.vgs);
        R von, vdsat, c1, c2, c3;
        EKVevaluate(m1, model, von, vdsat, R(c.vds), R(c.vbs), R(c.vgs));
        EKVgateCaps(model, m1, c1, c2, c3, R(c.vds), R(c.vbs));
        EXPECT_NEAR(static_cast<double>(c1), c.c1, 1e-8 * (std::fabs(c.c1) + oxide));
        EXPECT_NEAR(static_cast<double>(c2), c.c2, 1e-8 * (std::fabs(c.c2) + oxide));
        EXPECT_NEAR(static_cast<double>(c3), c.c3, 1e-8 * (std::fabs(c.c3) + oxide));
    }
}

const wchar_t* const kEkvJacobianCards[] = {
    L".model ni nmos level=12 ekvint=1 vto=0.6 kp=1e-4 gamma=0.6 phi=0.8 cox=3e-3 xj=0.15u ucrit=2e6 "
    L"lambda=0 weta=0.2 leta=0.3 dl=-0.1u dw=-0.2u theta=0.05 e0=0 is=1e-14 rd=20 rs=10",
    L".model nq nmos level=12 vto=0.55 kp=1.2e-4 gamma=0.7 phi=0.75 cox=3e-3 xj=0.15u ucrit=3e6 lambda=0 "
    L"q0=2e-5 lk=0.3u is=1e-14",
    L".model pi pmos level=12 ekvint=1 vto=-0.65 kp=3e-5 gamma=0.5 phi=0.8 cox=3e-3 xj=0.15u ucrit=5e6 "
    L"lambda=0 is=1e-14",
};

// The body below both sides of the channel.
const FetBias kEkvJacobianBiases[] = {
    {"weak inversion", 1.0, 0.35, 0.0, -0.2},   {"moderate inversion", 1.0, 0.8, 0.0, -0.2},
    {"strong saturation", 2.5, 2.0, 0.1, -0.5}, {"triode", 0.1, 2.5, 0.0, -0.2},
    {"reverse saturation", -2.5, 1.0, 0.1, -3.0}, {"reverse triode", -0.1, 2.5, 0.05, -0.3},
};

const FetJacobianInstance kEkvJacobianInstances[] = {
    {L"m1", L"m1 m1d m1g m1s m1b ni l=1u w=10u m=2", 1, false},
    {L"m2", L"m2 m2d m2g m2s m2b nq l=0.8u w=10u", 1, false},
    {L"m3", L"m3 m3d m3g m3s m3b pi l=1u w=20u", -1, false},
};

// Without channel-length modulation and impact ionization every stamped
// conductance is the slope of its row's current: exactly with the
// interpolation function; within the charge relation's residual (its slope is
// that of the exact relation) otherwise.
TYPED_TEST(EkvTest, ConductancesAreTheCurrentsSlopes) {
    EkvDeck<TypeParam> d;
    PrepareFetDeck(d, kEkvJacobianCards, L"", kEkvJacobianInstances);
    ExpectConductancesAtEachBias(d, kEkvJacobianBiases, kEkvJacobianInstances, {2e-6, 1e-13, true});
}

} // namespace
