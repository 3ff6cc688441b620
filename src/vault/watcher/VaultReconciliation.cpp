/*
 * Reconciles the stores with the vault's files, one scope at a time: each workspace in order, then
 * Personal. A Pass object, kept alive by shared pointers captured in its own continuations, first
 * fetches the index's document stamps for a workspace. It then reads the scope's files on the file
 * service's worker and applies projects, documents and templates on the context's thread before
 * starting the next scope. Each apply step skips records the application changed after the
 * snapshot taken before reading. A folder failure or an exception ends the pass, whose promise is
 * settled once.
 */
#include "vault/watcher/VaultReconciliation.h"

#include "host/FileService.h"
#include "host/ScopedFiles.h"
#include "model/stores/ChangeBatch.h"
#include "model/stores/Stores.h"
#include "vault/ProjectLocator.h"
#include "vault/ProjectReader.h"
#include "vault/TemplateReader.h"
#include "vault/VaultLayout.h"
#include "vault/WorkspaceDocScanner.h"
#include "vault/watcher/Log.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPromise>

#include <memory>

namespace tw::vault {

namespace {

// The scope id used for Personal, also written as both scope and workspaceId of personal projects.
const QString kPersonal = QStringLiteral("personal");

// What the files of one scope (a workspace, or Personal) say, read on the file worker.
struct ScopeFindings {
    // Filled only for workspaces, by the folder creation that runs before any file is read.
    host::Status folders;
    ProjectChanges projects; // deletions without the projects found moved
    DocScan docs; // the documents changed since the index last read them
    TemplateChanges templates;
};

QString nonEmptyOr(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Projects whose folder is missing but whose file turned up in another folder become updates
// of the fields the file wins on, not deletions.
void settleMoves(const QString &scopeFolder, const QList<model::Project> &known, ProjectChanges &changes)
{
    if (changes.deletions.isEmpty())
        return;
    // The deleted projects, by id with their known name, which is what settleMovedProjects
    // receives.
    QHash<QString, QString> missing;
    for (const model::Project &project : known)
        if (changes.deletions.contains(project.id))
            missing.insert(project.id, project.name);
    for (const MovedProject &moved :
        settleMovedProjects(scopeFolder + QStringLiteral("/Projects"), missing)) {
        changes.deletions.removeAll(moved.id);
        // Dereferenced without a check: each moved id is expected to be a key of `missing`, and
        // all of those come from `known`.
        const model::Project &project = *std::find_if(
            known.cbegin(), known.cend(), [&](const model::Project &p) { return p.id == moved.id; });
        // Name and status from the header win only when non-empty; the description wins whenever
        // the header has the key, even if empty. E.g. a header without "status" keeps the
        // project's current status text.
        changes.updates.append(
            { moved.id, nonEmptyOr(moved.header.value(QStringLiteral("name")), project.name),
                moved.header.find(QStringLiteral("description")).value_or(project.description),
                model::ProjectStatus::fromText(
                    nonEmptyOr(moved.header.value(QStringLiteral("status")), project.status.text())) });
    }
}

// Documents reached through a link that leads out of the vault are not indexed.
DocScan insideVault(DocScan scan, const QString &root)
{
    // Walks backwards so removeAt does not shift entries still to be visited; docs and stamps are
    // removed at the same index so they stay paired.
    for (qsizetype i = scan.docs.size() - 1; i >= 0; --i) {
        const QString &path = scan.docs.at(i).filePath;
        if (QFileInfo(path).isSymLink() && !host::files::inScopeUnder(path, root)) {
            scan.docs.removeAt(i);
            scan.stamps.removeAt(i);
        }
    }
    return scan;
}

// The fields a project file carries. Equal fields against the snapshot mean the application has
// not edited the project since the files were read.
bool sameFileFields(const model::Project &a, const model::Project &b)
{
    return a.name == b.name && a.description == b.description && a.status == b.status;
}

// One reconciliation run. It must be owned by a shared_ptr, since next and scan call
// shared_from_this to stay alive across the asynchronous steps.
class Pass : public std::enable_shared_from_this<Pass> {
public:
    Pass(stores::Stores &stores, QObject *context, QString root, QList<model::Workspace> workspaces)
        : m_stores(stores)
        , m_context(context)
        , m_root(std::move(root))
        , m_workspaces(std::move(workspaces))
    {
        // Started on construction so the future handed out by run is already in progress.
        m_promise.start();
    }

    QFuture<host::Status> future() { return m_promise.future(); }

    // Workspaces one after the other, then the personal projects.
    void next()
    {
        // m_index equal to the workspace count means Personal is due, and past it every scope is
        // done. E.g. with two workspaces, indices 0 and 1 are workspaces, 2 is Personal and 3
        // finishes.
        if (m_index > m_workspaces.size())
            return finish({});
        const bool personal = m_index == m_workspaces.size();
        const model::Workspace workspace = personal ? model::Workspace {} : m_workspaces.at(m_index);
        // Advanced before any asynchronous step, so the next call takes the following scope.
        ++m_index;
        const QString scopeId = personal ? kPersonal : workspace.id;
        const QString scopeFolder = personal ? m_root + QStringLiteral("/Personal")
                                             : vault::workspaceFolder(m_root, workspace.name);
        if (scopeFolder.isEmpty())
            return next(); // a name without a slug has no folder

        // A snapshot of the stores' projects for this scope, taken on this thread; apply compares
        // against it to spot edits made while the files were read. Personal projects match on
        // either scope or workspaceId.
        QList<model::Project> knownProjects;
        for (const model::Project &project : m_stores.projects().projects())
            if (personal ? (project.scope == kPersonal || project.workspaceId == kPersonal)
                         : project.workspaceId == workspace.id)
                knownProjects.append(project);
        // Personal has no templates, so its list stays empty.
        QList<model::FlowTemplate> knownTemplates;
        for (const model::FlowTemplate &flow : m_stores.templates().templates())
            if (!personal && flow.workspaceId == workspace.id)
                knownTemplates.append(flow);
        // One timestamp per scope, used for missing document times and for records created in this
        // pass.
        const QString now = m_stores.clock().nowIso();
        const QString root = m_root;
        const QString workspaceName = workspace.name;

        // The index's stamps of the documents first, so the scan reads only the changed ones.
        auto self = shared_from_this();
        const auto scan = [self, personal, scopeId, scopeFolder, knownProjects, knownTemplates, now, root,
                              workspaceName](const QHash<QString, DocFileStamp> &indexedStamps) {
            self->scan(personal, scopeId, scopeFolder, knownProjects, knownTemplates, now, root,
                workspaceName, indexedStamps);
        };
        // Personal scans no documents, so it needs no stamps and starts at once; a workspace waits
        // for the index's stamps, delivered on the context's thread.
        if (personal)
            scan({});
        else
            m_stores.index().docFileStamps(scopeId).then(m_context, scan);
    }

private:
    void scan(bool personal, const QString &scopeId, const QString &scopeFolder,
        const QList<model::Project> &knownProjects, const QList<model::FlowTemplate> &knownTemplates,
        const QString &now, const QString &root, const QString &workspaceName,
        const QHash<QString, DocFileStamp> &indexedStamps)
    {
        // Runs on the file service's worker using only copied values, not the stores. The
        // workspace's folders are made first, and if that fails nothing is read.
        auto job = [=]() -> ScopeFindings {
            ScopeFindings found;
            if (!personal) {
                found.folders = ensureWorkspaceFoldersNow(root, workspaceName);
                if (!found.folders)
                    return found;
            }
            // Project files are read against the snapshot, then deletions of projects whose file
            // turned up in another folder become updates.
            found.projects = readProjectChanges(scopeFolder, knownProjects);
            settleMoves(scopeFolder, knownProjects, found.projects);
            if (!personal) {
                found.docs
                    = insideVault(scanChangedWorkspaceDocs(scopeFolder, scopeId, now, indexedStamps), root);
                found.templates = readTemplateChanges(scopeFolder, scopeId, knownTemplates, now);
            }
            return found;
        };
        auto self = shared_from_this();
        m_stores.fileService()
            .run(job)
            .then(m_context,
                [self, personal, scopeId, scopeFolder, knownProjects, knownTemplates, now](
                    const ScopeFindings &found) {
                    // A folder failure ends the whole pass, so later scopes are not reconciled.
                    if (!found.folders)
                        return self->finish(found.folders);
                    self->apply(personal, scopeId, scopeFolder, knownProjects, knownTemplates, now, found);
                    // The next scope starts only after this one is applied, so scopes never
                    // overlap.
                    self->next();
                })
            .onFailed(m_context, [self](const std::exception &e) {
                self->finish(host::Status::failure(QString::fromUtf8(e.what())));
            });
    }

    void apply(bool personal, const QString &scopeId, const QString &scopeFolder,
        const QList<model::Project> &knownProjects, const QList<model::FlowTemplate> &knownTemplates,
        const QString &now, const ScopeFindings &found)
    {
        // Times only the work on the interface thread; the log line below is reached only for
        // workspaces.
        QElapsedTimer timer;
        timer.start();
        stores::ChangeBatch batch(m_stores);
        applyProjects(personal, scopeId, knownProjects, now, found.projects);
        // A personal scope has projects only, so documents, templates and run and task files are
        // left as they are.
        if (personal)
            return;
        m_stores.index().refreshDocs(scopeId, scopeFolder + QStringLiteral("/Docs"), found.docs);
        applyTemplates(knownTemplates, now, found.templates);

        // Run and task files are rewritten from the stores, where they differ.
        m_stores.files().refreshWorkspaceRunAndTaskFiles(scopeId);
        qCDebug(lcVaultWatch, "[tw] reconciled %s: %.1f ms on the interface thread", qPrintable(scopeId),
            timer.nsecsElapsed() / 1e6);
    }

    void applyProjects(bool personal, const QString &scopeId, const QList<model::Project> &known,
        const QString &now, const ProjectChanges &changes)
    {
        // The snapshot by id. For an id not in it, value() gives a default-constructed Project.
        QHash<QString, model::Project> before;
        for (const model::Project &project : known)
            before.insert(project.id, project);
        auto &projects = m_stores.projects();
        for (const ProjectUpdate &update : changes.updates) {
            // A project already in the stores gets the file's fields unless it was edited
            // meanwhile; an id not in the stores becomes a new project.
            if (const model::Project *current = projects.findProject(update.id)) {
                // Changed in the application since the file was read: that change is newer.
                if (before.contains(update.id) && !sameFileFields(*current, before.value(update.id)))
                    continue;
                stores::ProjectChanges fields;
                fields.name = update.name;
                fields.description = update.description;
                fields.status = update.status;
                // Personal projects are pinned to the personal scope and workspace on every
                // update.
                if (personal) {
                    fields.scope = kPersonal;
                    fields.workspaceId = kPersonal;
                }
                projects.updateProject(update.id, fields);
                continue;
            }
            model::Project project;
            project.id = update.id;
            project.workspaceId = scopeId;
            project.scope = personal ? kPersonal : QStringLiteral("workspace");
            project.name = update.name;
            project.description = update.description;
            project.status = update.status;
            project.createdAt = project.updatedAt = now;
            projects.addProject(project);
            // Added projects are also upserted into the index here.
            m_stores.index().upsertProject(project);
        }
        for (const QString &id : changes.deletions) {
            // A deletion goes through only when the project still exists and still matches the
            // snapshot. For an id missing from the snapshot, the comparison is against a default
            // Project.
            const model::Project *current = projects.findProject(id);
            if (current && sameFileFields(*current, before.value(id)))
                m_stores.removeProjectCascade(id);
        }
    }

    void applyTemplates(
        const QList<model::FlowTemplate> &known, const QString &now, const TemplateChanges &changes)
    {
        // With no changes, the template list is not rewritten.
        if (changes.additions.isEmpty() && changes.updates.isEmpty() && changes.deletions.isEmpty())
            return;
        QHash<QString, model::FlowTemplate> before;
        for (const model::FlowTemplate &flow : known)
            before.insert(flow.id, flow);
        // Works on a copy of the whole template list, written back with one call at the end.
        QList<model::FlowTemplate> result = m_stores.templates().templates();
        // A linear search by id, repeated for each change because removals shift positions.
        const auto position = [&result](const QString &id) -> qsizetype {
            for (qsizetype i = 0; i < result.size(); ++i)
                if (result.at(i).id == id)
                    return i;
            return -1;
        };
        for (model::FlowTemplate addition : changes.additions) {
            if (position(addition.id) >= 0)
                continue; // added in the application meanwhile
            addition.tags.clear();
            addition.areaId.reset();
            result.append(addition);
            m_stores.index().upsertTemplate(addition);
        }
        for (const TemplateUpdate &update : changes.updates) {
            const qsizetype i = position(update.id);
            if (i < 0 || result.at(i) != before.value(update.id))
                continue; // removed or changed in the application since the file was read
            // Only the fields the file carries change; tags, area and the rest of the stored
            // template stay.
            model::FlowTemplate &flow = result[i];
            flow.name = update.name;
            flow.description = update.description;
            flow.tasks = update.tasks;
            flow.flowDependsOnTemplateIds = update.flowDependsOnTemplateIds;
            flow.updatedAt = now;
            m_stores.index().upsertTemplate(flow);
        }
        for (const QString &id : changes.deletions) {
            const qsizetype i = position(id);
            if (i < 0 || result.at(i) != before.value(id))
                continue;
            // Removed from the copy and deleted from the index; the copy replaces the store's list
            // below.
            result.removeAt(i);
            m_stores.index().deleteTemplate(id);
        }
        m_stores.templates().setTemplates(result);
    }

    // Settles the pass at most once; later calls do nothing.
    void finish(const host::Status &status)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_promise.addResult(status);
        m_promise.finish();
    }

    stores::Stores &m_stores;
    // The thread every continuation that touches the stores runs on; run passes the
    // VaultReconciliation itself.
    QObject *m_context;
    const QString m_root;
    const QList<model::Workspace> m_workspaces;
    // The next scope to reconcile, from 0 up to the workspace count, which stands for Personal.
    qsizetype m_index = 0;
    bool m_finished = false;
    QPromise<host::Status> m_promise;
};

} // namespace

VaultReconciliation::VaultReconciliation(stores::Stores &stores, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
{
}

// Each call starts its own Pass; nothing here prevents two passes from running at once.
QFuture<host::Status> VaultReconciliation::run(
    const QString &vaultRoot, const QList<model::Workspace> &workspaces)
{
    QString root = vaultRoot;
    // Trailing slashes are chopped so scope folders join as root + "/Personal" without a doubled
    // separator.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // Once run returns, the Pass is kept alive only by the `self` copies held in its pending
    // continuations.
    auto pass = std::make_shared<Pass>(m_stores, this, root, workspaces);
    QFuture<host::Status> done = pass->future();
    qCInfo(lcVaultWatch, "[tw] reconciling the vault %s", qPrintable(root));
    // The first scope starts now, and each later one is started from the previous scope's
    // continuation.
    pass->next();
    return done;
}

} // namespace tw::vault
