// JFETs run end to end: the square-law device in saturation against the hand
// calculation with its "JFET Transistors" listing, the N/P mirror, the three
// terminal currents summing to zero with series resistances, recombination and
// impact ionization, the noise outputs and their channel-noise value, and
// flicker noise of a device in inverse operation with a non-integer exponent
// (the references from ngspice are in jfet_reference_run_test.cpp).
#include "tests/run/option_defaults.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

using JfetRun = DeckRunFixture;

std::string Saturated(int polarity, const std::string& extra = "") {
    const std::string sign = polarity > 0 ? "" : "-";
    return "saturated jfet\nVD d 0 " + sign + "10\nVG g 0 0\nJ1 d g 0 JN\n.model JN " +
           (polarity > 0 ? "NJF" : "PJF") + "(vto=-2 beta=1e-4" + extra + ")\n.op\n.end\n";
}

// Id = beta vgst^2 = 4e-4 A, plus the reverse gate-drain junction's is and
// gmin current (vgd = -10 V).
constexpr double kId = 4e-4 + 1e-14 + kGmin * 10;

TEST_F(JfetRun, SaturatedSquareLawAndItsMirror) {
    for (const int polarity : {1, -1}) {
        SCOPED_TRACE(polarity > 0 ? "NJF" : "PJF");
        const std::vector<double> v = OperatingPoint(Saturated(polarity), {L"Id(j1)", L"Ig(j1)", L"Is(j1)"});
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0], polarity * kId, 1e-6 * kId);
        EXPECT_NEAR(v[1], -polarity * (1e-14 + kGmin * 10), 1e-6 * kGmin * 10);
        EXPECT_NEAR(v[0] + v[1] + v[2], 0, 1e-6 * kId);
    }
}

TEST_F(JfetRun, ExtendedNumberTypeAgrees) {
    const std::vector<double> v = OperatingPoint<B80>(Saturated(1), {L"Id(j1)"});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0], kId, 1e-6 * kId);
}

TEST_F(JfetRun, ListingOfTheOperatingPoint) {
    ASSERT_EQ(RunText(Saturated(1)), 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"                        --- JFET Transistors ---\n"
                               L"Name:      j1\n"
                               L"Model:     jn\n"
                               L"Id:      4.00e-04\n"
                               L"Vgs:     0.00e+00\n"
                               L"Vds:     1.00e+01\n"
                               L"Gm:      4.00e-04\n"
                               L"Gds:     0.00e+00\n"
                               L"Cgs:     0.00e+00\n"
                               L"Cgd:     0.00e+00\n"))
        << std::string(log.begin(), log.end());
}

// With rd, rs, recombination and ionization (the device in saturation) the
// three currents still balance; the gate gives up the ionization current; the
// P-channel mirror converges to the opposite currents.
TEST_F(JfetRun, TerminalCurrentsBalanceAndMirror) {
    std::vector<double> n;
    for (const int polarity : {1, -1}) {
        const std::string sign = polarity > 0 ? "" : "-";
        const std::string deck = "jfet with everything\nVD d 0 " + sign + "12\nVG g 0 " +
                                 (polarity > 0 ? "-0.5" : "0.5") + "\nRS s 0 100\nJ1 d g s JX area=2 m=2\n.model JX " +
                                 (polarity > 0 ? "NJF" : "PJF") +
                                 "(vto=-2 beta=1m lambda=0.02 rd=20 rs=10 b=0.7 isr=1e-12 alpha=0.02 vk=1)\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"Id(j1)", L"Ig(j1)", L"Is(j1)"});
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0] + v[1] + v[2], 0, 1e-6 * std::fabs(v[0]));
        EXPECT_LT(polarity * v[1], -1e-6); // ionization leaves through the gate
        if (polarity > 0) {
            n = v;
        } else {
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(v[k], -n[k], 1e-6 * std::fabs(n[k])) << k;
        }
    }
}

