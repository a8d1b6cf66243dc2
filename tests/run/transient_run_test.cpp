// Transient runs of small decks end to end, read back from their waveform
// files and compared with the circuits' closed-form responses; the ways a
// transient is refused, and the run-log lines of its start.
#include "engine/netlist/solver_globals.h"
#include "tests/run/refused_card.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class TransientRun : public PlotRunFixture {
protected:
    template <class T = B64> void RunAndRead(const std::string& text) {
        PlotRunFixture::RunAndRead<T>(text);
        ASSERT_EQ(plot.plotName, L"Transient Analysis");
        ASSERT_GT(plot.Points(), 10u);
    }
};

constexpr const char* kRcStep = "rc step\n"
                                "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
                                "r1 in out 1k\n"
                                "c1 out 0 1u\n"
                                ".options plotwinsize=0\n"
                                ".tran 5m\n"
                                ".end\n";

TEST_F(TransientRun, RcStepFollowsTheExponential) {
    RunAndRead(kRcStep);
    const double rc = 1e-3;
    auto exact = [&](double t) { return t <= 1e-9 ? 0.0 : 1.0 - std::exp(-(t - 1e-9) / rc); };
    for (double t : {0.2e-3, 0.5e-3, 1e-3, 2e-3, 3e-3, 4.5e-3}) EXPECT_NEAR(plot.At(L"V(out)", t), exact(t), 1e-3) << t;
    EXPECT_LT(WorstError(L"V(out)", exact), 1e-3);
    // The stop time is a breakpoint: the last point lies on it.
    EXPECT_DOUBLE_EQ(plot.columns[0].back(), 5e-3);
    EXPECT_EQ(plot.columns[0].front(), 0.0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "deck.op.raw"));
}

TEST_F(TransientRun, RcStepInTheExtendedNumberType) {
    RunAndRead<B80>(kRcStep);
    EXPECT_LT(WorstError(L"V(out)", [](double t) { return t <= 1e-9 ? 0.0 : 1.0 - std::exp(-(t - 1e-9) / 1e-3); }),
              1e-3);
}

// Each time point's node voltages and branch currents are one solution: V(1)
// is 100 ohms times the current of the 0 V source under R1 at every point,
// although the diode makes each point iterate (the points once took their
// voltages from one iterate and the source currents from the next).
TEST_F(TransientRun, EveryPointWritesOneSolution) {
    RunAndRead("diode\n"
               "v1 in 0 sin(0 5 1k)\n"
               "d1 in 1 dm\n"
               "r1 1 2 100\n"
               "vmon 2 0 0\n"
               ".model dm d\n"
               ".tran 1m\n"
               ".end\n");
    const std::vector<double>* v1 = plot.Column(L"V(1)");
    const std::vector<double>* im = plot.Column(L"I(vmon)");
    ASSERT_NE(v1, nullptr);
    ASSERT_NE(im, nullptr);
    double worst = 0;
    for (std::size_t k = 0; k < plot.Points(); ++k)
        if ((*v1)[k] > 1e-3) worst = std::max(worst, std::fabs((*v1)[k] - 100 * (*im)[k]) / (*v1)[k]);
    EXPECT_LT(worst, 1e-6);
}

TEST_F(TransientRun, SeriesRlcRingsAsItsClosedForm) {
    // R = 10, L = 1 mH, C = 1 uF: underdamped, alpha = 5000/s, period about 0.2 ms.
    RunAndRead("series rlc\n"
               "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
               "r1 in a 10\n"
               "l1 a b 1m\n"
               "c1 b 0 1u\n"
               ".options plotwinsize=0\n"
               ".tran 0 1m 0 2u\n"
               ".end\n");
    const double alpha = 5000, w0 = 1 / std::sqrt(1e-3 * 1e-6), wd = std::sqrt(w0 * w0 - alpha * alpha);
    auto vc = [&](double t) {
        const double u = std::max(t - 1e-9, 0.0);
        return 1 - std::exp(-alpha * u) * (std::cos(wd * u) + alpha / wd * std::sin(wd * u));
    };
    EXPECT_LT(WorstError(L"V(b)", vc), 1e-3);
    // The current through the inductor is C dVc/dt.
    auto il = [&](double t) {
        const double u = std::max(t - 1e-9, 0.0);
        return 1e-6 * std::exp(-alpha * u) * (w0 * w0 / wd) * std::sin(wd * u);
    };
    EXPECT_LT(WorstError(L"I(L1)", il), 1e-3 * 1e-6 * w0);
}

