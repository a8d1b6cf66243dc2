// Behavioural sources (B cards) run end to end: operating points of the
// voltage, current and resistance forms worked out by hand, a multiplier, an
// integrator and a delay line in the transient against their closed forms, a
// first-order Laplace transfer in the AC analysis, the thermal noise of the
// parallel conductance, the initial-value ramp, the Thevenin limits and the
// rejection of steps over which the output moves too far.
#include "engine/core/math_constants.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Every run writes full doubles and every point it computes.
std::string Deck(const std::string& title, const std::string& body) {
    return title + "\n.options numdgt=7 plotwinsize=0\n" + body + ".end\n";
}

class BehavioralSourceRun : public PlotRunFixture {
protected:
    // A transient run written as text: every value exactly as the analysis
    // computed it at its own time point.
    void RunAndReadText(const std::string& text) {
        common.asciiRaw = 1;
        ASSERT_EQ(RunText(text), 0) << common.errorText;
        std::ifstream in(folder.path() / "deck.raw", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::wstring wide;
        for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[k]) |
                                         (static_cast<unsigned char>(bytes[k + 1]) << 8));
        std::wistringstream lines(wide);
        std::wstring line;
        std::size_t variables = 0;
        plot = RawPlot{};
        while (std::getline(lines, line)) {
            if (line.starts_with(L"No. Variables:")) variables = std::stoul(line.substr(14));
            if (line.starts_with(L"Variables:")) {
                for (std::size_t v = 0; v < variables && std::getline(lines, line); ++v) {
                    std::wistringstream row(line);
                    std::wstring index, name;
                    row >> index >> name;
                    plot.names.push_back(name);
                }
            }
            if (line.starts_with(L"Values:")) break;
        }
        ASSERT_GT(variables, 1u);
        plot.columns.assign(variables, {});
        std::wstring index;
        while (lines >> index) {
            for (std::size_t v = 0; v < variables; ++v) {
                std::wstring value;
                lines >> value;
                plot.columns[v].push_back(std::stod(value));
            }
        }
        plot.middle.assign(plot.Points(), false);
        ASSERT_GT(plot.Points(), 10u);
    }

    const std::vector<double>& Trace(std::wstring_view name) const {
        const std::vector<double>* v = plot.Column(name);
        if (!v) throw std::runtime_error("no trace");
        return *v;
    }
    double Op(std::wstring_view name) const { return Trace(name).front(); }
    const std::vector<double>& Time() const { return plot.columns[0]; }

    // The largest deviation of a trace from f(t) over the points from `from` on.
    template <class F> double WorstError(std::wstring_view name, F f, double from = 0) const {
        const std::vector<double>& v = Trace(name);
        double worst = 0;
        for (std::size_t k = 0; k < plot.Points(); ++k)
            if (Time()[k] >= from) worst = std::max(worst, std::fabs(v[k] - f(Time()[k])));
        return worst;
    }
    void ExpectThreeForms() const {
        EXPECT_NEAR(Op(L"V(b)"), 5, 1e-9);
        EXPECT_NEAR(Op(L"V(c)"), 2, 1e-9);
        EXPECT_NEAR(Op(L"V(d)"), -2, 1e-9);
        // The resistance form keeps 1/gmin = 1e12 ohms in parallel.
        EXPECT_NEAR(Op(L"V(e)"), 2, 1e-8);
        // A current source reports its output plus its parallel conductance's
        // current; a voltage source its branch current (nothing loads b).
        EXPECT_NEAR(Op(L"I(B2)"), 2e-3, 1e-15);
        // B4 takes all of R1's current: 3 V over 1k plus (2k || 1e12).
        EXPECT_NEAR(Op(L"I(B4)"), 3 / (1e3 + 1 / (1 / 2e3 + 1e-12)), 1e-15);
        EXPECT_NEAR(Op(L"I(B1)"), 0, 1e-15);
    }
};

// V(b) = 2*2 + 1; 1 mA/V * 2 V into 1k; 1000 * I(V1) with I(V1) = -2 mA (it
// flows into the + terminal through the source); a resistance of
// 1k * V(in) = 2k under a 1k resistor from 3 V: 2 V.
constexpr const char* kThreeForms = "B1 b 0 V=V(in)*V(in)+1\n"
                                    "B2 0 c I=1m*V(in)\n"
                                    "Rc c 0 1k\n"
                                    "B3 d 0 V=I(V1)*1000\n"
                                    "V2 f 0 3\n"
                                    "R1 f e 1k\n"
                                    "B4 e 0 R=V(in)*1k\n"
                                    "V1 in 0 2\n"
                                    "R0 in 0 1k\n"
                                    ".op\n";

