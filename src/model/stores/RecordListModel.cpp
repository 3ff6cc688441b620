/*
 * Keeps m_ids, the row list of record ids, in step with a store. rebuild() recomputes the whole
 * list from acceptedIds() and resets the model, while recordChanged() and recordRemoved() patch
 * one row with matching begin/end calls. While a QML component is being set up, every update is
 * skipped, and componentComplete() does the single build. insertPosition()'s binary search relies
 * on m_ids staying sorted by lessThan.
 */
#include "model/stores/RecordListModel.h"

#include <algorithm>

namespace tw::stores {

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QStringList RecordListModel::acceptedIds() const
{
    QStringList ids;
    for (const auto &id : allIds())
        if (accepts(id))
            ids.append(id);
    return ids;
}

void RecordListModel::componentComplete()
{
    // The flag is cleared first, because rebuild() returns early while it is set.
    m_settingUp = false;
    rebuild();
}

void RecordListModel::rebuild()
{
    if (m_settingUp)
        return;
    QStringList ids = acceptedIds();
    // stable_sort keeps store order among ids that lessThan calls equal. With the default lessThan
    // every pair is equal, so store order survives unchanged.
    std::stable_sort(
        ids.begin(), ids.end(), [this](const QString &a, const QString &b) { return lessThan(a, b); });
    const bool countMoved = ids.size() != m_ids.size();
    beginResetModel();
    m_ids = ids;
    endResetModel();
    if (countMoved)
        emit countChanged();
}

void RecordListModel::recordChanged(const QString &id)
{
    if (m_settingUp)
        return; // the rows are built from scratch when the set-up completes
    const int row = int(m_ids.indexOf(id));
    const bool wanted = accepts(id);
    // Still accepted and still in order between its neighbours: only the row's data is refreshed,
    // so a view keeps its delegate.
    if (row >= 0 && wanted && inPlace(row)) {
        emit dataChanged(index(row), index(row));
        return;
    }
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_ids.removeAt(row);
        endRemoveRows();
    }
    if (wanted) {
        // Computed after the removal, so the position refers to the list without this id.
        const int at = insertPosition(id);
        beginInsertRows({}, at, at);
        m_ids.insert(at, id);
        endInsertRows();
    }
    // The count changes only when the id entered or left the list; a move keeps it the same.
    if ((row >= 0) != wanted)
        emit countChanged();
}

void RecordListModel::recordRemoved(const QString &id)
{
    if (m_settingUp)
        return;
    const int row = int(m_ids.indexOf(id));
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_ids.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

int RecordListModel::insertPosition(const QString &id) const
{
    // After every row that does not sort after it, so a new record lands behind its equals.
    const auto it = std::upper_bound(m_ids.cbegin(), m_ids.cend(), id,
        [this](const QString &a, const QString &b) { return lessThan(a, b); });
    return int(it - m_ids.cbegin());
}

bool RecordListModel::inPlace(int row) const
{
    const QString &id = m_ids[row];
    // Strict comparisons with both neighbours, so a tie still counts as in place.
    if (row > 0 && lessThan(id, m_ids[row - 1]))
        return false;
    return row + 1 >= m_ids.size() || !lessThan(m_ids[row + 1], id);
}

} // namespace tw::stores
