#pragma once

#include "host/FileService.h"
#include "host/Result.h"
#include "model/records/Project.h"

#include <QFuture>
#include <QString>
#include <QStringList>

namespace tw::vault {

// The project file: {scope folder}/Projects/{project slug}/{project slug}.md, where the scope
// folder is a workspace's folder or the vault's Personal folder.

// The file's text. `areaNames` are the names of the project's areas (empty ones are left
// out); `writtenAt` becomes `updatedAt`, the time of writing.
QString projectFileText(
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt);

// The folder and file name of a project: the slug of its name, or of its id when the name
// has none (a name of punctuation only), so that no project writes into Projects itself.
QString projectSlug(const QString &projectName, const QString &projectId);
QString projectFolderPath(const QString &scopeFolder, const model::Project &project);
QString projectFilePath(const QString &scopeFolder, const model::Project &project);

// The operations, synchronous for worker threads; `writtenAt` (the caller's now) becomes
// `updatedAt`.
// Create: makes the folder and writes the file only when none exists.
host::Status createProjectFile(const QString &scopeFolder, const model::Project &project,
    const QStringList &areaNames, const QString &writtenAt);
// Save: makes the folder and overwrites the file.
host::Status saveProjectFile(const QString &scopeFolder, const model::Project &project,
    const QStringList &areaNames, const QString &writtenAt);
// Rename: nothing when both names give the same slug; else moves the folder, then the file
// inside it, to the new name's slug, and saves `project` (which carries the new name). Fails,
// changing nothing, when a file or folder (even an empty one) already has the new folder's name.
host::Status renameProjectFile(const QString &scopeFolder, const QString &oldName,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt);
// Move between a workspace and personal: creates the file in the new scope folder as for a new
// project, then removes the project file from the old place. Run and task files in the old
// folder stay where they are, so nothing they hold is lost.
host::Status moveProjectFile(const QString &oldScopeFolder, const QString &newScopeFolder,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt);
// Delete: removes the project folder with everything in it, when it exists.
host::Status deleteProjectFolder(const QString &scopeFolder, const model::Project &project);

// The same operations as one job each on the file service's worker.
QFuture<host::Status> createProjectFile(host::FileService &files, const QString &scopeFolder,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt);
QFuture<host::Status> saveProjectFile(host::FileService &files, const QString &scopeFolder,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt);
QFuture<host::Status> renameProjectFile(host::FileService &files, const QString &scopeFolder,
    const QString &oldName, const model::Project &project, const QStringList &areaNames,
    const QString &writtenAt);
QFuture<host::Status> moveProjectFile(host::FileService &files, const QString &oldScopeFolder,
    const QString &newScopeFolder, const model::Project &project, const QStringList &areaNames,
    const QString &writtenAt);
QFuture<host::Status> deleteProjectFolder(
    host::FileService &files, const QString &scopeFolder, const model::Project &project);

} // namespace tw::vault
