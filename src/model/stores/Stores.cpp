/*
 * Builds every store and its writers as members and wires them together. Teardown waits for file
 * writes still in flight. The class also holds the operations that span several stores: renaming a
 * project and removing one with its runs and tasks. It can cut a receiver's connections from all
 * of these objects at once.
 */
#include "model/stores/Stores.h"

namespace tw::stores {

// Members initialise in declaration order, not in list order. m_pending and m_fileService come
// before m_index and m_files, and m_agents before m_tasks, so each reference handed on here is
// already constructed.
Stores::Stores(host::Preferences &preferences, const model::Clock &clock, const vault::VaultSession &session,
    QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_session(session)
    , m_index(m_pending, session, clock)
    , m_files(m_fileService, m_index, m_pending, clock)
    , m_vault(preferences)
    , m_workspaces(preferences)
    , m_projects(m_index, clock)
    , m_runs(m_index, clock)
    , m_templates(m_index, m_files, clock)
    , m_tasks(m_index, m_files, m_runs, m_agents, clock)
    , m_comments(clock)
{
    // Called after every store exists, since it needs them all.
    m_files.attach(m_vault, m_workspaces, m_projects, m_runs, m_templates, m_tasks, m_agents);
}

Stores::~Stores()
{
    // Let started file writes finish before the stores they report back to go away.
    m_fileService.waitForIdle();
}

void Stores::renameProject(const QString &projectId, const QString &newName)
{
    const model::Project *project = m_projects.findProject(projectId);
    if (!project)
        return;
    // The folder move comes first, and the record is renamed afterwards regardless of the move's
    // result.
    m_files.renameProjectFolder(*project, newName);
    ProjectChanges changes;
    changes.name = newName;
    m_projects.updateProject(projectId, changes);
}

void Stores::removeProjectCascade(const QString &projectId)
{
    // Run ids are gathered before the runs are deleted. After that, the runs of the project can no
    // longer be found.
    QStringList runIds;
    for (const auto &run : m_runs.runs())
        if (run.projectId == projectId)
            runIds.append(run.id);
    // Memory goes tasks, then runs, then the project, so no list is left holding children of a
    // removed parent.
    m_tasks.deleteTasksForRuns(runIds);
    m_runs.deleteRunsForProject(projectId);
    m_projects.deleteProject(projectId);
    // With the index not ready, only memory changes.
    if (m_index.isReady()) {
        m_index.deleteTasksForRuns(runIds);
        m_index.deleteRunsForProject(projectId);
        m_index.deleteProject(projectId);
    }
}

void Stores::disconnectReceiver(const QObject *receiver)
{
    // Null signal and null method passed to disconnect cut every signal of each sender to the
    // receiver.
    const QObject *senders[] = { this, &m_vault, &m_workspaces, &m_agents, &m_projects, &m_runs, &m_templates,
        &m_tasks, &m_notifications, &m_comments, &m_docsVersion, &m_files, &m_pending };
    for (const QObject *sender : senders)
        QObject::disconnect(sender, nullptr, receiver, nullptr);
}

} // namespace tw::stores
