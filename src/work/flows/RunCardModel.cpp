#include "work/flows/RunCardModel.h"

#include "work/flows/FlowRules.h"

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
        disconnect(m_stores, nullptr, this, nullptr);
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

const model::FlowRun *RunCardModel::run() const
{
    return m_stores ? m_stores->runs().findById(m_runId) : nullptr;
}

void RunCardModel::refresh()
{
    m_total = m_completed = 0;
    if (run()) {
        const auto tasks = m_stores->tasks().getTasksForRun(m_runId);
        m_total = int(tasks.size());
        for (const auto &t : tasks)
            m_completed += t.status == model::TaskStatus::Completed ? 1 : 0;
    }
    emit changed();
}

bool RunCardModel::found() const
{
    return run() != nullptr;
}

QString RunCardModel::name() const
{
    const auto *r = run();
    return r ? r->name : QString();
}

QString RunCardModel::fromText() const
{
    const auto *r = run();
    const auto *t = r ? m_stores->templates().findById(r->templateId) : nullptr;
    return t ? QStringLiteral("From: ") + t->name : QString();
}

QString RunCardModel::waitingText() const
{
    const auto *r = run();
    if (!r || r->status != model::FlowRunStatus::Paused || r->dependsOnRunIds.isEmpty())
        return {};
    // Names of the upstream runs found among the project's runs.
    QStringList names;
    for (const auto &id : r->dependsOnRunIds) {
        const auto *upstream = m_stores->runs().findById(id);
        if (upstream && upstream->projectId == r->projectId)
            names << upstream->name;
    }
    return flows::waitingText(names, int(r->dependsOnRunIds.size()));
}

int RunCardModel::progress() const
{
    return progressPercent(m_completed, m_total);
}

} // namespace tw::flows
