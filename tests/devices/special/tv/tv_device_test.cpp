// The special-function device on decks parsed through the flat-deck pass:
// the setter's stored forms, the shared model per function, the output stage
// and the per-function defaults against hand values, the refusals; then its
// load, edge delay, step control, AC load, noise and the steady-state questions run
// directly on single instances.
#include "engine/analysis/steady_state.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/noise_data.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/special/tv/tv_device.h"
#include "tests/support/device_test_deck.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::B64;
using test_support::NumberTypes;
using test_support::RaisedBy;

template <class T> struct TvDeck : test_support::DeviceTestDeck<T, TVmodel<T>, TVinstance<T>, kTVType> {
    using Base = test_support::DeviceTestDeck<T, TVmodel<T>, TVinstance<T>, kTVType>;
    // The deck with one more card, set up.
    TVinstance<T>& SetUp(const wchar_t* card) {
        this->Parse({L"t", L"v1 in 0 1", card, L".end"});
        this->Ckt()->CKTgmin = 1e-12;
        this->SetupWith(&TVsetup<T>);
        return *this->Find(L"a1");
    }
    // The deck set up, with its vectors sized and zero.
    TVinstance<T>& Ready(const wchar_t* card) {
        TVinstance<T>& here = SetUp(card);
        this->ZeroVectors();
        return here;
    }
    std::vector<DevicePair> Pairs() {
        const std::int32_t type = kTVType;
        return this->Store().GatherPairs(&type, 1);
    }
    void Load(std::uint32_t mode) {
        this->Ckt()->mode = mode;
        this->ClearAndLoad(&TVload<T>);
    }
    // The truncation slot's limit, starting from `limit`.
    double Trunc(double limit) {
        SolverWorker<T> worker;
        worker.truncationStep = limit;
        const std::vector<DevicePair> pairs = Pairs();
        TVtrunc<T>(pairs[0].model, pairs[0].instance, this->Ckt(), &worker);
        return worker.truncationStep;
    }
    std::uint32_t ConvTest() {
        this->Ckt()->nonConvergence.store(0);
        this->RunSlot(&TVconvTest<T>);
        return this->Ckt()->nonConvergence.load();
    }
    typename T::Real& V(const wchar_t* node) {
        return this->Ckt()->CKTrhsOld[static_cast<std::size_t>(this->NodeOf(node))];
    }
    typename T::Real Element(const wchar_t* row, const wchar_t* col, bool imaginary = false) {
        MatrixElement<T>* e = spFindElement(*this->Ckt()->matrix, this->NodeOf(row), this->NodeOf(col));
        return e ? (imaginary ? e->Imag : e->Real) : typename T::Real(0);
    }
    typename T::Real Rhs(const wchar_t* node) {
        return this->Ckt()->rhs[static_cast<std::size_t>(this->NodeOf(node))];
    }
    typename T::Real& Slot(int k, int vector = 0) {
        return this->Ckt()->states[static_cast<std::size_t>(vector)][static_cast<std::size_t>(k)];
    }
};

template <class T> class TvSetup : public ::testing::Test {};
TYPED_TEST_SUITE(TvSetup, NumberTypes);

