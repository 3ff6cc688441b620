/*
 * Backs the application's scheduler with Qt single-shot timers; if the context object is destroyed
 * first, the call is dropped.
 */
#include "agents/simulation/Scheduler.h"

#include <QTimer>

namespace tw::agents {

void TimerScheduler::after(int delayMs, QObject *context, std::function<void()> run)
{
    QTimer::singleShot(delayMs, context, std::move(run));
}

} // namespace tw::agents
