// The BSIM4 model through whole decks: the log lines and run stops of set-up,
// temperature and the parameter check, the "BSIM4 MOSFETS" listing, the noise
// of an instance that stands for m devices and the holistic thermal noise of
// a source resistance, the material model's oxide thickness of each instance,
// the terminal currents adding up to zero, and the points of a temperature sweep.
#include "tests/run/logged_finding.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class Bsim4DeckRun : public FindingsRunFixture {
protected:
    // A deck of one n-channel device of model n4 with the card's extra words and instance words.
    static std::string Deck(const std::string& card, const std::string& instance) {
        return "bsim4 messages\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n4 l=90n w=1u " + instance +
               "\n.model n4 nmos(level=54 " + card + ")\n.op\n.end\n";
    }
    std::vector<double> Column(const std::wstring& name) {
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>* v = plot.Column(name);
        EXPECT_NE(v, nullptr) << std::string(name.begin(), name.end());
        return v ? *v : std::vector<double>{};
    }
};

TEST_F(Bsim4DeckRun, FindingsOfSetUpTemperatureAndTheCheck) {
    const LoggedFinding cases[] = {
        {"toxe=0", "", true, L"Fatal: Toxe = 0 is not positive.\n"},
        {"toxe=0", "", true,
         L"Fatal error(s) detected during BSIM4.6.1 parameter checking for m1 in model n4"},
        {"mobmod=3", "", false, L"Warning: mobMod has been set to its default value: 0.\n"},
        {"capmod=5", "", false, L"Warning: capMod has been set to its default value: 2.\n"},
        {"version=4.7", "", false,
         L"Warning: Tarvex uses BSIM4 version 4.6.1. Your model specified an unrecognized version number: "
         L"4.7\n"},
        {"", "rgatemod=5", false, L"Warning: rgateMod has been set to its global value 0.\n"},
        {"xl=-2e-6", "l=1u", true, L"BSIM4: mosfet m1, model n4: Effective channel length <= 0"},
        {"", "ngcon=3", false, L"Warning: Ngcon must be equal to one or two; reset to 1.\n"},
        {"a2=1.5", "", false, L"Warning: A2 = 1.5 is larger than 1.  Setting A2 1 and A1 to 0.\n"},
        {"pbs=0.05", "", false, L"Given pbs is less than 0.1. Pbs is set to 0.1.\n"},
        {"k2=0.01", "", false, L"Warning: k1 should be specified with k2.\n"},
        {"rgatemod=1 rshg=0", "", false, L"Warning: The gate conductance reset to 1e3 mho.\n"},
    };
    ExpectFindings(cases, Deck);
}