TYPED_TEST(TvSetup, DefaultsAndOutputStageFollowTheFunction) {
    using T = TypeParam;
    using R = typename T::Real;
    using I = TVinstance<T>;
    struct Expect {
        R I::*field;
        double value;
    };
    struct Case {
        const wchar_t* card;
        std::vector<Expect> expect;
    };
    const std::vector<Case> cases = {
        // rout alone: both levels 5 Ohm, the high level's open voltage 1 V.
        {L"a1 in 0 0 0 0 0 out 0 buf rout=5",
         {{&I::gLow, 0.2},
          {&I::gHigh, 0.2},
          {&I::iLow, 0},
          {&I::iHigh, 0.2},
          {&I::vlow, 0},
          {&I::vhigh, 1},
          {&I::ref, 0.5},
          {&I::gClamp, 0}}},
        {L"a1 in 0 0 0 0 0 out 0 buf vlow=0 isink=-1m rlow=10",
         {{&I::gLow, 0.1}, {&I::iLow, -1e-3}, {&I::gClamp, 1}}},
        // A rise time charges 100 nF by Q/trise; the clamp resistance is a tenth of the swing over the
        // currents.
        {L"a1 in 0 0 0 0 0 out 0 buf trise=10n",
         {{&I::tfall, 10e-9},
          {&I::cout, 1e-7},
          {&I::iHigh, 10},
          {&I::iLow, -10},
          {&I::rclamp, 0.005},
          {&I::vhigh, 0.95},
          {&I::vlow, 0.05}}},
        // An explicit tfall of 0 falls in a millionth of the rise time: 100 nF swung by 1 V in 1 ps.
        {L"a1 in 0 0 0 0 0 out 0 buf trise=1u tfall=0",
         {{&I::tfall, 1e-12}, {&I::iLow, -1e5}, {&I::iHigh, 0.1}}},
        {L"a1 in 0 0 0 0 0 out 0 buf vlow=0 vhigh=5 ic=3", {{&I::ref, 2.5}, {&I::ic, 1}}},
        {L"a1 in 0 0 0 0 0 out 0 buf vlow=0 vhigh=5 ic=2.5", {{&I::ic, 0}}},
        {L"a1 in 0 0 0 0 0 out 0 buf", {{&I::tripdt, 1e308}, {&I::gLow, 1}, {&I::gHigh, 1}, {&I::iHigh, 1}}},
        {L"a1 in 0 0 0 0 0 out 0 buf tau=1u rout=10", {{&I::cout, 1e-7}}},
        {L"a1 in 0 0 0 0 0 out 0 schmitt vt=2", {{&I::vh, 0.1}}},
        {L"a1 in 0 0 0 0 0 out 0 schmitt", {{&I::ref, 0.5}, {&I::vt, 0.5}, {&I::vh, 0.025}}},
        {L"a1 in 0 0 0 0 0 out 0 amp",
         {{&I::gbw, 1e6},
          {&I::avol, 3e5},
          {&I::vhigh, 10},
          {&I::vlow, -10},
          {&I::rout, 1},
          {&I::gain, 3e4},
          {&I::cout, 3e5 / (2 * 3.141592653589793 * 1e6)},
          {&I::ic, 0.5}}},
        {L"a1 in 0 0 0 0 0 out 0 ota",
         {{&I::isource, 1e-5},
          {&I::isink, -1e-5},
          {&I::gain, 1e5},
          {&I::iHalf, 1e-5},
          {&I::ic, 0.5},
          {&I::rout, 1e12},
          {&I::gClamp, 1}}},
        {L"a1 ct 0 0 0 0 0 out 0 extosc",
         {{&I::duty, 0.9},
          {&I::icharge, -1},
          {&I::idischarge, 9},
          {&I::vcapLow, 1.0},
          {&I::vcapHigh, 1.7},
          {&I::vextres, 1.69}}},
        {L"a1 ct 0 0 0 0 0 out 0 extosc duty=2", {{&I::duty, 0.9999}}},
        {L"a1 in 0 0 0 0 0 out 0 phasedet",
         {{&I::iout, 1e-4}, {&I::rout, 1e10}, {&I::gClamp, 0}, {&I::iSwing, 1e-4}}},
        {L"a1 in 0 0 0 0 0 out 0 varistor rout=2",
         {{&I::g, 1}, {&I::ic, 0.5}, {&I::gLow, 0.5}, {&I::iHigh, 0}}},
    };
    for (const Case& c : cases) {
        TvDeck<T> d;
        const I& here = d.SetUp(c.card);
        for (const Expect& e : c.expect)
            EXPECT_NEAR(static_cast<double>(here.*e.field), e.value, 1e-9 * std::fabs(e.value) + 1e-15)
                << std::wstring(c.card).size() << " " << std::string(c.card, c.card + std::wcslen(c.card));
    }
}

TYPED_TEST(TvSetup, SetterStoresItsForms) {
    using T = TypeParam;
    TvDeck<T> d;
    d.Parse({L"t", L"a1 in 0 0 0 0 0 out 0 buf mark=1k space=2k idischarge=5 icharge=-2 rout=3 roff=7 linear",
             L"a2 in 0 0 0 0 0 out 0 buf idischarge=-5 vtcrow=1", L"a3 in 0 0 0 0 0 out 0 and", L".end"});
    const TVinstance<T>& a1 = *d.Find(L"a1");
    const TVinstance<T>& a2 = *d.Find(L"a2");
    EXPECT_EQ(static_cast<double>(a1.mark), 6283.185307179586);
    EXPECT_EQ(static_cast<double>(a1.idischarge), -5);
    EXPECT_EQ(static_cast<double>(a2.idischarge), -5);
    EXPECT_EQ(static_cast<double>(a1.icharge), 2);
    EXPECT_EQ(static_cast<double>(a1.rout), 7); // roff is rout; the later one wins
    EXPECT_TRUE(a1.Has(kTvRoutGiven));
    EXPECT_TRUE(a1.Has(kTvLinear));
    EXPECT_EQ(a2.givenCrow, 1u);
    // One model per function name.
    EXPECT_EQ(&d.ModelOf(L"a1"), &d.ModelOf(L"a2"));
    EXPECT_NE(&d.ModelOf(L"a1"), &d.ModelOf(L"a3"));
    EXPECT_EQ(d.ModelOf(L"a3").name, L"and");
}

