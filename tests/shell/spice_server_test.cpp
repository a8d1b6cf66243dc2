// The simulation server and the front end's callbacks: a run on its own thread
// that reports its end on the GUI thread, a halt that stops a long run at once, a
// document that detaches during a run, and questions that never hang the
// simulation thread.
#include "engine/netlist/solver_globals.h"
#include "platform/alerts.h"
#include "shell/spice_server.h"
#include "tests/support/run_engine.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/transient_progress.h"
#include "tests/support/window_test_helpers.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarvex {
namespace {

struct RecordingEngineClient : EngineClient {
    std::atomic<int> done{0};
    std::atomic<int> marchInits{0};
    std::atomic<bool> doneOnGuiThread{false};
    std::atomic<bool> questionAsked{false};
    std::atomic<bool> receivedOffGuiThread{false};
    double maxTranTime = 0;
    void MarchInit(WindowsMessage&) override { ++marchInits; }
    std::atomic<WindowsMessage*> asked{nullptr};
    void WarnMissingModel(WindowsMessage& message) override { // answered later, as a sheet would
        asked = &message;
        questionAsked = true;
    }
    std::int64_t ReceiveMessage(std::uint32_t code, std::int64_t wparam, std::int64_t) override {
        receivedOffGuiThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        if (code == kMsgMaxTranTime) maxTranTime = *reinterpret_cast<const double*>(wparam);
        return 0;
    }
    void OnSpiceDone() override {
        doneOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++done;
    }
};

class SpiceServerRunTest : public ::testing::Test {
protected:
    test_support::ScratchFolder folder{"tv_spice_server_"};
    RecordingEngineClient client;

    std::vector<std::wstring> alerts;
    platform::AlertSink previousSink =
        platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });

    static void SetUpTestSuite() { test_support::SetUpRunEngine(); }
    void TearDown() override {
        DetachSpiceDocument(&client);
        if (g_spiceServer) g_spiceServer->WaitForEnd();
        g_interfaceVars->cancelRequested.store(0);
        platform::SetAlertSink(previousSink);
    }
    // The largest time step of the long run below (its .tran line's last value).
    static constexpr double kLongRunMaxStep = 1e-6;
    // Runs the GUI's events until the condition holds (see SpinEventsUntil); whether it holds.
    static bool SpinUntil(const std::function<bool()>& condition, double seconds) {
        return test_support::SpinEventsUntil(condition, seconds);
    }
    void Start(const std::string& deckText) {
        folder.Write("run.cir", deckText);
        g_interfaceVars->outputFile = std::fopen((folder.path() / "run.log").string().c_str(), "wb");
        g_engineWindow.store(EngineHandleOf(&client));
        ASSERT_TRUE(StartSpice(&client, (folder.path() / "run.cir").wstring(), (folder.path() / "run.raw").wstring()));
    }
};

TEST_F(SpiceServerRunTest, RunEndsOnTheGuiThreadWithItsFiles) {
    Start("divider\nV1 a 0 2\nR1 a b 1k\nR2 b 0 1k\n.op\n.end\n");
    SpinUntil([&] { return client.done.load() > 0; }, 20);
    EXPECT_EQ(client.done.load(), 1);
    EXPECT_TRUE(client.doneOnGuiThread.load());
    EXPECT_EQ(g_runOutcome.load(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "run.raw"));
    EXPECT_GT(std::filesystem::file_size(folder.path() / "run.log"), 0u);
    EXPECT_EQ(g_interfaceVars->outputFile, nullptr);
}

// Halted once its transient is well under way (past the short steps of its start),
// the run ends at the transient's next accepted point.
TEST_F(SpiceServerRunTest, HaltStopsALongRunWithinATimeStepAndASecondStartIsRefused) {
    test_support::TransientProgress progress(*g_interfaceVars);
    Start("long\nV1 a 0 SIN(0 1 1k)\nR1 a b 1k\nC1 b 0 1u\n.tran 0 100 0 1u\n.end\n");
    ASSERT_TRUE(SpinUntil([&] { return progress.Time() >= 20 * kLongRunMaxStep; }, 30))
        << "the transient did not start";
    EXPECT_TRUE(IsSpiceRunningFor(&client));
    RecordingEngineClient other;
    EXPECT_FALSE(StartSpice(&other, L"x.cir", L"x.raw"));
    EXPECT_TRUE(IsSpiceRunningFor(&client));
    HaltSpice();
    progress.MarkHalt();
    ASSERT_TRUE(test_support::SpinEventsUntilRunEnds(10)) << "the halt was not honoured";
    EXPECT_LE(progress.SinceHalt(), test_support::TransientProgress::OneStep(kLongRunMaxStep));
    EXPECT_EQ(client.done.load(), 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(SpiceServerRunTest, QuestionsOfADetachedDocumentAnswerNoAndNoMessageReachesIt) {
    Start("divider\nV1 a 0 2\nR1 a b 1k\n.op\n.end\n");
    SpinUntil([&] { return client.done.load() > 0; }, 20);
    const std::uint64_t handle = EngineHandleOf(&client);
    double stop = 2.5e-3;
    std::atomic<std::int64_t> answer{-1}, second{-1};
    std::thread engine([&] {
        SendEngineMessage(handle, kMsgMaxTranTime, reinterpret_cast<std::intptr_t>(&stop), 0);
        answer = SendEngineMessage(handle, kMsgMissingModel, 0, 0);
        second = SendEngineMessage(handle, kMsgMissingModel, 0, 0);
    });
    SpinUntil([&] { return client.questionAsked.load(); }, 5);
    EXPECT_TRUE(client.receivedOffGuiThread.load());
    EXPECT_EQ(client.maxTranTime, 2.5e-3);
    SpinUntil([] { return false; }, 0.3);
    EXPECT_EQ(answer.load(), -1); // still waiting for the sheet
    EXPECT_TRUE(AnswerEngineQuestion(client.asked.exchange(nullptr), 1));
    SpinUntil([&] { return answer.load() != -1 && client.asked.load(); }, 5);
    EXPECT_EQ(answer.load(), 1);
    WindowsMessage* stale = client.asked.load();
    DetachSpiceDocument(&client);
    SpinUntil([&] { return second.load() != -1; }, 5);
    engine.join();
    EXPECT_EQ(second.load(), kAnswerNo);
    EXPECT_FALSE(AnswerEngineQuestion(stale, 1)); // the engine gave up: nothing is written
    std::thread late([&] { answer = SendEngineMessage(handle, kMsgMarchInit, 0, 0); });
    SpinUntil([] { return false; }, 0.2);
    late.join();
    EXPECT_EQ(client.marchInits.load(), 0);
    EXPECT_EQ(answer.load(), 0);
}

} // namespace
} // namespace tarvex
