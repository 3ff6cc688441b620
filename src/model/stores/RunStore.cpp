/*
 * Keeps the flow runs in memory as a list, with an id-to-position hash for lookups. The hash must
 * match the list after every change, so each operation that moves positions calls reindex. Changes
 * go through merge, which edits the run, announces the fields (held while a batch is open) and
 * upserts the index row. Deletions emit one runRemoved per run, then changed().
 */
#include "model/stores/RunStore.h"

#include "model/records/Clock.h"
#include "model/stores/IndexWriter.h"

namespace tw::stores {

RunStore::RunStore(IndexWriter &index, const model::Clock &clock, QObject *parent)
    : StoreBase(parent)
    , m_index(index)
    , m_clock(clock)
{
}

const model::FlowRun *RunStore::findById(const QString &id) const
{
    // -1 marks an unknown id. The returned pointer points into m_runs, so any later add or removal
    // may invalidate it.
    const qsizetype i = m_positions.value(id, -1);
    return i < 0 ? nullptr : &m_runs[i];
}

void RunStore::setRuns(const QList<model::FlowRun> &runs)
{
    // Replacing the list announces runsReset before the coarse changed(), matching the signal
    // order every store keeps.
    m_runs = runs;
    reindex();
    emit runsReset();
    notifyChanged();
}

void RunStore::addRun(const model::FlowRun &run)
{
    m_runs.append(run);
    // A duplicate id keeps pointing at the first run, as lookups by id always found it.
    if (!m_positions.contains(run.id))
        m_positions.insert(run.id, m_runs.size() - 1);
    emit runAdded(run.id);
    notifyChanged();
}

void RunStore::updateRun(const QString &id, const RunChanges &changes)
{
    // Stamped: updatedAt becomes the clock's now, and UpdatedAt joins the announced fields.
    merge(id, changes, true);
}

void RunStore::patchFromDisk(const QString &id, const RunChanges &changes)
{
    // Not stamped, so the updatedAt carried in the changes or already on the run stays.
    merge(id, changes, false);
}

void RunStore::merge(const QString &id, const RunChanges &changes, bool stamp)
{
    // An unknown id changes nothing, emits nothing and leaves the index untouched.
    const qsizetype i = m_positions.value(id, -1);
    if (i < 0)
        return;
    model::FlowRun &run = m_runs[i];
    changes.applyTo(run);
    if (stamp)
        run.updatedAt = m_clock.nowIso();
    // run refers into m_runs, which receivers of the signals below may alter. The copy keeps the
    // index upsert independent of that.
    const model::FlowRun saved = run;
    // Example: changes naming Status give Status|UpdatedAt from updateRun, but only Status from
    // patchFromDisk.
    const RunFields fields = changes.fields() | (stamp ? RunFields(RunField::UpdatedAt) : RunFields());
    // Inside a batch, the fields are merged per id and announced once when the batch ends.
    if (isBatching())
        m_held.add(id, fields);
    else
        emit runChanged(id, fields);
    notifyChanged();
    // The index is written at once, even while the signal is held.
    m_index.upsertRun(saved);
}

void RunStore::releaseHeldChanges()
{
    // Held ids are announced in the order they were first changed.
    m_held.release([this](const QString &id, RunFields fields) {
        if (m_positions.contains(id)) // not removed since
            emit runChanged(id, fields);
    });
}

void RunStore::deleteRun(const QString &id)
{
    // The index row is deleted before the memory lookup, so an id absent from memory still leaves
    // the index.
    m_index.deleteRun(id);
    const qsizetype i = m_positions.value(id, -1);
    if (i < 0)
        return;
    m_runs.removeAt(i);
    // Removing a run shifts every later position, so the hash is rebuilt.
    reindex();
    emit runRemoved(id);
    notifyChanged();
}

void RunStore::deleteRunsForProject(const QString &projectId)
{
    QStringList removed;
    // Walks the list once, collecting the removed ids in list order. No index row is touched here.
    m_runs.removeIf([&](const model::FlowRun &r) {
        if (r.projectId != projectId)
            return false;
        removed.append(r.id);
        return true;
    });
    // No matching run means no signals and no changed().
    if (removed.isEmpty())
        return;
    reindex();
    // The signals come after reindex, so receivers that call findById see the new positions.
    for (const auto &id : removed)
        emit runRemoved(id);
    notifyChanged();
}

QList<model::FlowRun> RunStore::getRunsForProject(const QString &projectId) const
{
    QList<model::FlowRun> result;
    // Returns copies in store order; an unknown projectId gives an empty list.
    for (const auto &r : m_runs)
        if (r.projectId == projectId)
            result.append(r);
    return result;
}

QList<model::FlowRun> RunStore::getRunsForTemplate(const QString &templateId) const
{
    QList<model::FlowRun> result;
    for (const auto &r : m_runs)
        if (r.templateId == templateId)
            result.append(r);
    return result;
}

void RunStore::reindex()
{
    // Rebuilt from scratch. A duplicate id keeps its first position, the same rule addRun follows.
    m_positions.clear();
    m_positions.reserve(m_runs.size());
    for (qsizetype i = 0; i < m_runs.size(); ++i)
        if (!m_positions.contains(m_runs[i].id))
            m_positions.insert(m_runs[i].id, i);
}

} // namespace tw::stores