TEST(TvSetup, FunctionNamesAreExact) {
    EXPECT_EQ(TVfunctionCode(L"and"), 1u);
    EXPECT_EQ(TVfunctionCode(L"buf"), TVfunctionCode(L"or"));
    EXPECT_EQ(TVfunctionCode(L"smbusdac"), 524288u);
    EXPECT_EQ(TVfunctionCode(L"AND"), 0u);
    EXPECT_EQ(TVfunctionCode(L"an"), 0u);
}

TEST(TvSetup, StateSlotsAndElementsPerInstance) {
    TvDeck<B64> d;
    d.Parse({L"t", L"v1 in 0 1", L"a1 in 0 0 0 0 0 out 0 buf", L"a2 in 0 0 0 0 x out 0 buf", L".end"});
    d.SetupWith(&TVsetup<B64>);
    EXPECT_EQ(d.Find(L"a1")->stateBase, 0);
    EXPECT_EQ(d.Find(L"a2")->stateBase, 17);
    EXPECT_EQ(d.stateCount, 34);
    // The second output tied to the common terminal gets no elements of its own.
    EXPECT_EQ(d.Find(L"a1")->n6n8, nullptr);
    EXPECT_NE(d.Find(L"a2")->n6n8, nullptr);
    EXPECT_NE(d.Find(L"a1")->n7n8, nullptr);
}

TEST(TvSetup, NegativeHysteresisIsLoggedAndTurned) {
    TvDeck<B64> d;
    const TVinstance<B64>& here = d.SetUp(L"a1 in 0 0 0 0 0 out 0 schmitt vt=2 vh=-0.2");
    EXPECT_DOUBLE_EQ(here.vh, 0.2);
    EXPECT_NE(d.LogText().find(L"a1: Negative hysteresis specified.\n"), std::wstring::npos);
}

TEST(TvSetup, RefusalsNameTheInstance) {
    struct Case {
        const wchar_t* card;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"a1 in 0 0 0 0 0 out 0 AND", L"Unknown special function name: \"AND\""},
        {L"a1 in 0 0 0 0 0 out 0 buf tau=1n trise=1n",
         L"Time constants and rise/fall times cannot be specified for the same part: a1"},
        {L"a1 in 0 0 0 0 0 out 0 switchyard td=1n", L"a1: The switch yard supplies no delay"},
        {L"a1 in 0 0 0 0 0 out 0 pulsecount td=1n", L"a1: No delay available"},
        {L"a1 in 0 0 0 0 0 out 0 ota asym isource=0 isink=0",
         L"a1: Invalid asymmetrical OTA transfer function.\n"},
        {L"a1 in 0 0 0 0 0 out 0 ota linear table=(0 0 1 1)", L"Both Linear and TBL given for OTA \"a1\""},
        {L"a1 in 0 0 0 0 0 out 0 modulator table=(0 0 1 1) mark=1k",
         L"a1: Either specify mark and space frequencies or use a look-up table, not both"},
        {L"a1 in 0 0 0 0 0 out 0 modulator space=1k", L"a1: Missing mark frequency"},
        {L"a1 in 0 0 0 0 0 out 0 modulator mark=1k", L"a1: Missing space frequency"},
        {L"a1 in 0 0 0 0 0 out 0 samplehold", L"a1: either the S/H or CLK input must be connected"},
        {L"a1 in 0 a b 0 0 out 0 samplehold",
         L"a1: only one of S/H and CLK inputs must be connected, not both"},
        {L"a1 0 0 0 0 0 0 out 0 extosc",
         L"a1: Missing connection on the Ct pin on the external oscillator device"},
        {L"a1 in 0 0 0 0 0 out 0 buf table=()", L"a1: Missing look-up table data."},
    };
    for (const Case& c : cases) {
        TvDeck<B64> d;
        EXPECT_EQ(RaisedBy([&] { d.SetUp(c.card); }), c.error)
            << std::string(c.card, c.card + std::wcslen(c.card));
    }
    // A dac5 takes a table of any length.
    TvDeck<B64> d;
    EXPECT_EQ(RaisedBy([&] { d.SetUp(L"a1 in 0 0 0 0 0 out 0 dac5 table=(1 2 3)"); }), L"(no error)");
}

