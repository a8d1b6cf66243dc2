// Vertical DMOS transistors run end to end: the square law at a hand-calculated
// point with the three terminal currents adding up to zero and its listing, the
// body diode of the n- and p-channel device and its breakdown, m = 2 against two devices in
// parallel (also in AC, where the body diode's admittance holds m once), flicker
// noise in reverse operation, and the electro-thermal network of SOA accounting:
// its steady state, a step of power into the ladder against the closed form,
// the temperatures' variable type and the notice of a partly given network.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"
#include "tests/support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using VdmosRun = DeckRunFixture;

const std::string kVdModel = ".model VD VDMOS(vto=2 kp=1)\n";

// beta = kp w/l = 1, Vgs - vto = 2 below Vds = 10: saturation, Id = 1/2 2^2 = 2 A.
TEST_F(VdmosRun, SquareLawPointAndItsListing) {
    const std::string deck = "probe\n.options numdgt=7\n" + kVdModel + "M1 d g 0 VD\nVg g 0 4\nVd d 0 10\n.op\n.end\n";
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "Binary80" : "Binary64");
        const std::vector<double> v = extended ? OperatingPoint<B80>(deck, {L"Id(m1)", L"Ig(m1)", L"Is(m1)", L"I(Vd)"})
                                               : OperatingPoint(deck, {L"Id(m1)", L"Ig(m1)", L"Is(m1)", L"I(Vd)"});
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0], 2.0, 1e-9);
        EXPECT_NEAR(v[0] + v[1] + v[2], 0, 1e-12);
        EXPECT_NEAR(v[3], -2.0, 1e-9);
        const std::wstring log = TakeLog();
        EXPECT_THAT(log, HasSubstr(L"--- VDMOSFET Transistors ---\n"));
        EXPECT_THAT(log, HasSubstr(L"Id:          2.00e+00\n"));
        EXPECT_THAT(log, HasSubstr(L"Vth:         2.00e+00\n"));
        EXPECT_THAT(log, HasSubstr(L"Gm:          2.00e+00\n"));
    }
}

// With the gate at the source the channel is off and the drain below the source
// forward-biases the diode (n-channel); the p-channel device conducts with the
// drain above the source. is = 1e-12, n = 1, 0.7 V: Is (e^(0.7/vt) - 1).
TEST_F(VdmosRun, BodyDiodeConductsInEachPolarity) {
    const double vt = 300.15 * 8.617342301212761e-5;
    const double diode = 1e-12 * std::expm1(0.7 / vt);
    for (const auto& [type, vd] : {std::pair{"nchan", -0.7}, {"pchan", 0.7}}) {
        SCOPED_TRACE(type);
        const std::string deck = std::string("diode\n.options numdgt=7\n.model VB VDMOS(") + type +
                                 " vto=" + (vd < 0 ? "2" : "-2") +
                                 " is=1e-12)\nM1 d g 0 VB\nVg g 0 0\nVd d 0 " + std::to_string(vd) + "\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"Id(m1)", L"Is(m1)"});
        ASSERT_EQ(v.size(), 2u);
        const double expected = vd < 0 ? -diode : diode;
        EXPECT_NEAR(v[0], expected, 1e-6 * diode);
        EXPECT_NEAR(v[0] + v[1], 0, 1e-12);
    }
}

// At the breakdown voltage the body diode carries ibv against its forward sense:
// into the drain of an n-channel device with its drain bv above the source, out
// of the drain of a p-channel one with its drain bv below (the mirror image).
TEST_F(VdmosRun, BodyDiodeBreaksDownInEachPolarity) {
    for (const auto& [type, vd] : {std::pair{"nchan", 50.0}, {"pchan", -50.0}}) {
        SCOPED_TRACE(type);
        const std::string deck = std::string("breakdown\n.options numdgt=7\n.model VB VDMOS(") + type +
                                 " vto=" + (vd > 0 ? "2" : "-2") + " is=1e-14 bv=50 ibv=1e-4 nbv=1)\nM1 d g 0 VB\n" +
                                 "Vg g 0 0\nVd d 0 " + std::to_string(vd) + "\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"Id(m1)", L"Is(m1)"});
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], vd > 0 ? 1e-4 : -1e-4, 1e-9);
        EXPECT_NEAR(v[0] + v[1], 0, 1e-12);
    }
}

// m = 2 is two devices in parallel: in DC, and in AC where the drain's admittance
// includes the body diode's capacitance and conductance (the drain forward-biases it).
TEST_F(VdmosRun, MultiplierActsAsDevicesInParallel) {
    const std::string model =
        ".model VC VDMOS(vto=2 kp=1 lambda=0.05 ksubthres=0.1 cgs=1n cgdmin=10p cgdmax=200p is=1e-12 cjo=300p tt=50n)\n";
    const auto deck = [&](const std::string& devices) {
        return "m\n.options numdgt=7\n" + model + devices + "Vg g 0 3\nVd d 0 dc -0.65 ac 1\n.ac list 1meg\n.end\n";
    };
    ComplexRawPlot one, two;
    ASSERT_EQ(RunText(deck("M1 d g 0 VC m=2\n")), 0) << common.errorText;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", one, nullptr));
    ASSERT_EQ(RunText(deck("M1 d g 0 VC\nM2 d g 0 VC\n")), 0) << common.errorText;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", two, nullptr));
    const std::vector<std::complex<double>>* a = one.Column(L"I(Vd)");
    const std::vector<std::complex<double>>* b = two.Column(L"I(Vd)");
    ASSERT_TRUE(a && b);
    EXPECT_GT(std::abs((*b)[0]), 1e-3);
    EXPECT_NEAR(std::abs((*a)[0] - (*b)[0]), 0, 1e-9 * std::abs((*b)[0]));
}

