#pragma once

#include "agents/dispatch/AgentDispatcher.h"
#include "agents/simulation/Scheduler.h"
#include "agents/simulation/SimulationEngine.h"
#include "agents/views/AgentServices.h"
#include "model/stores/Stores.h"

#include <QObject>

namespace tw::cloud {
class BackendClient;
}
namespace tw::agents {

// The agent subsystems of one application run, wired together: the simulation, dispatch and
// delivery installed as the task store's agent hooks, and the services the pages use. Removes
// its hooks again when it goes.
class AgentRuntime : public QObject {
    Q_OBJECT
public:
    AgentRuntime(stores::Stores &stores, cloud::BackendClient &backend, QObject *parent = nullptr);
    ~AgentRuntime() override;

    AgentDispatcher &dispatcher() { return m_dispatcher; }
    AgentServices &services() { return m_services; }

    // The first time the main layout appears: polling and delivery of the agent tasks that were
    // in flight when the application last stopped. Later calls do nothing.
    void resumeOnce();

private:
    stores::Stores &m_stores;
    TimerScheduler m_scheduler;
    SimulationEngine m_simulation;
    AgentDispatcher m_dispatcher;
    AgentServices m_services;
    bool m_resumed = false;
};

} // namespace tw::agents
