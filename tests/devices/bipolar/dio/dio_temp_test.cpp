// Diode temperature update: identities at tnom, the device-temperature rules,
// band-gap scaling against a hand evaluation, the three limit lines, critical
// voltages, sidewall values and the maximum-conductance knee.
#include "engine/circuit/circuit.h"
#include "tests/devices/bipolar/dio/dio_test_deck.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::DiodeDeck;
using test_support::kBoltzmannOverCharge;
using test_support::NumberTypes;

// Each test runs a parsed diode deck through set-up and temperature update, then compares the
// adjusted values with formulas evaluated in plain double arithmetic. The update reads the
// circuit's temperature and gmax, so a test that changes them does so between parsing and the run.
// Results are read from both the model, which holds limited and shared values, and the instance,
// which holds values at its own temperature. The last two tests also call the forward current
// function directly on the updated data.
template <class T> class DioTempTest : public ::testing::Test {
protected:
    DiodeDeck<T> deck;
    // The comparisons work in double, so results of either number type pass through this
    // conversion.
    static double D(RealOf<T> v) { return static_cast<double>(v); }
};
TYPED_TEST_SUITE(DioTempTest, NumberTypes);

TYPED_TEST(DioTempTest, AtTnomTheParametersStand) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dx d(is=2e-14 cjo=1p vj=0.8 m=0.4 bv=20 rs=4 cjsw=1f vjsw=0.6 mjsw=0.3)",
             L"d1 a 0 dx 2 perim=3", L".end"});
    d.SetupAndTemp();
    const auto& h = *d.Diode(L"d1");
    const auto& m = d.ModelOf(L"d1");
    const double vt = 300.15 * kBoltzmannOverCharge;
    EXPECT_NEAR(this->D(h.temp), 300.15, 1e-12);
    EXPECT_NEAR(this->D(m.tnom), 300.15, 1e-12);
    EXPECT_NEAR(this->D(h.tVj), 0.8, 1e-12);
    EXPECT_NEAR(this->D(h.tCj), 1e-12, 1e-24);
    EXPECT_NEAR(this->D(h.tIs), 2e-14, 1e-26);
    EXPECT_NEAR(this->D(h.tBV), 20, 1e-12);
    EXPECT_NEAR(this->D(h.tVjsw), 0.6, 1e-12);
    EXPECT_NEAR(this->D(h.tCjsw), 3e-15, 1e-26); // m * perim * cjsw
    EXPECT_NEAR(this->D(h.areaM), 2, 0);
    // The instance's conductance includes the area, 2 / 4 ohm = 0.5 S, while the model's is per
    // unit area, 1 / 4 = 0.25 S.
    EXPECT_NEAR(this->D(h.gSpr), 2.0 / 4, 1e-15);
    EXPECT_NEAR(this->D(m.gS), 0.25, 1e-15);
    EXPECT_NEAR(this->D(h.nVt), vt, 1e-15);
    EXPECT_NEAR(this->D(h.invNVt) * vt, 1, 1e-7); // the noise constants' k/q differs in the 8th digit
    // The critical voltage uses the saturation current without the area factor of 2.
    EXPECT_NEAR(this->D(h.tVcrit), vt * std::log(vt / (2e-14 * std::sqrt(2.0))), 1e-12);
    // This is vj (1 - (1 - fc)^(1 - m)) / (1 - m) with fc = 0.5 and m = 0.4, about 0.454. The next
    // value is fc * vj = 0.5 * 0.8, where the depletion formula gives way to its linear extension.
    EXPECT_NEAR(this->D(h.tF1), 0.8 * (1 - std::pow(0.5, 0.6)) / 0.6, 1e-12);
    EXPECT_NEAR(this->D(h.tDepCap), 0.4, 1e-12);
    EXPECT_NEAR(this->D(m.f2), std::pow(0.5, 1.4), 1e-12);
    EXPECT_NEAR(this->D(m.f3), 1 - 0.5 * 1.4, 1e-12);
    EXPECT_EQ(h.tBvVcrit, 0); // no low-level breakdown: no breakdown limiting
    EXPECT_EQ(h.kneeV, 0);    // neither isr nor ikf: no knee
}