// Outputs in order; the channel noise (8/3) k T gm through the load, gm = 4e-4,
// and the gate's shot noise; their total.
TEST_F(JfetRun, NoiseOutputs) {
    RawPlot plot;
    RunAndReadInto("jfet noise\nVDD vdd 0 20\nRL vdd d 10k\nVG g 0 0 ac 1\nJ1 d g 0 JN\n"
                   ".model JN NJF(vto=-2 beta=1e-4)\n.noise v(d) VG dec 1 10 1k\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const auto at = [&](std::wstring_view n) { return std::find(plot.names.begin(), plot.names.end(), n); };
    const auto first = at(L"V(j1.rd)");
    ASSERT_NE(first, plot.names.end());
    const wchar_t* order[] = {L"V(j1.rd)", L"V(j1.rs)", L"V(j1.sid)", L"V(j1.fid)", L"V(j1.sig)", L"V(j1)"};
    for (std::size_t k = 0; k < std::size(order); ++k) EXPECT_EQ(at(order[k]), first + static_cast<long>(k)) << k;
    // Seen at d: the load against the drain junction's gmin (gds is 0 in saturation).
    const double gm = 4e-4 + 0.0;
    const double z = 1 / (1e-4 + kGmin);
    const double sid = std::sqrt(4 * kBoltzmann * 300.15 * 2.0 / 3.0 * gm) * z;
    // Gate shot noise of the reverse gate-drain junction (is + 16 V gmin), between
    // the gate (held by VG) and the drain.
    const double sig = std::sqrt(2 * 1.602176462e-19 * (1e-14 + kGmin * 16)) * z;
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR((*plot.Column(L"V(j1.sid)"))[k], sid, 1e-5 * sid);
        EXPECT_NEAR((*plot.Column(L"V(j1.sig)"))[k], sig, 1e-5 * sig);
        EXPECT_NEAR((*plot.Column(L"V(j1)"))[k], std::hypot(sid, sig), 1e-5 * sid);
        EXPECT_EQ((*plot.Column(L"V(j1.rd)"))[k], 0);
        EXPECT_EQ((*plot.Column(L"V(j1.rs)"))[k], 0);
        EXPECT_EQ((*plot.Column(L"V(j1.fid)"))[k], 0);
    }
}

// A device in inverse operation (drain below source) has a negative drain
// current; with af = 1.5 its flicker noise is kf |cd|^af / f, finite and
// falling as 1/sqrt(f) in V/sqrt(Hz).
TEST_F(JfetRun, FlickerNoiseInInverseOperation) {
    RawPlot plot;
    RunAndReadInto("inverse jfet noise\nVDD x 0 -5\nRL x d 100k\nVG g 0 -1.5 ac 1\nJ1 d g 0 JN\n"
                   ".model JN NJF(vto=-2 beta=1e-4 kf=1e-14 af=1.5)\n.noise v(d) VG lin 2 10 40\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* fid = plot.Column(L"V(j1.fid)");
    ASSERT_NE(fid, nullptr);
    ASSERT_EQ(fid->size(), 2u);
    EXPECT_TRUE(std::isfinite((*fid)[0]));
    EXPECT_GT((*fid)[0], 0);
    EXPECT_NEAR((*fid)[1] / (*fid)[0], std::sqrt(10.0 / 40.0), 1e-5);
    const std::vector<double>* total = plot.Column(L"V(j1)");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(std::isfinite((*total)[0]));
}

// The channel-noise forms at vds = 0 (drain held by RL alone): the gm form
// gives no noise there (gm = 0), the nlev >= 3 form (2/3) gdsnoi beta vgt
// (1 + a + a^2)/(1 + a) with a = 1, i.e. gdsnoi beta vgt; in cut-off neither.
TEST_F(JfetRun, ChannelNoiseForms) {
    const auto sid = [&](const std::string& model, const std::string& vg) {
        EXPECT_EQ(RunText("channel noise\nRL d 0 10k\nVG g 0 " + vg + " ac 1\nJ1 d g 0 JN\n.model JN NJF(" + model +
                          ")\n.noise v(d) VG lin 1 100 100\n.end\n"),
                  0)
            << common.errorText;
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>* v = plot.Column(L"V(j1.sid)");
        return v && !v->empty() ? v->front() : std::nan("");
    };
    // gds = 2 beta vgt b at vds = 0; the drain also sees the gate junction's is/vt + gmin.
    const double vt = 300.15 * 8.617342301212761e-5;
    const double z = 1 / (1e-4 + 2 * 1e-4 * 2 + 1e-14 / vt + kGmin);
    const double want = std::sqrt(4 * kBoltzmann * 300.15 * 2.0 / 3.0 * 1e-4 * 2 * 3.0 / 2.0 * 0.7) * z;
    EXPECT_NEAR(sid("vto=-2 beta=1e-4 nlev=3 gdsnoi=0.7", "0"), want, 1e-5 * want);
    EXPECT_EQ(sid("vto=-2 beta=1e-4", "0"), 0);
    EXPECT_EQ(sid("vto=-2 beta=1e-4 nlev=3", "-3"), 0);
}

} // namespace
