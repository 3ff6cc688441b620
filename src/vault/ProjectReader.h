#pragma once

#include "model/records/Project.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

namespace tw::vault {

// What a project file says about the fields that files win on.
struct ProjectUpdate {
    QString id;
    QString name;
    QString description;
    model::ProjectStatus status; // as written in the file: text this version does not know is kept

    bool operator==(const ProjectUpdate &) const = default;
};

struct ProjectChanges {
    QList<ProjectUpdate> updates; // changed known projects, then projects found only on disk
    QStringList deletions; // ids of known projects whose folder is gone

    bool operator==(const ProjectChanges &) const = default;
};

// Compares the project files under {scope folder}/Projects (a workspace's folder, or the
// vault's Personal folder) with the known projects of that scope. No Projects folder: no
// changes. Synchronous; the overload runs it on `pool`.
ProjectChanges readProjectChanges(const QString &scopeFolder, const QList<model::Project> &known);
QFuture<ProjectChanges> readProjectChanges(
    QThreadPool *pool, const QString &scopeFolder, const QList<model::Project> &known);

// The personal projects page's pick-up: every sub-folder of {personal folder}/Projects whose
// {folder}.md is a project file with an id not in `knownIds` becomes a personal project,
// with its fields from the header (status checked, times falling back to `now`, no areas).
QList<model::Project> readNewPersonalProjects(
    const QString &personalFolder, const QSet<QString> &knownIds, const QString &now);
QFuture<QList<model::Project>> readNewPersonalProjects(
    QThreadPool *pool, const QString &personalFolder, const QSet<QString> &knownIds, const QString &now);

} // namespace tw::vault
