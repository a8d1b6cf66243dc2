// The JFET run end to end against reference numbers of ngspice (run as a black
// box by tests/run/data/jfet_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks): a self-biased common-source
// stage with lambda, b, rd, rs and is in its operating point, its P-channel
// mirror and its operating point at 85 C, an output characteristic from
// inverse operation through the linear region into saturation, and the
// stage's small-signal response with cgs and cgd from 10 Hz to 100 MHz, and a
// switch's transient through its gate charges.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// At reltol = 1e-9 the DC results agree to 2.4e-8 (the supply current at 85 C); the gate's
// 11 uV at 85 C to 1.4 pV, so below 5 pV (and 1 fA) absolutely.
constexpr RealTolerance kJfetDc{1e-7, 1e-15, 5e-12};
// The small-signal responses agree to 8.7e-10.
constexpr double kJfetAcRel = 3e-9;
// The transient takes different time steps in the two programs (at most 0.1 ns
// in both); the waveforms agree within 0.6 mV.
constexpr double kJfetTransientVolts = 1e-3;

template <class T> using JfetReferenceRun = FolderReferenceRun<T, "jfet_reference">;
TYPED_TEST_SUITE(JfetReferenceRun, ReferenceNumberTypes);

// The drain, the gate (held by 1 MOhm against the junctions' leakage), the
// source and the supply current.
TYPED_TEST(JfetReferenceRun, OperatingPointOfTheCommonSourceStage) {
    this->CompareReal(this->Data(), "op_amplifier", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"}, kJfetDc);
}

TYPED_TEST(JfetReferenceRun, PChannelMirrorOfTheStage) {
    this->CompareReal(this->Data(), "op_pjf", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"}, kJfetDc);
}

// At 85 C with tnom 27 C: is through xti and the band gap; the gate leakage
// now lifts the gate by a third of a volt.
TYPED_TEST(JfetReferenceRun, OperatingPointAtEightyFiveDegrees) {
    this->CompareReal(this->Data(), "op_temperature", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"}, kJfetDc);
}

// vgs = -0.5 V, the drain swept from -0.4 V (inverse operation) to 10 V.
TYPED_TEST(JfetReferenceRun, OutputCharacteristic) {
    this->CompareReal(this->Data(), "dc_output", {L"I(vds)"}, kJfetDc);
}

// Gain, the input coupling, the source bypass and the gate capacitances' roll-off.
TYPED_TEST(JfetReferenceRun, SmallSignalResponseOfTheStage) {
    this->CompareComplex(this->Data(), "ac_amplifier", {L"V(d)", L"V(s)"}, kJfetAcRel);
}

// The gate ramped from -4 V to 0 and back in 20 ns through 1 kOhm: the drain falls and rises
// again with the gate-drain charge's Miller step.
TYPED_TEST(JfetReferenceRun, SwitchingTransient) {
    this->CompareTransient(this->Data(), "tran_switch", {L"V(d)", L"V(g)"}, kJfetTransientVolts);
}

} // namespace
