// Bipolar transistor temperature update: identities at the nominal
// temperature, hand-computed scaling away from it, the device temperature's
// sources, the resistance floor, the Early and knee reciprocals, the substrate
// diode, quasi-saturation and the fc limit's notice.
#include "engine/netlist/solver_globals.h"
#include "tests/devices/bipolar/bjt/bjt_test_deck.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::BjtDeck;
using test_support::kBoltzmann;
using test_support::kBoltzmannOverCharge;
using test_support::kCharge;
using test_support::NumberTypes;

// The junction potential and capacitance at t of a junction measured at tnom.
struct Junction {
    double v, c;
};
// Works in two steps: the values at tnom are first referred back to 300.15 K, giving pbo and c0,
// and then carried forward to t. With t equal to tnom the steps cancel and vj and cj come back.
Junction JunctionAt(double vj, double cj, double mj, double tnom, double t) {
    const auto gap = [](double x) { return 1.16 - 7.02e-4 * x * x / (x + 1108); };
    // The band-gap shift at x, in the thermal voltage of x.
    const auto shift = [&](double x) {
        // At x = 300.15 the logarithm is zero and the two terms in the bracket cancel, so the
        // shift vanishes there and pbo is the potential at 300.15 K.
        return -2 * x * kBoltzmannOverCharge *
               (1.5 * std::log(x / 300.15) +
                kCharge * (1.3454172462336632e20 - gap(x) / (2 * kBoltzmann * x)));
    };
    const double pbo = (vj - shift(tnom)) / (tnom / 300.15);
    const double c0 = cj / (1 + mj * (4e-4 * (tnom - 300.15) - (vj - pbo) / pbo));
    const double v = t / 300.15 * pbo + shift(t);
    return {v, c0 * (1 + mj * (4e-4 * (t - 300.15) - (v - pbo) / pbo))};
}

template <class T> class BjtTempTest : public ::testing::Test {
protected:
    BjtDeck<T> deck;
    static double D(RealOf<T> v) { return static_cast<double>(v); }
    // trb1=-1 and tvaf1=-1 make the factor 1 + tc * dT negative at only 2 K above nominal, which
    // drives rb and vaf to their limits. quasimod=1 turns on the temperature laws of rco, vo and
    // gamma.
    static constexpr const wchar_t* kModel =
        L".model qt npn(is=1e-15 bf=100 br=2 xtb=1.5 xti=3 eg=1.11 ise=1e-14 ne=1.5 isc=1e-13 nc=2 cje=1p vje=0.8 "
        L"mje=0.4 cjc=2p vjc=0.7 mjc=0.3 rb=100 trb1=-1 re=2 tre1=1e-3 rc=10 trc2=1e-4 vaf=50 tvaf1=-1 ikf=-0.01 "
        L"iss=1e-16 ns=1.2 quasimod=1 rco=100 vo=5 gamma=1e-11 fc=0.6 vtf=2 ptf=30 tf=1n ikr=0.5)";
};
TYPED_TEST_SUITE(BjtTempTest, NumberTypes);

