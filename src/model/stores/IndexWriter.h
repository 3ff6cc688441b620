#pragma once

#include "model/records/Area.h"
#include "model/records/Clock.h"
#include "model/records/FlowRun.h"
#include "model/records/FlowTemplate.h"
#include "model/records/Project.h"
#include "model/records/Task.h"
#include "model/records/VaultDoc.h"
#include "vault/DocFileStamp.h"
#include "vault/WorkspaceDocScanner.h"

#include <QFuture>
#include <QHash>

#include <QString>
#include <QStringList>

namespace tw::vault {
class IndexDatabase;
class VaultSession;
}

namespace tw::stores {

class PendingWrites;

// The stores' writes to the index database of the vault session. Each call starts one
// repository write and returns at once; nothing is started while the session has no index open,
// and a failure is logged and swallowed by PendingWrites. The record is copied, so later changes
// in memory do not leak into a write already started.
class IndexWriter {
public:
    IndexWriter(PendingWrites &pending, const vault::VaultSession &session, const model::Clock &clock)
        : m_pending(pending)
        , m_session(session)
        , m_clock(clock)
    {
    }

    bool isReady() const;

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
    void upsertDocs(const QList<model::VaultDoc> &docs); // one transaction, bodies set
    // Upserts the documents a scan of a workspace read that differ from their rows, and drops
    // rows of files gone from `docsFolder` (vault::DocIndex::refresh).
    void refreshDocs(const QString &workspaceId, const QString &docsFolder, const vault::DocScan &scan);
    // The stamps of the workspace's indexed documents, by path, for such a scan; empty when the
    // index is not open or cannot be read (everything is then read).
    QFuture<QHash<QString, vault::DocFileStamp>> docFileStamps(const QString &workspaceId) const;
    void deleteDoc(const QString &filePath);

private:
    vault::IndexDatabase *openIndex() const;

    PendingWrites &m_pending;
    const vault::VaultSession &m_session;
    const model::Clock &m_clock;
};

} // namespace tw::stores
