// Gmin and source stepping in whole runs: the stages that follow a skipped or
// failed direct Newton iteration, their run-log lines and the solution they
// leave; a skip (Escape) during Gmin stepping; the floor of the terminal Gmin;
// the end of source stepping at full source; a linear grid whose fill-in
// exceeds the direct iteration's limit but whose direct iteration converges.
#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/callbacks.h"
#include "engine/core/interface_vars.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/op_deck_fixture.h"
#include "tests/support/run_watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::OpDeckFixture;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The divider of 10 V over 1k and 1k: out = 5 V.
constexpr const char* kResistiveDivider = "divider\nv1 in 0 10\nr1 in out 1k\nr2 out 0 1k\n";

class SteppingRun : public OpDeckFixture {
protected:
    std::string Error() const { return std::string(common.errorText.begin(), common.errorText.end()); }
};

// The lines appear in this order (each after the one before).
void ExpectInOrder(const std::wstring& log, const std::vector<std::wstring>& lines) {
    std::size_t at = 0;
    for (const std::wstring& line : lines) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::wstring::npos) << "missing in order: " << std::string(line.begin(), line.end());
        at = found + line.size();
    }
}

std::size_t Count(const std::wstring& log, const std::wstring& what) {
    std::size_t n = 0;
    for (std::size_t at = log.find(what); at != std::wstring::npos; at = log.find(what, at + 1)) ++n;
    return n;
}

TEST_F(SteppingRun, NoopiterHandsTheDividerToGminStepping) {
    ASSERT_EQ(RunOp(std::string(kResistiveDivider) + ".options noopiter\n.op\n.end\n"), 0) << Error();
    EXPECT_NEAR(volts[L"out"], 5.0, 1e-9);
    EXPECT_NEAR(volts[L"in"], 10.0, 1e-9);
    const std::wstring log = LogText();
    // 10 S divided by 1.25 per step, logged every tenth step (10/1.25^10 =
    // 1.0737), until it falls below 0.1 x gmin = 1e-13 at step 145; then 0.
    ExpectInOrder(log, {L"Direct Newton iteration for .op point skipped.\n", L"Starting Gmin stepping\n",
                        L"Gmin = 10\n", L"Gmin = 1.07374\n", L"Gmin = 0.115292\n", L"Gmin = 0\n",
                        L"Gmin stepping succeeded in finding the operating point.\n\n"});
    EXPECT_EQ(Count(log, L"Gmin = "), 16u);
    EXPECT_THAT(log, Not(HasSubstr(L"vernier")));
    EXPECT_THAT(log, Not(HasSubstr(L"source stepping")));
}

TEST_F(SteppingRun, GminStepsZeroHandsTheDividerToSourceStepping) {
    ASSERT_EQ(RunOp(std::string(kResistiveDivider) + ".options noopiter gminsteps=0\n.op\n.end\n"), 0)
        << Error();
    EXPECT_NEAR(volts[L"out"], 5.0, 1e-9);
    const std::wstring log = LogText();
    // 33 steps of 1/33, logged every tenth step.
    ExpectInOrder(log, {L"Gmin stepping method for .op point skipped.\n",
                        L"Starting source stepping with srcstepmethod=0\n", L"Source Step = 3.0303%\n",
                        L"Source Step = 33.3333%\n", L"Source Step = 63.6364%\n",
                        L"Source stepping succeeded in finding the operating point.\n\n"});
    EXPECT_THAT(log, Not(HasSubstr(L"Starting Gmin stepping")));
    EXPECT_THAT(log, Not(HasSubstr(L"srcstepmethod=1")));
}

TEST_F(SteppingRun, SourceSteppingMethodOneAndItsStepCount) {
    ASSERT_EQ(RunOp(std::string(kResistiveDivider) +
                    ".options noopiter gminsteps=0 srcstepmethod=1 srcsteps=4\n.op\n.end\n"),
              0)
        << Error();
    EXPECT_NEAR(volts[L"out"], 5.0, 1e-9);
    const std::wstring log = LogText();
    ExpectInOrder(log, {L"Starting source stepping with srcstepmethod=1\n", L"Source Step = 25%\n",
                        L"Source stepping succeeded in finding the operating point.\n\n"});
    EXPECT_EQ(Count(log, L"Source Step = "), 1u);
}

