/*
 * Holds the in-memory lists of areas and projects, finds records by id, and applies adds, partial
 * updates and deletions. Each operation emits a per-record signal for list models plus
 * notifyChanged() for the store as a whole. Updates take change structs: applyTo merges the set
 * members, and fields() names the flags the change signal carries. While the store is batching,
 * those flags are held per id and emitted later by releaseHeldChanges. Area writes and project
 * updates and deletions also write the index; the set* methods only replace state.
 */
#include "model/stores/ProjectStore.h"

#include "model/records/Clock.h"
#include "model/stores/IndexWriter.h"

namespace tw::stores {

namespace {
// A linear scan that returns the first match, or -1 when the id is absent, which every caller
// treats as not found.
template <typename T> qsizetype indexOfId(const QList<T> &list, const QString &id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}
} // namespace

ProjectStore::ProjectStore(IndexWriter &index, const model::Clock &clock, QObject *parent)
    : StoreBase(parent)
    , m_index(index)
    , m_clock(clock)
{
}

const model::Area *ProjectStore::findArea(const QString &id) const
{
    const qsizetype i = indexOfId(m_areas, id);
    // The pointer points into m_areas, so any later append, removal or reset of the list can leave
    // it dangling.
    return i < 0 ? nullptr : &m_areas[i];
}

const model::Project *ProjectStore::findProject(const QString &id) const
{
    const qsizetype i = indexOfId(m_projects, id);
    return i < 0 ? nullptr : &m_projects[i];
}

void ProjectStore::setAreas(const QList<model::Area> &areas)
{
    m_areas = areas;
    emit areasReset();
    notifyChanged();
}

void ProjectStore::setProjects(const QList<model::Project> &projects)
{
    m_projects = projects;
    emit projectsReset();
    notifyChanged();
}

void ProjectStore::setActiveProject(const std::optional<QString> &projectId)
{
    // Comparing optionals: an unset id equals only another unset id, so clearing the active
    // project twice emits nothing the second time.
    if (m_activeProjectId == projectId)
        return;
    m_activeProjectId = projectId;
    emit activeProjectChanged();
    notifyChanged();
}

void ProjectStore::addArea(const model::Area &area)
{
    m_areas.append(area);
    emit areaAdded(area.id);
    notifyChanged();
    m_index.upsertArea(area);
}

void ProjectStore::updateArea(const QString &id, const AreaChanges &changes)
{
    const qsizetype i = indexOfId(m_areas, id);
    if (i < 0)
        return;
    // The flags come from the change itself, not from comparing values, so a member set to the
    // value already stored is still announced.
    changes.applyTo(m_areas[i]);
    // The copy is taken before any signal goes out, so the index gets the record exactly as this
    // update left it.
    const model::Area saved = m_areas[i];
    // During a batch, flags for the same id are held in m_heldAreas until release, while
    // notifyChanged still runs on every update.
    if (isBatching())
        m_heldAreas.add(id, changes.fields());
    else
        emit areaChanged(id, changes.fields());
    notifyChanged();
    m_index.upsertArea(saved);
}

void ProjectStore::deleteArea(const QString &id)
{
    // The index row is deleted before the lookup, so this happens even when the id is not in
    // memory.
    m_index.deleteArea(id);
    const qsizetype i = indexOfId(m_areas, id);
    if (i < 0)
        return;
    m_areas.removeAt(i);
    emit areaRemoved(id);
    notifyChanged();
}

void ProjectStore::addProject(const model::Project &project)
{
    m_projects.append(project);
    emit projectAdded(project.id);
    notifyChanged();
}

void ProjectStore::updateProject(const QString &id, const ProjectChanges &changes)
{
    const qsizetype i = indexOfId(m_projects, id);
    if (i < 0)
        return;
    changes.applyTo(m_projects[i]);
    // Every update gets the clock's current time. UpdatedAt is added to the flags because
    // ProjectChanges has no updatedAt member of its own.
    m_projects[i].updatedAt = m_clock.nowIso();
    const model::Project saved = m_projects[i];
    const ProjectFields fields = changes.fields() | ProjectField::UpdatedAt;
    if (isBatching())
        m_heldProjects.add(id, fields);
    else
        emit projectChanged(id, fields);
    notifyChanged();
    m_index.upsertProject(saved);
}

void ProjectStore::releaseHeldChanges()
{
    // Records removed since are not announced.
    m_heldAreas.release([this](const QString &id, AreaFields fields) {
        if (findArea(id))
            emit areaChanged(id, fields);
    });
    m_heldProjects.release([this](const QString &id, ProjectFields fields) {
        if (findProject(id))
            emit projectChanged(id, fields);
    });
}

void ProjectStore::deleteProject(const QString &id)
{
    m_index.deleteProject(id);
    const qsizetype i = indexOfId(m_projects, id);
    if (i < 0)
        return;
    m_projects.removeAt(i);
    emit projectRemoved(id);
    notifyChanged();
}

QList<model::Project> ProjectStore::getProjectsForArea(const QString &areaId) const
{
    QList<model::Project> result;
    // Returns copies in store order; an area no project names gives an empty list.
    for (const auto &p : m_projects)
        if (p.areaIds.contains(areaId))
            result.append(p);
    return result;
}

QList<model::Project> ProjectStore::getProjectsForWorkspace(const QString &workspaceId) const
{
    QList<model::Project> result;
    for (const auto &p : m_projects)
        if (p.workspaceId == workspaceId)
            result.append(p);
    return result;
}

} // namespace tw::stores
