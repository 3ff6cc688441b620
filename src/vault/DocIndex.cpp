#include "vault/DocIndex.h"

#include "vault/FtsQuery.h"
#include "vault/IndexRow.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tw::vault {

namespace {
// Documents per savepoint in a bulk pass: large enough that FTS5 writes few segments, small
// enough that redoing a failed batch document by document stays cheap.
constexpr qsizetype kUpsertBatch = 1000;

// For the length of a bulk pass the page cache may grow to 256 MB. FTS5 rewrites its segments as
// it merges them, so a pass over a large vault dirties more pages than the everyday cache holds;
// SQLite would then write them to the WAL early and read them back, several times over, costing
// a fifth of the pass. The connection's own size is restored afterwards, which frees the pages.
class BulkPassCache {
public:
    explicit BulkPassCache(host::SqlConnection &c)
        : m_c(c)
    {
        auto current = c.select(QStringLiteral("PRAGMA cache_size"));
        if (current && !current.value().isEmpty())
            m_previous = current.value().constFirst().value(QStringLiteral("cache_size"));
        if (m_previous.isValid())
            c.execute(QStringLiteral("PRAGMA cache_size=-262144"));
    }
    ~BulkPassCache()
    {
        // A PRAGMA takes no bound values; the size is a number read from SQLite itself.
        if (m_previous.isValid())
            m_c.execute(QStringLiteral("PRAGMA cache_size=%1").arg(m_previous.toLongLong()));
    }
    BulkPassCache(const BulkPassCache &) = delete;
    BulkPassCache &operator=(const BulkPassCache &) = delete;

private:
    host::SqlConnection &m_c;
    QVariant m_previous;
};
} // namespace

using host::Result;
using host::SqlConnection;
using host::Status;
using model::VaultDoc;

// A document's search row carries the rowid of its `docs` row, so it is found through the
// `docs` primary key; matching on the unindexed file_path would scan every search row.
// Opening the index re-links databases where this does not hold (linkDocsFtsRowids).

namespace {

QVariantList stampValues(const std::optional<DocFileStamp> &stamp)
{
    if (!stamp)
        return { QVariant(), QVariant(), QVariant() };
    return { stamp->size, stamp->modifiedNs, stamp->changedNs };
}

} // namespace

