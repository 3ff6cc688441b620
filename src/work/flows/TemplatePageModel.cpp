/*
 * Backs the template page. The name, description, tags and area are a draft that load() copies
 * from the store and each edit marks dirty; the step rows, import choices and area chips are
 * rebuilt from the stores. Store changes call refresh or refreshAreas, which never touch the
 * draft, so typing survives store updates. Only setStores, setTemplateId and save call load, which
 * resets the draft and the dirty flag. Step moves, removals and imports write straight to the
 * templates store.
 */
#include "work/flows/TemplatePageModel.h"

#include "model/records/Area.h"
#include "work/flows/FlowRules.h"

#include <algorithm>

namespace tw::flows {

TemplatePageModel::TemplatePageModel(QObject *parent)
    : QObject(parent)
{
}

void TemplatePageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->templates(), &stores::StoreBase::changed, this, &TemplatePageModel::refresh);
        connect(&m_stores->runs(), &stores::StoreBase::changed, this, &TemplatePageModel::refresh);
        connect(&m_stores->agents(), &stores::StoreBase::changed, this, &TemplatePageModel::refresh);
        // Area chips depend only on the projects' areas and the active workspace, so those changes
        // rebuild just the chips.
        connect(&m_stores->projects(), &stores::StoreBase::changed, this, &TemplatePageModel::refreshAreas);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &TemplatePageModel::refreshAreas);
    }
    emit inputsChanged();
    load();
}

void TemplatePageModel::setTemplateId(const QString &templateId)
{
    if (m_templateId == templateId)
        return;
    m_templateId = templateId;
    emit inputsChanged();
    load();
}

const model::FlowTemplate *TemplatePageModel::flowTemplate() const
{
    return m_stores ? m_stores->templates().findById(m_templateId) : nullptr;
}

bool TemplatePageModel::found() const
{
    return flowTemplate() != nullptr;
}

void TemplatePageModel::load()
{
    const model::FlowTemplate *t = flowTemplate();
    m_name = t ? t->name : QString();
    m_description = t ? t->description : QString();
    m_tags = t ? t->tags : QStringList();
    m_areaId = t ? t->areaId : std::nullopt;
    // Reloading discards unsaved edits.
    m_dirty = false;
    emit fieldsChanged();
    refresh();
    refreshAreas();
}

void TemplatePageModel::markDirty()
{
    m_dirty = true;
    emit fieldsChanged();
}

void TemplatePageModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    markDirty();
}

void TemplatePageModel::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    markDirty();
}

bool TemplatePageModel::addTag(const QString &text)
{
    const QString tag = normaliseTag(text);
    // Tags are normalised first; an empty or duplicate result is rejected with false.
    if (tag.isEmpty() || m_tags.contains(tag))
        return false;
    m_tags << tag;
    markDirty();
    return true;
}

void TemplatePageModel::removeTag(int index)
{
    if (index < 0 || index >= m_tags.size())
        return;
    m_tags.removeAt(index);
    markDirty();
}

void TemplatePageModel::removeLastTag()
{
    // With no tags this passes -1, which removeTag ignores.
    removeTag(int(m_tags.size()) - 1);
}

void TemplatePageModel::toggleArea(const QString &areaId)
{
    if (m_areaId == areaId)
        m_areaId.reset();
    else
        m_areaId = areaId;
    // Toggling the current area clears it; the chips are rebuilt here because refreshAreas marks
    // the selection from m_areaId.
    refreshAreas();
    markDirty();
}

void TemplatePageModel::save()
{
    if (!canSave() || !found())
        return;
    stores::TemplateChanges changes;
    changes.name = m_name.trimmed();
    changes.description = m_description.trimmed();
    changes.tags = m_tags;
    changes.areaId = m_areaId;
    m_stores->templates().updateTemplate(m_templateId, changes);
    // Reloads from the store so the draft matches what was saved and the dirty flag clears.
    load();
}

void TemplatePageModel::refreshAreas()
{
    QList<ChipListModel::Entry> entries;
    if (m_stores) {
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        for (const auto &area : m_stores->projects().areas())
            if (area.workspaceId == workspaceId)
                entries << ChipListModel::Entry { area.id, area.name, {}, model::areaColor(area.color).color,
                    {}, m_areaId == area.id };
    }
    m_areas.setEntries(entries);
}

QString TemplatePageModel::assigneeText(const model::TemplateTask &step) const
{
    // Uses m_stores without a check; only refresh calls this, and only after the template is
    // found, which needs stores. Agent steps read "name · skill", falling back to the raw agent id
    // and "No skill selected", e.g. "Writer · Outline".
    if (step.assigneeType == model::AssigneeKind::Agent) {
        const QString agentId = step.agentId.value_or(QString());
        const model::Agent *agent = m_stores->agents().findAgent(agentId);
        QString skillName = QStringLiteral("No skill selected");
        if (step.skillId)
            if (const auto skill = m_stores->agents().findSkill(agentId, *step.skillId))
                skillName = skill->name;
        return (agent ? agent->name : agentId) + QStringLiteral(" · ") + skillName;
    }
    if (step.assigneeType == model::AssigneeKind::Human) {
        const QString userId = step.humanId.value_or(QString());
        const model::WorkspaceUser *user = m_stores->workspaces().findUser(userId);
        // An unknown user shows as the raw id.
        return user ? user->name + QStringLiteral(" · ") + user->email : userId;
    }
    return QStringLiteral("Unassigned");
}

