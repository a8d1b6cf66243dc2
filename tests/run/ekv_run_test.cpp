// The EKV MOSFET run end to end: against its published equations (evaluated
// independently by tests/run/data/ekv_reference/make_reference.py, which keeps
// the numbers in reference.txt beside the decks; Debian's ngspice has no EKV)
// on transfer curves from weak into strong inversion and output curves through
// reverse operation with impact ionization; a multiplier of zero; the
// small-signal gain against the slope of the transfer curve; the noise of a
// reversed device; and its terminal currents, which add up to zero and change
// sign with the polarity.
#include "tests/run/reference_data.h"
#include "tests/support/mosfet_legs.h"
#include "tests/support/reference_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

// Below 1 pA a current is compared absolutely. Measured: 4.4e-10 with the
// interpolation function, 9.8e-10 with the charge relation (its two Newton
// steps against the relation solved to convergence).
constexpr RealTolerance kEkvCurves{5e-9, 1e-12, 1e-9};

template <class T> using EkvReferenceRun = FolderReferenceRun<T, "ekv_reference">;
TYPED_TEST_SUITE(EkvReferenceRun, ReferenceNumberTypes);

TYPED_TEST(EkvReferenceRun, TransferCurvesFromWeakToStrongInversion) {
    this->CompareReal(this->Data(), "ekv_transfer", {L"I(vdlo)", L"I(vdhi)", L"I(vdp)"}, kEkvCurves);
}

// The drain's probe is the current its source delivers, also reversed with
// impact ionization (which then leaves the channel at the source terminal).
TYPED_TEST(EkvReferenceRun, OutputCurvesThroughReverseOperation) {
    RawPlot plot;
    this->CompareReal(this->Data(), "ekv_output", {L"I(vm1)", L"I(vm2)", L"I(vm3)", L"I(vm4)"}, kEkvCurves,
                      &plot);
    const std::vector<double>* probe = plot.Column(L"Id(m4)");
    const std::vector<double>* source = plot.Column(L"I(vm4)");
    ASSERT_TRUE(probe && source);
    for (std::size_t k = 0; k < probe->size(); ++k)
        EXPECT_NEAR((*probe)[k], (*source)[k], 1e-9 * std::fabs((*source)[k]) + 1e-15) << k;
}

using EkvRun = DeckRunFixture;

std::string EkvDeck(const std::string& polarity, const std::string& instance, const std::string& analysis,
                    const std::string& gate = "") {
    const bool n = polarity == "nmos";
    const std::string sign = n ? "" : "-";
    return "ekv\n.options numdgt=7 plotwinsize=0\nVDD vdd 0 " + sign + "3\nVG g 0 " +
           (gate.empty() ? sign + "1.2 ac 1" : gate) + "\nVB b 0 " + (n ? "-0.5" : "0.5") +
           "\nRL vdd d 10k\nRS s 0 1k\n" + instance + "\n.model E " + polarity + "(level=12 vto=" + sign +
           "0.6 kp=1e-4 gamma=0.6 phi=0.8 cox=3e-3 xj=0.15u ucrit=2e6 lambda=0 weta=0.2 leta=0.3 rd=20 rs=10 "
           "cj=2e-4 cjsw=5e-10 cgso=3e-10 cgdo=3e-10 cgbo=2e-10 kf=1e-25 af=1.5)\n" +
           analysis + "\n.end\n";
}

constexpr const char* kEkvInstance = "M1 d g s b E l=1u w=10u ad=10p as=10p pd=22u ps=22u";

// A multiplier given as 0 stops the run with the device's own text (the
// device is to be deleted instead); any other multiplier runs.
TEST_F(EkvRun, MultiplierOfZeroStopsTheRun) {
    EXPECT_NE(RunText(EkvDeck("nmos", std::string(kEkvInstance) + " m=0", ".op")), 0);
    EXPECT_THAT(common.errorText, HasSubstr(L"EKV mfactor can not be specified as zero.  Please delete the device "
                                            L"if you don't want it in the simulation."));
    ASSERT_EQ(RunText(EkvDeck("nmos", std::string(kEkvInstance) + " m=2", ".op")), 0) << common.errorText;
}

// The operating point and a transient with the gate's charging currents: the
// four currents close, the p-channel mirror carries them reversed.
TEST_F(EkvRun, TerminalCurrentsCloseAndMirror) {
    const std::vector<double> n = OperatingPoint(EkvDeck("nmos", kEkvInstance, ".op"),
                                                 {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
    const std::vector<double> p = OperatingPoint(EkvDeck("pmos", kEkvInstance, ".op"),
                                                 {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
    ASSERT_NO_FATAL_FAILURE(ExpectLegsClose(n, 1, 1e-6));
    ASSERT_EQ(p.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(p[k], -n[k], 1e-6 * n[0]) << k;

    RawPlot plot;
    RunAndReadInto(EkvDeck("nmos", std::string(kEkvInstance) + " m=2", ".tran 0.02n 20n",
                           "pulse(0 2.5 1n 1n 1n 5n 12n)"),
                   plot);
    ASSERT_FALSE(HasFatalFailure());
    double gate = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectTransientLegsClose(plot, L"m1", gate));
    EXPECT_GT(gate, 1e-6);
}

// At 10 Hz the stage's gain is the slope of its transfer curve at the bias.
TEST_F(EkvRun, SmallSignalGainIsTheTransferSlope) {
    ASSERT_EQ(RunText(EkvDeck("nmos", kEkvInstance, ".dc VG 1.199 1.201 0.001")), 0) << common.errorText;
    RawPlot curve;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", curve, &error)) << error;
    const std::vector<double>* vd = curve.Column(L"V(d)");
    ASSERT_TRUE(vd && vd->size() == 3u);
    const double slope = ((*vd)[2] - (*vd)[0]) / 0.002;
    ASSERT_EQ(RunText(EkvDeck("nmos", kEkvInstance, ".ac dec 1 10 10")), 0) << common.errorText;
    ComplexRawPlot ac;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, &error)) << error;
    const std::vector<std::complex<double>>* gain = ac.Column(L"V(d)");
    ASSERT_TRUE(gain && !gain->empty());
    EXPECT_LT(slope, -1);
    EXPECT_NEAR(gain->front().real(), slope, 1e-5 * std::fabs(slope));
}

// A reversed device's drain current is negative: its flicker noise, of the
// current's magnitude to a fractional power, is still a number.
TEST_F(EkvRun, NoiseOfAReversedDevice) {
    RawPlot plot;
    RunAndReadInto(EkvDeck("nmos", "M1 s g d b E l=1u w=10u", ".noise V(d) VG dec 2 10 1k"), plot);
    ASSERT_FALSE(HasFatalFailure());
    for (const wchar_t* name : {L"V(m1.rd)", L"V(m1.rs)", L"V(m1.sid)", L"V(m1.fid)", L"V(m1)"}) {
        const std::vector<double>* v = plot.Column(name);
        ASSERT_NE(v, nullptr) << std::string(name, name + std::wcslen(name));
        for (const double x : *v)
            EXPECT_TRUE(std::isfinite(x) && x > 0) << x;
    }
}

} // namespace
