/*
 * Backs the flow run page from the shared stores. setStores and setRunId pick the run, and any
 * change in the runs, tasks or projects store rebuilds the page through refresh. refresh fills the
 * area chips and the outputs list, and refreshOutline then derives the outline from those outputs.
 * The status columns are built once in the constructor. The mutating calls write through the
 * stores and leave the page update to those store connections.
 */
#include "work/flows/RunPageModel.h"

#include "work/flows/RunFacts.h"

#include <QRegularExpression>

namespace tw::flows {

RunPageModel::RunPageModel(QObject *parent)
    : QObject(parent)
{
    // Built once, because the status list depends on neither the stores nor the run; Cancelled is
    // left out, so those tasks get no column.
    QList<ChipListModel::Entry> columns;
    for (const auto &status : model::taskStatuses())
        if (status != model::TaskStatus::Cancelled)
            columns << ChipListModel::Entry { status.text(), model::taskStatusLabel(status), {}, {}, {},
                false };
    m_columns.setEntries(columns);
}

void RunPageModel::setStores(stores::Stores *stores)
{
    if (m_stores == stores)
        return;
    // Drops the old stores' connections to this object before wiring the new ones, so a replaced
    // store no longer triggers refresh.
    if (m_stores)
        m_stores->disconnectReceiver(this);
    m_stores = stores;
    if (m_stores) {
        connect(&m_stores->runs(), &stores::StoreBase::changed, this, &RunPageModel::refresh);
        connect(&m_stores->tasks(), &stores::StoreBase::changed, this, &RunPageModel::refresh);
        connect(&m_stores->projects(), &stores::StoreBase::changed, this, &RunPageModel::refresh);
    }
    emit inputsChanged();
    refresh();
}

void RunPageModel::setRunId(const QString &runId)
{
    if (m_runId == runId)
        return;
    m_runId = runId;
    emit inputsChanged();
    refresh();
}

const model::FlowRun *RunPageModel::run() const
{
    return m_stores ? m_stores->runs().findById(m_runId) : nullptr;
}

bool RunPageModel::found() const
{
    return run() != nullptr;
}

QString RunPageModel::name() const
{
    const auto *r = run();
    return r ? r->name : QString();
}

bool RunPageModel::areaSet() const
{
    const auto *r = run();
    return r && r->areaId.has_value();
}

void RunPageModel::refresh()
{
    QList<ChipListModel::Entry> areas, outputs;
    m_taskCount = 0;
    // Without stores or a found run the facts stay empty, so the chips, outputs and task count
    // below reset to empty and zero.
    if (const RunFacts facts = m_stores ? gatherRunFacts(*m_stores, m_runId) : RunFacts(); facts.run) {
        // The project's areas; every area when the project names none.
        QStringList offered = facts.project ? facts.project->areaIds : QStringList();
        if (offered.isEmpty()) {
            for (const auto &a : m_stores->projects().areas())
                offered << a.id;
        }
        areas = areaChips(*m_stores, offered, facts.run->areaId);
        m_taskCount = int(facts.tasks.size());
        // Only tasks in Review or Completed become outputs; a task without output still gets an
        // entry, with an empty detail.
        for (const auto &t : facts.tasks)
            if (t.status == model::TaskStatus::Review || t.status == model::TaskStatus::Completed)
                outputs << ChipListModel::Entry { t.id, t.title, t.output.value_or(QString()), {}, {},
                    false };
    }
    m_areas.setEntries(areas);
    m_outputs.setEntries(outputs);
    // Must come after the outputs' setEntries, because refreshOutline reads m_outputs.
    refreshOutline();
    emit changed();
}

QList<OutlineHeading> outputHeadings(const QString &markdown)
{
    // One to three hashes must be followed by whitespace, so "#### x" and "#x" don't match;
    // trailing hashes and spaces are stripped, so "## Intro ##" gives level 2, "Intro".
    static const QRegularExpression heading(QStringLiteral("^(#{1,3})[ \\t]+(.+?)[ \\t#]*$"));
    QList<OutlineHeading> out;
    bool fenced = false;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        // A line that opens or closes a ``` fence flips the state, and headings inside a fence are
        // skipped.
        if (line.trimmed().startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        const auto match = fenced ? QRegularExpressionMatch() : heading.match(line);
        if (match.hasMatch())
            out << OutlineHeading { match.captured(2).trimmed(), int(match.captured(1).size()) };
    }
    return out;
}

void RunPageModel::refreshOutline()
{
    QList<ChipListModel::Entry> entries;
    // Task title rows appear only when more than one output is shown, and only for a task with
    // headings; e.g. outputs A ("# Intro\n## Goals") and B (none) give task:A, A:0 at indent 0,
    // A:1 at indent 1, and nothing for B.
    const bool titled = m_outputs.count() > 1;
    for (const auto &task : m_outputs.entries()) {
        const QList<OutlineHeading> headings = outputHeadings(task.detail);
        if (titled && !headings.isEmpty())
            entries << ChipListModel::Entry { QStringLiteral("task:") + task.key, task.label, task.key, {},
                QStringLiteral("0"), false };
        for (qsizetype i = 0; i < headings.size(); ++i)
            entries << ChipListModel::Entry { QStringLiteral("%1:%2").arg(task.key).arg(i), headings[i].text,
                task.key, {}, QString::number(qBound(0, headings[i].level - 1, 2)), false };
    }
    m_outline.setEntries(entries);
}

void RunPageModel::toggleArea(const QString &areaId)
{
    const auto *r = run();
    if (!r)
        return;
    stores::RunChanges changes;
    // Choosing the run's current area writes the same engaged default change that clearArea
    // writes, which clears it; any other id replaces it.
    if (r->areaId == areaId)
        changes.areaId.emplace();
    else
        changes.areaId = areaId;
    m_stores->runs().updateRun(m_runId, changes);
    m_stores->files().persistRunFile(m_runId);
}

void RunPageModel::clearArea()
{
    if (!areaSet())
        return;
    stores::RunChanges changes;
    changes.areaId.emplace();
    m_stores->runs().updateRun(m_runId, changes);
    m_stores->files().persistRunFile(m_runId);
}

void RunPageModel::setOutput(const QString &taskId, const QString &markdown)
{
    const model::Task *task = m_stores ? m_stores->tasks().findById(taskId) : nullptr;
    // An absent output reads as empty, so writing "" to a task without output, or the same text
    // again, does nothing.
    if (!task || task->output.value_or(QString()) == markdown)
        return;
    stores::TaskChanges changes;
    changes.output = markdown;
    m_stores->tasks().updateTask(taskId, changes);
}

int RunPageModel::activeEntry(const QVariantList &tops, double threshold)
{
    if (tops.isEmpty())
        return -1;
    int active = 0;
    // Scans every entry instead of stopping at the first miss, so tops [0, 120, 300] with
    // threshold 150 give 1; when no top is within the threshold the result stays 0.
    for (int i = 0; i < tops.size(); ++i)
        if (tops[i].toDouble() <= threshold)
            active = i;
    return active;
}

} // namespace tw::flows
