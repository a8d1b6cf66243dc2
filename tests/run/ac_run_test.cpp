// AC runs of small decks end to end, read back from their complex waveform
// files and compared with the circuits' hand-solved responses; the frequency
// lists the .ac card makes, and the progress text's frequency formatting.
#include "engine/analysis/ac_analysis.h"
#include "engine/core/math_constants.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;
using cplx = std::complex<double>;

namespace {

// Runs a netlist text through the simulator, reads the complex waveform file back into the
// fixture's plot, and compares its traces with transfer functions worked out by hand. Most tests
// go through RunAndRead and then ExpectMatches; those that expect a failure, step a parameter or
// look only at the operating point call RunText themselves. The plot is shared state that the next
// read replaces. Two further tests call the progress text functions directly, without a run.
class AcRun : public ComplexPlotRunFixture {
protected:
    // Hides the base fixture's function of the same name to add the two checks on the plot. A
    // fatal assertion here leaves only this helper, not the calling test, which is why tests go on
    // to assert the point count before they index into the data.
    template <class T = B64> void RunAndRead(const std::string& text) {
        ComplexPlotRunFixture::RunAndRead<T>(text);
        ASSERT_EQ(plot.plotName, L"AC Analysis");
        ASSERT_EQ(plot.names.front(), L"frequency");
    }

    // Throws because a fatal assertion cannot be used in a function that returns a value;
    // GoogleTest reports the exception as a failure of the test. The reference points into the
    // plot, so fetch it again after another run.
    const std::vector<cplx>& Trace(std::wstring_view name) const {
        const std::vector<cplx>* v = plot.Column(name);
        if (!v) throw std::runtime_error("no trace");
        return *v;
    }

