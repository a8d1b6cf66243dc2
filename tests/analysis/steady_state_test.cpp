// The steady-state detector driven with synthetic chip-model waveforms: a clock
// of period 1 s (high on the first half of each period), points every 1/128 s
// (exact binary times), error quantities that settle, oscillate or stay offset,
// and logic outputs that rise once per period. Registration, its failures, the
// reset and the text-file note are checked too.
#include "engine/analysis/steady_state.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/math_constants.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_records.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The synthetic chip: what the device hooks answer.
struct Synthetic {
    std::vector<ErrorAmpSource> amps;
    std::vector<const GENinstance*> bursts;
    std::vector<std::wstring> clockNames; // existing clock elements
    std::vector<std::wstring> lookedUp;   // names the detector asked for
    double (*error)(double t) = [](double) { return 0.0; };
    // Output period of each burst controller (index by position in `bursts`).
    std::vector<double> outputPeriods;
} g_syn;

// Distinct stand-ins for device instances; the hooks never read through them.
std::array<int, 40> g_instanceTags{};
const GENinstance* Instance(std::size_t i) { return reinterpret_cast<const GENinstance*>(&g_instanceTags[i]); }

bool HighAt(double t, double period) { return std::fmod(t, period) < period / 2; }

template <class T> SteadyStateDeviceHooks<T> SyntheticHooks() {
    SteadyStateDeviceHooks<T> h;
    h.errorAmpInstances = [](CKTcircuit<T>*, std::vector<ErrorAmpSource>& out) { out = g_syn.amps; };
    h.burstInstances = [](CKTcircuit<T>*, std::vector<const GENinstance*>& out) { out = g_syn.bursts; };
    h.findInstance = [](CKTcircuit<T>*, std::wstring_view name) -> InstanceHandle {
        g_syn.lookedUp.emplace_back(name);
        for (std::size_t i = 0; i < g_syn.clockNames.size(); ++i)
            if (g_syn.clockNames[i] == name) return i;
        return kNoInstance;
    };
    h.clockHigh = [](CKTcircuit<T>* c, InstanceHandle) { return HighAt(c->CKTtime, 1.0); };
    h.errorAmpValue = [](CKTcircuit<T>* c, const GENinstance*) { return g_syn.error(c->CKTtime); };
    h.outputHigh = [](CKTcircuit<T>* c, const GENinstance* inst) {
        for (std::size_t i = 0; i < g_syn.bursts.size(); ++i)
            if (g_syn.bursts[i] == inst) return HighAt(c->CKTtime, g_syn.outputPeriods[i]);
        return false;
    };
    return h;
}

ErrorAmpSource AmpWithIerr(double ierr, std::size_t tag = 0) {
    ErrorAmpSource s;
    s.instance = Instance(tag);
    s.name = L"u1";
    s.eaclk = L"uclk";
    s.givesIerr = true;
    s.ierr = ierr;
    return s;
}

template <class T> class SteadyState : public ::testing::Test, public TestState<T> {
protected:
    CKTcircuit<T>* ckt = this->OpenParse();
    RunDesc<T> plot;

    SteadyState() {
        g_syn = Synthetic{};
        g_syn.clockNames = {L"uclk"};
        InstallSteadyStateHooks(SyntheticHooks<T>());
        plot.circuit = ckt;
        ckt->CKTminClocks = 10;
        ckt->CKTsstol = 1e-3;
    }
    ~SteadyState() override { InstallSteadyStateHooks(SteadyStateDeviceHooks<T>{}); }

    SteadyStateDetector& Detector() { return SteadyStateOf(this->g); }

    void SetUpSteady(std::uint32_t mode = kTranModeSteady) { SteadyStateTranSetup(this->g, ckt, mode); }

    // Writes the points up to tEnd; after every closed cycle runs the amplifier
    // test. Returns the time of the first success, or -1.
    double DriveAmps(double tEnd) {
        for (int i = 0; i / 128.0 <= tEnd; ++i) {
            ckt->CKTtime = i / 128.0;
            const bool closed = SteadyStateUpdateAmps(plot);
            ++plot.pointCount;
            if (closed && SteadyStateAmpsSettled(plot)) return ckt->CKTtime;
        }
        return -1;
    }
    void DriveBursts(double tEnd, double tStart = 0) {
        for (int i = static_cast<int>(tStart * 128); i / 128.0 <= tEnd; ++i) {
            ckt->CKTtime = i / 128.0;
            SteadyStateCountBursts(plot);
            ++plot.pointCount;
        }
    }
};

