#pragma once

#include "host/Result.h"
#include "vault/FrontMatter.h"

#include <QList>
#include <QString>
#include <QStringList>

// The document library's file work, as plain functions of the scoped file operations. They run on
// the stores' file worker (DocOperations queues them there), in order with every other vault write,
// never on the interface thread.
namespace tw::docs {

// What a library card shows of one document.
struct DocCard {
    QString filePath;
    QString fileName;
    QString title;
    QString preview;
    QString updatedAt; // header updatedAt, else createdAt, else the time of reading
    QStringList tags;

    bool operator==(const DocCard &) const = default;
};

// Every ".md" file directly in `folder` as a card, newest first; unreadable files are left out.
// A missing folder is an empty list.
host::Result<QList<DocCard>> readCards(const QString &folder, const QString &nowIso);

// Titles and paths of the ".md" files directly in `folder` (for wiki links), and, when `title` is
// not empty, the paths of the other files whose text holds "[[title]]" (backlinks).
struct FolderLinks {
    QList<std::pair<QString, QString>> documents; // {title, path}, in name order
    QStringList backlinks;
};
host::Result<FolderLinks> readFolderLinks(const QString &folder, const QString &path, const QString &title);

// A file as written or moved: where it ended up, the header it was written with, and the path it
// had before when it moved.
struct WrittenNote {
    QString path;
    vault::FrontMatter header;
    QString body;
    QString previousPath; // empty when the file kept its path
};

// Makes `folder` and writes a new note named `fileName` there, or the first free -2 … -99 form of
// it, so that nothing existing is replaced.
host::Result<WrittenNote> createNote(
    const QString &folder, const QString &fileName, const vault::FrontMatter &header, qint64 nowMs);

// Writes the note at `path`, then brings its file name in step with the header's title (a failed
// rename keeps the old name; the text is saved either way).
host::Result<WrittenNote> saveNote(
    const QString &path, const QString &body, const vault::FrontMatter &header, qint64 nowMs);

// Moves a note into `targetFolder` (made when missing) under its file name, or a free -2 … -99
// form of it, written with `header`; the old file is removed only after the new one is in place,
// so a failure at any step leaves the document where it was.
host::Result<WrittenNote> moveNote(const QString &path, const QString &targetFolder, const QString &body,
    const vault::FrontMatter &header, qint64 nowMs);

// Renames the file at `path` so that its name follows `title` (see syncedFileName); resolves to
// the path it has afterwards (the old one when nothing moved or the rename failed).
QString renameToTitle(const QString &path, const QString &title);

// The whole text of a file; an unreadable one is a failure.
host::Result<QString> readNote(const QString &path);

} // namespace tw::docs
