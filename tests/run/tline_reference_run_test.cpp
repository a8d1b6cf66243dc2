// Transmission lines run end to end: the lossless line against reference numbers of ngspice
// (run as a black box by tests/run/data/tline_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks) and against the lattice of its reflections; the
// step limit a line's delay sets; a lossy line's DC level over a long run; the values the
// line cards refuse; the node shunts of the options beside the lines' port currents.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The lossless lines' flat stretches agree to 0.33 nV.
constexpr double kLineFlatVolts = 1e-9;
// The small-signal responses agree to 8.5e-10.
constexpr double kLineAcRel = 3e-9;
// The RC line's smooth step response, sampled between both programs' own time points,
// agrees to 21 uV.
constexpr double kRcLineVolts = 5e-5;
constexpr double kLossyLineVolts = 5e-4;
// The TXL line's pulse response, sampled after its edges, agrees to 0.31 mV (of 0.54 V).
constexpr double kTxlLineVolts = 4e-4;
// The coupled buses without loss (ngspice's coupled line leaves its losses out: the lossy
// lines are checked against their closed forms elsewhere), sampled between their modes'
// edges, agree to 5 uV of 0.52 V.
constexpr double kCplBusVolts = 2e-5;

template <class T> using TlineReferenceRun = FolderReferenceRun<T, "tline_reference">;
TYPED_TEST_SUITE(TlineReferenceRun, ReferenceNumberTypes);

TYPED_TEST(TlineReferenceRun, LosslessLinesFollowNgspice) {
    for (const std::string name : {"tra_matched", "tra_mismatched"}) {
        this->CompareTransient(this->Data(), name, {L"V(a)", L"V(b)"}, kLineFlatVolts);
    }
    this->CompareComplex(this->Data(), "tra_mismatched_ac", {L"V(a)", L"V(b)"}, kLineAcRel);
}

// The RC line's ladder of 20 lumps given, then with the lump count it takes from fmax.
TYPED_TEST(TlineReferenceRun, UniformRcLinesFollowNgspice) {
    this->CompareTransient(this->Data(), "urc_step", {L"V(out)"}, kRcLineVolts);
    this->CompareComplex(this->Data(), "urc_ac", {L"V(a)", L"V(out)"}, kLineAcRel);
}

// The lossy lines' convolutions are sampled at each program's own time points; their step
// responses agree to 0.3 mV.
TYPED_TEST(TlineReferenceRun, LossyLinesFollowNgspice) {
    for (const std::string name : {"ltra_rlc_step", "ltra_rc_step"}) {
        this->CompareTransient(this->Data(), name, {L"V(a)", name == "ltra_rc_step" ? L"V(out)" : L"V(b)"},
                               kLossyLineVolts);
    }
    this->CompareComplex(this->Data(), "ltra_rlc_ac", {L"V(a)", L"V(b)"}, kLineAcRel);
}

TYPED_TEST(TlineReferenceRun, TxlLossyLineFollowsNgspice) {
    this->CompareTransient(this->Data(), "txl_lossy_pulse", {L"V(a)", L"V(b)"}, kTxlLineVolts);
}

TYPED_TEST(TlineReferenceRun, CoupledBusesFollowNgspice) {
    this->CompareTransient(this->Data(), "cpl_pair_pulse", {L"V(a1)", L"V(a2)", L"V(b1)", L"V(b2)"},
                           kCplBusVolts);
    this->CompareTransient(this->Data(), "cpl_bus4_pulse",
                           {L"V(a1)", L"V(a2)", L"V(a4)", L"V(b1)", L"V(b2)", L"V(b4)"}, kCplBusVolts);
}

// The 2 ns pulse s(t) through 25 Ohm into the 50 Ohm, 1 ns line ending in 200 Ohm: the wave
// k s(t) enters, every pass multiplies it by the far end's reflection and every return by the
// near end's. Compared wherever the pulse and all its echoes are flat.
TYPED_TEST(TlineReferenceRun, LosslessLineDelayAndReflectionsFollowTheLattice) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(this->Data(), "tra_mismatched", plot));
    const double td = 1e-9;
    const double k = 50.0 / 75.0;
    const double gl = (200.0 - 50.0) / 250.0;
    const double gs = (25.0 - 50.0) / 75.0;
    const auto pulse = [](double t) {
        if (t <= 0 || t >= 2.2e-9) return 0.0;
        if (t < 0.1e-9) return t / 0.1e-9;
        if (t <= 2.1e-9) return 1.0;
        return (2.2e-9 - t) / 0.1e-9;
    };
    const auto far = [&](double t) {
        double v = 0, r = 1;
        for (int n = 0; n < 40; ++n, r *= gl * gs)
            v += (1 + gl) * k * r * pulse(t - (2 * n + 1) * td);
        return v;
    };
    const auto near = [&](double t) {
        double v = k * pulse(t), r = 1;
        for (int n = 0; n < 40; ++n, r *= gl * gs)
            v += k * (1 + gs) * gl * r * pulse(t - 2 * (n + 1) * td);
        return v;
    };
    const std::vector<double>& time = plot.columns[0];
    std::size_t compared = 0;
    for (std::size_t i = 0; i < time.size(); ++i) {
        const double phase = std::fmod(time[i], td);
        if (phase < 0.3e-9 || phase > 0.95e-9) continue;
        EXPECT_NEAR(plot.At(L"V(b)", time[i]), far(time[i]), 1e-9) << "at " << time[i];
        EXPECT_NEAR(plot.At(L"V(a)", time[i]), near(time[i]), 1e-9) << "at " << time[i];
        ++compared;
    }
    EXPECT_GT(compared, 100u);
}

