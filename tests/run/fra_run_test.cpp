// Frequency-response analysis end to end: an FRA source in a loop around an RC
// low-pass and around three poles (the shipped example among them), its
// measured gain read back from the FRA file and compared with the closed
// forms, the frequency plan and the margins in the run log, the stimulus of
// the expression function fra() measuring a low-pass, and the decks an FRA run
// refuses.
#include "tests/run/refused_card.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/fra_log.h"
#include "tests/support/number_types.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

// in -> E1 (gain -1) -> R1 -> out, the source between out and in: the gain it
// measures, -V(out)/V(in), is 1/(1 + j w RC) with RC = 1 ms.
constexpr const char* kFraLowPass = "rc low-pass in a loop\n"
                                    "e1 x 0 in 0 -1\n"
                                    "r1 x out 1k\n"
                                    "c1 out 0 1u\n"
                                    "@1 out in fstart=10 fend=1k oct=1\n"
                                    ".fra\n"
                                    ".end\n";

// The loop of the shipped example: three 1 ms poles behind a gain of 4,
// T = 4 / (1 + j w tau)^3. Closed around the source it rings at 219 Hz and dies
// away with 4.9 ms: a window that opens before that ringing has gone measures
// it along with its tone.
std::complex<double> ThreePoleLoop(double f) {
    return 4.0 / std::pow(std::complex<double>(1, 2 * std::numbers::pi * f * 1e-3), 3);
}

std::string ThreePoleDeck(const std::string& sweep) {
    return "three poles\n"
           "e1 x1 0 in 0 -4\n"
           "r1 x1 y1 1k\n"
           "c1 y1 0 1u\n"
           "e2 x2 0 y1 0 1\n"
           "r2 x2 y2 1k\n"
           "c2 y2 0 1u\n"
           "e3 x3 0 y2 0 1\n"
           "r3 x3 out 1k\n"
           "c3 out 0 1u\n"
           "@1 out in " +
           sweep + "\n.fra\n.end\n";
}

class FraRun : public DeckRunFixture {
protected:
    ComplexRawPlot fra;

    template <class T = B64> void RunAndReadFra(const std::string& deck) {
        ASSERT_EQ(RunText<T>(deck), 0) << common.errorText;
        std::string error;
        ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.fra_1.raw", fra, &error)) << error;
        ASSERT_EQ(fra.plotName, L"Frequency Response Analysis");
    }
};

template <class T> class FraLowPassRun : public FraRun {};
TYPED_TEST_SUITE(FraLowPassRun, test_support::NumberTypes);

TYPED_TEST(FraLowPassRun, GainOfTheLowPassWithinATenthOfADecibelAndADegree) {
    this->template RunAndReadFra<TypeParam>(kFraLowPass);
    const std::vector<std::complex<double>>* gain = this->fra.Column(L"gain_1");
    ASSERT_NE(gain, nullptr);
    ASSERT_EQ(this->fra.Points(), 8u); // 10, 20, ... 640 Hz and 1 kHz
    for (std::size_t k = 0; k < this->fra.Points(); ++k) {
        const double f = this->fra.scale[k];
        const std::complex<double> expected = 1.0 / std::complex<double>(1, 2 * std::numbers::pi * f * 1e-3);
        const std::complex<double> g = (*gain)[k];
        EXPECT_NEAR(20 * std::log10(std::abs(g)), 20 * std::log10(std::abs(expected)), 0.1) << f << " Hz";
        EXPECT_NEAR(std::arg(g) * 180 / std::numbers::pi, std::arg(expected) * 180 / std::numbers::pi, 1) << f << " Hz";
    }
}

// The FRA file names the solver that made it, as the waveform file does.
TYPED_TEST(FraLowPassRun, CommandLineNamesTheSolver) {
    this->template RunAndReadFra<TypeParam>(kFraLowPass);
    const std::wstring expected = TypeParam::kExtended
                                      ? L"Command: Corvane Systems Corporation Tarvex -- Alternate Solver"
                                      : L"Command: Corvane Systems Corporation Tarvex";
    EXPECT_THAT(this->fra.headerLines, ::testing::Contains(expected));
}

TEST_F(FraRun, PlanGroupsAndMarginsInTheLog) {
    RunAndReadFra(kFraLowPass);
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"FRA @1 - Simultaneous Frequencies: [1000]\nFRA @1 - Simultaneous Frequencies: [640]\n"));
    EXPECT_THAT(log, HasSubstr(L"FRA @1 - Simultaneous Frequencies: [10]\n"));
    EXPECT_THAT(log, HasSubstr(L"FRA Instance 1: Phase margin not found (gain does not fall through 0dB).\n"));
    const std::vector<std::complex<double>>* stimulus = fra.Column(L"V(stimulus_1)");
    ASSERT_NE(stimulus, nullptr);
    EXPECT_EQ((*stimulus)[0], std::complex<double>(0.001, 0)); // the default amplitude
}

