// Level 1 temperature and geometry: identities at the nominal temperature,
// the mobility law, kp and cox from tox, phi, gamma and vto from nsub, the
// saturation currents and critical voltages by area, the zero-bias junction
// capacitances and the continuity of the junction charge at the forward-bias
// knee, and the warnings and failures of the slot.
#include "tests/devices/fet/mos1/mos1_test_deck.h"
#include "tests/support/error_text.h"
#include "tests/support/physical_constants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::kVt;
using test_support::Mos1Deck;
using test_support::Mos1NumberTypes;
using test_support::RaisedBy;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kEox = 3.45314379969e-11;

template <class T> class Mos1TempTest : public ::testing::Test {
protected:
    Mos1Deck<T> deck;
};
TYPED_TEST_SUITE(Mos1TempTest, Mos1NumberTypes);

TYPED_TEST(Mos1TempTest, NominalTemperatureKeepsTheParameters) {
    auto& d = this->deck;
    d.Parse({L"t",
             L".model nm nmos(level=1 vto=0.7 kp=3e-5 gamma=0.4 phi=0.7 pb=0.9 cbd=2f cgso=1n cgbo=2n ld=1u)",
             L"m1 d g s b nm l=10u w=20u", L".model nmh nmos(level=1 vto=0.7 kp=3e-5 t_rel_gobal=100)",
             L"m2 d g s b nmh l=10u w=20u", L".model abs nmos(level=1 t_abs=50 t_rel_local=10 t_rel_gobal=5)",
             L"m3 d g s b abs l=10u w=20u", L"m4 d g s b abs l=10u w=20u temp=100", L".end"});
    d.SetupAndTemp();
    const auto& m = d.Mos(L"m1");
    EXPECT_NEAR(static_cast<double>(m.temp), 300.15, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.tKp), 3e-5, 1e-18);
    EXPECT_NEAR(static_cast<double>(m.tPhi), 0.7, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.tVto), 0.7, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.tBulkPot), 0.9, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.tCbd), 2e-15, 1e-27);
    EXPECT_NEAR(static_cast<double>(m.beta), 3e-5 * 20 / 8, 1e-18); // Leff = l - 2 ld
    EXPECT_NEAR(static_cast<double>(m.cgsOverlap), 1e-9 * 20e-6, 1e-24);
    EXPECT_NEAR(static_cast<double>(m.cgbOverlap), 2e-9 * 8e-6, 1e-24);
    EXPECT_EQ(m.oxideCap, 0); // no tox
    EXPECT_NEAR(static_cast<double>(m.sourceVcrit), kVt * std::log(kVt / (std::sqrt(2.0) * 1e-14)), 1e-9);

    // 100 K above nominal: kp and u0 fall as T^-1.5.
    const auto& hot = d.Mos(L"m2");
    EXPECT_NEAR(static_cast<double>(hot.temp), 400.15, 1e-12);
    EXPECT_NEAR(static_cast<double>(hot.tKp), 3e-5 * std::pow(300.15 / 400.15, 1.5), 1e-17);
    // An absolute model temperature plus its local offset; the instance's own temperature wins.
    EXPECT_NEAR(static_cast<double>(d.Mos(L"m3").temp), 333.15, 1e-12);
    EXPECT_NEAR(static_cast<double>(d.Mos(L"m4").temp), 373.15, 1e-12);
}

TYPED_TEST(Mos1TempTest, OxideGivesKpAndCox) {
    auto& d = this->deck;
    d.Parse({L"t", L".model thick nmos(level=1 tox=1e-7)", L".model thin nmos(level=1 tox=5e-8 u0=300)",
             L"m1 d g s b thick l=10u w=20u", L"m2 d g s b thin l=10u w=20u", L".end"});
    d.SetupAndTemp();
    const auto& thick = d.ModelOf(L"m1");
    EXPECT_NEAR(static_cast<double>(thick.cox), kEox / 1e-7, 1e-15);
    EXPECT_NEAR(static_cast<double>(thick.kp), 3.45314379969e-4 * 600 * 1e-4, 1e-17);
    EXPECT_NEAR(static_cast<double>(d.Mos(L"m1").oxideCap), kEox / 1e-7 * 10e-6 * 20e-6, 1e-24);
    EXPECT_NEAR(static_cast<double>(d.ModelOf(L"m2").kp), kEox / 5e-8 * 300 * 1e-4, 1e-17);
    const std::wstring log = d.LogText();
    EXPECT_THAT(
        log, HasSubstr(L"Model \"thin\": Oxide thickness thinner than recommended for a level 1 MOSFET.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"\"thick\"")));
}

