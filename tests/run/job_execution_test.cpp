// Decks through the job execution: the option values the circuit runs with, the
// refusals before any set-up, and what stays set for the analysis.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/spice_main.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class JobExecution : public DeckRunFixture {
protected:
    int Run(const std::string& text) { return RunText(text); }

    // Runs the deck of a divider with the given option card and .op, and keeps
    // a copy of the circuit's option values as the analysis saw them.
    struct Seen {
        double gmax = 0, mindeltagmin = 0, zcrit = 0, tau = 0, ramp = 0, tmax = 0, cshunt = 0, cshuntintern = 0;
        // No test expects -1, so a probe that was not called cannot pass for a run with
        // gminsteps=0.
        std::int32_t gminSteps = -1;
        std::uint16_t flags = 0;
        std::uint8_t debugOp = 0;
    };
    Seen RunWithOptions(const std::string& options) {
        Seen seen;
        WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
            // The values are assigned by position, so their order must match the declarations in
            // Seen; two swapped doubles would still compile.
            seen = {ckt->CKTgmax,       ckt->CKTminDeltaGmin, ckt->CKTzcrit,  ckt->CKTptranTau,
                    ckt->CKTptranRamp,  ckt->CKTptranMax,     ckt->cshunt,    ckt->cshuntintern,
                    ckt->CKTnumGminSteps, ckt->CKToptFlags,   OwnerOf(ckt).debugOp};
            return 0u;
        });
        EXPECT_EQ(Run("t\nv1 a 0 1\nr1 a b 1k\nr2 b 0 1k\n" + options + "\n.op\n.end\n"), 0) << common.errorText;
        return seen;
    }
};

TEST_F(JobExecution, GmaxBelowOneSiemensTakesTheDefaultWithANotice) {
    Seen s = RunWithOptions(".options gmax=0.5");
    EXPECT_DOUBLE_EQ(s.gmax, 1e12);
    // The length of this log marks where the next run's text begins. The value 0.5 is replaced
    // with a notice, while gmax=0 below takes the same default silently.
    const std::wstring before = LogText();
    EXPECT_THAT(before, HasSubstr(L"Invalid Gmax: 0.5     Reseting to default: 1e+12\n\n"));
    s = RunWithOptions(".options gmax=0");
    EXPECT_DOUBLE_EQ(s.gmax, 1e12);
    EXPECT_THAT(LogText().substr(before.size()), Not(HasSubstr(L"Invalid Gmax")));
    EXPECT_DOUBLE_EQ(RunWithOptions("").gmax, 1e12);
    EXPECT_DOUBLE_EQ(RunWithOptions(".options gmax=1").gmax, 1.0);
    // Without a gmax of its own the deck gets the reciprocal of gmin: 1 / 1e-9 = 1e9.
    EXPECT_DOUBLE_EQ(RunWithOptions(".options gmin=1e-9").gmax, 1e9);
}

TEST_F(JobExecution, FloorsOfZcritAndMindeltagmin) {
    const Seen s = RunWithOptions(".options zcrit=0 mindeltagmin=0");
    EXPECT_DOUBLE_EQ(s.zcrit, 0.001);
    EXPECT_DOUBLE_EQ(s.mindeltagmin, 3e-16);
    // A negative value loses its sign and is not raised to the floor: -1e-3 becomes 1e-3.
    EXPECT_DOUBLE_EQ(RunWithOptions(".options mindeltagmin=-1e-3").mindeltagmin, 1e-3);
    EXPECT_DOUBLE_EQ(RunWithOptions("").zcrit, std::sqrt(2.0));
}

TEST_F(JobExecution, PseudoTransientValuesFollowTheTimeConstant) {
    struct Case {
        const char* options;
        double tau, ramp, tmax;
    };
    // By default tmax is 1000 * 0.1 = 100 and the ramp 1e-4 * 0.1 = 1e-5. In the third case tmax
    // is 3000, 1000 times the larger of 2 and 3. A tau of 0 becomes 0.5 but leaves tmax at 0.
    for (const Case& c : {Case{"", 0.1, 1e-5, 100}, Case{".options ptrantau=0", 0.5, 5e-5, 0},
                          Case{".options ptrantau=2 ptranramp=3", 2, 3, 3000},
                          Case{".options ptranmax=7", 0.1, 1e-5, 7}}) {
        const Seen s = RunWithOptions(c.options);
        EXPECT_DOUBLE_EQ(s.tau, c.tau) << c.options;
        EXPECT_DOUBLE_EQ(s.ramp, c.ramp) << c.options;
        EXPECT_DOUBLE_EQ(s.tmax, c.tmax) << c.options;
    }
}