TYPED_TEST(BjtTempTest, NominalTemperatureLeavesTheParameters) {
    auto& d = this->deck;
    d.Parse({L"t", this->kModel, L"q1 c b e qt", L".end"});
    d.SetupAndTemp();
    const auto& h = *d.Q(L"q1");
    const auto& m = d.ModelOf(L"q1");
    EXPECT_EQ(this->D(h.temp), 300.15);
    // Some entries are derived: tGe = 1/2, tGc = 1/10, tInvVaf = 1/50, tInvIkf = 1/-0.01, tFcVje =
    // 0.6 * 0.8 and vtfFactor = 1/(1.44 * 2). rbm is not given, so tRbm equals rb.
    const std::pair<RealOf<TypeParam>, double> same[] = {
        {h.tIbc, 1e-15}, {h.tIbe, 1e-15}, {h.tBF, 100},       {h.tBR, 2},        {h.tIse, 1e-14},
        {h.tIsc, 1e-13}, {h.tVje, 0.8},   {h.tCje, 1e-12},    {h.tVjc, 0.7},     {h.tCjc, 2e-12},
        {h.tRb, 100},    {h.tRbm, 100},   {h.tRe, 2},         {h.tGe, 0.5},      {h.tGc, 0.1},
        {h.tRco, 100},   {h.tVo, 5},      {h.tGamma, 1e-11},  {h.tInvVaf, 0.02}, {h.tInvIkf, -100},
        {h.tIss, 1e-16}, {h.tFcVje, 0.48}, {m.invIkr, 2},     {m.vtfFactor, 1 / 2.88},
    };
    // The values span many decades, from 1e-16 to 100, so the ratio is tested. An expected value
    // of zero cannot go in this table.
    for (auto [value, expected] : same) EXPECT_NEAR(this->D(value) / expected, 1, 1e-12) << expected;
    // ptf in degrees becomes radians and is multiplied by tf: 0.5236 * 1e-9.
    EXPECT_NEAR(this->D(m.excessPhase), 30 / 57.29577951308232 * 1e-9, 1e-24);
    EXPECT_NEAR(this->D(m.fcBE1), std::pow(0.4, 1.4), 1e-14);
    EXPECT_NEAR(this->D(m.fcBC2), 1 - 0.6 * 1.3, 1e-14);
    // The integral of (1 - v/vje)^-mje from 0 to fc * vje, with 1 - fc = 0.4 and 1 - mje = 0.6;
    // about 0.564.
    EXPECT_NEAR(this->D(h.tBEdepInt), 0.8 * (1 - std::pow(0.4, 0.6)) / 0.6, 1e-12);
    const double vt = 300.15 * kBoltzmannOverCharge, z = std::sqrt(2.0);
    // Each critical voltage is n vt ln(n vt / (i sqrt 2)), with the junction's own emission
    // coefficient and current; here n is 1 and the result about 0.79 V.
    EXPECT_NEAR(this->D(h.tVcritBE), vt * std::log(vt / (1e-15 * z)), 1e-12);
    EXPECT_NEAR(this->D(h.tVcritBEleak), 1.5 * vt * std::log(1.5 * vt / (1e-14 * z)), 1e-12);
    EXPECT_NEAR(this->D(h.tVcritSub), 1.2 * vt * std::log(1.2 * vt / (1e-16 * z)), 1e-12);
    EXPECT_NEAR(this->D(h.tQuasiFactor), kCharge / (kBoltzmann * 300.15) * 100 / 5, 1e-9);
}

