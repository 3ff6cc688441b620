/*
 * Turns the project dialog's values into project records and keeps each record's store entry,
 * index row and vault folder together. ProjectDraft converts between the dialog's map and a
 * project. nameProblem guards every create and edit by comparing folder slugs. Create, edit and
 * delete change memory first, then queue the file work on the file service and register it with
 * pendingWrites. A project's place is its scope folder (the vault's Personal folder or the
 * workspace's folder) plus a slug built from its name and id, so renaming a project or changing
 * its scope moves its folder.
 */
#include "work/projects/ProjectActions.h"

#include "model/stores/Stores.h"
#include "vault/ProjectFile.h"
#include "work/language/ProjectDescriptionReader.h"
#include "work/projects/AreaPresets.h"

#include <QFileInfo>

namespace tw::projects {

namespace {

// The scope text of personal projects, also used as their workspaceId.
const QString personal = QStringLiteral("personal");

// Blank or whitespace-only text means no date. Anything else is kept trimmed, without checking
// that it is a date.
std::optional<QString> optionalDate(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

ProjectDraft ProjectDraft::fromMap(const QVariantMap &map)
{
    ProjectDraft draft;
    draft.name = map.value(QStringLiteral("name")).toString();
    draft.description = map.value(QStringLiteral("description")).toString();
    draft.goal = map.value(QStringLiteral("goal")).toString();
    // A missing key leaves owner unset, so an edit keeps the current owner. A present empty value
    // clears the owner.
    if (map.contains(QStringLiteral("owner")))
        draft.owner = map.value(QStringLiteral("owner")).toString();
    // Any scope other than "personal" reads as workspace; a missing key keeps the default,
    // workspace.
    if (map.contains(QStringLiteral("scope")))
        draft.scope = map.value(QStringLiteral("scope")).toString() == personal ? personal
                                                                                : QStringLiteral("workspace");
    draft.areaIds = map.value(QStringLiteral("areaIds")).toStringList();
    draft.startDate = optionalDate(map.value(QStringLiteral("startDate")));
    draft.dueDate = optionalDate(map.value(QStringLiteral("dueDate")));
    // Status is set only when given; otherwise editProject keeps the existing one.
    if (map.contains(QStringLiteral("status")))
        draft.status = model::ProjectStatus::fromText(map.value(QStringLiteral("status")).toString());
    return draft;
}

ProjectDraft ProjectDraft::of(const model::Project &project)
{
    ProjectDraft draft;
    draft.name = project.name;
    draft.description = project.description;
    draft.goal = project.goal;
    draft.owner = project.owner;
    // Scope is written from isPersonal, so it is always one of the two known values.
    draft.scope = project.isPersonal() ? personal : QStringLiteral("workspace");
    draft.areaIds = project.areaIds;
    draft.startDate = project.startDate;
    draft.dueDate = project.dueDate;
    draft.status = project.status;
    return draft;
}

void ProjectActions::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    m_stores = stores;
    emit storesChanged();
}

std::optional<QString> ProjectActions::scopeFolder(const QString &scope, const QString &workspaceId) const
{
    // The personal place needs a vault path; with none, or an empty one, there is no folder.
    if (scope == personal) {
        const auto &vaultPath = m_stores->vault().vaultPath();
        if (!vaultPath || vaultPath->isEmpty())
            return std::nullopt;
        return *vaultPath + QStringLiteral("/Personal");
    }
    // Every other scope resolves through the file store to the workspace's folder, which may also
    // be missing.
    return m_stores->files().workspaceFolder(workspaceId);
}

std::optional<ProjectPlace> ProjectActions::placeOf(const model::Project &project) const
{
    // An empty scope string sends workspace projects down the workspace branch with their own
    // workspaceId.
    const auto folder = scopeFolder(project.isPersonal() ? personal : QString(), project.workspaceId);
    if (!folder)
        return std::nullopt;
    // The slug combines the name and the id, and the folder is that slug inside the scope folder.
    return ProjectPlace { *folder, vault::projectSlug(project.name, project.id) };
}

QStringList ProjectActions::areaNamesOf(const model::Project &project) const
{
    QStringList names;
    for (const QString &areaId : project.areaIds) {
        // Area ids with no known area are skipped, so the file only lists areas that exist.
        if (const model::Area *area = m_stores->projects().findArea(areaId))
            names << area->name;
    }
    return names;
}

QString ProjectActions::nameProblem(const QString &name, const QString &scope, const QString &projectId) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return tr("A project needs a name.");
    // Without stores only the blank check applies.
    if (!m_stores)
        return {};
    const bool toPersonal = scope == personal;
    const model::Project *current = m_stores->projects().findProject(projectId);
    // The workspace it would land in: its own, unless it moves in from the personal place.
    const QString workspaceId = toPersonal  ? personal
        : current && !current->isPersonal() ? current->workspaceId
                                            : m_stores->workspaces().activeWorkspaceId();
    // The candidate slug uses projectId, and each other project's slug uses its own name and id;
    // equal slugs would mean a shared folder.
    const QString slug = vault::projectSlug(trimmed, projectId);
    for (const model::Project &other : m_stores->projects().projects()) {
        // Skips the project itself and projects of the other scope. All personal projects share
        // the one Personal folder, while workspace projects clash only within the same workspace.
        if (other.id == projectId || other.isPersonal() != toPersonal)
            continue;
        if ((toPersonal || other.workspaceId == workspaceId)
            && vault::projectSlug(other.name, other.id) == slug)
            return tr("Another project is already called \"%1\" here.").arg(other.name);
    }
    // A folder of that name made by hand or left by another program: moving onto it would mix
    // its files with the project's. Its own folder (same place) is fine.
    const auto folder = scopeFolder(toPersonal ? personal : QString(), workspaceId);
    // With no folder (no vault, or no workspace folder) the disk check is skipped and the name is
    // allowed.
    if (folder) {
        const ProjectPlace target { *folder, slug };
        const auto own = current ? placeOf(*current) : std::nullopt;
        // Excluding the project's current place lets it keep its own name and scope without
        // clashing with its own folder on disk.
        if (own != target && QFileInfo::exists(target.folder()))
            return tr("A folder named \"%1\" already exists in Projects.").arg(slug);
    }
    return {};
}

QString ProjectActions::createProject(const ProjectDraft &draft)
{
    // The same check the dialog runs; a new project passes no projectId.
    if (!m_stores || !nameProblem(draft.name, draft.scope).isEmpty())
        return {};
    const model::Clock &clock = m_stores->clock();
    const bool isPersonal = draft.scope == personal;
    model::Project project;
    // The id is "proj-" plus the clock's milliseconds, for example proj-1741170000000.
    project.id = QStringLiteral("proj-%1").arg(clock.nowMs());
    project.workspaceId = isPersonal ? personal : m_stores->workspaces().activeWorkspaceId();
    project.scope = isPersonal ? personal : QStringLiteral("workspace");
    // Personal projects never keep areas, whatever the draft lists.
    project.areaIds = isPersonal ? QStringList() : draft.areaIds;
    project.name = draft.name.trimmed();
    project.description = draft.description.trimmed();
    project.goal = draft.goal.trimmed();
    project.owner = draft.owner.value_or(QString());
    project.startDate = draft.startDate;
    project.dueDate = draft.dueDate;
    // A new project is always active; the draft's status is not used here.
    project.status = model::ProjectStatus::Active;
    project.createdAt = project.updatedAt = clock.nowIso();

    m_stores->projects().addProject(project);
    // The index row is written only once the index is ready.
    if (m_stores->index().isReady())
        m_stores->index().upsertProject(project);
    // A workspace project gets its file only when there is a workspace to hold it.
    if (const auto place = placeOf(project); place && (isPersonal || !project.workspaceId.isEmpty())) {
        // The file is written on the file service with area names rather than ids, and the pending
        // write is tracked under a readable description.
        m_stores->pendingWrites().track(vault::createProjectFile(m_stores->fileService(), place->scopeFolder,
                                            project, areaNamesOf(project), clock.nowIso()),
            QStringLiteral("write the file of project %1").arg(project.id));
    }
    // The id is returned as soon as memory holds the project, while the file write may still be
    // running.
    return project.id;
}

bool ProjectActions::editProject(const QString &projectId, const ProjectDraft &draft)
{
    if (!m_stores)
        return false;
    const model::Project *found = m_stores->projects().findProject(projectId);
    if (!found || !nameProblem(draft.name, draft.scope, projectId).isEmpty())
        return false;
    // A copy keeps the old name and place for the folder move after updateProject has changed the
    // record.
    const model::Project before = *found;
    const bool toPersonal = draft.scope == personal;

    stores::ProjectChanges changes;
    changes.name = draft.name.trimmed();
    changes.description = draft.description.trimmed();
    changes.goal = draft.goal.trimmed();
    // An unset owner leaves the current one untouched.
    if (draft.owner)
        changes.owner = *draft.owner;
    changes.startDate = draft.startDate;
    changes.dueDate = draft.dueDate;
    changes.areaIds = toPersonal ? QStringList() : draft.areaIds;
    if (draft.status)
        changes.status = *draft.status;
    changes.scope = toPersonal ? personal : QStringLiteral("workspace");
    // Going personal sets workspaceId to personal, and coming back from personal takes the active
    // workspace. A workspace project that stays a workspace project keeps its workspaceId.
    if (toPersonal)
        changes.workspaceId = personal;
    else if (before.isPersonal())
        changes.workspaceId = m_stores->workspaces().activeWorkspaceId();
    m_stores->projects().updateProject(projectId, changes);

    // Read again so the move uses the values as the store saved them.
    const model::Project *after = m_stores->projects().findProject(projectId);
    const auto from = placeOf(before);
    const auto to = after ? placeOf(*after) : std::nullopt;
    // No target place (no vault, or no workspace folder): memory has changed, no file work is
    // queued, and the edit still counts as done.
    if (!to)
        return true;
    const model::Project written = *after;
    const QStringList areaNames = areaNamesOf(written);
    const QString writtenAt = m_stores->clock().nowIso();
    // With no old place the source is the target itself.
    const ProjectPlace source = from.value_or(*to);
    m_stores->pendingWrites().track(
        m_stores->fileService().run([source, target = *to, written, areaNames, writtenAt] {
            return moveProjectFolder(source, target, written, areaNames, writtenAt);
        }),
        QStringLiteral("move the folder of project %1").arg(projectId));
    // Run and task files moved with the folder; the records learn their new paths.
    if (!written.isPersonal() && source != *to)
        m_stores->files().refreshWorkspaceRunAndTaskFiles(written.workspaceId);
    return true;
}

bool ProjectActions::renameProject(const QString &projectId, const QString &name)
{
    if (!m_stores)
        return false;
    const model::Project *project = m_stores->projects().findProject(projectId);
    const QString trimmed = name.trimmed();
    // Blank or unchanged names do nothing.
    if (!project || trimmed.isEmpty() || trimmed == project->name)
        return false;
    ProjectDraft draft = ProjectDraft::of(*project);
    draft.name = trimmed;
    // Going through editProject applies the name check and moves the folder, with every other
    // field left as it was.
    return editProject(projectId, draft);
}

QVariantMap ProjectActions::projectValues(const QString &projectId) const
{
    const model::Project *project = m_stores ? m_stores->projects().findProject(projectId) : nullptr;
    if (!project)
        return {};
    // The keys match fromMap. A missing date becomes empty text, which fromMap reads back as no
    // date.
    return {
        { QStringLiteral("name"), project->name },
        { QStringLiteral("description"), project->description },
        { QStringLiteral("goal"), project->goal },
        { QStringLiteral("owner"), project->owner },
        { QStringLiteral("scope"), project->isPersonal() ? personal : QStringLiteral("workspace") },
        { QStringLiteral("areaIds"), project->areaIds },
        { QStringLiteral("startDate"), project->startDate.value_or(QString()) },
        { QStringLiteral("dueDate"), project->dueDate.value_or(QString()) },
        { QStringLiteral("status"), project->status.text() },
    };
}

QVariantMap ProjectActions::readSpokenProject(const QString &transcript) const
{
    if (!m_stores)
        return {};
    const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
    QList<language::NamedRef> areas;
    for (const model::Area &area : m_stores->projects().areas()) {
        // With no active workspace no areas are offered, because an area must match a non-empty
        // workspace id.
        if (!workspaceId.isEmpty() && area.workspaceId == workspaceId)
            areas.append({ area.id, area.name });
    }
    QList<language::NamedRef> people;
    // Without an active workspace every known user is a candidate owner; otherwise only that
    // workspace's members are.
    if (workspaceId.isEmpty()) {
        for (const model::WorkspaceUser &user : m_stores->workspaces().users())
            people.append({ user.id, user.name });
    } else {
        for (const stores::MemberWithUser &member :
            m_stores->workspaces().getMembersForWorkspace(workspaceId))
            people.append({ member.user.id, member.user.name });
    }
    const language::ProjectReading reading
        = language::readProjectDescription(transcript, areas, people, m_stores->clock().todayDate());

    QVariantMap found;
    // Only non-blank fields are returned, so the dialog keeps its own value for everything else.
    const auto text = [&found](const char *key, const QString &value) {
        if (!value.trimmed().isEmpty())
            found.insert(QLatin1String(key), value);
    };
    text("name", reading.name);
    text("description", reading.description);
    text("goal", reading.goal);
    text("owner", reading.ownerName);
    if (!reading.areaIds.isEmpty())
        found.insert(QStringLiteral("areaIds"), reading.areaIds);
    if (reading.startDate)
        found.insert(QStringLiteral("startDate"), reading.startDate->toString(Qt::ISODate));
    if (reading.dueDate)
        found.insert(QStringLiteral("dueDate"), reading.dueDate->toString(Qt::ISODate));
    return found;
}

ProjectDeletionCounts ProjectActions::deletionCounts(const QString &projectId) const
{
    ProjectDeletionCounts counts;
    if (!m_stores)
        return counts;
    QSet<QString> runIds;
    // The runs come first, collected as a set, and then every task whose workflowRunId is in that
    // set is counted.
    for (const auto &run : m_stores->runs().runs()) {
        if (run.projectId == projectId)
            runIds.insert(run.id);
    }
    counts.runs = int(runIds.size());
    for (const auto &task : m_stores->tasks().tasks()) {
        if (runIds.contains(task.workflowRunId))
            ++counts.tasks;
    }
    return counts;
}

void ProjectActions::deleteProject(const QString &projectId)
{
    if (!m_stores)
        return;
    const model::Project *found = m_stores->projects().findProject(projectId);
    if (!found)
        return;
    // A copy is taken because the cascade removes the record the pointer refers to.
    const model::Project project = *found;
    const auto place = placeOf(project);
    // Memory and the index are cleared first, and the folder removal is then queued with the saved
    // place.
    m_stores->removeProjectCascade(projectId);
    if (place) {
        m_stores->pendingWrites().track(
            vault::deleteProjectFolder(m_stores->fileService(), place->scopeFolder, project),
            QStringLiteral("remove the folder of project %1").arg(projectId));
    }
}

QString ProjectActions::createArea(const QString &name, const QString &description, const QString &colorKey)
{
    // A whitespace-only name creates nothing.
    if (!m_stores || name.trimmed().isEmpty())
        return {};
    const QString workspaceId = m_stores->workspaces().activeWorkspaceId();
    if (workspaceId.isEmpty())
        return {};
    const model::Area area = newArea(workspaceId, m_stores->clock().nowMs(), name, description, colorKey);
    m_stores->projects().addArea(area);
    return area.id;
}

int ProjectActions::projectCountForArea(const QString &areaId) const
{
    // Zero without stores.
    return m_stores ? int(m_stores->projects().getProjectsForArea(areaId).size()) : 0;
}

} // namespace tw::projects
