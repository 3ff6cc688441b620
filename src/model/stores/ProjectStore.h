#pragma once

#include "model/records/Area.h"
#include "model/records/Clock.h"
#include "model/records/Project.h"
#include "model/stores/RecordChanges.h"
#include "model/stores/StoreBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::stores {

class IndexWriter;

// Areas and projects. Area operations write through to the index; project operations write the
// index too, while project files stay with the callers that know what the file shows.
class ProjectStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
    Q_PROPERTY(QString activeProjectId READ activeProjectIdText NOTIFY activeProjectChanged)
public:
    ProjectStore(IndexWriter &index, const model::Clock &clock, QObject *parent = nullptr);

    const QList<model::Area> &areas() const { return m_areas; }
    const QList<model::Project> &projects() const { return m_projects; }
    const std::optional<QString> &activeProjectId() const { return m_activeProjectId; }
    QString activeProjectIdText() const { return m_activeProjectId.value_or(QString()); }
    const model::Area *findArea(const QString &id) const;
    const model::Project *findProject(const QString &id) const;

    // State only: the index already holds what these are filled with.
    void setAreas(const QList<model::Area> &areas);
    void setProjects(const QList<model::Project> &projects);
    void setActiveProject(const std::optional<QString> &projectId);

    void addArea(const model::Area &area);
    void updateArea(const QString &id, const AreaChanges &changes);
    // Projects that name the area keep its id in their areaIds.
    void deleteArea(const QString &id);

    // Memory only: the caller writes the index row and the project file.
    void addProject(const model::Project &project);
    // Merges, stamps updatedAt and upserts the index; the project file is the caller's.
    void updateProject(const QString &id, const ProjectChanges &changes);
    // Removes the project alone; its runs and tasks are the caller's (the removal cascade).
    void deleteProject(const QString &id);

    QList<model::Project> getProjectsForArea(const QString &areaId) const;
    QList<model::Project> getProjectsForWorkspace(const QString &workspaceId) const;

signals:
    void areasReset();
    void areaAdded(const QString &id);
    void areaChanged(const QString &id, tw::stores::AreaFields fields);
    void areaRemoved(const QString &id);
    void projectsReset();
    void projectAdded(const QString &id);
    void projectChanged(const QString &id, tw::stores::ProjectFields fields);
    void projectRemoved(const QString &id);
    void activeProjectChanged();

private:
    void releaseHeldChanges() override;

    IndexWriter &m_index;
    const model::Clock &m_clock;
    HeldChanges<AreaFields> m_heldAreas;
    HeldChanges<ProjectFields> m_heldProjects;
    QList<model::Area> m_areas;
    QList<model::Project> m_projects;
    std::optional<QString> m_activeProjectId;
};

} // namespace tw::stores
