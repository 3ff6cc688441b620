/*
 * Holds a flat list of ChoiceRow values for QML and replaces it through setRows, which chooses
 * between per-row updates and a full reset. Rows are read through the custom roles, and
 * Qt::DisplayRole also gives the name.
 */
#include "work/tasks/ChoiceRowModel.h"

namespace tw::tasks {

int ChoiceRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChoiceRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChoiceRow &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return row.kind;
    case IdRole:
        return row.id;
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case SubtitleRole:
        return row.subtitle;
    case InitialsRole:
        return row.initials;
    case ToneRole:
        return row.tone;
    case SelectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChoiceRowModel::roleNames() const
{
    return { { KindRole, "kind" }, { IdRole, "id" }, { NameRole, "name" }, { SubtitleRole, "subtitle" },
        { InitialsRole, "initials" }, { ToneRole, "tone" }, { SelectedRole, "selected" } };
}

void ChoiceRowModel::setRows(const QList<ChoiceRow> &rows)
{
    // Same rows but for their selection (a click): change those rows in place, so the list keeps
    // its delegates and the keyboard focus.
    const bool sameShape = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
            [](const ChoiceRow &a, const ChoiceRow &b) { return a.kind == b.kind && a.id == b.id; });
    // Example: a click flips selected on two of five rows, so two dataChanged signals go out and
    // the count stays the same.
    if (sameShape) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == m_rows.at(i))
                continue;
            m_rows[i] = rows.at(i);
            emit dataChanged(index(i), index(i));
        }
        return;
    }
    // A reset happens even when the count is unchanged but the ids differ; countChanged fires only
    // when the size moved, e.g. a filter narrowing 8 rows to 3.
    const bool countMoved = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countMoved)
        emit countChanged();
}

} // namespace tw::tasks
