// Junction and piecewise diodes run end to end and compared with hand
// calculations: operating-point currents (plain, piecewise, breakdown, series
// junctions, series resistance), the listing, the small-signal admittance
// (with a temperature-adjusted series resistance), the noise outputs and a
// half-wave rectifier transient.
#include "engine/netlist/solver_globals.h"
#include "tests/run/option_defaults.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using cplx = std::complex<double>;

namespace {

class DiodeRun : public DeckRunFixture {
protected:
    // The anode current of D1 biased by V1 at `volts`: minus the source's current.
    template <class T = B64> double DiodeCurrent(const std::string& model, double volts, const std::string& extra = "") {
        const std::string deck = "diode\nv1 a 0 " + std::to_string(volts) + "\nd1 a 0 dx" + extra + "\n.model dx d(" +
                                 model + ")\n.op\n.end\n";
        EXPECT_EQ(RunText<T>(deck), 0) << common.errorText;
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        const std::vector<double>* i = plot.Column(L"I(v1)");
        EXPECT_NE(i, nullptr);
        return i && !i->empty() ? -i->front() : std::nan("");
    }
};

TEST_F(DiodeRun, OperatingPointCurrentsAgainstClosedForms) {
    struct Case {
        const char* model;
        double volts;
        const char* extra;
        double current;
    };
    const Case cases[] = {
        {"is=1e-14", 0.7, "", 1e-14 * (std::exp(0.7 / kVt) - 1) + kGmin * 0.7},
        {"vfwd=0.7 ron=1", 0.8, "", 0.1 + 0.7 * kGmin},
        {"bv=5 ibv=1m", -5, "", -1e-3 - 1e-14 - 5 * kGmin},
        {"is=1e-14", 2.1, " n=3", 1e-14 * (std::exp(0.7 / kVt) - 1) + kGmin * 0.7},
    };
    for (const Case& c : cases) {
        const double i = DiodeCurrent(c.model, c.volts, c.extra);
        EXPECT_NEAR(i, c.current, 2e-6 * std::fabs(c.current)) << c.model << " at " << c.volts;
        const double i80 = DiodeCurrent<B80>(c.model, c.volts, c.extra);
        EXPECT_NEAR(i80, c.current, 2e-6 * std::fabs(c.current)) << c.model << " at " << c.volts;
    }
}

// With rs the junction sees V - I rs: solve I = is (exp((V - I rs)/vt) - 1) + gmin (V - I rs).
TEST_F(DiodeRun, SeriesResistanceTakesItsDrop) {
    const double v = 0.8;
    const double rs = 10;
    double i = 1e-3;
    for (int k = 0; k < 100; ++k) {
        const double vj = v - i * rs;
        const double f = 1e-14 * (std::exp(vj / kVt) - 1) + kGmin * vj - i;
        const double df = -(1e-14 / kVt * std::exp(vj / kVt) + kGmin) * rs - 1;
        i -= f / df;
    }
    EXPECT_NEAR(DiodeCurrent("is=1e-14 rs=10", v), i, 1e-6 * i);
}

TEST_F(DiodeRun, ListingOfTheOperatingPoint) {
    ASSERT_EQ(RunText("listing\nv1 a 0 0.7\nd1 a 0 dx\n.model dx d(is=1e-14)\n.op\n.end\n"), 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"                        --- Diodes ---\n"
                               L"Name:      d1\n"
                               L"Model:     dx\n"
                               L"Id:      5.67e-03\n"
                               L"Vd:      7.00e-01\n"
                               L"Req:     4.56e+00\n"
                               L"CAP:     0.00e+00\n"));
}

TEST_F(DiodeRun, ZeroMultiplierTakesNoPart) {
    EXPECT_NEAR(DiodeCurrent("is=1e-14", 0.7, " m=0"), 0, 1e-15);
    // The section is begun for the model, but the instance has no column.
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"--- Diodes ---\n\nOperating Bias Point Solution:"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr(L"Name:")));
}

