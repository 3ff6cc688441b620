/*
 * Compares project files on disk with the project records of one scope. readProjectChanges first
 * visits each known project's slug folder: an absent folder becomes a deletion, and a header whose
 * name, description or status differs becomes an update. It then scans the unknown sub-folders for
 * {folder}/{folder}.md files carrying new ids. readNewPersonalProjects builds full personal
 * Project records from unknown folders in the same way. The QThreadPool overloads copy their
 * arguments into a lambda and run the synchronous versions through QtConcurrent.
 */
#include "vault/ProjectReader.h"

#include "host/ScopedFiles.h"
#include "model/records/Workspace.h"
#include "vault/FrontMatter.h"
#include "vault/ProjectFile.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tw::vault {

namespace files = host::files;

namespace {

const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");

// The header of {folder}/{name}.md when it is a project file with an id; else nothing.
std::optional<FrontMatter> readProjectHeader(const QString &folder, const QString &name)
{
    // A project's file is named after its folder: {folder}/{name}.md.
    const auto text = files::readTextFile(folder + QLatin1Char('/') + name + QLatin1String(".md"));
    if (!text)
        return std::nullopt;
    FrontMatter header = readFrontMatter(text.value());
    // A header without an id, or of any type other than project, counts as no project file.
    if (header.value(kId).isEmpty() || header.value(kType) != QLatin1String("project"))
        return std::nullopt;
    return header;
}

// Sub-folders of `projectsFolder` in name order; none when it cannot be listed.
QStringList subFolders(const QString &projectsFolder)
{
    const auto listing = files::listFolder(projectsFolder);
    if (!listing)
        return {};
    QStringList names;
    for (const files::DirEntry &entry : listing.value()) {
        // Only directory entries are kept; plain files at the Projects level are ignored.
        if (entry.isDirectory)
            names.append(entry.name);
    }
    // Name order means that, when two folders carry the same unknown id, the first folder by name
    // is the one taken.
    names.sort();
    return names;
}

QString nonEmptyOr(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

std::optional<QString> optionalDate(const FrontMatter &header, const QString &key)
{
    const QString value = header.value(key);
    // An empty header value becomes nullopt, so a missing date stays unset instead of being stored
    // as an empty string.
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

} // namespace

ProjectChanges readProjectChanges(const QString &scopeFolder, const QList<model::Project> &known)
{
    ProjectChanges changes;
    const QString projectsFolder = scopeFolder + QLatin1String("/Projects");
    // Only a Projects folder known to be missing means "nothing"; an error (out of scope,
    // unreadable) must not turn every project into a deletion either.
    const auto present = files::exists(projectsFolder);
    if (!present || !present.value())
        return changes;

    QSet<QString> knownIds;
    QSet<QString> knownFolders;
    for (const model::Project &project : known) {
        knownIds.insert(project.id);
        // A known project is expected at Projects/{slug of its name and id}.
        const QString slug = projectSlug(project.name, project.id);
        knownFolders.insert(slug);
        const QString folder = projectsFolder + QLatin1Char('/') + slug;
        const auto folderPresent = files::exists(folder);
        // If the existence check fails, the state is uncertain, so the project is neither deleted
        // nor updated.
        if (!folderPresent)
            continue;
        if (!folderPresent.value()) {
            changes.deletions.append(project.id);
            continue;
        }
        const auto header = readProjectHeader(folder, slug);
        // A folder that is present but whose file is missing, is not a project, or belongs to
        // another id is left alone.
        if (!header || header->value(kId) != project.id)
            continue;
        // An empty name or status falls back to the record's value. The description uses find, so
        // an absent key keeps the record's description while a present but empty value clears it.
        const ProjectUpdate update {
            project.id,
            nonEmptyOr(header->value(QStringLiteral("name")), project.name),
            header->find(QStringLiteral("description")).value_or(project.description),
            model::ProjectStatus::fromText(
                nonEmptyOr(header->value(QStringLiteral("status")), project.status.text())),
        };
        // Only a header that really differs from the record yields an update.
        if (update.name != project.name || update.description != project.description
            || update.status != project.status)
            changes.updates.append(update);
    }

    // Second pass: folders that match no known project's slug.
    for (const QString &folderName : subFolders(projectsFolder)) {
        if (knownFolders.contains(folderName))
            continue;
        const auto header = readProjectHeader(projectsFolder + QLatin1Char('/') + folderName, folderName);
        // Ids already known are skipped, even when found in an unexpected folder.
        if (!header || knownIds.contains(header->value(kId)))
            continue;
        // Two folders holding the same unknown id give one project: the first by name.
        knownIds.insert(header->value(kId));
        // A project found only on disk takes the folder name when its header has no name, and
        // "active" when it has no status.
        changes.updates.append({
            header->value(kId),
            nonEmptyOr(header->value(QStringLiteral("name")), folderName),
            header->value(QStringLiteral("description")),
            model::ProjectStatus::fromText(
                nonEmptyOr(header->value(QStringLiteral("status")), QStringLiteral("active"))),
        });
    }
    return changes;
}

QFuture<ProjectChanges> readProjectChanges(
    QThreadPool *pool, const QString &scopeFolder, const QList<model::Project> &known)
{
    // Capturing by value copies the arguments, so the caller's objects need not outlive the task.
    return QtConcurrent::run(pool, [=] { return readProjectChanges(scopeFolder, known); });
}

QList<model::Project> readNewPersonalProjects(
    const QString &personalFolder, const QSet<QString> &knownIds, const QString &now)
{
    const QString projectsFolder = personalFolder + QLatin1String("/Projects");
    // `seen` starts as the known ids and grows with each pick-up, so a repeated id across folders
    // yields one project, the first by name.
    QSet<QString> seen = knownIds;
    QList<model::Project> found;
    for (const QString &folderName : subFolders(projectsFolder)) {
        const auto header = readProjectHeader(projectsFolder + QLatin1Char('/') + folderName, folderName);
        if (!header || seen.contains(header->value(kId)))
            continue;
        seen.insert(header->value(kId));
        model::Project project;
        project.id = header->value(kId);
        project.workspaceId = model::personalWorkspaceId;
        project.scope = QStringLiteral("personal");
        project.name = nonEmptyOr(header->value(QStringLiteral("name")), folderName);
        project.description = header->value(QStringLiteral("description"));
        project.goal = header->value(QStringLiteral("goal"));
        project.owner = header->value(QStringLiteral("owner"));
        project.startDate = optionalDate(*header, QStringLiteral("startDate"));
        project.dueDate = optionalDate(*header, QStringLiteral("dueDate"));
        project.status = model::projectStatusOrActive(header->value(QStringLiteral("status")));
        // Timestamps missing from the header fall back to `now`.
        project.createdAt = nonEmptyOr(header->value(QStringLiteral("createdAt")), now);
        project.updatedAt = nonEmptyOr(header->value(QStringLiteral("updatedAt")), now);
        found.append(project);
    }
    return found;
}

QFuture<QList<model::Project>> readNewPersonalProjects(
    QThreadPool *pool, const QString &personalFolder, const QSet<QString> &knownIds, const QString &now)
{
    // The arguments are copied into the task, just as in the other overload.
    return QtConcurrent::run(pool, [=] { return readNewPersonalProjects(personalFolder, knownIds, now); });
}

} // namespace tw::vault
