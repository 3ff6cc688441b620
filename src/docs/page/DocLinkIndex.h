#pragma once

#include "docs/library/DocFileJobs.h"
#include "host/Result.h"

#include <QFuture>
#include <QString>

namespace tw::vault {
class IndexDatabase;
}

namespace tw::docs {

// The documents a page's wiki links can point to and the documents that link to it, read from
// the index rather than from every file of the folder: a document among thousands opens without
// reading them all. Only documents directly in `folder` count. Resolves on the database worker.
QFuture<host::Result<FolderLinks>> indexedFolderLinks(vault::IndexDatabase &index, const QString &workspaceId,
    const QString &folder, const QString &path, const QString &title);

} // namespace tw::docs