// A diode biased at 0.7 V with cjo: the AC current of the series source is
// (gd + j w C) times the 1 V AC drive, C the depletion capacitance at 0.7 V.
TEST_F(DiodeRun, SmallSignalAdmittance) {
    ComplexRawPlot plot;
    RunAndReadInto("ac\nv1 a 0 dc 0.7 ac 1\nd1 a 0 dx\n.model dx d(is=1e-14 cjo=1p vj=1 m=0.5)\n"
                   ".ac dec 1 1meg 100meg\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<cplx>* i = plot.Column(L"I(v1)");
    ASSERT_NE(i, nullptr);
    const double gd = 1e-14 / kVt * std::exp(0.7 / kVt) + kGmin;
    // Above fc vj = 0.5 V the depletion capacitance is the linear extension
    // Cj0/f2 (f3 + m vd/vj) with f2 = (1 - fc)^1.5, f3 = 1 - 1.5 fc.
    const double f2 = std::pow(0.5, 1.5);
    const double f3 = 1 - 1.5 * 0.5;
    const double cap = 1e-12 / f2 * (f3 + 0.5 * 0.7);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const cplx want(gd, 2 * std::numbers::pi * plot.scale[k] * cap);
        EXPECT_LE(std::abs(-(*i)[k] - want), 1e-6 * std::abs(want)) << plot.scale[k];
    }
}

// 50 K above tnom with trs1 = 0.01 the series resistance is 10 (1 + 0.5) = 15
// ohm. Driven hard forward (about 0.28 A) the junction's own small-signal
// resistance is about 0.1 ohm, so the AC admittance lies between 1/15.2 and
// 1/15 S, as in the operating point, and far from the 1/10 S of the untempered
// resistance.
TEST_F(DiodeRun, AcSeriesResistanceFollowsTheTemperature) {
    ComplexRawPlot plot;
    RunAndReadInto("trs\nv1 a 0 dc 5 ac 1\nd1 a 0 dx temp=77\n.model dx d(is=1e-14 rs=10 trs1=0.01 tnom=27)\n"
                   ".ac lin 1 1k 1k\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<cplx>* i = plot.Column(L"I(v1)");
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(plot.Points(), 1u);
    const double g = std::abs((*i)[0]);
    EXPECT_GT(g, 1.0 / 15.2);
    EXPECT_LT(g, 1.0 / 15);
}

TEST_F(DiodeRun, NoiseOutputsInOrder) {
    RawPlot plot;
    RunAndReadInto("noise\nv1 in 0 dc 0.7 ac 1\nr1 in a 1k\nd1 a 0 dx\n.model dx d(is=1e-14 rs=5 kf=1e-16)\n"
                   ".noise v(a) v1 dec 1 10 100\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const auto at = [&](std::wstring_view n) { return std::find(plot.names.begin(), plot.names.end(), n); };
    ASSERT_NE(at(L"V(d1.rs)"), plot.names.end());
    EXPECT_EQ(at(L"V(d1.rs)") + 1, at(L"V(d1.sid)"));
    EXPECT_EQ(at(L"V(d1.sid)") + 1, at(L"V(d1.fid)"));
    EXPECT_EQ(at(L"V(d1.fid)") + 1, at(L"V(d1)"));
}

// Half-wave rectifier: the capacitor charges to about the peak less a diode
// drop and never goes negative.
TEST_F(DiodeRun, HalfWaveRectifierTransient) {
    RawPlot plot;
    RunAndReadInto("rectifier\nv1 in 0 sin(0 5 1k)\nd1 in out dx\nr1 out 0 1k\nc1 out 0 10u\n"
                   ".model dx d(is=1e-14 rs=1 cjo=2p tt=5n)\n.tran 10u 5m\n.end\n",
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_NE(out, nullptr);
    const double top = *std::max_element(out->begin(), out->end());
    const double bottom = *std::min_element(out->begin(), out->end());
    EXPECT_GT(top, 4.0);
    EXPECT_LT(top, 4.6);
    EXPECT_GT(bottom, -1e-3);
    EXPECT_GT(plot.At(L"V(out)", 4.9e-3), 3.0); // the ripple of RC = 10 ms over 1 ms stays small
}

} // namespace
