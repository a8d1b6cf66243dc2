// The MESFET run end to end against reference numbers of ngspice (run as a
// black box by tests/run/data/mes_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks): a common-source stage with rd,
// rs, area and lambda in its operating point and its P-type mirror, an output
// characteristic through reverse conduction, the triode region and saturation,
// an amplifier's small-signal response with cgs and cgd, and an inverter's
// switching transient through the gate charge.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// At reltol = 1e-9 the DC results agree to 2.5e-10 (the drain current); below 1 fA or 1 pV absolutely.
constexpr RealTolerance kMesDc{1e-9, 1e-15, 1e-12};
// The small-signal responses agree to 8.6e-10.
constexpr double kMesAcRel = 3e-9;
// The transient takes different time steps in the two programs (at most 20 ps
// in both); they agree within 0.3 mV.
constexpr double kMesTransientVolts = 5e-4;

template <class T> using MesReferenceRun = FolderReferenceRun<T, "mes_reference">;
TYPED_TEST_SUITE(MesReferenceRun, ReferenceNumberTypes);

TYPED_TEST(MesReferenceRun, OperatingPointOfTheCommonSourceStage) {
    this->CompareReal(this->Data(), "op_amplifier", {L"V(d)", L"V(s)", L"V(g)", L"I(vdd)"}, kMesDc);
}

TYPED_TEST(MesReferenceRun, PTypeMirrorOfTheStage) {
    this->CompareReal(this->Data(), "op_pmf", {L"V(d)", L"V(s)", L"V(g)", L"I(vdd)"}, kMesDc);
}

TYPED_TEST(MesReferenceRun, OutputCharacteristic) {
    this->CompareReal(this->Data(), "dc_output", {L"I(vds)"}, kMesDc);
}

TYPED_TEST(MesReferenceRun, SmallSignalResponseOfTheAmplifier) {
    this->CompareComplex(this->Data(), "ac_amplifier", {L"V(d)", L"V(g)", L"I(vin)"}, kMesAcRel);
}

// The gate charged and discharged through 2 kOhm: both edges of the drain
// follow the charge partition and its integration.
TYPED_TEST(MesReferenceRun, SwitchingTransient) {
    this->CompareTransient(this->Data(), "tran_switch", {L"V(d)", L"V(g)"}, kMesTransientVolts);
}

} // namespace
