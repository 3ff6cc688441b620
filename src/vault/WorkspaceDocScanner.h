#pragma once

#include "model/records/VaultDoc.h"
#include "vault/DocFileStamp.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>

namespace tw::vault {

// A document as the index takes it, built from a file's text: title, preview, body, tags,
// and the header's times (`updatedAt` falls back to `createdAt`, both to `now`). No project id.
model::VaultDoc vaultDocFromText(
    const QString &filePath, const QString &workspaceId, const QString &text, const QString &now);

// Every ".md" file directly in {workspace folder}/Docs as a document. A Docs folder that
// cannot be listed gives no documents; a file that cannot be read is skipped. Missing times are
// `now`. Synchronous: call it on a worker thread, or use the overload that runs on `pool`.
QList<model::VaultDoc> scanWorkspaceDocs(
    const QString &workspaceFolder, const QString &workspaceId, const QString &now);
QFuture<QList<model::VaultDoc>> scanWorkspaceDocs(
    QThreadPool *pool, const QString &workspaceFolder, const QString &workspaceId, const QString &now);

// A scan of a Docs folder that reads only what changed since the index last read it.
struct DocScan {
    QList<model::VaultDoc> docs; // the files read: new, or with another stamp than their row's
    QList<std::optional<DocFileStamp>> stamps; // each read file's stamp, when settled (see DocFileStamp)
    QStringList unchanged; // paths whose stamp is their row's: not read, their rows stand
};

// As scanWorkspaceDocs, but a plain file (not a link) whose stamp equals `indexed` (the stamps
// the index holds, by path) is listed in `unchanged` instead of being read. With 20,000
// documents, reading and parsing them all was most of the start-up pass.
DocScan scanChangedWorkspaceDocs(const QString &workspaceFolder, const QString &workspaceId,
    const QString &now, const QHash<QString, DocFileStamp> &indexed);

} // namespace tw::vault
