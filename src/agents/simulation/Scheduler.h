#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace tw::agents {

// Runs a function after a delay on the UI thread, unless `context` is gone by then. The
// simulation waits through it, so tests can move time on without waiting for real.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual void after(int delayMs, QObject *context, std::function<void()> run) = 0;
};

// The application's scheduler: a single-shot timer per call.
class TimerScheduler : public Scheduler {
public:
    void after(int delayMs, QObject *context, std::function<void()> run) override;
};

} // namespace tw::agents
