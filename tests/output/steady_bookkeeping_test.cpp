// The point writer's steady-state bookkeeping on a transient plot whose
// detector is replaced by a hand-driven one: which windows open and when,
// what a settled window sets (found word, discard time, the transient's stop),
// and which stretch of the waveform past is cleared.
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/task_job.h"
#include "engine/output/plot_writer.h"
#include "engine/output/power_averaging.h"
#include "engine/output/steady_bookkeeping.h"
#include "tests/output/raw_bytes.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// What the hand-driven detector answers at the next point, and what it was asked.
struct FakeDetector {
    bool ampNews = false;
    bool burstNews = false;
    bool ampsSettled = false;
    bool burstsSettled = false;
    int ampArms = 0;
    int burstArms = 0;
    int burstQuestions = 0;
    int resets = 0;
};
FakeDetector g_fake;

template <class T> PlotSteadyHooks<T> FakeHooks() {
    PlotSteadyHooks<T> h;
    h.updateAmps = [](RunDesc<T>&) { return g_fake.ampNews; };
    h.countBursts = [](RunDesc<T>&) { return g_fake.burstNews; };
    h.ampsSettled = [](RunDesc<T>&) { return g_fake.ampsSettled; };
    h.burstsSettled = [](SolverGlobals<T>&) {
        ++g_fake.burstQuestions;
        return g_fake.burstsSettled;
    };
    h.armAmps = [](RunDesc<T>&) { ++g_fake.ampArms; };
    h.armBursts = [](RunDesc<T>&) { ++g_fake.burstArms; };
    h.reset = [](SolverGlobals<T>&) { ++g_fake.resets; };
    return h;
}

// CKTsteadyKinds as the transient's set-up sets it.
constexpr std::uint32_t kBursts = 1;
constexpr std::uint32_t kAmps = 2;