// A second measured output (the internal node x, the inverted input) is the
// file's fourth variable, its gain -V(x)/V(in) = 1 at every frequency.
TEST_F(FraRun, InternalNodeIsAFourthVariable) {
    std::string deck = kFraLowPass;
    deck.replace(deck.find("oct=1"), 5, "oct=1 intnode=x");
    RunAndReadFra(deck);
    ASSERT_EQ(fra.names.size(), 4u);
    const std::vector<std::complex<double>>* second = fra.Column(L"x");
    ASSERT_NE(second, nullptr);
    for (const std::complex<double>& g : *second) EXPECT_NEAR(std::abs(g - 1.0), 0, 1e-3);
}

// Three equal poles (1 ms) behind a gain of 4: 0 dB at x = sqrt(4^(2/3) - 1)
// (196.2 Hz) with 27.1 degrees of phase margin, -180 degrees at x = sqrt(3)
// (275.7 Hz) with 6.0 dB of gain margin.
TEST_F(FraRun, MarginsOfAThreePoleLoop) {
    RunAndReadFra(ThreePoleDeck("fstart=100 fend=400 oct=16"));
    const std::wstring log = LogText();
    const std::optional<test_support::FraLogMargins> margins = test_support::FirstFraMarginsInLog(log);
    ASSERT_TRUE(margins) << std::string(log.begin(), log.end());
    const double f0 = margins->f0, pm = margins->phaseMargin, gm = margins->gainMargin, f180 = margins->f180;
    // The plan's points lie a sixteenth of an octave apart; the margins are
    // interpolated between them.
    const double tau = 1e-3;
    const double x0 = std::sqrt(std::pow(4.0, 2.0 / 3.0) - 1);
    EXPECT_NEAR(f0, x0 / (2 * std::numbers::pi * tau), 0.5);
    EXPECT_NEAR(pm, 180 - 3 * std::atan(x0) * 180 / std::numbers::pi, 0.2);
    EXPECT_NEAR(gm, 20 * std::log10(2.0), 0.1);
    EXPECT_NEAR(f180, std::sqrt(3.0) / (2 * std::numbers::pi * tau), 1.0);
}

struct LoopSweepCase {
    const char* name;
    const char* what;
    std::string deck; // empty: the shipped example
    double floorDb;   // points below this gain are not compared
};

class FraLoopSweep : public FraRun, public ::testing::WithParamInterface<LoopSweepCase> {};

// With the source's default settling, every point the loop does not bury
// holds the closed form within half a decibel and a degree, and so do the
// margins in the log: 0 dB at x = sqrt(4^(2/3) - 1) (196.2 Hz) with 27.1
// degrees, -180 degrees at x = sqrt(3) (275.7 Hz) with 6.02 dB.
TEST_P(FraLoopSweep, GainAndMarginsHoldTheClosedForm) {
    const LoopSweepCase& c = GetParam();
    std::string deck = c.deck;
    if (deck.empty()) {
        const std::filesystem::path example =
            std::filesystem::path(TARVEX_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
            "examples" / "fra_loop.cir";
        std::ifstream in(example, std::ios::binary);
        deck.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(deck.empty()) << example;
    }
    RunAndReadFra(deck);
    const std::vector<std::complex<double>>* gain = fra.Column(L"gain_1");
    ASSERT_NE(gain, nullptr);
    std::size_t compared = 0;
    for (std::size_t k = 0; k < fra.Points(); ++k) {
        const double f = fra.scale[k];
        const std::complex<double> expected = ThreePoleLoop(f);
        if (20 * std::log10(std::abs(expected)) < c.floorDb) continue;
        const std::complex<double> ratio = (*gain)[k] / expected;
        EXPECT_NEAR(20 * std::log10(std::abs(ratio)), 0, 0.5) << c.what << ", " << f << " Hz";
        EXPECT_NEAR(std::arg(ratio) * 180 / std::numbers::pi, 0, 1) << c.what << ", " << f << " Hz";
        ++compared;
    }
    EXPECT_GT(compared, 60u) << c.what;

    const std::wstring log = LogText();
    const std::optional<test_support::FraLogMargins> margins = test_support::FirstFraMarginsInLog(log);
    ASSERT_TRUE(margins) << std::string(log.begin(), log.end());
    const double x0 = std::sqrt(std::pow(4.0, 2.0 / 3.0) - 1);
    EXPECT_NEAR(margins->f0, x0 * 1e3 / (2 * std::numbers::pi), 0.5) << c.what;
    EXPECT_NEAR(margins->phaseMargin, 180 - 3 * std::atan(x0) * 180 / std::numbers::pi, 1) << c.what;
    EXPECT_NEAR(margins->gainMargin, 20 * std::log10(2.0), 0.5) << c.what;
    EXPECT_NEAR(margins->f180, std::sqrt(3.0) * 1e3 / (2 * std::numbers::pi), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, FraLoopSweep,
                         ::testing::Values(LoopSweepCase{"Example", "the example, 50 Hz to 1 kHz", "", -100},
                                           LoopSweepCase{"Wide", "20 Hz to 2 kHz",
                                                         ThreePoleDeck("fstart=20 fend=2k oct=16"), -40}),
                         [](const auto& info) { return std::string(info.param.name); });

// (2/W) times the integral of y e^(-j w t) over [t0, t1], y joined by straight
// lines between its points: exact for such a signal, whatever its steps.
std::complex<double> WindowCoefficient(const std::vector<double>& t, const std::vector<double>& y, double t0,
                                       double t1, double f) {
    const double w = 2 * std::numbers::pi * f;
    const std::complex<double> j(0, 1);
    std::complex<double> sum;
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k + 1] <= t0 || t[k] >= t1 || !(t[k + 1] > t[k])) continue;
        const double m = (y[k + 1] - y[k]) / (t[k + 1] - t[k]);
        const double a = std::max(t[k], t0), b = std::min(t[k + 1], t1);
        const double ya = y[k] + m * (a - t[k]), yb = y[k] + m * (b - t[k]);
        const std::complex<double> ea = std::exp(-j * w * a), eb = std::exp(-j * w * b);
        sum += (ya * ea - yb * eb) / (j * w) + m * (eb - ea) / (w * w);
    }
    return sum * (2 / (t1 - t0));
}

