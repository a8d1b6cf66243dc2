// Noise runs of small decks end to end, read back from the waveform file and
// compared with the thermal noise of the circuits worked out by hand.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Output noise density of a resistance R at room temperature (V/sqrt(Hz)).
double ThermalDensity(double resistance) {
    return std::sqrt(4 * kBoltzmann * kRoomKelvin * resistance);
}

class NoiseRun : public DeckRunFixture {
protected:
    RawPlot plot;
    // The writer lists every noise output as the voltage it is: "V(onoise)".

    // The values are written as doubles (numdgt above 6) so that they can be
    // compared to 1e-12.
    template <class T = B64> void RunAndRead(const std::string& text) {
        const std::size_t title = text.find('\n') + 1;
        ASSERT_EQ(RunText<T>(text.substr(0, title) + ".options numdgt=7\n" + text.substr(title)), 0)
            << common.errorText;
        std::string error;
        ASSERT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        ASSERT_EQ(plot.plotName, L"Noise Spectral Density - (V/Hz\u00BD or A/Hz\u00BD)");
    }

    const std::vector<double>& Trace(std::wstring_view name) const {
        const std::vector<double>* v = plot.Column(name);
        if (!v) throw std::runtime_error("no trace");
        return *v;
    }
};

constexpr const char* kDivider = "divider\n"
                                 "v1 in 0 dc 0 ac 1\n"
                                 "r1 in out 1k\n"
                                 "r2 out 0 1k\n"
                                 ".noise v(out) v1 dec 10 1 1k\n"
                                 ".end\n";

TEST_F(NoiseRun, DividerGivesTheThermalNoiseOfItsResistorsInParallel) {
    RunAndRead(kDivider);
    EXPECT_THAT(plot.names,
                ElementsAre(L"frequency", L"V(gain)", L"V(r1)", L"V(r2)", L"V(onoise)", L"V(inoise)"));
    EXPECT_THAT(plot.flags, HasSubstr(L"real"));
    EXPECT_THAT(plot.headerLines, Contains(L"Output: out"));
    for (const std::wstring& line : plot.headerLines)
        EXPECT_FALSE(line.starts_with(L"Output Reference"));

    ASSERT_EQ(plot.Points(), 31u);
    EXPECT_DOUBLE_EQ(plot.columns[0].front(), 1.0);
    EXPECT_DOUBLE_EQ(plot.columns[0].back(), 1000.0);
    const double parallel = ThermalDensity(500);
    // Each resistor's current noise 4kT/R sees the 500-ohm output resistance.
    const double each = std::sqrt(4 * kBoltzmann * kRoomKelvin / 1000) * 500;
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR(Trace(L"V(gain)")[k], 0.5, 1e-12);
        EXPECT_NEAR(Trace(L"V(r1)")[k] / each, 1, 1e-12);
        EXPECT_NEAR(Trace(L"V(r2)")[k] / each, 1, 1e-12);
        EXPECT_NEAR(Trace(L"V(onoise)")[k] / parallel, 1, 1e-12);
        EXPECT_NEAR(Trace(L"V(inoise)")[k] / (parallel / 0.5), 1, 1e-12);
    }

    // The integrated output noise over the sweep: a flat density over 999 Hz.
    double power = 0;
    const std::vector<double>& f = plot.columns[0];
    const std::vector<double>& onoise = Trace(L"V(onoise)");
    for (std::size_t k = 1; k < plot.Points(); ++k)
        power += 0.5 * (onoise[k] * onoise[k] + onoise[k - 1] * onoise[k - 1]) * (f[k] - f[k - 1]);
    EXPECT_NEAR(std::sqrt(power) / std::sqrt(4 * kBoltzmann * kRoomKelvin * 500 * 999), 1, 1e-12);
}

TEST_F(NoiseRun, ExtendedPrecisionGivesTheSameDensities) {
    RunAndRead<B80>(kDivider);
    ASSERT_EQ(plot.Points(), 31u);
    for (std::size_t k = 0; k < plot.Points(); ++k)
        EXPECT_NEAR(Trace(L"V(onoise)")[k] / ThermalDensity(500), 1, 1e-12);
}

// The RC low-pass shapes the resistor's noise by |1/(1 + jwRC)|; every point
// keeps onoise^2 as the sum of the device entries squared and inoise = onoise/gain.
TEST_F(NoiseRun, RcLowPassShapesTheResistorNoise) {
    RunAndRead("rc\n"
               "v1 in 0 dc 1 ac 1\n"
               "r1 in out 1k\n"
               "c1 out 0 1u\n"
               "r2 out 0 1meg\n"
               ".noise v(out) v1 dec 5 10 100k\n"
               ".end\n");
    const double r = 1000.0 * 1e6 / (1000.0 + 1e6);
    const double rc = r * 1e-6;
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const double w = 2 * std::numbers::pi * plot.columns[0][k];
        const double shape = 1 / std::sqrt(1 + w * rc * w * rc);
        EXPECT_NEAR(Trace(L"V(onoise)")[k] / (ThermalDensity(r) * shape), 1, 1e-9) << plot.columns[0][k];
        EXPECT_NEAR(Trace(L"V(gain)")[k] / (r / 1000.0 * shape), 1, 1e-9);
        const double sum = Trace(L"V(r1)")[k] * Trace(L"V(r1)")[k] + Trace(L"V(r2)")[k] * Trace(L"V(r2)")[k];
        EXPECT_NEAR(Trace(L"V(onoise)")[k] * Trace(L"V(onoise)")[k] / sum, 1, 1e-12);
        EXPECT_NEAR(Trace(L"V(inoise)")[k] * Trace(L"V(gain)")[k] / Trace(L"V(onoise)")[k], 1, 1e-12);
    }
}

