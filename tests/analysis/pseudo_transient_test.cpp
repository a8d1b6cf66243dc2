// The pseudo-transient operating point in whole runs, with direct Newton, Gmin
// and source stepping switched off: the point it finds, its end at the
// pseudo-time limit, its failure when halted, when the step cannot be kept
// up or when Def Con keeps climbing back to where it ended; and its ramp and
// time texts.
#include "engine/analysis/operating_point.h"
#include "engine/analysis/pseudo_transient.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/run_watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// 10 V over 1k and 1k (out = 5 V), with 1 mH in series with r1 and 1 uF on out.
constexpr const char* kReactiveDivider =
    "divider\nv1 in 0 10\nr1 in mid 1k\nl1 mid out 1m\nr2 out 0 1k\nc1 out 0 1u\n";
constexpr const char* kOnlyPseudoTransient = ".options noopiter gminsteps=0 srcsteps=0\n";

class PseudoTransientRun : public DeckRunFixture {
protected:
    std::map<std::wstring, double> volts;
    double gminAfter = 0;
    std::uint64_t iterations = 0; // the Newton iterations of the operating point
    std::wstring statusSeen;

    // Runs the deck with the operating point of the double-precision engine,
    // keeping the node voltages; `hook` runs before every load.
    int RunOp(const std::string& text,
              void (*hook)(CKTcircuit<B64>*, void*, RealOf<B64>*) = nullptr) {
        WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
            if (hook) OwnerOf(ckt).preLoadEvaluations.push_back({hook, this, nullptr});
            const double gmin = ckt->CKTgmin;
            const std::uint64_t before = ckt->iterationCounts[0];
            const std::uint32_t code = OPan(ckt);
            gminAfter = ckt->CKTgmin - gmin;
            iterations = ckt->iterationCounts[0] - before;
            for (const CKTnode<B64>& n : ckt->CKTnodes)
                if (n.Kind() == kNodeKindVoltage && n.number < ckt->CKTrhsOld.size())
                    volts[n.name] = ckt->CKTrhsOld[n.number];
            return code;
        });
        return RunText(text);
    }
    std::string Error() const { return std::string(common.errorText.begin(), common.errorText.end()); }
};

// The time of "<prefix>{value} {unit}<suffix>" in the log, in seconds; -1 when absent.
double LoggedTime(const std::wstring& log, const std::wstring& prefix) {
    const std::size_t at = log.find(prefix);
    if (at == std::wstring::npos) return -1;
    std::size_t end = 0;
    const std::wstring rest = log.substr(at + prefix.size());
    const double value = std::stod(rest, &end);
    const std::wstring unit = rest.substr(end + 1, 2);
    if (unit == L"ms") return value * 1e-3;
    if (unit == L"\u00B5s") return value * 1e-6;
    if (unit.starts_with(L"s")) return value;
    return -1;
}

constexpr const wchar_t* kPseudoTransientSucceeded =
    L"Pseudo Transient succeeded in finding the operating point at ";
constexpr const wchar_t* kPseudoTransientTerminated = L"Pseudo transient terminated at ";
constexpr const wchar_t* kPseudoTransientFailed =
    L"Pseudo Transient failed in finding the operating point at ";

TEST_F(PseudoTransientRun, FindsTheDividerPointWhenEveryOtherStrategyIsOff) {
    ASSERT_EQ(RunOp(std::string(kReactiveDivider) + kOnlyPseudoTransient + ".op\n.end\n"), 0) << Error();
    // The last step of pseudo-time leaves a residue far inside the steady-state
    // test's 1e-3 relative tolerance.
    EXPECT_NEAR(volts[L"out"], 5.0, 1e-4);
    EXPECT_NEAR(volts[L"mid"], 5.0, 1e-4);
    EXPECT_NEAR(volts[L"in"], 10.0, 1e-9);
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Direct Newton iteration for .op point skipped.\n"));
    EXPECT_THAT(log, HasSubstr(L"Gmin stepping method for .op point skipped.\n"));
    EXPECT_THAT(log, HasSubstr(L"Source stepping method for .op point skipped.\n"));
    // ptrantau 0.1: the solution is first saved at 0.1 s and first compared more
    // than 0.1 s later; the RC of 0.5 ms has long settled, so that comparison ends it.
    const double at = LoggedTime(log, kPseudoTransientSucceeded);
    EXPECT_GT(at, 0.2) << std::string(log.begin(), log.end());
    EXPECT_LT(at, 0.45);
    EXPECT_THAT(log, HasSubstr(L" ms.\n"));
    EXPECT_EQ(gminAfter, 0.0);
}

