// The B3SOI model run end to end against reference numbers of ngspice's SOI
// model (run as a black box by tests/run/data/b3soi_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks and says where the
// two versions' equations coincide), on model cards of a 0.35 um thin-film
// process written for these decks: output curves of body-tied n and p devices,
// of a floating body through its kink and of fully depleted films,
// self-heating, the source and drain plates' capacitance against the substrate over its voltage,
// the small-signal response (both charge models, and through a gate electrode's
// resistance to a mid gate) and output noise of a common-source stage and the period of a ring
// oscillator, also with such gates.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Measured: body-tied curves agree to 5.2e-8 relative; the floating body to
// 2.3e-4 (at 0.3-0.4 V of body bias, where the two versions' body-bias clamps
// begin to part); self-heating to 4.2e-5; the fully depleted film to 1.3e-3
// (the later version's body potential); the stage's response to 8.7e-10, its
// output noise to 7e-7; the ring's period to 1.6e-5 (ngspice's own time steps), 1.9e-5 with mid gates; the
// stage behind the electrode resistance to a mid gate to 7.6e-6 (the two versions' gate charge resistance,
// which the deck makes a few millionths of the electrode's and which is all that still differs). Below 1 pA a
// current is compared absolutely.
constexpr RealTolerance kSoiTied{1e-7, 1e-12, 1e-9};
constexpr RealTolerance kSoiFloating{3e-4, 1e-12, 1e-9};
constexpr RealTolerance kSoiHeating{5e-5, 1e-12, 1e-9};
constexpr RealTolerance kSoiFullyDepleted{1.5e-3, 1e-12, 1e-9};
constexpr double kSoiAcRel = 1e-8;
constexpr double kSoiPlateRel = 1e-8;
constexpr double kSoiMidGateRel = 1e-5;
constexpr double kSoiNoiseRel = 2e-6;
constexpr double kSoiPeriodRel = 3e-5;

template <class T> using B3soiReferenceRun = FolderReferenceRun<T, "b3soi_reference">;
TYPED_TEST_SUITE(B3soiReferenceRun, ReferenceNumberTypes);

TYPED_TEST(B3soiReferenceRun, OutputCurves) {
    this->CompareReal(this->Data(), "tied_output", {L"I(vd)", L"I(vp)", L"I(edp)", L"I(vpp)"}, kSoiTied);
    this->CompareReal(this->Data(), "floating_output", {L"I(vd)"}, kSoiFloating);
    this->CompareReal(this->Data(), "self_heating", {L"I(vd)", L"I(vp)"}, kSoiHeating);
    this->CompareReal(this->Data(), "fully_depleted", {L"I(vd)", L"I(ed2)"}, kSoiFullyDepleted);
}

TYPED_TEST(B3soiReferenceRun, SmallSignalResponseOfTheStage) {
    this->CompareComplex(this->Data(), "ac_stage", {L"V(d)"}, kSoiAcRel);
    this->CompareComplex(this->Data(), "ac_stage_capmod3", {L"V(d)"}, kSoiAcRel);
    this->CompareComplex(this->Data(), "ac_stage_midgate", {L"V(d)"}, kSoiMidGateRel);
}

// The source and drain plates' capacitance against the substrate over the
// plate's voltage, across its four regions and both orientations of the
// substrate's doping (n channel on p and on n substrate, p channel on p): the
// oxide's capacitance where the substrate accumulates, the minimum where it is
// depleted, the two parabolas between. Measured: to 1e-9 relative.
TYPED_TEST(B3soiReferenceRun, SubstratePlateCapacitanceOverItsVoltage) {
    ComplexRawPlot plot;
    ASSERT_TRUE(this->RunAcDeck(this->Data(), "substrate_plates", plot));
    for (int k = 1; k <= 19; ++k) {
        const std::wstring trace = L"I(ve" + std::to_wstring(k) + L")";
        ExpectComplexMatches(this->Data(), "substrate_plates", plot, {trace}, kSoiPlateRel);
    }
}

TYPED_TEST(B3soiReferenceRun, OutputNoiseOfTheStage) {
    this->CompareRelative(this->Data(), "noise_stage", "onoise", L"V(onoise)", kSoiNoiseRel);
}

TYPED_TEST(B3soiReferenceRun, RingOscillatorPeriod) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(this->Data(), "ring_oscillator", plot));
    ExpectPeriodMatches(this->Data(), "ring_oscillator", plot, L"V(a)", 1.0, kSoiPeriodRel);
    ASSERT_TRUE(this->RunDeck(this->Data(), "ring_oscillator_midgate", plot));
    ExpectPeriodMatches(this->Data(), "ring_oscillator_midgate", plot, L"V(a)", 1.0, kSoiPeriodRel);
}

} // namespace
