#include "vault/DocIndex.h"

#include "vault/FtsQuery.h"
#include "vault/IndexRow.h"

namespace tw::vault {

using host::Result;
using host::SqlConnection;
using host::Status;
using model::VaultDoc;

// A document's search row carries the rowid of its `docs` row, so it is found through the
// `docs` primary key; matching on the unindexed file_path would scan every search row.
// initDb re-links databases where this does not hold (linkDocsFtsRowids).

Status DocIndex::upsertOn(SqlConnection &c, const VaultDoc &doc)
{
    auto saved = c.execute(
        QStringLiteral(
            "INSERT INTO docs (file_path, workspace_id, project_id, title, preview, tags, updated_at, "
            "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
            "ON CONFLICT(file_path) DO UPDATE SET workspace_id = excluded.workspace_id, "
            "project_id = excluded.project_id, title = excluded.title, preview = excluded.preview, "
            "tags = excluded.tags, updated_at = excluded.updated_at"),
        { doc.filePath, doc.workspaceId, orNull(doc.projectId), doc.title, doc.preview, jsonList(doc.tags),
            doc.updatedAt, doc.createdAt });
    if (!saved)
        return Status::failure(saved.error());
    auto cleared = c.execute(
        QStringLiteral("DELETE FROM docs_fts WHERE rowid = (SELECT rowid FROM docs WHERE file_path = $1)"),
        { doc.filePath });
    if (!cleared)
        return Status::failure(cleared.error());
    auto indexed = c.execute(
        QStringLiteral("INSERT INTO docs_fts (rowid, file_path, workspace_id, title, body, tags) "
                       "VALUES ((SELECT rowid FROM docs WHERE file_path = $1), $1, $2, $3, $4, $5)"),
        { doc.filePath, doc.workspaceId, doc.title, doc.body.value_or(QString()),
            doc.tags.join(QLatin1Char(' ')) });
    if (!indexed)
        return Status::failure(indexed.error());
    return {};
}

QFuture<Status> DocIndex::upsert(const VaultDoc &doc) const
{
    auto database = db();
    if (!database)
        return failed<void>(database.error());
    return database.value()->transaction([doc](SqlConnection &c) { return upsertOn(c, doc); });
}

QFuture<Status> DocIndex::upsertMany(const QList<VaultDoc> &docs) const
{
    auto database = db();
    if (!database)
        return failed<void>(database.error());
    return database.value()->transaction([docs](SqlConnection &c) -> Status {
        qsizetype failures = 0;
        QString firstError;
        for (const VaultDoc &doc : docs) {
            // Each document in its own savepoint: one that fails leaves no half-written rows.
            if (auto done = c.transaction([&] { return upsertOn(c, doc); }); !done) {
                if (failures++ == 0)
                    firstError = QStringLiteral("%1: %2").arg(doc.filePath, done.error());
            }
        }
        if (failures == 0)
            return {};
        // The documents that did index are committed; the caller learns which part did not.
        return Status::failure(QStringLiteral("%1 of %2 documents were not indexed; first: %3")
                                   .arg(failures)
                                   .arg(docs.size())
                                   .arg(firstError));
    });
}

QFuture<Status> DocIndex::remove(const QString &filePath) const
{
    auto database = db();
    if (!database)
        return failed<void>(database.error());
    return database.value()->transaction([filePath](SqlConnection &c) -> Status {
        auto cleared = c.execute(
            QStringLiteral(
                "DELETE FROM docs_fts WHERE rowid = (SELECT rowid FROM docs WHERE file_path = $1)"),
            { filePath });
        if (!cleared)
            return Status::failure(cleared.error());
        auto removed = c.execute(QStringLiteral("DELETE FROM docs WHERE file_path = $1"), { filePath });
        if (!removed)
            return Status::failure(removed.error());
        return {};
    });
}

Result<VaultDoc> DocIndex::fromRow(const host::SqlRow &row)
{
    IndexRow r(row);
    VaultDoc doc;
    doc.filePath = r.text(QStringLiteral("file_path"));
    doc.workspaceId = r.text(QStringLiteral("workspace_id"));
    doc.projectId = r.optionalText(QStringLiteral("project_id"));
    doc.title = r.text(QStringLiteral("title"));
    doc.preview = r.text(QStringLiteral("preview"));
    doc.tags = r.stringList(QStringLiteral("tags"));
    doc.updatedAt = r.text(QStringLiteral("updated_at"));
    doc.createdAt = r.text(QStringLiteral("created_at"));
    if (!r.ok())
        return Result<VaultDoc>::failure(QStringLiteral("document %1: %2").arg(doc.filePath, r.error()));
    return doc;
}

QFuture<Result<QList<VaultDoc>>> DocIndex::loadAll(const QString &workspaceId) const
{
    return load<VaultDoc>(QStringLiteral("SELECT file_path, workspace_id, project_id, title, preview, tags, "
                                         "updated_at, created_at FROM docs WHERE workspace_id = $1 "
                                         "ORDER BY updated_at DESC"),
        { workspaceId }, &fromRow);
}

QFuture<Result<QStringList>> DocIndex::search(const QString &text, const QString &workspaceId) const
{
    const QString query = buildFtsQuery(text);
    if (query.isEmpty())
        return QtFuture::makeReadyFuture(Result<QStringList>(QStringList()));
    auto database = db();
    if (!database)
        return failed<QStringList>(database.error());
    return database.value()
        ->select(
            QStringLiteral("SELECT file_path FROM docs_fts WHERE docs_fts MATCH $1 AND workspace_id = $2 "
                           "ORDER BY rank"),
            { query, workspaceId })
        .then([](Result<QList<host::SqlRow>> rows) -> Result<QStringList> {
            if (!rows)
                return Result<QStringList>::failure(rows.error());
            QStringList paths;
            paths.reserve(rows.value().size());
            for (const host::SqlRow &row : rows.value())
                paths.append(row.value(QStringLiteral("file_path")).toString());
            return paths;
        });
}

} // namespace tw::vault
