#pragma once

#include "model/records/Project.h"
#include "model/stores/Stores.h"
#include "work/projects/ProjectFolderMove.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tw::projects {

// What the project dialog (and the project page's side panel) hands over to save.
struct ProjectDraft {
    QString name;
    QString description;
    QString goal;
    std::optional<QString> owner; // none keeps the project's owner
    QString scope = QStringLiteral("workspace");
    QStringList areaIds;
    std::optional<QString> startDate;
    std::optional<QString> dueDate;
    std::optional<model::ProjectStatus> status; // none keeps the status (active for a new project)

    // From the dialog's map: name, description, goal, owner, scope, areaIds, startDate, dueDate
    // (empty for none) and status; keys left out keep the project's value where that applies.
    static ProjectDraft fromMap(const QVariantMap &map);
    // The project's own values, to change one field and save the rest as they are.
    static ProjectDraft of(const model::Project &project);
};

// What deleting a project takes with it, shown before the user confirms.
struct ProjectDeletionCounts {
    int runs = 0;
    int tasks = 0; // every task of those runs, subtasks included
};

// Creating, editing, renaming and deleting projects: the record in the project store, its index
// row and its folder in the vault, kept in step. File work goes to the stores' file worker, in
// order with every other vault write; the interface thread only checks names and updates memory.
class ProjectActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::stores::Stores *stores READ stores WRITE setStores NOTIFY storesChanged)
public:
    using QObject::QObject;

    stores::Stores *stores() const { return m_stores; }
    void setStores(stores::Stores *stores);

    // Why `name` cannot be used for a project in `scope` (empty when it can): blank, or its folder
    // name is taken in that place by another project or by a folder already on disk. Projects
    // are found by their folder, so two never share one.
    Q_INVOKABLE QString nameProblem(
        const QString &name, const QString &scope, const QString &projectId = {}) const;

    // Adds the project, saves it to the index and writes its file in its scope's place. Returns
    // the new id, or empty when the name cannot be used.
    QString createProject(const ProjectDraft &draft);
    Q_INVOKABLE QString createProject(const QVariantMap &draft)
    {
        return createProject(ProjectDraft::fromMap(draft));
    }

    // Applies the draft; a new name or scope moves the project's whole folder. False when the
    // project is unknown or the name cannot be used (nothing changes then).
    bool editProject(const QString &projectId, const ProjectDraft &draft);
    Q_INVOKABLE bool editProject(const QString &projectId, const QVariantMap &draft)
    {
        return editProject(projectId, ProjectDraft::fromMap(draft));
    }

    // The header's rename: a trimmed, non-empty, changed name; false when nothing was renamed.
    Q_INVOKABLE bool renameProject(const QString &projectId, const QString &name);

    // The project's values as the dialog edits them (the keys of ProjectDraft::fromMap); empty
    // for an unknown id.
    Q_INVOKABLE QVariantMap projectValues(const QString &projectId) const;

    // A transcript from the voice button, read against the active workspace's areas and the
    // people (its members; everyone known without an active workspace). Holds only the fields
    // found, each to replace the dialog's: name, description, goal, owner (a person's full
    // name), areaIds, startDate and dueDate (YYYY-MM-DD).
    Q_INVOKABLE QVariantMap readSpokenProject(const QString &transcript) const;

    ProjectDeletionCounts deletionCounts(const QString &projectId) const;
    Q_INVOKABLE int runsToDelete(const QString &projectId) const { return deletionCounts(projectId).runs; }
    Q_INVOKABLE int tasksToDelete(const QString &projectId) const { return deletionCounts(projectId).tasks; }

    // Removes the project with its runs and their tasks from memory and the index, and its folder
    // with everything in it.
    Q_INVOKABLE void deleteProject(const QString &projectId);

    // The area dialog's "Create Area": a new area of the active workspace (nothing without one or
    // without a name). Returns its id, or empty.
    Q_INVOKABLE QString createArea(const QString &name, const QString &description, const QString &colorKey);
    // How many of the scope's projects list the area.
    Q_INVOKABLE int projectCountForArea(const QString &areaId) const;

signals:
    void storesChanged();

private:
    // The folder of `scope` a project goes in: the active (or given) workspace's, or Personal.
    std::optional<QString> scopeFolder(const QString &scope, const QString &workspaceId) const;
    std::optional<ProjectPlace> placeOf(const model::Project &project) const;
    QStringList areaNamesOf(const model::Project &project) const;

    QPointer<stores::Stores> m_stores;
};

} // namespace tw::projects
