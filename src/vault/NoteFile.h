#pragma once

#include "host/FileService.h"
#include "host/Result.h"
#include "vault/FrontMatter.h"

#include <QFuture>
#include <QString>

namespace tw::vault {

// The note form of every document of the docs library, of run summaries and of documents
// saved from the document page.
//
// Header: `id` (given, else "doc-{ms}"), `type` note (always), `title` (given, else
// "Untitled"), `tags` (given text unchanged, else "[]"), `createdAt` (given, else now),
// `updatedAt` (now, always), then every other given key in the given order; then "---",
// an empty line and the body. An empty given value counts as not given.
QString noteText(const QString &body, const FrontMatter &given, qint64 nowMs);

// Writes `path` (its folder must exist) as written at `nowMs`; the file service's worker runs
// it in the second form.
host::Status writeNote(const QString &path, const QString &body, const FrontMatter &given, qint64 nowMs);
QFuture<host::Status> writeNote(host::FileService &files, const QString &path, const QString &body,
    const FrontMatter &given, qint64 nowMs);

} // namespace tw::vault