TEST_F(SteppingRun, TooFewSourceStepsSkipSourceSteppingAndThePseudoTransientFindsThePoint) {
    struct Case {
        const char* steps;
        bool message;
    } cases[] = {{"0", true}, {"1", false}};
    for (const Case& c : cases) {
        TakeLog();
        EXPECT_EQ(RunOp(std::string(kResistiveDivider) + ".options noopiter gminsteps=0 srcsteps=" + c.steps +
                        "\n.op\n.end\n"),
                  0);
        EXPECT_NEAR(volts[L"out"], 5.0, 1e-4);
        const std::wstring log = LogText();
        EXPECT_EQ(log.find(L"Source stepping method for .op point skipped.\n") != std::wstring::npos, c.message)
            << c.steps;
        EXPECT_THAT(log, Not(HasSubstr(L"Starting source stepping")));
        EXPECT_THAT(log, HasSubstr(L"Pseudo Transient succeeded in finding the operating point at "));
    }
}

// Presses Escape the first time Gmin stepping shows its status.
class EscapeDuringGminStepping : public CallBacks {
public:
    explicit EscapeDuringGminStepping(SolverGlobalsCommon& g) : g_(g) {}
    void StatusChanged() override {
        if (pressed_) return;
        if (ReadStatusText(g_).rfind(L"Stepping Gmin=", 0) == 0) {
            pressed_ = true;
            g_.escapePressed.store(1);
        }
    }
    bool pressed_ = false;

private:
    SolverGlobalsCommon& g_;
};

TEST_F(SteppingRun, EscapeEndsGminSteppingAndSourceSteppingFollows) {
    EscapeDuringGminStepping escape(common);
    SetCallBacks(common, &escape);
    const int code = RunOp(std::string(kResistiveDivider) + ".options noopiter\n.op\n.end\n");
    SetCallBacks(common, nullptr);
    ASSERT_TRUE(escape.pressed_);
    ASSERT_EQ(code, 0) << Error();
    EXPECT_NEAR(volts[L"out"], 5.0, 1e-9);
    ExpectInOrder(LogText(), {L"Starting Gmin stepping\n", L"Gmin stepping aborted per request.\n\n",
                              L"Starting source stepping with srcstepmethod=0\n",
                              L"Source stepping succeeded in finding the operating point.\n\n"});
    EXPECT_EQ(common.escapePressed.load(), 0);
}

TEST_F(SteppingRun, ExtendedPrecisionGminStepping) {
    ASSERT_EQ(Run<B80>(Write("deck.cir", std::string(kResistiveDivider) + ".options noopiter\n.op\n.end\n")),
              0)
        << Error();
    ExpectInOrder(LogText(), {L"Starting Gmin stepping\n", L"Gmin = 0\n",
                              L"Gmin stepping succeeded in finding the operating point.\n\n"});
}

// The number after "totiter = " in the run log (0 when missing).
unsigned long SteppingTotalIterations(const std::wstring& log) {
    const std::wstring key = L"totiter = ";
    const std::size_t at = log.find(key);
    return at == std::wstring::npos ? 0 : std::stoul(log.substr(at + key.size()));
}

// A transistor held off and fed by a current its junction cannot carry: only the
// device Gmin of 1e-290 S holds the drain, at 1e-30 A / 1e-290 S = 5e259 V. Any
// diagonal conductance g puts the drain at about 1e-30 / g, which Gmin stepping
// follows down easily, but the drain-voltage limiting lets no jump to zero get
// that far in one solve. Lowering the terminal Gmin tenfold after each failed
// jump went on for 218 decades and 27653 iterations; the terminal stops at its
// floor, Gmin stepping fails at once and source stepping finds the point (in 4378
// iterations here).
TEST_F(SteppingRun, FailedJumpsToZeroGminEndGminSteppingAtTheTerminalFloor) {
    ASSERT_EQ(RunOp("off transistor fed by a tiny current\ni1 0 d 1e-30\nm1 d 0 0 0 nch\n"
                    ".model nch nmos level=1 vto=1 is=1e-40\n.options gmin=1e-290\n.op\n.end\n"),
              0)
        << Error();
    EXPECT_NEAR(volts[L"d"] / 5e259, 1.0, 1e-6);
    const std::wstring log = LogText();
    ExpectInOrder(log, {L"Starting Gmin stepping\n", L"Gmin = 0\n", L"Gmin stepping failed\n\n",
                        L"Starting source stepping with srcstepmethod=0\n",
                        L"Source stepping succeeded in finding the operating point.\n\n"});
    EXPECT_THAT(log, Not(HasSubstr(L"Terminal Gmin changed")));
    EXPECT_LT(SteppingTotalIterations(log), 6000u);
    EXPECT_GT(SteppingTotalIterations(log), 0u);
}