// With paramchk 0 only the first list of findings is made.
TEST_F(Bsim4DeckRun, RangeWarningsOnlyWithParamchk) {
    ASSERT_EQ(RunText(Deck("paramchk=0 a2=1.5", "ngcon=3")), 0) << common.errorText;
    const std::wstring log = TakeLog();
    EXPECT_THAT(log, HasSubstr(L"Warning: Ngcon must be equal to one or two; reset to 1.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"A2 = 1.5")));
}

TEST_F(Bsim4DeckRun, ListingAndTerminalCurrents) {
    const std::string deck = "listing\nvd d 0 1.2\nvg g 0 1\nvb b 0 -0.3\nm1 d g 0 b n4 l=90n w=1u\n"
                             "m2 d g 0 b p4 l=90n w=2u m=3\n"
                             ".model n4 nmos(level=54 igcmod=1 igbmod=1 agidl=1e-9)\n"
                             ".model p4 pmos(level=54 igcmod=1)\n.op\n.end\n";
    ASSERT_EQ(RunText(deck), 0) << common.errorText;
    const std::wstring log = TakeLog();
    ASSERT_THAT(log, HasSubstr(L"                        --- BSIM4 MOSFETS ---\n"));
    for (const wchar_t* row : {L"Name: ", L"Model:", L"Id:   ", L"Vth:  ", L"Vdsat:", L"Gmb   ", L"Cbs:  "})
        EXPECT_THAT(log, HasSubstr(row));
    for (const wchar_t* m : {L"m1", L"m2"}) {
        const std::wstring n(m);
        const double id = Column(L"Id(" + n + L")")[0], ig = Column(L"Ig(" + n + L")")[0];
        const double ib = Column(L"Ib(" + n + L")")[0], is = Column(L"Is(" + n + L")")[0];
        // The operating point's values are written in single precision.
        EXPECT_NEAR(id + ig + ib + is, 0, 1e-6 * std::fabs(id));
        EXPECT_NE(ig, 0);
    }
}

// The load keeps the terms of a device's body bias while the bias stays the
// same; a new temperature changes what they are made from, so each point of a
// temperature sweep must give what a sweep of that point alone gives (to the
// iteration's tolerance: the two start from other guesses).
TEST_F(Bsim4DeckRun, TemperatureSweepPointsMatchLoneRuns) {
    const std::string devices = "vdd vdd 0 1\nvg g 0 0.5\nrl vdd d 20k\nm1 d g 0 0 n4 l=90n w=1u\n"
                                ".model n4 nmos(level=54)\n";
    ASSERT_EQ(RunText("sweep\n" + devices + ".dc temp -40 125 165\n.end\n"), 0) << common.errorText;
    const std::vector<double> swept = Column(L"V(d)");
    ASSERT_EQ(swept.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const char* temp = k == 0 ? "-40" : "125";
        const std::string lone = std::string(".dc temp ") + temp + " " + temp + " 1\n.end\n";
        ASSERT_EQ(RunText("lone\n" + devices + lone), 0) << common.errorText;
        EXPECT_NEAR(swept[k], Column(L"V(d)")[0], 1e-3) << temp;
    }
    // The two temperatures are far apart in the drain voltage.
    EXPECT_GT(std::fabs(swept[1] - swept[0]), 1e-3);
}

// An instance of multiplier 4 is four devices: its noise is that of four
// instances of multiplier 1 side by side.
TEST_F(Bsim4DeckRun, NoiseOfAMultipliedInstance) {
    const auto noise = [&](const std::string& devices) {
        const std::string deck = "noise\nvdd vdd 0 1\nvin g 0 dc 0.6 ac 1\nrl vdd d 2k\n" + devices +
                                 ".model n4 nmos(level=54 fnoimod=1 rgatemod=1 igcmod=1 kf=1e-25)\n"
                                 ".noise v(d) vin dec 2 1e3 1e9\n.end\n";
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        return Column(L"V(onoise)");
    };
    const std::vector<double> one = noise("m1 d g 0 0 n4 l=90n w=1u m=4\n");
    std::string four;
    for (int k = 1; k <= 4; ++k)
        four += "m" + std::to_string(k) + " d g 0 0 n4 l=90n w=1u\n";
    const std::vector<double> many = noise(four);
    ASSERT_EQ(one.size(), many.size());
    ASSERT_FALSE(one.empty());
    for (std::size_t k = 0; k < one.size(); ++k)
        EXPECT_NEAR(one[k], many[k], 1e-9 * many[k]) << k;
}

// With the holistic thermal noise (tnoimod 1) the source resistance's noise is
// its conductance in series with the channel's theta^2 / (Id / Vds): below the
// plain thermal noise of the same resistance, and nothing from the 1e3 mho a
// noise analysis puts where the model has no source resistance at all.
// (ngspice-39's BSIM4 multiplies instead, so that its 1 mOhm gives 4.2e-9 V/rtHz at
// the output, as much as the channel's 2.6e-9; here it gives 1.8e-14.)
TEST_F(Bsim4DeckRun, HolisticThermalNoiseOfTheSourceResistance) {
    // The source resistance's and the channel's output noise at 1 kHz.
    const auto noise = [&](int tnoimod, const std::string& card, const std::string& instance) {
        const std::string deck = "noise\nvdd vdd 0 1.2\nvg g 0 dc 0.7 ac 1\nrl vdd d 2k\n"
                                 "m1 d g 0 0 n4 l=0.2u w=2u " +
                                 instance +
                                 "\n.model n4 nmos(level=54 fnoimod=1 tnoimod=" + std::to_string(tnoimod) +
                                 " " + card + ")\n.noise v(d) vg dec 1 1e3 1e6 1\n.end\n";
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        return std::vector<double>{Column(L"V(m1.rs)").at(0), Column(L"V(m1.id)").at(0)};
    };
    const std::vector<double> plain = noise(0, "rsh=100", "nrs=1 nrd=1");
    const std::vector<double> holistic = noise(1, "rsh=100", "nrs=1 nrd=1");
    EXPECT_GT(holistic[0], 0);
    EXPECT_LT(holistic[0], plain[0]);
    const std::vector<double> none = noise(1, "", "");
    EXPECT_LT(none[0], 1e-3 * none[1]);
}

// With a material model (mtrlmod 1) each instance takes the electrical oxide
// thickness of its own size: a device's current is the same whether or not a
// device of another size shares its model, before it or after it.
TEST_F(Bsim4DeckRun, MaterialModelOxideThicknessIsEachInstancesOwn) {
    // The drain current of m1 with the cards `before` and `after` it.
    const auto current = [&](const std::string& before, const std::string& after) {
        const std::string deck = "eot\nvd d 0 1\nvd2 d2 0 1\nvg g 0 0.9\n" + before +
                                 "m1 d g 0 0 n4 l=0.1u w=1u\n" + after +
                                 "rd2 d2 0 1k\n.model n4 nmos(level=54 mtrlmod=1)\n.op\n.end\n";
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        return Column(L"I(vd)").at(0);
    };
    const std::string other = "m2 d2 g 0 0 n4 l=2u w=10u\n";
    const double alone = current("", "");
    ASSERT_NE(alone, 0);
    EXPECT_EQ(current("", other), alone);
    EXPECT_EQ(current(other, ""), alone);
}

} // namespace
