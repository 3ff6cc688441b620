/*
 * Gives the library and the document page one place to reach document files and the index through
 * the shared stores. Each file job copies its arguments, plus a clock reading taken on the calling
 * thread, into a lambda that the file service runs. The lambda calls the matching free job with
 * those copies, and the future resolves with that job's result. Index upkeep is a separate step.
 * Once a write or delete has resolved, the caller passes the outcome to indexWritten or forget,
 * which change the index rows and then bump DocsVersion.
 */
#include "docs/library/DocOperations.h"

#include "host/ScopedFiles.h"
#include "model/records/Clock.h"
#include "model/stores/Stores.h"
#include "vault/DocumentText.h"

namespace tw::docs {

DocOperations::DocOperations(stores::Stores &stores)
    : m_stores(stores)
{
}

// Any scope other than personal takes the workspace branch, an unknown string included. For
// example, a vault at /v gives /v/Personal/Docs for personal, and the active workspace's folder
// plus /Docs for everything else.
std::optional<QString> DocOperations::docsFolder(const QString &scope) const
{
    const auto &vault = m_stores.vault();
    if (!vault.hasVaultPath())
        return std::nullopt;
    if (scope == kPersonalScope)
        return vault.vaultPathText() + QStringLiteral("/Personal/Docs");
    const auto folder = m_stores.files().workspaceFolder(m_stores.workspaces().activeWorkspaceId());
    // A workspace with no folder yields nothing, so callers must check before building a path.
    if (!folder)
        return std::nullopt;
    return *folder + QStringLiteral("/Docs");
}

QString DocOperations::workspaceIdFor(const QString &scope) const
{
    // The active workspace id is read at call time, so indexing after the active workspace has
    // changed files the row under the new workspace.
    return scope == kPersonalScope ? kPersonalScope : m_stores.workspaces().activeWorkspaceId();
}

qint64 DocOperations::nowMs() const
{
    return m_stores.clock().nowMs();
}

QFuture<host::Result<QList<DocCard>>> DocOperations::readCards(const QString &folder) const
{
    // The clock is read here and turned into ISO text, so the job works against one fixed moment
    // from the stores' clock rather than reading it on the worker.
    const QString now = model::Clock::isoFromMs(nowMs());
    return m_stores.fileService().run([folder, now] { return docs::readCards(folder, now); });
}

QFuture<host::Result<FolderLinks>> DocOperations::readFolderLinks(
    const QString &folder, const QString &path, const QString &title) const
{
    return m_stores.fileService().run(
        [folder, path, title] { return docs::readFolderLinks(folder, path, title); });
}

QFuture<host::Result<QString>> DocOperations::read(const QString &path) const
{
    return m_stores.fileService().readTextFile(path);
}

QFuture<host::Result<WrittenNote>> DocOperations::create(
    const QString &folder, const QString &fileName, const QString &title, const QString &scope) const
{
    // Only title and scope are set in the new note's header here.
    const vault::FrontMatter header { { QStringLiteral("title"), title },
        { QStringLiteral("scope"), scope } };
    // Each write job takes its timestamp from the calling thread, which keeps the stores' clock
    // the single source of time for what the job writes.
    const qint64 now = nowMs();
    return m_stores.fileService().run(
        [folder, fileName, header, now] { return createNote(folder, fileName, header, now); });
}

QFuture<host::Result<WrittenNote>> DocOperations::save(
    const QString &path, const QString &body, const vault::FrontMatter &header) const
{
    const qint64 now = nowMs();
    return m_stores.fileService().run(
        [path, body, header, now] { return saveNote(path, body, header, now); });
}

QFuture<host::Result<WrittenNote>> DocOperations::move(const QString &path, const QString &targetFolder,
    const QString &body, const vault::FrontMatter &header) const
{
    const qint64 now = nowMs();
    return m_stores.fileService().run(
        [path, targetFolder, body, header, now] { return moveNote(path, targetFolder, body, header, now); });
}

QFuture<host::Status> DocOperations::remove(const QString &path) const
{
    return m_stores.fileService().remove(path, false);
}

QFuture<QString> DocOperations::renameToTitle(const QString &path, const QString &title) const
{
    return m_stores.fileService().run([path, title] { return docs::renameToTitle(path, title); });
}

void DocOperations::indexWritten(const WrittenNote &note, const QString &scope)
{
    // A non-empty previousPath means the write moved or renamed the file. Its old row is deleted
    // first so the index does not keep both paths.
    if (!note.previousPath.isEmpty())
        m_stores.index().deleteDoc(note.previousPath);
    model::VaultDoc doc;
    doc.filePath = note.path;
    doc.workspaceId = workspaceIdFor(scope);
    const QString projectId = note.header.value(QStringLiteral("projectId"));
    // A project link is kept only for workspace documents. A personal document's row gets no
    // projectId even if its header still carries one.
    if (scope != kPersonalScope && !projectId.isEmpty())
        doc.projectId = projectId;
    doc.title = note.header.value(QStringLiteral("title"));
    // Preview, tags and dates are derived from the note as the job returned it, not from the
    // caller's copy.
    doc.preview = vault::documentPreview(note.body);
    doc.tags = vault::documentTags(note.header);
    doc.updatedAt = note.header.value(QStringLiteral("updatedAt"));
    doc.createdAt = note.header.value(QStringLiteral("createdAt"));
    doc.body = note.body;
    m_stores.index().upsertDoc(doc);
    // Bumped only after the index has been changed, so anything reading the version afterwards
    // finds the new row.
    m_stores.docsVersion().bump();
}

void DocOperations::forget(const QString &path)
{
    // The row is dropped by path alone, so the caller must pass the path the file had when it was
    // removed.
    m_stores.index().deleteDoc(path);
    m_stores.docsVersion().bump();
}

} // namespace tw::docs
