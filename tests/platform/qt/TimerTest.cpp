/*
 * Checks that Timer emits Tick only while it is enabled with a positive interval, and that a
 * negative interval reads back as 0. ticksWithin counts Tick signals during a nested event loop.
 */
#include "platform/qt/Timer.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using vorlet::qt::Timer;

namespace {

int ticksWithin(Timer& timer, int ms) {
    int ticks = 0;
    auto c = QObject::connect(&timer, &Timer::Tick, [&] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // Disconnecting keeps the lambda from touching the local counter after it goes out of scope.
    QObject::disconnect(c);
    return ticks;
}

TEST(Timer, TicksOnlyWhenEnabledWithAnInterval) {
    Timer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(ticksWithin(timer, 30), 0);   // interval 0: silent
    timer.setInterval(5);
    EXPECT_GT(ticksWithin(timer, 40), 0);
    timer.setEnabled(false);
    EXPECT_EQ(ticksWithin(timer, 30), 0);
    EXPECT_EQ(timer.Interval(), 5);
    timer.setInterval(-3);
    EXPECT_EQ(timer.Interval(), 0);
}

}  // namespace
