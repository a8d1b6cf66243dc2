// The BSIM4 model run end to end against reference numbers of ngspice's BSIM4
// (run as a black box by tests/run/data/bsim4_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks), on model cards
// of a 90 nm and a 45 nm process written for these decks, where that version
// and this one agree: output and transfer curves of n and p devices with the
// mobility models 0, 1 and 2, the gate and body resistance networks,
// bias-dependent series resistances, gate tunnelling, GIDL, stress and well
// proximity off and on; the junctions of the
// three diode models from breakdown to forward conduction; the small-signal
// response of common-source stages (the charge models 0, 1 and 2, the gate
// resistance models, AC non-quasi-static) and of devices at zero drain bias;
// gate-induced drain and source leakage; their output noise (both flicker
// models), the period of a 21-stage ring oscillator and the operating point of
// closed rings of inverters.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Curves agree to 1e-5 relative; below 1 pA a current, below 1 nV a voltage is
// compared absolutely.
constexpr RealTolerance kBsim4Curves{1e-5, 1e-12, 1e-9};
constexpr double kBsim4AcRel = 1e-5;
constexpr double kBsim4NoiseRel = 1e-5;
// The ring oscillator's period agrees to 3.7e-7.
constexpr double kBsim4PeriodRel = 1e-6;

template <class T> using Bsim4ReferenceRun = FolderReferenceRun<T, "bsim4_reference">;
TYPED_TEST_SUITE(Bsim4ReferenceRun, ReferenceNumberTypes);

// The drain currents (n devices into vd, p devices through the mirroring
// source), the bulk currents and the gate current, summed per kind.
TYPED_TEST(Bsim4ReferenceRun, OutputAndTransferCurves) {
    for (const char* deck : {"output_90", "transfer_90", "output_45", "transfer_45", "mobility_90"}) {
        SCOPED_TRACE(deck);
        this->CompareReal(this->Data(), deck, {L"I(vd)", L"I(edp)", L"I(vb)", L"I(vbp)", L"I(vg)"},
                          kBsim4Curves);
    }
}

// The junctions of the three diode models from breakdown to forward conduction.
TYPED_TEST(Bsim4ReferenceRun, JunctionCurrentsOfTheDiodeModels) {
    this->CompareReal(this->Data(), "junctions_diomod", {L"I(vm0)", L"I(vm1)", L"I(vm2)"}, kBsim4Curves);
}

TYPED_TEST(Bsim4ReferenceRun, SmallSignalResponseOfTheStages) {
    ComplexRawPlot plot;
    ASSERT_TRUE(this->RunAcDeck(this->Data(), "ac_stages", plot));
    ExpectComplexMatches(
        this->Data(), "ac_stages", plot,
        {L"V(d0)", L"V(d1)", L"V(d2)", L"V(d3)", L"V(d4)", L"V(d5)", L"V(d6)", L"V(d7)", L"I(vin)"},
        kBsim4AcRel);
}

// Devices whose drain sits at their source's potential still conduct: the
// admittance into the drain is the channel's conductance and the drain
// capacitances of the symmetric channel (charge models 1 and 2, n and p,
// strong and weak inversion, velocity overshoot and the source-end limit),
// beside the same devices 10 mV away.
TYPED_TEST(Bsim4ReferenceRun, ChannelConductanceAtZeroDrainBias) {
    this->CompareComplex(this->Data(), "zero_drain_bias",
                         {L"I(v0)", L"I(v1)", L"I(v2)", L"I(v3)", L"I(v4)", L"I(v5)", L"I(v6)"}, kBsim4AcRel);
}

// Gate-induced leakage of n and mirrored p devices turned hard off, the drain
// swept through zero at a reverse-biased body: GIDL at the drain and GISL at
// the source (which follows the source junction's voltage) in both modes, and
// their slopes in the admittance into the drain and the body.
TYPED_TEST(Bsim4ReferenceRun, GateInducedDrainAndSourceLeakage) {
    this->CompareReal(this->Data(), "gate_induced_leakage",
                      {L"I(vs)", L"I(vb)", L"I(vd)", L"I(vsp)", L"I(vbp)"}, kBsim4Curves);
    this->CompareComplex(this->Data(), "gate_induced_leakage_ac",
                         {L"I(vd0)", L"I(vd1)", L"I(vd2)", L"I(vd3)", L"I(vb)", L"I(vbp)"}, kBsim4AcRel);
}

TYPED_TEST(Bsim4ReferenceRun, OutputNoiseOfTheStages) {
    this->CompareRelative(this->Data(), "noise_stage", "onoise", L"V(onoise)", kBsim4NoiseRel);
}

TYPED_TEST(Bsim4ReferenceRun, RingOscillatorPeriod) {
    RawPlot plot;
    ASSERT_TRUE(this->RunDeck(this->Data(), "ring_oscillator", plot));
    ExpectPeriodMatches(this->Data(), "ring_oscillator", plot, L"V(n0)", 0.5, kBsim4PeriodRel);
}

// A closed ring of an odd number of inverters has one operating point, every
// node at the switching point of a stage, where each stage has a gain of some
// -50. The direct Newton iteration reaches it in a few iterations, at every node
// (an elimination whose growth went unchecked left 4 mV at one node of the
// 9-stage ring while reporting success, and never converged on 11 stages).
TYPED_TEST(Bsim4ReferenceRun, ClosedRingsSettleAtTheirBalancedPoint) {
    const struct {
        const char* deck;
        int stages;
    } rings[] = {{"ring_9", 9}, {"ring_11", 11}};
    for (const auto& ring : rings) {
        SCOPED_TRACE(ring.deck);
        RawPlot plot;
        ASSERT_TRUE(this->RunDeck(this->Data(), ring.deck, plot));
        std::vector<std::wstring> nodes;
        for (int k = 0; k < ring.stages; ++k) nodes.push_back(L"V(n" + std::to_wstring(k) + L")");
        for (const std::wstring& node : nodes) ExpectRealMatches(this->Data(), ring.deck, plot, {node}, kBsim4Curves);
        const std::wstring log = this->LogText();
        EXPECT_THAT(log, ::testing::HasSubstr(L"Direct Newton iteration for .op point succeeded.\n"));
        const std::size_t at = log.find(L"\ntotiter = ");
        ASSERT_NE(at, std::wstring::npos);
        EXPECT_LE(std::stoi(log.substr(at + 11)), 10);
    }
}

} // namespace
