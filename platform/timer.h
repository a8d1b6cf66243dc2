// Timers on the GUI thread's event loop: a repeating one that an owner starts and
// stops (a run's status poll, a download watch), and a single call after a delay.
#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace tarvex::platform {

class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Calls tick every intervalMs milliseconds until Stop; a running timer restarts.
    void Start(int intervalMs, std::function<void()> tick);
    void Stop();
    bool IsActive() const;

private:
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_tick;
};

// Calls fn once, delayMs milliseconds from now (0: once the events in hand are done).
void CallAfter(int delayMs, std::function<void()> fn);

} // namespace tarvex::platform
