// Voltage-controlled sources E and G run end to end: plain gains in an
// operating point, a table followed through a DC sweep (clamped at both ends),
// the square law, a Laplace transfer function at DC, in an AC sweep and in a
// transient, and the messages of cards and set-ups that are refused. Results
// are read back from the waveform files and compared with hand calculations.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;
using cplx = std::complex<double>;

namespace {

class ControlledSourceRun : public DeckRunFixture {};

// E1 and E2 double V(in) (leading gain and gain=), G1 pushes 1 mS * V(in) into c.
constexpr const char* kGains = "gains\n"
                               "v1 in 0 1.5\n"
                               "e1 a 0 in 0 2\n"
                               "e2 b 0 in 0 gain=2\n"
                               "r1 a 0 1k\n"
                               "r2 b 0 2k\n"
                               "g1 0 c in 0 1m\n"
                               "r3 c 0 2k\n"
                               ".op\n"
                               ".end\n";

TEST_F(ControlledSourceRun, PlainGainsInTheOperatingPoint) {
    const std::vector<double> v = OperatingPoint(kGains, {L"V(a)", L"V(b)", L"V(c)", L"I(e1)", L"I(e2)"});
    ASSERT_EQ(v.size(), 5u);
    EXPECT_NEAR(v[0], 3, 1e-9);
    EXPECT_NEAR(v[1], 3, 1e-9);
    EXPECT_NEAR(v[2], 3, 1e-9);
    // The branch current flows into n+ through the source: the load draws it out.
    // (The file holds single-precision values.)
    EXPECT_NEAR(v[3], -3e-3, 1e-10);
    EXPECT_NEAR(v[4], -1.5e-3, 1e-10);
}

TEST_F(ControlledSourceRun, PlainGainsInTheExtendedNumberType) {
    const std::vector<double> v = OperatingPoint<B80>(kGains, {L"V(a)", L"V(b)", L"V(c)"});
    ASSERT_EQ(v.size(), 3u);
    for (double x : v)
        EXPECT_NEAR(x, 3, 1e-9);
}

// Table (-1,-2) (1,2) (2,2.5): flat at -2 below -1 and at 2.5 above 2.
TEST_F(ControlledSourceRun, TableFollowedThroughADcSweep) {
    RawPlot plot;
    RunAndReadInto("table\n"
                   "v1 in 0 0\n"
                   "e1 out 0 in 0 table=(-1,-2,1,2,2,2.5)\n"
                   "r1 out 0 1k\n"
                   ".dc v1 -3 3 0.5\n"
                   ".end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_NE(out, nullptr);
    const std::vector<double> want = {-2, -2, -2, -2, -2, -1, 0, 1, 2, 2.25, 2.5, 2.5, 2.5};
    ASSERT_EQ(out->size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR((*out)[k], want[k], 1e-6) << plot.columns[0][k];
}

// 1 mA/V^2 above and below vto = 0.5 into 1 kOhm: I = +-1m * 1.5^2.
TEST_F(ControlledSourceRun, SquareLawInTheOperatingPoint) {
    struct Case {
        const char* vin;
        const char* dir;
        double out;
    };
    for (const Case& k : {Case{"2", "1", 2.25}, Case{"-1", "-1", -2.25}, Case{"0.2", "1", 0}}) {
        const std::vector<double> v =
            OperatingPoint(std::string("square law\nv1 in 0 ") + k.vin +
                               "\ng1 0 out in 0 gain=1m vto=0.5 dir=" + k.dir + "\nr1 out 0 1k\n.op\n.end\n",
                           {L"V(out)"});
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0], k.out, 1e-9) << k.vin;
    }
}

// With every independent source at 0 the operating point is not the all-zero
// solution: the table gives 1 V at zero control, the square law 1 mA into 1 kOhm.
TEST_F(ControlledSourceRun, OffsetsAtZeroControlRuleOutTheZeroSolution) {
    for (const char* source : {"e1 out 0 in 0 table=(-1,0,1,2)", "g1 0 out in 0 gain=1m dir=1 vto=-1"}) {
        const std::vector<double> v = OperatingPoint(
            std::string("offset\nv1 in 0 0\n") + source + "\nr1 out 0 1k\n.op\n.end\n", {L"V(out)"});
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0], 1, 1e-9) << source;
        EXPECT_THAT(TakeLog(), Not(HasSubstr(L"found by inspection"))) << source;
    }
}

