// The BSIM3 model run end to end against reference numbers of ngspice's BSIM3
// 3.3.0 (run as a black box by tests/run/data/bsim3_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks), on model cards
// of a 0.35 um and a 0.18 um process written for these decks: output and
// transfer curves of n and p devices through both length bins and of the
// mobility models 2 and 3, junction currents and capacitances at temperature,
// the small-signal response of common-source stages (the charge models 3 and
// 2, and 0 and 1 with each partition), their output noise (the noise models 1
// to 4) and the period of a 21-stage ring oscillator.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Curves and the AC response agree to 1e-6 (AC 1e-5) relative; below 1 pA a
// current, below 1 nV a voltage is compared absolutely.
constexpr RealTolerance kBsim3Curves{1e-6, 1e-12, 1e-9};
constexpr double kBsim3AcRel = 1e-5;
constexpr double kBsim3NoiseRel = 1e-5;
// The ring oscillator's period agrees to 3.1e-8 (both programs take steps of at most 10 ps).
constexpr double kBsim3PeriodRel = 1e-7;

template <class T> using Bsim3ReferenceRun = FolderReferenceRun<T, "bsim3_reference">;
TYPED_TEST_SUITE(Bsim3ReferenceRun, ReferenceNumberTypes);

// The drain currents (n devices into vd, p devices through the mirroring
// source) and the bulk currents of four lengths per process, summed per kind.
TYPED_TEST(Bsim3ReferenceRun, OutputAndTransferCurvesThroughTheBins) {
    for (const char* deck : {"output_035", "transfer_035", "output_018", "transfer_018"}) {
        SCOPED_TRACE(deck);
        this->CompareReal(this->Data(), deck, {L"I(vd)", L"I(edp)", L"I(vb)", L"I(vbp)"}, kBsim3Curves);
    }
}

// The mobility models 2 and 3 (the curves above use 1), n and mirrored p.
TYPED_TEST(Bsim3ReferenceRun, TransferCurvesOfTheMobilityModelsTwoAndThree) {
    this->CompareReal(this->Data(), "mobility_035", {L"I(vm2)", L"I(vm3)", L"I(vmp2)", L"I(vmp3)"},
                      kBsim3Curves);
}

// Forward-biased junctions swept over temperature, one past its ijth limit.
TYPED_TEST(Bsim3ReferenceRun, JunctionCurrentsOverTemperature) {
    this->CompareReal(this->Data(), "junctions_temp", {L"I(vb1)", L"I(vb2)"}, kBsim3Curves);
}

TYPED_TEST(Bsim3ReferenceRun, SmallSignalResponseOfTheStages) {
    this->CompareComplex(this->Data(), "ac_stages",
                         {L"V(d)", L"V(dp)", L"V(d18)", L"V(dp18)", L"I(vin)", L"I(vin18)"}, kBsim3AcRel);
}

// Reverse-biased junctions at 85 C with the temperature coefficients of their
// capacitances and potentials (one perimeter shorter than the width).
TYPED_TEST(Bsim3ReferenceRun, JunctionCapacitancesAtTemperature) {
    this->CompareComplex(this->Data(), "junction_caps_85", {L"I(vb1)", L"I(vb2)"}, kBsim3AcRel);
}

// The charge models 0 and 1 with each partition: the gate currents of a
// saturated and a triode n device and of a p stage carry their capacitances.
TYPED_TEST(Bsim3ReferenceRun, GateCurrentsOfTheChargeModelsZeroAndOne) {
    this->CompareComplex(this->Data(), "ac_capmods",
                         {L"I(vin1)", L"I(vin2)", L"I(vin3)", L"I(vin4)", L"I(vin5)", L"I(vin6)", L"I(vt1)",
                          L"I(vt2)", L"I(vt3)", L"I(vt4)", L"I(vt5)", L"I(vt6)", L"I(vp1)", L"I(vp2)",
                          L"I(vp3)", L"I(vp4)", L"I(vp5)", L"I(vp6)"},
                         kBsim3AcRel);
}

TYPED_TEST(Bsim3ReferenceRun, OutputNoiseOfTheStages) {
    this->CompareRelative(this->Data(), "noise_stage", "onoise", L"V(onoise)", kBsim3NoiseRel);
}

// The other two combinations of the thermal and flicker forms (noimod 3 and 4).
TYPED_TEST(Bsim3ReferenceRun, OutputNoiseOfTheNoiseModelsThreeAndFour) {
    this->CompareRelative(this->Data(), "noise_stage_34", "onoise", L"V(onoise)", kBsim3NoiseRel);
}

TYPED_TEST(Bsim3ReferenceRun, RingOscillatorPeriod) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(this->Data(), "ring_oscillator", plot));
    ExpectPeriodMatches(this->Data(), "ring_oscillator", plot, L"V(n0)", 1.65, kBsim3PeriodRel);
}

} // namespace
