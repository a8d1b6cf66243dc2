// Bipolar transistor decks end to end in the small-signal analyses: the common
// emitter stage's flat AC gain and its noise outputs against hand values from
// the operating point, and a transistor with a parasitic substrate PNP whose
// substrate current follows the reduced transport model and whose terminal
// currents balance in DC and AC.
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
#include <fstream>
#include <iterator>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using cplx = std::complex<double>;

namespace {

class BjtAcRun : public DeckRunFixture {
protected:
};

const std::string kStage = "common emitter\n"
                           ".options numdgt=7\n"
                           "VCC vcc 0 5\n"
                           "VB b 0 0.7 AC 1\n"
                           "RC vcc c 1k\n"
                           "Q1 c b 0 QN\n"
                           ".model QN NPN(is=1e-16 bf=100)\n";

// Collector current and transconductance at vbe = 0.7 V (the collector junction
// reversed by several volts: its current is -is, its conductance nil).
constexpr double kIs = 1e-16;
const double kIc = kIs * std::expm1(0.7 / kVt) + 2 * kIs;
const double kGm = kIs * std::exp(0.7 / kVt) / kVt;

// The gain is -gm RC, less the gmin conductances across the collector junction.
TEST_F(BjtAcRun, CommonEmitterGainIsMinusGmRc) {
    ComplexRawPlot plot;
    RunAndReadInto(kStage + ".ac dec 1 1 1meg\n.end\n", plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<cplx>* vc = plot.Column(L"V(c)");
    ASSERT_NE(vc, nullptr);
    const double want = -(kGm - kGmin) * 1e3 / (1 + kGmin * 1e3);
    EXPECT_NEAR(want, -2.192, 2e-3);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR((*vc)[k].real(), want, 1e-6 * std::fabs(want)) << plot.scale[k];
        EXPECT_NEAR((*vc)[k].imag(), 0, 1e-12) << plot.scale[k];
    }
}

// Outputs in order; the collector shot noise 2 q Ic (with the saturation term
// 2 is and the gmin noise, both far below) seen through RC; no resistances and
// no flicker coefficient leave .rc .rb .re and .fib at 0.
TEST_F(BjtAcRun, CommonEmitterNoiseOutputs) {
    RawPlot plot;
    RunAndReadInto(kStage + ".noise v(c) VB dec 1 10 1k\n.end\n", plot);
    ASSERT_FALSE(HasFatalFailure());
    const auto at = [&](std::wstring_view n) { return std::find(plot.names.begin(), plot.names.end(), n); };
    const auto first = at(L"V(q1.rc)");
    ASSERT_NE(first, plot.names.end());
    const wchar_t* order[] = {L"V(q1.rc)", L"V(q1.rb)", L"V(q1.re)", L"V(q1.sic)", L"V(q1.sib)", L"V(q1.fib)", L"V(q1)"};
    for (std::size_t k = 0; k < std::size(order); ++k) EXPECT_EQ(at(order[k]), first + static_cast<long>(k)) << k;
    EXPECT_EQ(at(L"V(q1.sub)"), plot.names.end());

    const double gain = (kGm - kGmin) * 1e3 / (1 + kGmin * 1e3);
    const double out = 1e3 / (1 + kGmin * 1e3); // transfer of a current at C to V(c)
    const double sic = std::sqrt(2 * kCharge * (kIc + 2 * kIs) + 4 * 1.3806503e-23 * 300.15 * kGmin) * out;
    EXPECT_NEAR(sic, 4.26e-9, 0.01e-9);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR((*plot.Column(L"V(q1.sic)"))[k], sic, 1e-6 * sic);
        EXPECT_EQ((*plot.Column(L"V(q1.rc)"))[k], 0);
        EXPECT_EQ((*plot.Column(L"V(q1.rb)"))[k], 0);
        EXPECT_EQ((*plot.Column(L"V(q1.re)"))[k], 0);
        EXPECT_EQ((*plot.Column(L"V(q1.fib)"))[k], 0);
        EXPECT_EQ((*plot.Column(L"V(gain)"))[k] > 0, true);
        EXPECT_NEAR((*plot.Column(L"V(gain)"))[k], gain, 1e-6 * gain);
    }
}

// A saturated NPN (base 0.8 V, 10k load) turns on its parasitic PNP (emitter at
// the base, base at the collector, collector at the substrate): the substrate
// source carries the PNP's collector current, the transistor's four terminal
// currents balance in DC and in AC, and ".sub" joins the noise outputs.
const std::string kParasitic = "parasitic pnp\n"
                               ".options numdgt=7\n"
                               "vcc vcc 0 5\n"
                               "vb b 0 0.8 ac 1\n"
                               "rc vcc c2 10k\n"
                               "vm c2 c 0\n"
                               "ve e 0 0\n"
                               "vs sub 0 0\n"
                               "q1 c b e sub qp\n"
                               ".model qp npn(is=1e-16 bf=100 p_is=1e-15 p_bf=20)\n";