void TemplatePageModel::refresh()
{
    QList<StepListModel::Row> rows;
    QList<ChipListModel::Entry> choices;
    const model::FlowTemplate *t = flowTemplate();
    if (t) {
        const auto sorted = sortedSteps(t->tasks);
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            const auto &step = sorted[i];
            StepListModel::Row row;
            row.stepId = step.id;
            // Numbers follow sorted position, not the stored order values.
            row.number = int(i + 1);
            row.title = step.title;
            row.description = step.description;
            row.assigneeText = assigneeText(step);
            if (step.requiresReview) {
                row.reviewText = QStringLiteral("Review required");
                const auto *reviewer
                    = step.reviewerId ? m_stores->workspaces().findUser(*step.reviewerId) : nullptr;
                // The reviewer's name is appended only when the reviewer id resolves to a user.
                if (reviewer)
                    row.reviewText += QStringLiteral(" · ") + reviewer->name;
            }
            if (!step.dependsOn.isEmpty()) {
                QStringList positions;
                // Dependencies show as their sorted positions, with "?" for an id not among the
                // steps; e.g. links to the first and third steps read "After steps 1, 3", and a
                // single link to the second step reads "After step 2".
                for (const auto &dep : step.dependsOn) {
                    const auto it = std::find_if(sorted.begin(), sorted.end(),
                        [&](const model::TemplateTask &s) { return s.id == dep; });
                    positions << (it == sorted.end() ? QStringLiteral("?")
                                                     : QString::number(it - sorted.begin() + 1));
                }
                row.afterText = (step.dependsOn.size() == 1 ? QStringLiteral("After step ")
                                                            : QStringLiteral("After steps "))
                    + positions.join(QStringLiteral(", "));
            }
            row.first = i == 0;
            row.last = i == sorted.size() - 1;
            rows << row;
        }
        QList<model::FlowTemplate> others;
        for (const auto &other : m_stores->templates().templates())
            if (other.id != t->id && other.workspaceId == t->workspaceId)
                others << other;
        // Stable, so templates with equal names keep store order; the choices are the other
        // templates of the same workspace.
        std::stable_sort(
            others.begin(), others.end(), [](const model::FlowTemplate &a, const model::FlowTemplate &b) {
                return a.name.localeAwareCompare(b.name) < 0;
            });
        for (const auto &other : others)
            choices << ChipListModel::Entry { other.id, other.name,
                countText(other.tasks.size(), QStringLiteral("task")), {}, {}, other.id == m_importChoice };
    }
    // Without a template both lists end up empty.
    m_steps.setRows(rows);
    m_importChoices.setEntries(choices);
    emit changed();
}

QString TemplatePageModel::runsText() const
{
    // Counts every run getRunsForTemplate returns for this id, and zero without stores.
    const qsizetype n = m_stores ? m_stores->runs().getRunsForTemplate(m_templateId).size() : 0;
    return countText(n, QStringLiteral("active run")) + QStringLiteral(" using this template");
}

QString TemplatePageModel::stepsText() const
{
    // Uses the step rows from the last refresh.
    return countText(m_steps.count(), QStringLiteral("step"))
        + QStringLiteral(" · add tasks directly or import another flow's tasks");
}

QStringList TemplatePageModel::problems() const
{
    const model::FlowTemplate *t = flowTemplate();
    return t ? templateProblems(*t) : QStringList();
}

void TemplatePageModel::moveStep(const QString &stepId, const QString &direction)
{
    // The rows update through the templates store's changed connection, not here.
    if (m_stores)
        m_stores->templates().reorderTemplateTask(m_templateId, stepId, direction);
}

void TemplatePageModel::removeStep(const QString &stepId)
{
    if (m_stores)
        m_stores->templates().removeTemplateTask(m_templateId, stepId);
}

void TemplatePageModel::openImport()
{
    // Preselects the first choice by name, or none when there is no other template; refresh then
    // marks it in the chips.
    m_importChoice = m_importChoices.count() > 0 ? m_importChoices.entries().first().key : QString();
    refresh();
}

void TemplatePageModel::chooseImport(const QString &templateId)
{
    m_importChoice = templateId;
    refresh();
}

void TemplatePageModel::importSteps()
{
    const model::FlowTemplate *t = flowTemplate();
    const model::FlowTemplate *source = m_stores ? m_stores->templates().findById(m_importChoice) : nullptr;
    // Does nothing without a template, for an unknown source or the template itself, or when the
    // source has no steps; importedSteps builds the copies with the current time.
    if (!t || !source || source->id == t->id || source->tasks.isEmpty())
        return;
    const auto copies = importedSteps(t->tasks, source->tasks, m_stores->clock().nowMs());
    m_stores->templates().addTemplateTasks(m_templateId, copies);
}

} // namespace tw::flows
