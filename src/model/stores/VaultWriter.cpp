/*
 * Turns the stores' records into vault files. Each public method looks up what it needs through
 * the pointers set by attach, resolves the target folder from the vault path and the record's
 * workspace, and hands the write's future to PendingWrites with a label. persistTaskFile, the
 * workspace refresh and the run summary also pass a callback that takes the result and feeds new
 * task paths back into TaskStore and new records into IndexWriter. The workspace refresh copies
 * the record lists, then on the file worker groups run and task files by folder, compares each
 * folder with disk in parallel and rewrites only the files whose text differs.
 */
#include "model/stores/VaultWriter.h"

#include "host/FileService.h"
#include "host/ScopedFiles.h"
#include "model/stores/AgentStore.h"
#include "model/stores/IndexWriter.h"
#include "model/stores/PendingWrites.h"
#include "model/stores/ProjectStore.h"
#include "model/stores/RunStore.h"
#include "model/stores/TaskStore.h"
#include "model/stores/TemplateStore.h"
#include "model/stores/VaultStore.h"
#include "model/stores/WorkspaceStore.h"
#include "vault/DocumentFiles.h"
#include "vault/DocumentText.h"
#include "vault/FrontMatter.h"
#include "vault/NoteFile.h"
#include "vault/ProjectFile.h"
#include "vault/RunFile.h"
#include "vault/TaskFile.h"
#include "vault/TemplateFile.h"
#include "vault/VaultLayout.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