TEST_F(BjtAcRun, ParasiticPnpCarriesTheSubstrateCurrent) {
    RawPlot plot;
    RunAndReadInto(kParasitic + ".op\n.end\n", plot);
    ASSERT_FALSE(HasFatalFailure());
    const double vc = (*plot.Column(L"V(c)"))[0];
    const double is = (*plot.Column(L"I(vs)"))[0];
    const double ic = (*plot.Column(L"I(vm)"))[0];
    const double ib = -(*plot.Column(L"I(vb)"))[0];
    const double ie = -(*plot.Column(L"I(ve)"))[0];
    ASSERT_LT(vc, 0.3);
    // PNP polarity: emitter-base 0.8 - V(c), collector-base -V(c).
    const double cbe = 1e-15 * std::expm1((0.8 - vc) / kVt), cbc = 1e-15 * std::expm1(-vc / kVt);
    const double pnpCollector = cbe - 2 * cbc;
    EXPECT_GT(is, 1e-6);
    EXPECT_NEAR(is, pnpCollector + kGmin * vc, 1e-4 * is);
    // The raw file holds 7 significant digits.
    EXPECT_NEAR(ic + ib - is + ie, 0, 1e-6 * (std::fabs(ic) + std::fabs(ib) + std::fabs(ie)));
}

TEST_F(BjtAcRun, ParasiticPnpBalancesInAcAndAddsSubstrateNoise) {
    ComplexRawPlot plot;
    RunAndReadInto(kParasitic + ".ac dec 1 1k 100meg\n.end\n", plot);
    ASSERT_FALSE(HasFatalFailure());
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const cplx ic = (*plot.Column(L"I(vm)"))[k], ib = -(*plot.Column(L"I(vb)"))[k];
        const cplx is = -(*plot.Column(L"I(vs)"))[k], ie = -(*plot.Column(L"I(ve)"))[k];
        EXPECT_GT(std::abs(is), 1e-6);
        EXPECT_NEAR(std::abs(ic + ib + is + ie), 0, 1e-9 * std::abs(ib)) << plot.scale[k];
    }
    RawPlot noise;
    RunAndReadInto(kParasitic + ".noise v(c) vb dec 1 10 100\n.end\n", noise);
    ASSERT_FALSE(HasFatalFailure());
    const auto at = [&](std::wstring_view n) { return std::find(noise.names.begin(), noise.names.end(), n); };
    ASSERT_NE(at(L"V(q1.sub)"), noise.names.end());
    EXPECT_EQ(at(L"V(q1.fib)") + 1, at(L"V(q1.sub)"));
    EXPECT_EQ(at(L"V(q1.sub)") + 1, at(L"V(q1)"));
    EXPECT_GT((*noise.Column(L"V(q1.sub)"))[0], 0);
}

} // namespace

namespace {

// The point data of a binary waveform file: every byte after the header.
std::string PointData(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker("B\0i\0n\0a\0r\0y\0:\0\n\0", 16);
    const std::size_t at = bytes.find(marker);
    return at == std::string::npos ? std::string() : bytes.substr(at + marker.size());
}

} // namespace

// Within a sweep the transistors, capacitors and resistors keep the real parts
// of their stamps from an earlier point. A behavioural source that loads first
// (and adds nothing to the matrix) makes every point a full load: the two files
// agree to the bit, with and without what lets the real parts be kept.
TEST_F(BjtAcRun, KeptRealPartsGiveTheBitsOfFullLoads) {
    const struct {
        const char* model;
        const char* load;
    } cases[] = {
        {"is=1e-16 bf=120 vaf=60 ikf=20m ise=5e-15 ne=1.6 br=3 rb=100 rc=15 re=2 cje=1p cjc=0.6p tf=0.2n",
         "cl o2 0 1n rpar=1meg cpar=2p"},
        {"is=1e-16 bf=120 rb=100 rc=15 cje=1p cjc=0.6p xcjc=0.5 cjs=0.3p rco=50 qco=1e-12 vo=5", "cl o2 0 1n"},
        // Excess phase, and a capacitor with a series resistance: full loads anyway.
        {"is=1e-16 bf=120 rb=100 cje=1p cjc=0.6p tf=0.2n ptf=30", "cl o2 0 1n rser=10"},
    };
    for (const auto& c : cases) {
        const std::string model = c.model;
        std::string deck = "stages\n.options numdgt=7\nvcc vcc 0 10\nvin o0 0 dc 0 ac 1\n";
        deck += ".model qa npn(" + model + ")\n" + c.load + "\n";
        for (int k = 1; k <= 2; ++k) {
            const std::string n = std::to_string(k), p = std::to_string(k - 1);
            deck += "cc" + n + " o" + p + " b" + n + " 1u\nra" + n + " vcc b" + n + " 47k\nrb" + n + " b" + n +
                    " 0 10k\nrc" + n + " vcc o" + n + " 1.2k\nre" + n + " e" + n + " 0 1k\nq" + n + " o" + n +
                    " b" + n + " e" + n + " s" + n + " qa\nrs" + n + " s" + n + " 0 100\n";
        }
        const std::string end = ".save V(o2) V(b1) V(e1) V(s1) Ic(q1)\n.ac dec 5 10 1g\n.end\n";
        ASSERT_EQ(RunText(deck + end), 0) << common.errorText;
        const std::string kept = PointData(RawPath());
        ASSERT_EQ(RunText(deck + "b0 o1 0 i=0\n" + end), 0) << common.errorText;
        const std::string full = PointData(RawPath());
        ASSERT_FALSE(kept.empty()) << model;
        EXPECT_TRUE(kept == full) << model;
    }
}