template <class T> struct Steady : ::testing::Test, test_support::PassiveCircuit<T> {
    fs::path dir;
    std::vector<std::wstring> names;
    PlotSteadyHooks<T> saved = PlotSteadyHookTable<T>();
    RunDesc<T>* plot = nullptr;

    Steady() {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("tarvex_steady_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir);
        this->g.rawPath = dir / "steady.raw";
        this->ckt->CKTplotWinSize = 512;
        this->g.compressRaw = 0; // every point stays a row of the file
        this->g.circuitDeck->cards = test_support::MakeDeck({L"* steady"}).release();
        this->Node(L"a");
        this->ckt->CKTrhsOld.assign(this->ckt->CKTnodes.size(), 0);
        CKTnames(names, this->ckt);
        g_fake = FakeDetector{};
        InstallPlotSteadyHooks<T>(FakeHooks<T>());
        this->ckt->CKTminClocks = 1;
        this->ckt->CKTcycleCount = 1;
        this->ckt->CKTdiscardBeforeSteady = 1;
    }
    ~Steady() override {
        delete plot; // a test that stopped early
        InstallPlotSteadyHooks<T>(saved);
        if (this->g.rawFile) std::fclose(this->g.rawFile);
        this->g.rawFile = nullptr;
        fs::remove_all(dir);
    }
    void Begin(std::uint32_t kinds) {
        this->ckt->CKTsteadyKinds = kinds;
        plot = BeginPlot(this->ckt, L"Transient Analysis", L"time", names, 1 | 4, false);
    }
    // One point at t (ms) with the detector's news as given.
    void Point(double ms, bool ampNews = false, bool burstNews = false) {
        g_fake.ampNews = ampNews;
        g_fake.burstNews = burstNews;
        this->ckt->CKTtime = ms * 1e-3;
        this->ckt->CKTrhsOld[1] = ms;
        CKTdump(this->ckt, plot, ms * 1e-3);
    }
    void End() {
        EndPlot(plot);
        plot = nullptr;
    }
    EfficiencyTables& Windows() { return EfficiencyOf(this->g); }
    SteadyBookkeeping& Book() { return SteadyBookkeepingOf(this->g); }
    std::string File() {
        std::fflush(this->g.rawFile);
        return test_support::ReadBytes(this->g.rawPath);
    }
    double Offset() {
        const std::wstring text = test_support::FromU16(File().substr(0, 400));
        return std::stod(text.substr(text.find(L"Offset: ") + 8, 25));
    }
    // The first `n` rows (time, V(a)) after the data marker.
    std::vector<std::pair<double, float>> Rows(std::size_t n) {
        const std::string bytes = File();
        const std::size_t at = bytes.find(test_support::U16(L"Binary:\n")) + 16;
        std::vector<std::pair<double, float>> out(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::memcpy(&out[i].first, bytes.data() + at + 12 * i, 8);
            std::memcpy(&out[i].second, bytes.data() + at + 12 * i + 8, 4);
        }
        return out;
    }
    std::wstring CountField() {
        const std::wstring text = test_support::FromU16(File().substr(0, 400));
        const std::size_t at = text.find(L"No. Points: ");
        return text.substr(at + 12, 12);
    }
};

using Types = ::testing::Types<test_support::B64, test_support::B80>;
TYPED_TEST_SUITE(Steady, Types);

TYPED_TEST(Steady, AnUnsettledWindowStartsAgainAndClearsSetOneAndThePast) {
    this->Begin(kAmps);
    this->Point(0);
    EXPECT_TRUE(this->Windows().windowRunning[0]);
    EXPECT_FALSE(this->Windows().windowRunning[1]); // no burst controllers
    EXPECT_EQ(g_fake.ampArms, 1);
    this->Point(1);
    this->Point(2);
    EXPECT_DOUBLE_EQ(this->plot->accumulatorMarks[0], 2e-3);
    // A closed cycle that does not pass the test: the window opens again here.
    this->Point(3, true);
    EXPECT_EQ(g_fake.ampArms, 2);
    EXPECT_EQ(this->plot->accumulatorMarks[0], 0.0);
    EXPECT_DOUBLE_EQ(this->Windows().windowStartTime[0], 3e-3);
    EXPECT_EQ(this->Book().found, 0u);
    EXPECT_EQ(this->ckt->CKTtranStop, 0u);
    // Only the point in hand is left; the stored time restarts at 0.
    EXPECT_EQ(this->plot->pointCount, 1);
    EXPECT_DOUBLE_EQ(this->plot->offset, 3e-3);
    this->Point(4);
    EXPECT_DOUBLE_EQ(this->plot->accumulatorMarks[0], 1e-3);
    this->End();
    EXPECT_EQ(this->CountField(), std::wstring(11, L' ') + L"2");
    EXPECT_EQ(g_fake.resets, 1);
}

TYPED_TEST(Steady, ASettledWindowSetsTheFoundWordAndTheDiscardTime) {
    struct Case {
        std::uint32_t discard; // CKTdiscardBeforeSteady
        std::uint32_t mode;    // transient flags in the circuit's mode
        double discardTime;    // ms
        std::int64_t kept;     // points in the file when the transient stops
    };
    for (const Case c : {Case{1, 0, 2.0, 2}, Case{0, 0, 0.0, 4}, Case{1, kTranModeNoDiscard, 0.0, 4}}) {
        g_fake = FakeDetector{};
        this->ckt->CKTdiscardBeforeSteady = c.discard;
        this->ckt->mode = MODETRAN | c.mode;
        this->Begin(kAmps);
        this->Point(0);
        this->Point(1);
        this->Point(2, true); // not settled yet: the window restarts at 2 ms
        g_fake.ampsSettled = true;
        EXPECT_EQ(this->ckt->CKTtranStop, 0u);
        this->Point(3, true);
        EXPECT_EQ(this->Book().found, kSteadyFoundErrorAmp) << c.discard;
        EXPECT_EQ(this->ckt->CKTtranStop, kSteadyFoundErrorAmp);
        EXPECT_DOUBLE_EQ(this->Book().discardTime, c.discardTime * 1e-3);
        EXPECT_EQ(this->plot->pointCount, c.kept);
        // EndPlot averages set 1 over the window from 2 to 3 ms.
        this->End();
        EXPECT_DOUBLE_EQ(this->Windows().windowLength, 1e-3);
        std::fclose(this->g.rawFile);
        this->g.rawFile = nullptr;
    }
}

TYPED_TEST(Steady, TheSettledWindowsPowerReachesTheNamedRecord) {
    // r1 (1k) from a to ground with V(a) = 2 V at 2 ms and 3 V at 3 ms; the
    // window runs from 2 to 3 ms: energy dt/4 (i + i')(v + v') = 1e-3/4 * 5e-3 * 5.
    this->Resistor(L"r1", L"a", L"0", 1000.0);
    test_support::PassiveCircuit<TypeParam>::Setup();
    this->ckt->CKTrhsOld.assign(this->ckt->CKTnodes.size(), 0);
    this->Begin(kAmps);
    const auto& records = this->Windows().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, L"r1");
    this->Point(0);
    this->Point(1);
    this->Point(2, true);
    g_fake.ampsSettled = true;
    this->Point(3, true);
    this->End();
    EXPECT_TRUE(this->Windows().valid);
    EXPECT_DOUBLE_EQ(this->Windows().windowLength, 1e-3);
    EXPECT_NEAR(records[0].power, 6.25e-3, 1e-15);
}

