// The HiSIM-HV model run end to end against reference numbers of ngspice's
// HiSIM-HV 1.2 (run as a black box by
// tests/run/data/hsmhv_reference/make_reference.py, which keeps its results in
// reference.txt beside the decks), on model cards written for these decks: the
// output and transfer curves of a plain high-voltage device, one with drift
// resistances, one self-heating (with its temperature rise) and one with
// both, n- and p-channel; the small-signal response of a common-source stage
// and of driven gates (the gate capacitance); the output noise of a stage;
// the switching of an LDMOS half bridge into an inductive load.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The curves agree to 2e-9 relative without self-heating and to 2.2e-4 with
// it (the temperature rise); below 1 pA a current, below 1 nV a voltage is
// compared absolutely. The small-signal response agrees to 7.2e-4, the noise
// to 9.3e-5.
constexpr RealTolerance kHsmhvCurves{3e-4, 1e-12, 1e-9};
constexpr double kHsmhvAcRel = 1e-3;
constexpr double kHsmhvNoiseRel = 2e-4;
// The half bridge on its plateaus agrees to 1.2 mV and 0.31 mA (of some 75 mA).
constexpr double kHsmhvBridgeVolts = 1.5e-3;
constexpr double kHsmhvBridgeAmperes = 4e-4;

template <class T> using HsmhvReferenceRun = FolderReferenceRun<T, "hsmhv_reference">;
TYPED_TEST_SUITE(HsmhvReferenceRun, ReferenceNumberTypes);

TYPED_TEST(HsmhvReferenceRun, OutputAndTransferCurves) {
    this->CompareReal(this->Data(), "output",
                      {L"I(vm1)", L"I(vm2)", L"I(vm3)", L"I(vm4)", L"I(vmp)", L"V(t3)", L"V(t4)", L"V(tp)"},
                      kHsmhvCurves);
    this->CompareReal(this->Data(), "transfer", {L"I(vm1)", L"I(vm2)", L"I(vm4)", L"I(vmp)", L"I(vb)", L"V(t4)"},
                      kHsmhvCurves);
}

TYPED_TEST(HsmhvReferenceRun, SmallSignalResponse) {
    this->CompareComplex(this->Data(), "ac_stage",
                         {L"V(d)", L"V(t1)", L"I(vd2)", L"I(vg2)", L"I(vd3)", L"I(vg3)"}, kHsmhvAcRel);
}

TYPED_TEST(HsmhvReferenceRun, OutputNoiseOfAStage) {
    this->CompareRelative(this->Data(), "noise_stage", "onoise", L"V(onoise)", kHsmhvNoiseRel);
}

TYPED_TEST(HsmhvReferenceRun, HalfBridgeSwitching) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(this->Data(), "half_bridge", plot));
    ExpectTransientMatches(this->Data(), "half_bridge", plot, {L"V(out)"}, kHsmhvBridgeVolts);
    ExpectTransientMatches(this->Data(), "half_bridge", plot, {L"I(vdd)", L"I(lload)"}, kHsmhvBridgeAmperes);
}

} // namespace
