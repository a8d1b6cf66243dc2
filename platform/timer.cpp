/*
 * Hands each QTimer timeout to the callback last given to Start; Stop ends the timeouts but keeps
 * that callback stored.
 */
#include "platform/timer.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarvex::platform {

Timer::Timer() : m_timer(std::make_unique<QTimer>()) {
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (m_tick) m_tick();
    });
}

// Defined here because unique_ptr can delete a QTimer only where its type is complete.
Timer::~Timer() = default;

void Timer::Start(int intervalMs, std::function<void()> tick) {
    m_tick = std::move(tick);
    m_timer->start(intervalMs);
}

void Timer::Stop() { m_timer->stop(); }

bool Timer::IsActive() const { return m_timer->isActive(); }

void CallAfter(int delayMs, std::function<void()> fn) {
    QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(fn));
}

} // namespace tarvex::platform
