/*
 * Presents the agent store's list directly as rows, holding no copy: rowCount and data read the
 * store on each call, so the model only relays store signals. An agent reset resets the model, and
 * an agent change refreshes that agent's row. Task signals refresh only the task count role,
 * because counts are recomputed from all tasks on each read. Without stores the list is empty. The
 * dark flag affects only the badge colour roles.
 */
#include "agents/views/TeammateAgentsModel.h"

#include "agents/catalog/TeammateTexts.h"
#include "model/stores/Stores.h"

namespace tw::agents {

namespace {
// With 5 skills the chips are the first 3 names and the extra text is "+2".
constexpr int shownSkills = 3;
}

TeammateAgentsModel::TeammateAgentsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TeammateAgentsModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // Drops the connections to the old stores first, so their signals stop reaching this model.
    if (m_stores) {
        m_stores->agents().disconnect(this);
        m_stores->tasks().disconnect(this);
    }
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->agents(), &stores::AgentStore::agentsReset, this, &TeammateAgentsModel::reset);
        connect(
            &m_stores->agents(), &stores::AgentStore::agentChanged, this, &TeammateAgentsModel::refreshRow);
        connect(
            &m_stores->tasks(), &stores::TaskStore::taskChanged, this, &TeammateAgentsModel::onTaskChanged);
        // Task additions, removals and resets can move any agent's count, so each of them
        // refreshes the count role on every row.
        const auto all = [this] {
            if (rowCount() > 0)
                emit dataChanged(index(0), index(rowCount() - 1), { TaskCountRole });
        };
        connect(&m_stores->tasks(), &stores::TaskStore::tasksReset, this, all);
        connect(&m_stores->tasks(), &stores::TaskStore::taskAdded, this, all);
        connect(&m_stores->tasks(), &stores::TaskStore::taskRemoved, this, all);
    }
    // Resets even when the new stores are null, so the view sees the row count drop to zero.
    reset();
}

void TeammateAgentsModel::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), { BadgeFillRole, BadgeTextRole, BadgeBorderRole });
}

void TeammateAgentsModel::reset()
{
    beginResetModel();
    endResetModel();
    emit countChanged();
}

void TeammateAgentsModel::refreshRow(const QString &agentId)
{
    // Matches by id against the same store list that rowCount counts, so row numbers line up with
    // the view's.
    for (int row = 0; row < rowCount(); ++row)
        if (m_stores->agents().agents().at(row).id == agentId)
            emit dataChanged(index(row), index(row));
}

void TeammateAgentsModel::onTaskChanged(const QString &taskId, stores::TaskFields fields)
{
    // Only a change of status or assignee can change an agent's count; other fields are ignored.
    if (!(fields
            & (stores::TaskField::Status | stores::TaskField::AssigneeId | stores::TaskField::AssigneeType)))
        return;
    const model::Task *task = m_stores->tasks().findById(taskId);
    if (task && task->isAgentTask() && task->assigneeId)
        refreshRow(*task->assigneeId);
    else if (rowCount() > 0) // its assignee may have been an agent before the change
        emit dataChanged(index(0), index(rowCount() - 1), { TaskCountRole });
}

int TeammateAgentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_stores ? 0 : int(m_stores->agents().agents().size());
}

QVariant TeammateAgentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const model::Agent &agent = m_stores->agents().agents().at(index.row());
    switch (role) {
    case SlugRole:
        return agent.id;
    case NameRole:
        return agent.name;
    case JobRole:
        return agent.role;
    case InitialsRole:
        return agent.avatarInitials;
    case SkillChipsRole:
        // mid returns fewer names when the agent has fewer skills, so no bound check is needed.
        return QStringList(agent.skills.mid(0, shownSkills));
    case MoreSkillsRole:
        return agent.skills.size() > shownSkills
            ? QStringLiteral("+%1").arg(agent.skills.size() - shownSkills)
            : QString();
    case StatusLabelRole:
        return agentStatusLabel(agent.status);
    case BadgeFillRole:
        return agentStatusBadge(agent.status, m_dark).fill;
    case BadgeTextRole:
        return agentStatusBadge(agent.status, m_dark).text;
    case BadgeBorderRole:
        return agentStatusBadge(agent.status, m_dark).border;
    case TaskCountRole:
        return taskCountText(countAssigned(m_stores->tasks().tasks(), TeammateKind::Agent, agent.id));
    default:
        return {};
    }
}

QHash<int, QByteArray> TeammateAgentsModel::roleNames() const
{
    return { { SlugRole, "slug" }, { NameRole, "name" }, { JobRole, "job" }, { InitialsRole, "initials" },
        { SkillChipsRole, "skillChips" }, { MoreSkillsRole, "moreSkills" },
        { StatusLabelRole, "statusLabel" }, { BadgeFillRole, "badgeFill" }, { BadgeTextRole, "badgeText" },
        { BadgeBorderRole, "badgeBorder" }, { TaskCountRole, "taskCount" } };
}

} // namespace tw::agents