// The card's area of 2 enters tIss, but not the expected tIbc, tIse or tIsc.
TYPED_TEST(BjtTempTest, ScalingAwayFromNominal) {
    auto& d = this->deck;
    d.Parse({L"t", this->kModel, L"q1 c b e qt 2", L".end"});
    d.Ckt()->temp = 302.15; // dT = 2
    d.SetupAndTemp();
    const auto& h = *d.Q(L"q1");
    const double t = 302.15, r = t / 300.15, vt = t * kBoltzmannOverCharge;
    // xti ln r + (r - 1) eg / vt is about 0.304, so 2 K raises the saturation current by a factor
    // of about 1.36. The leakage currents divide this exponent by their emission coefficient, then
    // divide by bfactor.
    const double factlog = 3 * std::log(r) + (r - 1) * 1.11 / vt;
    const double bfactor = std::pow(r, 1.5);
    const std::pair<RealOf<TypeParam>, double> cases[] = {
        {h.tIbc, 1e-15 * std::exp(factlog)},
        {h.tBF, 100 * bfactor},
        {h.tBR, 2 * bfactor},
        {h.tIse, 1e-14 * std::exp(factlog / 1.5) / bfactor},
        {h.tIsc, 1e-13 * std::exp(factlog / 2) / bfactor},
        {h.tRb, 0.1},                       // 1 - 1*2 is below the floor: 0.001 rb
        {h.tRe, 2 * 1.002},
        {h.tGc, 1 / (10 * (1 + 4e-4))},
        {h.tIss, 2 * 1e-16 * std::exp((r - 1) * 1.11 / (1.2 * vt)) * std::pow(r, 3 / 1.2) / bfactor},
        {h.tGamma, 1e-11 * r * r * r * std::exp(-(1.206 * kCharge / kBoltzmann) * (1 / t - 1 / 300.15))},
        {h.tRco, 100 * std::pow(r, 2.42)},
        {h.tVo, 5 * std::pow(r, 2.42 - 0.87)},
        {h.tVje, JunctionAt(0.8, 1e-12, 0.4, 300.15, t).v},
        {h.tCje, JunctionAt(0.8, 1e-12, 0.4, 300.15, t).c},
        {h.tVjc, JunctionAt(0.7, 2e-12, 0.3, 300.15, t).v},
        {h.tCjc, JunctionAt(0.7, 2e-12, 0.3, 300.15, t).c},
    };
    for (auto [value, expected] : cases) EXPECT_NEAR(this->D(value) / expected, 1, 1e-11) << expected;
    EXPECT_EQ(h.tInvVaf, 0); // 50 (1 - 2) is not positive: no Early effect
    EXPECT_NEAR(this->D(h.tInvIkf), -100, 1e-9);
}

// A junction measured at tnom away from 300.15 K: the potential at T is the
// classic band-gap law vj T/tnom - 3 vt ln(T/tnom) - Eg(tnom) T/tnom + Eg(T),
// whatever the device temperature does to the thermal voltage.
TYPED_TEST(BjtTempTest, JunctionPotentialFollowsTheBandGapFromTnom) {
    const auto gap = [](double x) { return 1.16 - 7.02e-4 * x * x / (x + 1108); };
    // The card gives tnom in Celsius: -20 is 253.15 K. The two device temperatures lie on either
    // side of it.
    const double tnom = 253.15;
    for (const double t : {393.15, 233.15}) {
        SCOPED_TRACE(t);
        BjtDeck<TypeParam> d;
        d.Parse({L"t", L".model qj npn(cje=1p vje=0.75 mje=0.33 cjc=2p vjc=0.7 mjc=0.5 tnom=-20)", L"q1 c b e qj",
                 L".end"});
        d.Ckt()->temp = t;
        d.SetupAndTemp();
        const auto& h = *d.Q(L"q1");
        const double vt = t * kBoltzmannOverCharge, r = t / tnom;
        const auto potential = [&](double vj) { return vj * r - 3 * vt * std::log(r) - gap(tnom) * r + gap(t); };
        // c(T) = c0 (1 + m (4e-4 (T - 300.15) - (v(T) - v0)/v0)), with c0 and v0 referred to 300.15 K.
        const auto capacitance = [&](double vj, double cj, double mj) {
            // The same law as potential, taken at 300.15 K; 1.1150877 is gap(300.15), rounded.
            const double v0 = vj * 300.15 / tnom - 3 * 300.15 * kBoltzmannOverCharge * std::log(300.15 / tnom) -
                              gap(tnom) * 300.15 / tnom + 1.1150877;
            const double c0 = cj / (1 + mj * (4e-4 * (tnom - 300.15) - (vj - v0) / v0));
            return c0 * (1 + mj * (4e-4 * (t - 300.15) - (potential(vj) - v0) / v0));
        };
        EXPECT_NEAR(this->D(h.tVje), potential(0.75), 1e-9);
        EXPECT_NEAR(this->D(h.tVjc), potential(0.7), 1e-9);
        EXPECT_NEAR(this->D(h.tCje) / capacitance(0.75, 1e-12, 0.33), 1, 1e-8);
        EXPECT_NEAR(this->D(h.tCjc) / capacitance(0.7, 2e-12, 0.5), 1, 1e-8);
    }
}