TYPED_TEST_SUITE(SteadyState, test_support::NumberTypes);

// --- set-up ---

TYPED_TEST(SteadyState, SteadyRunWithoutConditionsOrControllersIsRefused) {
    EXPECT_EQ(RaisedBy([&] { this->SetUpSteady(); }), L"Don't know how to detect this circuit's steady state.");
    // Without the chip-model behaviour in the build (empty table) the answer is the same.
    InstallSteadyStateHooks(SteadyStateDeviceHooks<TypeParam>{});
    EXPECT_EQ(RaisedBy([&] { this->SetUpSteady(kTranModeStep); }),
              L"Don't know how to detect this circuit's steady state.");
    // A plain transient asks nothing.
    this->ckt->CKTsteadyKinds = 3;
    EXPECT_EQ(RaisedBy([&] { this->SetUpSteady(0); }), L"(no error)");
    EXPECT_EQ(this->ckt->CKTsteadyKinds, 0u);
}

TYPED_TEST(SteadyState, SetUpRecordsKindsAndDiscard) {
    struct Case {
        bool amps, bursts;
        std::uint32_t mode;
        std::uint32_t kinds, discard;
    };
    const Case cases[] = {
        {true, false, kTranModeSteady, 2, 1},
        {false, true, kTranModeSteady, 1, 1},
        {true, true, kTranModeSteady | kTranModeFra, 3, 0},
        {true, true, kTranModeStep, 3, 0},
    };
    for (const Case& c : cases) {
        g_syn.amps.clear();
        g_syn.bursts.clear();
        if (c.amps) g_syn.amps = {AmpWithIerr(1)};
        if (c.bursts) {
            g_syn.bursts = {Instance(20)};
            g_syn.outputPeriods = {1};
        }
        this->SetUpSteady(c.mode);
        EXPECT_EQ(this->ckt->CKTsteadyKinds, c.kinds) << c.mode;
        EXPECT_EQ(this->ckt->CKTdiscardBeforeSteady, c.discard) << c.mode;
        EXPECT_EQ(this->Detector().discardBeforeSteady, c.discard);
        EXPECT_EQ(this->Detector().ampCount, c.amps ? 1u : 0u);
        EXPECT_EQ(this->Detector().burstCount, c.bursts ? 1u : 0u);
    }
}

TEST(SteadyStateClockName, InsideASubcircuitTheClockIsLookedForInTheSamePath) {
    struct Case {
        const wchar_t *name, *eaclk, *clock;
    };
    const Case cases[] = {
        {L"u1", L"uclk", L"uclk"},
        {L"u5:x1", L"vclk", L"v5:clk"}, // path up to the last ':' with the clock's letter first
        {L"u3:x2:x1", L"qosc", L"q3:x2:osc"},
        {L"u:", L"uc", L"u:c"},
    };
    for (const Case& c : cases) EXPECT_EQ(SteadyStateClockName(c.name, c.eaclk), c.clock) << c.name;
}

TYPED_TEST(SteadyState, ConditionLooksUpItsClockAndMissingClockIsInternalError) {
    ErrorAmpSource s = AmpWithIerr(1);
    s.name = L"u3:x2:x1";
    s.eaclk = L"uclk";
    g_syn.clockNames = {L"other", L"u3:x2:clk"};
    SteadyStateErrorAmp(this->ckt, s);
    ASSERT_EQ(g_syn.lookedUp.size(), 1u);
    EXPECT_EQ(g_syn.lookedUp[0], L"u3:x2:clk");
    EXPECT_EQ(this->Detector().amps[0].clock, 1u);

    s.eaclk = L"unone";
    const std::wstring text = RaisedBy([&] { SteadyStateErrorAmp(this->ckt, s); });
    EXPECT_NE(text.find(L"--- Internal Error 109 ---"), std::wstring::npos) << text;
    EXPECT_EQ(this->Detector().ampCount, 1u);
}

