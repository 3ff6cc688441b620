/*
 * Backs the project page. Every getter looks the project up in the stores by id, while refresh()
 * rebuilds the five chip lists and the flow, task and active counts whenever the stores or the
 * inputs change. Each edit starts from a draft of the project's current values, applies one change
 * and saves it through ProjectActions. A refused save leaves a reason in problem, and every edit
 * ends with changed().
 */
#include "work/projects/ProjectPageModel.h"

#include "model/records/Area.h"
#include "work/projects/BoardQuickAdd.h"
#include "work/projects/ProjectPageText.h"

#include <QSet>

namespace tw::projects {

namespace {

using Entry = flows::ChipListModel::Entry;

// The status menu's dots: green, amber, blue, muted grey.
QString statusDot(const QString &status)
{
    // Any value other than these three gets the grey.
    if (status == QLatin1String("active"))
        return QStringLiteral("#10b981");
    if (status == QLatin1String("paused"))
        return QStringLiteral("#E9A23B");
    if (status == QLatin1String("completed"))
        return QStringLiteral("#4A6FA5");
    return QStringLiteral("#94A3B8");
}

} // namespace

ProjectPageModel::ProjectPageModel(QObject *parent)
    : QObject(parent)
{
}

void ProjectPageModel::setStores(stores::Stores *stores)
{
    // Setting the same stores again returns early, so connections are never made twice.
    if (m_stores == stores)
        return;
    // Connections to the old stores are cut before switching; otherwise their changes would keep
    // refreshing this page.
    if (m_stores) {
        for (QObject *store : std::initializer_list<QObject *> {
                 &m_stores->projects(), &m_stores->runs(), &m_stores->tasks(), &m_stores->workspaces() })
            store->disconnect(this);
    }
    m_stores = stores;
    m_actions.setStores(stores);
    if (m_stores) {
        connect(&m_stores->projects(), &stores::StoreBase::changed, this, &ProjectPageModel::refresh);
        connect(&m_stores->runs(), &stores::StoreBase::changed, this, &ProjectPageModel::refresh);
        connect(&m_stores->tasks(), &stores::StoreBase::changed, this, &ProjectPageModel::refresh);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &ProjectPageModel::refresh);
        connect(
            &m_stores->workspaces(), &stores::WorkspaceStore::membersReset, this, &ProjectPageModel::refresh);
    }
    emit inputsChanged();
    refresh();
}

void ProjectPageModel::setProjectId(const QString &projectId)
{
    if (m_projectId == projectId)
        return;
    m_projectId = projectId;
    // A refusal reported for the previous project does not apply to the new one.
    m_problem.clear();
    emit inputsChanged();
    refresh();
}

const model::Project *ProjectPageModel::project() const
{
    // The record is looked up on each call rather than kept. Without stores, or with an unknown
    // id, it is null, and every getter falls back to empty or false.
    return m_stores ? m_stores->projects().findProject(m_projectId) : nullptr;
}

QString ProjectPageModel::name() const
{
    const auto *p = project();
    return p ? p->name : QString();
}

QString ProjectPageModel::description() const
{
    const auto *p = project();
    return p ? p->description : QString();
}

QString ProjectPageModel::goal() const
{
    const auto *p = project();
    return p ? p->goal : QString();
}

bool ProjectPageModel::personal() const
{
    const auto *p = project();
    return p && p->isPersonal();
}

bool ProjectPageModel::areaChoicesShown() const
{
    // The area picker needs a found workspace project and at least one area of the active
    // workspace to offer.
    return found() && !personal() && m_areaChoices.count() > 0;
}

QString ProjectPageModel::startDate() const
{
    const auto *p = project();
    return p ? p->startDate.value_or(QString()) : QString();
}

QString ProjectPageModel::dueDate() const
{
    const auto *p = project();
    return p ? p->dueDate.value_or(QString()) : QString();
}

QString ProjectPageModel::createdText() const
{
    const auto *p = project();
    return recordDateLabel(p ? p->createdAt : QString());
}

QString ProjectPageModel::updatedText() const
{
    const auto *p = project();
    return recordDateLabel(p ? p->updatedAt : QString());
}

QString ProjectPageModel::boardSummary() const
{
    return projects::boardSummary(m_taskCount, m_flowCount);
}

QString ProjectPageModel::activeText() const
{
    return projects::activeText(m_activeCount);
}

