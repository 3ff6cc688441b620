/*
 * Builds and wires one run's agent subsystems. The dispatcher serves as the task store's agent
 * hooks for the object's lifetime, and the restart resume runs once at most.
 */
#include "agents/views/AgentRuntime.h"

#include "model/stores/Stores.h"

namespace tw::agents {

// Members are initialised in declaration order, so the scheduler, simulation and dispatcher exist
// before the members that receive them.
AgentRuntime::AgentRuntime(stores::Stores &stores, cloud::BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_simulation(stores, m_scheduler)
    , m_dispatcher(stores, backend, &m_simulation)
    , m_services(backend, &m_dispatcher)
{
    m_stores.tasks().setAgentHooks(&m_dispatcher);
}

AgentRuntime::~AgentRuntime()
{
    // Clearing the hooks stops the store from reaching the dispatcher once this object and its
    // members are destroyed.
    m_stores.tasks().setAgentHooks(nullptr);
}

void AgentRuntime::resumeOnce()
{
    if (m_resumed)
        return;
    m_resumed = true;
    m_dispatcher.resumeAfterRestart();
}

} // namespace tw::agents