// An instance temp wins over the model, even when it is 0 (q5). Otherwise t_abs plus t_rel_local
// applies, 50 + 10 = 60 C for q2; t_rel_local without t_abs does nothing (q3), and t_rel_gobal is
// added to the circuit temperature.
TYPED_TEST(BjtTempTest, DeviceTemperatureSources) {
    auto& d = this->deck;
    d.Parse({L"t", L".model base npn", L".model abs npn(t_abs=50 t_rel_local=10)", L".model loc npn(t_rel_local=10)",
             L".model glob npn(t_rel_gobal=5)", L"q1 c b e base temp=50", L"q2 c b e abs", L"q3 c b e loc",
             L"q4 c b e glob", L"q5 c b e abs temp=0", L".end"});
    d.Ckt()->temp = 310.15;
    d.SetupAndTemp();
    const std::pair<const wchar_t*, double> cases[] = {
        {L"q1", 323.15}, {L"q2", 333.15}, {L"q3", 310.15}, {L"q4", 315.15}, {L"q5", 273.15},
    };
    for (auto [name, temp] : cases) EXPECT_NEAR(this->D(d.Q(name)->temp), temp, 1e-9);
    // A later pass at another circuit temperature follows it only where temp is not given.
    d.Ckt()->temp = 320.15;
    // q4 becomes 320.15 + 5 = 325.15, so the offset starts again from the circuit temperature and
    // does not pile up over passes.
    BJTtemp(d.Ckt());
    EXPECT_NEAR(this->D(d.Q(L"q1")->temp), 323.15, 1e-9);
    EXPECT_NEAR(this->D(d.Q(L"q4")->temp), 325.15, 1e-9);
}

TYPED_TEST(BjtTempTest, FcLimitNoticeOnceAndLogarithmicDepletionLimit) {
    auto& d = this->deck;
    d.Parse({L"t", L".model QN npn(fc=1.5 mje=1 cje=1p)", L".model q0 npn(iss=0 quasimod=0 rco=50 gamma=2e-11)",
             L"q1 c b e QN", L"q2 c b e q0", L".end"});
    d.TakeLog();
    d.SetupAndTemp();
    d.Ckt()->temp = 350.15;
    BJTtemp(d.Ckt());
    const std::wstring log = d.TakeLog();
    const std::wstring notice = L"BJT model QN, parameter Fc limited to 0.9999";
    const auto first = log.find(notice);
    // Must stop the test on failure: npos + 1 wraps to 0, and the next search would start from the
    // beginning.
    ASSERT_NE(first, std::wstring::npos) << std::string(log.begin(), log.end());
    EXPECT_EQ(log.find(notice, first + 1), std::wstring::npos);
    const auto& m = d.ModelOf(L"q1");
    EXPECT_EQ(this->D(m.fc), static_cast<double>(RealOf<TypeParam>(0.9999)));
    const auto& h = *d.Q(L"q1");
    // With mje=1 the power form would divide by 1 - mje = 0, so the integral is logarithmic:
    // -ln(0.0001), about 9.21, times tVje.
    EXPECT_NEAR(this->D(h.tBEdepInt) / (this->D(h.tVje) * -std::log(1 - 0.9999)), 1, 1e-6);

    const auto& q2 = *d.Q(L"q2");
    EXPECT_EQ(q2.tIss, 0);
    // With iss=0 the logarithm for a critical voltage has no finite value, so the field holds 1.
    EXPECT_EQ(q2.tVcritSub, 1);
    EXPECT_EQ(this->D(q2.tRco), 50); // quasimod 0: no temperature law
    EXPECT_EQ(this->D(q2.tGamma), static_cast<double>(RealOf<TypeParam>(2e-11)));
}

} // namespace
} // namespace tarvex
