/*
 * Keeps the workspace's agents and the public catalog as two lists and answers lookups over them
 * by linear scan. The setters replace a whole list, then emit that list's reset signal and
 * changed(). The per-agent mutators find the agent by id, edit it in place and emit agentChanged
 * then changed(); an unknown id does nothing. Catalog queries go through findCatalogAgent, which
 * matches slug or backend id, and return copies built from the matching entry.
 */
#include "model/stores/AgentStore.h"

#include "model/records/Workspace.h"

namespace tw::stores {

const model::Agent *AgentStore::findAgent(const QString &agentId) const
{
    // The returned pointer points into m_agents, so a later setAgents leaves it dangling; callers
    // should not hold it across store changes.
    for (const auto &a : m_agents)
        if (a.id == agentId)
            return &a;
    return nullptr;
}

void AgentStore::setAgents(const QList<model::Agent> &agents)
{
    m_agents = agents;
    emit agentsReset();
    emit changed();
}

void AgentStore::setPublicAgents(const QList<model::CatalogAgent> &agents)
{
    m_publicAgents = agents;
    emit publicAgentsReset();
    emit changed();
}

void AgentStore::setAgentStatus(const QString &agentId, model::AgentStatus status)
{
    for (auto &a : m_agents) {
        if (a.id != agentId)
            continue;
        // An unchanged status returns without signals, so listeners are not woken for nothing.
        if (a.status == status)
            return;
        a.status = status;
        emit agentChanged(agentId);
        emit changed();
        return;
    }
}

void AgentStore::assignTaskToAgent(const QString &agentId, const QString &taskId)
{
    for (auto &a : m_agents) {
        if (a.id != agentId)
            continue;
        a.activeTaskId = taskId;
        a.status = model::AgentStatus::Active;
        emit agentChanged(agentId);
        emit changed();
        return;
    }
}

void AgentStore::clearAgentTask(const QString &agentId)
{
    for (auto &a : m_agents) {
        if (a.id != agentId)
            continue;
        a.activeTaskId.reset();
        a.status = model::AgentStatus::Idle;
        emit agentChanged(agentId);
        emit changed();
        return;
    }
}

const model::CatalogAgent *AgentStore::findCatalogAgent(const QString &idOrSlug) const
{
    // Within each entry the slug is tried before the backend id, and the first catalog entry
    // matching either wins.
    for (const auto &c : m_publicAgents)
        if (c.slug == idOrSlug || c.id == idOrSlug)
            return &c;
    return nullptr;
}

std::optional<model::AgentProfile> AgentStore::resolveProfile(const QString &idOrSlug) const
{
    const model::CatalogAgent *c = findCatalogAgent(idOrSlug);
    if (!c)
        return std::nullopt;
    model::AgentProfile p;
    // The profile's id is the slug, not the backend id, so it lines up with the agent ids tasks
    // use.
    p.id = c->slug;
    p.name = c->name;
    p.role = c->role;
    p.description = c->description;
    // Initials come from the catalog name by the shared rule, e.g. "Research Lead" gives "RL".
    p.avatarInitials = model::avatarInitials(c->name);
    p.skills = c->skills;
    return p;
}

std::optional<model::Skill> AgentStore::findSkill(const QString &idOrSlug, const QString &skillId) const
{
    const model::CatalogAgent *c = findCatalogAgent(idOrSlug);
    if (!c)
        return std::nullopt;
    for (const auto &s : c->skills)
        if (s.id == skillId)
            return s;
    return std::nullopt;
}

} // namespace tw::stores
