// The vertical DMOS run end to end against reference numbers of ngspice (run as a
// black box by tests/run/data/vdmos1_reference/make_reference.py, which keeps its
// results in reference.txt beside the decks): output curves with the triode
// multiplier, lambda, series, gate and body resistances; a transfer curve through
// the smooth subthreshold transition; the body diode's forward conduction and
// breakdown, also of a p-channel device and as the mirror of the n-channel one; a
// common-source stage's small-signal response with the bias-dependent gate-drain
// and the body-diode capacitances; and the gate charge of a switch driven by a
// constant gate current.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The curves agree to 7.9e-8 (the transfer curve). This program puts gmin
// (1 pS) across the channel besides the one across the body diode, which lifts
// the 5 V transfer curve's cut-off current by 5e-12 A: below 10 pA a current is
// compared absolutely. The small-signal responses agree to 9e-10.
constexpr RealTolerance kVdmosCurves{1e-7, 1e-11, 1e-9};
constexpr double kVdmosSmallSignal = 2e-9;
// Past the breakdown knee the current grows twentyfold per 0.2 V; there the two
// programs agree to 1.5e-5. The channel's gmin at up to 42 V adds 4e-11 A to the
// reverse current below the knee.
constexpr RealTolerance kVdmosBreakdown{2e-5, 5e-11, 1e-9};
// The transient takes different time steps in the two programs (at most 1 ns in
// both); on the drain's fast fall they part by some millivolts.
constexpr double kVdmosTransientVolts = 1e-2;

template <class T> using Vdmos1ReferenceRun = FolderReferenceRun<T, "vdmos1_reference">;
TYPED_TEST_SUITE(Vdmos1ReferenceRun, ReferenceNumberTypes);

TYPED_TEST(Vdmos1ReferenceRun, OutputCurves) {
    this->CompareReal(this->Data(), "dc_output", {L"I(vds)", L"I(vs)"}, kVdmosCurves);
}

TYPED_TEST(Vdmos1ReferenceRun, TransferCurveThroughTheSubthresholdTransition) {
    this->CompareReal(this->Data(), "dc_transfer", {L"I(vds)"}, kVdmosCurves);
}

TYPED_TEST(Vdmos1ReferenceRun, BodyDiodeConductionAndBreakdown) {
    this->CompareReal(this->Data(), "dc_body_diode", {L"I(vds)"}, kVdmosBreakdown);
}

TYPED_TEST(Vdmos1ReferenceRun, PChannelBodyDiode) {
    this->CompareReal(this->Data(), "dc_pchannel_diode", {L"I(vds)"}, kVdmosCurves);
}

// The p-channel mirror of the n-channel deck (every voltage negated) through
// forward conduction and breakdown: every sweep point converges, and each current
// is the negated current of the n-channel device at the negated voltage.
TYPED_TEST(Vdmos1ReferenceRun, PChannelBodyDiodeBreakdownMirrorsTheNChannel) {
    RawPlot p;
    this->CompareReal(this->Data(), "dc_pchannel_breakdown", {L"I(vds)"}, kVdmosBreakdown, &p);
    RawPlot n;
    ASSERT_TRUE(this->RunDeck(this->Data(), "dc_body_diode", n));
    const std::vector<double>* ip = p.Column(L"I(vds)");
    const std::vector<double>* in = n.Column(L"I(vds)");
    ASSERT_TRUE(ip != nullptr && in != nullptr);
    ASSERT_EQ(ip->size(), in->size());
    // The p sweep runs from 1.2 V down to -42 V, the n sweep from -1.2 V up to 42 V.
    for (std::size_t k = 0; k < in->size(); ++k) {
        ASSERT_NEAR(p.columns[0][k], -n.columns[0][k], 1e-9);
        EXPECT_NEAR((*ip)[k], -(*in)[k], 1e-9 * std::fabs((*in)[k]) + 1e-15) << "at " << p.columns[0][k] << " V";
    }
}

TYPED_TEST(Vdmos1ReferenceRun, SmallSignalResponseOfTheStage) {
    this->CompareComplex(this->Data(), "ac_stage", {L"V(d)", L"V(g)", L"I(vin)"}, kVdmosSmallSignal);
}

TYPED_TEST(Vdmos1ReferenceRun, GateChargeWithTheMillerPlateau) {
    this->CompareTransient(this->Data(), "tran_gate_charge", {L"V(g)", L"V(d)"}, kVdmosTransientVolts);
}

} // namespace
