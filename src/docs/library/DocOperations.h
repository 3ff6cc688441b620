#pragma once

#include "docs/library/DocFileJobs.h"
#include "host/Result.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace tw::stores {
class Stores;
}

namespace tw::docs {

// The two places documents live: a workspace's Docs folder, and Personal/Docs.
inline const QString kWorkspaceScope = QStringLiteral("workspace");
inline const QString kPersonalScope = QStringLiteral("personal");

// What the library and the document page do to document files and their index rows. File work
// is queued on the stores' file worker (so it lands in order with every other vault write) and
// resolves there; continue on the interface thread with `.then(context, ...)`. The index and
// DocsVersion are brought up to date from the interface thread with indexWritten / forget.
class DocOperations {
public:
    explicit DocOperations(stores::Stores &stores);

    // Personal/Docs for the personal scope, the active workspace's Docs folder otherwise; nothing
    // without a vault path, or in workspace scope without an active workspace.
    std::optional<QString> docsFolder(const QString &scope) const;
    // The index's owner of the scope's documents: "personal", or the active workspace's id.
    QString workspaceIdFor(const QString &scope) const;
    qint64 nowMs() const;

    QFuture<host::Result<QList<DocCard>>> readCards(const QString &folder) const;
    QFuture<host::Result<FolderLinks>> readFolderLinks(
        const QString &folder, const QString &path, const QString &title) const;
    QFuture<host::Result<QString>> read(const QString &path) const;

    // A new empty note titled `title` in the scope's folder, named `fileName` or a free -2 … form.
    QFuture<host::Result<WrittenNote>> create(
        const QString &folder, const QString &fileName, const QString &title, const QString &scope) const;
    QFuture<host::Result<WrittenNote>> save(
        const QString &path, const QString &body, const vault::FrontMatter &header) const;
    QFuture<host::Result<WrittenNote>> move(const QString &path, const QString &targetFolder,
        const QString &body, const vault::FrontMatter &header) const;
    QFuture<host::Status> remove(const QString &path) const;
    QFuture<QString> renameToTitle(const QString &path, const QString &title) const;

    // After a write: drops the row of the path it left (if any), upserts the note as a document of
    // `scope` (the project link only in workspace scope) and bumps DocsVersion.
    void indexWritten(const WrittenNote &note, const QString &scope);
    // After a delete: drops the path's row and bumps DocsVersion.
    void forget(const QString &path);

private:
    stores::Stores &m_stores;
};

} // namespace tw::docs