TEST_F(ControlledSourceRun, LaplaceGivesItsDcGainInTheOperatingPoint) {
    const std::vector<double> v = OperatingPoint("laplace dc\n"
                                                 "v1 in 0 3\n"
                                                 "e1 out 0 in 0 laplace=1/(1+s*1m)\n"
                                                 "r1 out 0 1k\n"
                                                 "g1 0 gout in 0 laplace=2m/(1+s*1m)\n"
                                                 "r2 gout 0 1k\n"
                                                 ".op\n"
                                                 ".end\n",
                                                 {L"V(out)", L"V(gout)"});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], 3, 1e-9);
    EXPECT_NEAR(v[1], 6, 1e-9);
}

// 1/s has no DC gain: the run notes it and goes on with a gain of 0.
TEST_F(ControlledSourceRun, LaplaceWithoutDcGainIsNotedAndTakenAsZero) {
    const std::vector<double> v = OperatingPoint("laplace pole at 0\n"
                                                 "v1 in 0 3\n"
                                                 "e1 out 0 in 0 laplace=1/s\n"
                                                 "r1 out 0 1k\n"
                                                 ".op\n"
                                                 ".end\n",
                                                 {L"V(out)"});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], 0);
    EXPECT_THAT(LogText(), HasSubstr(L"e1: Trouble evaluating Laplacian at DC\n"));
}

// E1 gives H, G1's 1 mS H into 1 kOhm the same voltage.
TEST_F(ControlledSourceRun, LaplaceFollowsItsTransferFunctionInAnAcSweep) {
    ComplexRawPlot plot;
    RunAndReadInto("laplace ac\n"
                   "v1 in 0 ac 1\n"
                   "e1 out 0 in 0 laplace=1/(1+s*1m)\n"
                   "r1 out 0 1k\n"
                   "g1 0 gout in 0 laplace=1m/(1+s*1m)\n"
                   "r2 gout 0 1k\n"
                   ".ac dec 10 1 100k\n"
                   ".end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<cplx>* out = plot.Column(L"V(out)");
    const std::vector<cplx>* gout = plot.Column(L"V(gout)");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(gout, nullptr);
    ASSERT_EQ(plot.Points(), 51u);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const cplx want = 1.0 / cplx(1.0, 2 * std::numbers::pi * plot.scale[k] * 1e-3);
        EXPECT_LE(std::abs((*out)[k] - want), 1e-6 * std::abs(want)) << plot.scale[k];
        EXPECT_LE(std::abs((*gout)[k] - want), 1e-6 * std::abs(want)) << plot.scale[k];
    }
}

