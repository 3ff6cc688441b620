#pragma once

#include "model/records/Area.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "model/records/VaultDoc.h"

#include <QString>
#include <QStringList>

namespace tw::stores {

class PendingWrites;

// The stores' writes to the index database. Each call starts one repository write and returns
// at once; nothing is started while the index is not open (isDbReady), and a failure is logged
// and swallowed by PendingWrites. The record is copied, so later changes in memory do not leak
// into a write already started.
class IndexWriter {
public:
    explicit IndexWriter(PendingWrites &pending) : m_pending(pending) {}

    static bool isReady();

    void upsertTask(const model::Task &task);
    void deleteTask(const QString &taskId);
    void deleteTasksForRuns(const QStringList &runIds);
    void upsertRun(const model::FlowRun &run);
    void deleteRun(const QString &runId);
    void deleteRunsForProject(const QString &projectId);
    void upsertProject(const model::Project &project);
    void deleteProject(const QString &projectId);
    void upsertArea(const model::Area &area);
    void deleteArea(const QString &areaId);
    void upsertTemplate(const model::FlowTemplate &flowTemplate);
    void deleteTemplate(const QString &templateId);
    void upsertDoc(const model::VaultDoc &doc); // with its body set

private:
    PendingWrites &m_pending;
};

} // namespace tw::stores
