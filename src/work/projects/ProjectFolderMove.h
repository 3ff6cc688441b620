#pragma once

#include "host/Result.h"
#include "model/records/Project.h"

#include <QString>
#include <QStringList>

namespace tw::projects {

// Where a project's folder is and where it is going: a scope folder (a workspace's folder or the
// vault's Personal folder) and the slug of the project's name in it.
struct ProjectPlace {
    QString scopeFolder;
    QString slug;

    QString folder() const { return scopeFolder + QStringLiteral("/Projects/") + slug; }
    bool operator==(const ProjectPlace &) const = default;
};

// Moves a project's whole folder from `from` to `to` — a rename, a change of scope or both — and
// then writes its file there with `project`'s content. Everything else in the folder (run files,
// task files, documents the user put there) moves with it. The move never merges into or
// replaces a folder that already exists at `to`: it fails and leaves both folders as they were,
// writing nothing. A project whose old folder is missing gets a fresh one. Synchronous, for the
// stores' file worker.
host::Status moveProjectFolder(const ProjectPlace &from, const ProjectPlace &to,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt);

} // namespace tw::projects