// The step response of 1/(1 + s 1m) through the convolution: 1 - exp(-t/1m), from
// E directly and from G as 1 mS into 1 kOhm.
TEST_F(ControlledSourceRun, LaplaceStepResponseInATransient) {
    RawPlot plot;
    RunAndReadInto("laplace tran\n"
                   "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
                   "e1 out 0 in 0 laplace=1/(1+s*1m)\n"
                   "r1 out 0 1k\n"
                   "g1 0 gout in 0 laplace=1m/(1+s*1m)\n"
                   "r2 gout 0 1k\n"
                   ".tran 2m\n"
                   ".end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(plot.At(L"V(out)", 1e-3), 1 - std::exp(-1.0), 1e-3);
    EXPECT_NEAR(plot.At(L"V(gout)", 1e-3), 1 - std::exp(-1.0), 1e-3);
    EXPECT_NEAR(plot.At(L"V(out)", 2e-3), 1 - std::exp(-2.0), 1e-3);
    const std::wstring log = LogText();
    const bool lineStarts =
        log.starts_with(L"Laplace(e1):") || log.find(L"\nLaplace(e1):") != std::wstring::npos;
    EXPECT_TRUE(lineStarts) << std::string(log.begin(), log.end());
}

// The current a G with a Laplace transfer reports is the current it drives:
// its written current is the load resistor's at every point, with steps that
// vary, and from the operating point on; a B reading it through I(g1) follows
// within the Newton tolerance (it reads the iterate before).
TEST_F(ControlledSourceRun, LaplaceCurrentReportedIsTheCurrentDriven) {
    RawPlot plot;
    RunAndReadInto("laplace current\n"
                   "v1 in 0 sin(0.2 1 50k)\n"
                   "g1 0 gout in 0 laplace=1m/(1+s*2u)\n"
                   "r1 gout 0 1k\n"
                   "b1 probe 0 v=i(g1)*1k\n"
                   "r2 probe 0 1k\n"
                   ".tran 40u\n"
                   ".end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* written = plot.Column(L"I(g1)");
    const std::vector<double>* load = plot.Column(L"I(r1)");
    const std::vector<double>* out = plot.Column(L"V(gout)");
    const std::vector<double>* probe = plot.Column(L"V(probe)");
    ASSERT_TRUE(written && load && out && probe);
    ASSERT_GT(plot.Points(), 20u);
    EXPECT_NEAR((*out)[0], 0.2, 1e-6); // dcGain 1 mS times 0.2 V into 1 kOhm
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR((*written)[k], (*load)[k], 1e-9) << "point " << k;
        EXPECT_NEAR((*probe)[k], (*out)[k], 2e-3) << "point " << k;
    }
}

TEST_F(ControlledSourceRun, RefusedCardsAndSetups) {
    struct Case {
        const char* card;
        const wchar_t* message;
    };
    for (const Case& k :
         {Case{"e1 out 0 in 0", L"e1: Missing gain value"},
          Case{"g1 out 0 in 0", L"Missing value of transconductance for \"g1\""},
          Case{"e1 out 0 in 0 table=(0,0)",
               L"e1: a table needs to be followed by at least two pairs of numbers"},
          Case{"e1 out 0 in 0 table=(0,0,1)", L"e1: a table needs to be followed by pairs of numbers"},
          Case{"e1 out 0", L"e1: Missing node(s)."}}) {
        EXPECT_NE(RunText(std::string("refused\nv1 in 0 1\nr1 out 0 1k\n") + k.card + "\n.op\n.end\n"), 0)
            << k.card;
        EXPECT_THAT(common.errorText, HasSubstr(k.message)) << k.card;
    }
}

// A table whose x values repeat (a step at 1 V) or fall back runs: the step
// table reads 0 below the step and 1 above it, and every point is a number.
TEST_F(ControlledSourceRun, TablesWhoseXDoNotAscendRun) {
    for (const char* table : {"(0,0,1,0,1,1,2,1)", "(0,0,1,1,0.5,2)"}) {
        ASSERT_EQ(RunText(std::string("steps\nv1 in 0 0\ne1 out 0 in 0 table=") + table +
                          "\nr1 out 0 1k\ng1 0 gout in 0 table=" + table +
                          "\nr2 gout 0 1\n.dc v1 -1 3 0.25\n.end\n"),
                  0)
            << table << common.errorText;
        RawPlot plot;
        std::string error;
        ASSERT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        for (const wchar_t* trace : {L"V(out)", L"V(gout)"}) {
            const std::vector<double>* out = plot.Column(trace);
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(out->size(), 17u);
            for (double v : *out)
                EXPECT_TRUE(std::isfinite(v)) << table;
            if (std::string(table) == "(0,0,1,0,1,1,2,1)") {
                EXPECT_NEAR((*out)[6], 0, 1e-9) << table;  // 0.5 V
                EXPECT_NEAR((*out)[10], 1, 1e-9) << table; // 1.5 V
                EXPECT_NEAR((*out)[16], 1, 1e-9) << table; // 3 V
            }
        }
    }
}

// A voltage-type behavioural source fixes the voltage between its nodes, as E
// does: the node it drives through a capacitor alone is not floating, whether
// the card is a POLY E or H, a two-node E or a B source. A current-type source
// into that node still leaves it floating.
TEST_F(ControlledSourceRun, BehaviouralVoltageSourceIsADcPathForTheFloatingCheck) {
    struct Case {
        const char* card;
        double out;
        bool floating;
    };
    for (const Case& k :
         {Case{"e1 out 0 poly(1) in 0 0 2", 2, false}, Case{"h1 out 0 poly(1) v1 0 -1k", 1, false},
          Case{"e1 out 0 value={2*v(in)}", 2, false}, Case{"b1 out 0 v=2*v(in)", 2, false},
          Case{"e1 out 0 in 0 2", 2, false}, Case{"g1 0 out poly(1) in 0 0 1m", 0, true}}) {
        const int status =
            RunText(std::string("drive\nv1 in 0 1\nr1 in 0 1k\n") + k.card + "\nc1 out 0 1u\n.op\n.end\n");
        const std::wstring log = LogText();
        EXPECT_EQ(log.find(L"Node out is floating") != std::wstring::npos, k.floating)
            << k.card << "\n"
            << std::string(log.begin(), log.end());
        if (k.floating) continue;
        EXPECT_EQ(status, 0) << k.card << common.errorText;
        RawPlot plot;
        std::string error;
        ASSERT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        const std::vector<double>* out = plot.Column(L"V(out)");
        ASSERT_NE(out, nullptr) << k.card;
        EXPECT_NEAR(out->front(), k.out, 1e-9) << k.card;
    }
}

// A parameter the source does not take is reported with its card, and the run goes on.
TEST_F(ControlledSourceRun, InitialConditionIsNoParameterOfTheseSources) {
    const std::vector<double> v = OperatingPoint("ic\nv1 in 0 1\ne1 a 0 in 0 2 ic=1\nr1 a 0 1k\n"
                                                 "g1 0 b in 0 1m ic=1\nr2 b 0 1k\n.op\n.end\n",
                                                 {L"V(a)", L"V(b)"});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], 2, 1e-9);
    EXPECT_NEAR(v[1], 1, 1e-9);
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"No such parameter on this device"));
}

} // namespace