TYPED_TEST(Steady, TheEfficiencyWindowDecidesWhatIsMeasured) {
    struct Case {
        std::uint32_t kinds;
        std::uint32_t found;
    };
    for (const Case c : {Case{kAmps, kSteadyFoundErrorAmp}, Case{kBursts, kSteadyFoundBurst},
                         Case{kAmps | kBursts, kSteadyFoundErrorAmp}}) {
        g_fake = FakeDetector{};
        this->ckt->CKTeffStart = 2e-3; // the error-amplifier test never decides
        this->Begin(c.kinds);
        this->Point(0);
        this->Point(1, true);
        EXPECT_EQ(this->Book().found, 0u);
        this->g.effWindowState = 1; // the transient reached effstart
        this->Point(2);
        EXPECT_EQ(this->g.effWindowState, 2u);
        EXPECT_EQ(this->Windows().windowRunning[0], (c.kinds & kAmps) != 0);
        EXPECT_EQ(this->Windows().windowRunning[1], (c.kinds & kBursts) != 0);
        EXPECT_EQ(this->plot->pointCount, 1); // measured from here on
        g_fake.ampsSettled = true;
        this->Point(3, true, true);
        EXPECT_EQ(this->Book().found, 0u);
        this->g.effWindowState = 3; // the transient passed effstop
        this->Point(4);
        EXPECT_EQ(this->Book().found, c.found) << c.kinds;
        EXPECT_EQ(this->ckt->CKTtranStop, c.found);
        EXPECT_EQ(this->Book().discardTime, 0.0);
        this->End();
        EXPECT_DOUBLE_EQ(this->Windows().windowLength, 2e-3);
        std::fclose(this->g.rawFile);
        this->g.rawFile = nullptr;
        this->ckt->CKTeffStart = 0;
    }
}

