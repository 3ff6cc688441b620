#include "work/flows/ChipListModel.h"

namespace tw::flows {

void ChipListModel::setEntries(const QList<Entry> &entries)
{
    bool sameKeys = entries.size() == m_entries.size();
    for (qsizetype i = 0; sameKeys && i < entries.size(); ++i)
        sameKeys = entries[i].key == m_entries[i].key;
    if (!sameKeys) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i] == m_entries[i])
            continue;
        m_entries[i] = entries[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

int ChipListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ChipListModel::data(const QModelIndex &index, int role) const
{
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
    return { { KeyRole, "key" }, { LabelRole, "label" }, { DetailRole, "detail" }, { ColorRole, "dotColor" },
        { NoteRole, "note" }, { ChosenRole, "chosen" } };
}

} // namespace tw::flows
