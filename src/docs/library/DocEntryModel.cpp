#include "docs/library/DocEntryModel.h"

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
    if (entries == m_entries)
        return;
    if (entries.size() != m_entries.size()) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        emit countChanged();
        return;
    }
    m_entries = entries;
    emit dataChanged(index(0), index(int(m_entries.size()) - 1));
}

} // namespace tw::docs
