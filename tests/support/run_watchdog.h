// Halts a run from a thread of its own once it has taken longer than its
// limit: a guard for tests of stages that used to run without end, so that a
// return of the fault fails the test instead of hanging the suite. The limit is
// one of the normal build on an idle machine, stretched by TimeLimitScale.
#pragma once

#include "engine/core/interface_vars.h"
#include "tests/support/build_facts.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarvex::test_support {

class RunWatchdog {
public:
    RunWatchdog(InterfaceVars& run, std::chrono::seconds limit)
        : m_thread([this, &run, limit = std::chrono::duration<double>(limit) * TimeLimitScale()] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_wake.wait_for(lock, limit, [this] { return m_stopped; })) return;
              m_fired = true;
              run.cancelRequested.store(1);
          }) {}
    ~RunWatchdog() { Stop(); }
    RunWatchdog(const RunWatchdog&) = delete;
    RunWatchdog& operator=(const RunWatchdog&) = delete;

    // Ends the watch; true when the watchdog halted the run.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace tarvex::test_support
