#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The one clock the office scene moves by: milliseconds since the scene appeared. Running, it
// ticks about 60 times a second from a single timer; paused, it holds, and `ms` can be set to
// any moment (tests and screenshots pin it). Every loop, walker, fidget and fade of the scene is
// a function of this time, so nothing in the scene keeps a timer of its own.
class SceneClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double ms READ ms WRITE setMs NOTIFY ticked)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(int intervalMs READ intervalMs WRITE setIntervalMs NOTIFY pausedChanged)
public:
    explicit SceneClock(QObject *parent = nullptr);

    double ms() const { return m_ms; }
    void setMs(double ms);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    int intervalMs() const { return m_timer.interval(); }
    void setIntervalMs(int ms);

    // Moves a paused clock on by `ms` (a test's next moment).
    Q_INVOKABLE void advance(double ms) { setMs(m_ms + ms); }

signals:
    void ticked();
    void pausedChanged();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_since; // running: time since `m_base` was the clock's reading
    double m_base = 0;
    double m_ms = 0;
    bool m_paused = false;
};

} // namespace tw::office