// Left to itself the run would step some 20 ps at a time through this 20 ns pulse; the
// 10 ps line holds every step to half its delay, so that each echo is resolved.
TYPED_TEST(TlineReferenceRun, TheShortestLineDelayCapsTheStep) {
    RawPlot plot;
    ASSERT_EQ(
        this->template RunText<TypeParam>("step cap\n.options plotwinsize=0\nvin in 0 pulse(0 1 0 1n 1n 5n)\n"
                                          "rs in a 50\nt1 a 0 b 0 z0=50 td=10p\nt2 b 0 c 0 z0=50 td=4n\n"
                                          "rl c 0 50\n.tran 1n 20n\n.end\n"),
        0)
        << this->common.errorText;
    std::string error;
    ASSERT_TRUE(ReadRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
    const std::vector<double>& time = plot.columns[0];
    double longest = 0;
    for (std::size_t i = 1; i < time.size(); ++i)
        longest = std::max(longest, time[i] - time[i - 1]);
    EXPECT_LE(longest, 5e-12 * (1 + 1e-9));
    EXPECT_GT(longest, 4e-12);
}

struct LineRefusal {
    const char* card;
    const char* analysis;
    const char* message;
};

TYPED_TEST(TlineReferenceRun, LineCardsRefuseWhatHasNoMeaning) {
    const LineRefusal cases[] = {
        {"t1 a 0 b 0 td=1n", ".tran 0.1n 5n", "t1: transmission line Z0 must be given"},
        {"t1 a 0 b 0 z0=-50 td=1n", ".tran 0.1n 5n", "t1: transmission line Z0 must be positive"},
        {"t1 a 0 b 0 z0=0 td=1n", ".op", "t1: transmission line Z0 must be positive"},
        {"t1 a 0 b 0 z0=50 td=0", ".tran 0.1n 5n",
         "t1: Td must be positive definite in a transient analysis."},
        {"t1 a 0 b", ".op", "t1: Missing node(s)."},
        {"o1 a 0 b 0 rl\n.model rl ltra r=1 l=1n", ".op", "rl: RL line not supported yet"},
        {"o1 a 0 b 0 rgc\n.model rgc ltra g=1m c=1p", ".op",
         "rgc: Nonzero G (except RG) line not supported yet"},
        {"o1 a 0 b 0 r\n.model r ltra r=1", ".op",
         "r: At least two of R,L,G,C must be specified and nonzero"},
        {"o1 a 0 b 0 neg\n.model neg ltra l=-1n c=1p", ".op", "neg: lossy line L and C must be positive"},
        {"u1 a b", ".op", "Missing node(s) for uniform RC-line U1"},
        {"u1 a b 0 rc l=1u\n.model rc urc rperl=0 k=1", ".op",
         "URC model rc: RperL must be positive definite."},
        {"u1 a b 0 rc l=1u\n.model rc urc k=1", ".op", "URC model rc: K must be greater than 1."},
        {"u1 a b 0 rc l=0\n.model rc urc", ".op", "URC instance u1: Length must be positive definite."},
    };
    for (const LineRefusal& c : cases) {
        const std::string deck = std::string("refusal\nvin in 0 1\nrs in a 50\nrl b 0 50\n") + c.card + "\n" +
                                 c.analysis + "\n.end\n";
        EXPECT_NE(this->template RunText<TypeParam>(deck), 0) << c.card;
        EXPECT_THAT(NarrowName(this->common.errorText), ::testing::HasSubstr(c.message)) << c.card;
    }
    // Outside a transient a line without delay couples its ports at once.
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "no delay\nvin in 0 1\nrs in a 50\nt1 a 0 b 0 z0=50 td=0\nrl b 0 150\n.op\n.end\n", {L"V(b)"});
    EXPECT_NEAR(op[0], 0.75, 1e-9);
}

