#pragma once

#include "model/records/Clock.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tw::host {
class FileService;
}

namespace tw::stores {

class AgentStore;
class IndexWriter;
class PendingWrites;
class ProjectStore;
class RunStore;
class TaskStore;
class TemplateStore;
class VaultStore;
class WorkspaceStore;

// The stores' writes to the vault's markdown files. Each helper reads the current state when
// called, builds the file from it and starts the write without waiting; when the vault path or
// a record it needs is missing it writes nothing. Writes go through one file service whose
// worker runs them in the order they were started, so two quick changes of one record reach the
// disk in order and the file ends with the newer one.
class VaultWriter : public QObject {
    Q_OBJECT
public:
    VaultWriter(host::FileService &files, IndexWriter &index, PendingWrites &pending,
        const model::Clock &clock, QObject *parent = nullptr);

    // The stores it reads; called once by the Stores bundle before any write.
    void attach(const VaultStore &vault, const WorkspaceStore &workspaces, const ProjectStore &projects,
        const RunStore &runs, const TemplateStore &templates, TaskStore &tasks, const AgentStore &agents);

    // Writes the template's flow file; when `oldName` is given and its slug differs from the
    // current name's, the file under the old name is deleted first.
    void persistTemplateFile(const QString &templateId, const QString &oldName = {});
    // Deletes the flow file of `flowTemplate` (already gone from the store) when it exists.
    void deleteTemplateFile(const model::FlowTemplate &flowTemplate);
    // Writes the run's file with its top-level tasks.
    void persistRunFile(const QString &runId);
    // Writes the task's file under its project's tasks folder, or under the active workspace's
    // Tasks folder for tasks without a project; records the path written in the task.
    void persistTaskFile(const QString &taskId);
    // Renames the folder of `project` (of a listed workspace) and the project file inside it to
    // the slug of `newName`, and saves the file with that name. Personal projects and projects
    // whose workspace is not listed have no folder this can find; nothing is done for them.
    void renameProjectFolder(const model::Project &project, const QString &newName);
    // Brings the files of every run of the workspace's projects, and of those runs' tasks, in
    // line with the stores, writing only those whose text on disk differs (a vault nobody touched
    // costs reads, not writes). One job on the file worker, in order with every other write; the
    // interface thread only copies the record lists. Tasks whose file lies elsewhere than their
    // record says get the new path.
    void refreshWorkspaceRunAndTaskFiles(const QString &workspaceId);
    // Writes the run's summary document (every non-blank task output) into the workspace's Docs
    // folder and indexes it.
    void writeRunSummaryDoc(const QString &runId);

    // {vault}/{workspace slug} for a listed workspace; nothing without a vault path or workspace.
    std::optional<QString> workspaceFolder(const QString &workspaceId) const;
    // {workspace folder}/Projects/{project slug} for a project of a listed workspace.
    std::optional<QString> projectFolder(const model::Project &project) const;

private:
    struct RunPlace; // a run with its project and that project's workspace folder
    std::optional<RunPlace> runPlace(const QString &runId) const;
    // The folder a task's file goes to (see persistTaskFile); nothing when it has none.
    std::optional<QString> taskFolder(const model::Task &task) const;

    host::FileService &m_files;
    IndexWriter &m_index;
    PendingWrites &m_pending;
    const model::Clock &m_clock;
    const VaultStore *m_vault = nullptr;
    const WorkspaceStore *m_workspaces = nullptr;
    const ProjectStore *m_projects = nullptr;
    const RunStore *m_runs = nullptr;
    const TemplateStore *m_templates = nullptr;
    TaskStore *m_tasks = nullptr;
    const AgentStore *m_agents = nullptr;
};

} // namespace tw::stores
