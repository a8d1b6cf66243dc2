// B3SOI decks run as a batch run runs them: the set-up's selector warning,
// the fatal effective length and the refused ddmod row reach the run log, and
// the operating point of a floating-body transistor is found; the debug
// outputs leave the small-signal analyses as they are.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class B3soiRun : public test_support::DeckRunFixture {
protected:
    std::wstring Run(const std::string& model, const std::string& card, int result) {
        EXPECT_EQ(RunText("t\nvd d 0 1\nvg g 0 1\n" + model + "\n" + card + "\n.op\n.end\n"), result);
        return LogText();
    }
    static std::size_t Count(const std::wstring& text, const std::wstring& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(B3soiRun, SelectorWarningThenTheOperatingPoint) {
    const std::wstring warning = L"Warning: soiMod has been set to its default value: 0.\n";
    const std::wstring bad = Run(".model sn nmos level=9 soimod=4", "m1 d g 0 0 sn", 0);
    EXPECT_EQ(Count(bad, warning), 1u) << bad;
    EXPECT_THAT(bad, HasSubstr(L"Direct Newton iteration for .op point succeeded.")) << bad;
    TakeLog();
    const std::wstring good = Run(".model sn nmos level=9 soimod=3", "m1 d g 0 0 sn", 0);
    EXPECT_THAT(good, Not(HasSubstr(L"soiMod"))) << good;
    EXPECT_THAT(good, HasSubstr(L"Direct Newton iteration for .op point succeeded.")) << good;
}

TEST_F(B3soiRun, EffectiveLengthIsFatalAndDdmodIsReported) {
    const std::wstring log = Run(".model sn nmos level=9 lint=0.5u ddmod=1", "m1 d g 0 0 sn l=1u w=10u", -1);
    EXPECT_THAT(log, HasSubstr(L"Fatal Error: MOSFET m1, model sn: Effective channel length <= 0")) << log;
    EXPECT_THAT(log, HasSubstr(L"model \"sn\", no such input parameter \"ddmod\"")) << log;
}

// Reading the deck alone succeeds: the cards of every node count are read.
TEST_F(B3soiRun, ParseOnlyReadsEveryNodeCount) {
    common.parseOnlyPath = L"flat.sp";
    EXPECT_EQ(
        RunText("t\n.model sn nmos level=9 soimod=1\nm4 d g s e sn\nm5 d g s e p sn\nm6 d g s e p b sn\n"
                "m7 d g s e p b t sn tnodeout\n.op\n.end\n"),
        0);
    const std::wstring out = LogText();
    EXPECT_THAT(out, HasSubstr(L"m7 d g s e p b t sn tnodeout")) << out;
}

// A gate tied to ground through its electrode resistance is held there: the
// transistor stays off as it does with no gate resistance at all.
TEST_F(B3soiRun, AGroundedGateBehindItsElectrodeResistanceStaysAtGround) {
    const auto drainCurrent = [&](const std::string& rgate) {
        return OperatingPoint("t\nvd d 0 1\n.model sn nmos level=9 " + rgate + "\nm1 d 0 0 0 sn l=1u w=10u\n.op\n.end\n",
                              {L"I(Vd)"})[0];
    };
    const double plain = drainCurrent("rgatemod=0");
    const double resistive = drainCurrent("rgatemod=1 rshg=10");
    EXPECT_LT(std::fabs(plain), 1e-6);
    EXPECT_NEAR(resistive, plain, 1e-3 * std::fabs(plain) + 1e-12);
}

// The debug outputs are outputs only: with them the small-signal and noise
// analyses still solve, and the stage's gain and noise are those without them
// (to the operating point's convergence tolerance: the debug nodes change the
// matrix the iteration solves).
TEST_F(B3soiRun, DebugNodesLeaveTheSmallSignalAnalysesSolvable) {
    const auto deck = [](const std::string& debug, const std::string& analysis) {
        return "t\nvdd dd 0 2.5\nrl dd d 5k\nvg g 0 dc 0.8 ac 1\n.model sn nmos level=9 cgso=3e-10 "
               "cgdo=3e-10\nm1 d g 0 0 sn l=0.35u w=5u " +
               debug + "\n" + analysis + "\n.end\n";
    };
    const auto gain = [&](const std::string& debug) {
        EXPECT_EQ(RunText(deck(debug, ".ac dec 2 1e6 1e10")), 0) << common.errorText;
        test_support::ComplexRawPlot plot;
        std::string error;
        EXPECT_TRUE(test_support::ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const auto* v = plot.Column(L"V(d)");
        return v ? *v : std::vector<std::complex<double>>{};
    };
    const auto noise = [&](const std::string& debug) {
        EXPECT_EQ(RunText(deck(debug, ".noise v(d) vg dec 2 1e3 1e9")), 0) << common.errorText;
        test_support::RawPlot plot;
        std::string error;
        EXPECT_TRUE(test_support::ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const auto* v = plot.Column(L"V(onoise)");
        return v ? *v : std::vector<double>{};
    };
    const auto plainGain = gain(""), debugGain = gain("debug=1");
    ASSERT_FALSE(plainGain.empty());
    ASSERT_EQ(debugGain.size(), plainGain.size());
    for (std::size_t k = 0; k < plainGain.size(); ++k)
        EXPECT_LT(std::abs(debugGain[k] - plainGain[k]), 1e-6 * std::abs(plainGain[k])) << k;
    const auto plainNoise = noise(""), debugNoise = noise("debug=1");
    ASSERT_FALSE(plainNoise.empty());
    ASSERT_EQ(debugNoise.size(), plainNoise.size());
    for (std::size_t k = 0; k < plainNoise.size(); ++k)
        EXPECT_NEAR(debugNoise[k], plainNoise[k], 1e-6 * plainNoise[k]) << k;
}

} // namespace
} // namespace tarvex
