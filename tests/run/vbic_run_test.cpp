// The VBIC transistor run end to end against closed forms: the common-emitter
// probe with the default model (its currents, the NPN/PNP mirror, the terminal
// currents' sum, the fourteen noise outputs), the notice for the thermal and
// excess-phase parameters the model has no use for, the AC terminal currents of
// a device with area and temperature-scaled resistors, and the admittance the
// overlap capacitances add (the references from ngspice are in
// vbic_reference_run_test.cpp).
#include "tests/support/deck_run_fixture.h"
#include "tests/support/physical_constants.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

using VbicRun = DeckRunFixture;

// Area 2 against twice area 1: they agree to 2.8e-9 (the base current: the gmin
// across the junctions does not scale with the area; the rest, 6e-10, is the
// operating point's convergence).
constexpr double kVbicAreaRel = 5e-9;

std::string VbicCommonEmitter(int polarity, const std::string& analysis, const std::string& extra = "") {
    const std::string sign = polarity > 0 ? "" : "-";
    return "vbic common emitter\nVCC vcc 0 " + sign + "5\nVB b 0 " + sign + "0.7 ac 1\nRC vcc c 1k\nQ1 c b 0 QV\n" +
           ".model QV " + (polarity > 0 ? "NPN" : "PNP") + "(level=9" + extra + ")\n" + analysis + "\n.end\n";
}

// Defaults: is = 1e-16, ibei = 1e-18 (beta 100), 0.1 Ohm resistors, ibci = 1e-16.
// Ic = is (exp(vbe/vt) - 1) to 0.5 % (the resistors drop a few uV).
TEST_F(VbicRun, DefaultModelInTheCommonEmitterProbe) {
    const double ic = 1e-16 * (std::exp(0.7 / kVt) - 1);
    for (const int polarity : {1, -1}) {
        SCOPED_TRACE(polarity > 0 ? "NPN" : "PNP");
        const std::vector<double> v = OperatingPoint(VbicCommonEmitter(polarity, ".op"),
                                                     {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"Is(q1)", L"I(rc)"});
        EXPECT_NEAR(v[0], ic, 0.005 * ic);
        EXPECT_NEAR(v[1], ic / 100, 0.005 * ic / 100);
        // The probes are in NPN polarity; the resistor's current shows the mirror.
        EXPECT_NEAR(v[4], polarity * ic, 0.005 * ic);
        // With the substrate junction reverse biased only gmin flows there.
        EXPECT_NEAR(v[0] + v[1] + v[2] + v[3], 0, 1e-11);
    }
}

// Away from the nominal temperature the junction exponentials take the thermal
// voltage of the device temperature (dtemp included), and the saturation current
// its activation-energy law: Ic = is rT^xis exp(-ea (1 - rT) / Vt) (exp(vbe / Vt) - 1)
// with the defaults xis = 3, ea = 1.12 and the model's own constants in Vt.
TEST_F(VbicRun, ForwardCurrentAtTheDeviceTemperature) {
    const struct {
        const char* temp;
        const char* model;
        double kelvin, vbe;
    } cases[] = {{"85", "", 358.15, 0.6}, {"-20", "", 253.15, 0.8}, {"75", " dtemp=10", 358.15, 0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.temp) + c.model);
        const double vt = c.kelvin * 1.380662e-23 / 1.602189e-19;
        const double rT = c.kelvin / 300.15;
        const double is = 1e-16 * rT * rT * rT * std::exp(-1.12 * (1 - rT) / vt);
        const double ic = is * (std::exp(c.vbe / vt) - 1);
        const std::string deck = "vbic hot\nVCC vcc 0 5\nVB b 0 " + std::to_string(c.vbe) +
                                 "\nRC vcc c 1k\nQ1 c b 0 QV\n.model QV NPN(level=9" + c.model + ")\n.temp " +
                                 c.temp + "\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"Ic(q1)"});
        EXPECT_NEAR(v[0], ic, 0.005 * ic);
    }
}

TEST_F(VbicRun, FourteenNoiseOutputsPerInstance) {
    RawPlot plot;
    RunAndReadInto(VbicCommonEmitter(1, ".noise V(c) VB dec 1 1k 10k"), plot);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_THAT(plot.names,
                ::testing::ElementsAre(L"frequency", L"V(gain)", L"V(q1.rc)", L"V(q1.rci)", L"V(q1.rb)",
                                       L"V(q1.rbi)", L"V(q1.re)", L"V(q1.rbp)", L"V(q1.ic)", L"V(q1.ib)",
                                       L"V(q1.ibep)", L"V(q1.1overfbe)", L"V(q1.1overfbep)", L"V(q1.rs)",
                                       L"V(q1.iccp)", L"V(q1)", L"V(rc)", L"V(onoise)", L"V(inoise)"));
    // The collector shot noise 2 q Ic through the 1k load dominates.
    const std::vector<double>* ic = plot.Column(L"V(q1.ic)");
    ASSERT_NE(ic, nullptr);
    const double want = std::sqrt(2 * kCharge * 1e-16 * std::exp(0.7 / kVt)) * 1e3;
    EXPECT_NEAR((*ic)[0], want, 0.01 * want);
}

