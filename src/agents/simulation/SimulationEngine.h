#pragma once

#include "agents/simulation/Scheduler.h"
#include "model/stores/RecordChanges.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace tw::stores {
class Stores;
}

namespace tw::agents {

// Makes the agents of the demonstration run appear to work on their own: each of its agent
// tasks completes 10 s after it starts with a prepared document, and completing one starts the
// agent tasks that wait for it. Tasks of any other run are left alone. Only pending timers and
// review watchers are kept; neither survives a restart.
class SimulationEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int workingTimeMs = 10000;
    static constexpr int followUpDelayMs = 500;

    // `scheduler` must outlive the engine.
    SimulationEngine(stores::Stores &stores, Scheduler &scheduler, QObject *parent = nullptr);

    // Schedules the simulated work on `taskId` when it belongs to the demonstration run; returns
    // at once. A task already scheduled is not scheduled twice.
    void start(const QString &taskId);

private:
    void finishWork(const QString &taskId);
    void onTaskChanged(const QString &taskId, stores::TaskFields fields);
    void startFollowUps(const QString &completedTaskId);

    stores::Stores &m_stores;
    Scheduler &m_scheduler;
    QSet<QString> m_scheduled;
    QHash<QString, bool> m_reviewWatch; // task id -> whether it was in review when last seen
};

} // namespace tw::agents