TEST_F(TransientRun, RlChargesWithItsTimeConstant) {
    RunAndRead("rl\n"
               "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
               "r1 in a 100\n"
               "l1 a 0 10m\n"
               ".options plotwinsize=0\n"
               ".tran 0.5m\n"
               ".end\n");
    const double tau = 10e-3 / 100;
    EXPECT_LT(WorstError(L"V(a)", [&](double t) { return t < 1e-9 ? 0.0 : std::exp(-(t - 1e-9) / tau); }, 1e-8),
              1e-3);
    EXPECT_LT(WorstError(L"I(L1)", [&](double t) { return t < 1e-9 ? 0.0 : (1 - std::exp(-(t - 1e-9) / tau)) / 100; }),
              1e-5);
}

TEST_F(TransientRun, CoupledInductorsInduceTheMutualVoltage) {
    // The secondary is loaded lightly: it shows M di1/dt = k e^(-t/tau).
    RunAndRead("coupled\n"
               "v1 p 0 pulse(0 1 0 1n 1n 1 2)\n"
               "r1 p a 10\n"
               "l1 a 0 1m\n"
               "l2 b 0 1m\n"
               "r2 b 0 1meg\n"
               "k1 l1 l2 0.5\n"
               ".options plotwinsize=0\n"
               ".tran 0.5m\n"
               ".end\n");
    const double tau = 1e-3 / 10;
    EXPECT_LT(WorstError(L"V(b)", [&](double t) { return 0.5 * std::exp(-(t - 1e-9) / tau); }, 2e-6), 1e-3);
}

TEST_F(TransientRun, CompressedWaveformStaysWithinItsTolerance) {
    RunAndRead(kRcStep);
    const RawPlot full = plot;
    std::string deck = kRcStep;
    deck.replace(deck.find(".options plotwinsize=0\n"), 23, "");
    RunAndRead(deck);
    EXPECT_LT(plot.Points(), full.Points());
    // Every point of the full waveform lies within the compression tolerance
    // (plotreltol 0.0025, plotvntol 10 uV) of the compressed curve.
    const std::vector<double>& v = *full.Column(L"V(out)");
    for (std::size_t k = 0; k < full.Points(); ++k) {
        const double t = full.columns[0][k];
        EXPECT_LE(std::fabs(plot.At(L"V(out)", t) - v[k]), 0.0025 * std::fabs(v[k]) + 1e-5 + 1e-6) << t;
    }
}

