// The level 6 MOSFET run end to end: against reference numbers of ngspice's
// level 6 (run as a black box by tests/run/data/mos6_reference/make_reference.py,
// which keeps its results in reference.txt beside the decks) on output curves
// through reverse operation, transfer curves behind series resistances with a
// p-channel mirror, a CMOS inverter's transfer curve and an inverter pair
// switching; the small-signal analyses it refuses; and its terminal currents,
// which add up to zero and change sign with the polarity.
#include "tests/run/reference_data.h"
#include "tests/support/mosfet_legs.h"
#include "tests/support/reference_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

// The decks ask both programs for tight tolerances; below 1 pA a current,
// below 1 nV a voltage is compared absolutely. Measured: the curves agree to
// 1.3e-9 (the inverter), the model whose kc, phi, gamma and threshold come
// from tox, u0 and the doping to 1.4e-7; the inverter pair's outputs to
// 1.5 mV of their 5 V swing.
constexpr RealTolerance kMos6Curves{5e-9, 1e-12, 1e-9};
constexpr RealTolerance kMos6FromDoping{3e-7, 1e-12, 1e-9};
constexpr double kMos6TransientVolts = 2e-3;

template <class T> using Mos6ReferenceRun = FolderReferenceRun<T, "mos6_reference">;
TYPED_TEST_SUITE(Mos6ReferenceRun, ReferenceNumberTypes);

TYPED_TEST(Mos6ReferenceRun, OutputCurvesThroughReverseOperation) {
    RawPlot plot;
    this->CompareReal(this->Data(), "m6_output", {L"I(vm1)", L"I(vm2)", L"I(vm3)"}, kMos6Curves, &plot);
    ExpectRealMatches(this->Data(), "m6_output", plot, {L"I(vm4)"}, kMos6FromDoping);
}

TYPED_TEST(Mos6ReferenceRun, TransferCurvesBehindSeriesResistances) {
    this->CompareReal(this->Data(), "m6_transfer", {L"I(vdlo)", L"I(vdhi)", L"I(vdp)"}, kMos6Curves);
}

TYPED_TEST(Mos6ReferenceRun, InverterTransferCurve) {
    this->CompareReal(this->Data(), "m6_inverter_dc", {L"V(out)", L"I(vdd)"}, kMos6Curves);
}

TYPED_TEST(Mos6ReferenceRun, InverterPairSwitching) {
    this->CompareTransient(this->Data(), "m6_inverter_tran", {L"V(mid)", L"V(out)"}, kMos6TransientVolts);
}

using Mos6Run = DeckRunFixture;

std::string Mos6Deck(const std::string& polarity, const std::string& analysis, const std::string& gate = "2") {
    const std::string sign = polarity == "nmos" ? "" : "-";
    const std::string bulk = polarity == "nmos" ? "-1" : "1";
    return "level 6\n.options numdgt=7 plotwinsize=0\nVDD vdd 0 " + sign + "5\nVG g 0 " + (gate == "2" ? sign + gate : gate) +
           "\nVB b 0 " + bulk + "\nRL vdd d 10k\nRS s 0 1k\nM1 d g s b M6 l=4u w=20u ad=20p as=20p pd=24u ps=24u\n.model M6 " +
           polarity +
           "(level=6 vto=" + sign +
           "0.8 kc=3e-5 nc=1.3 kv=1.8 nv=0.8 gamma=0.5 gamma1=0.05 sigma=0.02 lambda0=0.03 rd=20 rs=10 tox=4e-8 "
           "cj=2e-4 cjsw=5e-10 cgso=3e-10 cgdo=3e-10 cgbo=2e-10)\n" +
           analysis + "\n.end\n";
}

TEST_F(Mos6Run, SmallSignalAnalysesAreRefused) {
    struct Case {
        const char* analysis;
        const wchar_t* message;
    };
    const Case cases[] = {
        {".ac dec 10 1k 1meg", L"The level 6 MOS device is not supported in small signal AC analysis."},
        {".noise V(d) VG dec 10 1k 1meg", L"The level 6 MOS device is not supported in noise analysis."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analysis);
        EXPECT_NE(RunText(Mos6Deck("nmos", c.analysis)), 0);
        EXPECT_THAT(common.errorText, HasSubstr(c.message));
    }
}

// A doping below the intrinsic density, and a channel that the lateral
// diffusion leaves without length, stop the run naming the model.
TEST_F(Mos6Run, ModelsThatCannotBeEvaluatedStopTheRun) {
    struct Case {
        const char* card;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"M1 d g 0 0 N6 l=4u w=20u\n.model N6 nmos(level=6 tox=1e-7 nsub=1e9)", L"n6: Nsub < Ni"},
        {"M1 d g 0 0 N6 l=0.4u w=20u\n.model N6 nmos(level=6 ld=0.2u)",
         L"n6: effective channel length less than zero\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_NE(RunText(std::string("level 6\nVD d 0 2\nVG g 0 2\n") + c.card + "\n.op\n.end\n"), 0);
        EXPECT_THAT(common.errorText, HasSubstr(c.message));
    }
}

// At the operating point and through a transient, with the gate's charging
// currents: the four currents close, and the p-channel mirror carries the same
// currents reversed.
TEST_F(Mos6Run, TerminalCurrentsCloseAndMirror) {
    const std::vector<double> n = OperatingPoint(Mos6Deck("nmos", ".op"), {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
    const std::vector<double> p = OperatingPoint(Mos6Deck("pmos", ".op"), {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
    ASSERT_NO_FATAL_FAILURE(ExpectLegsClose(n, 1, 1e-6));
    ASSERT_EQ(p.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(p[k], -n[k], 1e-6 * n[0]) << k;

    RawPlot plot;
    RunAndReadInto(Mos6Deck("nmos", ".tran 0.02n 20n", "pulse(0 4 1n 1n 1n 5n 12n)"), plot);
    ASSERT_FALSE(HasFatalFailure());
    double gate = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectTransientLegsClose(plot, L"m1", gate));
    EXPECT_GT(gate, 1e-6); // the gate charges while the pulse moves
}

} // namespace