TYPED_TEST(SteadyState, ScaleOfTheErrorQuantity) {
    struct Case {
        const char* what;
        ErrorAmpSource s;
        double scale; // < 0: refused as a model error
    };
    auto base = [] {
        ErrorAmpSource s = AmpWithIerr(0);
        s.givesIerr = false;
        s.modelKind = 130;
        return s;
    };
    std::vector<Case> cases;
    {
        ErrorAmpSource s = AmpWithIerr(0.25);
        s.modelKind = 3; // an explicit ierr needs no error amplifier
        cases.push_back({"ierr", s, 0.25});
    }
    {
        ErrorAmpSource s = base();
        s.modelKind = 127;
        cases.push_back({"kind without error amp", s, -1});
    }
    {
        ErrorAmpSource s = base();
        s.product = true;
        s.ref = -2;
        s.gain = 3;
        s.table = {9, 9};
        cases.push_back({"product", s, 6});
    }
    {
        ErrorAmpSource s = base();
        s.table = {0, -2, 7, 4};
        cases.push_back({"table", s, 3}); // (|-2| + |4|) / 2
    }
    {
        ErrorAmpSource s = base();
        s.table = {5};
        cases.push_back({"table without a second value", s, -1});
    }
    {
        ErrorAmpSource s = base();
        s.internalReference = -1.25;
        cases.push_back({"internal reference", s, 1.25});
    }
    for (const Case& c : cases) {
        SteadyStateReset(this->g);
        const std::wstring text = RaisedBy([&] { SteadyStateErrorAmp(this->ckt, c.s); });
        if (c.scale < 0) {
            EXPECT_EQ(text, L"Model error, impossible error amp.") << c.what;
            EXPECT_EQ(this->Detector().ampCount, 0u) << c.what;
        } else {
            EXPECT_EQ(text, L"(no error)") << c.what;
            EXPECT_DOUBLE_EQ(this->Detector().amps[0].refMagnitude, c.scale) << c.what;
        }
    }
}

TYPED_TEST(SteadyState, AtMostSixteenOfEachKind) {
    for (std::size_t i = 0; i < 16; ++i) g_syn.amps.push_back(AmpWithIerr(1, i));
    this->SetUpSteady();
    EXPECT_EQ(this->Detector().ampCount, 16u);
    g_syn.amps.push_back(AmpWithIerr(1, 16));
    EXPECT_EQ(RaisedBy([&] { this->SetUpSteady(); }), L"Too many error amp steady state conditions.");

    g_syn.amps.clear();
    for (std::size_t i = 0; i < 17; ++i) {
        g_syn.bursts.push_back(Instance(20 + i));
        g_syn.outputPeriods.push_back(1);
    }
    EXPECT_EQ(RaisedBy([&] { this->SetUpSteady(); }), L"Too many burst controllers in circuit.");
    EXPECT_EQ(this->Detector().burstCount, 16u);
}

// --- error-amplifier conditions ---

TYPED_TEST(SteadyState, CycleAveragesOfADecayingError) {
    g_syn.amps = {AmpWithIerr(1)};
    g_syn.error = [](double t) { return std::exp(-t); };
    this->SetUpSteady();
    this->DriveAmps(5.9);
    // Rising clock edges at t = 1..5 close cycles [k, k+1]: mid-time k + 0.5,
    // average = integral of exp(-t) over the cycle = (1 - 1/e) exp(-k).
    const auto& h = this->Detector().amps[0].history;
    ASSERT_EQ(h.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(h[k].time, k + 0.5);
        const double exact = (1 - std::exp(-1.0)) * std::exp(-double(k));
        EXPECT_NEAR(h[k].value, exact, exact * 1e-5) << k; // trapezoid error (1/128)^2 / 12
    }
    EXPECT_EQ(h.capacity(), 64u);
}

TYPED_TEST(SteadyState, DecayingErrorSettlesOnceEnoughCyclesAreInTheWindow) {
    g_syn.amps = {AmpWithIerr(1)};
    g_syn.error = [](double t) { return std::exp(-t); };
    this->SetUpSteady();
    // Armed at t = 7: the window starts at the cycle centred at 6.5, whose
    // average 0.632 e^-6 = 1.57e-3 is the peak (<= 3 tol = 3e-3); the window's
    // time average is far below tol. The test needs 2 * minclocks = 20 cycles,
    // the 20th closes at t = 20.
    this->Detector().ampStart = 7;
    EXPECT_EQ(this->DriveAmps(40), 20.0);
}

