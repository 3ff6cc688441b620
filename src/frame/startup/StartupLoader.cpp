/*
 * Runs the start-up loads behind the gates as chains of futures continued on this object. start
 * wires the vault store and workspace store signals, then opens the vault, lists the workspaces
 * and loads the active workspace. Each of these is guarded by its own flag, so repeated calls do
 * nothing. Opening the vault and listing the workspaces end in setIndexOpened and
 * setWorkspacesListed, which raise flagsChanged once and then try maybeReconcile. Reconciliation
 * starts at most once, and only after both flags are set and no vault open is in progress.
 */
#include "StartupLoader.h"
#include "frame/startup/Log.h"

#include "VaultReconciler.h"
#include "cloud/BackendClient.h"
#include "cloud/SyncState.h"
#include "host/FileService.h"
#include "model/stores/Stores.h"
#include "vault/AreaRepository.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"
#include "vault/VaultLayout.h"
#include "vault/VaultSession.h"

#include <memory>

namespace tw::frame {

namespace {

// The five loads of step 1 land here one by one; the stores are filled only when all succeeded.
struct IndexContents {
    QList<model::Area> areas;
    QList<model::Project> projects;
    QList<model::FlowRun> runs;
    QList<model::Task> tasks;
    QList<model::FlowTemplate> templates;
    // Counts down over the five loads; the load that brings it to zero decides whether the stores
    // are filled.
    int pending = 5;
    // Holds only the first error that lands; later errors are ignored.
    QString error;
};

// The catalog slug becomes the agent id, only skill names are kept, and the initials are derived
// from the name.
model::Agent agentEntry(const cloud::CatalogAgent &catalog)
{
    model::Agent agent;
    agent.id = catalog.slug;
    agent.name = catalog.name;
    agent.role = catalog.role;
    agent.description = catalog.description;
    agent.avatarInitials = model::avatarInitials(catalog.name);
    for (const auto &skill : catalog.skills)
        agent.skills.append(skill.name);
    return agent;
}

// Hands one load's records to `keep`, then reports to `land` (with the error, or "" on success).
template <typename T, typename Keep, typename Land>
void collect(QObject *context, QFuture<host::Result<QList<T>>> future, Keep keep, Land land)
{
    // A failed load reports its error and never calls `keep`, so its list in IndexContents stays
    // empty.
    future.then(context, [keep, land](const host::Result<QList<T>> &result) {
        if (!result) {
            land(result.error());
            return;
        }
        keep(result.value());
        // An empty string tells `land` that this load succeeded.
        land(QString());
    });
}

} // namespace

StartupLoader::StartupLoader(stores::Stores &stores, cloud::BackendClient &backend,
    vault::VaultSession &session, host::FileService &files, cloud::SyncState &sync,
    VaultReconciler &reconciler, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_backend(backend)
    , m_session(session)
    , m_files(files)
    , m_sync(sync)
    , m_reconciler(reconciler)
{
}

void StartupLoader::start()
{
    if (m_started)
        return;
    m_started = true;
    // A vault set up in this run is opened right away, so its index is loaded in the same run.
    connect(&m_stores.vault(), &stores::VaultStore::setupCompleteChanged, this, [this] {
        // openVault and listWorkspaces check their own flags, so calling them again here only does
        // work that was skipped while the vault was not set up.
        openVault();
        listWorkspaces();
    });
    connect(&m_stores.workspaces(), &stores::WorkspaceStore::activeWorkspaceChanged, this,
        &StartupLoader::loadActiveWorkspace);
    connect(&m_stores.workspaces(), &stores::WorkspaceStore::workspacesReset, this,
        &StartupLoader::maybeReconcile);
    openVault();
    listWorkspaces();
    // A workspace already active at start gets its loads now, because the signal connected above
    // only covers later changes.
    loadActiveWorkspace();
}

void StartupLoader::openVault()
{
    const auto &vault = m_stores.vault();
    // With no set-up vault or no path there is nothing to open, so the flag turns true at once and
    // the gate does not wait. m_vaultOpenStarted stays false, so a later call can still open the
    // vault.
    if (!vault.isSetupComplete() || !vault.hasVaultPath()) {
        setIndexOpened();
        return;
    }
    // This check comes after the setup check so that a call made before setup does not use up the
    // single open.
    if (m_vaultOpenStarted)
        return;
    m_vaultOpenStarted = true;
    // Makes maybeReconcile wait while the index opens, even if m_indexOpened was already set by an
    // earlier call made without a vault.
    m_vaultOpening = true;
    const QString root = vault.vaultPathText();

    // Every path of the open ends here, with an error text or an empty string on success. It logs,
    // clears the opening flag, marks the index opened, reports the result, then tries reconciling.
    const auto finish = [this](const QString &error) {
        if (!error.isEmpty())
            qCWarning(lcStartup, "Failed to open vault DB: %s", qPrintable(error));
        m_vaultOpening = false;
        setIndexOpened();
        emit vaultOpenFinished(error.isEmpty());
        maybeReconcile();
    };

    // Folders are made first and the index is opened second; a failure in either step skips
    // everything after it.
    vault::ensureVaultFolders(m_files, root).then(this, [this, root, finish](const host::Status &folders) {
        if (!folders) {
            finish(folders.error());
            return;
        }
        m_session.openIndex(root).then(this, [this, finish](const host::Status &opened) {
            if (!opened) {
                finish(opened.error());
                return;
            }
            // Shared by the five continuations, so it lives until the last of them has run.
            auto contents = std::make_shared<IndexContents>();
            // Dereferenced only after openIndex has reported success.
            vault::IndexDatabase &index = *m_session.index();
            const auto land = [this, contents, finish](const QString &error) {
                if (!error.isEmpty() && contents->error.isEmpty())
                    contents->error = error;
                // Example: loads one to four succeed and the fifth fails. pending reaches 0 on the
                // fifth, the error is set, no store is touched, and finish receives the error.
                if (--contents->pending > 0)
                    return;
                // The stores are filled all together or not at all.
                if (contents->error.isEmpty()) {
                    m_stores.projects().setAreas(contents->areas);
                    m_stores.projects().setProjects(contents->projects);
                    m_stores.runs().setRuns(contents->runs);
                    m_stores.tasks().setTasks(contents->tasks);
                    m_stores.templates().setTemplates(contents->templates);
                }
                finish(contents->error);
            };
            collect(
                this, vault::AreaRepository(index).loadAll(),
                [contents](const QList<model::Area> &v) { contents->areas = v; }, land);
            collect(
                this, vault::ProjectRepository(index).loadAll(),
                [contents](const QList<model::Project> &v) { contents->projects = v; }, land);
            collect(
                this, vault::RunRepository(index).loadAll(),
                [contents](const QList<model::FlowRun> &v) { contents->runs = v; }, land);
            collect(
                this, vault::TaskRepository(index).loadAll(),
                [contents](const QList<model::Task> &v) { contents->tasks = v; }, land);
            collect(
                this, vault::TemplateRepository(index).loadAll(),
                [contents](const QList<model::FlowTemplate> &v) { contents->templates = v; }, land);
        });
    });
}

void StartupLoader::listWorkspaces()
{
    if (!m_stores.vault().isSetupComplete()) {
        setWorkspacesListed();
        return;
    }
    // Keeps a second setup signal from requesting the list twice.
    if (m_listRequested)
        return;
    m_listRequested = true;
    m_backend.workspaces().list().then(
        this, [this](const cloud::Reply<QList<cloud::WorkspaceRecord>> &reply) {
            // A failed reply leaves the store as it was, but still sets the flag so the gate moves
            // on.
            if (reply) {
                QList<model::Workspace> workspaces = reply.value();
                for (auto &workspace : workspaces)
                    workspace.rootPath.reset();
                m_stores.workspaces().setWorkspaces(workspaces);
            }
            setWorkspacesListed();
        });
}

void StartupLoader::loadActiveWorkspace()
{
    const QString id = m_stores.workspaces().activeWorkspaceId();
    // An empty id, or the id already loaded, does nothing, so a repeated signal for the same
    // workspace does not reload it.
    if (id.isEmpty() || id == m_loadedWorkspaceId)
        return;
    m_loadedWorkspaceId = id;
    // The sync state is reset only when it currently tracks a different workspace.
    if (m_sync.workspaceId() != id)
        m_sync.resetForWorkspace(id);

    // An answer that arrives after the user moved on to another workspace is dropped.
    const auto stillActive = [this, id] { return m_stores.workspaces().activeWorkspaceId() == id; };
    // Three loads follow, and each calls `answered` exactly once, whether it succeeded or not; the
    // third answer emits workspaceLoaded.
    auto pending = std::make_shared<int>(3);
    const auto answered = [this, pending, id] {
        if (--*pending == 0)
            emit workspaceLoaded(id);
    };

    m_backend.sync().status(id).then(
        this, [this, stillActive, answered](const cloud::Reply<cloud::SyncServerStatus> &reply) {
            // A failed or stale reply is skipped but still counted.
            if (reply && stillActive())
                m_sync.setServerStatus(reply.value());
            answered();
        });
    m_backend.agents().list().then(
        this, [this, stillActive, answered](const cloud::Reply<QList<cloud::CatalogAgent>> &reply) {
            if (reply && stillActive()) {
                QList<model::Agent> agents;
                for (const auto &entry : reply.value())
                    agents.append(agentEntry(entry));
                // The agent store receives both the raw catalog and the mapped agents.
                m_stores.agents().setPublicAgents(reply.value());
                m_stores.agents().setAgents(agents);
            }
            answered();
        });
    m_backend.workspaces().members(id).then(
        this, [this, id, stillActive, answered](const cloud::Reply<QList<cloud::MemberRecord>> &reply) {
            if (reply && stillActive()) {
                QList<model::WorkspaceMember> members;
                QList<model::WorkspaceUser> users;
                for (const auto &member : reply.value()) {
                    // Each member gets the workspace id captured at request time, and its role is
                    // parsed from text.
                    members.append(model::WorkspaceMember {
                        member.userId, id, model::WorkspaceRole::fromText(member.role), member.joinedAt });
                    users.append(model::makeWorkspaceUser(member.userId, member.name, member.email));
                }
                m_stores.workspaces().setMembers(members, users);
            }
            answered();
        });
}

void StartupLoader::maybeReconcile()
{
    // A vault created in this run is opened after the flags were first set; wait for it too.
    if (m_reconcileStarted || !m_indexOpened || !m_workspacesListed || m_vaultOpening)
        return;
    const auto &vault = m_stores.vault();
    const auto &workspaces = m_stores.workspaces().workspaces();
    // Returns without setting m_reconcileStarted, so a later workspacesReset can try again once a
    // path and workspaces exist.
    if (!vault.hasVaultPath() || workspaces.isEmpty())
        return;
    m_reconcileStarted = true;
    const QString root = vault.vaultPathText();

    // Every workspace gets its folders at every start, also one made with "New workspace" in an
    // earlier run; folders already there are left alone. The reconciliation runs after them.
    auto pending = std::make_shared<qsizetype>(workspaces.size());
    // The workspace list is captured by value, so reconciliation uses the list as it was when the
    // folder work began.
    const auto reconcile = [this, root, workspaces] {
        // A failed reconciliation is only logged.
        m_reconciler.reconcileVault(root, workspaces).then(this, [](const host::Status &status) {
            if (!status)
                qCWarning(lcStartup, "[tw] vault reconciliation failed: %s", qPrintable(status.error()));
        });
    };
    for (const model::Workspace &workspace : workspaces) {
        vault::ensureWorkspaceFolders(m_files, root, workspace.name)
            .then(this, [pending, reconcile, id = workspace.id](const host::Status &made) {
                if (!made)
                    qCWarning(lcStartup, "[tw] could not create the folders of workspace %s: %s",
                        qPrintable(id), qPrintable(made.error()));
                // A folder failure is logged and still counts down. For example, with three
                // workspaces, pending goes from 3 to 0 on the third answer and reconciliation then
                // runs once.
                if (--*pending == 0)
                    reconcile();
            });
    }
}

void StartupLoader::setIndexOpened()
{
    // Each flag goes from false to true only once, so flagsChanged fires at most once per flag.
    if (m_indexOpened)
        return;
    m_indexOpened = true;
    emit flagsChanged();
    // This flag may be the last condition maybeReconcile was waiting for.
    maybeReconcile();
}

void StartupLoader::setWorkspacesListed()
{
    if (m_workspacesListed)
        return;
    m_workspacesListed = true;
    emit flagsChanged();
    maybeReconcile();
}

} // namespace tw::frame
