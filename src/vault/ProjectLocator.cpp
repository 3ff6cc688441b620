/*
 * Finds project files that have moved out of their expected folder and moves them back where
 * possible. findProjectFiles scans each immediate sub-folder of the Projects folder in name order,
 * reads that folder's ".md" files in name order and keeps the first project header seen for each
 * wanted id. settleMovedProjects passes it the ids of missing projects, then renames each found
 * folder to the slug of the project's name, and its file to {slug}.md, when nothing already exists
 * at those targets. Both run synchronously and reach the disk only through host::files.
 */
#include "vault/ProjectLocator.h"

#include "host/ScopedFiles.h"
#include "vault/DocumentFiles.h"
#include "vault/ProjectFile.h"

#include <QStringList>

#include <algorithm>

namespace tw::vault {

namespace files = host::files;

QHash<QString, FoundProjectFile> findProjectFiles(const QString &projectsFolder, const QSet<QString> &ids)
{
    QHash<QString, FoundProjectFile> found;
    // With no ids there is nothing to look for, so the folder is not even listed.
    if (ids.isEmpty())
        return found;
    auto folders = files::listFolder(projectsFolder);
    // An unlistable Projects folder gives the same empty result as a search that found nothing.
    if (!folders)
        return found;
    QList<files::DirEntry> entries = std::move(folders).value();
    // Sorting makes "first found wins" deterministic: an id present in folders "a" and "b" always
    // resolves to "a", whatever order the listing came back in.
    std::sort(entries.begin(), entries.end(),
        [](const files::DirEntry &a, const files::DirEntry &b) { return a.name < b.name; });
    for (const files::DirEntry &folder : std::as_const(entries)) {
        // Symlinked folders are skipped so the scan never leaves projectsFolder.
        if (!folder.isDirectory || folder.isSymlink)
            continue;
        const QString folderPath = projectsFolder + QLatin1Char('/') + folder.name;
        const auto listing = files::listFolder(folderPath);
        if (!listing)
            continue;
        QStringList names;
        for (const files::DirEntry &entry : listing.value())
            if (entry.isFile && !entry.isSymlink && entry.name.endsWith(QLatin1String(".md")))
                names.append(entry.name);
        names.sort();
        // The results line up with `names` by index, and each file has its own result, so one
        // unreadable file is skipped without stopping the others.
        const QList<host::Result<QString>> texts = files::readTextFilesIn(folderPath, names);
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!texts.at(i))
                continue;
            const FrontMatter header = readFrontMatter(texts.at(i).value());
            const QString id = header.value(QStringLiteral("id"));
            // The found.contains test keeps the earlier file, by folder and then file name, when
            // two files carry the same id.
            if (header.value(QStringLiteral("type")) != QLatin1String("project") || !ids.contains(id)
                || found.contains(id))
                continue;
            found.insert(id, { folder.name, folderPath + QLatin1Char('/') + names.at(i), header });
        }
        // `found` only ever holds wanted ids, so equal sizes mean every id has a file and the
        // remaining folders can be skipped.
        if (found.size() == ids.size())
            break;
    }
    return found;
}

QList<MovedProject> settleMovedProjects(const QString &projectsFolder, const QHash<QString, QString> &missing)
{
    QList<MovedProject> moved;
    const QSet<QString> ids(missing.keyBegin(), missing.keyEnd());
    const QHash<QString, FoundProjectFile> found = findProjectFiles(projectsFolder, ids);
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const QString &id = it.key();
        const FoundProjectFile &file = it.value();
        // The name comes from the found file's header; the record's name in `missing` is used only
        // when the header gives none.
        QString name = file.header.value(QStringLiteral("name"));
        if (name.isEmpty())
            name = missing.value(id);
        const QString slug = projectSlug(name, id);
        QString folderName = file.folderName;
        const QString target = projectsFolder + QLatin1Char('/') + slug;
        const auto targetPresent = files::exists(target);
        // The folder is renamed only when it differs from the slug, the existence check succeeded
        // and reported nothing there, and the rename itself succeeded. Any failure keeps
        // folderName as it is, and the project is reported at its current folder.
        if (folderName != slug && targetPresent && !targetPresent.value()
            && files::rename(projectsFolder + QLatin1Char('/') + folderName, target))
            folderName = slug;
        // The project file is {folder}/{folder}.md wherever the folder is.
        if (folderName == slug) {
            // The old file name is taken from the found path but placed under `target`, because
            // the folder may have just been renamed. For example, Projects/Old/x.md with slug
            // "new" gives oldFile Projects/new/x.md and newFile Projects/new/new.md.
            const QString oldFile = target + QLatin1Char('/') + fileNameOf(file.filePath);
            const QString newFile = target + QLatin1Char('/') + slug + QLatin1String(".md");
            const auto filePresent = files::exists(newFile);
            if (oldFile != newFile && filePresent && !filePresent.value())
                files::rename(oldFile, newFile);
        }
        // Every found project is reported, whether it moved or not, with the folder it occupies
        // now.
        moved.append({ id, file.header, folderName });
    }
    return moved;
}

} // namespace tw::vault
