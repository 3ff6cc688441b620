#pragma once

#include "host/FileService.h"
#include "model/stores/AgentStore.h"
#include "model/stores/CommentStore.h"
#include "model/stores/DocsVersion.h"
#include "model/stores/IndexWriter.h"
#include "model/stores/NotificationStore.h"
#include "model/stores/PendingWrites.h"
#include "model/stores/ProjectStore.h"
#include "model/stores/RunStore.h"
#include "model/stores/TaskStore.h"
#include "model/stores/TemplateStore.h"
#include "model/stores/VaultStore.h"
#include "model/stores/VaultWriter.h"
#include "model/stores/WorkspaceStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tw::host {
class Preferences;
}
namespace tw::vault {
class VaultSession;
}

namespace tw::stores {

// Every store, wired to each other and to their write-through, as one object the application's
// context owns and hands out (`stores.tasks()`, ...). The clock and the vault session (whose
// index the writes go to) are the context's and outlive the stores. Lives on the UI thread.
class Stores : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application context")
    Q_PROPERTY(tw::stores::VaultStore *vault READ vaultStore CONSTANT)
    Q_PROPERTY(tw::stores::WorkspaceStore *workspaces READ workspaceStore CONSTANT)
    Q_PROPERTY(tw::stores::ProjectStore *projects READ projectStore CONSTANT)
    Q_PROPERTY(tw::stores::RunStore *runs READ runStore CONSTANT)
    Q_PROPERTY(tw::stores::TemplateStore *templates READ templateStore CONSTANT)
    Q_PROPERTY(tw::stores::TaskStore *tasks READ taskStore CONSTANT)
    Q_PROPERTY(tw::stores::AgentStore *agents READ agentStore CONSTANT)
    Q_PROPERTY(tw::stores::NotificationStore *notifications READ notificationStore CONSTANT)
    Q_PROPERTY(tw::stores::CommentStore *comments READ commentStore CONSTANT)
public:
    Stores(host::Preferences &preferences, const model::Clock &clock, const vault::VaultSession &session,
        QObject *parent = nullptr);
    ~Stores() override;

    const model::Clock &clock() const { return m_clock; }
    // The vault session whose index the stores write to; readers that search the index (the
    // command palette) reach it here, and see a null index while none is open.
    const vault::VaultSession &vaultSession() const { return m_session; }

    VaultStore &vault() { return m_vault; }
    WorkspaceStore &workspaces() { return m_workspaces; }
    ProjectStore &projects() { return m_projects; }
    RunStore &runs() { return m_runs; }
    TemplateStore &templates() { return m_templates; }
    TaskStore &tasks() { return m_tasks; }
    AgentStore &agents() { return m_agents; }
    NotificationStore &notifications() { return m_notifications; }
    CommentStore &comments() { return m_comments; }
    DocsVersion &docsVersion() { return m_docsVersion; }
    VaultWriter &files() { return m_files; }
    IndexWriter &index() { return m_index; }
    // The same stores for the views' typed properties.
    VaultStore *vaultStore() { return &m_vault; }
    WorkspaceStore *workspaceStore() { return &m_workspaces; }
    ProjectStore *projectStore() { return &m_projects; }
    RunStore *runStore() { return &m_runs; }
    TemplateStore *templateStore() { return &m_templates; }
    TaskStore *taskStore() { return &m_tasks; }
    AgentStore *agentStore() { return &m_agents; }
    NotificationStore *notificationStore() { return &m_notifications; }
    CommentStore *commentStore() { return &m_comments; }

    // The worker every store file write goes through: work that must stay in order with those
    // writes (the vault watcher's reads) is queued on it too.
    host::FileService &fileService() { return m_fileService; }

    // The writes started and not yet finished (tests and benchmarks wait on them).
    PendingWrites &pendingWrites() { return m_pending; }

    // Cuts every connection from these stores (each one, not only this object) to `receiver`:
    // what a view model does before it follows another set of stores.
    void disconnectReceiver(const QObject *receiver);

    // Renames a project: its folder and file first, on the stores' file worker so that the move
    // is ordered with every other vault write, then the record. A failed move is logged; the
    // record is renamed all the same.
    void renameProject(const QString &projectId, const QString &newName);

    // Removes a project with its runs and their tasks: from memory, then, when the index is
    // open, their rows. Files are left to the caller (the project folder holds them all).
    void removeProjectCascade(const QString &projectId);

private:
    const model::Clock &m_clock;
    const vault::VaultSession &m_session;
    PendingWrites m_pending;
    host::FileService m_fileService; // one worker: store file writes land in the order started
    IndexWriter m_index;
    VaultWriter m_files;
    VaultStore m_vault;
    WorkspaceStore m_workspaces;
    AgentStore m_agents;
    ProjectStore m_projects;
    RunStore m_runs;
    TemplateStore m_templates;
    TaskStore m_tasks;
    NotificationStore m_notifications;
    CommentStore m_comments;
    DocsVersion m_docsVersion;
};

} // namespace tw::stores
