/*
 * Backs the Add Flow dialog. Setting the stores or the project id clears the choice and rebuilds
 * both chip lists, and changes in the template, run and project stores rebuild them again.
 * choose() fills in the name and area from a template through FlowRules, and toggleArea() and
 * setName() edit them. Every edit ends in refreshLists() or emits changed(), so QML rereads the
 * derived properties. waitingNotice(), problems() and canAdd() are computed on each read from the
 * chosen id, and add() passes the chosen template, project id, name and area to startRun.
 */
#include "work/flows/AddFlowDialogModel.h"

#include "model/records/Area.h"
#include "work/flows/FlowRules.h"
#include "work/flows/RunFacts.h"
#include "work/flows/RunStarter.h"

namespace tw::flows {

AddFlowDialogModel::AddFlowDialogModel(QObject *parent)
    : QObject(parent)
{
}

void AddFlowDialogModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (m_stores) {
        // Any change to templates, runs or projects rebuilds the lists, because the candidates,
        // the "already in use" marks and the area chips depend on all three.
        connect(&m_stores->templates(), &stores::StoreBase::changed, this, &AddFlowDialogModel::refreshLists);
        connect(&m_stores->runs(), &stores::StoreBase::changed, this, &AddFlowDialogModel::refreshLists);
        connect(&m_stores->projects(), &stores::StoreBase::changed, this, &AddFlowDialogModel::refreshLists);
    }
    // A new store drops any choice made against the old one; reset() then emits changed() through
    // refreshLists().
    emit inputsChanged();
    reset();
}

void AddFlowDialogModel::setProjectId(const QString &projectId)
{
    if (m_projectId == projectId)
        return;
    m_projectId = projectId;
    emit inputsChanged();
    // Changing project drops the chosen template and name, because the candidates and the default
    // area belong to the project.
    reset();
}

const model::Project *AddFlowDialogModel::project() const
{
    return m_stores ? m_stores->projects().findProject(m_projectId) : nullptr;
}

void AddFlowDialogModel::reset()
{
    m_chosen.clear();
    m_name.clear();
    // An area is preselected only when the project has exactly one; with none, several or no
    // project, no area is chosen.
    m_areaId = projectDefaultArea(project());
    refreshLists();
}

void AddFlowDialogModel::refreshLists()
{
    QList<ChipListModel::Entry> templates;
    QList<ChipListModel::Entry> areas;
    if (m_stores) {
        const model::Project *p = project();
        // Only this project's runs are read, to mark templates already started here.
        const QList<model::FlowRun> projectRuns = m_stores->runs().getRunsForProject(m_projectId);
        const auto candidates = candidateTemplates(
            p, m_stores->workspaces().activeWorkspaceId(), m_stores->templates().templates());
        for (const auto &t : candidates) {
            ChipListModel::Entry e;
            e.key = t.id;
            e.label = t.name;
            // For example, 3 tasks give "3 tasks" and 1 gives "1 task".
            e.detail = countText(t.tasks.size(), QStringLiteral("task"));
            // The suffix is added once per template, however many runs share it.
            for (const auto &r : projectRuns)
                if (r.templateId == t.id) {
                    e.detail += QStringLiteral(" · already in use");
                    break;
                }
            // A template with no areaId, or one naming a missing area, gets no note and no dot
            // colour.
            if (const model::Area *area = t.areaId ? m_stores->projects().findArea(*t.areaId) : nullptr) {
                e.note = area->name;
                e.color = model::areaColor(area->color).color;
            }
            // If the chosen template has dropped out of the candidates, m_chosen is kept but no
            // chip shows as chosen.
            e.chosen = t.id == m_chosen;
            templates << e;
        }
        // Without a project the area list stays empty, so areasShown is false.
        if (p)
            areas = areaChips(*m_stores, p->areaIds, m_areaId);
    }
    m_templates.setEntries(templates);
    m_areas.setEntries(areas);
    emit changed();
}

void AddFlowDialogModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit changed();
}

void AddFlowDialogModel::choose(const QString &templateId)
{
    // An unknown id or missing stores leaves the current choice, name and area untouched.
    const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(templateId) : nullptr;
    if (!t)
        return;
    m_chosen = templateId;
    // Choosing a template overwrites any typed name; for example, project "Acme" and template
    // "Launch" give "Acme - Launch".
    m_name = runNameFor(project(), *t);
    // The template's area is used when the project has it; otherwise the project's only area, or
    // none.
    m_areaId = runAreaFor(project(), *t);
    refreshLists();
}

void AddFlowDialogModel::toggleArea(const QString &areaId)
{
    // Clicking the chosen area clears it, so the run can be added with no area.
    if (m_areaId == areaId)
        m_areaId.reset();
    else
        m_areaId = areaId;
    refreshLists();
}

QString AddFlowDialogModel::waitingNotice() const
{
    const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(m_chosen) : nullptr;
    if (!t || t->flowDependsOnTemplateIds.isEmpty())
        return {};
    // For example, two upstream ids give "This flow will wait for 2 dependent flows and start
    // automatically when they complete."
    return QStringLiteral("This flow will wait for %1 and start automatically when they complete.")
        .arg(countText(t->flowDependsOnTemplateIds.size(), QStringLiteral("dependent flow")));
}

QStringList AddFlowDialogModel::problems() const
{
    const model::FlowTemplate *t = m_stores ? m_stores->templates().findById(m_chosen) : nullptr;
    return t ? templateProblems(*t) : QStringList();
}

bool AddFlowDialogModel::canAdd() const
{
    // The name must contain non-space text, and the template is looked up again because it may
    // have been removed from the store after being chosen.
    return !m_chosen.isEmpty() && !m_name.trimmed().isEmpty() && m_stores
        && m_stores->templates().findById(m_chosen);
}

QString AddFlowDialogModel::add()
{
    if (!canAdd())
        return {};
    // An empty optional from startRun becomes the "" that callers treat as failure.
    const auto runId = startRun(*m_stores, RunRequest { m_chosen, m_projectId, m_name, m_areaId });
    return runId.value_or(QString());
}

} // namespace tw::flows
