// The Gummel-Poon transistor run end to end against reference numbers of
// ngspice (run as a black box by tests/run/data/bjt_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks): a common-emitter
// stage with rb, rc, re, cje, cjc, tf and vaf in its operating point, its PNP
// mirror and its operating point at 85 C, the stage's small-signal response from
// 10 Hz to 1 GHz, the depletion capacitances of a model measured away from
// 27 C at yet another temperature, an output characteristic through saturation with the Early
// effect both ways, high injection and the current-dependent base resistance,
// quasi-saturation with a substrate junction, and a saturating switch's
// transient with and without excess phase.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// At reltol = 1e-9 the DC results agree to 1.4e-8 (the p-n-p emitter); below 1 fA or 1 pV absolutely.
constexpr RealTolerance kBjtDc{5e-8, 1e-15, 1e-12};
// The small-signal responses agree to 1.4e-9.
constexpr double kBjtAcRel = 5e-9;
// The transients take different time steps (at most 0.1 ns in both); they
// agree within 0.7 mV.
constexpr double kBjtTransientVolts = 1e-3;

template <class T> using BjtReferenceRun = FolderReferenceRun<T, "bjt_reference">;
TYPED_TEST_SUITE(BjtReferenceRun, ReferenceNumberTypes);

// The divider's base node, the collector, the emitter and the supply current.
TYPED_TEST(BjtReferenceRun, OperatingPointOfTheCommonEmitterStage) {
    this->CompareReal(this->Data(), "op_amplifier", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"}, kBjtDc);
}

TYPED_TEST(BjtReferenceRun, PnpMirrorOfTheStage) {
    this->CompareReal(this->Data(), "op_pnp", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"}, kBjtDc);
}

// At 85 C with tnom 27 C: is through eg and xti, bf and ise through xtb.
TYPED_TEST(BjtReferenceRun, OperatingPointAtEightyFiveDegrees) {
    this->CompareReal(this->Data(), "op_temperature", {L"V(b)", L"V(c)", L"V(e)", L"I(vcc)"}, kBjtDc);
}

// 20 uA into the base, the collector swept from 0 to 6 V.
TYPED_TEST(BjtReferenceRun, OutputCharacteristicThroughSaturation) {
    this->CompareReal(this->Data(), "dc_output", {L"I(vce)", L"V(b)"}, kBjtDc);
}

// rco, gamma, vo, qco with terminal resistances and a reverse-biased substrate.
TYPED_TEST(BjtReferenceRun, QuasiSaturationWithTheSubstrateJunction) {
    this->CompareReal(this->Data(), "op_quasi_saturation", {L"V(b)", L"V(c)", L"I(vb)", L"I(vs)"}, kBjtDc);
}

// The collector, the bypassed emitter and the input current of the stage driven
// through 1 kOhm: gain, Miller pole, the transit time's roll-off.
TYPED_TEST(BjtReferenceRun, SmallSignalResponseOfTheStage) {
    this->CompareComplex(this->Data(), "ac_amplifier", {L"V(c)", L"V(e)", L"I(vin)"}, kBjtAcRel);
}

// The depletion capacitances of a model measured at -20 C, run at 120 C: both
// junction potentials and capacitances follow the band gap from tnom. The model's
// tnom reaches ngspice unscaled for its other constants, some 1.5e-7 of the
// thermal voltage at tnom.
TYPED_TEST(BjtReferenceRun, JunctionCapacitancesAwayFromTheirMeasuringTemperature) {
    this->CompareComplex(this->Data(), "ac_temperature", {L"I(vb)"}, 2e-6);
}

// The switch turning on into saturation and off again; then with ptf, xtf,
// vtf and itf.
TYPED_TEST(BjtReferenceRun, SwitchingTransients) {
    for (const std::string name : {"tran_switch", "tran_switch_excess"}) {
        this->CompareTransient(this->Data(), name, {L"V(c)", L"V(b)"}, kBjtTransientVolts);
    }
}

} // namespace
