#pragma once

#include "model/records/VaultDoc.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QThreadPool>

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

} // namespace tw::vault