// A buffer of levels 0 and 5 V (1 Ohm each, each level given whole, so that
// the 1 Ohm clamp acts), its output pulled to a chosen voltage: the Norton
// level and, beyond a level, the clamp (a logic output clamps only on the side
// of its level).
TEST(TvLoad, OutputStageStampsLevelAndClamp) {
    struct Case {
        double input, output;
        double diagonal, rhs, indicator;
    };
    const Case cases[] = {
        {5, 2, 1, 5, 0},   // high, free
        {5, 6, 2, 10, 1},  // high, clamped at 5 V
        {0, 6, 1, 0, 0},   // low: never clamped high
        {0, -1, 2, 0, -1}, // low, clamped at 0 V
        {5, -1, 1, 5, 0},  // high: never clamped low
    };
    for (const Case& c : cases) {
        TvDeck<B64> d;
        const TVinstance<B64>& here =
            d.Ready(L"a1 in 0 0 0 0 0 out 0 buf vlow=0 isink=0 rlow=1 vhigh=5 isource=5 rhigh=1 rclamp=1");
        d.V(L"in") = c.input;
        d.V(L"out") = c.output;
        d.Load(MODEDCOP | MODEINITFLOAT);
        SCOPED_TRACE(c.input + 10 * c.output);
        EXPECT_DOUBLE_EQ(d.Element(L"out", L"out"), c.diagonal);
        EXPECT_DOUBLE_EQ(d.Rhs(L"out"), c.rhs);
        EXPECT_DOUBLE_EQ(d.Slot(here.stateBase + 14), c.indicator);
        EXPECT_DOUBLE_EQ(here.gTotal7, c.diagonal);
        EXPECT_EQ(here.n6n8, nullptr); // the second output is on the common terminal
    }
}

TEST(TvLoad, OutputCapacitanceOnlyWhereTimeMatters) {
    TvDeck<B64> d;
    const TVinstance<B64>& here = d.Ready(L"a1 in 0 0 0 0 0 out 0 buf cout=1n ic=1");
    d.V(L"out") = 0.25;
    d.Load(MODEDCTRANCURVE | MODEINITJCT);
    EXPECT_EQ(d.Slot(here.stateBase + 2), 0.0); // a DC sweep stores no charge
    d.Load(MODETRANOP | MODEINITFLOAT);
    EXPECT_DOUBLE_EQ(d.Slot(here.stateBase + 2), 0.25e-9);
    // The first transient point with initial conditions: the charge of ic, not of the voltage.
    // Backward Euler over 1 ns.
    d.Ckt()->order = 1;
    d.Ckt()->method = 1;
    d.Ckt()->CKTag[0] = 1e9;
    d.Ckt()->CKTag[1] = -1e9;
    d.Load(MODETRAN | MODEINITTRAN | MODEUIC);
    EXPECT_DOUBLE_EQ(d.Slot(here.stateBase + 2), 1e-9);
    EXPECT_DOUBLE_EQ(d.Slot(here.stateBase + 2, 1), 1e-9);
    EXPECT_DOUBLE_EQ(here.capGeq7, 1.0); // cout / h
}

// The small-signal load of a logic output: its conductance and the output capacitance, no transfer.
TEST(TvLoad, AcLoadStampsTheOutputAdmittance) {
    TvDeck<B64> d;
    const TVinstance<B64>& here = d.Ready(L"a1 in 0 0 0 0 0 out 0 buf rout=100 cout=1n");
    d.V(L"in") = 1;
    d.Load(MODEDCOP | MODEINITFLOAT);
    d.ClearMatrix();
    d.Ckt()->CKTomega = 1e6;
    const std::vector<DevicePair> pairs = d.Pairs();
    TVacLoad<B64>(pairs[0].model, pairs[0].instance, d.Ckt());
    EXPECT_DOUBLE_EQ(d.Element(L"out", L"out"), 0.01);
    EXPECT_DOUBLE_EQ(d.Element(L"out", L"out", true), 1e-3);
    EXPECT_EQ(d.Element(L"out", L"in"), 0.0);
    EXPECT_DOUBLE_EQ(here.gTotal7, 0.01);
}

