#include "model/stores/Stores.h"

namespace tw::stores {

Stores::Stores(host::Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_index(m_pending)
    , m_files(m_fileService, m_index, m_pending)
    , m_vault(preferences)
    , m_workspaces(preferences)
    , m_projects(m_index)
    , m_runs(m_index)
    , m_templates(m_index, m_files)
    , m_tasks(m_index, m_files, m_runs, m_agents)
{
    m_files.attach(m_vault, m_workspaces, m_projects, m_runs, m_templates, m_tasks, m_agents);
}

Stores::~Stores()
{
    // Let started file writes finish before the stores they report back to go away.
    m_fileService.waitForIdle();
}

void Stores::removeProjectCascade(const QString &projectId)
{
    QStringList runIds;
    for (const auto &run : m_runs.runs())
        if (run.projectId == projectId)
            runIds.append(run.id);
    m_tasks.deleteTasksForRuns(runIds);
    m_runs.deleteRunsForProject(projectId);
    m_projects.deleteProject(projectId);
    if (IndexWriter::isReady()) {
        m_index.deleteTasksForRuns(runIds);
        m_index.deleteRunsForProject(projectId);
        m_index.deleteProject(projectId);
    }
}

} // namespace tw::stores