// A current source as input: the gain is a transimpedance and inoise a current
// density; an output between two nodes names its reference in the header.
TEST_F(NoiseRun, CurrentInputAndDifferentialOutput) {
    RunAndRead("current input\n"
               "i1 0 a ac 1\n"
               "r1 a b 1k\n"
               "r2 b 0 1k\n"
               ".noise v(a,b) i1 lin 3 1 100\n"
               ".end\n");
    EXPECT_THAT(plot.headerLines, Contains(L"Output: a"));
    EXPECT_THAT(plot.headerLines, Contains(L"Output Reference: b"));
    ASSERT_EQ(plot.Points(), 3u);
    // The 1 A input drops 1 kV across r1. With the current source open, r1's
    // noise current flows through r1 alone; r2's flows through r2 alone and
    // moves a and b together, so it never reaches the output.
    const double r1Out = ThermalDensity(1000);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR(Trace(L"V(gain)")[k], 1000, 1e-9);
        EXPECT_NEAR(Trace(L"V(r1)")[k] / r1Out, 1, 1e-12);
        EXPECT_NEAR(Trace(L"V(r2)")[k], 0, 1e-20);
        EXPECT_NEAR(Trace(L"V(inoise)")[k] / (r1Out / 1000), 1, 1e-12);
    }
}

// Unsorted list points with a repeat come out sorted and once each.
TEST_F(NoiseRun, ListSweepIsSortedWithoutRepeats) {
    RunAndRead("list\nv1 in 0 ac 1\nr1 in out 1k\nr2 out 0 1k\n.noise v(out) v1 list 300 10 300 20\n.end\n");
    EXPECT_THAT(plot.columns[0], ElementsAre(10.0, 20.0, 300.0));
}

// A stepped run whose capacitor and inductor series resistances are 0 in the
// first pass keeps their entries there (as zeros), so every pass lists the
// same outputs; in the second pass the capacitor's 10 ohms give their thermal
// noise through the divider they see.
TEST_F(NoiseRun, SteppedSeriesResistancesKeepTheirEntriesAtZero) {
    RunAndRead("stepped\n"
               ".param rs=0\n"
               "v1 in 0 dc 0 ac 1\n"
               "r1 in out 1k\n"
               "c1 out 0 1n rser={rs}\n"
               "l1 out x 1m rser={rs}\n"
               "r3 x 0 1k\n"
               ".step param rs list 0 10\n"
               ".noise v(out) v1 lin 2 100k 200k\n"
               ".end\n");
    ASSERT_EQ(plot.Points(), 4u);
    const std::vector<double>& c1 = Trace(L"V(c1)");
    const std::vector<double>& l1 = Trace(L"V(l1)");
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(c1[k], 0) << k;
        EXPECT_EQ(l1[k], 0) << k;
    }
    using cplx = std::complex<double>;
    for (std::size_t k = 2; k < 4; ++k) {
        const double w = 2 * std::numbers::pi * plot.columns[0][k];
        const cplx zc = 10.0 + 1.0 / cplx(0, w * 1e-9);
        const cplx zl = 10.0 + cplx(0, w * 1e-3) + 1000.0;
        const cplx rest = 1.0 / (1.0 / 1000.0 + 1.0 / zl);
        EXPECT_NEAR(c1[k] / (ThermalDensity(10) * std::abs(rest / (rest + zc))), 1, 1e-9) << k;
        EXPECT_GT(l1[k], 0) << k;
    }
}

// A stepped run whose resistor model steps kf from 0 keeps the three outputs
// of the flicker form in every pass: in the first the flicker entry is 0 and
// the thermal one the plain density; in the second the flicker density is
// |500 V/A|^2 kf I^2 / (Weff f) with the default width 1e-5 and I = 0.5 mA.
TEST_F(NoiseRun, SteppedFlickerCoefficientKeepsThreeEntries) {
    RunAndRead("flicker\n"
               ".param k=0\n"
               "v1 in 0 dc 1 ac 1\n"
               "r1 in out rm 1k\n"
               ".model rm r kf={k}\n"
               "r2 out 0 1k\n"
               ".step param k list 0 1e-20\n"
               ".noise v(out) v1 lin 2 100 200\n"
               ".end\n");
    ASSERT_EQ(plot.Points(), 4u);
    const double each = std::sqrt(4 * kBoltzmann * kRoomKelvin / 1000) * 500;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(Trace(L"V(r1.r)")[k] / each, 1, 1e-12) << k;
        const double f = plot.columns[0][k];
        const double fid = k < 2 ? 0 : std::sqrt(500.0 * 500.0 * 1e-20 * 0.5e-3 * 0.5e-3 / (1e-5 * f));
        EXPECT_NEAR(Trace(L"V(r1.fid)")[k], fid, 1e-9 * fid) << k;
        EXPECT_NEAR(Trace(L"V(r1)")[k] / std::sqrt(each * each + fid * fid), 1, 1e-12) << k;
    }
}

TEST_F(NoiseRun, StatementErrorsStopTheRunBeforeAnyOutput) {
    struct Case {
        const char* card;
        const wchar_t* message;
    };
    for (const Case& c : {Case{".noise v(out) v9 dec 10 1 1k", L"Noise input source v9 not in circuit."},
                          Case{".noise v(out) v1 dec -10 1 1k", L"Number of points must be positive"}}) {
        std::filesystem::remove(RawPath());
        EXPECT_EQ(RunText(std::string("e\nv1 in 0 ac 1\nr1 in out 1k\nr2 out 0 1k\n") + c.card + "\n.end\n"),
                  -1)
            << c.card;
        EXPECT_THAT(common.errorText, HasSubstr(c.message)) << c.card;
        EXPECT_FALSE(std::filesystem::exists(RawPath())) << c.card;
    }
}

} // namespace