// td = 1 us: an edge is timed half way through the step in which the input
// changed; flipping back within the same time point cancels it; the
// truncation slot aims the next step at the delayed edge.
TEST(TvLoad, EdgeDelayAndItsTimeStep) {
    TvDeck<B64> d;
    TVinstance<B64>& here = d.Ready(L"a1 in 0 0 0 0 0 out 0 buf td=1u");
    d.Load(MODETRANOP | MODEINITJCT);
    EXPECT_EQ(here.accepted.outLevel, 0);
    d.Ckt()->CKTtime = 1e-6;
    d.Load(MODETRAN | MODEINITPRED);
    d.V(L"in") = 1;
    d.Load(MODETRAN | MODEINITFLOAT);
    EXPECT_DOUBLE_EQ(here.working.edgeTime, 0.5e-6);
    EXPECT_EQ(here.working.outLevel, 0);
    d.V(L"in") = 0;
    d.Load(MODETRAN | MODEINITFLOAT);
    EXPECT_EQ(here.working.edgeTime, -1); // the two changes cancel
    d.V(L"in") = 1;
    d.Load(MODETRAN | MODEINITFLOAT);
    EXPECT_DOUBLE_EQ(here.working.edgeTime, 0.5e-6);

    // A rejected time point: the next try starts again from the accepted state.
    d.Slot(here.stateBase + 4, 1) = 0;
    d.Ckt()->CKTtime = 0.9e-6;
    d.V(L"in") = 0;
    d.Load(MODETRAN | MODEINITPRED);
    EXPECT_EQ(here.working.edgeTime, -1);
    EXPECT_EQ(here.working.level, 0);
    EXPECT_EQ(d.Slot(here.stateBase + 4), 0.0);

    here.working.edgeTime = 2.5e-6;
    d.Ckt()->CKTtime = 3.0e-6;
    EXPECT_NEAR(d.Trunc(1), 0.5e-6, 1e-18);
    d.Ckt()->CKTtime = 3.4995e-6; // 0.5 ns left: below a thousandth of td
    EXPECT_EQ(d.Trunc(1), 1.0);
}

// A delay shorter than half the step: the output follows in the same
// iteration, which is not converged.
TEST(TvLoad, ShortDelayFollowsAtOnce) {
    TvDeck<B64> d;
    TVinstance<B64>& here = d.Ready(L"a1 in 0 0 0 0 0 out 0 buf td=1n");
    d.Load(MODETRANOP | MODEINITJCT);
    d.Ckt()->CKTtime = 1e-6;
    d.Load(MODETRAN | MODEINITPRED);
    d.V(L"in") = 1;
    d.Ckt()->nonConvergence.store(0);
    d.Load(MODETRAN | MODEINITFLOAT);
    EXPECT_EQ(here.working.outLevel, 1);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 1u);
    EXPECT_DOUBLE_EQ(d.Rhs(L"out"), 1.0);
}

TEST(TvStep, OutputBandLimitsTheStep) {
    TvDeck<B64> d;
    d.Ready(L"a1 in 0 0 0 0 0 out 0 buf tripdt=10n");
    d.V(L"out") = 0.5;
    EXPECT_EQ(d.Trunc(1), 10e-9);
    d.V(L"out") = 0.95; // outside the middle 80 % of the swing
    EXPECT_EQ(d.Trunc(1), 1.0);
    TvDeck<B64> plain;
    plain.Ready(L"a1 in 0 0 0 0 0 out 0 buf");
    plain.V(L"out") = 0.5;
    EXPECT_EQ(plain.Trunc(1), 1.0); // no tripdt, no limit
}

// The accept commits the working record and the values that live from one
// accepted point to the next: a switch yard toggles on a falling input, a
// counter wraps at its limit, the pulse counter restarts at 1.
TEST(TvAccept, CommitsRecordsAndCounts) {
    TvDeck<B64> yard;
    TVinstance<B64>& y = yard.Ready(L"a1 in 0 0 0 0 0 out 0 switchyard");
    y.accepted.level = 1;
    y.working.level = 0;
    yard.Ckt()->CKTtime = 2e-6;
    TVaccept(yard.Ckt());
    EXPECT_EQ(y.accepted.aux1, 1);
    EXPECT_EQ(y.accepted.time, 2e-6);
    EXPECT_EQ(y.oneBack.level, 1);

    struct Case {
        const wchar_t* card;
        int before, after;
    };
    const Case cases[] = {
        {L"a1 in 0 0 0 0 0 out 0 counter cycles=3", 1, 2},
        {L"a1 in 0 0 0 0 0 out 0 counter cycles=3", 2, 0},
        {L"a1 in 0 0 0 0 0 out 0 pulsecount", 2, 3},
        {L"a1 in 0 0 0 0 0 out 0 pulsecount", 3, 1},
    };
    for (const Case& c : cases) {
        TvDeck<B64> d;
        TVinstance<B64>& here = d.Ready(c.card);
        here.cyclesN = 3;
        here.countEnable = true;
        here.cycleCount = c.before;
        TVaccept(d.Ckt());
        EXPECT_EQ(here.cycleCount, c.after) << c.before;
        EXPECT_EQ(here.cycleCount2, 1);
    }
}

