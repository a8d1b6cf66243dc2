// The voltage-controlled switch's hysteresis law end to end against reference
// numbers of ngspice (run as a black box by
// tests/run/data/sw_reference/make_reference.py, which keeps its results in
// reference.txt beside the decks): switches held by their initial state inside
// the hysteresis band at the operating point, and a capacitor discharged by a
// switch whose control ramps through both thresholds.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The resistive network's operating point agrees to 1.1e-9 (the open switch's node).
constexpr RealTolerance kSwitchOp{5e-9, 1e-12, 1e-12};
// Both programs switch at the first step past a threshold, with steps of at
// most 5 ns; the waveforms agree within 1.4 mV.
constexpr double kSwitchTransientVolts = 5e-3;

template <class T> using SwitchReferenceRun = FolderReferenceRun<T, "sw_reference">;
TYPED_TEST_SUITE(SwitchReferenceRun, ReferenceNumberTypes);

TYPED_TEST(SwitchReferenceRun, InitialStatesInsideTheHysteresisBand) {
    this->CompareReal(this->Data(), "op_hysteresis", {L"V(a)", L"V(b)", L"V(c)", L"I(vdd)"}, kSwitchOp);
}

TYPED_TEST(SwitchReferenceRun, CapacitorDischargedThroughBothThresholds) {
    this->CompareTransient(this->Data(), "tran_hysteresis", {L"V(out)"}, kSwitchTransientVolts);
}

} // namespace
