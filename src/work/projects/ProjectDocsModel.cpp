/*
 * Lists the Markdown docs in a workspace's Docs folder whose front matter names the project, each
 * with its path, title and preview, sorted by title. reload runs readProjectDocs on the file
 * service and applies only the newest answer, tracked by a generation counter. It runs again when
 * the stores, the project, the vault path, the active workspace or the docs version change.
 * createDoc writes an untitled note tagged with the project and then reloads.
 */
#include "work/projects/ProjectDocsModel.h"

#include "host/ScopedFiles.h"
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"
#include "vault/NoteFile.h"

#include <algorithm>

namespace tw::projects {

namespace files = host::files;

// None when the folder cannot be listed. Otherwise only .md files whose projectId header equals
// projectId exactly are kept.
std::optional<QList<ProjectDoc>> readProjectDocs(const QString &docsFolder, const QString &projectId)
{
    auto listing = files::listFolder(docsFolder);
    if (!listing)
        return std::nullopt;
    QStringList names;
    for (const files::DirEntry &entry : listing.value())
        if (!entry.isDirectory && entry.name.endsWith(QLatin1String(".md")))
            names << entry.name;
    QList<ProjectDoc> docs;
    // Each name's read result is taken at the same index, and unreadable files are skipped.
    const QList<host::Result<QString>> texts = files::readTextFilesIn(docsFolder, names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!texts.at(i))
            continue;
        const QString &text = texts.at(i).value();
        const vault::FrontMatter header = vault::readFrontMatter(text);
        if (header.value(QStringLiteral("projectId")) != projectId)
            continue;
        const QString body = vault::documentBody(text);
        const QString path = docsFolder + QLatin1Char('/') + names.at(i);
        docs << ProjectDoc { path, vault::documentTitle(header, body, path), vault::documentPreview(body) };
    }
    // A stable sort keeps the listing order for docs with equal titles.
    std::stable_sort(docs.begin(), docs.end(), [](const ProjectDoc &a, const ProjectDoc &b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    return docs;
}

ProjectDocsModel::ProjectDocsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ProjectDocsModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // Signals from the old stores are cut so they no longer reload this model.
    if (m_stores) {
        for (QObject *source : std::initializer_list<QObject *> { &m_stores->projects(), &m_stores->vault(),
                 &m_stores->workspaces(), &m_stores->docsVersion() })
            source->disconnect(this);
    }
    m_stores = stores;
    if (m_stores) {
        connect(
            &m_stores->projects(), &stores::ProjectStore::projectChanged, this, [this](const QString &id) {
                // Changes to other projects are ignored.
                if (id == m_projectId)
                    reload();
            });
        connect(&m_stores->vault(), &stores::VaultStore::vaultPathChanged, this, &ProjectDocsModel::reload);
        connect(&m_stores->workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
            &ProjectDocsModel::reload);
        connect(
            &m_stores->docsVersion(), &stores::DocsVersion::versionChanged, this, &ProjectDocsModel::reload);
    }
    emit inputsChanged();
    reload();
}

void ProjectDocsModel::setProjectId(const QString &projectId)
{
    if (m_projectId == projectId)
        return;
    m_projectId = projectId;
    emit inputsChanged();
    // The rows are cleared at once, so the previous project's docs do not show while the new read
    // runs.
    setDocs({});
    reload();
}

QString ProjectDocsModel::workspaceIdForDocs() const
{
    const model::Project *project = m_stores ? m_stores->projects().findProject(m_projectId) : nullptr;
    if (!project)
        return {};
    // Personal projects show the active workspace's docs; workspace projects show their own
    // workspace's docs.
    return project->isPersonal() ? m_stores->workspaces().activeWorkspaceId() : project->workspaceId;
}

std::optional<QString> ProjectDocsModel::docsFolder() const
{
    const QString workspaceId = workspaceIdForDocs();
    if (workspaceId.isEmpty())
        return std::nullopt;
    const auto folder = m_stores->files().workspaceFolder(workspaceId);
    if (!folder)
        return std::nullopt;
    return *folder + QStringLiteral("/Docs");
}

void ProjectDocsModel::reload()
{
    // The generation goes up even when there is no folder, so an answer still on its way for
    // earlier inputs is dropped and the list keeps its current rows.
    const quint64 generation = ++m_generation;
    const auto folder = docsFolder();
    if (!folder)
        return;
    m_stores->fileService()
        .run([folder = *folder, projectId = m_projectId] { return readProjectDocs(folder, projectId); })
        .then(this, [this, generation](const std::optional<QList<ProjectDoc>> &docs) {
            // Answers from an older reload, or a failed listing, leave the list unchanged.
            if (generation == m_generation && docs)
                setDocs(*docs);
        });
}

void ProjectDocsModel::setDocs(const QList<ProjectDoc> &docs)
{
    // An unchanged list skips the reset, so views keep their state.
    if (docs == m_docs)
        return;
    beginResetModel();
    m_docs = docs;
    endResetModel();
    emit countChanged();
}

int ProjectDocsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_docs.size());
}

QVariant ProjectDocsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_docs.size())
        return {};
    const ProjectDoc &doc = m_docs.at(index.row());
    switch (role) {
    case FilePathRole:
        return doc.filePath;
    case TitleRole:
        return doc.title;
    case PreviewRole:
        return doc.preview;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectDocsModel::roleNames() const
{
    return { { FilePathRole, "filePath" }, { TitleRole, "title" }, { PreviewRole, "preview" } };
}

void ProjectDocsModel::createDoc()
{
    const auto folder = docsFolder();
    // Only one create runs at a time, and nothing happens without a Docs folder.
    if (!folder || m_creating)
        return;
    const qint64 ms = m_stores->clock().nowMs();
    // The file name carries the milliseconds, for example untitled-1741170000000.md.
    const QString path = *folder + QStringLiteral("/untitled-%1.md").arg(ms);
    const vault::FrontMatter given { { QStringLiteral("title"), QStringLiteral("Untitled") },
        { QStringLiteral("projectId"), m_projectId },
        { QStringLiteral("workspaceId"), workspaceIdForDocs() } };
    m_creating = true;
    emit creatingChanged();
    m_stores->fileService()
        .run([folder = *folder, path, given, ms] {
            // The Docs folder is made first; if that fails its status is returned and no note is
            // written.
            if (host::Status made = files::createFolder(folder, true); !made)
                return made;
            return vault::writeNote(path, QString(), given, ms);
        })
        .then(this, [this, path](const host::Status &written) {
            m_creating = false;
            emit creatingChanged();
            // On failure only the creating flag is cleared; no reload and no docCreated.
            if (written) {
                reload();
                emit docCreated(path);
            }
        });
}

} // namespace tw::projects