TEST_F(VbicRun, ThermalAndExcessPhaseParametersAreReportedAsIgnored) {
    ASSERT_EQ(RunText(VbicCommonEmitter(1, ".op", " rth=100 td=1p")), 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"VBIC model qv: RTH is ignored (no self-heating or excess phase)\n"));
    EXPECT_THAT(log, HasSubstr(L"VBIC model qv: TD is ignored (no self-heating or excess phase)\n"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr(L"CTH")));
}

// The AC current of each terminal is the current through its extrinsic resistor
// as the AC load has it, area and temperature included: with nothing else at the
// collector it is the collector source's current. A device of area 2 is two of
// area 1 in parallel (currents doubled, resistors halved), so between fixed
// terminal voltages its currents are twice theirs. At the model's tnom of 0 C
// the saturation current is some hundred times smaller than at the circuit's
// 27 C, which the lower thermal voltage's exponential (some eighteen times
// larger at 0.75 V) makes up only in part, so the device at its nominal
// temperature conducts less; the emitter and base resistors, which limit these
// currents and are the smaller at 0 C (xre = xrbx = 1), narrow the difference to
// a quarter (0.75 of the hot device's currents).
TEST_F(VbicRun, AcTerminalCurrentsFollowAreaAndTemperature) {
    const auto currents = [&](const std::string& area, const std::string& temp) {
        const std::string deck = "vbic ac legs\nVC c 0 2\nVB b 0 0.75 ac 1\nQ1 c b 0 QV " + area +
                                 "\n.model QV NPN(level=9 rcx=20 rbx=30 re=5 xrcx=1 xrbx=1 xre=1 tnom=0)\n" +
                                 temp + ".ac dec 1 1k 1k\n.end\n";
        std::vector<std::complex<double>> legs;
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        ComplexRawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        for (const wchar_t* name : {L"Ic(q1)", L"Ib(q1)", L"Ie(q1)", L"Is(q1)", L"I(vc)", L"I(vb)"}) {
            const std::vector<std::complex<double>>* v = plot.Column(name);
            EXPECT_NE(v, nullptr);
            legs.push_back(v ? v->front() : std::complex<double>());
        }
        return legs;
    };
    const std::vector<std::complex<double>> two = currents("2", "");
    ASSERT_EQ(two.size(), 6u);
    const std::complex<double> ic = two[0], ib = two[1], ie = two[2], is = two[3], ivc = two[4], ivb = two[5];
    EXPECT_NEAR(std::abs(ic + ivc), 0, 1e-9 * std::abs(ivc));
    EXPECT_NEAR(std::abs(ib + ivb), 0, 1e-9 * std::abs(ivb));
    EXPECT_NEAR(std::abs(ic + ib + ie + is), 0, 1e-15);

    const std::vector<std::complex<double>> one = currents("1", "");
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(std::abs(two[k] - 2.0 * one[k]), 0, kVbicAreaRel * std::abs(two[k])) << k;

    const std::vector<std::complex<double>> nominal = currents("2", ".temp 0\n");
    // A quarter less through each terminal: the base and collector saturation
    // currents follow the temperature alike (xii = xis), so every leg scales alike.
    const double cooler = std::abs(nominal[0]) / std::abs(ic);
    EXPECT_GT(cooler, 0.7);
    EXPECT_LT(cooler, 0.8);
    EXPECT_NEAR(std::abs(nominal[1]) / std::abs(ib), cooler, 1e-6 * cooler);
    EXPECT_NEAR(std::abs(nominal[2]) / std::abs(ie), cooler, 1e-6 * cooler);
}

// cbeo and cbco sit between the external terminals: the base source's current
// rises by j w (cbeo + cbco) area m, the collector source's falls by j w cbco.
TEST_F(VbicRun, OverlapCapacitancesBetweenTheTerminals) {
    const auto currents = [&](const std::string& extra) {
        const std::string deck = "vbic overlap\nVC c 0 2\nVB b 0 0.75 ac 1\nQ1 c b 0 QV area=2 m=3\n"
                                 ".model QV NPN(level=9" + extra + ")\n.ac dec 1 1meg 1meg\n.end\n";
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        ComplexRawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        return std::pair{plot.Column(L"I(vb)")->front(), plot.Column(L"I(vc)")->front()};
    };
    const auto [b0, c0] = currents("");
    const auto [b1, c1] = currents(" cbeo=1p cbco=2p");
    const double w = 2 * std::numbers::pi * 1e6;
    EXPECT_NEAR((b0 - b1).imag(), w * 3e-12 * 6, 1e-9 * w * 18e-12);
    EXPECT_NEAR((c1 - c0).imag(), w * 2e-12 * 6, 1e-9 * w * 12e-12);
    EXPECT_NEAR((b0 - b1).real(), 0, 1e-15);
}

} // namespace