// A serial DAC takes the frame 10110011 with the chip selected, one rising
// clock per accepted point; every rising clock is first seen at a point that
// is then rejected (loaded, never accepted) and again at the shorter retry.
// Each edge counts once, and the latched code drives its current into T5.
TEST(TvAccept, SerialDacCountsTheEdgeOfARejectedPointOnce) {
    TvDeck<B64> d;
    TVinstance<B64>& here = d.Ready(L"a1 cs clk din 0 i5 0 sdo 0 spidac vlow=0 vhigh=1");
    const auto point = [&](double t, double clock, double data, bool accept) {
        d.Ckt()->CKTtime = t;
        d.V(L"clk") = clock;
        d.V(L"din") = data;
        d.Load(MODETRAN | MODEINITPRED);
        d.Load(MODETRAN | MODEINITFLOAT);
        if (accept) TVaccept(d.Ckt());
    };
    d.V(L"cs") = 0;
    point(6e-6, 0, 0, true);
    const std::uint32_t code = 0xB3;
    for (std::uint32_t k = 0; k < 8; ++k) {
        const double t = 7e-6 + 1e-6 * k;
        const double bit = (code >> (7 - k)) & 1u;
        point(t + 0.4e-6, 1, bit, false);
        EXPECT_EQ(here.serialWorking.bitCount, k + 1);
        point(t + 0.2e-6, 1, bit, true);
        EXPECT_EQ(here.serial.bitCount, k + 1);
        point(t + 0.5e-6, 0, bit, true);
        EXPECT_EQ(here.serial.fallCount, k + 1);
    }
    EXPECT_EQ(here.serial.dacValue, code);
    EXPECT_NEAR(d.Rhs(L"i5"), code * 1.96078431372549e-07, 1e-18);
}

// A modulator: a fifth of a radian per step with both outputs, up to four
// times that on one output where it moves slowly.
TEST(TvStep, ModulatorPhaseLimitsTheStep) {
    const double omega = 2 * 3.141592653589793 * 1e6;
    const double w = 0.2 / omega;
    struct Case {
        const wchar_t* card;
        double phase;
        double limit;
    };
    const Case cases[] = {
        {L"a1 in 0 0 0 0 y out 0 modulator mark=1 space=2", 0, w}, // 31.8 ns
        {L"a1 in 0 0 0 0 0 out 0 modulator mark=1 space=2", 0, 4 * w},
        {L"a1 in 0 0 0 0 0 out 0 modulator mark=1 space=2", 3.141592653589793 / 2, w},
        {L"a1 in 0 0 0 0 y 0 0 modulator mark=1 space=2", 0, w},
    };
    for (const Case& c : cases) {
        TvDeck<B64> d;
        TVinstance<B64>& here = d.Ready(c.card);
        here.modOmega = omega;
        here.accepted.phase = c.phase;
        EXPECT_NEAR(d.Trunc(1), c.limit, 1e-6 * c.limit) << c.phase;
    }
}

// An srflop with asynchronous reset: the time at which slot 7 reaches 0 at
// the rate since two points back (1 V over 1 s from -2 V, now at -1 V: 1 s).
TEST(TvStep, ResetRampOfAnSrFlop) {
    TvDeck<B64> d;
    TVinstance<B64>& here = d.Ready(L"a1 in r 0 0 0 0 out 0 srflop areset cout=1n");
    d.Slot(here.stateBase + 4) = 1;
    d.Slot(here.stateBase + 6) = 2;
    d.Slot(here.stateBase + 7) = -1;
    here.twoBack.val1 = 1;
    here.twoBack.val2 = -2;
    EXPECT_DOUBLE_EQ(d.Trunc(10), 1.0);
    here.Mark(kTvAReset, false);
    EXPECT_EQ(d.Trunc(10), 10.0);
}