TYPED_TEST(Steady, TheBurstWindowIsJudgedAfterItsConfirmations) {
    this->ckt->CKTcycleCount = 2;
    this->Begin(kBursts);
    this->Point(0);
    EXPECT_EQ(g_fake.burstArms, 1);
    this->Point(1, false, true);
    EXPECT_EQ(g_fake.burstQuestions, 0); // one confirmation of two
    this->Point(2, false, true);
    EXPECT_EQ(g_fake.burstQuestions, 1); // asked, not settled: the window starts over
    EXPECT_EQ(g_fake.burstArms, 2);
    EXPECT_DOUBLE_EQ(this->Windows().windowStartTime[1], 2e-3);
    EXPECT_EQ(this->plot->pointCount, 3); // the burst window keeps the past
    g_fake.burstsSettled = true;
    this->Point(3, false, true);
    this->Point(4, false, true);
    EXPECT_EQ(this->Book().found, kSteadyFoundBurst);
    EXPECT_DOUBLE_EQ(this->Book().discardTime, 2e-3);
    EXPECT_EQ(g_fake.burstQuestions, 2);
    this->End();
    // EndPlot keeps the points from the burst window's start on, rebased to 0.
    EXPECT_EQ(this->CountField(), std::wstring(11, L' ') + L"3");
    EXPECT_DOUBLE_EQ(this->Offset(), 2e-3);
    const auto rows = this->Rows(3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(rows[i].first, 1e-3 * static_cast<double>(i), 1e-15) << i;
        EXPECT_EQ(rows[i].second, 2.0f + static_cast<float>(i)) << i;
    }
}

TYPED_TEST(Steady, AStepLoadRunNeedsTwoLoadSteps) {
    this->ckt->mode = MODETRAN | MODESTEPLOAD;
    this->ckt->CKTloadStepCount = 1;
    EXPECT_EQ(test_support::RaisedBy([&] { this->Begin(kAmps); }),
              L"Step load response simulation requested without defining a stepped load in circuit.");
}

// Three load steps, the detector settled from 3 ms on (one settled point per
// closed cycle). The first steady state (3 ms) starts the stepping with a hold
// of 3 ms; each later step holds three times as long as it took to settle: the
// step at 6 ms settles at 7 ms (hold 3 ms, next step at 10 ms), the one at
// 10 ms at 12 ms (hold 6 ms, done at 18 ms). The last step's steady state ends
// the run, once the settle interval after the last step (at 10 ms) has passed.
// The detector's first success holds: it is not asked again.
TYPED_TEST(Steady, AStepLoadRunStepsAtEachSteadyStateAndEndsAfterTheLast) {
    struct Case {
        std::uint32_t mode;   // transient flags in the circuit's mode
        double interval;      // settle interval after the last step, ms
        double stopMs;        // the point at which the found word stays set
        std::int64_t rows;    // rows of the file at the end
    };
    for (const Case c : {Case{0, 0, 18, 7}, Case{0, 10, 22, 9}, Case{kTranModeNoDiscard, 0, 18, 10}}) {
        g_fake = FakeDetector{};
        this->ckt->mode = MODETRAN | MODESTEPLOAD | c.mode;
        this->ckt->CKTloadStepCount = 3;
        this->ckt->CKTloadStepIndex = 0;
        this->ckt->CKTloadStepStart = 0;
        this->ckt->CKTlastLoadStep = -c.interval * 1e-3;
        this->ckt->CKTloadStepInterval = c.interval * 1e-3;
        this->Begin(kAmps);
        this->Point(0);
        this->Point(1);
        this->Point(2, true); // not settled: the start-up past goes (without nodiscard)
        g_fake.ampsSettled = true;
        struct Step {
            double ms;
            std::int32_t index; // load step after the point
            int arms;           // error-amplifier windows opened so far
        };
        for (const Step p : {Step{3, 0, 2}, Step{4, 0, 2}, Step{6, 1, 3}, Step{7, 1, 3}, Step{10, 2, 4},
                             Step{12, 2, 4}, Step{18, 2, 4}, Step{19, 2, 4}, Step{22, 2, 4}}) {
            if (p.ms > c.stopMs) break;
            this->Point(p.ms, true);
            EXPECT_EQ(this->ckt->CKTloadStepIndex, p.index) << p.ms;
            EXPECT_EQ(g_fake.ampArms, p.arms) << p.ms;
            EXPECT_EQ(this->ckt->CKTtranStop, p.ms == c.stopMs ? kSteadyFoundErrorAmp : 0u) << p.ms;
            g_fake.ampsSettled = false; // the first success holds for the later steps
        }
        EXPECT_DOUBLE_EQ(this->ckt->CKTloadStepStart, c.stopMs * 1e-3);
        EXPECT_DOUBLE_EQ(this->ckt->CKTlastLoadStep, 10e-3);
        EXPECT_DOUBLE_EQ(this->Windows().windowStartTime[0], 10e-3);
        this->End();
        // The step responses stay: no discard time; the start-up went at 3 ms.
        EXPECT_EQ(this->Book().discardTime, 0.0);
        const std::wstring rows = std::to_wstring(c.rows);
        EXPECT_EQ(this->CountField(), std::wstring(12 - rows.size(), L' ') + rows) << c.interval;
        EXPECT_DOUBLE_EQ(this->Offset(), c.mode ? 0.0 : 3e-3);
        std::fclose(this->g.rawFile);
        this->g.rawFile = nullptr;
    }
}

