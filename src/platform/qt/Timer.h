#pragma once
// The standard timer: raises its tick (the `Timer` event) every `Interval` milliseconds while it
// is enabled. An interval of 0 keeps it silent whatever `Enabled` says.
// Changing the interval or enabling it starts the count afresh.

#include <QObject>
#include <QTimer>

namespace vorlet::qt {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    // Whether ticks are currently being delivered.
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void Tick();

private:
    void update();

    QTimer m_timer;
    bool m_enabled = true;
    int m_interval = 0;
};

}  // namespace vorlet::qt