// A controlled current of 1 A into a reversed diode that carries 1 mA at most:
// at full source only an extra Gmin holds the node, and once the extra is
// halved below the pivot threshold (the device Gmin of 1e-15 S is below it) the
// solve is singular. The second pass reaches full source with the extra the
// first left; halving it on every success and raising it tenfold on every
// failure went round for ever. A failure no lower than an earlier one at full
// source ends the pass, and the pseudo-transient (held short) follows: 173417
// iterations in all here.
TEST_F(SteppingRun, SourceSteppingAtFullSourceEndsWhenTheExtraGminStopsFalling) {
    RunWatchdog watchdog(common, std::chrono::seconds(20));
    const int code = RunOp("controlled current into a reverse diode\nv1 a 0 1\ng1 0 x a 0 1\nd1 0 x dd\n"
                           ".model dd d is=1e-3\n.options gmin=1e-15 gminsteps=0 ptranmax=1n\n.op\n.end\n");
    ASSERT_FALSE(watchdog.Stop()) << "halted after 20 s";
    EXPECT_EQ(code, 0) << Error();
    const std::wstring log = LogText();
    ExpectInOrder(log, {L"Starting source stepping with srcstepmethod=0\n",
                        L"Starting source stepping with srcstepmethod=1\n", L"Source stepping failed\n\n",
                        L"Pseudo transient terminated at "});
    EXPECT_LT(SteppingTotalIterations(log), 180000u);
}

// An n x n grid of 1k resistors, 1 V at one corner and ground at the other.
// By symmetry the two remaining corners sit at 0.5 V.
std::string Grid(int n, const std::string& options) {
    auto node = [n](int i, int j) {
        return (i == n - 1 && j == n - 1) ? std::string("0") : "n" + std::to_string(i) + "_" + std::to_string(j);
    };
    std::string deck = "grid\nv1 n0_0 0 1\n";
    int r = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i + 1 < n) deck += "r" + std::to_string(++r) + " " + node(i, j) + " " + node(i + 1, j) + " 1k\n";
            if (j + 1 < n) deck += "r" + std::to_string(++r) + " " + node(i, j) + " " + node(i, j + 1) + " 1k\n";
        }
    return deck + options + ".op\n.end\n";
}

// The grid's fill-in is far above the direct Newton's limit (twice the matrix
// size), but the circuit is linear: the direct Newton converges in its three
// iterations (initial junction, fixed, float) and the limit must not cut it short.
TEST_F(SteppingRun, GridWithMuchFillInIsFoundByTheDirectNewton) {
    constexpr int n = 12;
    ASSERT_EQ(RunOp(Grid(n, "")), 0) << Error();
    const std::wstring log = LogText();
    ExpectInOrder(log, {L"Direct Newton iteration for .op point succeeded.\n", L"totiter = 3\n"});
    EXPECT_EQ(log.find(L"Early termination"), std::wstring::npos);
    EXPECT_EQ(log.find(L"Gmin stepping"), std::wstring::npos);
    const std::wstring corner = L"n0_" + std::to_wstring(n - 1);
    const std::wstring other = L"n" + std::to_wstring(n - 1) + L"_0";
    EXPECT_NEAR(volts[corner], 0.5, 1e-9);
    EXPECT_NEAR(volts[other], 0.5, 1e-9);
}

// Every iteration of the operating point orders the matrix anew, so an order
// serves one solve: the Matrix Compiler makes neither operation lists nor code
// for it (at 100 x 100 they cost more than the whole solve), and the solution is
// the same.
TEST_F(SteppingRun, AnOrderThatServesOneSolveGetsNoOperationLists) {
    ASSERT_EQ(RunOp(Grid(12, "")), 0) << Error();
    const std::wstring log = LogText();
    ExpectInOrder(log, {L"totiter = 3\n", L"Matrix Compiler1: off\n", L"Matrix Compiler2: off\n"});
    EXPECT_NEAR(volts[L"n0_11"], 0.5, 1e-9);
}

} // namespace
