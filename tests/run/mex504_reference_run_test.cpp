// The Mextram transistor run end to end against reference numbers that
// tests/run/data/mex504_reference/make_reference.py computes from the model's
// equations on its own (Debian's ngspice has no Mextram model), kept in
// reference.txt beside the decks: the Gummel plot with the substrate current, and
// the output characteristic from quasi-saturation into weak avalanche, on a card
// with every series resistance, the split buried layer, the extended avalanche
// model, the recombination and sidewall base currents and the substrate transistor.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Both solve the same equations to a tighter tolerance than this; the agreement
// measured is some 1e-8.
constexpr RealTolerance kMexDc{1e-6, 1e-15, 1e-9};

template <class T> class Mex504ReferenceRun : public ReferenceRun<T> {
protected:
    static const ReferenceFolder& Data() { return ReferenceData("mex504_reference"); }
};

using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(Mex504ReferenceRun, NumberTypes);

TYPED_TEST(Mex504ReferenceRun, GummelPlot) {
    this->CompareReal(this->Data(), "gummel", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kMexDc);
}

TYPED_TEST(Mex504ReferenceRun, OutputCharacteristicThroughQuasiSaturationAndAvalanche) {
    this->CompareReal(this->Data(), "output", {L"I(vbe)", L"I(vce)", L"I(vs)"}, kMexDc);
}

} // namespace
