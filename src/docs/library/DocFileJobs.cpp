/*
 * Does the document library's file work on the vault. It reads the markdown files of one folder
 * into library cards, or into link targets and backlinks, and it creates, saves, moves, renames
 * and reads single notes. Both readers share readMarkdownFiles, which lists a folder's markdown
 * files by name and reads them in one call. The writers build the text with vault::noteText, take
 * a free name from freePathIn or syncedFileName, and return a host::Result failure as soon as
 * making a folder or writing a file fails.
 */
#include "docs/library/DocFileJobs.h"

#include "docs/library/DocFileNames.h"
#include "host/ScopedFiles.h"
#include "vault/DocumentText.h"
#include "vault/NoteFile.h"
#include "vault/VaultLayout.h"

#include <algorithm>

namespace tw::docs {

namespace files = host::files;

namespace {

// A failed existence check counts as absent; freePathIn and syncedFileName use this to decide
// which names are free.
bool existsOnDisk(const QString &path)
{
    const auto found = files::exists(path);
    return found.ok() && found.value();
}

// The markdown files directly in `folder`, by name, with their texts (unreadable ones left out).
host::Result<QList<std::pair<QString, QString>>> readMarkdownFiles(const QString &folder)
{
    using Texts = QList<std::pair<QString, QString>>;
    // When listing fails, existsOnDisk decides the result: a folder that is there but cannot be
    // listed is an error, and one that is absent reads as having no files.
    const auto entries = files::listFolder(folder);
    if (!entries.ok())
        return existsOnDisk(folder) ? host::Result<Texts>::failure(entries.error())
                                    : host::Result<Texts>(Texts());
    QStringList names;
    for (const files::DirEntry &entry : entries.value()) {
        // Only plain files directly in the folder whose names pass isMarkdownName are read;
        // subfolders are not entered.
        if (entry.isFile && vault::isMarkdownName(entry.name))
            names.append(entry.name);
    }
    // The name order set here is the order of readFolderLinks' documents, and it is the tie order
    // that readCards' stable sort keeps.
    std::sort(names.begin(), names.end());
    // texts is indexed in step with names, so texts.at(i) belongs to names.at(i); a failed read
    // drops just that file.
    const QList<host::Result<QString>> texts = files::readTextFilesIn(folder, names);
    Texts out;
    out.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (texts.at(i).ok())
            out.append({ folder + QLatin1Char('/') + names.at(i), texts.at(i).value() });
    }
    return out;
}

} // namespace

host::Result<QList<DocCard>> readCards(const QString &folder, const QString &nowIso)
{
    const auto texts = readMarkdownFiles(folder);
    if (!texts.ok())
        return host::Result<QList<DocCard>>::failure(texts.error());
    QList<DocCard> cards;
    cards.reserve(texts.value().size());
    for (const auto &[path, text] : texts.value()) {
        const vault::FrontMatter header = vault::readFrontMatter(text);
        const QString body = vault::documentBody(text);
        DocCard card;
        card.filePath = path;
        card.fileName = fileNameOfPath(path);
        card.title = vault::documentTitle(header, body, card.fileName);
        card.preview = vault::documentPreview(body);
        card.updatedAt = header.value(QStringLiteral("updatedAt"));
        // Falls back from updatedAt to createdAt to the reading time, so every card has a time to
        // sort by.
        if (card.updatedAt.isEmpty())
            card.updatedAt = header.value(QStringLiteral("createdAt"));
        if (card.updatedAt.isEmpty())
            card.updatedAt = nowIso;
        card.tags = vault::documentTags(header);
        cards.append(std::move(card));
    }
    // ISO times of one form sort as text; equal times keep name order.
    std::stable_sort(cards.begin(), cards.end(),
        [](const DocCard &a, const DocCard &b) { return a.updatedAt > b.updatedAt; });
    return cards;
}

