/*
 * Answers a page's link lookups from the index database in one job on its worker. The first query
 * lists the workspace's documents and keeps those directly in the folder. The second searches
 * bodies for the exact wiki link to the given title. If either query fails, the whole result
 * fails. An empty title skips the backlink search.
 */
#include "docs/page/DocLinkIndex.h"

#include "docs/library/DocFileNames.h"
#include "vault/IndexDatabase.h"

namespace tw::docs {

QFuture<host::Result<FolderLinks>> indexedFolderLinks(vault::IndexDatabase &index, const QString &workspaceId,
    const QString &folder, const QString &path, const QString &title)
{
    return index.run<FolderLinks>([=](host::SqlConnection &c) -> host::Result<FolderLinks> {
        FolderLinks links;
        // The parent folder is compared exactly, so documents in subfolders are dropped even
        // though the workspace-wide query returns them.
        const auto inFolder = [&](const QString &filePath) { return folderOf(filePath) == folder; };
        host::Status listed = c.query(
            QStringLiteral("SELECT file_path, title FROM docs WHERE workspace_id = $1 ORDER BY file_path"),
            { workspaceId }, [&](const host::SqlCursor &row) -> host::Status {
                const QString filePath = row.text(0);
                if (inFolder(filePath))
                    links.documents.append({ row.text(1), filePath });
                return {};
            });
        if (!listed)
            return host::Result<FolderLinks>::failure(listed.error());
        // Without a title there is no [[...]] text to look for, so backlinks stay empty.
        if (title.isEmpty())
            return links;
        // instr() is an exact, case-sensitive substring test, as "[[Title]]" must match.
        host::Status found = c.query(
            QStringLiteral("SELECT file_path FROM docs_fts WHERE workspace_id = $1 AND instr(body, $2) > 0 "
                           "ORDER BY file_path"),
            { workspaceId, QStringLiteral("[[%1]]").arg(title) },
            [&](const host::SqlCursor &row) -> host::Status {
                const QString filePath = row.text(0);
                // The page itself is skipped, so a document that links to its own title is not
                // listed as its own backlink.
                if (filePath != path && inFolder(filePath))
                    links.backlinks.append(filePath);
                return {};
            });
        if (!found)
            return host::Result<FolderLinks>::failure(found.error());
        return links;
    });
}

} // namespace tw::docs
