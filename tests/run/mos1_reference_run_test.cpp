// The level-1 MOSFET run end to end against reference numbers of ngspice (run
// as a black box by tests/run/data/mos1_reference/make_reference.py, which keeps
// its results in reference.txt beside the decks): a symmetric CMOS inverter's
// transfer curve, a common-source stage with series resistances, body effect,
// lambda and junction leakage (and its p-channel mirror), the stage's
// small-signal response with overlap and junction capacitances, and the period
// of an eleven-stage ring oscillator.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Operating points, sweeps and the AC response agree to 1e-6 relative (the
// decks ask both programs for tight tolerances); below 1 pA or 1 nV a value is
// compared absolutely.
constexpr RealTolerance kTightNanovoltFloor{1e-6, 1e-12, 1e-9};
// The ring oscillators take their own time steps (at most 5 ps in both); the
// periods agree to 3.1e-5.
constexpr double kPeriodRel = 1e-4;

template <class T> using Mos1ReferenceRun = FolderReferenceRun<T, "mos1_reference">;
TYPED_TEST_SUITE(Mos1ReferenceRun, ReferenceNumberTypes);

// The input swept from 0 to 5 V: the curve falls from the supply to ground,
// never rises, passes through 2.5 V at the symmetric point and follows ngspice.
TYPED_TEST(Mos1ReferenceRun, InverterTransferCurve) {
    RawPlot plot;
    this->CompareReal(this->Data(), "inverter_dc", {L"V(out)", L"I(vdd)"}, kTightNanovoltFloor, &plot);
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->size(), 101u);
    EXPECT_NEAR(out->front(), 5.0, 1e-6);
    EXPECT_NEAR(out->back(), 0.0, 1e-6);
    EXPECT_NEAR((*out)[50], 2.5, 1e-9);
    for (std::size_t k = 1; k < out->size(); ++k)
        EXPECT_LE((*out)[k], (*out)[k - 1] + 1e-12) << "at " << plot.columns[0][k];
}

// The gate, drain and source of the degenerated stage, the supply current and
// the bulk supply's current (the reverse-biased junctions' leakage).
TYPED_TEST(Mos1ReferenceRun, OperatingPointOfTheCommonSourceStage) {
    RawPlot plot;
    this->CompareReal(this->Data(), "op_common_source", {L"V(g)", L"V(d)", L"V(s)", L"I(vdd)", L"I(vbb)"},
                      kTightNanovoltFloor, &plot);
}

TYPED_TEST(Mos1ReferenceRun, PChannelMirrorOfTheStage) {
    RawPlot plot;
    this->CompareReal(this->Data(), "op_pmos", {L"V(g)", L"V(d)", L"V(s)", L"I(vdd)", L"I(vbb)"},
                      kTightNanovoltFloor, &plot);
}

// The drain, source and gate of the stage driven through 10 kOhm and the input
// current, from 1 kHz to 10 GHz: gain, the Miller pole of the gate-drain
// overlap, the junction capacitances' roll-off.
TYPED_TEST(Mos1ReferenceRun, SmallSignalResponseOfTheStage) {
    this->CompareComplex(this->Data(), "ac_common_source", {L"V(d)", L"V(s)", L"V(g)", L"I(vin)"},
                         kTightNanovoltFloor.relative);
}

// Eleven stages started from one low node: the period after the start-up.
TYPED_TEST(Mos1ReferenceRun, RingOscillatorPeriod) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(this->Data(), "ring_oscillator", plot));
    ExpectPeriodMatches(this->Data(), "ring_oscillator", plot, L"V(n0)", 2.5, kPeriodRel);
    const std::vector<double>* v = plot.Column(L"V(n0)");
    ASSERT_NE(v, nullptr);
    // The swing is rail to rail.
    double lo = 1e9, hi = -1e9;
    for (std::size_t k = v->size() / 2; k < v->size(); ++k)
        lo = std::min(lo, (*v)[k]), hi = std::max(hi, (*v)[k]);
    EXPECT_LT(lo, 0.1);
    EXPECT_GT(hi, 4.9);
}

} // namespace