    // The largest deviation of `trace` from h(f) in magnitude and in phase.
    template <class F> void ExpectMatches(std::wstring_view name, F h, double tolerance) const {
        // Phases are compared in radians as std::arg gives them, without unwrapping. A response
        // near plus or minus pi could therefore differ by 2 pi while being equal; the circuits
        // here keep away from that angle. The tolerance is absolute for both magnitude and phase.
        const std::vector<cplx>& v = Trace(name);
        for (std::size_t k = 0; k < plot.Points(); ++k) {
            const cplx want = h(plot.scale[k]);
            EXPECT_NEAR(std::abs(v[k]), std::abs(want), tolerance) << plot.scale[k];
            EXPECT_NEAR(std::arg(v[k]), std::arg(want), tolerance) << plot.scale[k];
        }
    }
};

// The corner is at 1 / (2 pi * 1k * 159.155n), about 1 kHz, so this sweep stays far below it: at
// 10 Hz the phase is only about -0.01 rad. The tight tolerance is what makes the comparison
// meaningful.
constexpr const char* kRcLowPass = "rc low-pass\n"
                                   "v1 in 0 ac 1\n"
                                   "r1 in out 1k\n"
                                   "c1 out 0 159.155n\n"
                                   ".ac dec 10 1 10\n"
                                   ".end\n";

cplx RcLowPass(double f) { return 1.0 / cplx(1.0, 2 * kPi * f * 1e3 * 159.155e-9); }

TEST_F(AcRun, RcLowPassFollowsItsTransferFunction) {
    RunAndRead(kRcLowPass);
    // One decade at ten points per decade, plus the closing point.
    ASSERT_EQ(plot.Points(), 11u);
    // Both ends must be exact, while the points between them may carry rounding from the power of
    // ten.
    EXPECT_EQ(plot.scale.front(), 1.0);
    EXPECT_EQ(plot.scale.back(), 10.0);
    for (std::size_t k = 0; k < plot.Points(); ++k) EXPECT_NEAR(plot.scale[k], std::pow(10.0, k / 10.0), 1e-12);
    ExpectMatches(L"V(out)", RcLowPass, 1e-9);
    ExpectMatches(L"V(in)", [](double) { return cplx(1, 0); }, 1e-12);
    EXPECT_THAT(plot.flags, HasSubstr(L"complex"));
    EXPECT_THAT(LogText(), Not(HasSubstr(L"No AC stimulus found")));
}

TEST_F(AcRun, RcLowPassInTheExtendedNumberType) {
    RunAndRead<B80>(kRcLowPass);
    ASSERT_EQ(plot.Points(), 11u);
    EXPECT_EQ(plot.scale.back(), 10.0);
    // The tolerance is the one used for the 64-bit run.
    ExpectMatches(L"V(out)", RcLowPass, 1e-9);
}

// Series L (no series resistance) and C into a resistor: the whole source
// voltage is on the resistor at f0 = 1 / (2 pi sqrt(LC)) = 1591.549... Hz.
constexpr double kF0 = 1591.5494309189535;

// The reactances of L and C have opposite signs and cancel at f0, leaving 100 / 100 = 1 with no
// phase shift.
cplx BandPass(double f) {
    const double w = 2 * kPi * f;
    return 100.0 / cplx(100.0, w * 10e-3 - 1 / (w * 1e-6));
}

TEST_F(AcRun, RlcBandPassPeaksAtResonance) {
    for (int pass = 0; pass < 2; ++pass) {
        // The list is out of order on purpose of the check below: the run sorts it, so the
        // resonance is found at index 1, between 1000 and 2500.
        const std::string deck = "band-pass\n"
                                 "v1 in 0 ac 1\n"
                                 "l1 in a 10m rser=0\n"
                                 "c1 a out 1u\n"
                                 "r1 out 0 100\n"
                                 ".ac list 2500 1591.5494309189535 1000\n"
                                 ".end\n";
        if (pass == 0)
            RunAndRead(deck);
        else
            RunAndRead<B80>(deck);
        ASSERT_EQ(plot.Points(), 3u);
        EXPECT_DOUBLE_EQ(plot.scale[1], kF0);
        const std::vector<cplx>& v = Trace(L"V(out)");
        EXPECT_NEAR(std::abs(v[1]), 1.0, 1e-6);
        EXPECT_NEAR(std::arg(v[1]), 0.0, 1e-6);
        // At 1000 Hz the net reactance is 62.8 - 159.2 = -96.3 ohms, giving a magnitude of about
        // 0.72; at 2500 Hz it is 157.1 - 63.7 = 93.4 ohms, giving about 0.73.
        EXPECT_LT(std::abs(v[0]), 0.8); // Q = 1: a broad peak
        EXPECT_LT(std::abs(v[2]), 0.8);
        ExpectMatches(L"V(out)", BandPass, 1e-9);
    }
}

TEST_F(AcRun, RlcBandPassLinearSweepHasItsMaximumNextToResonance) {
    RunAndRead("band-pass\n"
               "v1 in 0 ac 1\n"
               "l1 in a 10m rser=0\n"
               "c1 a out 1u\n"
               "r1 out 0 100\n"
               ".ac lin 31 1000 2500\n"
               ".end\n");
    // The count includes both ends, so the step is 1500 / 30 = 50 Hz and the grid has points at
    // 1550 and 1600 on either side of f0.
    ASSERT_EQ(plot.Points(), 31u);
    const std::vector<cplx>& v = Trace(L"V(out)");
    std::size_t best = 0;
    for (std::size_t k = 1; k < v.size(); ++k)
        if (std::abs(v[k]) > std::abs(v[best])) best = k;
    EXPECT_EQ(plot.scale[best], 1600.0); // the lin grid's point closest to f0
    ExpectMatches(L"V(out)", BandPass, 1e-9);
}

struct ListCase {
    const char* card;
    std::vector<double> frequencies;
};

// Combines the run fixture with a card parameter, so each card below becomes a test of its own
// with a fresh fixture.
class AcLists : public AcRun, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AcLists, CardGivesTheseFrequencies) {
    RunAndRead(std::string("list\nv1 in 0 ac 1\nr1 in out 1k\nc1 out 0 1u\n") + GetParam().card + "\n.end\n");
    // Must be fatal: the loop indexes the expected list by the plot's point count.
    ASSERT_EQ(plot.Points(), GetParam().frequencies.size());
    for (std::size_t k = 0; k < plot.Points(); ++k)
        EXPECT_NEAR(plot.scale[k], GetParam().frequencies[k], 1e-12 * GetParam().frequencies[k]) << k;
    // The last point is the stop frequency itself.
    EXPECT_EQ(plot.scale.back(), GetParam().frequencies.back());
    ExpectMatches(L"V(out)", [](double f) { return 1.0 / cplx(1.0, 2 * kPi * f * 1e-3); }, 1e-9);
}

