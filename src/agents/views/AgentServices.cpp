/*
 * Holds the backend client, the optional dispatcher and the signed-in person. setPerson notifies
 * only on a real change.
 */
#include "agents/views/AgentServices.h"

namespace tw::agents {

AgentServices::AgentServices(cloud::BackendClient &backend, AgentDispatcher *dispatcher, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_dispatcher(dispatcher)
{
}

void AgentServices::setPerson(const SignedInPerson &person)
{
    if (m_person == person)
        return;
    m_person = person;
    emit personChanged();
}

} // namespace tw::agents
