// JFET set-up and temperature update through parsed decks: model and instance
// defaults, internal nodes only behind series resistances, state slots, the
// instance temperature rule, the identities at the nominal temperature, the
// temperature laws against closed forms, the fc notice and the user setting
// that keeps isr unscaled.
#include "tests/devices/fet/jfet/jfet_test_deck.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::B80;
using test_support::JfetDeck;
using test_support::kBoltzmannOverCharge;

// Parses small JFET decks, runs set-up alone or followed by the temperature update, and compares
// the derived model and instance fields with values worked out independently. No load or solve
// takes place. Parsing comes first, because the lookups by element name need its result, and the
// circuit temperature or the isr setting must be in place before SetupAndTemp uses it. Exact
// comparisons are kept for values that should come through without rounding differences; the
// others carry a tolerance scaled to their size.
TEST(JfetSetup, DefaultsNoInternalNodesAndStates) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf", L"j1 d g s jn", L"j2 d g 0 jn", L".end"});
    d.Setup();
    const JFETmodel<B64>& m = d.ModelOf(L"j1");
    EXPECT_EQ(m.type, 1);
    // The two arrays are matched by position, so a field added to one must go in the same place in
    // the other. On a failure the printed index names the field: 9, for example, is fc with its
    // default 0.5.
    const double expected[] = {-2, 1e-4, 0, 0, 0, 0, 0, 1, 1e-14, 0.5, 0, 1, 0, 0, 0, 1, 2, 0, 0, 0.5, 3, 1, 1};
    const double got[] = {m.vto, m.beta, m.lambda, m.rd, m.rs, m.cgs, m.cgd, m.pb, m.is, m.fc, m.kf, m.af,
                          m.betatce, m.vtotc, m.isr, m.n, m.nr, m.alpha, m.vk, m.mj, m.xti, m.b, m.gdsnoi};
    for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(got[k], expected[k]) << k;
    EXPECT_EQ(m.nlev, 0);
    // A resistance of 0 gives conductance 0, not a division by zero, and stands for no resistor at
    // all; the prime nodes below then coincide with the outer ones.
    EXPECT_EQ(m.drainConductance, 0.0);
    EXPECT_EQ(m.sourceConductance, 0.0);
    JFETinstance<B64>& j1 = *d.Jfet(L"j1");
    JFETinstance<B64>& j2 = *d.Jfet(L"j2");
    EXPECT_EQ(j1.area, 1.0);
    EXPECT_EQ(j1.m, 1.0);
    EXPECT_EQ(j1.DrainPrimeNode(), j1.DrainNode());
    EXPECT_EQ(j1.SourcePrimeNode(), j1.SourceNode());
    EXPECT_EQ(j1.drainDrainPrime, j1.drainDrain); // the same element
    // Each instance takes 12 consecutive state slots: j1 has 0 to 11, j2 has 12 to 23, and the
    // circuit's count ends at 24.
    EXPECT_EQ(j1.stateBase, 0);
    EXPECT_EQ(j2.stateBase, 12);
    EXPECT_EQ(d.stateCount, 24);
}

TEST(JfetSetup, PolarityAndInternalNodesBehindResistances) {
    JfetDeck<B80> d;
    d.Parse({L"t", L".model jp pjf(rd=10 rs=4)", L"j1 d g s jp", L".end"});
    d.Setup();
    const JFETmodel<B80>& m = d.ModelOf(L"j1");
    EXPECT_EQ(m.type, -1);
    // Exact only if 1/10 is formed in extended precision: 0.1L differs from a double 0.1 widened
    // to 80 bits. The 0.25 below is exact in both.
    EXPECT_EQ(m.drainConductance, 0.1L);
    EXPECT_EQ(m.sourceConductance, 0.25L);
    const JFETinstance<B80>& j = *d.Jfet(L"j1");
    EXPECT_NE(j.DrainPrimeNode(), j.DrainNode());
    EXPECT_NE(j.SourcePrimeNode(), j.SourceNode());
    EXPECT_EQ(j.DrainPrimeNode(), d.NodeNumber(L"j1#drain"));
    EXPECT_EQ(j.SourcePrimeNode(), d.NodeNumber(L"j1#source"));
    EXPECT_NE(j.drainDrainPrime, j.drainDrain);
}

