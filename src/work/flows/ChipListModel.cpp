/*
 * Holds the chip entries behind a QML list and exposes each entry field through a named role.
 * Updates diff by key instead of resetting: setEntries() first removes rows whose keys are gone.
 * If the remaining rows still appear in the same relative order, it inserts the new rows and
 * signals changed ones in place; otherwise it falls back to a full reset.
 */
#include "work/flows/ChipListModel.h"

#include <algorithm>

namespace tw::flows {

void ChipListModel::setEntries(const QList<Entry> &entries)
{
    // Rows are removed and inserted one by one rather than reset, so the delegates of rows that
    // stay (an output editor being typed in) live on. A change of order falls back to a reset.
    const qsizetype before = m_entries.size();
    QStringList newKeys;
    for (const auto &e : entries)
        newKeys << e.key;
    // The loop walks backwards so that removeAt does not shift indices still to be visited.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (newKeys.contains(m_entries[i].key))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_entries.removeAt(i);
        endRemoveRows();
    }
    bool sameOrder = true;
    qsizetype at = 0;
    // `at` counts survivors matched in sequence. A new key found elsewhere in m_entries means the
    // survivors were reordered: with old A,B and new B,A, B misses position 0 but exists, so
    // sameOrder becomes false.
    for (const auto &e : entries) {
        if (at < m_entries.size() && m_entries[at].key == e.key)
            ++at;
        else if (std::any_of(
                     m_entries.begin(), m_entries.end(), [&](const Entry &x) { return x.key == e.key; }))
            sameOrder = false;
    }
    // If either test fails, the model takes the full reset.
    if (!sameOrder || at != m_entries.size()) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
    } else {
        // With the order kept, a key mismatch at i marks a new entry, and inserting it shifts
        // later rows into place. For example, old A,C and new A,B,C inserts B at 1, then C matches
        // at 2.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i < m_entries.size() && m_entries[i].key == entries[i].key) {
                // Only rows whose fields actually differ emit dataChanged.
                if (!(m_entries[i] == entries[i])) {
                    m_entries[i] = entries[i];
                    emit dataChanged(index(int(i)), index(int(i)));
                }
                continue;
            }
            beginInsertRows({}, int(i), int(i));
            m_entries.insert(i, entries[i]);
            endInsertRows();
        }
    }
    if (m_entries.size() != before)
        emit countChanged();
    // Emitted on every call, because chosen flags can change in place without any row being added
    // or removed.
    emit chosenChanged();
}

QString ChipListModel::chosenLabel() const
{
    for (const Entry &entry : m_entries)
        if (entry.chosen)
            return entry.label;
    return {};
}

int ChipListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ChipListModel::data(const QModelIndex &index, int role) const
{
    // Indices from other models or out of range return an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Entry &e = m_entries[index.row()];
    switch (role) {
    case KeyRole:
        return e.key;
    case LabelRole:
        return e.label;
    case DetailRole:
        return e.detail;
    case ColorRole:
        return e.color;
    case NoteRole:
        return e.note;
    case ChosenRole:
        return e.chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChipListModel::roleNames() const
{
    // ColorRole reaches QML under the name "dotColor".
    return { { KeyRole, "key" }, { LabelRole, "label" }, { DetailRole, "detail" }, { ColorRole, "dotColor" },
        { NoteRole, "note" }, { ChosenRole, "chosen" } };
}

} // namespace tw::flows
