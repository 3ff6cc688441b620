/*
 * Serves the new-task dialog's picker entries to QML as a flat list with name, subtitle and kind
 * roles; setEntries replaces the whole list at once.
 */
#include "PickerEntryModel.h"

namespace tw::tasks {

int PickerEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PickerEntryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PickerEntry &entry = m_entries.at(index.row());
    switch (role) {
    case NameRole:
        return entry.name;
    case SubtitleRole:
        return entry.subtitle;
    case KindRole: {
        // Indexed by PickerEntry::Kind in declaration order, so a Run entry reads as "Flow"; this
        // table must follow any change to that enum's order.
        static const char *const kinds[] = { "Agent", "Person", "Flow", "Skill" };
        return QString::fromLatin1(kinds[int(entry.kind)]);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PickerEntryModel::roleNames() const
{
    return { { NameRole, "name" }, { SubtitleRole, "subtitle" }, { KindRole, "kind" } };
}

void PickerEntryModel::setEntries(const QList<PickerEntry> &entries)
{
    if (entries == m_entries)
        return;
    // countChanged fires only when the size differs, since count is the only property it notifies.
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = entries;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace tw::tasks