// An operating point found by the pseudo-transient holds a lossy line at its DC state, the
// series resistance: 1 V over 50 + 10 + 50 Ohm. The line keeps no history in pseudo-time, and
// its instantaneous stamp alone once gave V(a) = 0.5, V(b) = 0, as if it were a matched load.
TYPED_TEST(TlineReferenceRun, ThePseudoTransientOperatingPointIsTheLinesDcState) {
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "ltra pseudo\nvin in 0 1\nrs in a 50\no1 a 0 b 0 lossy\nrl b 0 50\n"
        ".model lossy ltra r=10 l=250n c=100p len=1\n.options noopiter gminsteps=0 srcsteps=0\n.op\n.end\n",
        {L"V(a)", L"V(b)"});
    EXPECT_NEAR(op[0], 60.0 / 110.0, 1e-6);
    EXPECT_NEAR(op[1], 50.0 / 110.0, 1e-6);
}

// A lossy line between 50 Ohm ends settles to its DC divider 50 / (100 + r len) = 1/3 and
// stays there for 3 us (ngspice: 0.3374 V at 3 us); with its history compacted by default
// it rose to 0.389 V, as the points dropped within reltol of a chord add up in the kernels'
// long tails.
TYPED_TEST(TlineReferenceRun, ALossyLineStaysAtItsDcDividerOverALongRun) {
    ASSERT_EQ(this->template RunText<TypeParam>(
                  "long lossy\n.options numdgt=7 plotwinsize=0\nvin in 0 pulse(0 1 0 1n 1n 1 2)\nrs in a 50\n"
                  "o1 a 0 b 0 lossy\nrl b 0 50\n.model lossy ltra r=50 l=250n c=100p len=1\n.tran 1n 3u\n.end\n"),
              0)
        << this->common.errorText;
    RawPlot plot;
    std::string error;
    ASSERT_TRUE(ReadRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
    ASSERT_GT(plot.columns[0].back(), 2.99e-6);
    for (const double t : {0.5e-6, 1.5e-6, 2.99e-6}) EXPECT_NEAR(plot.At(L"V(b)", t), 1.0 / 3, 1e-3) << t;
}

// An RG line has no frequency dependence: in AC it is its DC two-port, V(b) = 1 / (cosh x +
// Zc sinh x / RL) with x = len sqrt(r g) = 0.1 and Zc = sqrt(r / g) = RL = 100 Ohm, or e^-0.1.
TYPED_TEST(TlineReferenceRun, AnRgLineInAcIsItsDcTwoPort) {
    ASSERT_EQ(this->template RunText<TypeParam>("rg line\nvin a 0 dc 0 ac 1\no1 a 0 b 0 rg\nrl b 0 100\n"
                                                ".model rg ltra r=10 g=1m len=1\n.ac lin 2 1k 1meg\n.end\n"),
              0)
        << this->common.errorText;
    ComplexRawPlot ac;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(this->folder.path() / "deck.raw", ac, &error)) << error;
    const std::vector<std::complex<double>>* b = ac.Column(L"V(b)");
    ASSERT_NE(b, nullptr);
    for (const std::complex<double>& v : *b)
        EXPECT_NEAR(std::abs(v), std::exp(-0.1), 1e-9);
}

// The port currents of the lossless and the lossy line are branch unknowns, which the node
// shunts of the options leave alone: a lossy line, which has no voltage node of its own,
// runs the same with cshuntintern = 1 nF as without (the capacitance on its branch rows made
// V(b) run away past -1e80 V), and a matched lossless line behind 50 Ohm stays at 0.5 V with
// 1 fF on its internal nodes (it sank to 0.4998 V with the capacitance on its port currents).
TYPED_TEST(TlineReferenceRun, NodeShuntsLeaveThePortCurrentsAlone) {
    const auto run = [this](const std::string& options, const std::string& line) {
        EXPECT_EQ(this->template RunText<TypeParam>("shunts\n.options numdgt=10 plotwinsize=0 " + options +
                                                    "\nvin in 0 pulse(0 1 0 1n 1n 1u)\nrs in a 50\n" + line +
                                                    "\nrl b 0 50\n.tran 0.1n 100n\n.end\n"),
                  0)
            << this->common.errorText;
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
        return plot;
    };
    const std::string lossy = "o1 a 0 b 0 lossy\n.model lossy ltra r=0.1 l=250n c=100p len=1";
    const RawPlot shunted = run("cshuntintern=1n", lossy);
    const RawPlot plain = run("", lossy);
    ASSERT_EQ(shunted.Points(), plain.Points());
    for (const double t : plain.columns[0])
        EXPECT_DOUBLE_EQ(shunted.At(L"V(b)", t), plain.At(L"V(b)", t)) << t;

    const RawPlot lossless = run("cshuntintern=1f", "t1 a 0 b 0 z0=50 td=5n");
    ASSERT_GT(lossless.columns[0].back(), 99e-9);
    for (const double t : lossless.columns[0]) {
        if (t > 20e-9) {
            EXPECT_NEAR(lossless.At(L"V(b)", t), 0.5, 2e-5) << t;
        }
    }
}

} // namespace