TEST_F(BehavioralSourceRun, VoltageCurrentAndResistanceFormsSolveByHand) {
    RunAndRead(Deck("bsrc", kThreeForms));
    ExpectThreeForms();
}

TEST_F(BehavioralSourceRun, ExtendedPrecisionGivesTheSameOperatingPoint) {
    RunAndRead<B80>(Deck("bsrc", kThreeForms));
    ExpectThreeForms();
}

// I = v(a)*v(b) into 1 ohm: the output is the product at every time point.
TEST_F(BehavioralSourceRun, MultiplierFollowsTheProductOfItsInputs) {
    RunAndReadText(Deck("multiplier", "va a 0 sin(0 1 1k)\n"
                                      "vb b 0 sin(0.5 2 3k)\n"
                                      "b1 0 out I=v(a)*v(b)\n"
                                      "ro out 0 1\n"
                                      ".tran 2m\n"));
    ASSERT_GT(plot.Points(), 50u);
    // Within the Newton iteration's tolerance (reltol 1e-3, vntol 1e-6): the
    // accepted solution may be the last but one iterate.
    const std::vector<double>& out = Trace(L"V(out)");
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const double t = Time()[k];
        const double want = std::sin(2 * kPi * 1e3 * t) * (0.5 + 2 * std::sin(2 * kPi * 3e3 * t));
        EXPECT_LE(std::fabs(out[k] - want), 1e-3 * std::max(std::fabs(want), std::fabs(out[k])) + 1e-6) << t;
    }
}

// idt of a square wave of 1 V for 0.5 ms in each 1 ms: a rising ramp while the
// wave is high, flat while it is low (the edges of 1 ns add their halves).
TEST_F(BehavioralSourceRun, IntegratorRampsWhileTheSquareWaveIsHigh) {
    RunAndReadText(Deck("integrator", "vin in 0 pulse(0 1 0 1n 1n 0.5m 1m)\n"
                                      "rin in 0 1k\n"
                                      "b1 out 0 V=idt(v(in))\n"
                                      "ro out 0 1k\n"
                                      ".tran 3m\n"));
    const auto integral = [](double t) {
        const double period = 1e-3, edge = 1e-9, high = 0.5e-3;
        const double whole = std::floor(t / period);
        const double u = t - whole * period;
        const double perPeriod = high + edge; // area of one trapezoid
        double part;
        if (u < edge)
            part = 0.5 * u * u / edge;
        else if (u < edge + high)
            part = 0.5 * edge + (u - edge);
        else if (u < 2 * edge + high) {
            const double d = u - edge - high;
            part = 0.5 * edge + high + d - 0.5 * d * d / edge;
        } else
            part = perPeriod;
        return whole * perPeriod + part;
    };
    EXPECT_LT(WorstError(L"V(out)", integral), 1e-3 * 1.5e-3);
    EXPECT_NEAR(plot.At(L"V(out)", 3e-3), 1.5e-3, 1e-6);
}

// delay(v(in), 1m) repeats the input 1 ms later (and holds the start value before).
// The delay's history is thinned like the waveform file: a stretch is replaced by
// its chord while every point lies within reltol (|chord| + |value|) + vntol, so
// a chord may cut a corner by up to twice reltol of the value. reltol 1e-4 keeps
// that well inside the bound checked here.
TEST_F(BehavioralSourceRun, DelayLineRepeatsItsInputOneMillisecondLater) {
    RunAndReadText(Deck("delay", ".options reltol=1e-4\n"
                                 "vin in 0 pwl(0 0 1m 0 2m 1 3m 1 3.5m 0)\n"
                                 "rin in 0 1k\n"
                                 "b1 out 0 V=delay(v(in),1m)\n"
                                 "ro out 0 1k\n"
                                 ".tran 10u 5m\n"));
    const auto input = [](double t) {
        if (t < 1e-3) return 0.0;
        if (t < 2e-3) return (t - 1e-3) / 1e-3;
        if (t < 3e-3) return 1.0;
        if (t < 3.5e-3) return 1 - (t - 3e-3) / 0.5e-3;
        return 0.0;
    };
    // Within 1e-3 between the delayed corners; next to one the delay interpolates
    // its input history across the corner, which may cut it by up to a quarter
    // of the slope change (3 V/ms) times the 10 us step.
    const double corners[] = {2e-3, 3e-3, 4e-3, 4.5e-3};
    const std::vector<double>& out = Trace(L"V(out)");
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const double t = Time()[k];
        bool near = false;
        for (double c : corners)
            near = near || std::fabs(t - c) < 10e-6;
        EXPECT_NEAR(out[k], input(t - 1e-3), near ? 3e3 * 10e-6 / 4 : 1e-3) << t;
    }
    EXPECT_NEAR(plot.At(L"V(out)", 3.5e-3), 1, 1e-3);
}

