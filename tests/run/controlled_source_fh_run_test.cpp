// Current-controlled sources F and H run end to end: operating points and AC
// responses of small decks compared with their hand-solved values, a source
// controlled by another H made before its controller's own set-up, the
// Thevenin limit, the gmin shunt of gmincurrents, and the set-up's errors.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <complex>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using cplx = std::complex<double>;

namespace {

// V1 drives 1 V into 1k, so its branch current (into its positive terminal,
// through it) is -1 mA; every deck below hangs its output on that.
constexpr const char* kControl = "v1 in 0 1\nr1 in 0 1k\n";

class ControlledSourceFHRun : public PlotRunFixture {
protected:
    // Runs an operating point of `body` (with kControl in front) and reads its
    // plot, written in double precision.
    template <class T = B64> void RunOp(const std::string& body) {
        RunOperatingPoint<T>(std::string("fh deck\n") + kControl + body + ".options numdgt=7\n.op\n.end\n");
    }
    // The run's error text for a deck that must fail in set-up.
    std::wstring Failure(const std::string& body) {
        EXPECT_NE(RunText(std::string("fh deck\n") + kControl + body + ".op\n.end\n"), 0);
        return common.errorText;
    }
};

// F drives gain * I(V1) from a through itself to ground: with -1 mA in V1 and
// gain 2 the source pushes 2 mA into a, 2 V across r2. A leading gain is
// applied after the name=value parameters.
TEST_F(ControlledSourceFHRun, CccsDrivesGainTimesTheControllingCurrent) {
    struct Case {
        const char* card;
        double gain;
    };
    for (const Case& c : {Case{"f1 a 0 v1 2", 2}, Case{"f1 a 0 v1 gain=2", 2}, Case{"f1 a 0 v1 5 gain=2", 5},
                          Case{"f1 a 0 v1 gain=-3", -3}}) {
        RunOp(std::string(c.card) + "\nr2 a 0 1k\n");
        EXPECT_NEAR(Value(L"V(a)"), c.gain, 1e-12) << c.card;
        EXPECT_NEAR(Value(L"I(F1)"), -c.gain * 1e-3, 1e-15) << c.card;
        EXPECT_NEAR(Value(L"I(V1)"), -1e-3, 1e-15) << c.card;
    }
}

// H forces V(a) = 1k * I(V1) = -1 V; its own current, into a's terminal and
// through it, feeds r2: +1 mA.
TEST_F(ControlledSourceFHRun, CcvsForcesTransresistanceTimesTheControllingCurrent) {
    RunOp("h1 a 0 v1 1k\nr2 a 0 1k\n");
    EXPECT_NEAR(Value(L"V(a)"), -1.0, 1e-12);
    EXPECT_NEAR(Value(L"I(H1)"), 1e-3, 1e-15);
}

// h2 comes first, so its set-up asks for h1's branch before h1 is set up: the
// branch is made then, and h1's own set-up must take that one (a second branch
// would leave an equation without a row). I(H1) = 1 mA gives V(b) = 2 V.
TEST_F(ControlledSourceFHRun, CcvsControlledByAnotherCcvsSetUpLater) {
    const std::string body = "h2 b 0 h1 2k\nh1 a 0 v1 1k\nr2 a 0 1k\nr3 b 0 1k\n";
    RunOp(body);
    EXPECT_NEAR(Value(L"V(a)"), -1.0, 1e-12);
    EXPECT_NEAR(Value(L"V(b)"), 2.0, 1e-12);
    EXPECT_NEAR(Value(L"I(H2)"), -2e-3, 1e-15);

    RunOp<B80>(body);
    EXPECT_NEAR(Value(L"V(b)"), 2.0, 1e-12);
    EXPECT_NEAR(Value(L"I(H1)"), 1e-3, 1e-15);
}

TEST_F(ControlledSourceFHRun, ExtendedPrecisionCccs) {
    RunOp<B80>("f1 a 0 v1 2\nr2 a 0 1k\n");
    EXPECT_NEAR(Value(L"V(a)"), 2.0, 1e-12);
    EXPECT_NEAR(Value(L"I(F1)"), -2e-3, 1e-15);
}

// A Thevenin limit R adds -R to a branch diagonal: V(a) - V(n-) = 1k I(V1) +
// R I(H1) with I(H1) = -V(a)/r2. thevlim loosens V1 too: V(in) = 1 + R I(V1)
// gives I(V1) = -0.5 mA with R = 1k. floatthevlim replaces thevlim for a source
// with both nodes off ground: the floating H (n- on r4, V(c) = 1k I(H1)) gives
// 2 V(a) = -0.5 - 3 V(a); the grounded V1 keeps thevlim.
TEST_F(ControlledSourceFHRun, TheveninLimitSitsInTheBranchEquation) {
    struct Case {
        const char* options;
        const char* card;
        double expected;
    };
    for (const Case& c : {Case{".options thevlim=1k", "h1 a 0 v1 1k", -0.25},
                          Case{".options thevlim=1k floatthevlim=3k", "h1 a 0 v1 1k", -0.25},
                          Case{".options thevlim=1k floatthevlim=3k", "h1 a c v1 1k\nr4 c 0 1k", -0.1},
                          Case{".options floatthevlim=3k", "h1 a 0 v1 1k", -1.0}}) {
        RunOp(std::string(c.card) + "\nr2 a 0 1k\n" + c.options + "\n");
        EXPECT_NEAR(Value(L"V(a)"), c.expected, 1e-12) << c.options << " / " << c.card;
    }
}

// With gmincurrents F stamps gmin across its output and reports the shunt's
// current with its own: V(a) (1m + gmin) = 2 mA gives 1 V, and the reported
// current is -2 mA + gmin * 1 V. Without the option gmin does not touch a.
TEST_F(ControlledSourceFHRun, GminCurrentsShuntTheCccsOutputAndCountInItsCurrent) {
    RunOp("f1 a 0 v1 2\nr2 a 0 1k\n.options gmin=1m gmincurrents=1\n");
    EXPECT_NEAR(Value(L"V(a)"), 1.0, 1e-12);
    EXPECT_NEAR(Value(L"I(F1)"), -1e-3, 1e-15);

    RunOp("f1 a 0 v1 2\nr2 a 0 1k\n.options gmin=1m\n");
    EXPECT_NEAR(Value(L"V(a)"), 2.0, 1e-12);
    EXPECT_NEAR(Value(L"I(F1)"), -2e-3, 1e-15);
}

// The AC load is the DC stamp: flat gains, no phase, at every frequency.
TEST_F(ControlledSourceFHRun, AcResponseIsTheFlatGain) {
    ASSERT_EQ(RunText("fh ac\nv1 in 0 ac 1\nr1 in 0 1k\nf1 a 0 v1 2\nr2 a 0 1k\nh1 b 0 v1 1k\nr3 b 0 1k\n"
                      ".ac dec 2 1 1k\n.end\n"),
              0)
        << common.errorText;
    ComplexRawPlot ac;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, &error)) << error;
    ASSERT_EQ(ac.Points(), 7u);
    const auto* a = ac.Column(L"V(a)");
    const auto* b = ac.Column(L"V(b)");
    const auto* i = ac.Column(L"I(F1)");
    ASSERT_TRUE(a && b && i);
    for (std::size_t k = 0; k < ac.Points(); ++k) {
        EXPECT_NEAR(std::abs((*a)[k] - cplx(2, 0)), 0.0, 1e-12) << ac.scale[k];
        EXPECT_NEAR(std::abs((*b)[k] - cplx(-1, 0)), 0.0, 1e-12) << ac.scale[k];
        EXPECT_NEAR(std::abs((*i)[k] - cplx(-2e-3, 0)), 0.0, 1e-15) << ac.scale[k];
    }
}

// F checks its gain before its controlling element, H the other way round.
TEST_F(ControlledSourceFHRun, SetUpErrorsComeInTheirOrder) {
    struct Case {
        const char* card;
        const wchar_t* message;
    };
    for (const Case& c : {Case{"f1 a 0 x1 2", L"f1: Unknown controlling source x1"},
                          Case{"f1 a 0 v1", L"f1: Missing gain value"},
                          Case{"f1 a 0 x9", L"f1: Missing gain value"},
                          Case{"h1 a 0 x9", L"h1: Unknown controlling source x9"},
                          Case{"h1 a 0 v1", L"h1: Missing transresistance value"},
                          Case{"f1 a", L"f1: Missing node(s)."}}) {
        EXPECT_THAT(Failure(std::string(c.card) + "\nr2 a 0 1k\n"), HasSubstr(c.message)) << c.card;
    }
}

} // namespace
