// The level-2 and level-3 MOSFETs run end to end against reference numbers of
// ngspice (run as a black box by tests/run/data/mos23_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks): output curves
// with velocity saturation, weak inversion, junction depth, narrow width and
// each level's own terms, transfer curves from weak into strong inversion with
// a p-channel mirror, a CMOS inverter's transfer curve, a common-source stage's
// small-signal response with gate, overlap and junction capacitances (and of a
// level-3 stage saturated with a drift velocity limit), and an inverter
// switching a load.
#include "tests/run/reference_data.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The decks ask both programs for tight tolerances. Below 1 pA a current, below
// 1 nV a voltage is compared absolutely: there the two programs' gmin across the
// channel differ. Each level's curves, its small-signal response and the output
// curve of a model whose surface potential comes from the doping (phi not given).
struct Mos23Level {
    const char* name;
    RealTolerance curves;
    double smallSignal;
    RealTolerance potentialFromDoping;
};
// Level 2 agrees to 3.9e-8 (the inverter's output), 1.4e-8 in AC; level 3 to
// 8.7e-9, 1.3e-8 in AC, and to 7.7e-5 where it derives phi from the doping.
const Mos23Level kMos23Levels[] = {
    {"l2", {5e-8, 1e-12, 1e-9}, 2e-8, {5e-8, 1e-12, 1e-9}},
    {"l3", {1.5e-8, 1e-12, 1e-9}, 2e-8, {1e-4, 1e-12, 1e-9}},
};
// The inverters' outputs, of a 5 V swing: on the edges, where the devices
// leave saturation, the two programs' intrinsic gate charges differ (by some
// 3 % of the load) and the outputs by up to 2 % of the swing.
constexpr double kMos23TransientVolts = 0.1;

template <class T> using Mos23ReferenceRun = FolderReferenceRun<T, "mos23_reference">;
TYPED_TEST_SUITE(Mos23ReferenceRun, ReferenceNumberTypes);

// Three gate voltages of one model and a second model without a drift velocity
// limit, whose phi the level derives from the doping.
TYPED_TEST(Mos23ReferenceRun, OutputCurves) {
    for (const Mos23Level& l : kMos23Levels) {
        SCOPED_TRACE(l.name);
        const std::string level = l.name;
        RawPlot plot;
        this->CompareReal(this->Data(), level + "_output", {L"I(vm1)", L"I(vm2)", L"I(vm3)"}, l.curves,
                          &plot);
        ExpectRealMatches(this->Data(), level + "_output", plot, {L"I(vm4)"}, l.potentialFromDoping);
    }
}

// At 0.1 V and 3 V of drain voltage, and the p-channel device at -3 V.
TYPED_TEST(Mos23ReferenceRun, TransferCurvesThroughWeakInversion) {
    for (const Mos23Level& l : kMos23Levels) {
        SCOPED_TRACE(l.name);
        const std::string level = l.name;
        this->CompareReal(this->Data(), level + "_transfer", {L"I(vdlo)", L"I(vdhi)", L"I(vdp)"}, l.curves);
    }
}

TYPED_TEST(Mos23ReferenceRun, InverterTransferCurve) {
    for (const Mos23Level& l : kMos23Levels) {
        SCOPED_TRACE(l.name);
        const std::string level = l.name;
        RawPlot plot;
        this->CompareReal(this->Data(), level + "_inverter_dc", {L"V(out)", L"I(vdd)"}, l.curves, &plot);
        const std::vector<double>* out = plot.Column(L"V(out)");
        ASSERT_NE(out, nullptr);
        EXPECT_NEAR(out->front(), 5.0, 1e-6);
        EXPECT_NEAR(out->back(), 0.0, 1e-6);
    }
}

// From 1 kHz to 10 GHz: gain, the Miller pole and the capacitances' roll-off.
TYPED_TEST(Mos23ReferenceRun, SmallSignalResponseOfTheStage) {
    for (const Mos23Level& l : kMos23Levels) {
        SCOPED_TRACE(l.name);
        const std::string level = l.name;
        this->CompareComplex(this->Data(), level + "_ac", {L"V(d)", L"V(g)"}, l.smallSignal);
    }
}

// Level 3 in saturation with a drift velocity limit behind a large load: the
// small-signal gain, gm over the output conductance and the load, is the slope
// of the transfer curve about the bias, which agrees with ngspice's; ngspice's
// own small-signal conductances there are not its current's slopes (its gm is
// 1.9 % off), so its gain is not the reference.
TYPED_TEST(Mos23ReferenceRun, SaturatedStageWithVelocityLimit) {
    RawPlot curve;
    this->CompareReal(this->Data(), "l3_vmax_dc", {L"V(d)"}, kMos23Levels[1].curves, &curve);
    const std::vector<RefPoint>& ref = this->Data().Ref("l3_vmax_dc", "V(d)");
    ASSERT_EQ(ref.size(), 3u);
    const double slope = (ref[2].value - ref[0].value) / (ref[2].x - ref[0].x);
    ComplexRawPlot plot;
    ASSERT_TRUE(this->RunAcDeck(this->Data(), "l3_vmax_ac", plot));
    const std::vector<std::complex<double>>* vd = plot.Column(L"V(d)");
    ASSERT_NE(vd, nullptr);
    for (const std::complex<double> v : *vd)
        EXPECT_NEAR(v.real(), slope, 1e-5 * std::fabs(slope)) << v;
}

TYPED_TEST(Mos23ReferenceRun, InverterSwitchingTransient) {
    for (const Mos23Level& l : kMos23Levels) {
        SCOPED_TRACE(l.name);
        const std::string level = l.name;
        this->CompareTransient(this->Data(), level + "_inverter_tran", {L"V(out)"}, kMos23TransientVolts);
    }
}

} // namespace
