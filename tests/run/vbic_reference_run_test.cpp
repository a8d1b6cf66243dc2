// The VBIC transistor run end to end against reference numbers of ngspice (its
// level 4, run as a black box by tests/run/data/vbic_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks), on one model card
// that sets nearly every parameter: the Gummel plot, the output characteristic
// through saturation, quasi-saturation and weak avalanche, an NPN stage with its
// PNP mirror, the common-emitter y-parameters from 100 kHz to 100 GHz (with the
// transition frequency they give), and the output noise of a stage. The reference has no overlap capacitances (cbeo, cbco) and
// places the parasitic base resistance's noise elsewhere: the decks leave the
// first out and make the second negligible.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The model's thermal voltage uses its own physical constants, 6.5e-7 apart from
// the circuit's; exponential currents move by a few 1e-5 with it.
constexpr RealTolerance kVbicDc{5e-5, 1e-13, 1e-9};
// Reverse currents from picoamperes up.
constexpr RealTolerance kVbicReverseDc{5e-5, 1e-15, 1e-9};
constexpr double kVbicAcRel = 1e-6;
// Noise densities agree within 1e-6 to 100 MHz, 6e-5 at 10 GHz.
constexpr double kVbicNoiseRel = 1e-4;
template <class T> using VbicReferenceRun = FolderReferenceRun<T, "vbic_reference">;
TYPED_TEST_SUITE(VbicReferenceRun, ReferenceNumberTypes);

// Base and collector currents from 0.3 to 1 V at Vce = 1 V, and the substrate current.
TYPED_TEST(VbicReferenceRun, GummelPlot) {
    this->CompareReal(this->Data(), "gummel", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kVbicDc);
}

TYPED_TEST(VbicReferenceRun, OutputCharacteristic) {
    this->CompareReal(this->Data(), "output", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kVbicDc);
}

TYPED_TEST(VbicReferenceRun, NpnStageAndItsPnpMirror) {
    this->CompareReal(this->Data(), "op_mirror",
                      {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)", L"I(vs)", L"V(pb)", L"V(pc)", L"V(pe)", L"I(vee)",
                       L"I(vps)"},
                      kVbicDc);
}

// -I(vb), -I(vc) are y11, y21 of the first transistor; -I(vb2), -I(vc2) y12, y22 of the second.
TYPED_TEST(VbicReferenceRun, CommonEmitterYParameters) {
    ComplexRawPlot plot;
    ASSERT_NO_FATAL_FAILURE(this->CompareComplex(
        this->Data(), "ac_yparams", {L"I(vb)", L"I(vc)", L"I(vb2)", L"I(vc2)"}, kVbicAcRel, &plot));
    ExpectTransitionFrequencyMatches(this->Data(), "ac_yparams", plot, 1e-6);
}

// Away from the nominal temperature (85 C for the circuit, -20 C for the second
// instance) with every junction in reverse: the saturation currents, built-in
// potentials and avalanche at those temperatures, then the capacitances and
// resistors in AC. The reference's forward currents there take their thermal
// voltage at tnom, which the model does not (vbic_run_test.cpp).
TYPED_TEST(VbicReferenceRun, ReverseCurrentsAwayFromTnom) {
    this->CompareReal(this->Data(), "temperature_reverse",
                      {L"I(vc1)", L"I(vb1)", L"I(vs1)", L"I(vc2)", L"I(vb2)", L"I(vs2)"}, kVbicReverseDc);
}

TYPED_TEST(VbicReferenceRun, ReverseAdmittancesAwayFromTnom) {
    this->CompareComplex(this->Data(), "temperature_ac",
                         {L"I(vc1)", L"I(vb1)", L"I(vs1)", L"I(vc2)", L"I(vb2)", L"I(vs2)"}, kVbicAcRel);
}

TYPED_TEST(VbicReferenceRun, OutputNoiseOfTheStage) {
    this->CompareRelative(this->Data(), "noise_stage", "V(onoise)", L"V(onoise)", kVbicNoiseRel);
}

} // namespace
