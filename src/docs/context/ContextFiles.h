#pragma once

#include "docs/context/ContextSelection.h"

#include <QList>
#include <QString>

// The context picker's file reading, as plain functions of the scoped file operations; they run
// on the stores' file worker. Paths given and returned are relative to the workspace folder.
// Unreadable files and files whose content is empty are left out.
namespace tw::docs {

// The six business-context sections that exist and are not empty, in page order, labelled with
// the section titles.
QList<PickerFile> readBusinessFiles(const QString &workspaceFolder);

// The ".md" files directly in the project's folder ("Projects/{slug}", relative), labelled with
// the header's name, else title, else the file name without ".md"; the project's own file
// (`ownFileName`) first, the rest by label.
QList<PickerFile> readProjectFiles(
    const QString &workspaceFolder, const QString &projectFolder, const QString &ownFileName);

// The candidates for extra files: Docs/*.md (label: header title, else the file name without
// ".md"; category "docs") and Tasks/Completed/*.md (label: file name without ".md"; category
// "tasks"), without their content.
QList<PickerFile> gatherCandidates(const QString &workspaceFolder);

// The content of one candidate (header removed, trimmed); failure when unreadable.
host::Result<QString> readCandidate(const QString &workspaceFolder, const QString &path);

} // namespace tw::docs
