/*
 * Gathers everything one teammate's page shows into plain properties and child models. refresh
 * recomputes them all in one pass whenever an input property or a followed store changes, then
 * announces them with the single changed signal. Between classBegin and componentComplete, while
 * QML is still setting properties, refresh does nothing, so the page is built once with all inputs
 * set. The kind comes from teammateType, and the teammate is looked up in the agent store or among
 * the workspace users to match.
 */
#include "agents/views/TeammatePageModel.h"

#include "agents/catalog/TeammateTexts.h"
#include "model/stores/Stores.h"

namespace tw::agents {

TeammatePageModel::TeammatePageModel(QObject *parent)
    : QObject(parent)
{
    // The areas model's count feeds showAreas, so a change to it is passed on as changed.
    connect(&m_areas, &AreaToggleModel::countChanged, this, &TeammatePageModel::changed);
}

void TeammatePageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores) {
        m_stores->agents().disconnect(this);
        m_stores->tasks().disconnect(this);
        m_stores->workspaces().disconnect(this);
    }
    m_stores = stores;
    // follow connects to the new stores, hands them to the areas model and refreshes, even when
    // the stores are now null.
    follow();
}

void TeammatePageModel::setServices(AgentServices *services)
{
    if (m_services == services)
        return;
    if (m_services)
        m_services->disconnect(this);
    m_services = services;
    if (m_services)
        connect(m_services, &AgentServices::personChanged, this, &TeammatePageModel::refresh);
    refresh();
}

void TeammatePageModel::setTeammateId(const QString &id)
{
    if (m_teammateId == id)
        return;
    m_teammateId = id;
    refresh();
}

void TeammatePageModel::setTeammateType(const QString &type)
{
    if (m_teammateType == type)
        return;
    m_teammateType = type;
    refresh();
}

void TeammatePageModel::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    refresh();
}

void TeammatePageModel::componentComplete()
{
    m_settingUp = false;
    refresh();
}

void TeammatePageModel::follow()
{
    if (m_stores) {
        connect(&m_stores->agents(), &stores::AgentStore::changed, this, &TeammatePageModel::refresh);
        connect(&m_stores->tasks(), &stores::TaskStore::changed, this, &TeammatePageModel::refresh);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this,
            &TeammatePageModel::refresh);
    }
    m_areas.setStores(m_stores);
    refresh();
}

void TeammatePageModel::refresh()
{
    if (m_settingUp)
        return;
    // Any type other than exactly "agent" is read as a human.
    m_kind = m_teammateType == QLatin1String("agent") ? TeammateKind::Agent : TeammateKind::Human;
    // The outputs are cleared first, so a teammate who is not found shows no name or texts from
    // the previous one.
    m_found = false;
    m_name.clear();
    m_initials.clear();
    m_subtitle.clear();
    m_statusLabel.clear();
    QList<model::Skill> skills;
    if (m_stores && m_kind == TeammateKind::Agent) {
        if (const model::Agent *agent = m_stores->agents().findAgent(m_teammateId)) {
            m_found = true;
            m_name = agent->name;
            m_initials = agent->avatarInitials;
            m_subtitle = agent->role;
            m_statusLabel = agentStatusLabel(agent->status);
            const BadgeColors badge = agentStatusBadge(agent->status, m_dark);
            m_badgeFill = badge.fill;
            m_badgeText = badge.text;
            m_badgeBorder = badge.border;
            if (const auto profile = m_stores->agents().resolveProfile(m_teammateId))
                skills = profile->skills;
        }
    } else if (m_stores) {
        if (const model::WorkspaceUser *user = m_stores->workspaces().findUser(m_teammateId)) {
            m_found = true;
            m_name = user->name;
            if (m_services && m_services->userId() == user->id)
                m_name = currentUserPageName(
                    m_services->person().firstName, m_services->person().fullName, user->name);
            m_initials = user->avatarInitials;
            m_subtitle = user->email;
        }
    }
    m_skills.setSkills(skills);
    // The areas model gets a person's id only when that person is found; an agent or an unknown
    // teammate gets an empty id.
    m_areas.setMemberId(m_found && m_kind == TeammateKind::Human ? m_teammateId : QString());
    m_counts = m_stores && m_found ? countAssigned(m_stores->tasks().tasks(), m_kind, m_teammateId)
                                   : AssignedCounts {};
    // Passing null when the teammate is not found empties every board column.
    m_board.update(m_found ? m_stores.data() : nullptr, m_kind, m_teammateId);
    emit changed();
}

} // namespace tw::agents