namespace {

// All four controlled sources around one controlling source: V(in) = 2 V drives
// E (x3) and G (1 mS into 1k); the current of V1 (-2 mA: it delivers 2 mA into
// R0) drives F (x2, from node 0 through F into f) and H (500 ohm).
TEST_F(ControlledSourceRun, AllFourKindsAroundOneSource) {
    const std::vector<double> v = OperatingPoint("ctl\n"
                                                 "v1 in 0 2\n"
                                                 "r0 in 0 1k\n"
                                                 "e1 e 0 in 0 3\n"
                                                 "re e 0 1k\n"
                                                 "g1 0 g in 0 1m\n"
                                                 "rg g 0 1k\n"
                                                 "f1 0 f v1 2\n"
                                                 "rf f 0 1k\n"
                                                 "h1 h 0 v1 500\n"
                                                 "rh h 0 1k\n"
                                                 ".options numdgt=7\n"
                                                 ".op\n"
                                                 ".end\n",
                                                 {L"V(e)", L"V(g)", L"V(f)", L"V(h)"});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], 6, 1e-9);
    EXPECT_NEAR(v[1], 2, 1e-9);
    EXPECT_NEAR(v[2], -4, 1e-9);
    EXPECT_NEAR(v[3], -1, 1e-9);
}

// H reads the branch current of E, whichever of the two is set up first asks for
// that branch: 1.5 V across 1k gives I(e1) = -1.5 mA and V(h) = -1.5 V.
TEST_F(ControlledSourceRun, CurrentControlledByAVoltageControlledSource) {
    const std::vector<double> v = OperatingPoint("h by e\n"
                                                 "v1 in 0 1.5\n"
                                                 "h1 h 0 e1 1k\n"
                                                 "rh h 0 1k\n"
                                                 "e1 a 0 in 0 1\n"
                                                 "ra a 0 1k\n"
                                                 ".options numdgt=7\n"
                                                 ".op\n"
                                                 ".end\n",
                                                 {L"V(h)", L"V(a)"});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], -1.5, 1e-9);
    EXPECT_NEAR(v[1], 1.5, 1e-9);
}

// impulse= names a file relative to the deck's folder; the text layout starts
// with its caption line and lists (time, value) pairs of a decaying response.
TEST_F(ControlledSourceRun, ImpulseResponseFileBesideTheDeck) {
    ASSERT_EQ(RunText("impulse file\n"
                      "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
                      "e1 out 0 in 0 laplace=1/(1+s*1m) impulse=h.txt\n"
                      "r1 out 0 1k\n"
                      ".tran 1m\n"
                      ".end\n"),
              0)
        << common.errorText;
    const std::filesystem::path file = folder.path() / "h.txt";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string bytes;
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    // 2-byte units: keep the low bytes.
    std::string text;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        text += bytes[k];
    EXPECT_THAT(text, HasSubstr("\"e1 Impulse nfft="));
    // The first pair is (0, about 1/tau = 1000).
    const std::size_t first = text.find('\n', text.find("window=")) + 1;
    double t = -1, h = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + first, "%lg\t%lg", &t, &h), 2);
    EXPECT_EQ(t, 0.0);
    EXPECT_NEAR(h, 1000, 20);
}

} // namespace
