#pragma once

#include "model/records/Agent.h"
#include "model/stores/StoreBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::stores {

// The workspace's agents (one per catalog agent) with their working status, and the catalog
// itself. Not persisted: the agent loader fills it whenever the active workspace changes.
class AgentStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
public:
    using StoreBase::StoreBase;

    const QList<model::Agent> &agents() const { return m_agents; }
    const QList<model::CatalogAgent> &publicAgents() const { return m_publicAgents; }
    const model::Agent *findAgent(const QString &agentId) const;

    void setAgents(const QList<model::Agent> &agents);
    void setPublicAgents(const QList<model::CatalogAgent> &agents);
    void setAgentStatus(const QString &agentId, model::AgentStatus status);
    // The agent now works on `taskId`: its active task and status "active".
    void assignTaskToAgent(const QString &agentId, const QString &taskId);
    // The agent is free again: no active task, status "idle".
    void clearAgentTask(const QString &agentId);

    // The catalog agent whose slug or backend id is `idOrSlug`, with its full skills; nothing
    // when the catalog has none.
    std::optional<model::AgentProfile> resolveProfile(const QString &idOrSlug) const;
    // The skill `skillId` of that agent; nothing when either is unknown.
    std::optional<model::Skill> findSkill(const QString &idOrSlug, const QString &skillId) const;

signals:
    void agentsReset();
    void publicAgentsReset();
    void agentChanged(const QString &agentId);

private:
    const model::CatalogAgent *findCatalogAgent(const QString &idOrSlug) const;

    QList<model::Agent> m_agents;
    QList<model::CatalogAgent> m_publicAgents;
};

} // namespace tw::stores
