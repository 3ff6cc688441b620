#pragma once

#include "model/records/Clock.h"
#include "model/records/FlowRun.h"
#include "model/stores/RecordChanges.h"
#include "model/stores/StoreBase.h"

#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tw::stores {

class IndexWriter;

// The flow runs. Changes write the index; run files are rewritten by the callers that change
// what they show (the task store after each task change, the runs page).
class RunStore : public StoreBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the stores")
public:
    RunStore(IndexWriter &index, const model::Clock &clock, QObject *parent = nullptr);

    const QList<model::FlowRun> &runs() const { return m_runs; }
    const model::FlowRun *findById(const QString &id) const;

    void setRuns(const QList<model::FlowRun> &runs);
    // Memory only: the caller upserts the index; the run file follows once its tasks are added.
    void addRun(const model::FlowRun &run);
    // Merges, stamps updatedAt, upserts the index. The run file is not rewritten here.
    void updateRun(const QString &id, const RunChanges &changes);
    // Merges a change read from the run's file, which carries the file's own updatedAt.
    void patchFromDisk(const QString &id, const RunChanges &changes);
    void deleteRun(const QString &id);
    // Memory only (the project removal cascade deletes the rows itself).
    void deleteRunsForProject(const QString &projectId);

    QList<model::FlowRun> getRunsForProject(const QString &projectId) const;
    QList<model::FlowRun> getRunsForTemplate(const QString &templateId) const;

signals:
    void runsReset();
    void runAdded(const QString &id);
    void runChanged(const QString &id, tw::stores::RunFields fields);
    void runRemoved(const QString &id);

private:
    void releaseHeldChanges() override;
    void merge(const QString &id, const RunChanges &changes, bool stamp);
    void reindex();

    IndexWriter &m_index;
    const model::Clock &m_clock;
    HeldChanges<RunFields> m_held;
    QList<model::FlowRun> m_runs;
    QHash<QString, qsizetype> m_positions; // id -> position in m_runs
};

} // namespace tw::stores
