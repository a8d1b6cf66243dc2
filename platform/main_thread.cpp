#include "platform/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tarvex::platform {

namespace {

// A call that another thread waits for. It is shared with the queued event so
// that the GUI thread may still signal it after the waiter saw it done and left.
struct PendingCall {
    std::atomic<int> done{0};
    void Finish() {
        done.store(1, std::memory_order_release);
        done.notify_one();
    }
};

// Held by the queued event only: an event that is dropped unrun (the
// application going away) still releases its waiter.
struct FinishWhenDropped {
    explicit FinishWhenDropped(std::shared_ptr<PendingCall> c) : call(std::move(c)) {}
    ~FinishWhenDropped() { call->Finish(); }
    FinishWhenDropped(const FinishWhenDropped&) = delete;
    FinishWhenDropped& operator=(const FinishWhenDropped&) = delete;
    std::shared_ptr<PendingCall> call;
};

// The waiter first yields in a loop for about this long and only then sleeps:
// the calls it makes (a streamed batch of rows, a question put up) mostly take
// tens of microseconds, less than waking a sleeping thread costs. Yielding, not
// spinning, leaves the core to the GUI thread when both share one.
constexpr std::chrono::microseconds kYieldFor{300};

void AwaitCall(PendingCall& call) {
    const auto until = std::chrono::steady_clock::now() + kYieldFor;
    while (call.done.load(std::memory_order_acquire) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            call.done.wait(0, std::memory_order_acquire);
            continue;
        }
        std::this_thread::yield();
    }
}

} // namespace

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunOnMainThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    auto call = std::make_shared<PendingCall>();
    auto finisher = std::make_shared<FinishWhenDropped>(call);
    QMetaObject::invokeMethod(
        app,
        [&fn, finisher] {
            fn();
            finisher->call->Finish();
        },
        Qt::QueuedConnection);
    finisher.reset();
    AwaitCall(*call);
}

void PostToMainThread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace tarvex::platform
