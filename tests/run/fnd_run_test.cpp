// The Fowler-Nordheim diode run end to end: the tunnelling current at +-10 V over
// 100 angstrom (1e9 V/m, exp(-10)), its listing, the small-signal admittance g + jwC
// with C the oxide capacitance, the shot-noise output names, and the oxide charging
// through a resistor in a transient. Values are compared with the closed forms.
#include "engine/core/math_constants.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using cplx = std::complex<double>;

namespace {

constexpr double kArea = 1e-12;                        // 1 um x 1 um
constexpr double kTox = 1e-8;                          // 100 angstrom
constexpr double kCapOx = kArea * 3.453133e-11 / kTox; // F
constexpr const char* kModel = ".model fn d(level=2 jf=1e-10 ef=1e8 tox=100 l=1u w=1u)\n";

// m area jf E^2 exp(-ef/E), E = v/tox, odd in v.
double Tunnelling(double v) {
    const double e = std::fabs(v) / kTox;
    return std::copysign(kArea * 1e-10 * e * e * std::exp(-1e10 / e), v);
}
double TunnellingSlope(double v) {
    const double e = std::fabs(v) / kTox;
    return kArea * 1e-10 * std::exp(-1e10 / e) * (2 * e + 1e10) / kTox;
}

// The diode's voltage when 20 V drive it through 1 Mohm: Newton's root of (20 - v)/R = I(v).
double OperatingVoltage() {
    double v = 19;
    for (int it = 0; it < 50; ++it) {
        const double f = (20 - v) / 1e6 - Tunnelling(v);
        v += f / (1 / 1e6 + TunnellingSlope(v));
    }
    return v;
}

class FndRun : public DeckRunFixture {
protected:
    template <class T = B64> RawPlot Run(const std::string& deck) {
        RawPlot plot;
        EXPECT_EQ(RunText<T>(deck), 0) << common.errorText;
        std::string error;
        EXPECT_TRUE(ReadRawFile(RawPath(), plot, &error)) << error;
        return plot;
    }
    static double First(const RawPlot& plot, std::wstring_view name) {
        const std::vector<double>* v = plot.Column(name);
        return v && !v->empty() ? v->front() : std::nan("");
    }
};

template <class T> class FndOpRun : public FndRun {};
TYPED_TEST_SUITE(FndOpRun, test_support::NumberTypes);

TYPED_TEST(FndOpRun, TunnellingCurrentInBothDirections) {
    for (const double v : {10.0, -10.0}) {
        const std::string deck = std::string("fn diode\n.options numdgt=8\nv1 a 0 ") + std::to_string(v) + "\n" +
                                 kModel + "d1 a 0 fn\n.op\n.end\n";
        const RawPlot plot = this->template Run<TypeParam>(deck);
        // The source's current flows into its + terminal: the diode draws it out.
        EXPECT_NEAR(-FndRun::First(plot, L"I(v1)") / (v > 0 ? 4.539992976e-9 : -4.539992976e-9), 1, 1e-6) << v;
        EXPECT_NEAR(FndRun::First(plot, L"I(d1)") / Tunnelling(v), 1, 1e-6) << v;
    }
}

TEST_F(FndRun, ListingShowsCurrentVoltageAndOxideCapacitance) {
    ASSERT_EQ(RunText(std::string("fn diode\nv1 a 0 10\n") + kModel + "d1 a 0 fn\nd2 a 0 fn m=0\n.op\n.end\n"), 0)
        << common.errorText;
    const std::wstring log = LogText();
    const std::size_t at = log.find(L"                        --- F-N Diodes ---\n");
    ASSERT_NE(at, std::wstring::npos) << log;
    const std::wstring section = log.substr(at);
    for (const wchar_t* text :
         {L"Name: ", L"Model:", L"Id:   ", L"Vd:   ", L"CAP:  ", L"d1", L"4.54e-09", L"1.00e+01", L"3.45e-15"})
        EXPECT_THAT(section, HasSubstr(text)) << text;
    EXPECT_THAT(section, ::testing::Not(HasSubstr(L"d2")));
}

// At 20 V the conductance is far above the leakage of the solution, and the admittance
// g + jwC divides a 1 Mohm source: V(c) = 1/(1 + R (g + jwC)).
TEST_F(FndRun, SmallSignalAdmittanceIsConductancePlusOxideCapacitance) {
    const std::string deck = std::string("fn ac\nv1 b 0 dc 20 ac 1\nr1 b c 1meg\n") + kModel +
                             "d1 c 0 fn\n.ac list 1e3 1e6 1e9\n.end\n";
    ComplexRawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<cplx>* vc = plot.Column(L"V(c)");
    ASSERT_NE(vc, nullptr);
    ASSERT_EQ(plot.Points(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const double w = 2 * kPi * plot.scale[k];
        const double v = OperatingVoltage();
        const cplx y(TunnellingSlope(v), w * kCapOx);
        const cplx want = 1.0 / (1.0 + 1e6 * y);
        EXPECT_NEAR(std::abs((*vc)[k] - want) / std::abs(want), 0, 1e-6) << plot.scale[k];
    }
}

// Below 10 Hz the oxide admittance is negligible: the shot noise current sqrt(2 q I)
// sees R parallel to 1/g at the output.
TEST_F(FndRun, NoiseListsTheShotSourceAndTheInstanceTotal) {
    const std::string deck = std::string("fn noise\n.options numdgt=7\nv1 in 0 dc 20 ac 1\nr1 in a 1meg\n") +
                             kModel + "d1 a 0 fn\n.noise v(a) v1 dec 1 1 10\n.end\n";
    RawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_THAT(plot.names, ElementsAre(L"frequency", L"V(gain)", L"V(d1.sid)", L"V(d1)", L"V(r1)", L"V(onoise)",
                                        L"V(inoise)"));
    const double v = OperatingVoltage();
    const double want = std::sqrt(2 * 1.602176462e-19 * Tunnelling(v)) / (1 / 1e6 + TunnellingSlope(v));
    for (const std::wstring_view name : {L"V(d1.sid)", L"V(d1)"})
        EXPECT_NEAR(plot.Column(name)->front() / want, 1, 1e-6);
}

// A 10 V step (1 ps ramp) through 1 Mohm into the oxide: tunnelling is negligible
// below 5 V over 100 angstrom (n = 2 halves the field), so the node follows a plain
// capacitor of capOx/n charged the same way beside it, and the RC response to the
// ramp, v = V (1 - (tau/tr)(exp(tr/tau) - 1) exp(-t/tau)), tau = R capOx/n, within
// the integration's accuracy.
TEST_F(FndRun, OxideChargesThroughTheResistor) {
    const double tau = 1e6 * kCapOx / 2;
    const double tr = 1e-12;
    char text[160];
    std::snprintf(text, sizeof text, "r2 in b 1meg\nc1 b 0 %.10g\n.tran %.6g %.6g 0 %.6g\n", kCapOx / 2, tau / 50,
                  5 * tau, tau / 50);
    const std::string deck =
        std::string("fn step\n.options numdgt=7\nv1 in 0 pulse(0 10 0 1p 1p 1 2)\nr1 in a 1meg\n") + kModel +
        "d1 a 0 fn n=2\n" + text + ".end\n";
    const RawPlot plot = Run(deck);
    for (const double t : {0.5, 1.0, 2.0, 4.0}) {
        const double want = 10 * (1 - (tau / tr) * std::expm1(tr / tau) * std::exp(-t));
        EXPECT_NEAR(plot.At(L"V(a)", t * tau), plot.At(L"V(b)", t * tau), 1e-6) << t;
        EXPECT_NEAR(plot.At(L"V(a)", t * tau), want, 1e-3 * 10) << t;
    }
}

} // namespace
