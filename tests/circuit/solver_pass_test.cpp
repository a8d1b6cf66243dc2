// The pass driver that the clear, load, truncation and convergence passes share:
// who is woken, the clamp of the thread count, and when an exception leaves a pass.
// A pass here runs a share function that records which workers ran it.
#include "tests/support/matrix_fixture.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/interface_vars.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// What the last pass's shares saw; reset before each pass.
struct ShareLog {
    std::atomic<std::uint32_t> ranMask{0};
    std::atomic<std::uint32_t> finishedMask{0};
    std::atomic<bool> offThread{false}; // worker 0's share ran on another thread
    std::atomic<std::uint32_t> strides{0};
    std::thread::id caller;
    std::uint32_t throwMask = 0; // workers whose share throws
    bool slowOthers = false;     // workers other than 0 and the throwers finish late
} g_log;

void Reset(std::uint32_t throwMask, bool slowOthers) {
    g_log.ranMask = 0;
    g_log.finishedMask = 0;
    g_log.offThread = false;
    g_log.strides = 0;
    g_log.caller = std::this_thread::get_id();
    g_log.throwMask = throwMask;
    g_log.slowOthers = slowOthers;
}

void RecordingShare(SolverWorker<B64>& w) {
    const std::uint32_t bit = 1u << w.index;
    g_log.ranMask |= bit;
    g_log.strides = w.stride;
    if (w.index == 0 && std::this_thread::get_id() != g_log.caller) g_log.offThread = true;
    if (g_log.throwMask & bit) throw std::runtime_error("worker " + std::to_string(w.index));
    if (g_log.slowOthers && w.index != 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    g_log.finishedMask |= bit;
}

struct SolverPass : ::testing::Test {
    SolverGlobals<B64>& g = Globals<B64>();
    void Use(std::uint32_t workers, std::uint32_t passThreads) {
        StartSolverThreads(g, workers);
        g.threadTimings[1].Init(passThreads);
        g.threadTimings[1].state = 0; // keep the count fixed
    }
    void TearDown() override {
        StopSolverThreads(g);
        g.threadTimings[1].Init(1);
        g.passShare = nullptr;
        g.passMode = 0;
    }
    void Pass() { RunSolverPass<B64>(g, 2, nullptr, nullptr, &RecordingShare, true); }
};

TEST_F(SolverPass, CountOneWakesNobodyEvenWithMoreWorkers) {
    Use(4, 1);
    Reset(0, false);
    Pass();
    EXPECT_EQ(g_log.ranMask.load(), 1u);
    EXPECT_FALSE(g_log.offThread.load());
    EXPECT_EQ(g_log.strides.load(), 1u);
    EXPECT_EQ(g.passThreadCount[1], 1u);
    for (std::uint32_t i = 1; i < 4; ++i) {
        std::lock_guard<std::mutex> lock(g.workers[i]->mutex);
        EXPECT_EQ(g.workers[i]->go, 0);
        EXPECT_EQ(g.workers[i]->done, 0);
    }
}

TEST_F(SolverPass, EveryWorkerOfTheCountRunsWithTheCountAsStride) {
    Use(4, 3);
    Reset(0, false);
    Pass();
    EXPECT_EQ(g_log.ranMask.load(), 0b111u);
    EXPECT_EQ(g_log.strides.load(), 3u);
    EXPECT_FALSE(g_log.offThread.load());
    EXPECT_EQ(g.workers[2]->start, 2u);
}

TEST_F(SolverPass, ACountAboveTheWorkersIsClamped) {
    Use(3, 8);
    Reset(0, false);
    Pass();
    EXPECT_EQ(g.passThreadCount[1], 3u);
    EXPECT_EQ(g_log.ranMask.load(), 0b111u);
    EXPECT_EQ(g_log.strides.load(), 3u);
}

TEST_F(SolverPass, WithoutWorkersTheCallerRunsTheWholeShare) {
    StopSolverThreads(g);
    g.threadTimings[1].Init(4);
    Reset(0, false);
    Pass();
    EXPECT_EQ(g_log.ranMask.load(), 1u);
    EXPECT_EQ(g_log.strides.load(), 1u);
    EXPECT_FALSE(g_log.offThread.load());
}

TEST_F(SolverPass, AWorkersExceptionLeavesAfterTheOthersFinishedAndOnlyOnce) {
    Use(4, 4);
    Reset(1u << 2, true);
    try {
        Pass();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "worker 2");
        EXPECT_EQ(g_log.finishedMask.load(), 0b1011u); // 1 and 3 were done before it left
    }
    Reset(0, false);
    EXPECT_NO_THROW(Pass());
    EXPECT_EQ(g_log.ranMask.load(), 0b1111u);
}