// fra() drives an RC low-pass (RC = 1 ms). Its stimulus repeats over the FRA
// window (10 ms from 10 ms on, ten time constants after the start), so over
// that window the Fourier coefficients of the output and of the input at every
// multiple of 100 Hz stand in the ratio 1 / (1 + j w RC). Its samples, one per
// largest step (10 us), hold nothing above the band the oversampling leaves:
// a quarter of their Nyquist frequency, 12.5 kHz.
TEST_F(FraRun, ExpressionStimulusMeasuresALowPassOverItsWindow) {
    RawPlot plot;
    RunAndReadInto("fra stimulus into a low-pass\n"
                   "b1 in 0 v=fra(5)\n"
                   "r1 in out 1k\n"
                   "c1 out 0 1u\n"
                   ".options frastart=10m frastop=20m fraamp=1 plotwinsize=0 numdgt=7\n"
                   ".tran 0 20m 0 10u\n"
                   ".end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* in = plot.Column(L"V(in)");
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_TRUE(in && out);
    const std::vector<double>& t = plot.columns[0];
    std::vector<std::complex<double>> x, y;
    for (int k = 1; k <= 250; ++k) {
        x.push_back(WindowCoefficient(t, *in, 10e-3, 20e-3, 100.0 * k));
        y.push_back(WindowCoefficient(t, *out, 10e-3, 20e-3, 100.0 * k));
    }
    double inBand = 0;
    for (std::size_t k = 0; k < 124; ++k)
        inBand += std::abs(x[k]) / 124;
    EXPECT_GT(inBand, 1e-3);
    // Up to half the band, where the steps stay short against the period.
    for (std::size_t k = 0; k < 62; ++k) {
        const double f = 100.0 * static_cast<double>(k + 1);
        const std::complex<double> ratio =
            y[k] / x[k] * std::complex<double>(1, 2 * std::numbers::pi * f * 1e-3);
        EXPECT_NEAR(20 * std::log10(std::abs(ratio)), 0, 0.5) << f << " Hz";
        EXPECT_NEAR(std::arg(ratio) * 180 / std::numbers::pi, 0, 1) << f << " Hz";
    }
    // Above the band only what the transient's points make of the straight
    // lines between the samples: a few hundredths of the in-band coefficients,
    // which the band lifts to at least three tenths of their mean.
    for (std::size_t k = 125; k < 250; ++k)
        EXPECT_LT(std::abs(x[k]), 0.05 * inBand) << 100 * (k + 1) << " Hz";
}

class FraRefusalRun : public DeckRunFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FraRefusalRun, StopsWithItsMessage) {
    const Refusal& r = GetParam();
    EXPECT_NE(RunText(std::string("fra deck\nr1 in 0 1k\nr2 in out 1k\n") + r.card + ".fra\n.end\n"), 0);
    EXPECT_THAT(common.errorText, HasSubstr(r.message));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, FraRefusalRun,
    ::testing::Values(Refusal{"", L".FRA requires at least one enabled fra device."},
                      Refusal{"@1 out in fstart=10 fend=100 enabled=0\n", L".FRA requires at least one enabled fra device."},
                      Refusal{"@1 out in fstart=10 fend=100 rpar=0 enabled=0\n",
                              L"Instance @1: Parameter \"rpar\" out of range."},
                      Refusal{"@1 out in fend=100\n", L"Instance @1: Missing parameter \"fstart\"."},
                      Refusal{"@1 out in fstart=10 fend=100 flist=0\n", L"Instance @1: Parameter \"flist\" out of range."},
                      Refusal{"@1 out in fstart=10 fend=100 nmax=0.3\n", L"Instance @1: Parameter \"NMAX\" out of range."},
                      Refusal{"@1 out in fstart=10 fend=100 f0=10 pp0=1\n",
                              L"Instance @1, Incomplete PP0/PP1/F0/F1 specified."}));

} // namespace