// nlev 1 with af = 1.5 on a device in reverse operation (negative drain current):
// the flicker density is finite.
TEST_F(VdmosRun, FlickerNoiseInReverseOperationIsFinite) {
    const std::string deck = "noise\n.model VN VDMOS(vto=2 kp=1 nlev=1 kf=1e-20 af=1.5)\n"
                             "M1 d g 0 VN\nVg g 0 4\nVd in 0 dc -0.3 ac 1\nRd in d 10\n"
                             ".noise V(d) Vd list 1k\n.end\n";
    RawPlot plot;
    ASSERT_EQ(RunText(deck), 0) << common.errorText;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    const std::vector<double>* fid = plot.Column(L"V(m1.fid)");
    ASSERT_NE(fid, nullptr);
    ASSERT_FALSE(fid->empty());
    EXPECT_TRUE(std::isfinite((*fid)[0]));
    EXPECT_GT((*fid)[0], 0);
}

std::string SoaDeck(const std::string& instanceExtra, const std::string& modelExtra, const std::string& analysis) {
    return "soa\n.options soaaccounting=1 numdgt=7\n"
           ".model VD VDMOS(vto=2 kp=1 r1=0.1 r2=0.1 r3=0.1 r4=0.1 r5=0.1 r6=0.1 rthetaja=1 tambient=25 "
           "imult=1e30 iexponent=1" +
           modelExtra + ")\nM1 d g 0 0 VD l=1 w=1" + instanceExtra + "\nVg g 0 4\nVd d 0 10\n" + analysis + "\n.end\n";
}

// P = 20 W: the case sits 20 K above the ambient through rthetaja = 1, the
// junction 12 K above the case through the six 0.1 K/W of the ladder.
TEST_F(VdmosRun, SoaTemperaturesInTheSteadyState) {
    const std::vector<double> v = OperatingPoint(SoaDeck("", "", ".op"), {L"Id(m1)", L"tc#m1", L"tj#m1"});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], 2.0, 1e-9);
    EXPECT_NEAR(v[1], 45.0, 1e-6);
    EXPECT_NEAR(v[2], 57.0, 1e-6);
    RawPlot plot;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    const std::wstring header = ReadUtf16File(folder.path() / "deck.raw");
    EXPECT_THAT(header, HasSubstr(L"tc#m1\ttemperature"));
    EXPECT_THAT(header, HasSubstr(L"tj#m1\ttemperature"));
}

// The ladder's capacitors are all zero but c6 at the heat-injection node, and the
// heat sink has none: from the ambient (the transient starts cold) the junction
// rises as 25 + P R (1 - e^(-t/(R c6))) with R = 0.6 + 1 K/W, and the case follows
// at rthetaja/R of that rise.
TEST_F(VdmosRun, PowerStepIntoTheThermalLadder) {
    const std::string deck = SoaDeck("", " c6=1", ".options plotwinsize=0\n.tran 10m 4 0 10m");
    RawPlot plot;
    ASSERT_EQ(RunText(deck), 0) << common.errorText;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    const double R = 1.6, P = 20;
    for (const double t : {0.0, 0.5, 1.6, 4.0}) {
        SCOPED_TRACE(t);
        const double rise = P * R * (1 - std::exp(-t / R));
        EXPECT_NEAR(plot.At(L"tj#m1", t), 25 + rise, 2e-3 * P * R);
        EXPECT_NEAR(plot.At(L"tc#m1", t), 25 + rise / R, 2e-3 * P * R);
    }
}

// One resistance of the six set to zero on the instance: a notice naming it (as
// the reader stores it, in lower case), no network,
// and the run goes on; without SOA accounting no network either.
TEST_F(VdmosRun, PartlyGivenNetworkIsReportedAndLeftOut) {
    RawPlot plot;
    ASSERT_EQ(RunText(SoaDeck(" r3=0", "", ".op")), 0) << common.errorText;
    EXPECT_THAT(TakeLog(),
                HasSubstr(L"m1: each of R1, R2, R3, R4, R5, and R6 must be non-zero for SOA accounting.\n"));
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    EXPECT_EQ(plot.Column(L"tc#m1"), nullptr);
    std::string off = SoaDeck("", "", ".op");
    off.replace(off.find("soaaccounting=1"), 15, "soaaccounting=0");
    ASSERT_EQ(RunText(off), 0) << common.errorText;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    EXPECT_EQ(plot.Column(L"tc#m1"), nullptr);
    EXPECT_THAT(TakeLog(), Not(HasSubstr(L"SOA accounting")));
}

} // namespace
