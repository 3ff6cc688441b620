#pragma once

#include "host/FileService.h"
#include "host/Result.h"

#include <QFuture>
#include <QString>

namespace tw::vault {

// A personal document: Personal/Docs/{file name}, the saved result of a personal-assistant
// skill. Header `id` (a new ULID), `type` doc, `title` (the file name without ".md"),
// `scope` personal, `createdAt` and `updatedAt` (both the time of writing), `tags`
// [personal]; then "---" and, on the next line, the content.
QString personalDocText(const QString &fileName, const QString &content, qint64 nowMs);

// Makes {vault root}/Personal/Docs when missing and writes the document as written at `nowMs`;
// returns its path.
host::Result<QString> writePersonalDoc(
    const QString &vaultRoot, const QString &fileName, const QString &content, qint64 nowMs);
QFuture<host::Result<QString>> writePersonalDoc(host::FileService &files, const QString &vaultRoot,
    const QString &fileName, const QString &content, qint64 nowMs);

} // namespace tw::vault