// td = 1 ns: a switching output refuses a step over 1.8 td, not one of 1.8 td.
TEST(TvStep, ConvergenceTestRefusesLongSwitchingSteps) {
    struct Case {
        const wchar_t* card;
        std::uint32_t mode;
        double step;
        std::uint32_t refused;
    };
    const Case cases[] = {
        {L"a1 in 0 0 0 0 0 out 0 buf td=1n", MODETRAN, 2e-9, 1},
        {L"a1 in 0 0 0 0 0 out 0 buf td=1n", MODETRAN, 1.8e-9, 0},
        {L"a1 in 0 0 0 0 0 out 0 buf td=1n tripdt=1n", MODETRAN, 1.8e-9, 1},
        {L"a1 in 0 0 0 0 0 out 0 buf", MODETRAN, 1, 0},
        {L"a1 in 0 0 0 0 0 out 0 buf td=1n", MODETRANOP, 2e-9, 0},
    };
    for (const Case& c : cases) {
        TvDeck<B64> d;
        const TVinstance<B64>& here = d.Ready(c.card);
        d.Slot(here.stateBase + 4) = 1;
        d.Ckt()->mode = c.mode;
        d.Ckt()->CKTdeltaOld[0] = c.step;
        EXPECT_EQ(d.ConvTest(), c.refused) << c.step;
    }
}

template <class T> class TvNoise : public ::testing::Test {};
TYPED_TEST_SUITE(TvNoise, NumberTypes);

// An OTA's noise at 100 Hz over a given adjoint solution: en (corner 1 kHz,
// so 11 times its white density) times gm between T7 and T8, in between the
// inputs, incm from both inputs to T8; the total joins the running sum.
TYPED_TEST(TvNoise, OtaSourcesOverTheAdjointSolution) {
    using T = TypeParam;
    using R = typename T::Real;
    TvDeck<T> d;
    TVinstance<T>& here = d.Ready(L"a1 p m 0 0 0 0 out 0 ota vlow=-2 en=10n enk=1k in=2p incm=3p");
    d.Load(MODEDCOP | MODEINITSMSIG);
    EXPECT_NEAR(static_cast<double>(here.gmIn), 1.0, 1e-12);
    const auto adjoint = [&](const wchar_t* node, double re, double im) {
        const auto n = static_cast<std::size_t>(d.NodeOf(node));
        d.Ckt()->rhs[n] = R(re);
        d.Ckt()->CKTirhs[n] = R(im);
    };
    adjoint(L"out", 2, 1);   // |V7 - V8|^2 = 5
    adjoint(L"p", 0.3, 0.4); // |V1 - V2|^2 = 0.52
    adjoint(L"m", -0.3, 0);  // |V1 + V2 - 2 V8|^2 = 0.16
    const std::vector<DevicePair> pairs = d.Pairs();
    Ndata data;
    R total = 0;
    TVnoise<T>(1, pairs[0].model, pairs[0].instance, d.Ckt(), &data, &total);
    EXPECT_EQ(data.namelist, (std::vector<std::wstring>{L"a1.en", L"a1.in", L"a1.icm", L"a1"}));
    data.freq = 100;
    TVnoise<T>(2, pairs[0].model, pairs[0].instance, d.Ckt(), &data, &total);
    const double ne = 1e-16 * 11 * 5, ni = 4e-24 * 0.52, ncm = 9e-24 * 0.16;
    const std::vector<double> expected = {std::sqrt(ne), std::sqrt(ni), std::sqrt(ncm),
                                          std::sqrt(ne + ni + ncm)};
    ASSERT_EQ(data.outNumber, 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(data.outpVector[k], expected[k], 1e-12 * expected[k]) << k;
    EXPECT_NEAR(static_cast<double>(total), ne + ni + ncm, 1e-12 * (ne + ni + ncm));
}

// A node counts as driven when a special function other than an ota, or a
// voltage source, has it as a terminal.
TEST(TvHooks, DrivenNodesAndBurstControllers) {
    TvDeck<B64> d;
    d.Parse({L"t", L"v1 in 0 1", L"a1 in 0 0 0 0 0 out 0 buf burst=yes", L"a2 p m 0 0 0 0 o2 0 ota",
             L"a3 in 0 0 0 0 0 x 0 buf", L".end"});
    d.SetupWith(&TVsetup<B64>);
    EXPECT_TRUE(TVdrivesNode(d.Ckt(), L"out"));
    EXPECT_TRUE(TVdrivesNode(d.Ckt(), L"in"));
    EXPECT_FALSE(TVdrivesNode(d.Ckt(), L"o2"));
    EXPECT_FALSE(TVdrivesNode(d.Ckt(), L"nosuch"));
    std::vector<const GENinstance*> bursts;
    TVburstInstances(d.Ckt(), bursts);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0], d.Find(L"a1"));
    EXPECT_EQ(TVfindInstance(d.Ckt(), L"a3"), d.Store().FindInstance(L"a3", 2, kTVType));
}

