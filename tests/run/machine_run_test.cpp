// The ".mach" state machine run end to end: a transition is taken at the first
// accepted point at which its rule holds, reached by a step no longer than the
// trip time allows, and the outputs change there and not earlier; the block's
// errors stop the run with their messages.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Every accepted point in double precision, and no smoothing of trapezoidal
// ringing in the written waveform, which would blend the step into its neighbours.
const std::string kMachineOptions = ".options plotwinsize=0 numdgt=7 method=gear\n";

class MachineRun : public PlotRunFixture {
protected:
    template <class T = B64> void RunTran(const std::string& body, const std::string& tran = ".tran 0 2m\n") {
        RunAndRead<T>("machine deck\n" + body + kMachineOptions + tran + ".end\n");
        ASSERT_GT(plot.Points(), 2u);
    }
    // The first point at or after `after` s, and the value jump and the step that reached it.
    std::size_t FirstPointAfter(double after) const {
        const std::vector<double>& t = Trace(L"time");
        std::size_t k = 0;
        while (k < t.size() && !(t[k] > after))
            ++k;
        return k;
    }
    std::wstring Failure(const std::string& body) {
        EXPECT_NE(RunText("machine deck\n" + body + ".tran 0 2m\n.end\n"), 0);
        return common.errorText;
    }
};

const char* const kTwoStates =
    "r1 out 0 1k\n.state a 0\n.state b 1\n.rule a b time>1m\n.output out state*5\n";

// The transition is taken at the first accepted point past 1 ms, which is
// reached by a step of at most tripdt / 0.99 (with tripdt 0: 1e-9 of the time
// plus 1 ps): the output current changes there, so the node is 0 V up to that
// point, solved with the old current, and 5 V from the next point on.
TEST_F(MachineRun, TransitionAtTheFirstPointPastTheConditionWithinTheTripTime) {
    struct Case {
        const char* opening;
        double maxStep; // the largest step onto the switching point
        bool extended;
    };
    const double untimed = (1e-3 * 1e-9 + 1e-12) / 0.99 * 1.01;
    for (const Case& c : {Case{".mach tripdt=1u\n", 1.0101e-6, false},
                          Case{".mach tripdt=1u\n", 1.0101e-6, true}, Case{".mach\n", untimed, false}}) {
        SCOPED_TRACE(std::string(c.opening) + (c.extended ? " extended" : ""));
        const std::string deck = std::string(c.opening) + kTwoStates + ".endmach\n";
        if (c.extended)
            RunTran<B80>(deck);
        else
            RunTran<B64>(deck);
        const std::vector<double>& t = Trace(L"time");
        const std::vector<double>& v = Trace(L"V(out)");
        const std::size_t k = FirstPointAfter(1e-3);
        ASSERT_LT(k + 1, t.size());
        for (std::size_t i = 0; i <= k; ++i)
            ASSERT_NEAR(v[i], 0, 1e-12) << "t=" << t[i];
        for (std::size_t i = k + 1; i < t.size(); ++i)
            ASSERT_NEAR(v[i], 5, 1e-9) << "t=" << t[i];
        EXPECT_LE(t[k] - t[k - 1], c.maxStep);
        EXPECT_LT(t[k], 1e-3 + c.maxStep);
    }
}

// Rule order and quantities: a "*" rule wins over the present state's rules;
// chained rules take one accepted point each; "temp" reads degrees Celsius.
TEST_F(MachineRun, RulesFromAnyStateComeFirstAndOneTransitionIsTakenPerPoint) {
    RunTran(".mach\n.state a 1\n.state b 2\n.state c 3\n.state r 4\n.rule a b time>0.5m\n"
            ".rule c a time>1.5m\n.rule * r time>1.5m\n.rule b c 1\n.output (out, 0) state+temp\n.endmach\n"
            "r1 out 0 1k\n");
    const std::vector<double>& v = Trace(L"V(out)");
    const std::size_t k = FirstPointAfter(0.5e-3);
    // a -> b at the first point past 0.5 ms, b -> c at the next one; each
    // shows at the point after it.
    EXPECT_NEAR(v[k], 1 + 27, 1e-9);
    EXPECT_NEAR(v[k + 1], 2 + 27, 1e-9);
    EXPECT_NEAR(v[k + 2], 3 + 27, 1e-9);
    // Past 1.5 ms both "c a" and "* r" hold in c: the "*" rule wins.
    const std::size_t r = FirstPointAfter(1.5e-3);
    EXPECT_NEAR(v[r], 3 + 27, 1e-9);
    EXPECT_NEAR(v[r + 1], 4 + 27, 1e-9);
    EXPECT_NEAR(v.back(), 4 + 27, 1e-9);
}

