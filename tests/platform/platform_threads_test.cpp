// Alerts and main-thread calls: what another thread raises runs on the GUI thread
// while that thread waits; on the GUI thread itself a call runs at once.
#include "platform/alerts.h"
#include "platform/main_thread.h"
#include "platform/timer.h"
#include "support/gui_test_application.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tarvex;
using tarvex::test_support::EnsureGuiTestApplication;
using tarvex::test_support::ProcessEventsUntil;

struct AlertRecord {
    std::wstring text;
    bool onGuiThread = false;
};

TEST(PlatformAlerts, AnAlertRaisedOffTheGuiThreadIsShownOnItAndWaitedFor) {
    EnsureGuiTestApplication();
    std::vector<AlertRecord> shown;
    const platform::AlertSink previous = platform::SetAlertSink([&](const std::wstring& text) {
        shown.push_back({text, QThread::currentThread() == QCoreApplication::instance()->thread()});
    });
    std::atomic<bool> returned{false};
    std::size_t seenWhenReturned = 0;
    std::thread engine([&] {
        platform::ShowAlert(L"Could not update library and examples for Tarvex");
        seenWhenReturned = shown.size();
        returned = true;
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    engine.join();
    platform::ShowAlert(L""); // nothing for an empty text
    platform::SetAlertSink(previous);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Could not update library and examples for Tarvex");
    EXPECT_TRUE(shown[0].onGuiThread);
    EXPECT_EQ(seenWhenReturned, 1u); // the raising thread waited for the alert
}

TEST(PlatformMainThread, CallsFromTheGuiThreadRunAtOnceAndOthersWait) {
    EnsureGuiTestApplication();
    EXPECT_TRUE(platform::IsMainThread());
    bool ranHere = false;
    platform::RunOnMainThread([&] { ranHere = true; }); // would deadlock if queued
    EXPECT_TRUE(ranHere);

    std::atomic<bool> onGui{false}, done{false}, workerIsMain{true};
    std::thread worker([&] {
        workerIsMain = platform::IsMainThread();
        platform::RunOnMainThread([&] { onGui = platform::IsMainThread(); });
        done = true;
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_FALSE(workerIsMain.load());
    EXPECT_TRUE(onGui.load());

    bool posted = false;
    platform::PostToMainThread([&] { posted = true; });
    EXPECT_FALSE(posted); // queued, not run at once
    EXPECT_TRUE(ProcessEventsUntil([&] { return posted; }));
}

// A thread that streams calls waits for each one, the short ones a streamed
// batch makes as well as one that outlasts the waiter's first, awake, wait.
TEST(PlatformMainThread, EveryCallOfAStreamIsWaitedForShortOrLong) {
    EnsureGuiTestApplication();
    constexpr int kCalls = 40;
    std::vector<int> ran;
    std::atomic<int> returnedAfter{-1};
    std::atomic<bool> inOrder{true}, done{false};
    std::thread worker([&] {
        for (int k = 0; k < kCalls; ++k) {
            platform::RunOnMainThread([&, k] {
                if (k == kCalls / 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ran.push_back(k);
            });
            // The call has run before its caller goes on.
            if (ran.size() != static_cast<std::size_t>(k) + 1 || ran.back() != k) inOrder = false;
        }
        returnedAfter = static_cast<int>(ran.size());
        done = true;
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(inOrder.load());
    EXPECT_EQ(returnedAfter.load(), kCalls);
}

TEST(PlatformTimer, TicksUntilStoppedAndCallsLaterOnce) {
    EnsureGuiTestApplication();
    platform::Timer timer;
    int ticks = 0;
    timer.Start(1, [&] { ++ticks; });
    EXPECT_TRUE(timer.IsActive());
    EXPECT_TRUE(ProcessEventsUntil([&] { return ticks >= 3; }));
    timer.Stop();
    const int stoppedAt = ticks;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ticks, stoppedAt);

    int later = 0;
    platform::CallAfter(0, [&] { ++later; });
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return later == 1; }));
}

} // namespace