// The error amplifiers are the instances naming a clock; the scale of their
// error (the output current) is `ierr`, |ref g| of a linear ota (its current
// is g times its input), the mean magnitude of a table's first and last
// current, else half its output's current swing. A logic function has no
// error amplifier.
TEST(TvHooks, ErrorAmplifiersAndTheScaleOfTheirError) {
    struct Case {
        const wchar_t* card;
        double scale;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"a2 p m 0 0 0 0 o2 0 ota eaclk=a1 ierr=3u isource=1m", 3e-6, L""},
        {L"a2 p m 0 0 0 0 o2 0 ota eaclk=a1 linear g=2m ref=-0.5", 1e-3, L""},
        {L"a2 p m 0 0 0 0 o2 0 ota eaclk=a1 table=(-1 -6u 0 0 1 2u)", 4e-6, L""},
        {L"a2 p m 0 0 0 0 o2 0 ota eaclk=a1 isource=30u isink=-10u", 20e-6, L""},
        {L"a2 p m 0 0 0 0 o2 0 ota eaclk=a1", 1e-5, L""},
        {L"a2 p m 0 0 0 0 o2 0 buf eaclk=a1", 0, L"Model error, impossible error amp."},
    };
    const SteadyStateDeviceHooks<B64>& hooks = SteadyStateHookTable<B64>();
    ASSERT_NE(hooks.errorAmpInstances, nullptr);
    for (const Case& c : cases) {
        TvDeck<B64> d;
        d.Parse({L"t", L"v1 in 0 1", L"a1 in 0 0 0 0 0 out 0 buf", c.card, L".end"});
        d.SetupWith(&TVsetup<B64>);
        std::vector<ErrorAmpSource> amps;
        hooks.errorAmpInstances(d.Ckt(), amps);
        ASSERT_EQ(amps.size(), 1u) << c.card;
        EXPECT_EQ(amps[0].instance, d.Find(L"a2"));
        EXPECT_EQ(amps[0].eaclk, L"a1");
        SteadyStateReset(OwnerOf(d.Ckt()));
        const std::wstring raised = RaisedBy([&] { SteadyStateErrorAmp(d.Ckt(), amps[0]); });
        if (*c.error) {
            EXPECT_EQ(raised, c.error) << c.card;
            continue;
        }
        EXPECT_EQ(raised, L"(no error)") << c.card;
        const ErrorAmpCondition& condition = SteadyStateOf(OwnerOf(d.Ckt())).amps[0];
        EXPECT_NEAR(condition.refMagnitude, c.scale, c.scale * 1e-12) << c.card;
        EXPECT_EQ(condition.clock, d.Store().FindInstance(L"a1", 2, kTVType));
    }
    // Naming a clock and being a burst controller count in both passes.
    TvDeck<B64> both;
    both.Parse({L"t", L"v1 in 0 1", L"a1 in 0 0 0 0 0 out 0 buf", L"a2 p m 0 0 0 0 o2 0 ota eaclk=a1 burst=yes",
                L".end"});
    both.SetupWith(&TVsetup<B64>);
    std::vector<const GENinstance*> amps, bursts;
    TVerrorAmpInstances(both.Ckt(), amps);
    TVburstInstances(both.Ckt(), bursts);
    EXPECT_EQ(amps, std::vector<const GENinstance*>{both.Find(L"a2")});
    EXPECT_EQ(bursts, std::vector<const GENinstance*>{both.Find(L"a2")});
}

// The output current without the clamp, plus ibuck; a name that is neither a
// node, a device quantity, time nor temp (here freq) stops with the instance's name.
TEST(TvHooks, OutputCurrentAddsIbuck) {
    TvDeck<B64> d;
    const TVinstance<B64>& here = d.Ready(L"a1 in 0 0 0 0 0 out 0 buf rout=10 ibuck=2*v(in)+temp");
    d.V(L"in") = 1;
    d.V(L"out") = 0.5;
    d.Load(MODEDCOP | MODEINITFLOAT);
    // High level: 0.1 S, 0.1 A; 0.1 * 0.5 - 0.1 into the output, plus 2 V + 27 C.
    EXPECT_NEAR(TVoutputCurrent(d.Ckt(), here), -0.05 + 2 + 27, 1e-12);
    TvDeck<B64> bad;
    const TVinstance<B64>& odd = bad.Ready(L"a1 in 0 0 0 0 0 out 0 buf ibuck=freq*2");
    EXPECT_EQ(RaisedBy([&] { TVoutputCurrent(bad.Ckt(), odd); }),
              L"a1: Unknown quantity in expression: freq");
}

} // namespace
} // namespace tarvex
