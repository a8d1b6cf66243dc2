// Behavioural sources set up in whole runs: the card reader's and the set-up's
// errors as the run reports them, references to devices the circuit lacks or
// dropped, a current source hanging on a node of its own, and operating points
// that show what the set-up prepared: the output forms, branch and probe
// references, the parallel conductance and capacitor.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

class BehavioralSourceSetupRun : public PlotRunFixture {
protected:
    // Runs an operating point of `body` and reads its plot, written in double precision.
    template <class T = B64> void RunOp(const std::string& body) {
        RunOperatingPoint<T>("b deck\n" + body + ".options numdgt=7\n.op\n.end\n");
    }
    // The run's error text for a deck (title and .op added) that must fail.
    std::wstring Failure(const std::string& body) {
        EXPECT_NE(RunText("b deck\n" + body + ".op\n.end\n"), 0) << body;
        return common.errorText;
    }
};

TEST_F(BehavioralSourceSetupRun, CardAndSetUpErrorsEndTheRun) {
    struct Case {
        const char* body;
        const wchar_t* message;
    };
    for (const Case& c : {
             Case{"b1 a 0 1\nr1 a 0 1k\n", L"Unlabeled value in:\n\"b1 a 0 1\""},
             Case{"b1 a 0 v=1 i=1\nr1 a 0 1k\n",
                  L"b1: Only one of 'V' or 'I' can be defined for a behavioral source"},
             Case{"b1 a 0 r=1k v=1\nr1 a 0 1k\n",
                  L"b1: Neither 'V' nor 'I' can be defined for a behavioral source if R is specified"},
             Case{"b1 a 0 p=1 r=1\nr1 a 0 1k\n",
                  L"b1: Neither 'V', 'I', nor 'R' can be defined for a behavioral source if P is specified"},
             Case{"b1 a 0 tripdv=1\nr1 a 0 1k\n",
                  L"b1: One of 'V' or 'I' must be defined for a behavioral source"},
             Case{"b1 a 0 v=1 rpar=10\nr1 a 0 1k\n", L"b1: Parallel resistance is only allowed for "
                                                     L"behavioral current sources, not voltage sources"},
             Case{"b1 a 0 v=2*i(r9)\nr1 a 0 1k\n", L"b1 calls unknown device named r9"},
             Case{"b1 a 0 v=2*ix(r1)\nr1 a 0 1k\n", L"b1: Unknown device current, ix(r1), called"},
         }) {
        EXPECT_THAT(Failure(c.body), HasSubstr(c.message)) << c.body;
    }
}

TEST_F(BehavioralSourceSetupRun, UnknownParameterNamesTheLine) {
    const std::wstring error = Failure("b1 a 0 bogus=2 v=1\nr1 a 0 1k\n");
    EXPECT_THAT(error, HasSubstr(L"Unknown parameter \"bogus\""));
    EXPECT_THAT(error, HasSubstr(L" in line:\n\"b1 a 0 bogus=2 v=1\""));
}

// Node d has nothing but the current source on it. Where the source comes first,
// d is numbered before the nodes and branches that have matrix rows, so its
// number lies within the matrix size; the run still stops (it went on with
// V(a) = 1.998 V on an ideal 2 V source). The independent source is checked alike.
TEST_F(BehavioralSourceSetupRun, CurrentSourceOnANodeOfItsOwnDangles) {
    struct Case {
        const char* body;
        const wchar_t* message;
    };
    for (const Case& c : {
             Case{"r1 a 0 1k\nb1 d 0 i=1m\n", L"Dangling arbitrary current source: b1"},
             Case{"b1 d 0 i=1m\nr1 a 0 1k\n", L"Dangling arbitrary current source: b1"},
             Case{"b1 0 d i=1m\nv1 a 0 2\nr1 a 0 1k\nb2 e 0 v=i(r1)*1k\nr2 e 0 1k\n",
                  L"Dangling arbitrary current source: b1"},
             Case{"i1 d 0 1m\nv1 a 0 2\nr1 a 0 1k\nb2 e 0 v=i(r1)*1k\nr2 e 0 1k\n",
                  L"Dangling current source: i1"},
             Case{"i1 d 0 1m\nr1 a 0 1k\n", L"Dangling current source: i1"},
         }) {
        EXPECT_THAT(Failure(c.body), HasSubstr(c.message)) << c.body;
    }
}