// What the cards show: a list is sorted and its repeated 5 dropped, a linear sweep with its limits
// reversed runs upwards all the same, equal limits give a single point, and three octaves at one
// point each give 3 + 1 = 4 points.
INSTANTIATE_TEST_SUITE_P(
    Cards, AcLists,
    ::testing::Values(ListCase{".ac lin 10 1 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      ListCase{".ac list 5 1 5 3", {1, 3, 5}},
                      ListCase{".ac lin 10 10 1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      ListCase{".ac dec 10 100 100", {100}},
                      ListCase{".ac oct 1 1 8", {1, 2, 4, 8}}));

// An inductor without rser has its default series resistance of 1 mOhm.
TEST_F(AcRun, InductorDividerLeadsTheSource) {
    RunAndRead("rl high-pass\n"
               "v1 in 0 ac 2 30\n"
               "r1 in out 100\n"
               "l1 out 0 10m\n"
               ".ac dec 5 100 100k\n"
               ".end\n");
    // Three decades at five points each, plus the last.
    ASSERT_EQ(plot.Points(), 16u);
    // The source's second AC value is its phase in degrees, which std::polar needs in radians.
    const cplx source = std::polar(2.0, 30 * kPi / 180);
    ExpectMatches(L"V(out)", [&](double f) {
        // The 1 mOhm cannot be left out. At 100 Hz the reactance is 6.28 ohms, so the resistance
        // turns the phase by about 1.6e-4 rad, far more than the tolerance allows.
        const cplx zl(1e-3, 2 * kPi * f * 10e-3);
        return source * zl / (100.0 + zl);
    }, 1e-9);
}

// k = 0.5 between 1 mH and 4 mH (M = 1 mH); the secondary drives 1k.
cplx CoupledSecondary(double f) {
    const double w = 2 * kPi * f;
    // The real parts are the external resistors alone: unlike the single inductor above, the
    // coupled windings are expected to have no default series resistance. One milliohm added to
    // the 10 ohms would change the result by about one part in ten thousand, which the comparison
    // would catch.
    const cplx z1(10, w * 1e-3), zm(0, w * 1e-3), z2(1000, w * 4e-3);
    // 1 = z1 i1 + zm i2, 0 = zm i1 + z2 i2; the secondary voltage is -1000 i2.
    const cplx det = z1 * z2 - zm * zm;
    // From Cramer's rule on the two mesh equations. The minus sign here and the one in the
    // secondary voltage cancel, so the output leads the source by almost 90 degrees at low
    // frequency.
    const cplx i2 = -zm / det;
    return -1000.0 * i2;
}

TEST_F(AcRun, CoupledInductorsInBothNumberTypes) {
    const std::string deck = "coupled\n"
                             "v1 p 0 ac 1\n"
                             "r1 p a 10\n"
                             "l1 a 0 1m\n"
                             "l2 s 0 4m\n"
                             "k1 l1 l2 0.5\n"
                             "r2 s 0 1k\n"
                             ".ac dec 3 10 100k\n"
                             ".end\n";
    RunAndRead(deck);
    // Four decades at three points each, plus the last.
    ASSERT_EQ(plot.Points(), 13u);
    ExpectMatches(L"V(s)", CoupledSecondary, 1e-9);
    RunAndRead<B80>(deck);
    ExpectMatches(L"V(s)", CoupledSecondary, 1e-9);
}

TEST_F(AcRun, WithoutAcSourceTheNoticeIsLoggedAndEveryPointWritten) {
    // Planted so that the checks at the end can tell a newly written operating point from a file
    // that was merely there.
    std::ofstream(folder.path() / "deck.op.raw") << "stale";
    RunAndRead("no stimulus\n"
               "v1 in 0 1\n"
               "r1 in out 1k\n"
               "r2 out 0 1k\n"
               ".ac lin 3 1 3\n"
               ".end\n");
    EXPECT_THAT(LogText(), HasSubstr(L"No AC stimulus found:\n     Set the value of a current or voltage source to "
                                     L"\"AC 1.\"\n     to make it behave as a signal generator for AC analysis.\n"));
    ASSERT_EQ(plot.Points(), 3u);
    // Exact equality is meant: with no stimulus the solution is zero, not just small.
    for (const cplx& x : Trace(L"V(out)")) EXPECT_EQ(x, cplx(0, 0));
    // Every circuit gets an operating point first (the behavioural source type
    // asks for one whether or not the circuit has any): it replaces the stale
    // file with its own plot.
    RawPlot op;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.op.raw", op, &error)) << error;
    EXPECT_EQ(op.plotName, L"Operating Point");
    ASSERT_EQ(op.Points(), 1u);
    ASSERT_NE(op.Column(L"V(in)"), nullptr);
    ASSERT_NE(op.Column(L"V(out)"), nullptr);
    EXPECT_NEAR((*op.Column(L"V(in)"))[0], 1.0, 1e-12);
    EXPECT_NEAR((*op.Column(L"V(out)"))[0], 0.5, 1e-12);
}

// Every device type is asked whether it needs an operating point, models or
// not, so a circuit of linear devices gets one before its AC or noise analysis
// too: the divider's DC value is solved and written.
TEST_F(AcRun, EveryCircuitGetsAnOperatingPointFirst) {
    const struct {
        const char* devices;
        const char* analysis;
        bool linear;
    } cases[] = {
        {"r2 out 0 1k\nc1 out 0 1u\n", ".ac lin 2 1 2", true},
        {"r2 out 0 1k\nc1 out 0 1u\n", ".noise v(out) v1 lin 2 1 2", true},
        {"r2 out 0 1k\nd1 out 0 dm\n.model dm d\n", ".ac lin 2 1 2", false},
        {"r2 out 0 1k\nd1 out 0 dm\n.model dm d\n", ".noise v(out) v1 lin 2 1 2", false},
    };
    for (const auto& c : cases) {
        // Without this, the file left by the previous case would satisfy the read below even if
        // the run wrote none.
        std::filesystem::remove(folder.path() / "deck.op.raw");
        ASSERT_EQ(RunText(std::string("t\nv1 in 0 1 ac 1\nr1 in out 1k\n") + c.devices + c.analysis + "\n.end\n"), 0)
            << common.errorText;
        EXPECT_THAT(LogText(), HasSubstr(L"Direct Newton iteration for .op point succeeded."))
            << c.devices << c.analysis;
        RawPlot op;
        std::string error;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.op.raw", op, &error))
            << error << c.devices << c.analysis;
        ASSERT_NE(op.Column(L"V(out)"), nullptr);
        const double out = (*op.Column(L"V(out)"))[0];
        if (c.linear)
            EXPECT_NEAR(out, 0.5, 1e-12); // the divider
        else
            EXPECT_LT(out, 0.5); // the diode takes current from the divider
    }
}

// At DC the coupling of an inductance with a negative one is nothing; in the AC
// analysis it is not a number, and the run says so instead of writing NaN.
TEST_F(AcRun, ASolutionThatIsNotFiniteEndsTheRun) {
    // The mutual inductance takes the square root of 1u * -4u, a negative product, which is not a
    // number. The run must return a non-zero code.
    EXPECT_NE(RunText("k\nv1 a 0 1 ac 1\nr1 a n1 1k\nl1 n1 0 1u\nr2 n2 0 1k\nl2 n2 0 -4u\nk12 l1 l2 0.0005\n"
                      ".ac lin 2 1k 2k\n.end\n"),
              0);
    // The message names the first frequency of the sweep, 1k, so the run stops there and does not
    // go on to 2k.
    EXPECT_EQ(common.errorText, L"The small-signal solution is not finite at n1 (frequency 1000 Hz).");
    EXPECT_THAT(LogText(), HasSubstr(L"Fatal Error: The small-signal solution is not finite"));
}

TEST_F(AcRun, CurrentSourceIntoParallelRc) {
    // The source drives its current from ground into out, so the voltage is positive: 1 mA * 1k =
    // 1 V at low frequency, and the response is that of a low-pass with a time constant of 1 ms.
    RunAndRead("norton\n"
               "i1 0 out ac 1m\n"
               "r1 out 0 1k\n"
               "c1 out 0 1u\n"
               ".ac dec 2 10 10k\n"
               ".end\n");
    ASSERT_EQ(plot.Points(), 7u);
    ExpectMatches(L"V(out)", [](double f) { return 1.0 / cplx(1.0, 2 * kPi * f * 1e-3); }, 1e-9);
}

TEST(AcStatusText, FrequencyCarriesItsPrefix) {
    // The prefix changes at exact powers of a thousand: 999 stays in Hz and 1000 becomes 1 KHz.
    // Below 1 it goes down likewise, 0.25 giving 250 mHz and 5e-16 giving 500 aHz. The flag only
    // replaces the micro sign with a plain u, and zero has a text of its own.
    const struct {
        double f;
        bool ascii;
        const wchar_t* text;
    } cases[] = {{0, false, L"<DC>"},          {5e-16, false, L"500 aHz"},    {2e-6, false, L"2 \u00B5Hz"},
                 {2e-6, true, L"2 uHz"},       {0.25, false, L"250 mHz"},     {999, false, L"999 Hz"},
                 {1000, false, L"1 KHz"},      {1.5e6, false, L"1.5 MHz"},    {2e9, false, L"2 GHz"},
                 {3e12, false, L"3 THz"},      {4e15, false, L"4 PHz"},       {5e18, false, L"5 EHz"}};
    for (const auto& c : cases) EXPECT_EQ(FormatFrequency(c.ascii, c.f), c.text) << c.f;
}

TEST(AcStatusText, ShowsFrequencyAndShareDone) {
    AcProgress p;
    p.frequency = 12500;
    p.index = 4;
    p.count = 10;
    // The share is index over count, 4 / 10. It is padded on the left, so 0.0 below gets one more
    // space than 40.0 and the text after the frequency keeps its length.
    EXPECT_EQ(ACstatusText(p, false), L"Frequency = 12.5 KHz  40.0% done");
    p.index = 0;
    p.frequency = 1;
    EXPECT_EQ(ACstatusText(p, false), L"Frequency = 1 Hz   0.0% done");
}

} // namespace

namespace {

TEST_F(AcRun, SteppedRunSolvesEveryPassAtEveryFrequency) {
    ASSERT_EQ(RunText("stepped\n"
                      "v1 in 0 ac 1\n"
                      "r1 in out {rr}\n"
                      "c1 out 0 1u\n"
                      ".step param rr list 1k 2k\n"
                      ".ac lin 3 100 300\n"
                      ".end\n"),
              0)
        << common.errorText;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(RawPath(), plot, &error)) << error;
    // The passes follow one another in the file: two resistor values times three frequencies, with
    // the frequency scale starting again at 100 for the second pass.
    ASSERT_EQ(plot.Points(), 6u);
    const std::vector<cplx>& v = Trace(L"V(out)");
    for (std::size_t k = 0; k < 6; ++k) {
        // Points 0 to 2 belong to the 1k pass and 3 to 5 to the 2k pass; k % 3 gives the position
        // within a pass, so point 4 is 200 Hz at 2k.
        const double r = k < 3 ? 1e3 : 2e3;
        EXPECT_DOUBLE_EQ(plot.scale[k], 100.0 * (k % 3 + 1));
        const cplx want = 1.0 / cplx(1.0, 2 * kPi * plot.scale[k] * r * 1e-6);
        // The size of the complex difference covers magnitude and phase in one check.
        EXPECT_NEAR(std::abs(v[k] - want), 0.0, 1e-9) << k;
    }
}

} // namespace

namespace {

TEST_F(AcRun, SaveBiasForTheOperatingPointIsWrittenAndOneForTranIsNot) {
    RunAndRead("bias\n"
               "v1 in 0 2 ac 1\n"
               "r1 in out 1k\n"
               "r2 out 0 3k\n"
               ".savebias op.txt op\n"
               ".savebias tran.txt tran\n"
               ".ac lin 2 1 2\n"
               ".end\n");
    std::ifstream in(folder.path() / "op.txt");
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Dropping the zero bytes leaves the ASCII characters; a search for a substring is not
    // disturbed by other bytes that may stand before them.
    std::erase(text, '\0'); // UTF-16 text of ASCII characters
    EXPECT_THAT(text, HasSubstr(".nodeset V(in)=2 V(out)=1.5")); // V(out) = 2 * 3k / 4k
    // This run has no transient analysis, so the card that asks for one must not create its file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "tran.txt"));
}

} // namespace