TYPED_TEST(DioTempTest, SaturationCurrentFollowsTheBandGapLaw) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dx d(is=1e-14 n=1.5 eg=1.2 xti=2 isr=1e-12 nr=2.5 tbv1=1e-3 bv=10 ikf=0.1 tikf=-1e-3)",
             L"d1 a 0 dx temp=77", L".end"});
    d.SetupAndTemp();
    const auto& h = *d.Diode(L"d1");
    const double t = 350.15, r = t / 300.15, vt = t * kBoltzmannOverCharge;
    // Both currents follow one law, with the band-gap and xti terms divided by the emission
    // coefficient of the current concerned: n = 1.5 here, nr = 2.5 for isr. Comparing ratios makes
    // the tolerance relative.
    EXPECT_NEAR(this->D(h.tIs) / (1e-14 * std::exp((r - 1) * 1.2 / (1.5 * vt) + 2 / 1.5 * std::log(r))), 1, 1e-12);
    EXPECT_NEAR(this->D(h.tIsr) / (1e-12 * std::exp((r - 1) * 1.2 / (2.5 * vt) + 2 / 2.5 * std::log(r))), 1, 1e-12);
    // The device is 50 degrees above tnom, so tBV is 10 * 1.05 = 10.5 and tIkf below is 0.1 * 0.95
    // = 0.095.
    EXPECT_NEAR(this->D(h.tBV), 10 * (1 + 1e-3 * 50), 1e-12);
    EXPECT_NEAR(this->D(h.tIkf), 0.1 * (1 - 1e-3 * 50), 1e-14);
    // Junction potential from the silicon band gap (hand evaluation of the same law).
    auto gap = [](double x) { return 1.16 - 7.02e-4 * x * x / (x + 1108); };
    auto shift = [&](double x) {
        return -2 * x * kBoltzmannOverCharge *
               (1.5 * std::log(x / 300.15) +
                1.602176462e-19 * (-gap(x) / (2 * 1.3806503e-23 * x) + 1.3454172462336632e20));
    };
    // The card's vj of 1 has the shift at tnom taken out first. At t = tnom the expression below
    // would then return exactly that 1.
    const double pbo = (1 - shift(300.15)) / 1.0;
    EXPECT_NEAR(this->D(h.tVj), shift(t) + t / 300.15 * pbo, 1e-12);
    EXPECT_LT(h.tVj, 1); // a hotter junction has a lower potential
}

TYPED_TEST(DioTempTest, DeviceTemperatureRules) {
    auto& d = this->deck;
    d.Parse({L"t", L".model ta d(t_abs=50 t_rel_local=10)", L".model tg d(t_rel_gobal=5)",
             L"d1 a 0 ta", L"d2 a 0 ta temp=100", L"d3 a 0 tg", L".end"});
    // Moving the circuit away from its default temperature shows which devices follow it.
    d.Ckt()->temp = 310.15;
    d.SetupAndTemp();
    // t_abs replaces the circuit's temperature and the local offset is added: 50 + 10 = 60
    // degrees, or 333.15 K. The temp=100 on d2 overrides both, and d3 takes the circuit's 310.15 K
    // plus 5.
    EXPECT_NEAR(this->D(d.Diode(L"d1")->temp), 333.15, 1e-12);
    EXPECT_NEAR(this->D(d.Diode(L"d2")->temp), 373.15, 1e-12);
    EXPECT_NEAR(this->D(d.Diode(L"d3")->temp), 315.15, 1e-12);
}

TYPED_TEST(DioTempTest, CriticalVoltagesAndGradingOfOne) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dn d(n=0.5 ibvl=1e-9 nbv=2)", L".model d0 d(is=0 m=1 mjsw=1 fc=0.6)",
             L"d1 a 0 dn", L"d2 a 0 d0", L".end"});
    d.SetupAndTemp();
    const double vt = 300.15 * kBoltzmannOverCharge, z = std::sqrt(2.0);
    const auto& h1 = *d.Diode(L"d1");
    // Below n = 1 the critical voltage has a further factor sqrt(n).
    EXPECT_NEAR(this->D(h1.tVcrit), 0.5 * vt * std::log(0.5 * vt / (1e-14 * z)) * std::sqrt(0.5), 1e-12);
    // Breakdown limiting uses the same formula with nbv and ibvl in the places of n and is.
    EXPECT_NEAR(this->D(h1.tBvVcrit), 2 * vt * std::log(2 * vt / (1e-9 * z)), 1e-12);
    const auto& h2 = *d.Diode(L"d2");
    // With is=0 the logarithm's argument would be infinite, so a fixed 1 V is used.
    EXPECT_EQ(h2.tVcrit, 1);
    // At m = 1 the power form would divide by 1 - m = 0, so its logarithmic limit is needed:
    // -ln(0.4), about 0.916.
    EXPECT_NEAR(this->D(h2.tF1), -std::log(0.4), 1e-12);   // -tVj ln(1 - fc), tVj = 1
    EXPECT_NEAR(this->D(h2.tF1sw), -std::log(0.4), 1e-12); // fcs and vjsw follow fc and vj
}

