// B3SOI decks run as a batch run runs them: the set-up's selector warning,
// the fatal effective length and the refused ddmod row reach the run log, and
// the operating point of a floating-body transistor is found.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

} // namespace
} // namespace tarvex