TYPED_TEST(SteadyState, MinClocksSetsTheEarliestDetection) {
    g_syn.amps = {AmpWithIerr(1)};
    g_syn.error = [](double t) { return std::exp(-t); };
    this->ckt->CKTminClocks = 15;
    this->SetUpSteady();
    this->Detector().ampStart = 7;
    EXPECT_EQ(this->DriveAmps(40), 30.0);
}

TYPED_TEST(SteadyState, ToleranceDecidesThePeakTest) {
    // Armed at t = 5: the window's first cycle (centred at 4.5) averages
    // 0.632 e^-4 = 0.01158; it passes 3 tol only for tol >= 3.86e-3.
    for (double tol : {1e-3, 3.8e-3, 3.9e-3, 1e-2}) {
        g_syn.amps = {AmpWithIerr(1)};
        g_syn.error = [](double t) { return std::exp(-t); };
        this->ckt->CKTsstol = tol;
        this->plot.pointCount = 0;
        this->SetUpSteady();
        this->Detector().ampStart = 5;
        EXPECT_EQ(this->DriveAmps(60), tol > 3.86e-3 ? 20.0 : -1.0) << tol;
    }
}

TYPED_TEST(SteadyState, ScaleDividesTheError) {
    // The same waveform ten times larger with a ten times larger scale.
    g_syn.amps = {AmpWithIerr(10)};
    g_syn.error = [](double t) { return 10 * std::exp(-t); };
    this->SetUpSteady();
    this->Detector().ampStart = 7;
    EXPECT_EQ(this->DriveAmps(40), 20.0);
}

TYPED_TEST(SteadyState, ConstantOffsetIsJudgedByItsMean) {
    // Every cycle averages c; the window's time average is c. The mean test
    // passes while c <= tol, however many cycles the window holds; the peak
    // test alone (c <= 3 tol) is not enough.
    struct Case {
        double c;
        double expected;
    };
    for (const Case& k : {Case{0.8e-3, 20.0}, Case{-0.8e-3, 20.0}, Case{2e-3, -1.0}, Case{4e-3, -1.0}}) {
        static double c;
        c = k.c;
        g_syn.amps = {AmpWithIerr(1)};
        g_syn.error = [](double) { return c; };
        this->plot.pointCount = 0;
        this->SetUpSteady();
        EXPECT_EQ(this->DriveAmps(80), k.expected) << k.c;
    }
}

TYPED_TEST(SteadyState, OscillationNotLockedToTheClockNeverSettles) {
    g_syn.amps = {AmpWithIerr(1)};
    g_syn.error = [](double t) { return 0.5 * std::sin(2 * kPi * t / 3.7); };
    this->SetUpSteady();
    this->Detector().ampStart = 50;
    EXPECT_EQ(this->DriveAmps(120), -1.0);
    EXPECT_EQ(this->Detector().amps[0].history.size(), 120u);
}

TYPED_TEST(SteadyState, PeriodicSteadyStateLockedToTheClockSettles) {
    // A ripple at the clock frequency averages to nothing over each cycle; its
    // decaying part leaves 2 pi (1 - 1/e) / (1 + 4 pi^2) e^-k = 0.09812 e^-k.
    // Armed at t = 5 the peak is 0.0987 e^-4 = 1.8e-3 <= 3e-3.
    g_syn.amps = {AmpWithIerr(1)};
    g_syn.error = [](double t) { return std::sin(2 * kPi * t) * (1 + std::exp(-t)); };
    this->SetUpSteady();
    this->Detector().ampStart = 5;
    EXPECT_EQ(this->DriveAmps(40), 20.0);
    const double w = 2 * kPi;
    EXPECT_NEAR(this->Detector().amps[0].history[4].value, w * (1 - std::exp(-1.0)) / (1 + w * w) * std::exp(-4.0),
                1e-6);
}