TYPED_TEST(Mos1TempTest, SubstrateDopingGivesPhiGammaAndThreshold) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dop nmos(level=1 tox=1e-7 nsub=1e15)",
             L".model low nmos(level=1 tox=1e-7 nsub=1e10)", L"m1 d g s b dop l=10u w=20u",
             L"m2 d g s b low l=10u w=20u", L".end"});
    d.Setup();
    // A doping below the intrinsic density is dropped with a notice (unlike
    // levels 2 and 3, where it stops the run): phi, gamma and vto keep the
    // model's values, and every run of the slot says so again.
    EXPECT_EQ(RaisedBy([&] { MOS1temp(d.Ckt()); }), L"(no error)");
    const auto& low = d.ModelOf(L"m2");
    EXPECT_EQ(static_cast<double>(low.nsub), 0.0);
    EXPECT_EQ(static_cast<double>(low.phi), 0.6);
    EXPECT_EQ(static_cast<double>(low.gamma), 0.0);
    EXPECT_EQ(static_cast<double>(low.vto), 0.0);
    EXPECT_NEAR(static_cast<double>(d.Mos(L"m2").tPhi), 0.6, 1e-12);
    EXPECT_THAT(d.LogText(), HasSubstr(L"low: Nsub < Ni"));
    MOS1temp(d.Ckt());
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(L"low: Nsub < Ni"), log.rfind(L"low: Nsub < Ni"));
    const auto& dop = d.ModelOf(L"m1");
    const double phi = 2 * kVt * std::log(1e21 / 1.45e16);
    const double cox = kEox / 1e-7;
    const double gamma = std::sqrt(3.319527429458736e-29 * 1e21) / cox;
    const double eg = 1.16 - 7.02e-4 * 300.15 * 300.15 / (300.15 + 1108);
    // tpg defaults to 1: the work function is 3.25 V and the two band-gap halves cancel.
    const double vto = 3.25 - (3.25 + 0.5 * eg + 0.5 * phi) + gamma * std::sqrt(phi) + phi;
    EXPECT_EQ(dop.tpg, 1);
    EXPECT_NEAR(static_cast<double>(dop.phi), phi, 1e-12);
    EXPECT_NEAR(static_cast<double>(dop.gamma), gamma, 1e-12);
    EXPECT_NEAR(static_cast<double>(dop.vto), vto, 1e-12);

}

TYPED_TEST(Mos1TempTest, SaturationCurrentsAndJunctionCapacitancesByArea) {
    auto& d = this->deck;
    d.Parse({L"t", L".model ar nmos(level=1 js=1e-4 jssw=1e-9 cj=1e-4 cjsw=1e-10 cbd=0)",
             L"m1 d g s b ar l=10u w=20u ad=2e-11 as=3e-11 pd=1e-5 ps=2e-5",
             L"m2 d g s b ar l=10u w=20u ad=0 as=3e-11", L".model tr nmos(level=1 tt=1n)",
             L"m3 d g s b tr l=10u w=20u", L".end"});
    d.SetupAndTemp();
    const auto& m1 = d.Mos(L"m1");
    EXPECT_NEAR(static_cast<double>(m1.drainSatCur), 1e-4 * 2e-11 + 1e-5 * 1e-9, 1e-27);
    EXPECT_NEAR(static_cast<double>(m1.sourceSatCur), 1e-4 * 3e-11 + 2e-5 * 1e-9, 1e-27);
    EXPECT_NEAR(static_cast<double>(m1.drainVcrit), kVt * std::log(kVt / (std::sqrt(2.0) * 1e-4 * 2e-11)),
                1e-9);
    // A zero cbd counts as absent: the bottom capacitance comes from cj and the area.
    EXPECT_NEAR(static_cast<double>(m1.czbd), 1e-4 * 2e-11, 1e-27);
    EXPECT_NEAR(static_cast<double>(m1.czbssw), 1e-10 * 2e-5, 1e-27);
    EXPECT_TRUE(m1.bdCharged);
    // Without a drain area both junctions use is and jssw is ignored.
    const auto& m2 = d.Mos(L"m2");
    EXPECT_NEAR(static_cast<double>(m2.drainSatCur), 1e-14, 1e-27);
    EXPECT_NEAR(static_cast<double>(m2.sourceSatCur), 1e-14, 1e-27);
    // A transit time charges both junctions even without capacitances.
    EXPECT_TRUE(d.Mos(L"m3").bsCharged);
    EXPECT_TRUE(d.Mos(L"m3").bdCharged);
}

