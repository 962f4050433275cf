/*
 * Wraps a precise QTimer so that Tick fires only while the timer is enabled with a positive
 * interval; each setter restarts the count through update, since QTimer::start restarts a running
 * timer.
 */
#include "platform/qt/Timer.h"

namespace vorlet::qt {

Timer::Timer(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit Tick(); });
}

void Timer::setEnabled(bool enabled) {
    m_enabled = enabled;
    update();
}

void Timer::setInterval(int milliseconds) {
    m_interval = milliseconds < 0 ? 0 : milliseconds;
    update();
}

void Timer::update() {
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

}  // namespace vorlet::qt
