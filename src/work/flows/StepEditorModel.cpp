/*
 * Holds a draft of one template step and the chip lists for picking its agent, skill, person,
 * reviewer and area. open() copies a stored step into the draft. Each choose or toggle call edits
 * the draft and calls refreshLists, which rebuilds every list with the draft's picks marked and
 * emits changed. Nothing reaches the store until save(), which trims the draft to the chosen
 * assignee kind and either adds a new step or sends the edited fields as changes.
 */
#include "work/flows/StepEditorModel.h"

#include "model/records/Area.h"

namespace tw::flows {

namespace {

// Treats an empty id as no id, so a blank pick is stored as absent.
std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

} // namespace

StepEditorModel::StepEditorModel(QObject *parent)
    : QObject(parent)
{
}

void StepEditorModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    m_stores = stores;
    emit inputsChanged();
    refreshLists();
}

void StepEditorModel::setTemplateId(const QString &templateId)
{
    if (m_templateId == templateId)
        return;
    m_templateId = templateId;
    emit inputsChanged();
}

void StepEditorModel::open(const QString &stepId)
{
    // Starts from defaults, so an unknown or empty stepId leaves a step without id and editing()
    // false; save() then adds a new step.
    m_step = model::TemplateTask {};
    if (const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(m_templateId) : nullptr)
        for (const auto &step : t->tasks)
            if (step.id == stepId)
                m_step = step;
    // A step with no assignee type, or one with no text form, shows as "none".
    m_kind = model::assigneeKindText(m_step.assigneeType).value_or(QStringLiteral("none"));
    refreshLists();
}

void StepEditorModel::setTitle(const QString &title)
{
    if (title == m_step.title)
        return;
    m_step.title = title;
    emit changed();
}

void StepEditorModel::setDescription(const QString &description)
{
    if (description == m_step.description)
        return;
    m_step.description = description;
    emit changed();
}

void StepEditorModel::setAssigneeKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    refreshLists();
}

void StepEditorModel::setRequiresReview(bool requiresReview)
{
    m_step.requiresReview = requiresReview;
    // Turning review off drops the reviewer, so turning it back on starts without one.
    if (!requiresReview)
        m_step.reviewerId.reset();
    refreshLists();
}

void StepEditorModel::chooseAgent(const QString &agentId)
{
    // Choosing the same agent again keeps the chosen skill.
    if (m_step.agentId != agentId)
        m_step.skillId.reset();
    m_step.agentId = agentId;
    refreshLists();
}

void StepEditorModel::chooseSkill(const QString &skillId)
{
    m_step.skillId = skillId;
    refreshLists();
}

void StepEditorModel::choosePerson(const QString &userId)
{
    m_step.humanId = userId;
    refreshLists();
}

void StepEditorModel::chooseReviewer(const QString &userId)
{
    m_step.reviewerId = userId;
    refreshLists();
}

void StepEditorModel::toggleArea(const QString &areaId)
{
    if (m_step.areaId == areaId)
        m_step.areaId.reset();
    else
        m_step.areaId = areaId;
    refreshLists();
}

void StepEditorModel::refreshLists()
{
    QList<ChipListModel::Entry> agents, skills, people, reviewers, areas;
    if (m_stores) {
        for (const auto &agent : m_stores->agents().agents())
            agents << ChipListModel::Entry { agent.id, agent.name + QStringLiteral(" — ") + agent.role, {},
                {}, {}, m_step.agentId == agent.id };
        // Skills are listed only when an agent is chosen and its profile resolves.
        if (m_step.agentId)
            if (const auto profile = m_stores->agents().resolveProfile(*m_step.agentId))
                for (const auto &skill : profile->skills)
                    skills << ChipListModel::Entry { skill.id, skill.name, skill.description, {}, {},
                        m_step.skillId == skill.id };
        for (const auto &user : m_stores->workspaces().users()) {
            people << ChipListModel::Entry { user.id, user.name, user.email, {}, {},
                m_step.humanId == user.id };
            reviewers << ChipListModel::Entry { user.id, user.name, user.email, {}, {},
                m_step.reviewerId == user.id };
        }
        // Areas are limited to the active workspace.
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        for (const auto &area : m_stores->projects().areas())
            if (area.workspaceId == workspaceId)
                areas << ChipListModel::Entry { area.id, area.name, {}, model::areaColor(area.color).color,
                    {}, m_step.areaId == area.id };
    }
    m_agents.setEntries(agents);
    m_skills.setEntries(skills);
    m_people.setEntries(people);
    m_reviewers.setEntries(reviewers);
    m_areas.setEntries(areas);
    // The setters that only call refreshLists rely on this emit to notify QML.
    emit changed();
}

bool StepEditorModel::save()
{
    const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(m_templateId) : nullptr;
    if (!t || !canSave())
        return false;
    model::TemplateTask step = m_step;
    step.title = step.title.trimmed();
    step.description = step.description.trimmed();
    const auto kind = model::assigneeKindFromText(m_kind); // "none" reads as an unknown kind
    const bool agent = kind == model::AssigneeKind::Agent, human = kind == model::AssigneeKind::Human;
    // Ids that don't fit the kind are dropped: e.g. kind "human" with an agent and skill left from
    // earlier keeps only humanId. The reviewer is kept only while review is required.
    step.assigneeType = agent || human ? kind : std::nullopt;
    step.agentId = agent ? nonEmpty(step.agentId) : std::nullopt;
    step.skillId = agent ? nonEmpty(step.skillId) : std::nullopt;
    step.humanId = human ? nonEmpty(step.humanId) : std::nullopt;
    step.reviewerId = step.requiresReview ? nonEmpty(step.reviewerId) : std::nullopt;
    // A new step gets a time-based id, goes last (its order equals the current step count, e.g. 3
    // for a template with 3 steps) and starts with no dependencies.
    if (!editing()) {
        step.id = QStringLiteral("ttask-%1").arg(m_stores->clock().nowMs());
        step.order = int(t->tasks.size());
        step.dependsOn.clear();
        m_stores->templates().addTemplateTask(m_templateId, step);
        return true;
    }
    // Order and dependencies are not part of the changes, so an edit keeps the step's place and
    // links.
    stores::TemplateTaskChanges changes;
    changes.title = step.title;
    changes.description = step.description;
    changes.assigneeType = step.assigneeType;
    changes.agentId = step.agentId;
    changes.skillId = step.skillId;
    changes.humanId = step.humanId;
    changes.requiresReview = step.requiresReview;
    changes.reviewerId = step.reviewerId;
    changes.areaId = step.areaId;
    m_stores->templates().updateTemplateTask(m_templateId, step.id, changes);
    return true;
}

} // namespace tw::flows