void ProjectPageModel::refresh()
{
    QList<Entry> areas, statuses, owners, scopes, areaChoices;
    // Lists and counts start empty, so missing stores or an unknown project leave the page blank
    // instead of keeping the last project's data.
    m_flowCount = m_taskCount = m_activeCount = 0;
    if (const model::Project *p = project()) {
        stores::ProjectStore &projects = m_stores->projects();
        for (const QString &areaId : p->areaIds)
            if (const model::Area *area = projects.findArea(areaId))
                areas << Entry { area->id, area->name, {}, model::areaColor(area->color).color, {}, false };
        for (const model::Choice &status : model::projectStatuses())
            statuses << Entry { status.value, status.label, {}, statusDot(status.value), {},
                p->status.text() == status.value };

        // The first owner entry has an empty key and is chosen when the project has no owner.
        owners << Entry { QString(), QStringLiteral("Unassigned"), {}, {}, {}, p->owner.isEmpty() };
        QSet<QString> named;
        // People are listed by name, once each. Nameless users are skipped, and so is a second
        // user with a name already seen, so two users called Sam give one entry.
        for (const model::WorkspaceUser &user : m_stores->workspaces().users()) {
            if (user.name.isEmpty() || named.contains(user.name))
                continue;
            named.insert(user.name);
            owners << Entry { user.name, user.name, {}, {}, {}, p->owner == user.name };
        }
        // An owner set by hand or by voice who is not among the people stays visible.
        if (!p->owner.isEmpty() && !named.contains(p->owner))
            owners << Entry { p->owner, p->owner, {}, {}, {}, true };

        scopes << Entry {
            QStringLiteral("workspace"), QStringLiteral("Workspace"), {}, {}, {}, !p->isPersonal()
        } << Entry { QStringLiteral("personal"), QStringLiteral("Personal"), {}, {}, {}, p->isPersonal() };
        // Area choices come only from the active workspace; without one, the list stays empty and
        // areaChoicesShown is false.
        const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
        for (const model::Area &area : projects.areas())
            if (!workspaceId.isEmpty() && area.workspaceId == workspaceId)
                areaChoices << Entry { area.id, area.name, {}, model::areaColor(area.color).color, {},
                    p->areaIds.contains(area.id) };

        // The run ids are gathered first, so each task is tested with one set lookup.
        QSet<QString> runIds;
        for (const model::FlowRun &run : m_stores->runs().runs())
            if (run.projectId == p->id)
                runIds.insert(run.id);
        m_flowCount = int(runIds.size());
        for (const model::Task &task : m_stores->tasks().tasks()) {
            // Subtasks are skipped, so the task and active counts cover top-level tasks only. Of
            // those, tasks in progress or in review count as active.
            if (task.parentTaskId || !runIds.contains(task.workflowRunId))
                continue;
            ++m_taskCount;
            if (task.status == model::TaskStatus::InProgress || task.status == model::TaskStatus::Review)
                ++m_activeCount;
        }
    }
    // The lists are set even when the project is missing, which empties any chips left from
    // before.
    m_areas.setEntries(areas);
    m_statuses.setEntries(statuses);
    m_owners.setEntries(owners);
    m_scopes.setEntries(scopes);
    m_areaChoices.setEntries(areaChoices);
    emit changed();
}

template <typename Change> void ProjectPageModel::edit(Change change)
{
    const model::Project *p = project();
    if (!p)
        return;
    // The draft starts from the stored values, so changing one field saves all the others
    // unchanged.
    ProjectDraft draft = ProjectDraft::of(*p);
    // Areas are cleared after the change is applied, so a switch to personal scope drops them in
    // the same save.
    change(draft);
    // Personal projects carry no areas.
    if (draft.scope == QLatin1String("personal"))
        draft.areaIds.clear();
    const bool saved = m_actions.editProject(m_projectId, draft);
    // On a refusal, the reason comes from ProjectActions' name check for the draft's name and
    // scope; a successful save clears any earlier reason.
    m_problem = saved ? QString() : m_actions.nameProblem(draft.name, draft.scope, m_projectId);
    emit changed();
}

void ProjectPageModel::setDescription(const QString &text)
{
    // Only the new text is trimmed for this test, so an edit that adds only surrounding whitespace
    // saves nothing.
    if (found() && text.trimmed() != description())
        edit([&](ProjectDraft &d) { d.description = text; });
}

void ProjectPageModel::setGoal(const QString &text)
{
    if (found() && text.trimmed() != goal())
        edit([&](ProjectDraft &d) { d.goal = text; });
}

void ProjectPageModel::setStatus(const QString &status)
{
    const auto *p = project();
    // A status that is not among the known choices is ignored and never reaches the draft.
    if (p && model::findChoice(model::projectStatuses(), status) && p->status.text() != status)
        edit([&](ProjectDraft &d) { d.status = model::ProjectStatus::fromText(status); });
}

void ProjectPageModel::setOwner(const QString &owner)
{
    const auto *p = project();
    if (p && p->owner != owner)
        edit([&](ProjectDraft &d) { d.owner = owner; });
}

void ProjectPageModel::setScope(const QString &scope)
{
    // Any value other than "personal" means workspace scope, so the draft only ever gets one of
    // the two names.
    const bool toPersonal = scope == QLatin1String("personal");
    if (found() && toPersonal != personal())
        edit([&](ProjectDraft &d) { d.scope = toPersonal ? scope : QStringLiteral("workspace"); });
}

void ProjectPageModel::toggleArea(const QString &areaId)
{
    if (!found() || personal())
        return;
    edit([&](ProjectDraft &d) {
        // removeOne both tests and removes, so one call toggles: an id that is present goes, and
        // an absent one is appended.
        if (!d.areaIds.removeOne(areaId))
            d.areaIds.append(areaId);
    });
}

void ProjectPageModel::setStartDate(const QString &date)
{
    // An empty string clears the date; any other text is stored as given, without parsing.
    if (found() && date != startDate())
        edit([&](ProjectDraft &d) { d.startDate = date.isEmpty() ? std::nullopt : std::optional(date); });
}

void ProjectPageModel::setDueDate(const QString &date)
{
    if (found() && date != dueDate())
        edit([&](ProjectDraft &d) { d.dueDate = date.isEmpty() ? std::nullopt : std::optional(date); });
}

QString ProjectPageModel::addTask(const QString &status, const QString &title)
{
    // Without stores, no task is made and the empty id reports the failure.
    if (!m_stores)
        return {};
    return addProjectBoardTask(*m_stores, m_projectId, model::TaskStatus::fromText(status), title);
}

} // namespace tw::projects