TYPED_TEST(Mos1TempTest, GeometryWarningsAndFailures) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1)", L"M1 d g s b nm l=1u w=2u", L"M2 d g s b nm l=20u w=20u",
             L".end"});
    d.SetupAndTemp();
    const std::wstring log = d.LogText();
    EXPECT_THAT(log, HasSubstr(L"Instance \"M1\": Length shorter than recommended for a level 1 MOSFET.\n"));
    EXPECT_THAT(log, HasSubstr(L"Instance \"M1\": Width narrower than recommended for a level 1 MOSFET.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"\"M2\"")));

    Mos1Deck<TypeParam> e;
    e.Parse({L"t", L".model nm nmos(level=1 ld=1u wd=1u)", L"M1 d g s b nm l=2u w=1u", L".end"});
    EXPECT_EQ(RaisedBy([&] { e.SetupAndTemp(); }), L"M1: effective channel length less than zero\n");
    Mos1Deck<TypeParam> f;
    f.Parse({L"t", L".model nm nmos(level=1 wd=1u)", L"M1 d g s b nm l=20u w=2u", L".end"});
    EXPECT_EQ(RaisedBy([&] { f.SetupAndTemp(); }), L"M1: effective channel width less than zero\n");
}

// The junction charge and capacitance are continuous where the depletion form
// hands over to the forward-bias polynomial (vbs = fc pb), for square-root,
// linear and sidewall grading.
TYPED_TEST(Mos1TempTest, JunctionChargeIsContinuousAtTheKnee) {
    auto& d = this->deck;
    d.Parse({L"t", L".model a nmos(level=1 cbs=1p cjsw=1e-10 mjsw=0.33 pb=0.8 fc=0.5 is=1e-14)",
             L".model b nmos(level=1 cbs=1p mj=1 pb=0.7 fc=0.4 is=1e-14)",
             L"m1 0 0 0 x1 a l=20u w=20u ps=10u", L"m2 0 0 0 x2 b l=20u w=20u", L".end"});
    d.Prepare();
    d.Ckt()->mode = MODETRANOP | MODEINITFLOAT;
    for (const wchar_t* name : {L"m1", L"m2"}) {
        SCOPED_TRACE(name == std::wstring(L"m1") ? "sqrt and sidewall" : "linear grading");
        auto& here = d.Mos(name);
        const double knee = static_cast<double>(here.tDepCap);
        double q[2], c[2];
        for (int k = 0; k < 2; ++k) {
            const double vb = knee + (k == 0 ? -1e-9 : 1e-9);
            d.SetVoltages({{name == std::wstring(L"m1") ? L"x1" : L"x2", vb}});
            d.SettleState(here);
            d.Load();
            const std::size_t st = static_cast<std::size_t>(here.states);
            q[k] = static_cast<double>(d.Ckt()->states[0][st + kMosQbs]);
            c[k] = static_cast<double>(d.Ckt()->states[0][st + kMosCapbs]);
        }
        EXPECT_NEAR(q[0], q[1], 1e-20);
        EXPECT_NEAR(c[0], c[1], 1e-6 * c[0]);
        EXPECT_GT(c[0], 1e-12); // above the zero-bias value
    }
}

} // namespace
} // namespace tarvex
