/*
 * Turns store changes into index-database writes. Each method asks the session for its open index,
 * builds a short-lived repository on it, starts one write and passes the future to PendingWrites
 * together with a description. That description becomes the "<what>" in a logged failure.
 * docFileStamps is the one read; it hands its future back to the caller rather than tracking it.
 */
#include "model/stores/IndexWriter.h"

#include "model/stores/PendingWrites.h"
#include "vault/AreaRepository.h"
#include "vault/DocIndex.h"
#include "vault/IndexDatabase.h"
#include "vault/ProjectRepository.h"
#include "vault/RunRepository.h"
#include "vault/TaskRepository.h"
#include "vault/TemplateRepository.h"
#include "vault/VaultSession.h"

namespace tw::stores {

vault::IndexDatabase *IndexWriter::openIndex() const
{
    // The index is fetched from the session on every call, so writes follow whatever index is open
    // now; null means none is open.
    return m_session.index();
}

bool IndexWriter::isReady() const
{
    return openIndex() != nullptr;
}

void IndexWriter::upsertTask(const model::Task &task)
{
    // A task with id "t1" that fails to save is logged as "Failed to save task t1: <error>".
    if (auto *db = openIndex())
        m_pending.track(vault::TaskRepository(*db).upsert(task), QStringLiteral("save task %1").arg(task.id));
}

void IndexWriter::deleteTask(const QString &taskId)
{
    if (auto *db = openIndex())
        m_pending.track(
            vault::TaskRepository(*db).remove(taskId), QStringLiteral("delete task %1").arg(taskId));
}

void IndexWriter::deleteTasksForRuns(const QStringList &runIds)
{
    auto *db = openIndex();
    // An empty run list starts no write at all.
    if (db && !runIds.isEmpty())
        m_pending.track(
            vault::TaskRepository(*db).deleteForRuns(runIds), QStringLiteral("delete tasks of runs"));
}

void IndexWriter::upsertRun(const model::FlowRun &run)
{
    if (auto *db = openIndex())
        m_pending.track(
            vault::RunRepository(*db).upsert(run), QStringLiteral("save flow run %1").arg(run.id));
}

void IndexWriter::deleteRun(const QString &runId)
{
    if (auto *db = openIndex())
        m_pending.track(
            vault::RunRepository(*db).remove(runId), QStringLiteral("delete flow run %1").arg(runId));
}

void IndexWriter::deleteRunsForProject(const QString &projectId)
{
    if (auto *db = openIndex())
        m_pending.track(vault::RunRepository(*db).deleteForProject(projectId),
            QStringLiteral("delete flow runs of project %1").arg(projectId));
}

void IndexWriter::upsertProject(const model::Project &project)
{
    if (auto *db = openIndex())
        m_pending.track(
            vault::ProjectRepository(*db).upsert(project), QStringLiteral("save project %1").arg(project.id));
}

void IndexWriter::deleteProject(const QString &projectId)
{
    if (auto *db = openIndex())
        m_pending.track(vault::ProjectRepository(*db).remove(projectId),
            QStringLiteral("delete project %1").arg(projectId));
}

void IndexWriter::upsertArea(const model::Area &area)
{
    if (auto *db = openIndex())
        m_pending.track(vault::AreaRepository(*db).upsert(area, m_clock.nowIso()),
            QStringLiteral("save area %1").arg(area.id));
}

void IndexWriter::deleteArea(const QString &areaId)
{
    if (auto *db = openIndex())
        m_pending.track(
            vault::AreaRepository(*db).remove(areaId), QStringLiteral("delete area %1").arg(areaId));
}

void IndexWriter::upsertTemplate(const model::FlowTemplate &flowTemplate)
{
    if (auto *db = openIndex())
        m_pending.track(vault::TemplateRepository(*db).upsert(flowTemplate),
            QStringLiteral("save flow template %1").arg(flowTemplate.id));
}

void IndexWriter::deleteTemplate(const QString &templateId)
{
    if (auto *db = openIndex())
        m_pending.track(vault::TemplateRepository(*db).remove(templateId),
            QStringLiteral("delete flow template %1").arg(templateId));
}

void IndexWriter::upsertDoc(const model::VaultDoc &doc)
{
    if (auto *db = openIndex())
        m_pending.track(
            vault::DocIndex(*db).upsert(doc), QStringLiteral("index document %1").arg(doc.filePath));
}

void IndexWriter::upsertDocs(const QList<model::VaultDoc> &docs)
{
    // An empty batch starts nothing. The label counts the documents, e.g. three docs give "index 3
    // documents".
    if (auto *db = openIndex(); db && !docs.isEmpty())
        m_pending.track(
            vault::DocIndex(*db).upsertMany(docs), QStringLiteral("index %1 documents").arg(docs.size()));
}

void IndexWriter::refreshDocs(
    const QString &workspaceId, const QString &docsFolder, const vault::DocScan &scan)
{
    if (auto *db = openIndex())
        m_pending.track<int>(vault::DocIndex(*db).refresh(workspaceId, docsFolder, scan),
            QStringLiteral("index the documents of %1").arg(workspaceId));
}

QFuture<QHash<QString, vault::DocFileStamp>> IndexWriter::docFileStamps(const QString &workspaceId) const
{
    using Stamps = QHash<QString, vault::DocFileStamp>;
    auto *db = openIndex();
    // With no index open, callers get an empty hash at once, which means no document counts as
    // indexed.
    if (!db)
        return QtFuture::makeReadyFuture(Stamps());
    // A failed read also yields an empty hash, so the scan rereads every file instead of failing.
    // This read is not tracked, so waitForIdle does not wait for it.
    return vault::DocIndex(*db).fileStamps(workspaceId).then([](const host::Result<Stamps> &stamps) {
        return stamps ? stamps.value() : Stamps();
    });
}

void IndexWriter::deleteDoc(const QString &filePath)
{
    // Documents are removed by file path, not by an id.
    if (auto *db = openIndex())
        m_pending.track(
            vault::DocIndex(*db).remove(filePath), QStringLiteral("remove document %1").arg(filePath));
}

} // namespace tw::stores
