#pragma once

#include "vault/FrontMatter.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace tw::vault {

// Where a project's file turned up after its folder went missing: a file manager renamed the
// folder, or a sync tool replaced it under another name.
struct FoundProjectFile {
    QString folderName; // the sub-folder of Projects holding it
    QString filePath;
    FrontMatter header;
};

// Looks through every sub-folder of `projectsFolder` (not deeper) for ".md" files whose header
// is a project file with one of `ids`. The first file found for an id wins (folders and files
// in name order). Links that lead out of `projectsFolder` are not followed. Synchronous.
QHash<QString, FoundProjectFile> findProjectFiles(const QString &projectsFolder, const QSet<QString> &ids);

// A project whose folder went missing and whose file was found in another folder.
struct MovedProject {
    QString id;
    FrontMatter header; // the project file's header
    QString folderName; // where the project's files are now
};

// For each project in `missing` (ids with the name their record has), looks for its file
// elsewhere under `projectsFolder`. A project found in a folder that is not the slug of the name
// its file gives is moved back to that slug's folder (its file renamed to match), unless
// something already lives there: the application finds a project's run and task files only
// under that folder, and every path it recorded stays valid. Synchronous, for the file worker.
QList<MovedProject> settleMovedProjects(
    const QString &projectsFolder, const QHash<QString, QString> &missing);

} // namespace tw::vault