TEST_F(PseudoTransientRun, ExtendedPrecisionFindsThePointToo) {
    ASSERT_EQ(RunText<B80>(std::string(kReactiveDivider) + kOnlyPseudoTransient + ".op\n.end\n"), 0)
        << Error();
    EXPECT_GT(LoggedTime(LogText(), kPseudoTransientSucceeded), 0.2);
}

TEST_F(PseudoTransientRun, PseudoTimeLimitAcceptsTheSolutionAsItIs) {
    // 1 mF on out: out rises with 0.5 s, so at the limit of 1 ms it is still near 0.
    const std::string deck =
        "slow\nv1 in 0 10\nr1 in out 1k\nr2 out 0 1k\nc1 out 0 1m\n" + std::string(kOnlyPseudoTransient) +
        ".options ptranmax=1e-3\n.op\n.end\n";
    ASSERT_EQ(RunOp(deck), 0) << Error();
    const std::wstring log = LogText();
    const double at = LoggedTime(log, kPseudoTransientTerminated);
    EXPECT_GT(at, 1e-3) << std::string(log.begin(), log.end());
    EXPECT_LT(at, 2e-3);
    EXPECT_THAT(log, HasSubstr(L", solution accepted ready or not!\n"));
    EXPECT_THAT(log, Not(HasSubstr(kPseudoTransientSucceeded)));
    // 10 V / 1k into 1 mF for about 1 ms charges it by about 10 mV.
    EXPECT_GT(volts[L"out"], 1e-3);
    EXPECT_LT(volts[L"out"], 0.05);
}

TEST_F(PseudoTransientRun, TransientFieldsComeBackAsTheyWere) {
    struct Fields {
        double trtol, reltol, delmin, stepCeiling, finalTime, tranMaxStep, step, sourceFactor;
        std::int32_t maxOrder, method, order, tranMaxIter;
        std::uint32_t sourcesAtZero;
        bool operator==(const Fields&) const = default;
    };
    auto take = [](CKTcircuit<B64>* c) {
        return Fields{c->CKTtrtol,   c->CKTreltol,     c->CKTdelmin, c->CKTstepCeiling,
                      c->CKTfinalTime, c->CKTtranMaxStep, c->CKTstep,   c->sourceFactor,
                      c->CKTmaxOrder, c->method,        c->order,     c->CKTtranMaxIter,
                      c->CKTsourcesAtZero};
    };
    Fields before{}, after{};
    std::uint32_t code = 99;
    WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
        before = take(ckt);
        code = OPan(ckt);
        after = take(ckt);
        return code;
    });
    // maxord=1 and itl4=10: the stage runs with Gear order 2 and 30 iterations meanwhile.
    ASSERT_EQ(RunText(std::string(kReactiveDivider) + kOnlyPseudoTransient +
                      ".options maxord=1 itl4=10\n.op\n.end\n"),
              0)
        << Error();
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(before.maxOrder, 1);
    EXPECT_EQ(before.tranMaxIter, 10);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(after.sourcesAtZero, 0u);
    EXPECT_EQ(after.sourceFactor, 1.0);
}

// Halts the run the first time the pseudo-transient shows its status.
void HaltInPseudoTransient(CKTcircuit<B64>* ckt, void*, RealOf<B64>*) {
    SolverGlobals<B64>& g = OwnerOf(ckt);
    const std::wstring status = ReadStatusText(g);
    if (status.starts_with(L"Pseudo-Transient Analysis: ")) g.cancelRequested.store(1);
}

TEST_F(PseudoTransientRun, HaltMakesItFail) {
    EXPECT_EQ(
        RunOp(std::string(kReactiveDivider) + kOnlyPseudoTransient + ".op\n.end\n", &HaltInPseudoTransient),
        -1);
    EXPECT_THAT(LogText(), HasSubstr(std::wstring(kPseudoTransientFailed) + L"0 s.\n"));
}

// Every load reports a device that has not converged: no Newton solve succeeds.
void NeverConverges(CKTcircuit<B64>* ckt, void*, RealOf<B64>*) { ckt->nonConvergence.store(1); }