TEST_F(TransientRun, UicSkipsTheOperatingPoint) {
    std::string deck = kRcStep;
    deck.replace(deck.find(".tran 5m"), 8, ".tran 5m uic");
    RunAndRead(deck);
    EXPECT_THAT(LogText(), HasSubstr(L"Per .tran options, skipping operating point for transient analysis.\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "deck.op.raw"));
}

// With uic the point at time 0 is the state the initial conditions give: the
// source's node at its value, the capacitor with ic=3 and the node with .ic at
// theirs, the currents those voltages drive; the following points go on from it.
TEST_F(TransientRun, UicPointAtZeroHoldsTheInitialState) {
    RunAndRead("uic start\n"
               "v1 a 0 5\n"
               "r1 a b 1k\n"
               "c1 b 0 1u ic=3\n"
               "r2 c 0 1k\n"
               "c2 c 0 1n\n"
               ".ic v(c)=2\n"
               ".options plotwinsize=0\n"
               ".tran 1u 10u uic\n"
               ".end\n");
    ASSERT_EQ(plot.columns[0][0], 0.0);
    const struct {
        const wchar_t* trace;
        double value;
    } expected[] = {{L"V(a)", 5},     {L"V(b)", 3},      {L"V(c)", 2},     {L"I(R1)", 2e-3},
                    {L"I(C1)", 2e-3}, {L"I(V1)", -2e-3}, {L"I(R2)", 2e-3}, {L"I(C2)", -2e-3}};
    for (const auto& e : expected) {
        const std::vector<double>* v = plot.Column(e.trace);
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR((*v)[0], e.value, 1e-4 * std::fabs(e.value)) << std::string(e.trace, e.trace + 5);
        EXPECT_NEAR((*v)[1], (*v)[0], 1e-4 * std::fabs(e.value)) << std::string(e.trace, e.trace + 5);
    }
}

// The ic= of a diode, a bipolar transistor, a JFET and the MOSFET families
// (levels 1, 2 and 3, the vertical DMOS, BSIM3 and BSIM4, both polarities)
// takes effect under uic in one way: the junctions start at it (held by the
// junction charges) at time 0 and right after it, on a time axis that starts at
// 0 and never goes back.
TEST_F(TransientRun, UicStartsEveryDeviceFromItsInitialConditions) {
    const struct {
        const char* devices;
        std::vector<std::pair<std::wstring, double>> nodes;
    } cases[] = {
        {"d1 a 0 dm ic=0.6\n.model dm d(cjo=1n)\nr1 a 0 1g\n", {{L"V(a)", 0.6}}},
        {"q1 c b 0 qm ic=0.5,2\n.model qm npn(cje=1n cjc=1n)\nr1 b 0 1g\nr2 c 0 1g\n",
         {{L"V(b)", 0.5}, {L"V(c)", 2}}},
        {"j1 d g 0 jm ic=1,-0.5\n.model jm njf(cgs=1n cgd=1n)\nr1 d 0 1meg\nr2 g 0 1meg\n",
         {{L"V(d)", 1}, {L"V(g)", -0.5}}},
        {"m1 d g 0 0 mm l=10u w=10u ic=1.5,0.5\n.model mm nmos(level=1 vto=1 cgso=1n cgdo=1n)\n"
         "r1 d 0 1g\nr2 g 0 1g\n",
         {{L"V(d)", 1.5}, {L"V(g)", 0.5}}},
        {"m1 d g 0 b mm l=10u w=10u ic=1.5,0.5,-1\n.model mm nmos(level=2 vto=1 cgso=1n cgdo=1n cgbo=1n)\n"
         "r1 d 0 1g\nr2 g 0 1g\nr3 b 0 1g\n",
         {{L"V(d)", 1.5}, {L"V(g)", 0.5}, {L"V(b)", -1}}},
        {"m1 d g 0 b mm l=10u w=10u ic=-1.5,-0.5,1\n.model mm pmos(level=3 vto=-1 cgso=1n cgdo=1n cgbo=1n)\n"
         "r1 d 0 1g\nr2 g 0 1g\nr3 b 0 1g\n",
         {{L"V(d)", -1.5}, {L"V(g)", -0.5}, {L"V(b)", 1}}},
        {"m1 d g 0 mm ic=2,0.5\n.model mm vdmos(vto=1 cgdmin=1n cgdmax=1n cgs=1n cjo=1n)\n"
         "r1 d 0 1g\nr2 g 0 1g\n",
         {{L"V(d)", 2}, {L"V(g)", 0.5}}},
        {"m1 d g 0 b mm l=10u w=10u ic=1.5,0.3,-1\n.model mm nmos(level=8 cgso=1n cgdo=1n cgbo=1n)\n"
         "r1 d 0 1g\nr2 g 0 1g\nr3 b 0 1g\n",
         {{L"V(d)", 1.5}, {L"V(g)", 0.3}, {L"V(b)", -1}}},
        {"m1 d g 0 b mm l=10u w=10u ic=-1.5,0.3,1\n.model mm pmos(level=54 cgso=1n cgdo=1n cgbo=1n)\n"
         "r1 d 0 1g\nr2 g 0 1g\nr3 b 0 1g\n",
         {{L"V(d)", -1.5}, {L"V(g)", 0.3}, {L"V(b)", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        RunAndRead(std::string("device ic\n") + c.devices +
                   ".options plotwinsize=0\n.tran 1n 100n uic\n.end\n");
        const std::vector<double>& time = plot.columns[0];
        EXPECT_EQ(time[0], 0.0);
        for (std::size_t k = 1; k < time.size(); ++k) ASSERT_GE(time[k], time[k - 1]) << k;
        for (const auto& [trace, value] : c.nodes) {
            const std::vector<double>* v = plot.Column(trace);
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR((*v)[0], value, 1e-5);
            EXPECT_NEAR(plot.At(trace, 1e-10), value, 2e-3);
        }
    }
}

// The smoothed output spares the points on breakpoints also without
// compression: the PULSE corners hold the source's values and the capacitor's
// current at a corner is the one that voltage drives.
TEST_F(TransientRun, SmoothedOutputWithoutCompressionKeepsThePulseCorners) {
    RunAndRead("pulse corners\n"
               "v1 in 0 pulse(0 5 1u 1n 1n 2u 5u)\n"
               "r1 in out 1k\n"
               "c1 out 0 1n\n"
               ".options plotwinsize=0\n"
               ".tran 10n 10u\n"
               ".end\n");
    const std::vector<double>& t = plot.columns[0];
    const std::vector<double>& in = *plot.Column(L"V(in)");
    const std::vector<double>& out = *plot.Column(L"V(out)");
    const std::vector<double>& ic = *plot.Column(L"I(C1)");
    int corners = 0;
    for (const auto& [at, value] :
         {std::pair{1e-6, 0.0}, {1.001e-6, 5.0}, {3.001e-6, 5.0}, {3.002e-6, 0.0}}) {
        for (std::size_t k = 0; k < plot.Points(); ++k) {
            if (std::fabs(t[k] - at) > 1e-15) continue;
            ++corners;
            EXPECT_EQ(in[k], value) << at;
            EXPECT_NEAR(ic[k], (value - out[k]) / 1e3, 1e-9) << at;
        }
    }
    EXPECT_EQ(corners, 4);
}

// The log's "method" line names the integration that ran.
TEST_F(TransientRun, MethodLineNamesTheIntegrationThatRan) {
    const struct {
        const char* options;
        std::uint8_t modifiedTrap;
        const wchar_t* line;
    } cases[] = {{"", 1, L"method = modified trap\n"},
                 {"", 0, L"method = trap\n"},
                 {".options method=gear\n", 1, L"method = Gear\n"}};
    for (const auto& c : cases) {
        common.modifiedTrap = c.modifiedTrap;
        std::string deck = kRcStep;
        deck.insert(deck.find(".tran"), c.options);
        RunAndRead(deck);
        EXPECT_THAT(LogText(), HasSubstr(c.line)) << c.options << int(c.modifiedTrap);
    }
    common.modifiedTrap = 1;
}

TEST_F(TransientRun, StartTimeDelaysTheOutput) {
    std::string deck = kRcStep;
    deck.replace(deck.find(".tran 5m"), 8, ".tran 0 5m 2m");
    RunAndRead(deck);
    EXPECT_NEAR(plot.columns[0].front(), 2e-3, 1e-12);
    // No step after the first written point exceeds 0.004 x (stop - start).
    for (std::size_t k = 1; k < plot.Points(); ++k)
        EXPECT_LE(plot.columns[0][k] - plot.columns[0][k - 1], 0.004 * 3e-3 * (1 + 1e-9));
    EXPECT_NEAR(plot.At(L"V(out)", 3e-3), 1 - std::exp(-3.0), 1e-3);
}

// Each pass's time constant, whether the step moves the resistance, the
// capacitance or (through the capacitor's temperature coefficient) the
// temperature: a capacitor load that kept what it read in the first pass would
// give the second pass the first one's curve.
TEST_F(TransientRun, SteppedRunKeepsEveryPassInOnePlot) {
    struct Case {
        const char* resistor;
        const char* capacitor;
        const char* step;
        double rc[2];
    };
    const Case cases[] = {
        {"r1 in out {r}\n", "c1 out 0 1u\n", ".param r=1k\n.step param r list 1k 2k\n", {1e-3, 2e-3}},
        {"r1 in out 1k\n", "c1 out 0 {c}\n", ".param c=1u\n.step param c list 1u 2u\n", {1e-3, 2e-3}},
        {"r1 in out 1k\n", "c1 out 0 1u tc=0.01\n", ".step temp list 27 127\n", {1e-3, 2e-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        RunAndRead(std::string("stepped rc\nv1 in 0 pulse(0 1 0 1n 1n 1 2)\n") + c.resistor + c.capacitor + c.step +
                   ".options plotwinsize=0\n.tran 5m\n.end\n");
        // The passes follow each other, each from time 0 to its stop time.
        const std::vector<double>& t = plot.columns[0];
        const std::vector<double>& v = *plot.Column(L"V(out)");
        std::vector<std::size_t> starts{0};
        for (std::size_t k = 1; k < t.size(); ++k)
            if (t[k] < t[k - 1]) starts.push_back(k);
        ASSERT_EQ(starts.size(), 2u);
        const std::size_t ends[] = {starts[1] - 1, t.size() - 1};
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(t[starts[pass]], 0.0);
            EXPECT_DOUBLE_EQ(t[ends[pass]], 5e-3);
            EXPECT_NEAR(v[ends[pass]], 1 - std::exp(-(5e-3 - 1e-9) / c.rc[pass]), 1e-3) << pass;
        }
    }
}

class TransientRefusal : public TransientRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TransientRefusal, IsReportedAndWritesNoWaveform) {
    std::string deck = kRcStep;
    deck.replace(deck.find(".tran 5m"), 8, GetParam().card);
    EXPECT_NE(RunText(deck), 0);
    EXPECT_THAT(common.errorText, HasSubstr(GetParam().message));
    RawPlot none;
    EXPECT_FALSE(ReadRawFile(RawPath(), none) && none.Points() > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, TransientRefusal,
    ::testing::Values(Refusal{".tran 0", L"The .TRAN stop time, 0, must be greater than zero."},
                      Refusal{".tran 0 1m 1m",
                              L"The .TRAN start time, 0.001, is not chronologically before the end time, 0.001"},
                      Refusal{".tran 0 1m 2m",
                              L"The .TRAN start time, 0.002, is not chronologically before the end time, 0.001"},
                      Refusal{".tran 5m steady", L"Don't know how to detect this circuit's steady state."}));

} // namespace

// The shared integration settings decide the run: trapezoidal with or without
// the smoothed output, or Gear. The inductor's voltage after a current ramp
// rings point to point under plain trapezoidal integration; the smoothed output
// averages the ringing away, and Gear does not ring.
TEST_F(TransientRun, SharedIntegrationSettingsChooseTheMethodAndTheSmoothing) {
    const struct {
        std::uint8_t trapIntegration, modifiedTrap;
        const wchar_t* line;
        bool rings;
    } cases[] = {{1, 0, L"method = trap\n", true},
                 {1, 1, L"method = modified trap\n", false},
                 {0, 0, L"method = Gear\n", false},
                 {0, 1, L"method = Gear\n", false}};
    for (const auto& c : cases) {
        common.TrapIntegration = c.trapIntegration;
        common.modifiedTrap = c.modifiedTrap;
        RunAndRead("trap ringing\n"
                   "i1 0 a pwl(0 0 1u 1m)\n"
                   "l1 a 0 1m\n"
                   "r1 a 0 100meg\n"
                   ".options plotwinsize=0\n"
                   ".tran 1u 20u 0 1u\n"
                   ".end\n");
        EXPECT_THAT(LogText(), HasSubstr(c.line)) << int(c.trapIntegration) << int(c.modifiedTrap);
        // After the ramp the voltage is 0 (1 V during it); the ringing that the
        // corner leaves is millivolts, three orders above what smoothing leaves.
        const std::vector<double>& t = plot.columns[0];
        const std::vector<double>& v = *plot.Column(L"V(a)");
        double worst = 0;
        for (std::size_t k = 0; k < plot.Points(); ++k)
            if (t[k] > 3e-6) worst = std::max(worst, std::fabs(v[k]));
        if (c.rings)
            EXPECT_GT(worst, 1e-3) << int(c.trapIntegration) << int(c.modifiedTrap);
        else
            EXPECT_LT(worst, 1e-4) << int(c.trapIntegration) << int(c.modifiedTrap);
        TakeLog();
    }
    common.TrapIntegration = 1;
    common.modifiedTrap = 1;
}