TEST_F(JobExecution, InternalShuntsFollowCshuntUnlessGiven) {
    Seen s = RunWithOptions(".options cshunt=1p");
    EXPECT_DOUBLE_EQ(s.cshunt, 1e-12);
    EXPECT_DOUBLE_EQ(s.cshuntintern, 1e-12);
    // An explicit 0 counts as given, so cshunt does not overwrite it.
    s = RunWithOptions(".options cshunt=1p cshuntintern=0");
    EXPECT_DOUBLE_EQ(s.cshuntintern, 0.0);
}

TEST_F(JobExecution, StepgminSkipsTheDirectIterationAndStepsTenTimes) {
    const Seen s = RunWithOptions(".options stepgmin gminsteps=0");
    EXPECT_EQ(s.gminSteps, 10);
    EXPECT_TRUE(s.flags & kCktNoOpIter);
    // The same gminsteps=0 without stepgmin stays 0 with the bit clear, so both changes above come
    // from stepgmin.
    const Seen plain = RunWithOptions(".options gminsteps=0");
    EXPECT_EQ(plain.gminSteps, 0);
    EXPECT_FALSE(plain.flags & kCktNoOpIter);
}

TEST_F(JobExecution, TaskFlagsMoveToTheirCircuitBits) {
    EXPECT_TRUE(RunWithOptions(".options noopiter").flags & kCktNoOpIter);
    EXPECT_TRUE(RunWithOptions(".options gmincurrents=1").flags & kCktGminCurrents);
    EXPECT_TRUE(RunWithOptions(".options noachack").flags & kCktNoAcHack);
    EXPECT_TRUE(RunWithOptions(".options flagloads").flags & kCktFlagLoads);
    EXPECT_FALSE(RunWithOptions("").flags & kCktNoOpIter);
}

TEST_F(JobExecution, DebugopStaysOnForAnOpRunOnly) {
    EXPECT_EQ(RunWithOptions(".options debugop").debugOp, 1);
    EXPECT_EQ(Run("t\nv1 a 0 1\nr1 a 0 1k\n.options debugop\n.tran 1m\n.end\n"), 0) << common.errorText;
    // Read after the transient has ended and not from a probe, so this is the value left standing.
    EXPECT_EQ(common.debugOp, 0);
}

TEST_F(JobExecution, RefusalsBeforeTheSetUp) {
    EXPECT_EQ(Run("t\nv1 a 0 1\nr1 a 0 1k\n.end\n"), -1);
    EXPECT_EQ(common.errorText, L"No analysis request found.");
    // Both ends of the resistor are on node 0, which leaves no other node to solve for.
    EXPECT_EQ(Run("t\nr1 0 0 1k\n.op\n.end\n"), -1);
    EXPECT_EQ(common.errorText, L"This circuit does not contain a node other than node \"0\" (GND)");
}

TEST_F(JobExecution, SoaAccountingCannotChangeBetweenSteps) {
    int passes = 0;
    WithOpAnalysis probe([&](CKTcircuit<B64>*) {
        ++passes;
        return 0u;
    });
    // The first step sets soa to 1 and runs; the second would set it to 0 and is refused, hence
    // one pass and status -1.
    EXPECT_EQ(Run("t\nv1 a 0 1\nr1 a 0 1k\n.options soa={x}\n.step param x list 1 0\n.op\n.end\n"), -1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(common.errorText, L"SOA accounting can not be steped.");
    // The probe is still in place for the next run and goes on counting in the same variable.
    passes = 0;
    EXPECT_EQ(Run("t\nv1 a 0 1\nr1 a 0 1k\n.options soa=1\n.step param x list 1 0\n.op\n.end\n"), 0);
    EXPECT_EQ(passes, 2);
}

} // namespace
