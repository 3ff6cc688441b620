/*
 * Caches a run card's figures in fields and recomputes them all in one refresh(). This happens
 * when the stores or run id are set, and when the run, task or template store changes. refresh()
 * reads everything through gatherRunFacts and emits changed() once, so QML rereads every property
 * together.
 */
#include "work/flows/RunCardModel.h"

#include "work/flows/FlowRules.h"
#include "work/flows/RunFacts.h"

namespace tw::flows {

RunCardModel::RunCardModel(QObject *parent)
    : QObject(parent)
{
}

void RunCardModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (m_stores) {
        // Coarse on purpose: a card is small and a batch announces changed() once.
        connect(&m_stores->runs(), &stores::StoreBase::changed, this, &RunCardModel::refresh);
        connect(&m_stores->tasks(), &stores::StoreBase::changed, this, &RunCardModel::refresh);
        connect(&m_stores->templates(), &stores::StoreBase::changed, this, &RunCardModel::refresh);
    }
    emit inputsChanged();
    refresh();
}

void RunCardModel::setRunId(const QString &runId)
{
    if (m_runId == runId)
        return;
    m_runId = runId;
    emit inputsChanged();
    refresh();
}

void RunCardModel::refresh()
{
    // Without stores, the default RunFacts leaves the card not found, with empty texts and zero
    // counts.
    const RunFacts facts = m_stores ? gatherRunFacts(*m_stores, m_runId) : RunFacts();
    m_found = facts.run != nullptr;
    m_name = m_found ? facts.run->name : QString();
    m_fromText = facts.flowTemplate ? QStringLiteral("From: ") + facts.flowTemplate->name : QString();
    // The chip shows only for a paused run with upstream runs. Its count covers every listed
    // upstream id, while the names cover only those found in the same project.
    const bool waits = m_found && facts.run->status == model::FlowRunStatus::Paused
        && !facts.run->dependsOnRunIds.isEmpty();
    m_waitingText
        = waits ? flows::waitingText(facts.upstreamNames, int(facts.run->dependsOnRunIds.size())) : QString();
    // progress and done derive from these two counts on read.
    m_total = int(facts.tasks.size());
    m_completed = facts.completed;
    emit changed();
}

int RunCardModel::progress() const
{
    return progressPercent(m_completed, m_total);
}

} // namespace tw::flows