TEST_F(SolverPass, WorkerZerosExceptionWaitsForTheJoinAndWins) {
    Use(4, 4);
    Reset((1u << 0) | (1u << 3), true);
    try {
        Pass();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "worker 0");
        EXPECT_EQ(g_log.finishedMask.load(), 0b0110u); // 1 and 2 finished their late shares
    }
    Reset(0, false);
    EXPECT_NO_THROW(Pass()); // worker 3's error of that pass was dropped, not kept
}

TEST_F(SolverPass, TheClearKeepsTheCircuitTheRunBound) {
    Use(2, 1);
    g.threadTimings[0].Init(2);
    g.threadTimings[0].state = 0;
    CKTcircuit<B64> circuit;
    CKTcircuit<B64>* bound = &circuit;
    BindWorkersToCircuit(g, bound);
    TestMatrix<B64> m({{1, 1, 2.0}, {2, 2, 3.0}, {1, 2, 4.0}});
    spPartitionElements(g, m.frame());
    EXPECT_EQ(m->Diag[1]->Real, 0);
    EXPECT_EQ(m->Diag[2]->Real, 0);
    for (auto& w : g.workers) EXPECT_EQ(w->circuit, bound);
    g.threadTimings[0].Init(1);
}

TEST(WorkerPairRange, ContiguousBlocksCoverEveryPairOnce) {
    for (std::size_t total : {0u, 1u, 7u, 10u, 1001u}) {
        for (std::uint32_t parts : {1u, 2u, 3u, 4u, 8u}) {
            std::size_t next = 0;
            for (std::uint32_t i = 0; i < parts; ++i) {
                SolverWorker<B64> w;
                w.start = i;
                w.stride = parts;
                const auto [first, last] = WorkerPairRange(w, total);
                EXPECT_EQ(first, next) << total << " pairs, part " << i << " of " << parts;
                EXPECT_LE(last - first, total / parts + 1);
                next = last;
            }
            EXPECT_EQ(next, total);
        }
    }
    SolverWorker<B64> alone; // a record outside any pass takes everything
    EXPECT_EQ(WorkerPairRange(alone, 5).last, 5u);
}

// A front end that records the status text it is told about; another thread may
// watch the count.
class StatusRecorder : public CallBacks {
public:
    explicit StatusRecorder(InterfaceVars& vars) : m_vars(vars) {}
    void StatusChanged() override {
        texts.push_back(ReadStatusText(m_vars));
        ++told;
    }
    std::vector<std::wstring> texts;
    std::atomic<int> told{0};

private:
    InterfaceVars& m_vars;
};

TEST(SimulationPause, ShowsThePauseAndLeavesThePausedTimeOut) {
    SolverGlobals<B64>& g = Globals<B64>();
    StatusRecorder recorder(g);
    CallBacks* before = g.callBacks;
    g.callBacks = &recorder;
    StatusTextFunctionAssign(g, [] { return std::wstring(L"t = 1ms"); });
    const auto start = std::chrono::system_clock::now() - std::chrono::seconds(2);
    g.runStartTime = start;
    g.bankedRunTime = 10.0;

    SimulationPauseLoop(g); // not paused: nothing happens
    EXPECT_TRUE(recorder.texts.empty());
    EXPECT_EQ(g.runStartTime, start);

    // The pause is lifted 300 ms after the loop has shown it. The clock read around
    // each step bounds what the loop may have read, however late a thread got a core.
    g.paused = 1;
    std::chrono::system_clock::time_point shown, lifted;
    std::thread resume([&] {
        while (recorder.told.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shown = std::chrono::system_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lifted = std::chrono::system_clock::now();
        g.paused = 0;
    });
    const auto called = std::chrono::system_clock::now();
    SimulationPauseLoop(g);
    const auto after = std::chrono::system_clock::now();
    resume.join();

    ASSERT_EQ(recorder.texts.size(), 2u);
    EXPECT_EQ(recorder.texts[0], L"<< Simulation Paused >>");
    EXPECT_EQ(recorder.texts[1], L"t = 1ms");
    // Banked: the 10 s of before and the time since the start up to the pause (2 s and
    // what passed until it was shown), not the pause.
    auto since = [start](std::chrono::system_clock::time_point t) {
        return std::chrono::duration<double>(t - start).count();
    };
    EXPECT_GE(g.bankedRunTime, 10.0 + since(called));
    EXPECT_LE(g.bankedRunTime, 10.0 + since(shown));
    // The run's clock starts again once the pause is over.
    EXPECT_GE(g.runStartTime, lifted);
    EXPECT_LE(g.runStartTime, after);
    g.callBacks = before;
    StatusTextFunctionAssign(g, nullptr);
    g.bankedRunTime = 0;
}

} // namespace