TYPED_TEST(SteadyState, EveryConditionMustSettle) {
    static double c;
    c = 2e-3;
    ErrorAmpSource settled = AmpWithIerr(1, 0);
    ErrorAmpSource offset = AmpWithIerr(1, 1);
    g_syn.amps = {settled, offset};
    // The first instance sees the decaying error, the second the constant one.
    InstallSteadyStateHooks([] {
        SteadyStateDeviceHooks<TypeParam> h = SyntheticHooks<TypeParam>();
        h.errorAmpValue = [](CKTcircuit<TypeParam>* ckt, const GENinstance* inst) {
            return inst == Instance(0) ? std::exp(-ckt->CKTtime) : c;
        };
        return h;
    }());
    this->SetUpSteady();
    this->Detector().ampStart = 7;
    EXPECT_EQ(this->DriveAmps(40), -1.0);
    c = 0.5e-3;
    this->plot.pointCount = 0;
    this->SetUpSteady();
    this->Detector().ampStart = 7;
    EXPECT_EQ(this->DriveAmps(40), 20.0);
}

TYPED_TEST(SteadyState, WithoutConditionsTheAmplifierTestPasses) {
    g_syn.bursts = {Instance(20)};
    g_syn.outputPeriods = {1};
    this->SetUpSteady();
    EXPECT_TRUE(SteadyStateAmpsSettled(this->plot));
    EXPECT_FALSE(SteadyStateUpdateAmps(this->plot));
}

TYPED_TEST(SteadyState, WindowArmedAfterTheLastCycleUsesThePeakAlone) {
    // Armed after the last closed cycle: the window is that one cycle.
    static double c;
    g_syn.amps = {AmpWithIerr(1)};
    g_syn.error = [](double) { return c; };
    for (double value : {2.9e-3, 3.1e-3}) {
        c = value;
        this->plot.pointCount = 0;
        this->SetUpSteady();
        this->DriveAmps(20.5); // c > tol: the mean fails at every cycle
        this->Detector().ampStart = 100;
        EXPECT_EQ(SteadyStateAmpsSettled(this->plot), value <= 3e-3) << value;
    }
}

TEST(SteadyStateHistory, GrowsFrom64ByDoubling) {
    ErrorAmpCondition c;
    SteadyStateAppend(c, 0.5, 1);
    EXPECT_EQ(c.history.capacity(), 64u);
    for (int i = 1; i < 64; ++i) SteadyStateAppend(c, i + 0.5, 1);
    EXPECT_EQ(c.history.capacity(), 64u);
    SteadyStateAppend(c, 64.5, 2);
    EXPECT_EQ(c.history.capacity(), 128u);
    EXPECT_EQ(c.history.size(), 65u);
    EXPECT_EQ(c.history[64].time, 64.5);
    EXPECT_EQ(c.history[64].value, 2);
}

// --- burst controllers ---

TYPED_TEST(SteadyState, BurstControllersCountRisingEdges) {
    g_syn.bursts = {Instance(20), Instance(21)};
    g_syn.outputPeriods = {1, 2};
    this->SetUpSteady();
    // Both outputs are high at t = 0: no edge at the first point. The first
    // rises at 1, 2, 3, ...; the second at 2, 4, ...
    this->DriveBursts(3.9);
    EXPECT_EQ(this->Detector().bursts[0].edges, 3u);
    EXPECT_EQ(this->Detector().bursts[1].edges, 1u);
    EXPECT_FALSE(SteadyStateBurstsSettled(this->g));
    EXPECT_EQ(SteadyStateMaxBursts(this->g), 3);

    this->DriveBursts(8.0, 4.0); // rises at 4..8 and at 4, 6, 8
    EXPECT_EQ(this->Detector().bursts[0].edges, 8u);
    EXPECT_EQ(this->Detector().bursts[1].edges, 4u);
    EXPECT_TRUE(SteadyStateBurstsSettled(this->g));
    EXPECT_EQ(SteadyStateMaxBursts(this->g), 8);
}

TYPED_TEST(SteadyState, BurstTestNeedsMoreThanThreeEdgesOnEveryController) {
    g_syn.bursts = {Instance(20), Instance(21)};
    g_syn.outputPeriods = {1, 2};
    this->SetUpSteady();
    struct Case {
        std::uint32_t first, second;
        bool settled;
    };
    for (const Case& c : {Case{3, 9, false}, Case{4, 3, false}, Case{4, 4, true}, Case{9, 4, true}}) {
        this->Detector().bursts[0].edges = c.first;
        this->Detector().bursts[1].edges = c.second;
        EXPECT_EQ(SteadyStateBurstsSettled(this->g), c.settled) << c.first << " " << c.second;
    }
}