// "temp" wins; then t_abs + t_rel_local; otherwise the circuit's temperature + t_rel_gobal.
TEST(JfetTemp, InstanceTemperatureRule) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model ja njf(t_abs=50 t_rel_local=2)", L".model jg njf(t_rel_gobal=10)", L"j1 d g 0 ja",
             L"j2 d g 0 jg", L"j3 d g 0 jg temp=0", L".end"});
    d.SetupAndTemp();
    // j1 gets 50 + 2 + 273.15 = 325.15 whatever the circuit's temperature; j2 gets the circuit's
    // 300.15 + 10 = 310.15.
    EXPECT_NEAR(d.Jfet(L"j1")->temp, 325.15, 1e-12);
    EXPECT_NEAR(d.Jfet(L"j2")->temp, 310.15, 1e-12);
    // A given temp of 0 must count as given: it means 273.15 K, and the model's offset of 10 is
    // not added to it.
    EXPECT_NEAR(d.Jfet(L"j3")->temp, 273.15, 1e-12);
}

// At the nominal temperature every value is the model's (with mj = 0.5 the
// capacitance factors cancel whatever tnom is).
TEST(JfetTemp, IdentitiesAtTheNominalTemperature) {
    for (const wchar_t* model : {L".model jn njf(cgs=2p cgd=1p is=3e-14 pb=0.8 beta=2m vto=-1.5)",
                                 L".model jn njf(cgs=2p cgd=1p is=3e-14 pb=0.8 beta=2m vto=-1.5 tnom=60)"}) {
        JfetDeck<B80> d;
        d.Parse({L"t", model, L"j1 d g 0 jn", L".end"});
        // Puts the circuit at the model's own nominal temperature, 60 + 273.15 = 333.15 or the
        // default 300.15. It depends on the parsed model and must precede the temperature update.
        d.Ckt()->temp = static_cast<double>(d.ModelOf(L"j1").Given(kJfetTnomGiven) ? 333.15L : 300.15L);
        d.SetupAndTemp();
        const JFETinstance<B80>& j = *d.Jfet(L"j1");
        EXPECT_NEAR(static_cast<double>(j.tempIs), 3e-14, 1e-26);
        // beta and vto are compared exactly: with betatce and vtotc at 0 nothing may move them,
        // not even by rounding.
        EXPECT_EQ(j.tempBeta, d.ModelOf(L"j1").beta);
        EXPECT_EQ(j.tempVto, d.ModelOf(L"j1").vto);
        EXPECT_NEAR(static_cast<double>(j.tempPb), 0.8, 1e-12);
        EXPECT_NEAR(static_cast<double>(j.tempCgs), 2e-12, 1e-24);
        EXPECT_NEAR(static_cast<double>(j.tempCgd), 1e-12, 1e-24);
        // The corner is fc times pb: the default 0.5 times 0.8.
        EXPECT_NEAR(static_cast<double>(j.depCapCorner), 0.4, 1e-12);
    }
}

