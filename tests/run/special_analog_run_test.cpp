// The analog functions of the A element: the amplifier's default open-loop
// response (gain 3e4 per volt into the tanh, +-10 V behind 1 Ohm and the
// 0.0477 F output capacitance that puts its gain-bandwidth at 1 MHz), the
// OTA's small-signal transconductance through .ac for its transfers and
// control modes, and the varistor's control-set clamp voltage.
#include "tests/run/special_function_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex::test_support;

namespace {

// A fixed input into the open-loop amplifier: the output charges its
// capacitance towards 10*tanh(3e4*vin) through 1 Ohm (with the 1 MOhm load).
TEST_F(SpecialFunctionRun, AmpChargesItsOutputCapacitanceTowardsTheTanhLevel) {
    for (const double vin : {10e-6, -1e-3}) {
        RunAndRead("amp\nv1 in 0 " + std::to_string(vin) +
                   "\na1 0 in 0 0 0 0 out 0 amp\nr1 out 0 1meg\n"
                   ".options plotwinsize=0 numdgt=7 reltol=1e-6\n.tran 0.1m 50m 0 0.1m\n.end\n");
        const double load = 1e6 / (1e6 + 1);
        const double tau = 3e5 / (2 * M_PI * 1e6) * load;
        const double final = 10 * std::tanh(3e4 * vin) * load;
        for (const double t : {0.01, 0.03, 0.05})
            EXPECT_NEAR(plot.At(L"V(out)", t), final * (1 - std::exp(-t / tau)), 2e-4 * std::fabs(final))
                << vin << " at " << t;
    }
}

struct OtaCase {
    const char* sources; // extra sources (control input on c, d)
    const char* nodes;   // terminals 3 and 4
    const char* params;
    double gain; // V(out)/V(in) into 1 kOhm
};

class OtaAcRun : public SpecialFunctionRun, public ::testing::WithParamInterface<OtaCase> {};

// The default OTA has 1 S at zero input (1e-5 A over a gain of 1e5 per volt);
// a control voltage multiplies it, a reciprocal control divides by it, the
// linear transfer gives g times the control, a mux select below 0.5 and a
// powered-down output give nothing.
TEST_P(OtaAcRun, SmallSignalGainIsItsTransconductanceIntoTheLoad) {
    const OtaCase& c = GetParam();
    ASSERT_EQ(RunText(std::string("ota\nv1 in 0 0 ac 1\n") + c.sources + "a1 0 in " + c.nodes +
                      " 0 0 out 0 ota vlow=-2 " + c.params +
                      "\nr1 out 0 1k\n.options numdgt=7\n.ac dec 1 1 10\n.end\n"),
              0)
        << common.errorText;
    ComplexRawPlot ac;
    std::string error;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, &error)) << error;
    const std::vector<std::complex<double>>* out = ac.Column(L"V(out)");
    ASSERT_NE(out, nullptr);
    const double load = 1 / (1e-3 + 1e-12); // 1 kOhm beside rout = 1/gmin
    for (const std::complex<double>& v : *out)
        EXPECT_NEAR(std::abs(v), c.gain * load / 1e3, 1e-6 * load) << c.params;
}

INSTANTIATE_TEST_SUITE_P(Transfers, OtaAcRun,
                         ::testing::Values(OtaCase{"", "0 0", "", 1000}, OtaCase{"vc c 0 0.5\n", "c 0", "", 500},
                                           OtaCase{"vc c 0 2\n", "c 0", "reciprocal=1", 500},
                                           OtaCase{"vc c 0 3\n", "c 0", "linear g=0.002", 6},
                                           OtaCase{"vc c 0 0.4\n", "c 0", "rmux=1k", 0},
                                           OtaCase{"", "0 0", "powerup=0", 0}));

// An OTA's noise sources are read but not evaluated: a noise analysis that would
// need them stops with a message naming the element instead of leaving them out.
TEST_F(SpecialFunctionRun, OtaNoiseSourcesStopANoiseAnalysis) {
    const std::string deck = "ota noise\nv1 in 0 0 ac 1\na1 0 in 0 0 0 0 out 0 ota vlow=-2 en=1n\nr1 out 0 1k\n"
                             ".noise v(out) v1 dec 1 1 10\n.end\n";
    EXPECT_NE(RunText(deck), 0);
    EXPECT_NE(common.errorText.find(L"a1: the noise sources of an OTA are not available yet"), std::wstring::npos)
        << std::string(common.errorText.begin(), common.errorText.end());
}

// A varistor's clamp voltage is g times its control voltage: a 10 V source
// behind 1 kOhm is held at +-g*vd (1 Ohm clamp), and left alone below it.
TEST_F(SpecialFunctionRun, VaristorClampsAtItsControlSetVoltage) {
    struct Case {
        double vd, source, expected;
    };
    for (const Case& c : {Case{2, 10, 2 + (10 - 2.0) / 1001}, Case{2, -10, -2 - (10 - 2.0) / 1001},
                          Case{20, 10, 10.0}}) {
        RunAndRead("varistor\nvd c 0 " + std::to_string(c.vd) + "\nvs s 0 " + std::to_string(c.source) +
                   "\nrs s out 1k\na1 0 c 0 0 0 0 out 0 varistor\n.options numdgt=7\n.op\n.end\n");
        EXPECT_NEAR(Trace(L"V(out)").at(0), c.expected, 1e-6) << c.vd << " " << c.source;
    }
}

} // namespace
