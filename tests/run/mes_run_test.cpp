// MESFETs run end to end: the default model's drain current at zero gate bias
// in saturation (N type and its P mirror, both number types), the "MESFETS"
// section of the listing, the three terminal currents summing to zero with a
// forward-biased gate and series resistances, a gate driven far forward, a
// transient and the noise output names of an instance.
#include "tests/run/option_defaults.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

constexpr double kVt0 = 0.025864952917090102;

using MesRun = DeckRunFixture;

// Vg = 0, Vd = 5 V on the default parameters: vgst = 2, saturation, so
// Id = beta vgst^2 / (1 + b vgst) = 2.5e-3 * 4 / 1.6, and the reverse gate-drain
// diode adds is + 5 gmin.
std::string ZeroBias(int polarity) {
    const std::string sign = polarity > 0 ? "" : "-";
    return "mesfet\n.options numdgt=7\nVD d 0 " + sign + "5\nVG g 0 0\nZ1 d g 0 ZM\n.model ZM " +
           (polarity > 0 ? "NMF" : "PMF") + "\n.op\n.end\n";
}

TEST_F(MesRun, ZeroGateBiasAndItsMirror) {
    const double id = 6.25e-3 + 1e-14 * (1 - std::exp(-5 / kVt0)) + 5 * kGmin;
    const double ig = -1e-14 * (1 - std::exp(-5 / kVt0)) - 5 * kGmin;
    for (const int polarity : {1, -1}) {
        SCOPED_TRACE(polarity > 0 ? "NMF" : "PMF");
        const std::vector<double> v = OperatingPoint(ZeroBias(polarity), {L"Id(z1)", L"Ig(z1)", L"Is(z1)", L"I(vd)"});
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0], polarity * id, 1e-12 * id);
        EXPECT_NEAR(v[1], polarity * ig, 1e-3 * std::fabs(ig));
        EXPECT_NEAR(v[0] + v[1] + v[2], 0, 1e-15);
        EXPECT_NEAR(v[3], -v[0], 1e-12 * id);
    }
}

TEST_F(MesRun, ExtendedNumberTypeAgrees) {
    const std::vector<double> v = OperatingPoint<B80>(ZeroBias(1), {L"Id(z1)"});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0], 6.25e-3 + 5.01e-12, 1e-12 * 6.25e-3);
}

// gm = beta vgst (1 + denom) / denom^2 = 2.5e-3 * 2 * 2.6 / 2.56; the listing's
// capacitances are 0 without cgs and cgd.
TEST_F(MesRun, ListingOfTheOperatingPoint) {
    ASSERT_EQ(RunText(ZeroBias(1)), 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"                        --- MESFETS ---\n"
                               L"Name:      z1\n"
                               L"Model:     zm\n"
                               L"Id:      6.25e-03\n"
                               L"Vgs:     0.00e+00\n"
                               L"Vds:     5.00e+00\n"
                               L"Gm:      5.08e-03\n"
                               L"Gds:     0.00e+00\n"
                               L"Cgs:     0.00e+00\n"
                               L"Cgd:     0.00e+00\n"));
}

// The P mirror lists its drain current negative and its voltages as they are.
TEST_F(MesRun, ListingOfThePTypeMirror) {
    ASSERT_EQ(RunText(ZeroBias(-1)), 0) << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L"Id:     -6.25e-03\n"
                                     L"Vgs:     0.00e+00\n"
                                     L"Vds:    -5.00e+00\n"
                                     L"Gm:      5.08e-03\n"));
}

// The gate driven forward through 10 kOhm: the gate current is real, and with
// rd, rs and m = 2 the three terminal currents still sum to zero and match the
// sources' currents.
TEST_F(MesRun, TerminalCurrentsSumToZero) {
    const std::vector<double> v =
        OperatingPoint("kcl\n.options numdgt=7\nVD d 0 4\nVG gg 0 2\nRG gg g 10k\nZ1 d g s ZM 1.5 m=2\nRS s 0 20\n"
                       ".model ZM NMF(vto=-1.5 beta=3m lambda=0.02 rd=5 rs=3 is=1e-13)\n.op\n.end\n",
                       {L"Id(z1)", L"Ig(z1)", L"Is(z1)", L"I(vd)", L"I(vg)", L"V(g)"});
    ASSERT_EQ(v.size(), 6u);
    EXPECT_GT(v[1], 1e-5); // forward gate current, the one through RG
    EXPECT_NEAR(v[1], (2 - v[5]) / 1e4, 1e-9 * v[1]);
    EXPECT_NEAR(v[0] + v[1] + v[2], 0, 1e-12 * v[0]);
    EXPECT_NEAR(v[3], -v[0], 1e-9 * v[0]);
    EXPECT_NEAR(v[4], -v[1], 1e-9 * v[1]);
}

// A gate step through a resistor into cgs and cgd: the transient runs and
// settles at the operating point of the final gate voltage.
TEST_F(MesRun, GateStepTransientSettles) {
    RawPlot plot;
    RunAndReadInto("step\n.options numdgt=7\nVD d 0 3\nVG gg 0 pulse(-3 0 1n 0.1n 0.1n 1u 2u)\n"
                   "RG gg g 1k\nZ1 d g 0 ZM\n.model ZM NMF(cgs=1p cgd=0.2p)\n.tran 0.05n 20n\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* id = plot.Column(L"Id(z1)");
    ASSERT_NE(id, nullptr);
    EXPECT_NEAR(id->front(), 0, 1e-9);   // pinched off at -3 V
    EXPECT_NEAR(id->back(), 6.25e-3, 1e-6 * 6.25e-3);
}

// A gate held at 25 V by a source: the limited Newton steps walk the gate
// diode far past its exponent range; the currents stay finite.
TEST_F(MesRun, GateDrivenFarForwardStaysFinite) {
    const std::vector<double> v = OperatingPoint("hard\n.options numdgt=7\nVD d 0 5\nVG g 0 25\nZ1 d g 0 ZM\n"
                                                 ".model ZM NMF\n.op\n.end\n",
                                                 {L"Id(z1)", L"Ig(z1)", L"Is(z1)"});
    ASSERT_EQ(v.size(), 3u);
    for (const double i : v)
        EXPECT_TRUE(std::isfinite(i)) << i;
    EXPECT_GT(v[1], 1e100);
}

TEST_F(MesRun, NoiseOutputNames) {
    RawPlot plot;
    RunAndReadInto("noise\nVD d 0 5\nVG g 0 0 ac 1\nRL d o 1k\nCO o 0 1u\nZ1 d g 0 ZM\n"
                   ".model ZM NMF(rd=10 rs=5 kf=1e-14)\n.noise v(d) vg dec 2 1k 10k\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    for (const wchar_t* name : {L"V(z1.rd)", L"V(z1.rs)", L"V(z1.sid)", L"V(z1.fid)", L"V(z1)"})
        EXPECT_NE(plot.Column(name), nullptr) << std::string(name, name + std::wcslen(name));
}

} // namespace
