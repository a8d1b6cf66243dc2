// The analog functions of the A element: the amplifier's default open-loop
// response (gain 3e4 per volt into the tanh, +-10 V behind 1 Ohm and the
// 0.0477 F output capacitance that puts its gain-bandwidth at 1 MHz, whatever potential
// its common terminal sits at), the
// OTA's small-signal transconductance through .ac for its transfers and
// control modes, its noise sources through .noise, and the varistor's
// control-set clamp voltage.
#include "tests/run/special_function_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex::test_support;

namespace {

// A fixed input into the open-loop amplifier: the output charges its
// capacitance towards 10*tanh(3e4*vin) through 1 Ohm (with the 1 MOhm load);
// V(out) measured from `common`.
void ExpectAmpChargingCurve(const RawPlot& plot, double vin, double common) {
    const double load = 1e6 / (1e6 + 1);
    const double tau = 3e5 / (2 * M_PI * 1e6) * load;
    const double final = 10 * std::tanh(3e4 * vin) * load;
    for (const double t : {0.01, 0.03, 0.05})
        EXPECT_NEAR(plot.At(L"V(out)", t) - common, final * (1 - std::exp(-t / tau)), 2e-4 * std::fabs(final))
            << vin << " at " << t;
}

TEST_F(SpecialFunctionRun, AmpChargesItsOutputCapacitanceTowardsTheTanhLevel) {
    for (const double vin : {10e-6, -1e-3}) {
        RunAndRead("amp\nv1 in 0 " + std::to_string(vin) +
                   "\na1 0 in 0 0 0 0 out 0 amp\nr1 out 0 1meg\n"
                   ".options plotwinsize=0 numdgt=7 reltol=1e-6\n.tran 0.1m 50m 0 0.1m\n.end\n");
        ExpectAmpChargingCurve(plot, vin, 0);
    }
}

// The amplifier's input is the difference of its inputs: the same amplifier with its common
// terminal, its inputs and its load all 1 V above ground follows the same curve above that
// 1 V (with the common terminal's potential added to its input it ran towards its upper rail).
TEST_F(SpecialFunctionRun, AmpInputIsTheDifferenceWhateverTheCommonTerminalSits) {
    const double vin = 10e-6;
    RunAndRead("amp above ground\nvcom com 0 1\nv1 in com " + std::to_string(vin) +
               "\na1 com in com com com com out com amp\nr1 out com 1meg\n"
               ".options plotwinsize=0 numdgt=7 reltol=1e-6\n.tran 0.1m 50m 0 0.1m\n.end\n");
    ExpectAmpChargingCurve(plot, vin, 1);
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

// The OTA's input-referred noise behind 1 kOhm (noiseless, so only the OTA's
// sources count): the input sees en and 1 kOhm times in and incm, each with
// its flicker corner, so inoise^2 = en^2 (1 + 1k/f) + (1k in)^2 (1 + 100/f) +
// (1k incm)^2; the en entry at the output is en times the gain.
TEST_F(SpecialFunctionRun, OtaNoiseSourcesReferToItsInput) {
    struct Case {
        const char* sources;
        double en, in, incm;
    };
    for (const Case& c : {Case{"en=10n enk=1k in=2p ink=100 incm=3p", 10e-9, 2e-12, 3e-12},
                          Case{"en=10n*sqrt(v(bias)) enk=1k", 20e-9, 0, 0},
                          Case{"en=10n*sqrt(1+1k/freq)", 10e-9, 0, 0}}) {
        RunAndRead(std::string("ota noise\nv1 src 0 0 ac 1\nrs src in 1k noiseless\nvb bias 0 4\n"
                               "a1 0 in 0 0 0 0 out 0 ota vlow=-2 ") +
                   c.sources + "\nr1 out 0 1k noiseless\n.options numdgt=7\n.noise v(out) v1 dec 1 10 10k\n.end\n");
        const double gain = 1e3 / (1e-3 + 1e-12) / 1e3;
        ASSERT_EQ(plot.Points(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            const double f = plot.columns[0][k];
            const double en2 = c.en * c.en * (1 + 1e3 / f), in2 = 1e6 * c.in * c.in * (1 + 100 / f);
            const double cm2 = 1e6 * c.incm * c.incm;
            EXPECT_NEAR(Trace(L"V(gain)")[k], gain, 1e-9 * gain);
            EXPECT_NEAR(Trace(L"V(a1.en)")[k], std::sqrt(en2) * gain, 1e-9 * std::sqrt(en2) * gain) << f;
            EXPECT_NEAR(Trace(L"V(a1.in)")[k], std::sqrt(in2) * gain, 1e-9 * std::sqrt(in2) * gain + 1e-30) << f;
            EXPECT_NEAR(Trace(L"V(a1.icm)")[k], std::sqrt(cm2) * gain, 1e-9 * std::sqrt(cm2) * gain + 1e-30) << f;
            const double total = std::sqrt(en2 + in2 + cm2);
            EXPECT_NEAR(Trace(L"V(a1)")[k], total * gain, 1e-9 * total * gain) << f;
            EXPECT_NEAR(Trace(L"V(inoise)")[k], total, 1e-9 * total) << f;
        }
    }
}

// A node that only the A element's expression reads is not dangling: with the
// removal of dangling devices on, the resistor that holds the bias node at 4 V
// stays, and en reads the node's voltage as before.
TEST_F(SpecialFunctionRun, ANodeOnlyItsExpressionReadsStays) {
    RunAndRead("ota noise\nv1 src 0 0 ac 1\nrs src in 1k noiseless\nvb bsrc 0 4\nrb bias bsrc 1k\n"
               "a1 0 in 0 0 0 0 out 0 ota vlow=-2 en=10n*sqrt(v(bias)) enk=1k\nr1 out 0 1k noiseless\n"
               ".options numdgt=7 topologycheck=2\n.noise v(out) v1 dec 1 10 10k\n.end\n");
    EXPECT_EQ(LogText().find(L"optimized out"), std::wstring::npos) << LogText();
    const double gain = 1e3 / (1e-3 + 1e-12) / 1e3;
    ASSERT_EQ(plot.Points(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const double f = plot.columns[0][k];
        const double en = 20e-9 * std::sqrt(1 + 1e3 / f);
        EXPECT_NEAR(Trace(L"V(a1.en)")[k], en * gain, 1e-9 * en * gain) << f;
    }
}

// An OTA without noise sources adds no noise outputs.
TEST_F(SpecialFunctionRun, OtaWithoutNoiseSourcesAddsNoOutputs) {
    RunAndRead("ota noise\nv1 in 0 0 ac 1\na1 0 in 0 0 0 0 out 0 ota vlow=-2\nr1 out 0 1k\n"
               ".noise v(out) v1 dec 1 10 100\n.end\n");
    EXPECT_EQ(plot.Column(L"V(a1)"), nullptr);
    EXPECT_NE(plot.Column(L"V(r1)"), nullptr);
}

// A varistor's clamp voltage is g times its control voltage: a 10 V source
// behind 1 kOhm is held at +-g*vd (1 Ohm clamp), and left alone below it.
// A control voltage below vt makes both clamp voltages 0: the output is held
// at the common terminal through the clamp.
TEST_F(SpecialFunctionRun, VaristorClampsAtItsControlSetVoltage) {
    struct Case {
        double vd, source;
        const char* extra;
        double expected;
    };
    for (const Case& c : {Case{2, 10, "", 2 + (10 - 2.0) / 1001}, Case{2, -10, "", -2 - (10 - 2.0) / 1001},
                          Case{20, 10, "", 10.0}, Case{2, 10, " vt=3", 10.0 / 1001},
                          Case{4, 10, " vt=3", 4 + (10 - 4.0) / 1001}}) {
        RunAndRead("varistor\nvd c 0 " + std::to_string(c.vd) + "\nvs s 0 " + std::to_string(c.source) +
                   "\nrs s out 1k\na1 0 c 0 0 0 0 out 0 varistor" + c.extra +
                   "\n.options numdgt=7\n.op\n.end\n");
        EXPECT_NEAR(Trace(L"V(out)").at(0), c.expected, 1e-6) << c.vd << " " << c.source << c.extra;
    }
}

} // namespace
