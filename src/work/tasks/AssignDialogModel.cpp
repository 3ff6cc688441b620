/*
 * Drives the two-step assign dialog over the shared stores. open() seeds the choice from the task,
 * and the choose, back, filter and search calls change it. Every change ends in refresh(), which
 * rebuilds the candidate and skill rows and emits changed. Choosing an agent moves to step 2,
 * where its profile's skills are listed, while a chosen person can be dispatched at once.
 * dispatch() hands the task id, the assignee and, for agents only, the skill to the task store;
 * setting stores or taskId also refreshes, so either may be set first.
 */
#include "work/tasks/AssignDialogModel.h"

#include "model/records/Workspace.h"

namespace tw::tasks {

namespace {

// Case-insensitive; an empty needle matches any name, so an empty search keeps every row.
bool containsText(const QString &haystack, const QString &needle)
{
    return haystack.contains(needle, Qt::CaseInsensitive);
}

} // namespace

AssignDialogModel::AssignDialogModel(QObject *parent)
    : QObject(parent)
{
}

void AssignDialogModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    m_stores = stores;
    refresh();
}

void AssignDialogModel::setTaskId(const QString &taskId)
{
    if (m_taskId == taskId)
        return;
    m_taskId = taskId;
    refresh();
}

void AssignDialogModel::open()
{
    // All choice state is reset first, so a reopened dialog never keeps the last session's filter,
    // search or pick.
    m_step = 1;
    m_filter = QStringLiteral("all");
    m_search.clear();
    m_assigneeType.reset();
    m_assigneeId.clear();
    m_skillId.reset();
    const model::Task *task = m_stores ? m_stores->tasks().findById(m_taskId) : nullptr;
    // The task's assignee is taken only when both its id and type are set; its skill comes along
    // as is, and the step stays 1 even when the assignee is an agent.
    if (task && task->assigneeId && task->assigneeType) {
        m_assigneeType = task->assigneeType;
        m_assigneeId = *task->assigneeId;
        m_skillId = task->skillId;
    }
    refresh();
}

void AssignDialogModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    refresh();
}

void AssignDialogModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    refresh();
}

void AssignDialogModel::chooseCandidate(int row)
{
    // The row indexes the rows as last built by refresh(), so it refers to the current filter and
    // search; an out-of-range row is ignored.
    if (row < 0 || row >= m_candidates.rows().size())
        return;
    const ChoiceRow &chosen = m_candidates.rows().at(row);
    m_assigneeId = chosen.id;
    // Any earlier skill belonged to another assignee, so it is dropped; choosing a person leaves
    // the step as it is.
    m_skillId.reset();
    if (chosen.kind == QLatin1String("agent")) {
        m_assigneeType = model::AssigneeKind::Agent;
        m_step = 2;
    } else {
        m_assigneeType = model::AssigneeKind::Human;
    }
    refresh();
}

void AssignDialogModel::chooseSkill(int row)
{
    if (row < 0 || row >= m_skills.rows().size())
        return;
    m_skillId = m_skills.rows().at(row).id;
    refresh();
}

void AssignDialogModel::back()
{
    m_step = 1;
    m_skillId.reset();
    refresh();
}

bool AssignDialogModel::canDispatch() const
{
    // A person needs only an id; otherwise the agent must still exist in the store and a skill
    // must be chosen, so with no assignee type this is false.
    if (m_assigneeType == model::AssigneeKind::Human)
        return !m_assigneeId.isEmpty();
    return chosenAgent() && m_skillId.has_value();
}

bool AssignDialogModel::dispatch()
{
    // Also refuses when the task no longer exists; the skill is sent only for an agent, so a
    // leftover skill never goes with a person.
    if (!m_stores || !canDispatch() || !m_stores->tasks().findById(m_taskId))
        return false;
    const bool toAgent = m_assigneeType == model::AssigneeKind::Agent;
    m_stores->tasks().dispatchTask(
        { m_taskId, m_assigneeId, *m_assigneeType, toAgent ? m_skillId : std::nullopt });
    return true;
}

QString AssignDialogModel::taskTitle() const
{
    const model::Task *task = m_stores ? m_stores->tasks().findById(m_taskId) : nullptr;
    return task ? task->title : QString();
}

QString AssignDialogModel::heading() const
{
    return m_step == 1 ? QStringLiteral("Assign Task") : QStringLiteral("Choose Skill");
}

const model::Agent *AssignDialogModel::chosenAgent() const
{
    if (!m_stores || m_assigneeType != model::AssigneeKind::Agent)
        return nullptr;
    return m_stores->agents().findAgent(m_assigneeId);
}

QString AssignDialogModel::chosenAgentName() const
{
    const model::Agent *agent = chosenAgent();
    return agent ? agent->name : QString();
}

QString AssignDialogModel::chosenAgentRole() const
{
    const model::Agent *agent = chosenAgent();
    return agent ? agent->role : QString();
}

void AssignDialogModel::refresh()
{
    QList<ChoiceRow> candidates;
    QList<ChoiceRow> skills;
    if (m_stores) {
        // Two flags come from one filter: "all" (or any other text) lists both kinds, "agents"
        // drops people and "team" drops agents.
        const bool agents = m_filter != QLatin1String("team");
        const bool team = m_filter != QLatin1String("agents");
        // A row is marked selected only when both its kind and its id match the choice, so a
        // person and an agent sharing an id are never both selected.
        const bool agentChosen = m_assigneeType == model::AssigneeKind::Agent;
        if (agents) {
            for (const model::Agent &agent : m_stores->agents().agents()) {
                if (!containsText(agent.name, m_search) && !containsText(agent.role, m_search))
                    continue;
                candidates.append({ QStringLiteral("agent"), agent.id, agent.name, agent.role,
                    model::avatarInitials(agent.name), agent.status.text(),
                    agentChosen && agent.id == m_assigneeId });
            }
        }
        if (team) {
            for (const model::WorkspaceUser &user : m_stores->workspaces().users()) {
                if (!containsText(user.name, m_search) && !containsText(user.email, m_search))
                    continue;
                candidates.append({ QStringLiteral("person"), user.id, user.name, user.email,
                    model::avatarInitials(user.name), {}, !agentChosen && user.id == m_assigneeId });
            }
        }
        // Skills are listed only while an agent is chosen and its profile resolves; otherwise the
        // skill list is emptied.
        if (const model::Agent *agent = chosenAgent()) {
            if (const auto profile = m_stores->agents().resolveProfile(agent->id)) {
                for (const model::Skill &skill : profile->skills)
                    skills.append({ QStringLiteral("skill"), skill.id, skill.name, skill.description, {}, {},
                        m_skillId == skill.id });
            }
        }
    }
    // setRows keeps the delegates when only the selection flags changed, so a click does not reset
    // the lists.
    m_candidates.setRows(candidates);
    m_skills.setRows(skills);
    emit changed();
}

} // namespace tw::tasks
