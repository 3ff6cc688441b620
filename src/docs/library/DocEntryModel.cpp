/*
 * Backs QML lists with DocEntry rows and applies each new list by comparing it with what is shown.
 * Rows both lists share are updated in place and surplus rows are removed from the end. New rows
 * are appended by growStep, either all at once or in chunks that it re-queues on the event loop.
 * m_target holds the full list, m_shownUpTo marks how much of it has been handed to display, and
 * m_stepQueued keeps at most one step pending.
 */
#include "docs/library/DocEntryModel.h"

#include <QTimer>

namespace tw::docs {

int DocEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant DocEntryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const DocEntry &e = m_entries.at(index.row());
    switch (role) {
    case KeyRole:
        return e.key;
    case LabelRole:
        return e.label;
    case DetailRole:
        return e.detail;
    case ColorRole:
        return e.color;
    case LevelRole:
        return e.level;
    case CurrentRole:
        return e.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> DocEntryModel::roleNames() const
{
    return { { KeyRole, "key" }, { LabelRole, "label" }, { DetailRole, "detail" }, { ColorRole, "color" },
        { LevelRole, "level" }, { CurrentRole, "current" } };
}

void DocEntryModel::setEntries(const QList<DocEntry> &entries)
{
    m_target = entries;
    // Rows both lists have change in place; the announced range spans the first to the last
    // that differs.
    const qsizetype common = std::min(m_entries.size(), entries.size());
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < common; ++i) {
        if (m_entries.at(i) == entries.at(i))
            continue;
        m_entries[i] = entries.at(i);
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        emit dataChanged(index(int(first)), index(int(last)));
    // Rows past the shared prefix count as not yet shown, so the next growStep appends them from
    // m_target.
    m_shownUpTo = common;
    // Only a shorter list removes rows; the removal is announced as one block from the first
    // surplus row to the end.
    if (m_entries.size() > entries.size()) {
        beginRemoveRows({}, int(common), int(m_entries.size()) - 1);
        m_entries.resize(common);
        endRemoveRows();
        emit countChanged();
    }
    if (!m_stepQueued) // else the step already on its way shows the new rows
        growStep();
}

void DocEntryModel::growStep()
{
    m_stepQueued = false;
    const qsizetype remaining = m_target.size() - m_shownUpTo;
    if (remaining <= 0)
        return;
    // A step of 0 or less shows every remaining row. With a step of 20 and 45 rows pending, three
    // turns show 20, 20, then 5.
    const qsizetype count = m_growthStep > 0 ? std::min<qsizetype>(m_growthStep, remaining) : remaining;
    beginInsertRows({}, int(m_shownUpTo), int(m_shownUpTo + count) - 1);
    m_entries.append(m_target.mid(m_shownUpTo, count));
    m_shownUpTo += count;
    endInsertRows();
    emit countChanged();
    // Queues the next step only while rows remain, so the chain ends by itself once m_shownUpTo
    // reaches m_target's size.
    if (isGrowing() && !m_stepQueued) {
        m_stepQueued = true;
        QTimer::singleShot(0, this, &DocEntryModel::growStep);
    }
}

} // namespace tw::docs
