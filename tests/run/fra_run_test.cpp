// Frequency-response analysis end to end: an FRA source in a loop around an RC
// low-pass and around three poles (the shipped example among them), its
// measured gain read back from the FRA file and compared with the closed
// forms, the frequency plan and the margins in the run log, and the decks an
// FRA run refuses.
#include "tests/run/refused_card.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/fra_log.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using FraNumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(FraLowPassRun, FraNumberTypes);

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