// V(b) = 2^2 + 1; b2 pushes 1m * 2 from c through itself into ground, so c
// sits at +2 V on 1k; b3 reads V1's branch current (-2 mA: it flows into the
// source's + terminal and through it).
TEST_F(BehavioralSourceSetupRun, VoltageCurrentAndBranchReferences) {
    const std::string body = "v1 in 0 2\nr0 in 0 1k\nb1 b 0 v=v(in)*v(in)+1\nb2 0 c i=1m*v(in)\nrc c 0 1k\n"
                             "b3 d 0 v=i(v1)*1000\n";
    RunOp(body);
    EXPECT_NEAR(Value(L"V(b)"), 5, 1e-9);
    EXPECT_NEAR(Value(L"V(c)"), 2, 1e-9);
    EXPECT_NEAR(Value(L"V(d)"), -2, 1e-9);
    RunOp<B80>(body);
    EXPECT_NEAR(Value(L"V(b)"), 5, 1e-9);
    EXPECT_NEAR(Value(L"V(d)"), -2, 1e-9);
}

// Currents of a 2 V source feeding one behavioural load each: the R form
// draws 2/2k plus its gmin shunt (1e-12 x 2 V), the P form 4m/2; with rpar the
// current source's own shunt carries 1 mA x 1k.
TEST_F(BehavioralSourceSetupRun, ResistancePowerAndParallelResistance) {
    struct Case {
        const char* card;
        double current;
    };
    for (const Case& c : {Case{"b1 a 0 r=2k", -(1e-3 + 2e-12)}, Case{"b1 a 0 r=1k*v(a)", -(1e-3 + 2e-12)},
                          Case{"b1 a 0 p=4m", -2e-3}, Case{"b1 a 0 p=4m vprxover=4", -4e-3 * 2 * 2 / 16}}) {
        RunOp(std::string("v1 a 0 2\n") + c.card + "\n");
        EXPECT_NEAR(Value(L"I(V1)"), c.current, 1e-15) << c.card;
    }
    RunOp("b1 0 a i=1m rpar=1k\n");
    EXPECT_NEAR(Value(L"V(a)"), 1, 1e-9);
}

// A voltage-type source may read its own branch: V = 2 + 100 I(b1) with
// I(b1) = -V/1k gives V = 2/1.1. i(r1) is read from the resistor's probe.
TEST_F(BehavioralSourceSetupRun, OwnBranchAndProbeReadCurrents) {
    RunOp("b1 a 0 v=2+100*i(b1)\nr1 a 0 1k\nb2 c 0 v=1000*i(r1)\nrc c 0 1k\n");
    EXPECT_NEAR(Value(L"V(a)"), 2 / 1.1, 1e-9);
    EXPECT_NEAR(Value(L"V(c)"), 2 / 1.1, 1e-6);
}

// r2 is shorted out and dropped before the circuit is built: i(r2) reads 0.
TEST_F(BehavioralSourceSetupRun, ShortedOutDeviceReadsZero) {
    RunOp("v1 a 0 1\nr1 a 0 1k\nr2 a a 1k\nb1 c 0 v=1+1000*i(r2)\nrc c 0 1k\n");
    EXPECT_NEAR(Value(L"V(c)"), 1, 1e-12);
}

// cpar on a current source adds the capacitor "c:b1", which the plot lists
// with the other device currents; on a voltage source it is ignored.
TEST_F(BehavioralSourceSetupRun, ParallelCapacitorJoinsTheCircuit) {
    RunOp("b1 0 a i=1m cpar=1n\nra a 0 1k\nb2 c 0 v=1 cpar=1n\nrc c 0 1k\n");
    EXPECT_NEAR(Value(L"V(a)"), 1, 1e-9);
    EXPECT_NE(plot.Column(L"I(Cb1)"), nullptr);
    EXPECT_EQ(plot.Column(L"I(Cb2)"), nullptr);
}

// "temp" reads the circuit temperature in degrees Celsius.
TEST_F(BehavioralSourceSetupRun, TemperatureReadsCelsius) {
    RunOp("b1 a 0 v=temp\nr1 a 0 1k\n.temp 50\n");
    EXPECT_NEAR(Value(L"V(a)"), 50, 1e-9);
}

} // namespace
