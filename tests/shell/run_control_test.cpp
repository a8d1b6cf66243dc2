// A window's runs through its run control: the run takes the log the window
// opened and ends reporting how it went, a second window cannot start while it
// goes (and leaves the running log alone), Run and Halt follow the server's
// walk and a window's own halt, and the display holds of the windows never
// fall below none.
#include "engine/netlist/solver_globals.h"
#include "platform/alerts.h"
#include "shell/run_control.h"
#include "tests/support/run_engine.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_test_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {
namespace {

struct CountingClient : EngineClient {
    std::atomic<int> done{0};
    void OnSpiceDone() override { ++done; }
};

class RunControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::SetUpRunEngine(); }
    void TearDown() override {
        if (g_spiceServer) {
            HaltSpice();
            g_spiceServer->WaitForEnd();
        }
        g_interfaceVars->cancelRequested.store(0);
        platform::SetAlertSink(m_previousSink);
    }
    std::FILE* Log(const char* name) { return std::fopen((folder.path() / name).string().c_str(), "wb"); }
    std::wstring Deck(const char* name, const std::string& text) {
        folder.Write(name, text);
        return (folder.path() / name).wstring();
    }

    test_support::ScratchFolder folder{"tv_run_control_"};
    CountingClient first, second;
    int firstChanges = 0, secondChanges = 0;
    RunControl firstRun{first, [this] { ++firstChanges; }};
    RunControl secondRun{second, [this] { ++secondChanges; }};

private:
    platform::AlertSink m_previousSink = platform::SetAlertSink([](const std::wstring&) {});
};

TEST_F(RunControlTest, ARunTakesItsLogAndEndsCompletedAndASecondWindowWaits) {
    EXPECT_TRUE(firstRun.CanStart());
    EXPECT_FALSE(firstRun.CanHalt());
    ASSERT_TRUE(firstRun.Start(
        Deck("long.cir", "long\nV1 a 0 SIN(0 1 1k)\nR1 a b 1k\nC1 b 0 1u\n.tran 0 2 0 1u\n.end\n"),
        (folder.path() / "long.raw").wstring(), Log("long.log")));
    EXPECT_TRUE(firstRun.Going());
    EXPECT_FALSE(secondRun.Going());
    // The server told every window that a run started.
    EXPECT_GE(firstChanges, 1);
    EXPECT_GE(secondChanges, 1);
    EXPECT_FALSE(firstRun.CanStart());
    EXPECT_TRUE(firstRun.CanHalt());
    EXPECT_FALSE(secondRun.CanStart());
    EXPECT_FALSE(secondRun.CanHalt());

    std::FILE* running = g_interfaceVars->outputFile;
    EXPECT_FALSE(secondRun.Start(Deck("other.cir", "other\nR1 a 0 1\nV1 a 0 1\n.op\n.end\n"),
                                 (folder.path() / "other.raw").wstring(), Log("other.log")));
    EXPECT_EQ(g_interfaceVars->outputFile, running);
    // Halting is this window's own: the other window's halt leaves the run going.
    secondRun.Halt();
    EXPECT_FALSE(firstRun.HaltRequested());
    firstRun.Halt();
    EXPECT_TRUE(firstRun.HaltRequested());
    // A window that halted its run shows Run at once, while the engine may still wind down.
    firstRun.RunsChanged(true);
    EXPECT_TRUE(firstRun.CanStart());
    EXPECT_FALSE(firstRun.CanHalt());
    ASSERT_TRUE(test_support::SpinEventsUntilRunEnds(20));
    EXPECT_EQ(first.done.load(), 1);
    const RunEnd halted = firstRun.End();
    EXPECT_TRUE(halted.halted);
    EXPECT_EQ(g_engineWindow.load(), 0u);
    EXPECT_TRUE(secondRun.CanStart());

    ASSERT_TRUE(secondRun.Start(Deck("other.cir", "other\nR1 a 0 1\nV1 a 0 1\n.op\n.end\n"),
                                (folder.path() / "other.raw").wstring(), Log("other.log")));
    ASSERT_TRUE(test_support::SpinEventsUntilRunEnds(20));
    EXPECT_EQ(second.done.load(), 1);
    const RunEnd completed = secondRun.End();
    EXPECT_FALSE(completed.halted);
    EXPECT_TRUE(completed.Completed());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "other.raw"));
    EXPECT_GT(std::filesystem::file_size(folder.path() / "other.log"), 0u);
    EXPECT_EQ(g_interfaceVars->outputFile, nullptr);
}

TEST_F(RunControlTest, AFailedRunEndsWithTheEnginesError) {
    ASSERT_TRUE(firstRun.Start(Deck("bad.cir", "bad\nR1 a 0\n.op\n.end\n"), (folder.path() / "bad.raw").wstring(),
                               Log("bad.log")));
    ASSERT_TRUE(test_support::SpinEventsUntilRunEnds(20));
    const RunEnd end = firstRun.End();
    EXPECT_FALSE(end.Completed());
    EXPECT_FALSE(end.halted);
    EXPECT_FALSE(end.errorText.empty());
}

TEST_F(RunControlTest, DisplayHoldsNeverFallBelowNoneAndAStartReleasesThem) {
    g_guiPauseCount.store(0);
    HoldRunAtNextMessage();
    HoldRunAtNextMessage();
    EXPECT_EQ(g_guiPauseCount.load(), 2u);
    for (int i = 0; i < 3; ++i) ReleaseRunHold();
    EXPECT_EQ(g_guiPauseCount.load(), 0u);
    HoldRunAtNextMessage();
    ASSERT_TRUE(firstRun.Start(Deck("op.cir", "op\nR1 a 0 1\nV1 a 0 1\n.op\n.end\n"),
                               (folder.path() / "op.raw").wstring(), Log("op.log")));
    ASSERT_TRUE(test_support::SpinEventsUntilRunEnds(20));
    EXPECT_EQ(g_guiPauseCount.load(), 0u);
    EXPECT_EQ(first.done.load(), 1);
}

} // namespace
} // namespace tarvex