// While the first step has held less than three quarters of its hold time
// (here 1 ms from its steady state at 1 ms), every 51st settled point clears
// the past; later ones do not.
TYPED_TEST(Steady, TheFirstStepsEarlyPastIsCutBack) {
    this->ckt->mode = MODETRAN | MODESTEPLOAD;
    this->ckt->CKTloadStepCount = 2;
    this->Begin(kAmps);
    this->Point(0);
    g_fake.ampsSettled = true;
    this->Point(1, true);
    EXPECT_EQ(this->plot->pointCount, 1);
    for (int k = 1; k <= 74; ++k) {
        this->Point(1 + 0.01 * k, true);
        const bool cut = k == 51;
        if (cut) {
            EXPECT_DOUBLE_EQ(this->plot->offset, (1 + 0.01 * k) * 1e-3);
        }
        EXPECT_EQ(this->plot->pointCount, k < 51 ? k + 1 : k - 50) << k;
    }
    this->Point(1.8, true);
    this->Point(1.9, true);
    EXPECT_EQ(this->plot->pointCount, 26);
    EXPECT_EQ(this->ckt->CKTloadStepIndex, 0);
    this->Point(2.0, true);
    EXPECT_EQ(this->ckt->CKTloadStepIndex, 1);
    this->End();
}

// A pending step is taken at the next point, news or not, and the step after
// it waits for its own steady state.
TYPED_TEST(Steady, APendingStepIsTakenAtTheNextPoint) {
    this->ckt->mode = MODETRAN | MODESTEPLOAD;
    this->ckt->CKTloadStepCount = 2;
    this->Begin(kAmps);
    this->Point(0);
    this->Book().stepPending = true;
    this->Point(1);
    EXPECT_EQ(this->ckt->CKTloadStepIndex, 1);
    EXPECT_DOUBLE_EQ(this->ckt->CKTlastLoadStep, 1e-3);
    EXPECT_FALSE(this->Book().stepPending);
    EXPECT_EQ(this->ckt->CKTtranStop, 0u);
    this->Point(2);
    EXPECT_EQ(this->ckt->CKTloadStepIndex, 1);
    EXPECT_EQ(this->ckt->CKTtranStop, 0u);
    this->End();
}

TYPED_TEST(Steady, PlotsWithoutDetectionAreLeftAlone) {
    this->Begin(0);
    this->Point(0, true, true);
    this->Point(1, true, true);
    EXPECT_EQ(g_fake.ampArms + g_fake.burstArms, 0);
    EXPECT_FALSE(this->Windows().windowRunning[0]);
    EXPECT_EQ(this->ckt->CKTtranStop, 0u);
    this->End();
}

} // namespace
} // namespace tarvex