// With dangling elements removed, r3 (on a node nothing else uses) goes, while
// r2, whose lone node the machine drives, stays and carries the output current.
TEST_F(MachineRun, ElementOnANodeOnlyTheMachineDrivesStaysAndTwoNodeOutputs) {
    RunTran(".options topologycheck=2\nr1 a 0 1k\nr2 b 0 2k\nr3 c 0 1k\n.mach\n.state s 2\n"
            ".output (a, b) state\n.endmach\n",
            ".tran 0 1m\n");
    EXPECT_NEAR(Trace(L"V(a)").back(), 2e-3 * 1e3, 1e-9);
    EXPECT_NEAR(Trace(L"V(b)").back(), -2e-3 * 2e3, 1e-9);
    const std::wstring log = LogText();
    EXPECT_NE(log.find(L"instance r3:  Node and device optimized out"), std::wstring::npos) << log;
    EXPECT_EQ(log.find(L"instance r2"), std::wstring::npos) << log;
}

TEST_F(MachineRun, BlockErrorsStopTheRunWithTheirMessages) {
    struct Case {
        const char* body;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"r1 out 0 1k\n.mach\n.state a 0\n.output out state\n", L"Bad closing machine syntax"},
        {"r1 out 0 1k\n.mach\n.state a 0\n.rule a c x>0\n.output out state\n.endmach\n",
         L"Unknown machine state name: \"c\"\n"},
        {"r1 out 0 1k\n.mach\n.state\n.output out state\n.endmach\n", L"Missing state name in \".state\"\n"},
        {"r1 out 0 1k\n.mach\n.state a\n.output out state\n.endmach\n",
         L"Missing state value in \".state a\"\n"},
        {"r1 out 0 1k\n.mach\n.state a 0\n.output nowhere state\n.endmach\n",
         L"Bad output node names given in \".output nowhere state\"\n"},
        {"r1 out 0 1k\n.mach\n.state a 0\n.rule a * 1\n.output out state\n.endmach\n",
         L"A rule needs a named new state in \".rule a * 1\"\n"},
        {"r1 out 0 1k\n.mach\n.output out 1\n.endmach\n",
         L"A machine with outputs needs at least one state in \".mach\"\n"},
        {"r1 out 0 1k\n.mach\n.state a 0\n.output out x\n.endmach\n",
         L"Machine: Unknown quantity in expression: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Failure(c.body), c.message);
    }
}

// Expressions read node voltages, branch currents and other devices' currents:
// 2 V, 2 mA out of the source's positive node and 2 mA through rs give
// 2 - 1000 * (-2m) + 1000 * 2m = 6, so 6 mA into the 1k load.
TEST_F(MachineRun, OutputsReadVoltagesBranchCurrentsAndDeviceCurrents) {
    RunTran("vs in 0 2\nrs in 0 1k\nr1 out 0 1k\n.mach\n.state a 0\n.output out v(in)-1000*i(vs)+1000*i(rs)\n"
            ".endmach\n",
            ".tran 0 1m\n");
    EXPECT_NEAR(Trace(L"V(out)").back(), 6, 1e-9);
}

// A block without outputs has no effect, even with a rule to an undeclared state.
TEST_F(MachineRun, BlockWithoutOutputsIsIgnored) {
    RunTran("r1 out 0 1k\ni1 out 0 -1m\n.mach 10n\n.state a 0\n.rule a nowhere 1\n.endmach\n",
            ".tran 0 1m\n");
    EXPECT_NEAR(Trace(L"V(out)").back(), 1, 1e-9);
}

} // namespace
