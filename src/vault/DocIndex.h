#pragma once

#include "model/records/VaultDoc.h"
#include "vault/DocFileStamp.h"
#include "vault/IndexRepository.h"
#include "vault/WorkspaceDocScanner.h"

#include <QHash>

#include <QStringList>

#include <optional>

namespace tw::vault {

// The index of the vault's markdown documents: one `docs` row per file for listing, and one
// `docs_fts` row (title, body, tags) for full-text search. The two rows of a document are
// written together in one transaction, so a failure never leaves one without the other.
class DocIndex : public IndexRepository {
public:
    using IndexRepository::IndexRepository;

    // Inserts or refreshes the document; a re-indexed document keeps its first `createdAt`.
    // `doc.body` is the searchable text (empty when unset).
    QFuture<host::Status> upsert(const model::VaultDoc &doc) const;
    // The same for many documents in one transaction (the start-up scan). A document that fails
    // is left out and the rest are kept; the error then names how many failed and the first reason.
    QFuture<host::Status> upsertMany(const QList<model::VaultDoc> &docs) const;
    // Brings the index in line with a scan of the workspace's documents (scanChangedWorkspaceDocs):
    // upserts, in one transaction, only the read documents that are new or whose title, preview,
    // tags, times or body differ from their rows, each with the stamp the scan took (none when the
    // file was too fresh). A read document whose content is as indexed only has its stamp brought
    // up to date. A document the scan gives no project keeps the one its row has. Rows of files
    // directly in `docsFolder` that the scan neither read nor found unchanged and that are gone
    // from the disk are removed. Resolves to how many rows were written or removed.
    //
    // Every other way into the index (upsert, upsertMany) clears a row's stamp, so a stamp always
    // belongs to the text its row was read from.
    QFuture<host::Result<int>> refresh(
        const QString &workspaceId, const QString &docsFolder, const DocScan &scan) const;
    // The stamps of the workspace's document rows that have one, by path.
    QFuture<host::Result<QHash<QString, DocFileStamp>>> fileStamps(const QString &workspaceId) const;
    QFuture<host::Status> remove(const QString &filePath) const;
    // The workspace's documents, most recently updated first (without bodies).
    QFuture<host::Result<QList<model::VaultDoc>>> loadAll(const QString &workspaceId) const;
    // Paths of the workspace's documents matching every word of `text` as a prefix, best match
    // first, every match. Text with no searchable words gives an empty list without a query.
    QFuture<host::Result<QStringList>> search(const QString &text, const QString &workspaceId) const;
    // The same for a search box that shows a screenful: at most `limit` paths (none when `limit`
    // is below 1), ranked among the kRankWindow matches of the most recently added documents.
    // When the workspace has at most kRankWindow matches these are the first `limit` paths of the
    // search above; beyond that, ranking every match would cost more than a keystroke may
    // (bench/index/README.md), and a query that broad is usually still being typed.
    QFuture<host::Result<QStringList>> search(
        const QString &text, const QString &workspaceId, int limit) const;

    static constexpr int kRankWindow = 200;

    static host::Result<model::VaultDoc> fromRow(const host::SqlCursor &row);

private:
    static host::Status upsertOn(
        host::SqlConnection &c, const model::VaultDoc &doc, const std::optional<DocFileStamp> &stamp = {});
    static host::Status removeOn(host::SqlConnection &c, const QString &filePath);
    static host::Status upsertManyOn(host::SqlConnection &c, const QList<model::VaultDoc> &docs,
        const QList<std::optional<DocFileStamp>> &stamps = {});
    QFuture<host::Result<QStringList>> searchPaths(
        const QString &text, const QString &workspaceId, std::optional<int> limit) const;
};

} // namespace tw::vault