namespace tw::stores {

// Copies of the run and its project, not pointers into the stores, with the workspace id and both
// folders already resolved; runPlace fills every field.
struct VaultWriter::RunPlace {
    model::FlowRun run;
    model::Project project;
    QString workspaceId;
    QString workspaceFolder;
    QString projectFolder;
};

VaultWriter::VaultWriter(host::FileService &files, IndexWriter &index, PendingWrites &pending,
    const model::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_files(files)
    , m_index(index)
    , m_pending(pending)
    , m_clock(clock)
{
}

// Keeps only pointers, so the stores must outlive this writer; every helper below dereferences
// them without a null check, so attach has to run before any of them.
void VaultWriter::attach(const VaultStore &vault, const WorkspaceStore &workspaces,
    const ProjectStore &projects, const RunStore &runs, const TemplateStore &templates, TaskStore &tasks,
    const AgentStore &agents)
{
    m_vault = &vault;
    m_workspaces = &workspaces;
    m_projects = &projects;
    m_runs = &runs;
    m_templates = &templates;
    m_tasks = &tasks;
    m_agents = &agents;
}

// Three ways to get nothing: no vault path, a workspace id not in the store's list, or an empty
// folder from vault::workspaceFolder. Checking hasVaultPath first is what makes the dereference of
// vaultPath() below valid.
std::optional<QString> VaultWriter::workspaceFolder(const QString &workspaceId) const
{
    if (!m_vault->hasVaultPath())
        return std::nullopt;
    const model::Workspace *ws = m_workspaces->findById(workspaceId);
    if (!ws)
        return std::nullopt;
    const QString folder = vault::workspaceFolder(*m_vault->vaultPath(), ws->name);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> VaultWriter::projectFolder(const model::Project &project) const
{
    const auto ws = workspaceFolder(project.workspaceId);
    if (!ws)
        return std::nullopt;
    return vault::projectFolderPath(*ws, project);
}

// Follows the run, then its project, then the project's workspace folder; a missing link at any
// step gives nothing, so callers skip the write.
std::optional<VaultWriter::RunPlace> VaultWriter::runPlace(const QString &runId) const
{
    const model::FlowRun *run = m_runs->findById(runId);
    if (!run)
        return std::nullopt;
    const model::Project *project = m_projects->findProject(run->projectId);
    if (!project)
        return std::nullopt;
    const auto ws = workspaceFolder(project->workspaceId);
    if (!ws)
        return std::nullopt;
    return RunPlace { *run, *project, project->workspaceId, *ws, vault::projectFolderPath(*ws, *project) };
}

void VaultWriter::persistTemplateFile(const QString &templateId, const QString &oldName)
{
    const model::FlowTemplate *flow = m_templates->findById(templateId);
    if (!flow)
        return;
    const auto ws = workspaceFolder(flow->workspaceId);
    if (!ws)
        return;
    // Names the file shows for assignees and reviewers; the writer shows an unknown id as is.
    vault::TemplateFileNames names;
    // Id-to-name maps for the writer: agents from AgentStore, users from the user list
    // WorkspaceStore holds for the active workspace.
    for (const auto &agent : m_agents->agents())
        names.agents.insert(agent.id, agent.name);
    for (const auto &user : m_workspaces->users())
        names.users.insert(user.id, user.name);
    m_pending.track(vault::writeTemplateFile(m_files, *ws, *flow, names, oldName),
        QStringLiteral("write flow file of %1").arg(templateId));
}

void VaultWriter::deleteTemplateFile(const model::FlowTemplate &flowTemplate)
{
    const auto ws = workspaceFolder(flowTemplate.workspaceId);
    if (!ws)
        return;
    m_pending.track(vault::deleteTemplateFile(m_files, *ws, flowTemplate),
        QStringLiteral("delete flow file of %1").arg(flowTemplate.id));
}

void VaultWriter::persistRunFile(const QString &runId)
{
    const auto place = runPlace(runId);
    if (!place)
        return;
    vault::RunFileContext context;
    const model::FlowTemplate *flow = m_templates->findById(place->run.templateId);
    // The template may since have been deleted; the run file then names it by the run's template
    // id rather than skipping the write.
    context.templateName = flow ? flow->name : place->run.templateId;
    context.projectName = place->project.name;
    m_pending.track(vault::writeRunFile(
                        m_files, place->projectFolder, place->run, context, m_tasks->getTasksForRun(runId)),
        QStringLiteral("write flow run file of %1").arg(runId));
}

std::optional<QString> VaultWriter::taskFolder(const model::Task &task) const
{
    // Checked up front because the fallback below dereferences vaultPath() directly instead of
    // going through workspaceFolder.
    if (!m_vault->hasVaultPath())
        return std::nullopt;
    // A task of a run goes beside its project; any other task (personal, or its run is gone)
    // into the active workspace's Tasks folder.
    if (const auto place = runPlace(task.workflowRunId))
        return place->projectFolder + QStringLiteral("/tasks");
    if (const auto &active = m_workspaces->activeWorkspace()) {
        const QString ws = vault::workspaceFolder(*m_vault->vaultPath(), active->name);
        if (!ws.isEmpty())
            return ws + QStringLiteral("/Tasks");
    }
    return std::nullopt;
}

void VaultWriter::persistTaskFile(const QString &taskId)
{
    const model::Task *task = m_tasks->findById(taskId);
    if (!task)
        return;
    const auto found = taskFolder(*task);
    if (!found)
        return;
    const QString folder = *found;
    // The write yields the path the file ended up at; the callback runs later, so it captures the
    // id by value and looks the task up again instead of keeping the pointer from above.
    m_pending.track<QString>(vault::writeTaskFile(m_files, folder, *task),
        QStringLiteral("write task file of %1").arg(taskId), [this, taskId](const QString &path) {
            const model::Task *written = m_tasks->findById(taskId);
            // Nothing to do when the task was removed meanwhile or its record already holds this
            // path; otherwise the new path is stored and the index refreshed.
            if (!written || written->filePath == path)
                return;
            m_tasks->setFilePath(taskId, path);
            // Looks the task up again so the index receives the record as it is after setFilePath.
            m_index.upsertTask(*m_tasks->findById(taskId));
        });
}

void VaultWriter::renameProjectFolder(const model::Project &project, const QString &newName)
{
    const auto ws = workspaceFolder(project.workspaceId);
    if (!ws)
        return;
    // The rename works on a copy carrying the new name; the store's record is not touched here,
    // and the old name passed on is the project's current one.
    model::Project renamed = project;
    renamed.name = newName;
    QStringList areaNames;
    // Area ids that no longer resolve in ProjectStore are dropped from the names rather than
    // failing the rename.
    for (const QString &areaId : renamed.areaIds) {
        if (const model::Area *area = m_projects->findArea(areaId))
            areaNames << area->name;
    }
    m_pending.track(
        vault::renameProjectFile(m_files, *ws, project.name, renamed, areaNames, m_clock.nowIso()),
        QStringLiteral("rename the folder of project %1").arg(project.id));
}

namespace {

// The files to bring in line, made into text on the worker from copies of the records taken on
// the UI thread (copying a record list is cheap; making thousands of texts is not).
struct RunToRefresh {
    QString folder;
    model::FlowRun run;
    vault::RunFileContext context;
    // Filled by the caller with only those of the run's tasks that have no parent task.
    QList<model::Task> topLevelTasks;
};
struct TaskToRefresh {
    QString folder;
    model::Task task;
};
struct RefreshedTaskPath {
    QString taskId;
    QString path; // where its file is now
    QString recordedPath; // where the record said it was
};

// One folder's files: read what is on disk in one go, write the files whose text differs.
struct FolderToRefresh {
    QString folder;
    QList<qsizetype> runs; // positions in the run list
    QList<qsizetype> tasks; // positions in the task list
};

// Names and texts are built runs first, then tasks, so position k in them is a run while k is
// below folder.runs.size() and otherwise the task at k - folder.runs.size(). Example: a folder
// with 2 runs and 3 tasks reads k = 3 as folder.tasks.at(1).
QList<RefreshedTaskPath> refreshFolder(
    const FolderToRefresh &folder, const QList<RunToRefresh> &runs, const QList<TaskToRefresh> &tasks)
{
    QStringList names;
    QStringList texts;
    for (qsizetype i : folder.runs) {
        names.append(vault::runFileName(runs.at(i).run));
        texts.append(vault::runFileText(runs.at(i).run, runs.at(i).context, runs.at(i).topLevelTasks));
    }
    for (qsizetype i : folder.tasks) {
        names.append(vault::taskFileName(tasks.at(i).task.id, tasks.at(i).task.title));
        texts.append(vault::taskFileText(tasks.at(i).task));
    }
    QList<RefreshedTaskPath> paths;
    const QList<host::Result<QString>> onDisk = host::files::readTextFilesIn(folder.folder, names);
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString path = folder.folder + QLatin1Char('/') + names.at(k);
        // A failed read counts as a difference, so the file is written; a file whose text already
        // matches is left alone.
        if (!onDisk.at(k) || onDisk.at(k).value() != texts.at(k)) {
            const auto written = vault::writeDocumentFile(folder.folder, names.at(k), texts.at(k));
            if (!written) {
                PendingWrites::logFailure(QStringLiteral("write %1").arg(path), written.error());
                // A failed write is logged and its task gets no path entry, so its record keeps
                // whatever path it held.
                continue;
            }
        }
        // Every task that reached here is reported, changed or not; runs report nothing since only
        // task records carry a file path.
        if (k >= folder.runs.size())
            paths.append({ tasks.at(folder.tasks.at(k - folder.runs.size())).task.id, path, {} });
    }
    return paths;
}

QList<RefreshedTaskPath> refreshFiles(const QList<RunToRefresh> &runs, const QList<TaskToRefresh> &tasks)
{
    // positions maps a folder path to its index in folders, so each folder appears once, in the
    // order it was first seen: run folders first, then any task folders.
    QHash<QString, qsizetype> positions;
    QList<FolderToRefresh> folders;
    const auto folderOf = [&](const QString &path) -> FolderToRefresh & {
        auto found = positions.constFind(path);
        if (found == positions.cend()) {
            found = positions.insert(path, folders.size());
            folders.append({ path, {}, {} });
        }
        return folders[*found];
    };
    for (qsizetype i = 0; i < runs.size(); ++i)
        folderOf(runs.at(i).folder).runs.append(i);
    for (qsizetype i = 0; i < tasks.size(); ++i)
        folderOf(tasks.at(i).folder).tasks.append(i);
    // Folders in parallel: reading and comparing is most of the work when nothing changed.
    const QList<QList<RefreshedTaskPath>> perFolder
        = QtConcurrent::blockingMapped<QList<QList<RefreshedTaskPath>>>(
            folders, [&](const FolderToRefresh &folder) { return refreshFolder(folder, runs, tasks); });
    // blockingMapped waits for every folder and keeps the results in the order of folders, so
    // capturing runs and tasks by reference holds for the whole call.
    QList<RefreshedTaskPath> paths;
    for (const auto &list : perFolder)
        paths.append(list);
    return paths;
}

} // namespace

void VaultWriter::refreshWorkspaceRunAndTaskFiles(const QString &workspaceId)
{
    const auto ws = workspaceFolder(workspaceId);
    if (!ws)
        return;
    // Copies of the lists (shared until either side changes): choosing the runs and tasks and
    // making their texts is left to the worker, so a large vault costs the interface thread
    // nothing here.
    const QList<model::Project> projects = m_projects->projects();
    // The job captures these by value, together with workspaceId and folder, so edits to the
    // stores after this point do not reach it.
    const QList<model::FlowRun> allRuns = m_runs->runs();
    const QList<model::Task> allTasks = m_tasks->tasks();
    const QList<model::FlowTemplate> templates = m_templates->templates();
    const QString folder = *ws;
    auto job = [=]() -> host::Result<QList<RefreshedTaskPath>> {
        QHash<QString, QString> projectFolders; // project id -> folder, for the workspace's projects
        QHash<QString, QString> projectNames;
        // Only the workspace's projects get a folder; a run whose project is elsewhere finds no
        // entry below and is skipped.
        for (const model::Project &project : projects)
            if (project.workspaceId == workspaceId) {
                projectFolders.insert(project.id, vault::projectFolderPath(folder, project));
                projectNames.insert(project.id, project.name);
            }
        QHash<QString, QString> templateNames;
        for (const model::FlowTemplate &flow : templates)
            templateNames.insert(flow.id, flow.name);
        QList<RunToRefresh> runs;
        QHash<QString, qsizetype> runPositions; // run id -> position in `runs`
        for (const model::FlowRun &run : allRuns) {
            const auto projectFolder = projectFolders.constFind(run.projectId);
            // A run id seen a second time is skipped, so the first record with that id is the one
            // written.
            if (projectFolder == projectFolders.cend() || runPositions.contains(run.id))
                continue;
            vault::RunFileContext context;
            context.templateName = templateNames.value(run.templateId, run.templateId);
            context.projectName = projectNames.value(run.projectId);
            runPositions.insert(run.id, runs.size());
            runs.append({ *projectFolder, run, context, {} });
        }
        QList<TaskToRefresh> tasks;
        QHash<QString, QString> recorded; // task id -> the path its record holds
        for (const model::Task &task : allTasks) {
            // Tasks whose run was not chosen above are left out, so this job never touches their
            // files.
            const auto position = runPositions.constFind(task.workflowRunId);
            if (position == runPositions.cend())
                continue;
            RunToRefresh &run = runs[*position];
            if (!task.parentTaskId)
                run.topLevelTasks.append(task);
            tasks.append({ run.folder + QStringLiteral("/tasks"), task });
            recorded.insert(task.id, task.filePath);
        }
        QList<RefreshedTaskPath> moved;
        // Only tasks whose file path differs from their record come back, each with the recorded
        // path the job saw. Example: a task whose record holds an empty path is reported with an
        // empty recordedPath, and the callback sets the new path only if the record is still empty
        // then.
        for (const RefreshedTaskPath &written : refreshFiles(runs, tasks))
            if (recorded.value(written.taskId) != written.path)
                moved.append({ written.taskId, written.path, recorded.value(written.taskId) });
        return moved;
    };
    m_pending.track<QList<RefreshedTaskPath>>(m_files.run(job),
        QStringLiteral("refresh the run and task files of %1").arg(workspaceId),
        [this](const QList<RefreshedTaskPath> &moved) {
            for (const RefreshedTaskPath &written : moved) {
                const model::Task *task = m_tasks->findById(written.taskId);
                // Only where the path is still the one the job started from: a later write knows better.
                if (!task || task->filePath != written.recordedPath)
                    continue;
                m_tasks->setFilePath(written.taskId, written.path);
                m_index.upsertTask(*m_tasks->findById(written.taskId));
            }
        });
}

void VaultWriter::writeRunSummaryDoc(const QString &runId)
{
    const auto place = runPlace(runId);
    if (!place)
        return;
    // One section per task of the run with non-blank output, "# {title}" then the trimmed output,
    // joined by horizontal rules; a run with no such output writes nothing and leaves any existing
    // summary file as it is.
    QStringList parts;
    for (const auto &t : m_tasks->tasks())
        if (t.workflowRunId == runId && t.output && !t.output->trimmed().isEmpty())
            parts.append(QStringLiteral("# %1\n\n%2").arg(t.title, t.output->trimmed()));
    if (parts.isEmpty())
        return;
    const QString body = parts.join(QStringLiteral("\n\n---\n\n"));
    // The run name's slug names the file, or the run id's slug when that is empty. The path is
    // {workspace folder}/Docs/{project slug}-{run slug}.md, so summarising the same run again
    // overwrites the same file.
    QString runSlug = vault::folderSlug(place->run.name);
    if (runSlug.isEmpty())
        runSlug = vault::folderSlug(place->run.id);
    const QString docsFolder = place->workspaceFolder + QStringLiteral("/Docs");
    const QString path
        = QStringLiteral("%1/%2-%3.md")
              .arg(docsFolder, vault::projectSlug(place->project.name, place->project.id), runSlug);

    model::VaultDoc doc;
    doc.filePath = path;
    doc.workspaceId = place->workspaceId;
    doc.projectId = place->project.id;
    doc.title = QStringLiteral("%1 - %2").arg(place->project.name, place->run.name);
    doc.preview = vault::documentPreview(body);
    doc.body = body;
    // Read once on the UI thread so updatedAt and the time passed to noteText are the same
    // instant.
    const qint64 nowMs = m_clock.nowMs();
    doc.updatedAt = model::Clock::isoFromMs(nowMs);

    // Off the UI thread: keep the creation time of an existing summary, then write the note.
    auto job = [docsFolder, doc, nowMs]() -> host::Result<model::VaultDoc> {
        model::VaultDoc written = doc;
        // createdAt starts as the update time and is replaced by the existing file's front-matter
        // createdAt when that file reads and has a non-empty one, so rewrites keep the first
        // creation time.
        written.createdAt = written.updatedAt;
        if (const auto existing = host::files::readTextFile(doc.filePath); existing.ok()) {
            const QString created
                = vault::readFrontMatter(existing.value()).value(QStringLiteral("createdAt"));
            if (!created.isEmpty())
                written.createdAt = created;
        }
        vault::FrontMatter header { { QStringLiteral("title"), doc.title },
            { QStringLiteral("createdAt"), written.createdAt },
            { QStringLiteral("projectId"), *doc.projectId },
            { QStringLiteral("workspaceId"), doc.workspaceId } };
        // A failure to create the folder or write the file is returned as the job's failure; only
        // a success carries the record with its final createdAt.
        if (auto made = host::files::createFolder(docsFolder, true); !made.ok())
            return host::Result<model::VaultDoc>::failure(made.error());
        if (auto saved = host::files::writeTextFile(doc.filePath, vault::noteText(*doc.body, header, nowMs));
            !saved.ok())
            return host::Result<model::VaultDoc>::failure(saved.error());
        return written;
    };
    // The indexed record is the one the job returned, with createdAt as read from disk, not the
    // doc built on the UI thread.
    m_pending.track<model::VaultDoc>(m_files.run(job), QStringLiteral("write run summary of %1").arg(runId),
        [this](const model::VaultDoc &written) { m_index.upsertDoc(written); });
}

} // namespace tw::stores