// 1/(1 + s*1m) on the voltage form and on a current form into 1k.
TEST_F(BehavioralSourceRun, LaplaceTransferMatchesItsFrequencyResponse) {
    ASSERT_EQ(RunText(Deck("laplace", "v1 in 0 dc 0.5 ac 1\n"
                                      "rin in 0 1k\n"
                                      "b1 out 0 V=v(in) laplace=1/(1+s*1m)\n"
                                      "ro out 0 1k\n"
                                      "b2 0 cur I=1m*v(in) laplace=1/(1+s*1m)\n"
                                      "rc cur 0 1k\n"
                                      ".ac dec 5 10 100k\n")),
              0)
        << common.errorText;
    ComplexRawPlot ac;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, &error)) << error;
    ASSERT_EQ(ac.Points(), 21u);
    for (const wchar_t* trace : {L"V(out)", L"V(cur)"}) {
        const std::vector<std::complex<double>>* v = ac.Column(trace);
        ASSERT_NE(v, nullptr);
        for (std::size_t k = 0; k < ac.Points(); ++k) {
            const std::complex<double> want = 1.0 / std::complex<double>(1, 2 * kPi * ac.scale[k] * 1e-3);
            EXPECT_NEAR(std::abs((*v)[k] - want), 0, 1e-9) << ac.scale[k];
        }
    }
    // The operating point passes the DC value through (H(0) = 1).
    RawPlot op;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.op.raw", op, &error)) << error;
    EXPECT_NEAR(op.Column(L"V(out)")->front(), 0.5, 1e-9);
    EXPECT_NEAR(op.Column(L"V(cur)")->front(), 0.5, 1e-9);
}

// A frequency table: -20 dB and -90 degrees at 1 kHz and above (the last row
// holds beyond the table).
TEST_F(BehavioralSourceRun, FrequencyTableGivesItsRowsInTheAcAnalysis) {
    ASSERT_EQ(RunText(Deck("table", "v1 in 0 ac 1\n"
                                    "rin in 0 1k\n"
                                    "b1 out 0 V=v(in) freq=0 0 0 1k -20 -90\n"
                                    "ro out 0 1k\n"
                                    ".ac list 1k 2k\n")),
              0)
        << common.errorText;
    ComplexRawPlot ac;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, &error)) << error;
    ASSERT_EQ(ac.Points(), 2u);
    for (const std::complex<double>& v : *ac.Column(L"V(out)"))
        EXPECT_NEAR(std::abs(v - std::complex<double>(0, -0.1)), 0, 1e-12);
}

// The step response of 1/(1 + s*1m) through the convolution with its impulse response.
TEST_F(BehavioralSourceRun, LaplaceTransferGivesItsStepResponseInTheTransient) {
    RunAndReadText(Deck("laplace step", "vin in 0 pulse(0 1 0 1n 1n 1 2)\n"
                                        "rin in 0 1k\n"
                                        "b1 out 0 V=v(in) laplace=1/(1+s*1m)\n"
                                        "ro out 0 1k\n"
                                        ".tran 5m\n"));
    EXPECT_EQ(Trace(L"V(out)").front(), 0);
    EXPECT_LT(WorstError(L"V(out)", [](double t) { return 1 - std::exp(-t / 1e-3); }), 5e-3);
}

// The converged output is the expression's value whatever the DC gain: a
// gain of 2 steepens the Jacobian but leaves V(out) = V(in).
TEST_F(BehavioralSourceRun, DcGainOfTheTransferDoesNotScaleTheOperatingPoint) {
    RunAndRead(Deck("gain", "v1 in 0 0.5\n"
                            "rin in 0 1k\n"
                            "b1 out 0 V=v(in)*v(in) laplace=2/(1+s*1m)\n"
                            "ro out 0 1k\n"
                            ".op\n"));
    EXPECT_NEAR(Op(L"V(out)"), 0.25, 1e-9);
}