host::Result<FolderLinks> readFolderLinks(const QString &folder, const QString &path, const QString &title)
{
    const auto texts = readMarkdownFiles(folder);
    if (!texts.ok())
        return host::Result<FolderLinks>::failure(texts.error());
    FolderLinks links;
    // Backlinks are found by a plain substring search for the exact "[[title]]", so the title in a
    // different case or with extra spaces is not a backlink.
    const QString needle = QStringLiteral("[[%1]]").arg(title);
    for (const auto &[filePath, text] : texts.value()) {
        const vault::FrontMatter header = vault::readFrontMatter(text);
        links.documents.append(
            { vault::documentTitle(header, vault::documentBody(text), fileNameOfPath(filePath)), filePath });
        // A document is never its own backlink. An empty title would search for "[[]]", which
        // findLinkMatches does not treat as a link, so that search is skipped.
        if (!title.isEmpty() && filePath != path && text.contains(needle))
            links.backlinks.append(filePath);
    }
    return links;
}

host::Result<WrittenNote> createNote(
    const QString &folder, const QString &fileName, const vault::FrontMatter &header, qint64 nowMs)
{
    // The folder is made first so that a missing scope folder does not make the write fail.
    if (auto made = files::createFolder(folder, true); !made.ok())
        return host::Result<WrittenNote>::failure(made.error());
    // If plan.md is taken, freePathIn tries plan-2.md, then plan-3.md, and so on up to plan-99.md.
    const auto path = freePathIn(folder, fileName, existsOnDisk);
    if (!path)
        return host::Result<WrittenNote>::failure(
            QStringLiteral("No free name for %1 in %2").arg(fileName, folder));
    // A new note has an empty body. The returned header is read back from the written text, so it
    // matches the file rather than the header that was passed in.
    const QString text = vault::noteText(QString(), header, nowMs);
    if (auto written = files::writeTextFile(*path, text); !written.ok())
        return host::Result<WrittenNote>::failure(written.error());
    return WrittenNote { *path, vault::readFrontMatter(text), QString(), QString() };
}

host::Result<WrittenNote> saveNote(
    const QString &path, const QString &body, const vault::FrontMatter &header, qint64 nowMs)
{
    const QString text = vault::noteText(body, header, nowMs);
    if (auto written = files::writeTextFile(path, text); !written.ok())
        return host::Result<WrittenNote>::failure(written.error());
    WrittenNote note { path, vault::readFrontMatter(text), body, QString() };
    const QString slug = vault::folderSlug(note.header.value(QStringLiteral("title")));
    // The rename is tried only after a successful write. A failed rename leaves path unchanged and
    // previousPath empty, so callers can tell from previousPath whether the file moved.
    if (const auto renamed = syncedFileName(path, slug, existsOnDisk)) {
        if (files::rename(path, *renamed).ok()) {
            note.previousPath = path;
            note.path = *renamed;
        }
    }
    return note;
}

host::Result<WrittenNote> moveNote(const QString &path, const QString &targetFolder, const QString &body,
    const vault::FrontMatter &header, qint64 nowMs)
{
    if (auto made = files::createFolder(targetFolder, true); !made.ok())
        return host::Result<WrittenNote>::failure(made.error());
    // The note keeps its file name in the new folder; a clash takes a -2 … -99 suffix instead of
    // replacing the file already there.
    const auto target = freePathIn(targetFolder, fileNameOfPath(path), existsOnDisk);
    if (!target)
        return host::Result<WrittenNote>::failure(QStringLiteral("No free name in %1").arg(targetFolder));
    const QString text = vault::noteText(body, header, nowMs);
    if (auto written = files::writeTextFile(*target, text); !written.ok())
        return host::Result<WrittenNote>::failure(written.error());
    // The new copy is on disk (the write is atomic); only now may the old one go. When it cannot,
    // both stay: a duplicate is better than a lost note.
    files::remove(path, false);
    // previousPath is the old path even when the remove failed and the old file is still on disk.
    return WrittenNote { *target, vault::readFrontMatter(text), body, path };
}

QString renameToTitle(const QString &path, const QString &title)
{
    // Returns the path unchanged when there is nothing to rename, for an empty slug, a name that
    // already matches or all names taken, and also when the rename fails.
    const auto renamed = syncedFileName(path, vault::folderSlug(title), existsOnDisk);
    if (renamed && files::rename(path, *renamed).ok())
        return *renamed;
    return path;
}

host::Result<QString> readNote(const QString &path)
{
    return files::readTextFile(path);
}

} // namespace tw::docs
