// The Gummel-Poon transistor run end to end against reference numbers of
// ngspice (run as a black box by tests/run/data/bjt_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks): a common-emitter
// stage with rb, rc, re, cje, cjc, tf and vaf in its operating point, its PNP
// mirror and its operating point at 85 C, the stage's small-signal response from
// 10 Hz to 1 GHz, an output characteristic through saturation with the Early
// effect both ways, high injection and the current-dependent base resistance,
// quasi-saturation with a substrate junction, and a saturating switch's
// transient with and without excess phase.
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Operating points, sweeps and the AC response agree to 1e-6 relative (the
// decks ask both programs for tight tolerances); below 1 pA a current, below
// 1 pV a voltage is compared absolutely.
constexpr RealTolerance kTight{1e-6, 1e-12, 1e-12};
// The transients take different time steps (at most 0.1 ns in both); they
// agree within 0.6 mV.
constexpr double kTransientVolts = 1e-3;

const ReferenceFolder& Data() {
    static const ReferenceFolder folder(std::string(TARVEX_TEST_DATA_DIR) + "/bjt_reference");
    return folder;
}

template <class T> using BjtReferenceRun = ReferenceRun<T>;

using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(BjtReferenceRun, NumberTypes);

// The divider's base node, the collector, the emitter and the supply current.
TYPED_TEST(BjtReferenceRun, OperatingPointOfTheCommonEmitterStage) {
    this->CompareReal(Data(), "op_amplifier", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"}, kTight);
}

TYPED_TEST(BjtReferenceRun, PnpMirrorOfTheStage) {
    this->CompareReal(Data(), "op_pnp", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"}, kTight);
}

// At 85 C with tnom 27 C: is through eg and xti, bf and ise through xtb.
TYPED_TEST(BjtReferenceRun, OperatingPointAtEightyFiveDegrees) {
    this->CompareReal(Data(), "op_temperature", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"}, kTight);
}

// 20 uA into the base, the collector swept from 0 to 6 V.
TYPED_TEST(BjtReferenceRun, OutputCharacteristicThroughSaturation) {
    this->CompareReal(Data(), "dc_output", {L"I(vce)", L"V(b)"}, kTight);
}

// rco, gamma, vo, qco with terminal resistances and a reverse-biased substrate.
TYPED_TEST(BjtReferenceRun, QuasiSaturationWithTheSubstrateJunction) {
    this->CompareReal(Data(), "op_quasi_saturation", {L"V(b)", L"V(c)", L"I(vb)", L"I(vs)"}, kTight);
}

// The collector, the bypassed emitter and the input current of the stage driven
// through 1 kOhm: gain, Miller pole, the transit time's roll-off.
TYPED_TEST(BjtReferenceRun, SmallSignalResponseOfTheStage) {
    ComplexRawPlot plot;
    ASSERT_TRUE(this->RunAcDeck(Data(), "ac_amplifier", plot));
    ExpectComplexMatches(Data(), "ac_amplifier", plot, {L"V(c)", L"V(e)", L"I(vin)"}, kTight.relative);
}

// The switch turning on into saturation and off again; then with ptf, xtf,
// vtf and itf.
TYPED_TEST(BjtReferenceRun, SwitchingTransients) {
    for (const std::string name : {"tran_switch", "tran_switch_excess"}) {
        RawPlot plot;
        ASSERT_TRUE(this->RunDeck(Data(), name, plot));
        ExpectTransientMatches(Data(), name, plot, {L"V(c)", L"V(b)"}, kTransientVolts);
    }
}

} // namespace
