// The Mextram transistor run end to end against reference numbers that
// tests/run/data/mex504_reference/make_reference.py computes from the model's
// equations on its own (Debian's ngspice has no Mextram model), kept in
// reference.txt beside the decks: the Gummel plot with the substrate current, and
// the output characteristic from quasi-saturation into weak avalanche, on a card
// with every series resistance, the split buried layer, the extended avalanche
// model, the recombination and sidewall base currents and the substrate transistor;
// and the common-emitter y11 and y21 from 100 kHz to 100 GHz with the transition
// frequency where |h21| = |y21/y11| falls through 1 (the script takes the
// capacitances as central differences of the charges); the output noise of a
// common-emitter stage with every source of the transistor (avalanche noise in
// full) and its load, from the flicker corner to beyond the transition frequency.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Both solve the same equations to a tighter tolerance than this; the agreement
// measured is some 1e-8.
constexpr RealTolerance kMexDc{1e-6, 1e-15, 1e-9};
// The script's capacitances are central differences of its charges; the agreement
// measured is some 1e-9.
constexpr double kMexAc = 1e-8;
constexpr double kMexNoiseRel = 1e-6;

template <class T> using Mex504ReferenceRun = FolderReferenceRun<T, "mex504_reference">;
TYPED_TEST_SUITE(Mex504ReferenceRun, ReferenceNumberTypes);

TYPED_TEST(Mex504ReferenceRun, GummelPlot) {
    this->CompareReal(this->Data(), "gummel", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kMexDc);
}

// At 85 C against a reference temperature of 27 C: saturation currents, gains,
// diffusion voltages, resistances and the avalanche constants at that temperature.
TYPED_TEST(Mex504ReferenceRun, GummelPlotAwayFromTheReferenceTemperature) {
    this->CompareReal(this->Data(), "gummel_hot", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kMexDc);
}

TYPED_TEST(Mex504ReferenceRun, OutputCharacteristicThroughQuasiSaturationAndAvalanche) {
    this->CompareReal(this->Data(), "output", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kMexDc);
}

// -I(vb), -I(vc) are y11, y21.
TYPED_TEST(Mex504ReferenceRun, CommonEmitterYParametersAndTransitionFrequency) {
    ComplexRawPlot plot;
    ASSERT_NO_FATAL_FAILURE(
        this->CompareComplex(this->Data(), "ac_yparams", {L"I(vb)", L"I(vc)"}, kMexAc, &plot));
    ExpectTransitionFrequencyMatches(this->Data(), "ac_yparams", plot, kMexAc);
}

TYPED_TEST(Mex504ReferenceRun, OutputNoiseOfTheStage) {
    this->CompareRelative(this->Data(), "noise_stage", "V(onoise)", L"V(onoise)", kMexNoiseRel);
}

} // namespace