// B1 a 0 R=1k is a current v(a)/1k with 1/gmin in parallel: it lists its own
// noise output, the thermal noise of gmin seen through 1k || 1k; the 1k
// resistance itself is noiseless. A current form with rpar=10k lists
// 4kT/10k; a voltage form lists nothing.
TEST_F(BehavioralSourceRun, NoiseComesFromTheParallelConductanceOnly) {
    RunAndRead(Deck("bnoise", "v1 in 0 dc 0 ac 1\n"
                              "r1 in a 1k\n"
                              "b1 a 0 R=1k\n"
                              "b2 a 0 I=0 rpar=10k\n"
                              "b3 x 0 V=v(a)\n"
                              "rx x 0 1k\n"
                              ".noise v(a) v1 lin 3 1 100\n"));
    ASSERT_EQ(plot.Points(), 3u);
    EXPECT_NE(plot.Column(L"V(b1)"), nullptr);
    EXPECT_NE(plot.Column(L"V(b2)"), nullptr);
    EXPECT_EQ(plot.Column(L"V(b3)"), nullptr);
    // 1k (r1) || 1k (b1's controlled current) || 10k (b2's rpar) || 1e12.
    const double z = 1 / (1 / 1e3 + 1 / 1e3 + 1 / 1e4 + 1e-12);
    const auto density = [&](double g) { return std::sqrt(4 * kBoltzmann * kRoomKelvin * g) * z; };
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR(Trace(L"V(b1)")[k] / density(1e-12), 1, 1e-9);
        EXPECT_NEAR(Trace(L"V(b2)")[k] / density(1e-4), 1, 1e-9);
        EXPECT_NEAR(Trace(L"V(r1)")[k] / density(1e-3), 1, 1e-9);
        const double onoise = std::sqrt(std::pow(Trace(L"V(b1)")[k], 2) + std::pow(Trace(L"V(b2)")[k], 2) +
                                        std::pow(Trace(L"V(r1)")[k], 2));
        EXPECT_NEAR(Trace(L"V(onoise)")[k] / onoise, 1, 1e-9);
    }
}

// ic=0.25 holds the output at its initial value in the operating point and up
// to half the ramp time (a thousandth of the largest step, here 1 us), then
// blends into the expression's value by one and a half ramp times.
TEST_F(BehavioralSourceRun, InitialValueRampsIntoTheExpression) {
    RunAndReadText(Deck("ic", "b1 out 0 V=1 ic=0.25\n"
                              "ro out 0 1k\n"
                              ".tran 0 20m 0 1m\n"));
    const double x = 1e-6;
    const auto ramp = [&](double t) {
        if (t < 0.5 * x) return 0.25;
        if (t < 1.5 * x) {
            const double u = (t - 0.5 * x) / x;
            return u + (1 - u) * 0.25;
        }
        return 1.0;
    };
    EXPECT_EQ(Trace(L"V(out)").front(), 0.25);
    EXPECT_LT(WorstError(L"V(out)", ramp), 1e-9);
    EXPECT_NEAR(Trace(L"V(out)").back(), 1, 1e-12);
}

// With thevlim=100 a grounded source sits behind 100 ohms (2 V into 100 ohms
// gives 1 V); floatthevlim=300 replaces it for a source between two nodes
// (3 V over 300 + 300 + 300 ohms puts 2 V across the two resistors).
TEST_F(BehavioralSourceRun, TheveninLimitsPutResistanceInSeries) {
    RunAndRead(Deck("thevlim", ".options thevlim=100 floatthevlim=300\n"
                               "b1 out 0 V=2\n"
                               "rl out 0 100\n"
                               "b2 p q V=3\n"
                               "rp p 0 300\n"
                               "rq q 0 300\n"
                               ".op\n"));
    EXPECT_NEAR(Op(L"V(out)"), 1, 1e-9);
    EXPECT_NEAR(Op(L"V(p)"), 1, 1e-9);
    EXPECT_NEAR(Op(L"V(q)"), -1, 1e-9);
}

// A 2 us ramp of 1 V, copied by the source: with tripdv=0.1 and tripdt=1n no
// accepted step longer than 1 ns moves the output by 0.1 or more, while
// without the limit the straight ramp is crossed in steps of up to 5 us.
TEST_F(BehavioralSourceRun, StepsThatMoveTheOutputTooFarAreRejected) {
    const auto largestMove = [&] {
        const std::vector<double>& v = Trace(L"V(out)");
        double largest = 0;
        for (std::size_t k = 1; k < plot.Points(); ++k)
            if (Time()[k] - Time()[k - 1] > 1e-9) largest = std::max(largest, std::fabs(v[k] - v[k - 1]));
        return largest;
    };
    const std::string rest = "vin in 0 pwl(0 0 10u 0 12u 1)\n"
                             "rin in 0 1k\n"
                             "ro out 0 1k\n"
                             ".tran 0 40u 0 5u\n";
    RunAndReadText(Deck("free", "b1 out 0 V=v(in) tripdv=0\n" + rest));
    EXPECT_GE(largestMove(), 0.1);
    RunAndReadText(Deck("limited", "b1 out 0 V=v(in) tripdv=0.1 tripdt=1n\n" + rest));
    EXPECT_LT(largestMove(), 0.1);
    EXPECT_NEAR(Trace(L"V(out)").back(), 1, 1e-9);
}

} // namespace