TEST_F(PseudoTransientRun, StepThatCannotBeKeptUpFailsAfterDefCon) {
    EXPECT_EQ(RunOp(std::string(kReactiveDivider) + kOnlyPseudoTransient + ".op\n.end\n", &NeverConverges),
              -1);
    EXPECT_EQ(common.errorText, L"Analysis Failed: Iteration limit reached");
    const std::wstring log = LogText();
    // The first point was never accepted.
    EXPECT_THAT(log, HasSubstr(std::wstring(kPseudoTransientFailed) + L"0 s.\n"));
    EXPECT_THAT(log, Not(HasSubstr(kPseudoTransientSucceeded)));
    // Def Con doubled gmin; the operating point's end puts it back.
    EXPECT_EQ(gminAfter, 0.0);
}

// 1 A into a reversed diode that carries 1 mA at most, with a device Gmin of
// 1e-15 S and nothing that stores charge: only a raised gmin holds the node, so
// every pseudo-time step fails at the circuit's own gmin and Def Con doubles
// gmin some 35 times before one converges. Ending Def Con there put gmin back,
// the next step failed again, and the climb repeated: 1 ns of pseudo-time per
// climb and no end without ptranmax. The second climb back to the level the
// one before ended at makes the stage fail, soon after the first point and within
// a bounded number of iterations (195987 and 27587 here, source stepping's included).
TEST_F(PseudoTransientRun, DefConThatClimbsBackToItsLastLevelFails) {
    const struct {
        const char* feed;
        std::uint64_t iterations; // at most
    } cases[] = {{"v1 a 0 1\ng1 0 x a 0 1\n", 200000}, {"i1 0 x 1\n", 30000}};
    for (const auto& c : cases) {
        TakeLog();
        RunWatchdog watchdog(common, std::chrono::seconds(20));
        const int code = RunOp(std::string("current into a reversed diode\n") + c.feed +
                               "d1 0 x dd\n.model dd d is=1e-3\n.options gmin=1e-15 gminsteps=0\n.op\n.end\n");
        ASSERT_FALSE(watchdog.Stop()) << "halted after 20 s: " << c.feed;
        EXPECT_EQ(code, -1) << c.feed;
        EXPECT_EQ(common.errorText, L"Analysis Failed: Iteration limit reached") << c.feed;
        const std::wstring log = LogText();
        EXPECT_THAT(log, Not(HasSubstr(kPseudoTransientSucceeded)));
        // The first point (5 us) is the only one carried at the circuit's own gmin.
        const double at = LoggedTime(log, kPseudoTransientFailed);
        EXPECT_GE(at, 5e-6) << std::string(log.begin(), log.end());
        EXPECT_LT(at, 6e-6);
        EXPECT_LE(iterations, c.iterations) << c.feed;
    }
}

TEST(PtranRamp, LeavesAAndArrivesAtBWithZeroSlope) {
    struct Case {
        double t, expected;
    } cases[] = {{-1, 1000}, {0, 1000}, {0.05, 10 + 990 * 0.25}, {0.1, 10}, {0.5, 10}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PtranRamp(c.t, 0.1, 1000, 10), c.expected) << c.t;
    // Zero slope at both ends: a small move changes the value only to second order.
    EXPECT_NEAR(PtranRamp(1e-6, 0.1, 1000, 10), 1000, 0.02);
    EXPECT_NEAR(PtranRamp(0.1 - 1e-6, 0.1, 1000, 10), 10, 1e-6);
}

TEST(PseudoTimeText, UnitsByMagnitude) {
    struct Case {
        double t;
        const wchar_t* text;
    } cases[] = {{0, L"0 s"},           {2.5e-15, L"2.5 fs"}, {3e-12, L"3 ps"},  {4.5e-9, L"4.5 ns"},
                 {2.5e-6, L"2.5 \u00B5s"}, {0.2345, L"234.5 ms"}, {1.5, L"1.5 s"}, {-2e-3, L"-2 ms"}};
    for (const Case& c : cases) EXPECT_EQ(PseudoTimeText(c.t), c.text) << c.t;
    EXPECT_EQ(PseudoTranStatusText(1e-5, 3, 7), L"Pseudo-Transient Analysis: 10 \u00B5s inter=3 fill-ins: 7");
}

} // namespace
