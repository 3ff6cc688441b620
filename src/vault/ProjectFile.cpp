/*
 * Keeps a project's markdown file at {scope}/Projects/{slug}/{slug}.md, where the slug comes from
 * the project name or, failing that, its id. projectFileText builds the header and a short body,
 * and the path helpers derive the folder and file from the slug. Create and save share
 * writeProject; rename moves the folder, then the file, before saving; move creates in the new
 * scope before removing the old file. Each operation has a twin that runs it as one job on the
 * file service. Rename needs the project's previous name to find the old slug on disk.
 */
#include "vault/ProjectFile.h"

#include "vault/DocumentFiles.h"
#include "vault/FrontMatter.h"
#include "vault/VaultLayout.h"

namespace tw::vault {

namespace files = host::files;
using host::Status;

QString projectFileText(const model::Project &project, const QStringList &areaNames, const QString &writtenAt)
{
    // These five keys are always present and come first. Keys set later are added after them, so
    // the optional owner, dates and areas appear only when they have a value.
    FrontMatter header {
        { QStringLiteral("id"), project.id },
        { QStringLiteral("type"), QStringLiteral("project") },
        { QStringLiteral("name"), project.name },
        { QStringLiteral("description"), project.description },
        { QStringLiteral("goal"), project.goal },
    };
    if (!project.owner.isEmpty())
        header.set(QStringLiteral("owner"), project.owner);
    // A date that is present but empty is treated like no date, and its key is left out.
    if (project.startDate && !project.startDate->isEmpty())
        header.set(QStringLiteral("startDate"), *project.startDate);
    if (project.dueDate && !project.dueDate->isEmpty())
        header.set(QStringLiteral("dueDate"), *project.dueDate);
    // Example: areaNames {"Ops", "", "Design"} gives an areas value built by bracketList from Ops
    // and Design. If every name is empty, the key is omitted.
    QStringList names;
    for (const QString &name : areaNames) {
        if (!name.isEmpty())
            names.append(name);
    }
    if (!names.isEmpty())
        header.set(QStringLiteral("areas"), bracketList(names));
    // status, createdAt and updatedAt are always written, after any optional keys.
    header.set(QStringLiteral("status"), project.status.text());
    header.set(QStringLiteral("createdAt"), project.createdAt);
    header.set(QStringLiteral("updatedAt"), writtenAt);

    QString text = frontMatterText(header);
    // The body repeats the name as a heading, then shows the goal line only when a goal is set,
    // then the description or a placeholder when it is empty.
    text += QLatin1String("\n# ") + project.name + QLatin1String("\n\n");
    if (!project.goal.isEmpty())
        text += QLatin1String("**Goal:** ") + project.goal + QLatin1String("\n\n");
    text += project.description.isEmpty() ? QStringLiteral("_No description yet._") : project.description;
    text += QLatin1Char('\n');
    return text;
}

QString projectSlug(const QString &projectName, const QString &projectId)
{
    const QString slug = folderSlug(projectName);
    // If the id's slug is empty as well, the result is empty. deleteProjectFolder checks for that
    // before removing anything.
    return slug.isEmpty() ? folderSlug(projectId) : slug;
}

namespace {

QString folderFor(const QString &scopeFolder, const QString &slug)
{
    return scopeFolder + QLatin1String("/Projects/") + slug;
}

QString fileFor(const QString &scopeFolder, const QString &slug)
{
    // Example: scope folder W and slug launch give W/Projects/launch/launch.md.
    return folderFor(scopeFolder, slug) + QLatin1Char('/') + slug + QLatin1String(".md");
}

} // namespace

QString projectFolderPath(const QString &scopeFolder, const model::Project &project)
{
    return folderFor(scopeFolder, projectSlug(project.name, project.id));
}

QString projectFilePath(const QString &scopeFolder, const model::Project &project)
{
    return fileFor(scopeFolder, projectSlug(project.name, project.id));
}

namespace {

// keepExisting is true for create and false for save. The folder is made in both cases, before the
// file is looked at.
Status writeProject(const QString &scopeFolder, const model::Project &project, const QStringList &areaNames,
    const QString &writtenAt, bool keepExisting)
{
    if (Status made = files::createFolder(projectFolderPath(scopeFolder, project), true); !made)
        return made;
    const QString path = projectFilePath(scopeFolder, project);
    if (keepExisting) {
        // An error from the existence check is returned rather than treated as absent, so create
        // never overwrites a file it could not check.
        const auto present = files::exists(path);
        if (!present)
            return Status::failure(present.error());
        // An existing file is left untouched and counts as success.
        if (present.value())
            return {};
    }
    return files::writeTextFile(path, projectFileText(project, areaNames, writtenAt));
}

} // namespace

Status createProjectFile(const QString &scopeFolder, const model::Project &project,
    const QStringList &areaNames, const QString &writtenAt)
{
    return writeProject(scopeFolder, project, areaNames, writtenAt, true);
}

Status saveProjectFile(const QString &scopeFolder, const model::Project &project,
    const QStringList &areaNames, const QString &writtenAt)
{
    return writeProject(scopeFolder, project, areaNames, writtenAt, false);
}

Status renameProjectFile(const QString &scopeFolder, const QString &oldName, const model::Project &project,
    const QStringList &areaNames, const QString &writtenAt)
{
    const QString oldSlug = projectSlug(oldName, project.id);
    const QString newSlug = projectSlug(project.name, project.id);
    // Same slug: the folder and file already have the right name, so nothing is moved, and the
    // file is not rewritten here either.
    if (oldSlug == newSlug)
        return {};
    const QString newFolder = folderFor(scopeFolder, newSlug);
    // A folder already at the new name belongs to another project or to the user. A rename
    // would replace it when empty and merging into it would mix two projects' files: refuse.
    // Checked on the file worker that orders every vault write, so nothing of ours comes between.
    const auto taken = files::exists(newFolder);
    if (!taken)
        return Status::failure(taken.error());
    if (taken.value())
        return Status::failure(
            QStringLiteral("%1 already exists; the project keeps its folder").arg(newFolder));
    // The folder moves first, so the old file then sits inside the new folder under its old slug
    // until the next step renames it.
    if (Status moved = renameIfPresent(folderFor(scopeFolder, oldSlug), newFolder); !moved)
        return moved;
    // Example: old slug alpha and new slug beta turn W/Projects/beta/alpha.md into
    // W/Projects/beta/beta.md.
    const QString staleFile = newFolder + QLatin1Char('/') + oldSlug + QLatin1String(".md");
    if (Status moved = renameIfPresent(staleFile, fileFor(scopeFolder, newSlug)); !moved)
        return moved;
    // The save writes the header with the new name, and makes the new folder if none was moved
    // into place.
    return saveProjectFile(scopeFolder, project, areaNames, writtenAt);
}

Status moveProjectFile(const QString &oldScopeFolder, const QString &newScopeFolder,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt)
{
    // Create runs with keepExisting set, so a file already in the new scope is kept as it is. The
    // old file is removed only after create succeeds, so a failure leaves it where it was.
    if (Status created = createProjectFile(newScopeFolder, project, areaNames, writtenAt); !created)
        return created;
    return removeIfPresent(projectFilePath(oldScopeFolder, project), false);
}

Status deleteProjectFolder(const QString &scopeFolder, const model::Project &project)
{
    // Neither name nor id giving a slug would name the Projects folder itself; never remove that.
    if (projectSlug(project.name, project.id).isEmpty())
        return Status::failure(QStringLiteral("Project has no folder name: %1").arg(project.id));
    // Reached only with a non-empty slug, so the path is a folder below Projects.
    return removeIfPresent(projectFolderPath(scopeFolder, project), true);
}

QFuture<Status> createProjectFile(host::FileService &files, const QString &scopeFolder,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt)
{
    // Each twin copies its arguments into the job by value and returns a future for the
    // synchronous operation's status.
    return files.run([=] { return createProjectFile(scopeFolder, project, areaNames, writtenAt); });
}

QFuture<Status> saveProjectFile(host::FileService &files, const QString &scopeFolder,
    const model::Project &project, const QStringList &areaNames, const QString &writtenAt)
{
    return files.run([=] { return saveProjectFile(scopeFolder, project, areaNames, writtenAt); });
}

QFuture<Status> renameProjectFile(host::FileService &files, const QString &scopeFolder,
    const QString &oldName, const model::Project &project, const QStringList &areaNames,
    const QString &writtenAt)
{
    return files.run([=] { return renameProjectFile(scopeFolder, oldName, project, areaNames, writtenAt); });
}

QFuture<Status> moveProjectFile(host::FileService &files, const QString &oldScopeFolder,
    const QString &newScopeFolder, const model::Project &project, const QStringList &areaNames,
    const QString &writtenAt)
{
    return files.run(
        [=] { return moveProjectFile(oldScopeFolder, newScopeFolder, project, areaNames, writtenAt); });
}

QFuture<Status> deleteProjectFolder(
    host::FileService &files, const QString &scopeFolder, const model::Project &project)
{
    return files.run([=] { return deleteProjectFolder(scopeFolder, project); });
}

} // namespace tw::vault
