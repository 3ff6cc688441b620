#include "model/stores/IndexWriter.h"

#include "model/stores/PendingWrites.h"
#include "vault/AreaRepository.h"
#include "vault/DocIndex.h"
#include "vault/IndexDatabase.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"

namespace tw::stores {

bool IndexWriter::isReady()
{
    return vault::isDbReady();
}

void IndexWriter::upsertTask(const model::Task &task)
{
    if (isReady())
        m_pending.track(vault::TaskRepository().upsert(task), QStringLiteral("save task %1").arg(task.id));
}

void IndexWriter::deleteTask(const QString &taskId)
{
    if (isReady())
        m_pending.track(vault::TaskRepository().remove(taskId), QStringLiteral("delete task %1").arg(taskId));
}

void IndexWriter::deleteTasksForRuns(const QStringList &runIds)
{
    if (isReady() && !runIds.isEmpty())
        m_pending.track(vault::TaskRepository().deleteForRuns(runIds), QStringLiteral("delete tasks of runs"));
}

void IndexWriter::upsertRun(const model::FlowRun &run)
{
    if (isReady())
        m_pending.track(vault::RunRepository().upsert(run), QStringLiteral("save flow run %1").arg(run.id));
}

void IndexWriter::deleteRun(const QString &runId)
{
    if (isReady())
        m_pending.track(vault::RunRepository().remove(runId), QStringLiteral("delete flow run %1").arg(runId));
}

void IndexWriter::deleteRunsForProject(const QString &projectId)
{
    if (isReady())
        m_pending.track(vault::RunRepository().deleteForProject(projectId),
                        QStringLiteral("delete flow runs of project %1").arg(projectId));
}

void IndexWriter::upsertProject(const model::Project &project)
{
    if (isReady())
        m_pending.track(vault::ProjectRepository().upsert(project),
                        QStringLiteral("save project %1").arg(project.id));
}

void IndexWriter::deleteProject(const QString &projectId)
{
    if (isReady())
        m_pending.track(vault::ProjectRepository().remove(projectId),
                        QStringLiteral("delete project %1").arg(projectId));
}

void IndexWriter::upsertArea(const model::Area &area)
{
    if (isReady())
        m_pending.track(vault::AreaRepository().upsert(area), QStringLiteral("save area %1").arg(area.id));
}

void IndexWriter::deleteArea(const QString &areaId)
{
    if (isReady())
        m_pending.track(vault::AreaRepository().remove(areaId), QStringLiteral("delete area %1").arg(areaId));
}

void IndexWriter::upsertTemplate(const model::FlowTemplate &flowTemplate)
{
    if (isReady())
        m_pending.track(vault::TemplateRepository().upsert(flowTemplate),
                        QStringLiteral("save flow template %1").arg(flowTemplate.id));
}

void IndexWriter::deleteTemplate(const QString &templateId)
{
    if (isReady())
        m_pending.track(vault::TemplateRepository().remove(templateId),
                        QStringLiteral("delete flow template %1").arg(templateId));
}

void IndexWriter::upsertDoc(const model::VaultDoc &doc)
{
    if (isReady())
        m_pending.track(vault::DocIndex().upsert(doc), QStringLiteral("index document %1").arg(doc.filePath));
}

} // namespace tw::stores
