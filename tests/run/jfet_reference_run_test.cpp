// The JFET run end to end against reference numbers of ngspice (run as a black
// box by tests/run/data/jfet_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks): a self-biased common-source
// stage with lambda, b, rd, rs and is in its operating point, its P-channel
// mirror and its operating point at 85 C, an output characteristic from
// inverse operation through the linear region into saturation, and the
// stage's small-signal response with cgs and cgd from 10 Hz to 100 MHz, and a
// switch's transient through its gate charges.
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Operating points, the sweep and the AC response agree to 1e-6 relative (the
// decks ask both programs for tight tolerances); below 1 pA a current (1 pV a
// voltage) is compared absolutely.
constexpr RealTolerance kTight{1e-6, 1e-12, 1e-12};
// The transient takes different time steps in the two programs (at most 0.1 ns
// in both); the waveforms agree within a millivolt.
constexpr double kTransientVolts = 1e-3;

const ReferenceFolder& Data() {
    static const ReferenceFolder folder(std::string(TARVEX_TEST_DATA_DIR) + "/jfet_reference");
    return folder;
}

template <class T> using JfetReferenceRun = ReferenceRun<T>;

using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(JfetReferenceRun, NumberTypes);

// The drain, the gate (held by 1 MOhm against the junctions' leakage), the
// source and the supply current.
TYPED_TEST(JfetReferenceRun, OperatingPointOfTheCommonSourceStage) {
    this->CompareReal(Data(), "op_amplifier", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"}, kTight);
}

TYPED_TEST(JfetReferenceRun, PChannelMirrorOfTheStage) {
    this->CompareReal(Data(), "op_pjf", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"}, kTight);
}

// At 85 C with tnom 27 C: is through xti and the band gap; the gate leakage
// now lifts the gate by a third of a volt.
TYPED_TEST(JfetReferenceRun, OperatingPointAtEightyFiveDegrees) {
    this->CompareReal(Data(), "op_temperature", {L"V(d)", L"V(g)", L"V(s)", L"I(vdd)"}, kTight);
}

// vgs = -0.5 V, the drain swept from -0.4 V (inverse operation) to 10 V.
TYPED_TEST(JfetReferenceRun, OutputCharacteristic) {
    this->CompareReal(Data(), "dc_output", {L"I(vds)"}, kTight);
}

// Gain, the input coupling, the source bypass and the gate capacitances' roll-off.
TYPED_TEST(JfetReferenceRun, SmallSignalResponseOfTheStage) {
    ComplexRawPlot plot;
    ASSERT_TRUE(this->RunAcDeck(Data(), "ac_amplifier", plot));
    ExpectComplexMatches(Data(), "ac_amplifier", plot, {L"V(d)", L"V(s)"}, kTight.relative);
}

// The gate ramped from -4 V to 0 and back in 20 ns through 1 kOhm: the drain falls and rises
// again with the gate-drain charge's Miller step.
TYPED_TEST(JfetReferenceRun, SwitchingTransient) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(Data(), "tran_switch", plot));
    ExpectTransientMatches(Data(), "tran_switch", plot, {L"V(d)", L"V(g)"}, kTransientVolts);
}

} // namespace