TYPED_TEST(DioTempTest, OffInstancesKeepTheirZeroValues) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dx d", L"d1 a 0 dx 0 temp=50", L".end"});
    d.SetupAndTemp();
    // Area 0 switches the instance off, and the update passes it by even though it has its own
    // temperature.
    EXPECT_EQ(d.Diode(L"d1")->tIs, 0);
    EXPECT_EQ(d.Diode(L"d1")->areaM, 0);
}

TYPED_TEST(DioTempTest, LimitLinesInOrderOncePerJob) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dx d(eg=0.05 n=0.05 fc=0.99)", L"d1 a 0 dx", L".end"});
    // Discards what parsing logged, so the comparison below sees the lines of the two updates
    // alone.
    d.TakeLog();
    d.SetupAndTemp();
    DIOtemp(d.Ckt()); // a second update (a temperature sweep) finds the limited values
    // The lines follow the order of the checks, eg, fc, n, and not the order on the card.
    EXPECT_EQ(d.TakeLog(), L"dx: Activation energy, Eg=0.05, too small, limited to 0.1\n"
                           L"dx: coefficient Fc too large, limited to 0.95\n"
                           L"dx: Emission coefficient, N=0.05, too small, limited to 0.1\n");
    const auto& m = d.ModelOf(L"d1");
    EXPECT_NEAR(this->D(m.eg), 0.1, 1e-15);
    EXPECT_NEAR(this->D(m.fc), 0.95, 1e-15);
    EXPECT_NEAR(this->D(m.n), 0.1, 1e-15);
    const double vt = 300.15 * kBoltzmannOverCharge;
    EXPECT_NEAR(this->D(d.Diode(L"d1")->tVcrit), 0.1 * vt * std::log(0.1 * vt / (1e-14 * std::sqrt(2.0))) * std::sqrt(0.1),
                1e-12);
}

// The forward conductance is the derivative of the forward current.
TYPED_TEST(DioTempTest, ForwardConductanceIsTheCurrentsSlope) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model dk d(is=1e-14 isr=1e-12 nr=2 ikf=1e-3 m=0.4 vj=0.7)", L"d1 a 0 dk 2", L".end"});
    d.SetupAndTemp();
    const auto& h = *d.Diode(L"d1");
    for (double v : {0.2, 0.5, 0.65, 0.9}) {
        R i0 = 0, i1 = 0, i2 = 0;
        const R dv = R(1e-6);
        // The function returns the conductance and writes the current through its reference
        // argument. The central difference of the two neighbouring currents must reproduce that
        // conductance.
        const R g = DIOforwardCurrentAt(d.Ckt(), d.ModelOf(L"d1"), h, i0, R(v));
        DIOforwardCurrentAt(d.Ckt(), d.ModelOf(L"d1"), h, i1, R(v) - dv);
        DIOforwardCurrentAt(d.Ckt(), d.ModelOf(L"d1"), h, i2, R(v) + dv);
        EXPECT_NEAR(this->D((i2 - i1) / (2 * dv)) / this->D(g), 1, 1e-5) << v;
    }
}

TYPED_TEST(DioTempTest, KneeWhereTheConductanceReachesGmax) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dk d(ikf=1e-3)", L".model dr d(isr=1e-12)", L".model dq d(isr=1e5)", L"d1 a 0 dk",
             L"d2 a 0 dr", L"d3 a 0 dq", L".end"});
    // The knee is searched for during the temperature update, so gmax must be set before it.
    d.Ckt()->CKTgmax = 1e6;
    d.SetupAndTemp();
    for (const wchar_t* name : {L"d1", L"d2"}) {
        const auto& h = *d.Diode(name);
        EXPECT_GT(h.kneeV, 0.3);
        EXPECT_LT(h.kneeV, 10);
        EXPECT_NEAR(this->D(h.kneeG) / 1e6, 1, 1e-5);
        RealOf<TypeParam> i = 0;
        const RealOf<TypeParam> g = DIOforwardCurrentAt(d.Ckt(), d.ModelOf(name), h, i, h.kneeV);
        // Exact equality is intended: the stored conductance and current must be what the function
        // itself returns at kneeV, so a continuation from that point starts without a step.
        EXPECT_EQ(g, h.kneeG);
        EXPECT_EQ(i, h.kneeI);
    }
    // Already above gmax at 10 mV: no knee.
    EXPECT_EQ(d.Diode(L"d3")->kneeV, 0);
    EXPECT_EQ(d.Diode(L"d3")->kneeG, 0);
    EXPECT_EQ(d.Diode(L"d3")->kneeI, 0);
}

} // namespace
} // namespace tarvex