Status DocIndex::upsertOn(SqlConnection &c, const VaultDoc &doc, const std::optional<DocFileStamp> &stamp)
{
    auto saved = c.execute(
        QStringLiteral(
            "INSERT INTO docs (file_path, workspace_id, project_id, title, preview, tags, updated_at, "
            "created_at, file_size, file_modified_ns, file_changed_ns) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
            "ON CONFLICT(file_path) DO UPDATE SET workspace_id = excluded.workspace_id, "
            "project_id = excluded.project_id, title = excluded.title, preview = excluded.preview, "
            "tags = excluded.tags, updated_at = excluded.updated_at, file_size = excluded.file_size, "
            "file_modified_ns = excluded.file_modified_ns, file_changed_ns = excluded.file_changed_ns"),
        QVariantList { doc.filePath, doc.workspaceId, orNull(doc.projectId), doc.title, doc.preview,
            jsonList(doc.tags), doc.updatedAt, doc.createdAt }
            + stampValues(stamp));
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

Status DocIndex::upsertManyOn(
    SqlConnection &c, const QList<VaultDoc> &docs, const QList<std::optional<DocFileStamp>> &stamps)
{
    const auto stampOf
        = [&stamps](qsizetype i) { return i < stamps.size() ? stamps.at(i) : std::optional<DocFileStamp>(); };
    const BulkPassCache cache(c);
    qsizetype failures = 0;
    QString firstError;
    // The pass itself succeeds when documents fail, so the ones that did index are committed;
    // the failures are reported after the commit.
    const Status committed = c.transaction([&]() -> Status {
        for (qsizetype start = 0; start < docs.size(); start += kUpsertBatch) {
            const qsizetype end = std::min(docs.size(), start + kUpsertBatch);
            // The batch under one savepoint: FTS5 writes its pending index data out as a new
            // segment at every savepoint, so one savepoint per document would leave thousands
            // of tiny segments to merge, which costs more than the indexing itself.
            const Status batch = c.transaction([&]() -> Status {
                for (qsizetype i = start; i < end; ++i) {
                    if (auto done = upsertOn(c, docs.at(i), stampOf(i)); !done)
                        return done;
                }
                return {};
            });
            if (batch)
                continue;
            // Something in the batch failed and the whole batch was rolled back: redo it with
            // a savepoint per document, so the one that fails leaves no half-written rows and
            // the others are kept.
            for (qsizetype i = start; i < end; ++i) {
                const VaultDoc &doc = docs.at(i);
                if (auto done = c.transaction([&] { return upsertOn(c, doc, stampOf(i)); }); !done) {
                    if (failures++ == 0)
                        firstError = QStringLiteral("%1: %2").arg(doc.filePath, done.error());
                }
            }
        }
        return {};
    });
    if (!committed)
        return committed;
    if (failures == 0)
        return {};
    return Status::failure(QStringLiteral("%1 of %2 documents were not indexed; first: %3")
                               .arg(failures)
                               .arg(docs.size())
                               .arg(firstError));
}

QFuture<Status> DocIndex::upsertMany(const QList<VaultDoc> &docs) const
{
    auto database = db();
    if (!database)
        return failed<void>(database.error());
    return database.value()->run<void>([docs](SqlConnection &c) { return upsertManyOn(c, docs); });
}

QFuture<Result<QHash<QString, DocFileStamp>>> DocIndex::fileStamps(const QString &workspaceId) const
{
    using Stamps = QHash<QString, DocFileStamp>;
    auto database = db();
    if (!database)
        return failed<Stamps>(database.error());
    return database.value()->run<Stamps>([workspaceId](SqlConnection &c) -> Result<Stamps> {
        Stamps stamps;
        const Status loaded = c.query(
            QStringLiteral("SELECT file_path, file_size, file_modified_ns, file_changed_ns FROM docs "
                           "WHERE workspace_id = $1 AND file_size IS NOT NULL"),
            { workspaceId }, [&stamps](const host::SqlCursor &row) -> Status {
                stamps.insert(row.text(0), DocFileStamp { row.integer(1), row.integer(2), row.integer(3) });
                return {};
            });
        if (!loaded)
            return Result<Stamps>::failure(loaded.error());
        return stamps;
    });
}

QFuture<Result<int>> DocIndex::refresh(
    const QString &workspaceId, const QString &docsFolder, const DocScan &scan) const
{
    auto database = db();
    if (!database)
        return failed<int>(database.error());
    return database.value()->run<int>([workspaceId, docsFolder, scan](SqlConnection &c) -> Result<int> {
        // The rows as they are, without their bodies: a body is read only for a document that
        // was read again and otherwise matches its row.
        struct Indexed {
            std::optional<QString> projectId;
            QString title;
            QString preview;
            QString tags;
            QString updatedAt;
            std::optional<DocFileStamp> stamp;
        };
        QHash<QString, Indexed> indexed;
        const Status loaded = c.query(
            QStringLiteral("SELECT file_path, project_id, title, preview, tags, updated_at, file_size, "
                           "file_modified_ns, file_changed_ns FROM docs WHERE workspace_id = $1"),
            { workspaceId }, [&indexed](const host::SqlCursor &row) -> Status {
                Indexed entry;
                if (!row.isNull(1))
                    entry.projectId = row.text(1);
                entry.title = row.text(2);
                entry.preview = row.text(3);
                entry.tags = row.text(4);
                entry.updatedAt = row.text(5);
                if (!row.isNull(6))
                    entry.stamp = DocFileStamp { row.integer(6), row.integer(7), row.integer(8) };
                indexed.insert(row.text(0), entry);
                return {};
            });
        if (!loaded)
            return Result<int>::failure(loaded.error());
        const auto sameBody = [&c](const QString &path, const QString &body) {
            bool same = false;
            c.query(QStringLiteral("SELECT f.body FROM docs d JOIN docs_fts f ON f.rowid = d.rowid "
                                   "WHERE d.file_path = $1"),
                { path }, [&](const host::SqlCursor &row) -> Status {
                    same = row.text(0) == body;
                    return {};
                });
            return same;
        };

        QList<VaultDoc> changed;
        QList<std::optional<DocFileStamp>> changedStamps;
        QList<std::pair<QString, std::optional<DocFileStamp>>> restamped;
        QSet<QString> seen(scan.unchanged.cbegin(), scan.unchanged.cend());
        for (qsizetype i = 0; i < scan.docs.size(); ++i) {
            VaultDoc doc = scan.docs.at(i);
            const std::optional<DocFileStamp> stamp
                = i < scan.stamps.size() ? scan.stamps.at(i) : std::nullopt;
            seen.insert(doc.filePath);
            const auto known = indexed.constFind(doc.filePath);
            if (known != indexed.cend()) {
                // A scan does not know which project a document belongs to; the index may.
                if (!doc.projectId)
                    doc.projectId = known->projectId;
                if (known->projectId == doc.projectId && known->title == doc.title
                    && known->preview == doc.preview && known->tags == jsonList(doc.tags)
                    && known->updatedAt == doc.updatedAt
                    && sameBody(doc.filePath, doc.body.value_or(QString()))) {
                    if (known->stamp != stamp)
                        restamped.append({ doc.filePath, stamp });
                    continue;
                }
            }
            changed.append(doc);
            changedStamps.append(stamp);
        }
        // Rows of files in the scanned folder that are gone from the disk.
        QStringList gone;
        const QString prefix = docsFolder + QLatin1Char('/');
        for (auto it = indexed.cbegin(); it != indexed.cend(); ++it) {
            const QString &path = it.key();
            if (path.startsWith(prefix) && !path.mid(prefix.size()).contains(QLatin1Char('/'))
                && !seen.contains(path) && !QFileInfo::exists(path))
                gone.append(path);
        }
        if (changed.isEmpty() && gone.isEmpty() && restamped.isEmpty())
            return 0;
        if (Status saved = upsertManyOn(c, changed, changedStamps); !saved)
            return Result<int>::failure(saved.error());
        const Status rest = c.transaction([&]() -> Status {
            for (const auto &[path, stamp] : std::as_const(restamped)) {
                auto done = c.execute(QStringLiteral("UPDATE docs SET file_size = $2, file_modified_ns = $3, "
                                                     "file_changed_ns = $4 WHERE file_path = $1"),
                    QVariantList { path } + stampValues(stamp));
                if (!done)
                    return Status::failure(done.error());
            }
            for (const QString &path : std::as_const(gone))
                if (Status done = removeOn(c, path); !done)
                    return done;
            return {};
        });
        if (!rest)
            return Result<int>::failure(rest.error());
        return int(changed.size() + gone.size());
    });
}

QFuture<Status> DocIndex::remove(const QString &filePath) const
{
    auto database = db();
    if (!database)
        return failed<void>(database.error());
    return database.value()->transaction([filePath](SqlConnection &c) { return removeOn(c, filePath); });
}

Status DocIndex::removeOn(SqlConnection &c, const QString &filePath)
{
    auto cleared = c.execute(
        QStringLiteral("DELETE FROM docs_fts WHERE rowid = (SELECT rowid FROM docs WHERE file_path = $1)"),
        { filePath });
    if (!cleared)
        return Status::failure(cleared.error());
    auto removed = c.execute(QStringLiteral("DELETE FROM docs WHERE file_path = $1"), { filePath });
    if (!removed)
        return Status::failure(removed.error());
    return {};
}

Result<VaultDoc> DocIndex::fromRow(const host::SqlCursor &row)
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

namespace {
// Both read the workspace and the path from `docs`, joined on the rowid its search row shares:
// the search table's own copy of a row carries the whole text, so reading a column there costs
// about 25 µs a row, against about 1 µs in `docs`. Equal ranks go newest document first, so the
// two forms agree on ties.
const QString kAllMatchesSql
    = QStringLiteral("SELECT d.file_path FROM docs_fts AS f JOIN docs AS d ON d.rowid = f.rowid "
                     "WHERE f.docs_fts MATCH $1 AND d.workspace_id = $2 ORDER BY f.rank, f.rowid DESC");

// Ranking reads the term positions and the length of every row it ranks, a few µs a row, so the
// screenful ranks a window only: FTS5 walks the workspace's matches newest rowid first, which
// needs no sorting, and stops after the window; the rank is computed for those rows alone and
// they are sorted by it. With fewer matches than the window, every match is ranked.
const QString kWindowSql
    = QStringLiteral("SELECT path FROM (SELECT d.file_path AS path, f.rank AS score, f.rowid AS id "
                     "FROM docs_fts AS f JOIN docs AS d ON d.rowid = f.rowid "
                     "WHERE f.docs_fts MATCH $1 AND d.workspace_id = $2 ORDER BY f.rowid DESC LIMIT $3) "
                     "ORDER BY score, id DESC LIMIT $4");
} // namespace

QFuture<Result<QStringList>> DocIndex::search(const QString &text, const QString &workspaceId) const
{
    return searchPaths(text, workspaceId, std::nullopt);
}

QFuture<Result<QStringList>> DocIndex::search(
    const QString &text, const QString &workspaceId, int limit) const
{
    if (limit < 1)
        return QtFuture::makeReadyFuture(Result<QStringList>(QStringList()));
    return searchPaths(text, workspaceId, limit);
}

QFuture<Result<QStringList>> DocIndex::searchPaths(
    const QString &text, const QString &workspaceId, std::optional<int> limit) const
{
    const QString query = buildFtsQuery(text);
    if (query.isEmpty())
        return QtFuture::makeReadyFuture(Result<QStringList>(QStringList()));
    auto database = db();
    if (!database)
        return failed<QStringList>(database.error());
    return database.value()->run<QStringList>([query, workspaceId, limit](
                                                  SqlConnection &c) -> Result<QStringList> {
        QStringList paths;
        const auto collect = [&paths](const host::SqlCursor &row) -> Status {
            paths.append(row.text(0));
            return {};
        };
        const Status done = limit ? c.query(kWindowSql, { query, workspaceId, kRankWindow, *limit }, collect)
                                  : c.query(kAllMatchesSql, { query, workspaceId }, collect);
        if (!done)
            return Result<QStringList>::failure(done.error());
        return paths;
    });
}

} // namespace tw::vault