TEST(JfetTemp, LawsAgainstClosedForms) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf(betatce=1 vtotc=-2m is=1e-14 n=2 xti=3 isr=1e-12 nr=2.5)",
             L".model jb njf(beta=3m)", L"j1 d g 0 jn temp=37", L"j2 d g 0 jb temp=37", L".end"});
    d.SetupAndTemp();
    const JFETinstance<B64>& j = *d.Jfet(L"j1");
    const double t = 310.15, tnom = 300.15, ratio = t / tnom, vt = kBoltzmannOverCharge * t;
    // temp=37 lies 10 K above the nominal 27, so the factor is 1.01^(betatce * 10), about 1.105.
    // For vto the shift is -0.002 * 10, from -2 to -2.02.
    EXPECT_NEAR(j.tempBeta, 1e-4 * std::pow(1.01, 10), 1e-18);
    EXPECT_NEAR(j.tempVto, -2.02, 1e-12);
    // The emission coefficient divides both the exponent and the power of the ratio: with n = 2
    // and xti = 3 the power is 1.5. The isr line follows the same law with nr = 2.5, giving 1.2.
    EXPECT_NEAR(j.tempIs, 1e-14 * std::exp(1.11 * (ratio - 1) / (2 * vt)) * std::pow(ratio, 1.5), 1e-26);
    EXPECT_NEAR(j.tempIsr, 1e-12 * std::exp(1.11 * (ratio - 1) / (2.5 * vt)) * std::pow(ratio, 3 / 2.5), 1e-24);
    // The critical voltage is taken from the saturation current already scaled to 37 degrees, so
    // it depends on tempIs being right.
    EXPECT_NEAR(j.vcrit, 2 * vt * std::log(2 * vt / (j.tempIs * d.Ckt()->CKTzcrit)), 1e-12);
    EXPECT_NEAR(j.vcritR, 2.5 * vt * std::log(2.5 * vt / (j.tempIsr * d.Ckt()->CKTzcrit)), 1e-12);
    // Without betatce beta does not move with temperature.
    EXPECT_EQ(d.Jfet(L"j2")->tempBeta, 3e-3);
    // Without isr the second critical voltage is never used.
    EXPECT_EQ(d.Jfet(L"j2")->vcritR, std::numeric_limits<double>::infinity());
}

TEST(JfetTemp, UserSettingKeepsIsrUnscaled) {
    for (const std::uint8_t keep : {0, 1}) {
        JfetDeck<B64> d;
        d.g.NoJFETtempAdjIsr = keep;
        d.Parse({L"t", L".model jn njf(isr=1e-12)", L"j1 d g 0 jn temp=77", L".end"});
        d.SetupAndTemp();
        // At 77 degrees, 50 K above nominal, the default nr = 2 and xti = 3 raise isr about 27
        // times, well past the bound of 1e-11. When kept, it must be the card's value exactly.
        if (keep)
            EXPECT_EQ(d.Jfet(L"j1")->tempIsr, 1e-12);
        else
            EXPECT_GT(d.Jfet(L"j1")->tempIsr, 1e-11);
        d.g.NoJFETtempAdjIsr = 0;
    }
}

TEST(JfetTemp, FcLimitedWithItsNotice) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf(fc=0.97 cgs=1p)", L"j1 d g 0 jn", L".end"});
    d.SetupAndTemp();
    const JFETmodel<B64>& m = d.ModelOf(L"j1");
    // The limit is written back into the model, and the factors below use it: 0.05^1.5 is about
    // 0.0112 and 1 - 0.95 * 1.5 is -0.425, where 1.5 is 1 + mj.
    EXPECT_EQ(m.fc, 0.95);
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(L"jn: Depletion cap. coefficient too large, limited to .95\n"), std::wstring::npos)
        << std::string(log.begin(), log.end());
    EXPECT_NEAR(m.depCapF2, std::pow(0.05, 1.5), 1e-15);
    EXPECT_NEAR(m.depCapF3, 1 - 0.95 * 1.5, 1e-15);
}

// mj = 1 takes the logarithmic form of the charge constant; b = 0.5 with
// pb - vto = 3 gives the doping-tail factor 1/6.
TEST(JfetTemp, DerivedConstants) {
    JfetDeck<B64> d;
    d.Parse({L"t", L".model jn njf(mj=1 fc=0.5 b=0.5 pb=1 vto=-2)", L"j1 d g 0 jn", L".end"});
    d.SetupAndTemp();
    const JFETinstance<B64>& j = *d.Jfet(L"j1");
    // The power form of this constant divides by 1 - mj, which is 0 here; its limit is -pb * ln(1
    // - fc), about 0.693 pb.
    EXPECT_NEAR(j.depCapF1, j.tempPb * -std::log(0.5), 1e-15);
    EXPECT_NEAR(d.ModelOf(L"j1").bFactor, 1.0 / 6, 1e-15);
}

} // namespace
} // namespace tarvex