TYPED_TEST(SteadyState, WithoutControllersTheBurstTestPasses) {
    g_syn.amps = {AmpWithIerr(1)};
    this->SetUpSteady();
    EXPECT_TRUE(SteadyStateBurstsSettled(this->g));
    EXPECT_EQ(SteadyStateMaxBursts(this->g), 0);
    EXPECT_FALSE(SteadyStateCountBursts(this->plot));
}

TYPED_TEST(SteadyState, RegistrationReturnsThePresentOutputState) {
    g_syn.bursts = {Instance(20)};
    g_syn.outputPeriods = {1};
    this->ckt->CKTtime = 0.75;
    EXPECT_EQ(SteadyStateBurst(this->ckt, Instance(20)), 0u);
    this->ckt->CKTtime = 1.25;
    EXPECT_EQ(SteadyStateBurst(this->ckt, Instance(20)), 1u);
    EXPECT_EQ(this->Detector().bursts[1].wasHigh, 1u);
}

TYPED_TEST(SteadyState, MarkArmsTheBurstTestNow) {
    this->ckt->CKTtime = 3.25;
    SteadyStateMark(this->plot);
    EXPECT_EQ(this->Detector().burstArmed, 1);
    EXPECT_EQ(this->Detector().burstStart, 3.25);
}

// --- reset ---

TYPED_TEST(SteadyState, ResetForgetsEverythingButTheLatch) {
    g_syn.amps = {AmpWithIerr(1), AmpWithIerr(1, 1)};
    g_syn.bursts = {Instance(20)};
    g_syn.outputPeriods = {1};
    g_syn.error = [](double t) { return std::exp(-t); };
    this->SetUpSteady();
    this->DriveAmps(5);
    this->plot.pointCount = 0;
    this->DriveBursts(5);
    SteadyStateDetector& d = this->Detector();
    d.burstArmed = d.ampArmed = d.latched = 1;
    ASSERT_EQ(d.amps[1].history.size(), 5u);

    SteadyStateReset(this->g);
    EXPECT_EQ(d.ampCount, 0u);
    EXPECT_EQ(d.burstCount, 0u);
    EXPECT_EQ(d.burstArmed, 0);
    EXPECT_EQ(d.ampArmed, 0);
    EXPECT_EQ(d.latched, 1); // a found steady state holds across the load steps
    for (const ErrorAmpCondition& c : d.amps) {
        EXPECT_EQ(c.instance, nullptr);
        EXPECT_EQ(c.history.capacity(), 0u);
        EXPECT_EQ(c.integral, 0);
        EXPECT_EQ(c.clockWasHigh, 0u);
    }
    for (const BurstController& b : d.bursts) {
        EXPECT_EQ(b.instance, nullptr);
        EXPECT_EQ(b.edges, 0u);
    }
    EXPECT_TRUE(SteadyStateAmpsSettled(this->plot));
    EXPECT_TRUE(SteadyStateBurstsSettled(this->g));
}

// --- text waveform files ---

TYPED_TEST(SteadyState, TextWaveformFileFallsBackToBinaryWithANote) {
    const std::wstring note = L"NOTE: ASCII .raw files aren't supported for steady steady-\n"
                              L"      state because there's no provision implemented to\n"
                              L"      partially clear the waveform data of the non-steady\n"
                              L"      state period of simulation.  Reverting to binary files\n";
    struct Case {
        std::uint32_t mode;
        std::uint8_t ascii;
        bool reverted;
    };
    const Case cases[] = {
        {kTranModeSteady, 1, true},
        {kTranModeStep, 1, true},
        {kTranModeSteady | kTranModeNoDiscard, 1, false},
        {0, 1, false},
        {kTranModeSteady, 0, false},
    };
    for (const Case& c : cases) {
        TRANan<TypeParam> job;
        job.TRANmode = c.mode;
        this->g.asciiRaw = c.ascii;
        SteadyStateAsciiCheck(job, this->g);
        const std::wstring log = this->TakeLog();
        EXPECT_EQ(this->g.asciiRaw, c.reverted ? 0 : c.ascii) << c.mode;
        EXPECT_EQ(log, c.reverted ? note : L"") << c.mode;
    }
}

} // namespace
